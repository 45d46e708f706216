#include "core/base/Passwords.h"

#include <QRandomGenerator>

namespace {
// Sign of the position term for position i: +1 means v = c + i - r.
int sign(int mode, int i)
{
    const bool odd = i % 2 != 0;
    return (mode == 1) == odd ? -1 : 1;
}

QString group(QRandomGenerator &rng, int code, int i, int mode)
{
    const int r = int(rng.bounded(6));
    QString g(QChar(65 + r));
    if (r % 2 != 0)
        g += QChar('0' + int(rng.bounded(10)));
    const int s = sign(mode, i);
    // Position 0 (fillers only) may come out negative; keep it within two hex digits.
    const int v = qBound(0, code + s * (i - r), 255);
    g += QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper();
    return g;
}
} // namespace

QString ScramblePassword(const QString &password, int mode)
{
    if (password.isEmpty())
        return {};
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
