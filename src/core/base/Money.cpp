/*
 * Turns doubles and typed text into Money held as whole kopecks. The text reader keeps every digit
 * with the separator left out, counts the decimals and reads an optional exponent. It then moves
 * the digit string by whole powers of ten rather than going through floating point, so an amount
 * is either exact or refused.
 */
#include "core/base/Money.h"

#include <cmath>

Money Money::fromDouble(double value)
{
    return Money(static_cast<std::int64_t>(std::llround(value * kopecksFactor)));
}

bool Money::parse(const QString &text, Money *out)
{
    QString t = text;
    // Commas become points, so "1,234.5" holds two separators and fails at the second.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    return parse(t, QStringLiteral("."), out);
}

namespace {
bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
} // namespace

bool Money::parse(const QString &text, const QString &point, Money *out)
{
    const QString &t = text;
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
        negative = t[i++] == QLatin1Char('-');
    QString digits; // every digit of the number, the separator left out
    int decimals = 0;
    bool pointSeen = false;
    while (i < t.size()) {
        if (IsDigit(t[i])) {
            digits += t[i++];
            decimals += pointSeen ? 1 : 0;
        } else if (!pointSeen && !point.isEmpty() && QStringView(t).mid(i).startsWith(point)) {
            pointSeen = true;
            i += point.size();
        } else {
            break;
        }
    }
    if (digits.isEmpty())
        return false;
    int exponent = 0;
    if (i < t.size()) {
        if (t[i] != QLatin1Char('e') && t[i] != QLatin1Char('E'))
            return false;
        ++i;
        bool negativeExponent = false;
        if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')))
            negativeExponent = t[i++] == QLatin1Char('-');
        if (i == t.size())
            return false;
        for (; i < t.size(); ++i) {
            // The bound is checked before each step, so the int stays below about 1010; a large
            // exponent is then refused by the 18-digit limit.
            if (!IsDigit(t[i]) || exponent > 100)
                return false;
            exponent = exponent * 10 + (t[i].unicode() - '0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    // kopecks = digits * 10^(exponent - decimals + 2)
    int shift = exponent - decimals + 2;
    while (shift < 0) {
        // Digits can be dropped on the right only while they are zeros: "0,001" has shift -1 and a
        // last digit 1, so it fails.
        if (digits.back() != QLatin1Char('0'))
            return false; // finer than a kopeck
        digits.chop(1);
        ++shift;
        if (digits.isEmpty())
            digits = QStringLiteral("0");
    }
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    if (digits != QLatin1String("0"))
        digits += QString(shift, QLatin1Char('0'));
    // At most 18 digits keep toLongLong inside the int64 range; MaxAbsKopecks is checked after
    // that.
    if (digits.size() > 18)
        return false;
    const std::int64_t k = digits.toLongLong();
    if (k > MaxAbsKopecks)
        return false;
    *out = Money(negative ? -k : k);
    return true;
}
