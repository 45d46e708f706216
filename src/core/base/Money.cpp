#include "core/base/Money.h"

#include <cmath>

Money Money::fromDouble(double value)
{
    return Money(static_cast<std::int64_t>(std::llround(value * 100.0)));
}

bool Money::parse(const QString &text, Money *out)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v) || std::fabs(v) > 9e15)
        return false;
    *out = fromDouble(v);
    return true;
}

QString Money::toSqlText() const
{
    const std::int64_t a = m_k < 0 ? -m_k : m_k;
    return QStringLiteral("%1%2.%3")
        .arg(m_k < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(a % 100, 2, 10, QLatin1Char('0'));
}

Money Money::discounted(int percent) const
{
    const std::int64_t num = m_k * (100 - percent);
    const std::int64_t q = num / 100, r = num % 100;
    if (2 * (r < 0 ? -r : r) >= 100)
        return Money(q + (num < 0 ? -1 : 1));
    return Money(q);
}
