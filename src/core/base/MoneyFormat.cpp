/*
 * Turns Money into text and typed text into Money. To format, a float-format mask is split at its
 * unquoted ";" and a section is parsed into a MaskSection of prefix, suffix, digit counts and
 * grouping. FormatAbs builds the absolute amount from the kopecks, and FormatFloat picks the zero
 * or negative section or adds the locale's minus. To read, PlainMoneyText normalises the text and
 * CheckMoneyText limits the decimals and minus signs, leaving the exact conversion to
 * Money::parse. MoneyTextFaultOf repeats that check on altered text to name the fault.
 */
#include "core/base/MoneyFormat.h"

#include "core/base/Vars.h"

#include <algorithm>
#include <cmath>

namespace {
QLocale PlainLocale(const QLocale &locale)
{
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator | QLocale::RejectGroupSeparator);
    return l;
}

// Digits of the integer part grouped by three with the locale's separator.
QString GroupThousands(const QString &digits, const QLocale &locale)
{
    QString out;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // "1234567" has n = 7, so separators go before index 1 and index 4: "1 234 567".
        if (i > 0 && (n - i) % 3 == 0)
            out += locale.groupSeparator();
        out += digits.at(i);
    }
    return out;
}

struct MaskSection {
    QString prefix, suffix;
    int minInt = 0;     // "0" before the separator
    int minDec = 0;     // up to the last "0" after it
    int maxDec = 0;     // "0" and "#" after it
    bool group = false;
    // Set by the first "0", "#" or "."; literals read after it go to the suffix, those before it
    // to the prefix.
    bool hasDigits = false;
};

MaskSection ParseSection(const QString &mask)
{
    MaskSection s;
    bool afterPoint = false;
    int lastZero = 0;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        QString literal;
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = int(mask.indexOf(c, i + 1));
            literal = mask.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? int(mask.size()) : end;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            s.hasDigits = true;
            if (afterPoint) {
                ++s.maxDec;
                if (c == QLatin1Char('0'))
                    lastZero = s.maxDec;
            } else if (c == QLatin1Char('0')) {
                ++s.minInt;
            }
            continue;
        } else if (c == QLatin1Char('.')) {
            afterPoint = true;
            s.hasDigits = true;
            continue;
        } else if (c == QLatin1Char(',')) {
            s.group = true;
            continue;
        } else {
            literal = c;
        }
        (s.hasDigits ? s.suffix : s.prefix) += literal;
    }
    // minDec counts up to the last "0" after the point, so a "#" before that zero is required as
    // well: "0.#0" gives minDec 2, "0.0#" gives 1.
    s.minDec = lastZero;
    return s;
}

// The length of the sign that starts the text, 0 without one.
qsizetype SignLength(const QString &text, const QLocale &locale)
{
    for (const QString &sign : {locale.negativeSign(), locale.positiveSign(), QStringLiteral("-"), QStringLiteral("+")}) {
        if (!sign.isEmpty() && text.startsWith(sign))
            return sign.size();
    }
    return 0;
}

QStringList SplitSections(const QString &mask)
{
    QStringList parts;
    QString cur;
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            parts << cur;
            cur.clear();
            continue;
        }
        // Quote characters stay in the section's text so that ParseSection can find its literals;
        // empty sections are kept, and FormatFloat treats them as absent.
        cur += c;
    }
    parts << cur;
    return parts;
}

// The absolute amount by one section, rounded half away from zero to the
// section's decimals; sets *zero when it rounds to zero.
QString FormatAbs(const MaskSection &s, Money value, const QLocale &locale, bool *zero)
{
    const std::int64_t k = value.kopecks() < 0 ? -value.kopecks() : value.kopecks();
    QString intPart, decPart;
    if (s.maxDec >= 2) {
        intPart = QString::number(k / 100);
        // Two or more decimals are exact: extra places are zeros (maxDec 3 with 123450 kopecks
        // gives "1234" and "500") before trailing zeros beyond minDec are trimmed.
        decPart = QStringLiteral("%1").arg(k % 100, 2, 10, QLatin1Char('0')) + QString(s.maxDec - 2, QLatin1Char('0'));
    } else if (s.maxDec == 1) {
        // Adding half a tenth before dividing the absolute value rounds half away from zero: 1245
        // kopecks give 125 tenths, so "12" and "5".
        const std::int64_t tenths = (k + 5) / 10;
        intPart = QString::number(tenths / 10);
        decPart = QString::number(tenths % 10);
    } else {
        intPart = QString::number((k + 50) / 100);
    }
    *zero = !std::any_of(intPart.begin(), intPart.end(), [](QChar c) { return c != QLatin1Char('0'); })
            && !std::any_of(decPart.begin(), decPart.end(), [](QChar c) { return c != QLatin1Char('0'); });
    while (decPart.size() > s.minDec && decPart.endsWith(QLatin1Char('0')))
        decPart.chop(1);
    if (intPart == QLatin1String("0") && s.minInt == 0)
        intPart.clear();
    while (intPart.size() < s.minInt)
        intPart.prepend(QLatin1Char('0'));
    if (s.group)
        intPart = GroupThousands(intPart, locale);
    return s.prefix + intPart + (decPart.isEmpty() ? QString() : locale.decimalPoint() + decPart) + s.suffix;
}
} // namespace

