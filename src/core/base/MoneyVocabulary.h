#pragma once
// The names the program gives to a charge's type and frequency and to the
// balance operations, wherever they are shown: lists, forms and the report.

#include <QString>
#include <QStringList>

// Captions of the type codes (1 income, 2 expense), in code order.
const QStringList &OrderTypeNames();
// Captions of the frequency codes (1 one-off to 7 yearly), in code order.
const QStringList &OrderFreqNames();
// The type shown for a top-up or write-off, which has no charge.
QString BalanceTypeName();
// "Пополнение баланса" or "Списание с баланса".
QString BalanceOperationName(bool writeOff);
