#include "catalogs/records/ChargeRecord.h"

#include "core/base/SqlFormat.h"
#include "core/db/Database.h"

namespace {
void DeleteUnpaidAccruals(Database &db, qint64 orderId)
{
    db.prepare(QStringLiteral("DELETE FROM tbl_journal_payments\nWHERE (NOT is_del)AND(order_id=?1)")).bindInt(1, orderId).exec();
}
} // namespace

std::optional<ChargeRecord> ReadCharge(Database &db, int id)
{
    Statement q = db.prepare(QStringLiteral("SELECT order_type_id, name, order_freq_id, order_date, order_sum, comment\n"
                                            "FROM tbl_catalog_orders\nWHERE id=?1"));
    q.bindInt(1, id);
    if (!q.step())
        return std::nullopt;
    ChargeRecord charge;
    charge.id = id;
    charge.orderTypeId = int(q.integer(QStringLiteral("order_type_id")));
    charge.name = q.text(QStringLiteral("name"));
    charge.orderFreqId = int(q.integer(QStringLiteral("order_freq_id")));
    charge.orderDate = q.date(QStringLiteral("order_date"));
    if (!q.isNull(QStringLiteral("order_sum")))
        charge.orderSum = q.money(QStringLiteral("order_sum"));
    charge.comment = q.text(QStringLiteral("comment"));
    return charge;
}

ChargeSaveResult SaveCharge(Database &db, const ChargeRecord &charge, bool isNew, bool termsKept, const ChargeAccruals &unpaidAsked,
                            const QDate &today, int userId)
{
    const auto bindSum = [&charge](Statement &q, int index) {
        if (charge.orderSum)
            q.bindMoney(index, *charge.orderSum);
        else
            q.bindNull(index);
    };
    Transaction transaction(db);
    if (!isNew) {
        // Paid accruals may have come since the list was checked; money that
        // was received is never dropped.
        if (ReadChargeAccruals(db, charge.id, true).count > 0)
            return ChargeSaveResult::PaidAppeared;
        if (termsKept) {
            Statement q = db.prepare(QStringLiteral("UPDATE tbl_catalog_orders SET\ndu=?1,\nuu=?2,\nname=?3,\ncomment=?4\nWHERE id=?5"));
            q.bindDate(1, today).bindInt(2, userId).bindText(3, TrimSQLText(charge.name));
            q.bindText(4, TrimSQLText(charge.comment)).bindInt(5, charge.id).exec();
        } else {
            if (ReadChargeAccruals(db, charge.id, false) != unpaidAsked)
                return ChargeSaveResult::UnpaidChanged;
            DeleteUnpaidAccruals(db, charge.id);
            Statement q = db.prepare(QStringLiteral("UPDATE tbl_catalog_orders SET\ndu=?1,\nuu=?2,\norder_type_id=?3,\nname=?4,\n"
                                                    "order_freq_id=?5,\norder_date=?6,\norder_sum=?7,\ncomment=?8\nWHERE id=?9"));
            q.bindDate(1, today).bindInt(2, userId).bindInt(3, charge.orderTypeId);
            q.bindText(4, TrimSQLText(charge.name)).bindInt(5, charge.orderFreqId).bindDate(6, charge.orderDate);
            bindSum(q, 7);
            q.bindText(8, TrimSQLText(charge.comment)).bindInt(9, charge.id).exec();
        }
    } else {
        Statement q = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_orders\n"
                                                "(id, dc, uc, du, uu, order_type_id, name, order_freq_id, order_date, order_sum,\n"
                                                "comment, is_del)\n"
                                                "VALUES (?1, ?2, ?3, NULL, NULL, ?4, ?5, ?6, ?7, ?8, ?9, 0)"));
        q.bindInt(1, charge.id).bindDate(2, today).bindInt(3, userId).bindInt(4, charge.orderTypeId);
        q.bindText(5, TrimSQLText(charge.name)).bindInt(6, charge.orderFreqId).bindDate(7, charge.orderDate);
        bindSum(q, 8);
        q.bindText(9, TrimSQLText(charge.comment)).exec();
    }
    Statement rows = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_privileges_orders\n(dc, uc, privilege_id, order_id, discount)\n"
                                               "SELECT ?1 AS dc, ?2 AS uc, cp.id AS privilege_id, ?3 AS order_id, 0 AS discount\n"
                                               "FROM tbl_catalog_privileges cp\n"
                                               "WHERE NOT EXISTS(SELECT * FROM tbl_catalog_privileges_orders cpo\n"
                                               "  WHERE (cpo.privilege_id=cp.id)AND(cpo.order_id=?3))"));
    rows.bindDate(1, today).bindInt(2, userId).bindInt(3, charge.id).exec();
    transaction.commit();
    return ChargeSaveResult::Saved;
}

void DeleteChargeDetails(Database &db, qint64 orderId)
{
    DeleteUnpaidAccruals(db, orderId);
    db.prepare(QStringLiteral("DELETE FROM tbl_catalog_privileges_orders\nWHERE (order_id=?1)")).bindInt(1, orderId).exec();
}
