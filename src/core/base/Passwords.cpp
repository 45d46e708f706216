#include "core/base/Passwords.h"

#include <QRandomGenerator>

#include <stdexcept>

namespace {
// Sign of the position term for position i: +1 means v = c + i - r.
int sign(int mode, int i)
{
    const bool odd = i % 2 != 0;
    return (mode == 1) == odd ? -1 : 1;
}

// v = c + s*(i - r) for the group letter r; only the r whose v fits in two
// hexadecimal digits keep the character.
int adjusted(int code, int i, int r, int mode) { return code + sign(mode, i) * (i - r); }

bool fits(int code, int i, int r, int mode)
{
    const int v = adjusted(code, i, r, mode);
    return v >= 0 && v <= 255;
}

bool fitsSomeGroup(int code, int i, int mode)
{
    for (int r = 0; r < 6; ++r)
        if (fits(code, i, r, mode))
            return true;
    return false;
}

QString group(QRandomGenerator &rng, int code, int i, int mode)
{
    int r = int(rng.bounded(6));
    while (!fits(code, i, r, mode))
        r = (r + 1) % 6; // the caller has made sure one fits
    QString g(QChar(65 + r));
    if (r % 2 != 0)
        g += QChar('0' + int(rng.bounded(10)));
    g += QStringLiteral("%1").arg(adjusted(code, i, r, mode), 2, 16, QLatin1Char('0')).toUpper();
    return g;
}
} // namespace

bool CanScramblePassword(const QString &password, int mode)
{
    for (int i = 1; i <= password.size(); ++i)
        if (!fitsSomeGroup(password.at(i - 1).unicode(), i, mode))
            return false;
    return true;
}

QString ScramblePassword(const QString &password, int mode)
{
    if (password.isEmpty())
        return {};
    if (!CanScramblePassword(password, mode))
        throw std::invalid_argument("the password has characters that cannot be stored");
    QRandomGenerator rng = QRandomGenerator::securelySeeded();
    const int n = int(password.size());
    QString text(QChar(65 + int(rng.bounded(6))));
    text += QString::number(n);
    for (int i = 1; i <= n; ++i)
        text += group(rng, password.at(i - 1).unicode(), i, mode);
    while (text.size() < 200) {
        const int i = int(rng.bounded(n + 1));
        text += group(rng, i == 0 ? 0 : password.at(i - 1).unicode(), i, mode);
    }
    std::reverse(text.begin(), text.end());
    return text;
}

QString UnscramblePassword(const QString &text, int mode)
{
    if (text.isEmpty())
        return {};
    QString t = text;
    std::reverse(t.begin(), t.end());
    int pos = 1;
    int n = 0;
    while (pos < t.size() && t.at(pos).isDigit())
        n = n * 10 + (t.at(pos++).unicode() - '0');
    QString password;
    for (int j = 1; j <= n; ++j) {
        if (pos >= t.size())
            break;
        const int r = t.at(pos++).unicode() - 65;
        if (r % 2 != 0)
            ++pos;
        bool ok = false;
        const int v = t.mid(pos, 2).toInt(&ok, 16);
        pos += 2;
        if (!ok)
            break;
        // Undo v = c + s*(j - r).
        password += QChar(v - sign(mode, j) * (j - r));
    }
    return password;
}
