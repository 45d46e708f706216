#include "core/db/Accrual.h"

#include "core/db/Database.h"
#include "core/base/Log.h"
#include "core/base/SqlFormat.h"

namespace {
// ?1 today, ?2 user, ?3 the due date of the pass.
//
// Amount of an income charge: the sum in whole kopecks times (100 - discount)
// gives hundredths of a kopeck; ROUND is half away from zero and the division
// by 100.0 is exact for the halves, so the stored amount is the discounted sum
// rounded to kopecks exactly as Money::discounted does it.
//
// One owner link per garage: should the data hold several links with the
// owner mark, only the latest (largest id) counts; likewise for a doubled
// discount row. A garage thus never gets two rows for one charge and date.
//
// CROSS JOIN keeps the charges due on the date as the outer loop (found by
// the index on order_date), so a date with few charges costs little.
const char *const kAccrualSql =
    "INSERT INTO tbl_journal_payments\n"
    "  (dc, uc, order_id, garage_id, order_date, order_sum, is_del)\n"
    "SELECT\n"
    "  ?1 AS dc, ?2 AS uc,\n"
    "  co.id AS order_id,\n"
    "  cg.id AS garage_id,\n"
    "  co.order_date AS order_date,\n"
    "  ROUND(ROUND(co.order_sum * 100) * (100 - IFNULL(cpo.discount, 0)) / 100.0) / 100.0 AS order_sum,\n"
    "  0 AS is_del\n"
    "FROM\n"
    "  tbl_catalog_orders co CROSS JOIN tbl_catalog_garages cg\n"
    "INNER JOIN\n"
    "  tbl_journal_garages_owners jgo ON (cg.id=jgo.garage_id)\n"
    "INNER JOIN\n"
    "  tbl_catalog_owners cow ON (jgo.owner_id=cow.id)AND(jgo.is_owner)\n"
    "INNER JOIN\n"
    "  tbl_catalog_privileges_orders cpo ON (cow.privilege_id=cpo.privilege_id)AND(co.id=cpo.order_id)\n"
    "WHERE\n"
    "  (NOT cg.is_del)AND(NOT co.is_del)AND(co.order_date=?3)AND(co.order_type_id=1)\n"
    "  AND(NOT EXISTS(\n"
    "    SELECT * FROM tbl_journal_garages_owners jgo2\n"
    "    WHERE (jgo2.garage_id=jgo.garage_id)\n"
    "    AND(jgo2.is_owner)\n"
    "    AND(jgo2.id>jgo.id)))\n"
    "  AND(NOT EXISTS(\n"
    "    SELECT * FROM tbl_catalog_privileges_orders cpo2\n"
    "    WHERE (cpo2.privilege_id=cpo.privilege_id)\n"
    "    AND(cpo2.order_id=cpo.order_id)\n"
    "    AND(cpo2.id>cpo.id)))\n"
    "  AND(NOT EXISTS(\n"
    "    SELECT * FROM tbl_journal_payments\n"
    "    WHERE (order_id=co.id)\n"
    "    AND(garage_id=cg.id)\n"
    "    AND(order_date=?3)))\n"
    "UNION ALL\n"
    "SELECT\n"
    "  ?1 AS dc, ?2 AS uc,\n"
    "  co.id AS order_id,\n"
    "  0 AS garage_id,\n"
    "  co.order_date AS order_date,\n"
    "  co.order_sum AS order_sum,\n"
    "  0 AS is_del\n"
    "FROM\n"
    "  tbl_catalog_orders co\n"
    "WHERE\n"
    "  (NOT co.is_del)AND(co.order_date=?3)AND(co.order_type_id=2)\n"
    "  AND(NOT EXISTS(\n"
    "    SELECT * FROM tbl_journal_payments\n"
    "    WHERE (order_id=co.id)\n"
    "    AND(garage_id=0)\n"
    "    AND(order_date=?3)))";

// ?1 today, ?2 user, ?3 the due date of the pass, ?4..?9 the next date by
// frequency 2..7. A one-time charge is closed with today's date; an unknown
// frequency leaves the charge without a date.
const char *const kAdvanceSql =
    "UPDATE tbl_catalog_orders\n"
    "SET\n"
    "  du=?1,\n"
    "  uu=?2,\n"
    "  order_date=\n"
    "  CASE\n"
    "    WHEN order_freq_id=1 THEN ?1\n"
    "    WHEN order_freq_id=2 THEN ?4\n"
    "    WHEN order_freq_id=3 THEN ?5\n"
    "    WHEN order_freq_id=4 THEN ?6\n"
    "    WHEN order_freq_id=5 THEN ?7\n"
    "    WHEN order_freq_id=6 THEN ?8\n"
    "    WHEN order_freq_id=7 THEN ?9\n"
    "  END,\n"
    "  is_del=\n"
    "  CASE\n"
    "    WHEN order_freq_id=1 THEN 1\n"
    "    ELSE 0\n"
    "  END\n"
    "WHERE (NOT is_del)AND(order_date=?3)";

const char *const kCountSql =
    "SELECT\n"
    "  IFNULL(COUNT(co.id), 0) AS cnt,\n"
    "  MIN(co.order_date) AS min_date\n"
    "FROM tbl_catalog_orders co\n"
    "WHERE (NOT co.is_del)AND(co.order_date<=?1)";

// The next date after ?1 on which a charge is due. Days in between have no due
// charge, so passing them would neither insert nor change anything.
const char *const kNextDueSql =
    "SELECT\n"
    "  MIN(co.order_date) AS min_date\n"
    "FROM tbl_catalog_orders co\n"
    "WHERE (NOT co.is_del)AND(co.order_date>?1)AND(co.order_date<=?2)";
} // namespace