int CurrencyDecimals(const QLocale &locale)
{
    // Formats 1.0 as currency with "#" as its symbol and counts the digits after the decimal
    // point; with no point the result is 0.
    const QString sample = locale.toCurrencyString(1.0, QStringLiteral("#"));
    const QString point = locale.decimalPoint();
    const int p = int(sample.indexOf(point));
    int n = 0;
    if (p >= 0)
        for (int i = p + int(point.size()); i < sample.size() && sample.at(i).isDigit(); ++i)
            ++n;
    return std::min(n, 2);
}

QString FloatToText(double value, const QLocale &locale)
{
    return PlainLocale(locale).toString(value, 'g', 15);
}

QString MoneyToText(Money value, const QLocale &locale)
{
    // "0.##" keeps at least one integer digit and up to two decimals, dropping trailing zeros: 700
    // kopecks give "7" and 1250 give "12,5".
    return FormatFloat(QStringLiteral("0.##"), value, locale);
}

QString FormatFloat(const QString &mask, Money value, const QLocale &locale)
{
    if (mask.isEmpty())
        return MoneyToText(value, locale);
    const QStringList sections = SplitSections(mask);
    bool zero = false;
    const MaskSection first = ParseSection(sections.at(0));
    // The first section's rounding alone decides the zero case, and with it whether a negative
    // section or a minus is used.
    const QString firstText = FormatAbs(first, value, locale, &zero);
    // "0.00;(0.00);'none'" gives "none" for 0 and, with a decimal comma, "(12,50)" for -1250
    // kopecks, where the brackets are the second section's literals.
    if (zero && sections.size() >= 3 && !sections.at(2).isEmpty())
        return FormatAbs(ParseSection(sections.at(2)), value, locale, &zero);
    if (value.kopecks() < 0 && !zero) {
        if (sections.size() >= 2 && !sections.at(1).isEmpty())
            return FormatAbs(ParseSection(sections.at(1)), value, locale, &zero);
        return locale.negativeSign() + firstText;
    }
    return firstText;
}

namespace {
// The text with every "," and "." replaced by the locale's decimal separator.
QString UnifyDecimalMarks(const QString &text, const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    QString t = text;
    for (const QChar mark : {QLatin1Char(','), QLatin1Char('.')}) {
        // When the locale's point is ",", only "." is replaced, and the other way round; so a
        // comma used for grouping ("1,234.5") becomes a second decimal separator.
        if (point != mark)
            t.replace(mark, point);
    }
    return t;
}

// The text without the blanks that group its integer digits by three
// ("-1 234,50" gives "-1234,50"); any other text is returned as it is.
QString DropDigitGroups(const QString &text, const QLocale &locale)
{
    // Separator_Space covers the plain and no-break blanks that locales put between groups, but
    // not tabs or line breaks, which the trimming beforehand removes from the ends only.
    const auto isBlank = [](QChar c) { return c.category() == QChar::Separator_Space; };
    if (std::none_of(text.begin(), text.end(), isBlank))
        return text;
    const qsizetype start = SignLength(text, locale);
    qsizetype end = text.indexOf(locale.decimalPoint(), start);
    if (end < 0)
        end = text.size();
    QStringList groups(QString{});
    for (qsizetype i = start; i < end; ++i) {
        if (isBlank(text.at(i)))
            groups.append(QString());
        else
            groups.last() += text.at(i);
    }
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const QString &digits = groups.at(g);
        // A sign followed by a blank gives an empty first group and so the text back unchanged;
        // Money::parse then refuses the blank.
        if (g == 0 ? digits.isEmpty() || digits.size() > 3 : digits.size() != 3)
            return text;
        if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
            return text;
    }
    return text.left(start) + groups.join(QString()) + text.mid(end);
}
} // namespace

