/*
 * Pays accruals, cancels payments and tops up or writes off garage balances, each against one row
 * of tbl_journal_payments and the stored balance of a garage in tbl_catalog_garages. Each write
 * reads its row with ReadPaymentRow inside a Transaction, checks the row's state, moves the garage
 * balance through AddToGarageBalance, then updates or inserts the row and commits. The
 * cooperative's balance is never stored: it is summed by CooperativeBalanceKopecksSql and kept on
 * the connection. A CooperativeBalanceMove is made before the write and told the change only after
 * the commit, so the kept figure follows the journal without a new sum.
 */
#include "core/db/PaymentOperations.h"

#include "core/base/SqlFormat.h"
#include "core/db/Database.h"
#include "core/db/GarageRecords.h"

namespace {
// The fields of one journal row that the operations decide on; the sums are whole kopecks read
// through KopecksSql, and `paid` is the is_del column.
struct PaymentRow {
    int garageId = 0;
    qint64 orderId = 0;
    Money orderSum, paySum;
    bool paid = false;
    bool fromBalance = false;
};

// Gives nullopt when no row has the id. Otherwise the row is read once, inside the caller's
// transaction, so the checks that follow see the state the write will change.
std::optional<PaymentRow> ReadPaymentRow(Database &db, qint64 rowId)
{
    Statement q = db.prepare(QStringLiteral("SELECT garage_id, order_id, is_del, pay_method,\n"
                                            "  %1 AS order_kopecks, %2 AS pay_kopecks\n"
                                            "FROM tbl_journal_payments\nWHERE id=:id")
                                 .arg(KopecksSql(QStringLiteral("order_sum")), KopecksSql(QStringLiteral("pay_sum"))));
    q.bind(":id", rowId);
    if (!q.step())
        return std::nullopt;
    PaymentRow row;
    row.garageId = int(q.integer(QStringLiteral("garage_id")));
    row.orderId = q.integer(QStringLiteral("order_id"));
    row.orderSum = Money::fromKopecks(q.integer(QStringLiteral("order_kopecks")));
    row.paySum = Money::fromKopecks(q.integer(QStringLiteral("pay_kopecks")));
    row.paid = q.boolean(QStringLiteral("is_del"));
    // A NULL pay_method (an unpaid row, a cooperative row or a balance row) counts as not paid
    // from a balance, so cancelling such a row touches no garage balance.
    row.fromBalance = !q.isNull(QStringLiteral("pay_method")) && PayMethod(q.integer(QStringLiteral("pay_method"))) == PayMethod::Balance;
    return row;
}

// balance := balance + delta, added in whole kopecks. Refused when the
// garage does not exist or the new balance would not fit the column.
MoneyRefusal AddToGarageBalance(Database &db, int garageId, Money delta, const QDate &today, int userId)
{
    // Garage 0 (the cooperative) and negative ids are refused as NoGarage without a read, because
    // only garages with an id above 0 have a stored balance.
    const std::optional<Money> balance = garageId > 0 ? ReadPayerBalance(db, garageId) : std::nullopt;
    if (!balance)
        return MoneyRefusal::NoGarage;
    // The new balance is checked against ±Money::maxEntered() before the write. For example, a
    // balance of 150.25 moved by -50.00 gives 15025 - 5000 = 10025 kopecks, which the update
    // stores as 100.25.
    const qint64 after = (*balance + delta).kopecks();
    if (after > Money::maxEntered().kopecks() || after < -Money::maxEntered().kopecks())
        return MoneyRefusal::OutOfRange;
    // The update adds the delta to the stored column rather than writing the checked total, and it
    // converts back to whole units by dividing by 100.0.
    Statement q = db.prepare(QStringLiteral("UPDATE tbl_catalog_garages SET\ndu=:today,\nuu=:user,\n"
                                            "balance=(%1 + :delta_kopecks) / 100.0\nWHERE id=:garage")
                                 .arg(KopecksSql(QStringLiteral("balance"))));
    q.bind(":today", today).bind(":user", userId).bind(":delta_kopecks", qint64(delta.kopecks())).bind(":garage", garageId).exec();
    return MoneyRefusal::None;
}

// The name under which the connection keeps the cooperative's balance.
const QString CooperativeBalanceFigure = QStringLiteral("cooperative_balance");

// What a paid row with pay sum `paySum` adds to the cooperative's balance:
// a garage's accrual the sum, the cooperative's own row minus the sum.
Money CooperativeShare(const PaymentRow &row, Money paySum)
{
    // A balance row (a garage with charge 0) and any negative garage id add nothing. This matches
    // the two sums in CooperativeBalanceKopecksSql: a garage paying 300.00 adds 300.00, and the
    // cooperative paying 300.00 takes 300.00 away.
    if (row.garageId > 0 && row.orderId > 0)
        return paySum;
    return row.garageId == 0 ? -paySum : Money();
}

// Keeps the cooperative's balance through one write of this module: the
// figure kept before the write, moved by what the write adds to it, is
// kept again afterwards, so that no one has to sum the journal again. A
// figure that was not kept stays so.
class CooperativeBalanceMove
{
public:
    // The figure is read before any write of the operation. nullopt means nothing was kept, and
    // then moved() keeps nothing.
    explicit CooperativeBalanceMove(Database &db) : m_db(db), m_before(db.keptFigure(CooperativeBalanceFigure)) {}
    // After the write is committed.
    void moved(Money delta)
    {
        if (m_before)
            m_db.keepFigure(CooperativeBalanceFigure, *m_before + delta.kopecks());
    }

private:
    Database &m_db;
    const std::optional<qint64> m_before;
};
} // namespace