AccrualResult AccrueDueCharges(Database &db, const QDate &today, int userId)
{
    AccrualResult result;
    Transaction transaction(db);

    QDate due;
    {
        Statement count = db.prepare(QString::fromUtf8(kCountSql));
        count.bindDate(1, today);
        count.step();
        if (count.integer(QStringLiteral("cnt")) <= 0)
            return result;
        const QString minDate = count.text(QStringLiteral("min_date"));
        due = SQLDateToDate(minDate);
        if (!due.isValid()) {
            WriteLog(QStringLiteral("Check orders: due date \"%1\" cannot be read, accrual skipped").arg(minDate));
            result.skipped = true;
            return result;
        }
    }

    Statement accrual = db.prepare(QString::fromUtf8(kAccrualSql));
    Statement advance = db.prepare(QString::fromUtf8(kAdvanceSql));
    Statement nextDue = db.prepare(QString::fromUtf8(kNextDueSql));
    while (due <= today) {
        accrual.reset();
        accrual.bindDate(1, today).bindInt(2, userId).bindDate(3, due);
        accrual.exec();
        result.rowsInserted += db.changes();

        advance.reset();
        advance.bindDate(1, today).bindInt(2, userId).bindDate(3, due)
            .bindDate(4, due.addDays(1))
            .bindDate(5, due.addDays(7))
            .bindDate(6, due.addMonths(1)) // clamped to the month's last day
            .bindDate(7, due.addMonths(3))
            .bindDate(8, due.addMonths(6))
            .bindDate(9, due.addMonths(12));
        advance.exec();
        result.chargesMoved += db.changes();
        ++result.passes;

        nextDue.bindDate(1, due).bindDate(2, today);
        const bool found = nextDue.step() && !nextDue.isNull(QStringLiteral("min_date"));
        const QDate next = found ? nextDue.date(QStringLiteral("min_date")) : QDate();
        nextDue.reset();
        if (!found)
            break;
        // A date that does not read is never matched by a pass; step past it
        // one day at a time as a day-by-day catch-up would.
        due = next.isValid() ? next : due.addDays(1);
    }

    transaction.commit();
    return result;
}
