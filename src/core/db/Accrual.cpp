#include "core/db/Accrual.h"

#include "core/db/Database.h"
#include "core/base/Log.h"
#include "core/base/MoneyVocabulary.h"
#include "core/base/SqlFormat.h"

#include <algorithm>
#include <map>
#include <unordered_map>
#include <vector>

namespace {
// The run's working tables live in the connection's temp schema: the due
// dates of every charge (computed here, so the calendar arithmetic is
// QDate's), who pays each charge and how much, and the rows that exist already.
const char *const kWorkTablesSql =
    "CREATE TEMP TABLE IF NOT EXISTS accrual_due (\n"
    "  d TEXT NOT NULL, order_id INTEGER NOT NULL, PRIMARY KEY (d, order_id)) WITHOUT ROWID;\n"
    "CREATE TEMP TABLE IF NOT EXISTS accrual_payers (\n"
    "  order_id INTEGER NOT NULL, garage_id INTEGER NOT NULL, amount,\n"
    "  PRIMARY KEY (order_id, garage_id)) WITHOUT ROWID;\n"
    "CREATE TEMP TABLE IF NOT EXISTS accrual_existing (\n"
    "  order_id INTEGER NOT NULL, d TEXT NOT NULL, garage_id INTEGER NOT NULL,\n"
    "  PRIMARY KEY (order_id, d, garage_id)) WITHOUT ROWID;\n";

const char *const kClearWorkTablesSql =
    "DELETE FROM temp.accrual_due;\n"
    "DELETE FROM temp.accrual_payers;\n"
    "DELETE FROM temp.accrual_existing;\n";

const char *const kDueChargesSql =
    "SELECT co.id AS id, co.order_date AS order_date, co.order_freq_id AS order_freq_id\n"
    "FROM tbl_catalog_orders co\n"
    "WHERE (NOT co.is_del)AND(co.order_date<=:today)\n"
    "ORDER BY co.id";

// Who pays each due charge, and how much, on every date it falls due.
//
// Income charge: every garage that is not deleted and has an owner link with
// the owner mark whose person exists and whose privilege has a discount row
// for the charge. Should a garage hold several such links, only the latest
// (largest id) of those that join counts, and likewise the latest of doubled
// discount rows, so a garage never pays one charge twice on one date.
//
// Amount: the sum in whole kopecks times (100 - discount) gives hundredths of
// a kopeck; ROUND is half away from zero and the division by 100.0 is exact
// for the halves, so the stored amount is the discounted sum rounded to
// kopecks half away from zero.
//
// Expense charge: the cooperative (garage 0) pays the full sum.
// A bare column beside a single MAX() comes from the row that holds the
// maximum: the inner query keeps the latest discount row of each link, the
// outer one the latest link of each garage and charge.
const char *const kPayersSql =
    "INSERT INTO temp.accrual_payers (order_id, garage_id, amount)\n"
    "SELECT order_id, garage_id, amount FROM (\n"
    "  SELECT order_id, garage_id, amount, MAX(link_id) FROM (\n"
    "    SELECT\n"
    "      co.id AS order_id,\n"
    "      cg.id AS garage_id,\n"
    "      jgo.id AS link_id,\n"
    "      ROUND(%1 * (100 - IFNULL(cpo.discount, 0)) / 100.0) / 100.0 AS amount,\n"
    "      MAX(cpo.id)\n"
    "    FROM\n"
    "      tbl_catalog_orders co CROSS JOIN tbl_catalog_garages cg\n"
    "    INNER JOIN\n"
    "      tbl_journal_garages_owners jgo ON (cg.id=jgo.garage_id)AND(jgo.is_owner)\n"
    "    INNER JOIN\n"
    "      tbl_catalog_owners cow ON (jgo.owner_id=cow.id)\n"
    "    INNER JOIN\n"
    "      tbl_catalog_privileges_orders cpo ON (cow.privilege_id=cpo.privilege_id)AND(co.id=cpo.order_id)\n"
    "    WHERE\n"
    "      (NOT cg.is_del)AND(co.order_type_id=:income)\n"
    "      AND(co.id IN (SELECT order_id FROM temp.accrual_due))\n"
    "    GROUP BY co.id, cg.id, jgo.id)\n"
    "  GROUP BY order_id, garage_id)\n"
    "UNION ALL\n"
    "SELECT co.id, 0, co.order_sum\n"
    "FROM tbl_catalog_orders co\n"
    "WHERE (co.order_type_id=:expense)AND(co.id IN (SELECT order_id FROM temp.accrual_due))";

// Rows already present for a charge, garage and due date (a charge dated
// back by hand, or rows of an earlier run) are not inserted a second time.
const char *const kExistingSql =
    "INSERT OR IGNORE INTO temp.accrual_existing (order_id, d, garage_id)\n"
    "SELECT jp.order_id, jp.order_date, jp.garage_id\n"
    "FROM temp.accrual_due due\n"
    "INNER JOIN tbl_journal_payments jp ON (jp.order_id=due.order_id)AND(jp.order_date=due.d)";

// How many rows each charge makes on one date.
const char *const kPayersPerChargeSql =
    "SELECT order_id, COUNT(*) AS payers FROM temp.accrual_payers GROUP BY order_id";

// The rows of the due dates from :first to :last. They go in by due date, then
// charge, then garage: the order in which a day-by-day catch-up would have
// written them, which the lists show as the order of entry.
const char *const kAccrualSql =
    "INSERT INTO tbl_journal_payments\n"
    "  (dc, uc, order_id, garage_id, order_date, order_sum, is_del)\n"
    "SELECT :today, :user, due.order_id, p.garage_id, due.d, p.amount, 0\n"
    "FROM temp.accrual_due due\n"
    "INNER JOIN temp.accrual_payers p ON (p.order_id=due.order_id)\n"
    "WHERE (due.d BETWEEN :first AND :last)AND NOT EXISTS(\n"
    "  SELECT * FROM temp.accrual_existing e\n"
    "  WHERE (e.order_id=due.order_id)AND(e.d=due.d)AND(e.garage_id=p.garage_id))\n"
    "ORDER BY due.d, due.order_id, p.garage_id";

// :next is NULL for a charge never due again; :closed marks a one-time charge done.
const char *const kAdvanceSql =
    "UPDATE tbl_catalog_orders\n"
    "SET du=:today, uu=:user, order_date=:next, is_del=:closed\n"
    "WHERE id=:id";

// The date after `due` by the frequency; adding months keeps the day or takes
// the last day of a shorter month. Invalid for a one-time charge and for a
// code of no known frequency. The switch names every frequency, so a new one
// left out here does not build.
QDate NextDueDate(ChargeFrequency freq, const QDate &due)
{
    switch (freq) {
    case ChargeFrequency::OneTime: return {};
    case ChargeFrequency::Daily: return due.addDays(1);
    case ChargeFrequency::Weekly: return due.addDays(7);
    case ChargeFrequency::Monthly: return due.addMonths(1);
    case ChargeFrequency::Quarterly: return due.addMonths(3);
    case ChargeFrequency::HalfYearly: return due.addMonths(6);
    case ChargeFrequency::Yearly: return due.addMonths(12);
    }
    return {}; // a stored code of no known frequency
}

struct DueCharge {
    qint64 id;
    QString date; // as stored
    ChargeFrequency freq;
};

// The rows are written in about this many statements, each a range of due
// dates, with a progress report after each.
constexpr qint64 kAccrualReports = 100;

struct Advance {
    qint64 id;
    QDate next;  // invalid: the charge loses its date
    bool closed; // a one-time charge
};
} // namespace

