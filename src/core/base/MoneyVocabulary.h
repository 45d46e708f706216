#pragma once
// A charge's type and frequency and the balance operations, and the names the
// program gives them wherever they are shown: lists, forms and the report.

#include <QString>
#include <QStringList>

// A charge's type, the order_type_id codes: charged to the garages, or to
// the cooperative itself.
enum class ChargeType { Income = 1, Expense = 2 };

// Captions of the type codes, in code order.
const QStringList &OrderTypeNames();
// Captions of the frequency codes (1 one-off to 7 yearly), in code order.
const QStringList &OrderFreqNames();
// The type shown for a top-up or write-off, which has no charge.
QString BalanceTypeName();
// "Пополнение баланса" or "Списание с баланса".
QString BalanceOperationName(bool writeOff);
