/*
 * Converts amounts, dates, names and typed text to and from the forms used in SQL text and stored
 * columns. It also reads two-digit years and dates in the user's short format. ParseShortDate
 * finds the separator, takes the field order from the locale's short date format through
 * FieldOrder, and widens short years through FullYear.
 */
#include "core/base/SqlFormat.h"

#include <QLocale>
#include <QStringList>

QString MoneyToSQL(Money value)
{
    const std::int64_t k = value.kopecks();
    // Negating in unsigned arithmetic keeps the most negative kopeck count from overflowing. For
    // example, -7 kopecks gives magnitude 7 and "-0.07".
    const std::uint64_t magnitude = k < 0 ? 0 - std::uint64_t(k) : std::uint64_t(k);
    return QStringLiteral("%1%2.%3")
        .arg(k < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

// The factor of Money::fromDouble, in as many digits as give back the same
// double, so the engine and the program round a stored amount alike; ROUND
// without decimals is the engine's fast one.
QString KopecksSql(const QString &column)
{
    // Seventeen significant digits print a double so that it reads back unchanged. The text is
    // built once, on first use.
    static const QString factor = QString::number(Money::kopecksFactor, 'g', 17);
    return QStringLiteral("CAST(ROUND(%1 * %2) AS INTEGER)").arg(column, factor);
}

// For example, a"b becomes "a""b".
QString QuotedIdentifier(const QString &name) { return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

QString TrimSQLText(const QString &text)
{
    qsizetype b = 0, e = text.size();
    // Every code up to and including space counts as blank: control characters and space itself.
    // Other Unicode spaces are kept.
    while (b < e && text.at(b).unicode() <= ' ')
        ++b;
    while (e > b && text.at(e - 1).unicode() <= ' ')
        --e;
    return text.mid(b, e - b);
}

QString DateToSQL(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

QDate SQLDateToDate(const QString &text)
{
    // Only text that is exactly ten characters long, with dashes at 4 and 7, reaches
    // QDate::fromString; any other shape gives an invalid date.
    if (text.size() != 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return {};
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
}

namespace {
bool IsSeparator(QChar c)
{
    // Anything except whitespace, digits and ASCII letters separates, so a dot, a slash or a
    // non-Latin letter can.
    return !c.isSpace() && !c.isDigit() && !((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')));
}

// Order of day, month and year in a locale's short date format.
QString FieldOrder(const QString &format)
{
    QString order;
    for (QChar c : format) {
        const QChar l = c.toLower();
        if ((l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y')) && !order.contains(l))
            order += l;
    }
    // Takes the first d, m and y in the order they appear: "MM/dd/yy" gives "mdy". A format
    // lacking any of them falls back to "dmy".
    return order.size() == 3 ? order : QStringLiteral("dmy");
}
} // namespace

int FullYear(int twoDigits, const QDate &today)
{
    const int first = today.year() - 80;
    // The window starts 80 years back. For example, in 2026 first is 1946, so 99 gives 1999, while
    // 10 gives 1910, which is below 1946 and moves to 2010.
    const int year = first - first % 100 + twoDigits;
    return year < first ? year + 100 : year;
}

int PastFullYear(int twoDigits, int month, int day, const QDate &today)
{
    const int year = today.year() - today.year() % 100 + twoDigits;
    // Today's century is tried first and moved back a century when it lands after today. For
    // example, on 13.12.2026, 27 gives 2027, which is after today, so it becomes 1927.
    const bool afterToday = year > today.year()
                            || (year == today.year() && (month > today.month() || (month == today.month() && day > today.day())));
    return afterToday ? year - 100 : year;
}

QDate ParseShortDate(const QString &text, const QDate &today)
{
    const QString t = text.trimmed();
    QChar sep;
    for (QChar c : t)
        if (IsSeparator(c)) {
            sep = c;
            break;
        }
    if (sep.isNull())
        return {};
    // Splits on the first separator only: "5.3.26" gives three parts, while "5.3/26" gives two and
    // is refused.
    const QStringList parts = t.split(sep);
    if (parts.size() != 3)
        return {};
    const QString order = FieldOrder(QLocale().dateFormat(QLocale::ShortFormat));
    int d = 0, m = 0, y = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const QString part = parts[i].trimmed();
        const int v = part.toInt(&ok);
        if (!ok)
            return {};
        switch (order.at(i).unicode()) {
        case 'd': d = v; break;
        case 'm': m = v; break;
        default:
            // Only the field in the year slot is widened, and only when it is written in at most
            // two characters. Empty or non-numeric fields were refused by toInt above.
            y = part.size() <= 2 ? FullYear(v, today) : v;
        }
    }
    // A day or month out of range gives an invalid QDate. For example, with order dmy, "31.2.26"
    // names no date.
    return QDate(y, m, d);
}