QString PlainMoneyText(const QString &text, const QLocale &locale)
{
    QString t = DropDigitGroups(UnifyDecimalMarks(text.trimmed(), locale), locale);
    const qsizetype start = SignLength(t, locale);
    if (QStringView(t).mid(start).startsWith(locale.decimalPoint()))
        t.insert(start, QLatin1Char('0'));
    return t;
}

bool CheckMoneyText(const QString &text, bool allowNegative, Money *value, const QLocale &locale)
{
    // This is checked on the raw text, so a minus anywhere, even in "1-", fails when negatives are
    // not allowed.
    if (!allowNegative && (text.contains(QLatin1Char('-')) || text.contains(locale.negativeSign())))
        return false;
    QString t = PlainMoneyText(text, locale);
    const QString point = locale.decimalPoint();
    const qsizetype p = t.indexOf(point);
    // Every character after the separator counts, an exponent too: with two currency decimals
    // "1,5E2" has three and fails.
    if (p >= 0 && t.size() - (p + point.size()) > CurrencyDecimals(locale))
        return false;
    if (locale.negativeSign() != QLatin1String("-"))
        t.replace(locale.negativeSign(), QStringLiteral("-"));
    Money v;
    if (!Money::parse(t, point, &v))
        return false;
    if (v.kopecks() < 0 && !allowNegative)
        return false;
    *value = v;
    return true;
}

MoneyTextFault MoneyTextFaultOf(const QString &text, bool allowNegative, const QLocale &locale)
{
    // Each test below re-runs CheckMoneyText on changed text, so a fault is named only when
    // removing that one fault makes the amount read. TooManyDecimals is tried first, so "-12,345"
    // with negatives forbidden reports its decimals.
    Money v;
    if (CheckMoneyText(text, allowNegative, &v, locale))
        return MoneyTextFault::None;
    // The typographic minus of a copied amount is a minus here, only to name the fault.
    QString t = text;
    t.replace(QChar(0x2212), QLatin1Char('-'));
    const QString plain = PlainMoneyText(t, locale);
    const QString point = locale.decimalPoint();
    const qsizetype p = plain.indexOf(point);
    // With two currency decimals, "12,345" has its separator at 2, decimalsEnd 5 and a surplus
    // "5"; "12,34" reads, so the result is TooManyDecimals.
    const qsizetype decimalsEnd = p + point.size() + CurrencyDecimals(locale);
    if (p >= 0 && plain.size() > decimalsEnd) {
        const QStringView beyond = QStringView(plain).mid(decimalsEnd);
        if (std::all_of(beyond.begin(), beyond.end(), [](QChar c) { return c.isDigit(); })
            && CheckMoneyText(plain.left(decimalsEnd), true, &v, locale))
            return MoneyTextFault::TooManyDecimals;
    }
    // "-0" is refused for its minus but reads as 0, which is not below zero, so it falls through
    // to NotAmount.
    if (!allowNegative && CheckMoneyText(t, true, &v, locale) && v < Money())
        return MoneyTextFault::Negative;
    return MoneyTextFault::NotAmount;
}

MoneyFieldFormat GridMoneyFormat()
{
    MoneyFieldFormat f;
    // With the currency hidden, the default format (no currency, no suffix) leaves a plain grouped
    // number.
    if (!ShowCurrencyInGrid)
        return f;
    if (UseSystemCurrency)
        f.currency = true;
    else
        f.suffix = CustomCurrency;
    return f;
}

QString FormatMoneyField(const MoneyFieldFormat &field, Money value, const QLocale &locale)
{
    if (field.currency) // two decimals of a kopeck amount: exact as a double
        return locale.toCurrencyString(double(value.kopecks()) / 100.0);
    // ",0.00" with the suffix kept out of the mask, so any character in it is shown as typed.
    return FormatFloat(QStringLiteral(",0.00"), value, locale) + field.suffix;
}

// Uses the default locale through FormatMoneyField's default argument.
QString FormatMoneyForGrid(Money value) { return FormatMoneyField(GridMoneyFormat(), value); }