QString CooperativeBalanceKopecksSql()
{
    // Each IFNULL turns the SUM over no rows into 0, so an empty journal gives 0 - 0 = 0.
    return QStringLiteral("(IFNULL((SELECT SUM(%1) FROM tbl_journal_payments\n"
                          "    WHERE (is_del)AND(garage_id>0)AND(order_id>0)), 0) -\n"
                          "  IFNULL((SELECT SUM(%1) FROM tbl_journal_payments\n"
                          "    WHERE (is_del)AND(garage_id=0)), 0))")
        .arg(KopecksSql(QStringLiteral("pay_sum")));
}

Money ReadCooperativeBalance(Database &db)
{
    // The kept figure is used whenever there is one. Otherwise the journal is summed once, 0 is
    // taken when the select yields no row, and that value is kept for the next read.
    if (const std::optional<qint64> kept = db.keptFigure(CooperativeBalanceFigure))
        return Money::fromKopecks(*kept);
    Statement q = db.prepare(QStringLiteral("SELECT %1 AS kopecks").arg(CooperativeBalanceKopecksSql()));
    const qint64 kopecks = q.step() ? q.integer(QStringLiteral("kopecks")) : 0;
    db.keepFigure(CooperativeBalanceFigure, kopecks);
    return Money::fromKopecks(kopecks);
}

std::optional<Money> ReadPayerBalance(Database &db, int garageId)
{
    if (garageId == 0)
        return ReadCooperativeBalance(db);
    return ReadGarageBalance(db, garageId);
}

MoneyRefusal PayAccrual(Database &db, qint64 rowId, const QDate &payDate, PayMethod method, const QString &comment,
                        const QDate &today, int userId)
{
    Transaction transaction(db);
    const std::optional<PaymentRow> read = ReadPaymentRow(db, rowId);
    if (!read)
        return MoneyRefusal::NoRow;
    const PaymentRow &row = *read;
    // A row with order_id 0 is a balance operation, which is born paid, so it is refused here in
    // the same way as a paid accrual.
    if (row.paid || row.orderId == 0)
        return MoneyRefusal::AlreadyPaid;
    const bool cooperative = row.garageId == 0;
    // The cooperative always pays from its own balance, whatever `method` says.
    const bool fromBalance = cooperative || method == PayMethod::Balance;
    if (fromBalance) {
        const std::optional<Money> balance = ReadPayerBalance(db, row.garageId);
        // The payer must cover the whole order sum: a balance of 99.99 against an accrual of
        // 100.00 is refused as BalanceShort.
        if (!balance || *balance < row.orderSum)
            return MoneyRefusal::BalanceShort;
    }
    // The move is made after the refusals that need no write, but before the first update.
    CooperativeBalanceMove cooperativeBalance(db);
    if (fromBalance && !cooperative) {
        // Only a garage's stored balance is lowered here. The cooperative's payment shows in its
        // kept figure, through CooperativeShare, after the commit.
        if (const MoneyRefusal refusal = AddToGarageBalance(db, row.garageId, -row.orderSum, today, userId); refusal != MoneyRefusal::None)
            return refusal;
    }
    Statement q = db.prepare(QStringLiteral("UPDATE tbl_journal_payments SET \ndu=:today,\nuu=:user,\npay_date=:pay_date,\n"
                                            "pay_sum=:pay_sum,\npay_method=:pay_method,\nis_del=1,\ncomment=:comment\n"
                                            "WHERE (id=:id)AND(NOT is_del)"));
    q.bind(":today", today).bind(":user", userId).bind(":pay_date", payDate).bind(":pay_sum", QVariant::fromValue(row.orderSum));
    // The cooperative's row gets a NULL pay_method, so ReadPaymentRow reads it back as not paid
    // from a balance.
    q.bind(":pay_method", cooperative ? QVariant() : QVariant(ToSql(method)));
    q.bind(":comment", TrimSQLText(comment)).bind(":id", rowId).exec();
    transaction.commit();
    // The pay sum is always the full order sum, so the share is computed from orderSum.
    cooperativeBalance.moved(CooperativeShare(row, row.orderSum));
    return MoneyRefusal::None;
}

