#pragma once
// Money as whole kopecks: parsed once, computed exactly, formatted once.

#include <QString>
#include <cstdint>

class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromKopecks(std::int64_t k) { return Money(k); }
    // Kopecks in a stored amount: times 100 and a ten-trillionth more, which
    // lifts a half kopeck held a little below its decimal value (1.005 is the
    // double 1.00499999...) over the half and moves no whole amount. The
    // database's kopecks expression (KopecksSql) multiplies by the same factor.
    static constexpr double kopecksFactor = 100.00000000001;
    // Rounds to whole kopecks, half away from zero (numbers read from the database).
    static Money fromDouble(double value);
    // Accepts "1234.5", "-0.07", "12,34" (either separator, no grouping).
    static bool parse(const QString &text, Money *out);
    // Reads text straight into kopecks: an optional sign, digits with at most
    // one `point` among them ("12," and ",5" read), an optional exponent
    // ("1E3"). False for anything else (a blank anywhere, even at an end), for
    // an amount that is not whole kopecks ("0,001") and for one beyond
    // MaxAbsKopecks.
    static bool parse(const QString &text, const QString &point, Money *out);
    static constexpr std::int64_t MaxAbsKopecks = 900'000'000'000'000'000; // 9e15 roubles
    // The largest amount a person may enter: the money columns are numeric(10,2).
    static constexpr Money maxEntered() { return Money(9'999'999'999); } // 99 999 999,99

    constexpr std::int64_t kopecks() const { return m_k; }
    double toDouble() const { return double(m_k) / 100.0; }

    constexpr Money operator+(Money o) const { return Money(m_k + o.m_k); }
    constexpr Money operator-(Money o) const { return Money(m_k - o.m_k); }
    constexpr Money operator-() const { return Money(-m_k); }
    Money &operator+=(Money o) { m_k += o.m_k; return *this; }
    Money &operator-=(Money o) { m_k -= o.m_k; return *this; }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(std::int64_t k) : m_k(k) {}
    std::int64_t m_k = 0;
};
