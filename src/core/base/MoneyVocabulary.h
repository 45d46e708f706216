#pragma once
// A charge's type and frequency and the balance operations, and the names the
// program gives them wherever they are shown: lists, forms and the report.

#include <QString>
#include <QStringList>

// A charge's type, the order_type_id codes: charged to the garages, or to
// the cooperative itself.
enum class ChargeType { Income = 1, Expense = 2 };
// How often a charge falls due, the order_freq_id codes.
enum class ChargeFrequency { OneTime = 1, Daily, Weekly, Monthly, Quarterly, HalfYearly, Yearly };
// What a balance operation does to a garage's balance.
enum class BalanceOperation { TopUp, WriteOff };

// Captions of the type codes, in code order.
const QStringList &OrderTypeNames();
// Captions of the frequency codes, in code order.
const QStringList &OrderFreqNames();
// The type shown for a top-up or write-off, which has no charge.
QString BalanceTypeName();
// "Пополнение баланса" or "Списание с баланса".
QString BalanceOperationName(BalanceOperation operation);
