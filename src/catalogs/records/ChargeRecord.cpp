/*
 * Maps a charge onto tbl_catalog_orders and keeps its dependent rows in step: the payment-journal
 * rows for it and the privilege discount rows. SaveCharge runs its checks and writes in one
 * transaction, and a refused save returns before anything is written. DeleteChargeDetails clears
 * both kinds of dependent row.
 */
#include "catalogs/records/ChargeRecord.h"

#include "core/db/RecordTable.h"

namespace {
const RecordTable<ChargeRecord> kCharges{
    QStringLiteral("tbl_catalog_orders"), &ChargeRecord::id,
    {{"order_type_id", &ChargeRecord::orderType}, {"name", &ChargeRecord::name}, {"order_freq_id", &ChargeRecord::orderFreq},
     {"order_date", &ChargeRecord::orderDate}, {"order_sum", &ChargeRecord::orderSum}, {"comment", &ChargeRecord::comment}}};

// Removes every payment-journal row of the charge that is not marked deleted. SaveCharge calls it
// only after finding no paid accrual.
void DeleteUnpaidAccruals(Database &db, qint64 orderId)
{
    db.prepare(QStringLiteral("DELETE FROM tbl_journal_payments\nWHERE (NOT is_del)AND(order_id=:order_id)")).bind(":order_id", orderId).exec();
}
} // namespace

std::optional<ChargeRecord> ReadCharge(Database &db, int id) { return ReadTableRecord(db, kCharges, id); }

ChargeSaveResult SaveCharge(Database &db, const ChargeRecord &charge, bool isNew, bool termsKept, const ChargeAccruals &unpaidAsked,
                            const QDate &today, int userId)
{
    Transaction transaction(db);
    // An edit that keeps the terms writes the name and the comment only.
    std::function<bool(const QString &)> writes;
    // A new charge has no accruals yet, so there is nothing to check or drop.
    if (!isNew) {
        // Paid accruals may have come since the list was checked; money that
        // was received is never dropped.
        if (ReadChargeAccruals(db, charge.id, PaymentState::Paid).count > 0)
            return ChargeSaveResult::PaidAppeared;
        if (termsKept) {
            writes = [](const QString &column) { return column == QLatin1String("name") || column == QLatin1String("comment"); };
        } else {
            // The unpaid accruals are compared with those the user was asked about, so that no
            // accrual the user did not see is dropped.
            if (ReadChargeAccruals(db, charge.id, PaymentState::Unpaid) != unpaidAsked)
                return ChargeSaveResult::UnpaidChanged;
            DeleteUnpaidAccruals(db, charge.id);
        }
    }
    // writes stays empty for a new charge and for a change of terms.
    WriteTableRecord(db, kCharges, charge.id, charge, isNew, {today, userId}, writes);
    // Each privilege without a row for this charge gets one at 0 %. Deleted privileges are
    // included, since is_del is not checked. Existing rows keep their discount, so saving again
    // adds no duplicates.
    Statement rows = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_privileges_orders\n(dc, uc, privilege_id, order_id, discount)\n"
                                               "SELECT :dc AS dc, :uc AS uc, cp.id AS privilege_id, :order_id AS order_id, 0 AS discount\n"
                                               "FROM tbl_catalog_privileges cp\n"
                                               "WHERE NOT EXISTS(SELECT * FROM tbl_catalog_privileges_orders cpo\n"
                                               "  WHERE (cpo.privilege_id=cp.id)AND(cpo.order_id=:order_id))"));
    rows.bind(":dc", today).bind(":uc", userId).bind(":order_id", charge.id).exec();
    transaction.commit();
    return ChargeSaveResult::Saved;
}

void DeleteChargeDetails(Database &db, qint64 orderId)
{
    DeleteUnpaidAccruals(db, orderId);
    // Discount rows are removed whatever their privilege. The charge row itself is not touched
    // here.
    db.prepare(QStringLiteral("DELETE FROM tbl_catalog_privileges_orders\nWHERE (order_id=:order_id)")).bind(":order_id", orderId).exec();
}
