/*
 * Turns a password into stored text and back. Each character at position i (counted from 1)
 * becomes a group: a letter A–F for r, a random decimal digit when r is odd, then two hex digits
 * of v = c + s*(i - r), where s flips with the parity of i and with the mode. ScramblePassword
 * writes a random letter, the length in decimal, the groups in order, then padding groups until
 * there are 200 characters, and reverses the whole text. UnscramblePassword reverses it back,
 * reads the length and exactly that many groups, and ignores the padding. A text must be
 * unscrambled with the mode that scrambled it.
 */
#include "core/base/Passwords.h"

#include <QRandomGenerator>

#include <stdexcept>

namespace {
// Sign of the position term for position i: +1 means v = c + i - r.
int Sign(int mode, int i)
{
    const bool odd = i % 2 != 0;
    // Mode 1 gives -1 at odd positions and +1 at even ones; any other mode gives the reverse. For
    // example, with mode 1 at i = 1, 'a' (97) with r = 2 becomes 97 - (1 - 2) = 98 and is stored
    // as C62.
    return (mode == 1) == odd ? -1 : 1;
}

// v = c + s*(i - r) for the group letter r; only the r whose v fits in two
// hexadecimal digits keep the character.
int Adjusted(int code, int i, int r, int mode) { return code + Sign(mode, i) * (i - r); }

bool Fits(int code, int i, int r, int mode)
{
    const int v = Adjusted(code, i, r, mode);
    return v >= 0 && v <= 255;
}

bool FitsSomeGroup(int code, int i, int mode)
{
    // Six group letters, A to F. A code near 0 or 255 at a far position can fit none of them,
    // because the shift i - r then keeps one sign: with mode 2, i = 11 and code 250, v is at least
    // 256.
    for (int r = 0; r < 6; ++r)
        if (Fits(code, i, r, mode))
            return true;
    return false;
}

// The value of the hexadecimal digit at `at`; -1 when there is none.
int HexValue(const QString &t, qsizetype at)
{
    if (at >= t.size())
        return -1;
    const char16_t c = t.at(at).unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

QString Group(QRandomGenerator &rng, int code, int i, int mode)
{
    // Starting from a random r makes the group differ between runs, and stepping on by one reaches
    // every letter within six tries.
    int r = int(rng.bounded(6));
    while (!Fits(code, i, r, mode))
        r = (r + 1) % 6; // the caller has made sure one fits
    QString g(QChar(65 + r));
    // Odd letters (B, D, F) carry one random decimal digit, which UnscramblePassword skips.
    if (r % 2 != 0)
        g += QChar('0' + int(rng.bounded(10)));
    g += QStringLiteral("%1").arg(Adjusted(code, i, r, mode), 2, 16, QLatin1Char('0')).toUpper();
    return g;
}
} // namespace

bool CanScramblePassword(const QString &password, int mode)
{
    for (int i = 1; i <= password.size(); ++i)
        if (!FitsSomeGroup(password.at(i - 1).unicode(), i, mode))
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
    // After the final reversal this letter is the text's last character, with the length digits
    // just before it, so the reader finds both at the start once it reverses again.
    QString text(QChar(65 + int(rng.bounded(6))));
    text += QString::number(n);
    for (int i = 1; i <= n; ++i)
        text += Group(rng, password.at(i - 1).unicode(), i, mode);
    while (text.size() < 200) {
        // Padding positions run from 0 to n. Position 0 stands for code 0, and padding is never
        // read back because the reader stops after n groups.
        const int i = int(rng.bounded(n + 1));
        text += Group(rng, i == 0 ? 0 : password.at(i - 1).unicode(), i, mode);
    }
    std::reverse(text.begin(), text.end());
    return text;
}

QString UnscramblePassword(const QString &text, int mode)
{
    if (text.isEmpty())
        return {};
    // A hand-edited value must not turn into some other password.
    const auto malformed = [] { return std::invalid_argument("a stored password is not in its scrambled form"); };
    QString t = text;
    std::reverse(t.begin(), t.end());
    const auto groupLetter = [&t](qsizetype at) { return HexValue(t, at) >= 10 && t.at(at).isUpper(); };
    const auto digit = [&t](qsizetype at) { return HexValue(t, at) >= 0 && HexValue(t, at) < 10; };
    // After the reversal the text must begin with an uppercase A–F and a length digit. Lowercase
    // hex letters are refused as group letters.
    if (!groupLetter(0) || !digit(1))
        throw malformed();
    qsizetype pos = 1;
    int n = 0;
    // The length starts at position 1 and ends at the first non-digit. A length of 0 or over 1000
    // is refused.
    while (digit(pos)) {
        n = n * 10 + (t.at(pos++).unicode() - '0');
        if (n > 1000)
            throw malformed();
    }
    if (n == 0)
        throw malformed();
    QString password;
    for (int j = 1; j <= n; ++j) {
        if (!groupLetter(pos))
            throw malformed();
        const int r = t.at(pos++).unicode() - 65;
        if (r % 2 != 0 && !digit(pos++))
            throw malformed();
        const int high = HexValue(t, pos++);
        const int low = HexValue(t, pos++);
        if (high < 0 || low < 0)
            throw malformed();
        const int v = high * 16 + low;
        // Undo v = c + s*(j - r).
        const int c = v - Sign(mode, j) * (j - r);
        if (c < 0 || c > 255)
            throw malformed();
        password += QChar(c);
    }
    return password;
}

std::optional<QString> UnscrambledPassword(const QString &text, int mode)
{
    try {
        // Only std::invalid_argument becomes nullopt; any other exception passes through.
        return UnscramblePassword(text, mode);
    } catch (const std::invalid_argument &) {
        return std::nullopt;
    }
}
