#pragma once
// Literal forms of values in SQL text and in the stored data.

#include "core/base/Money.h"

#include <QDate>
#include <QString>
#include <type_traits>

// An amount as an exact two-decimal literal: "1234.50", "-0.07".
QString MoneyToSQL(Money value);
// The whole kopecks of a numeric(10,2) column (or expression) as SQL, for
// reads, sums and comparisons that never pass through a double.
QString KopecksSql(const QString &column);
// A table or column name as an SQL identifier: in double quotes, inner ones doubled.
QString QuotedIdentifier(const QString &name);
// A typed text as it is stored: blanks and control characters removed at both ends.
QString TrimSQLText(const QString &text);
// The code a program enumeration (a pay method, a charge's type, an access
// level) stores in its column, for binding.
template <typename Code>
    requires std::is_enum_v<Code>
constexpr int ToSql(Code code)
{
    return int(code);
}
// yyyy-mm-dd: the stored form of every date.
QString DateToSQL(const QDate &date);
// Parses a stored date "yyyy-mm-dd"; an invalid QDate when it does not fit.
QDate SQLDateToDate(const QString &text);

// The year that a year written with one or two digits stands for: the one
// ending in them from 80 years before today's year to 19 years after it
// (in 2026: 46 is 1946, 45 is 2045).
int FullYear(int twoDigits, const QDate &today);
// The same for a date that cannot be after today (a birth date): the latest
// year ending in those digits whose `month` and `day` are not after today (on
// 13.12.2026: 15.06.26 is 2026, 14.12.26 is 1926, 40 is 1940).
int PastFullYear(int twoDigits, int month, int day, const QDate &today);
// Reads a date in the user's short date format: the separator is the first
// character that is not a blank, digit or Latin letter; a year of one or two
// digits is read by FullYear.
QDate ParseShortDate(const QString &text, const QDate &today = QDate::currentDate());
