#pragma once
// Text forms of amounts: the float-format masks of the money edits, the check
// of typed amounts, and the money display of grid columns by the currency
// options (UseSystemCurrency, CustomCurrency, ShowCurrencyInGrid).

#include "core/base/Money.h"

#include <QLocale>
#include <QString>

// Decimals of the locale's currency, at most 2: amounts are kept in kopecks,
// so a third decimal could not be stored.
int CurrencyDecimals(const QLocale &locale = QLocale());

// Formats an amount by a float-format mask: "0" a digit always shown, "#" a
// digit shown only when significant, "." the place of the decimal separator,
// "," anywhere before it groups the thousands; text in single or double
// quotes and any other character are copied (before or after the number);
// ";" separates the format of negative amounts (then given without a minus
// sign) and of zero. Fewer decimals than two round half away from zero. An
// empty mask gives the general form (MoneyToText).
QString FormatFloat(const QString &mask, Money value, const QLocale &locale = QLocale());

// The general text form of an amount: the locale's decimal separator, no
// thousand separators, no trailing zeros ("1234,5", "-3", "0,07").
QString MoneyToText(Money value, const QLocale &locale = QLocale());

// The general text form of a number: up to 15 significant digits, the
// locale's decimal separator, no thousand separators.
QString FloatToText(double value, const QLocale &locale = QLocale());

// Whether a typed or pasted text is a valid amount: a number in the locale's
// form (an optional sign and exponent) in whole kopecks, with at most
// CurrencyDecimals() characters after the first decimal separator ("12," is
// valid), and without any minus sign unless negatives are allowed. The text
// is read as PlainMoneyText gives it: both "," and "." are the decimal
// separator, whatever the locale's ("250.75" is 250,75 as the keypad's
// decimal key types it), and a second one is invalid; a separator before
// any digit stands for "0," (",5" is 0,50); blanks may group the integer
// digits by three ("1 234 567,50"); blanks, tabs and line breaks around the
// amount, as a spreadsheet cell is copied, are dropped ("250.75\n"); a blank
// anywhere else makes the text invalid. On success the amount is stored in
// *value.
bool CheckMoneyText(const QString &text, bool allowNegative, Money *value, const QLocale &locale = QLocale());
// Why a text is no amount that CheckMoneyText takes: more decimals than the
// currency has ("12,345"), a negative amount where negatives are not allowed
// ("-250,75", also with the typographic minus "−250,75"), or anything else.
enum class MoneyTextFault { None, NotAmount, TooManyDecimals, Negative };
MoneyTextFault MoneyTextFaultOf(const QString &text, bool allowNegative, const QLocale &locale = QLocale());
// The text of an amount as a money edit keeps it: blanks, tabs and line
// breaks around it dropped, every "," and "." as the locale's decimal
// separator, without the blanks that group its digits, and with "0" before a
// separator that comes before any digit (" -,5\t" gives "-0,5"). Any other
// text is changed no further.
QString PlainMoneyText(const QString &text, const QLocale &locale = QLocale());

// The money display of a grid column; the format is taken from the options
// at the moment it is asked for, so a re-query after the options change
// shows the new one.
struct MoneyFieldFormat {
    bool currency = false; // the locale's currency format (symbol, position, negative form)
    QString suffix;        // appended as plain text
};
// The format the options give now.
MoneyFieldFormat GridMoneyFormat();

// Two decimals, thousands grouped with the locale's separator, then the
// currency of the format: "1 234,50", "1 234,50 ₽", "-1 234,50 руб.".
QString FormatMoneyField(const MoneyFieldFormat &field, Money value, const QLocale &locale = QLocale());
// FormatMoneyField with the format the options give now.
QString FormatMoneyForGrid(Money value);