AccrualResult AccrueDueCharges(Database &db, const QDate &today, int userId, const ProgressCallback &progress)
{
    AccrualResult result;
    Transaction transaction(db);

    std::vector<DueCharge> charges;
    {
        Statement q = db.prepare(QString::fromUtf8(kDueChargesSql));
        q.bind(":today", today);
        while (q.step())
            charges.push_back({q.integer(QStringLiteral("id")), q.text(QStringLiteral("order_date")),
                               ChargeFrequency(q.integer(QStringLiteral("order_freq_id")))});
    }
    if (charges.empty()) {
        transaction.commit();
        return result;
    }

    db.exec(QString::fromUtf8(kWorkTablesSql));
    db.exec(QString::fromUtf8(kClearWorkTablesSql));
    std::vector<Advance> advances;
    std::map<QDate, std::vector<qint64>> chargesByDate;
    Statement due = db.prepare(QStringLiteral("INSERT INTO temp.accrual_due (d, order_id) VALUES (:d, :order_id)"));
    for (const DueCharge &c : charges) {
        QDate d = SQLDateToDate(c.date);
        if (!d.isValid()) {
            WriteLog(QStringLiteral("Check orders: due date \"%1\" of charge %2 cannot be read, charge skipped")
                         .arg(c.date).arg(c.id));
            ++result.chargesSkipped;
            continue;
        }
        while (true) {
            due.reset();
            due.bind(":d", d).bind(":order_id", c.id).exec();
            chargesByDate[d].push_back(c.id);
            if (c.freq == ChargeFrequency::OneTime) {
                advances.push_back({c.id, today, true});
                break;
            }
            const QDate next = NextDueDate(c.freq, d);
            if (!next.isValid() || next > today) {
                if (!next.isValid())
                    WriteLog(QStringLiteral("Check orders: frequency %1 of charge %2 is of no known kind, charge accrued once and its due date cleared")
                                 .arg(ToSql(c.freq))
                                 .arg(c.id));
                advances.push_back({c.id, next, false});
                break;
            }
            d = next;
        }
    }

    db.prepare(QString::fromUtf8(kPayersSql).arg(KopecksSql(QStringLiteral("co.order_sum"))))
        .bind(":income", ToSql(ChargeType::Income))
        .bind(":expense", ToSql(ChargeType::Expense))
        .exec();
    db.exec(QString::fromUtf8(kExistingSql));
    // The rows each date makes, at most, for the ranges and the progress.
    std::unordered_map<qint64, qint64> payers;
    {
        Statement q = db.prepare(QString::fromUtf8(kPayersPerChargeSql));
        while (q.step())
            payers[q.integer(QStringLiteral("order_id"))] = q.integer(QStringLiteral("payers"));
    }
    std::vector<std::pair<QDate, qint64>> dateRows;
    qint64 total = 0;
    for (const auto &[date, ids] : chargesByDate) {
        qint64 rows = 0;
        for (qint64 id : ids)
            rows += payers.count(id) ? payers.at(id) : 0;
        dateRows.emplace_back(date, rows);
        total += rows;
    }
    if (progress)
        progress(0, total);
    Statement accrual = db.prepare(QString::fromUtf8(kAccrualSql));
    const qint64 perStatement = std::max<qint64>(1, total / kAccrualReports);
    qint64 done = 0;
    for (size_t first = 0; first < dateRows.size();) {
        size_t last = first;
        qint64 rows = dateRows[first].second;
        while (last + 1 < dateRows.size() && rows + dateRows[last + 1].second <= perStatement)
            rows += dateRows[++last].second;
        accrual.reset();
        accrual.bind(":today", today).bind(":user", userId);
        accrual.bind(":first", dateRows[first].first).bind(":last", dateRows[last].first).exec();
        result.rowsInserted += db.changes();
        done += rows;
        if (progress)
            progress(done, total);
        first = last + 1;
    }

    Statement advance = db.prepare(QString::fromUtf8(kAdvanceSql));
    for (const Advance &a : advances) {
        advance.reset();
        advance.bind(":today", today).bind(":user", userId).bind(":next", a.next);
        advance.bind(":closed", a.closed).bind(":id", a.id).exec();
        ++result.chargesMoved;
    }
    db.exec(QString::fromUtf8(kClearWorkTablesSql)); // the temp schema keeps no rows between runs

    transaction.commit();
    return result;
}
