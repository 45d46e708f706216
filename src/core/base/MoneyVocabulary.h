#pragma once
// A charge's type and frequency and the balance operations, and the names the
// program gives them wherever they are shown: lists, forms and the report.

#include "core/base/NamedCode.h"

#include <QString>
#include <QVector>

// A charge's type, the order_type_id codes: charged to the garages, or to
// the cooperative itself.
enum class ChargeType { Income = 1, Expense = 2 };
// How often a charge falls due, the order_freq_id codes.
enum class ChargeFrequency { OneTime = 1, Daily, Weekly, Monthly, Quarterly, HalfYearly, Yearly };
// What a balance operation does to a garage's balance.
enum class BalanceOperation { TopUp, WriteOff };
// The type the lists of payments give a top-up or a write-off beside the
// charge types of accruals: a code of its own, as such a row has no charge.
enum class BalanceType { Balance };
// Whether a row of the payments is paid (its is_del set; a top-up or
// write-off always is) or still due.
enum class PaymentState { Unpaid, Paid };

// Every charge type with its name, in the order the drop-downs list them.
const QVector<NamedCode<ChargeType>> &ChargeTypeNames();
// Every frequency with its name, in the order the drop-downs list them.
const QVector<NamedCode<ChargeFrequency>> &ChargeFrequencyNames();
// The name of one frequency.
QString ChargeFrequencyName(ChargeFrequency frequency);
// The type shown for a top-up or write-off, which has no charge.
QString BalanceTypeName();
// "Пополнение баланса" or "Списание с баланса".
QString BalanceOperationName(BalanceOperation operation);