MoneyRefusal CancelPayment(Database &db, qint64 rowId, const QDate &today, int userId)
{
    Transaction transaction(db);
    const std::optional<PaymentRow> read = ReadPaymentRow(db, rowId);
    if (!read)
        return MoneyRefusal::NoRow;
    const PaymentRow &row = *read;
    // Balance rows are checked before the paid state, because they are always paid and would
    // otherwise pass on to cancellation.
    if (row.orderId == 0)
        return MoneyRefusal::BalanceRow;
    if (!row.paid)
        return MoneyRefusal::NotPaid;
    CooperativeBalanceMove cooperativeBalance(db);
    // The garage gets back the recorded pay sum. A cash payment and the cooperative's own payment
    // give back nothing to a stored balance.
    if (row.fromBalance && row.garageId > 0) {
        if (const MoneyRefusal refusal = AddToGarageBalance(db, row.garageId, row.paySum, today, userId); refusal != MoneyRefusal::None)
            return refusal;
    }
    Statement q = db.prepare(QStringLiteral("UPDATE tbl_journal_payments SET \ndu=:today,\nuu=:user,\npay_date=NULL,\npay_sum=NULL,\n"
                                            "pay_method=NULL,\nis_del=0\nWHERE (id=:id)AND(is_del)"));
    q.bind(":today", today).bind(":user", userId).bind(":id", rowId).exec();
    transaction.commit();
    // The share is taken back with its sign reversed: cancelling the cooperative's payment of
    // 300.00 raises its figure by 300.00.
    cooperativeBalance.moved(-CooperativeShare(row, row.paySum));
    return MoneyRefusal::None;
}

MoneyRefusal ChangeGarageBalance(Database &db, int garageId, Money amount, BalanceOperation operation, const QString &comment,
                                 const QDate &today, int userId, qint64 *newRowId)
{
    // The amount is checked before the transaction starts: it must be above zero and no more than
    // Money::maxEntered().
    if (amount <= Money())
        return MoneyRefusal::NotPositive;
    if (amount > Money::maxEntered())
        return MoneyRefusal::OutOfRange;
    // A write-off is stored as a negative sum. PaymentsSql names the row by that sign.
    const Money signedAmount = operation == BalanceOperation::WriteOff ? -amount : amount;
    Transaction transaction(db);
    // A garage's balance operation is no part of the cooperative's balance.
    CooperativeBalanceMove cooperativeBalance(db);
    // A balance row is born paid: its pay sum is the amount, dated today.
    Statement q = db.prepare(QStringLiteral("INSERT INTO tbl_journal_payments\n"
                                            "(dc, uc, du, uu, garage_id, order_id, order_date, order_sum, pay_date, pay_sum, pay_method, comment, is_del)\n"
                                            "VALUES (:today, :user, NULL, NULL, :garage, 0, :today, :amount, :today, :amount, NULL, :comment, 1)"));
    q.bind(":today", today).bind(":user", userId).bind(":garage", garageId).bind(":amount", QVariant::fromValue(signedAmount));
    q.bind(":comment", TrimSQLText(comment)).exec();
    // The new row's id is read right after the insert, before AddToGarageBalance runs its update;
    // 0 is used if the select yields no row.
    Statement last = db.prepare(QStringLiteral("SELECT last_insert_rowid() AS id"));
    const qint64 id = last.step() ? last.integer(QStringLiteral("id")) : 0;
    // The garage is checked only here, after the row has been inserted. A refusal returns without
    // reaching the commit.
    if (const MoneyRefusal refusal = AddToGarageBalance(db, garageId, signedAmount, today, userId); refusal != MoneyRefusal::None)
        return refusal;
    transaction.commit();
    // A balance row has a share of zero, so the figure is kept again unchanged.
    cooperativeBalance.moved(Money());
    if (newRowId)
        *newRowId = id;
    return MoneyRefusal::None;
}

ChargeAccruals ReadChargeAccruals(Database &db, qint64 orderId, PaymentState state)
{
    // The state picks the is_del condition. IFNULL turns the sum of no rows into 0, so a charge
    // with no rows in that state gives a count of 0 and a sum of 0.
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt, IFNULL(SUM(%1), 0) AS kopecks\nFROM tbl_journal_payments\n"
                                            "WHERE (%2)AND(order_id=:order_id)")
                                 .arg(KopecksSql(QStringLiteral("order_sum")),
                                      state == PaymentState::Paid ? QStringLiteral("is_del") : QStringLiteral("NOT is_del")));
    q.bind(":order_id", orderId);
    if (!q.step())
        return {};
    return {int(q.integer(QStringLiteral("cnt"))), Money::fromKopecks(q.integer(QStringLiteral("kopecks")))};
}

void SavePaymentComment(Database &db, qint64 rowId, const QString &comment, const QDate &today, int userId)
{
    // A comment changes no sum, so the figure read before the update is kept again as it was. This
    // write runs in no transaction of its own.
    CooperativeBalanceMove cooperativeBalance(db);
    Statement q = db.prepare(QStringLiteral("UPDATE tbl_journal_payments SET \ndu=:today,\nuu=:user,\ncomment=:comment\nWHERE id=:id"));
    q.bind(":today", today).bind(":user", userId).bind(":comment", TrimSQLText(comment)).bind(":id", rowId).exec();
    cooperativeBalance.moved(Money());
}
