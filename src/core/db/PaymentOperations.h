#pragma once
// The money operations on tbl_journal_payments and the garages' stored
// balances: paying an accrual (in cash or from the payer's balance),
// cancelling a payment, and topping up or writing off a garage's balance.
// Each runs in one transaction: the balance and the row change together or
// not at all. The row's state and the balance are read inside that
// transaction, so an operation decided on an older reading is refused
// rather than applied twice. Balances change relatively, in kopecks.
// No widgets here: the forms call these and show what they answer.

#include "core/base/Money.h"
#include "core/base/MoneyVocabulary.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

// How an accrual was paid: the pay_method codes.
enum class PayMethod { Cash = 0, Balance = 1 };

enum class MoneyRefusal {
    None,
    NoRow,        // the row does not exist
    AlreadyPaid,  // pay of a row that is paid (balance rows are always paid)
    NotPaid,      // cancel of a row that is not paid
    BalanceRow,   // cancel of a top-up or write-off: a write-off or top-up corrects it
    BalanceShort, // the payer's balance does not cover the accrual
    NoGarage,     // the garage of a balance operation does not exist
    NotPositive,  // a top-up or write-off of zero or less
    OutOfRange,   // the amount, or the garage's balance after it, beyond what the column holds
};

// The cooperative's balance in kopecks as one SQL expression: what the
// garages have paid for their accruals less what the cooperative has paid
// out (its own paid rows).
QString CooperativeBalanceKopecksSql();
// The cooperative's balance, summed over the journal once and then kept
// with the connection (Database::keptFigure) while nothing else writes:
// the operations below move the kept figure by what they change.
Money ReadCooperativeBalance(Database &db);
// The balance a payer may pay from: the garage's stored balance, or the
// cooperative's for payer 0; nothing for a garage that does not exist.
std::optional<Money> ReadPayerBalance(Database &db, int garageId);

// Pays the unpaid accrual `rowId` in full. A garage pays in cash or from its
// balance (method required); the cooperative (garage 0) pays from its own
// balance, which is never stored, and the row keeps pay_method NULL.
MoneyRefusal PayAccrual(Database &db, qint64 rowId, const QDate &payDate, PayMethod method, const QString &comment,
                        const QDate &today, int userId);
// Takes back the payment of a paid accrual: a payment from a garage's
// balance goes back onto that balance (refused when that balance would pass
// Money::maxEntered()); the comment stays.
MoneyRefusal CancelPayment(Database &db, qint64 rowId, const QDate &today, int userId);
// Adds a balance operation of `amount` (> 0) to the garage: a top-up, or a
// write-off (which may leave the balance negative).
// An amount, or a balance after it, beyond Money::maxEntered() either way is refused.
// *newRowId gets the engine's id of the new row.
MoneyRefusal ChangeGarageBalance(Database &db, int garageId, Money amount, BalanceOperation operation, const QString &comment,
                                 const QDate &today, int userId, qint64 *newRowId = nullptr);
// A charge's accruals in one state, paid or unpaid: how many, and their sum
// added in kopecks.
struct ChargeAccruals {
    int count = 0;
    Money sum;
    bool operator==(const ChargeAccruals &) const = default;
};
ChargeAccruals ReadChargeAccruals(Database &db, qint64 orderId, PaymentState state);

// Stores the comment of a row.
void SavePaymentComment(Database &db, qint64 rowId, const QString &comment, const QDate &today, int userId);
