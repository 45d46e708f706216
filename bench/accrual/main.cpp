// Accrual speed: a year of missed charges for 1,000 and 2,000 garages,
// accrued by the program's routine and, for the limit, by one plain
// INSERT ... SELECT over a generated date series on the same connection.
//
//   build/bench/accrual [garages ...]     (default: 1000 2000)

#include "core/db/Accrual.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/base/SqlFormat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>


namespace {
// A fixed run day keeps every run's dates the same; the fixture makes each charge due one year
// before it.
const QDate kToday(2026, 3, 15);
// With 101 privileges the discounts run from 0 to 100 percent: privilege 1 gives none, and
// privilege 101 takes the whole charge.
const int kPrivileges = 101; // privilege p gives a discount of p - 1 percent

// One charge of the fixture: type 1 is income and 2 is expense, freq is the order_freq_id (2
// daily, 3 weekly, 4 monthly, 7 yearly, by the list below), and the sum is decimal text parsed
// into Money.
struct ChargeDef {
    int type;
    int freq;
    const char *sum;
};
// 2 daily, 1 weekly, 3 monthly and 1 yearly income charges, 1 monthly expense charge.
const ChargeDef kCharges[] = {
    {1, 2, "12.35"}, {1, 2, "7.5"},    {1, 3, "99.99"},  {1, 4, "333.33"},
    {1, 4, "1500"},  {1, 4, "250.01"}, {1, 7, "12000"},  {2, 4, "45000.5"},
};

// Fills an empty schema in one transaction: first the privileges, then each charge due on `due`
// with one discount row per privilege, then the garages, each with its own owner. Ids are explicit
// and start at 1, so garage g, owner g and their link line up.
void buildFixture(Database &db, int garages, const QDate &due)
{
    Transaction t(db);
    Statement privilege = db.prepare(QStringLiteral(
        "INSERT INTO tbl_catalog_privileges (id, dc, uc, name, comment, is_del) VALUES (?1, '2025-01-01', 1, ?2, '', 0)"));
    for (int p = 1; p <= kPrivileges; ++p) {
        // Each prepared statement is reused for every row, so it is reset before the next binding.
        privilege.reset();
        privilege.bindInt(1, p).bindText(2, QStringLiteral("Privilege %1").arg(p)).exec();
    }
    Statement charge = db.prepare(QStringLiteral(
        "INSERT INTO tbl_catalog_orders (id, dc, uc, order_type_id, name, order_freq_id, order_date, order_sum, comment, is_del) "
        "VALUES (?1, '2025-01-01', 1, ?2, ?3, ?4, ?5, ?6, '', 0)"));
    Statement discount = db.prepare(QStringLiteral(
        "INSERT INTO tbl_catalog_privileges_orders (dc, uc, privilege_id, order_id, discount) VALUES ('2025-01-01', 1, ?1, ?2, ?3)"));
    int id = 0;
    for (const ChargeDef &c : kCharges) {
        ++id;
        Money sum;
        Money::parse(QString::fromLatin1(c.sum), &sum);
        charge.reset();
        charge.bindInt(1, id).bindInt(2, c.type).bindText(3, QStringLiteral("Charge %1").arg(id)).bindInt(4, c.freq)
            .bindDate(5, due).bindMoney(6, sum).exec();
        for (int p = 1; p <= kPrivileges; ++p) {
            discount.reset();
            // Income charges get privilege p's discount of p - 1 percent, and expense charges get
            // 0 for every privilege; so charge 3 for an owner with privilege 51 carries 50.
            discount.bindInt(1, p).bindInt(2, id).bindInt(3, c.type == 1 ? p - 1 : 0).exec();
        }
    }
    Statement garage = db.prepare(QStringLiteral(
        "INSERT INTO tbl_catalog_garages (id, dc, uc, name, garage_type_id, balance, comment, is_del) "
        "VALUES (?1, '2025-01-01', 1, ?2, 1, 0, '', 0)"));
    Statement owner = db.prepare(QStringLiteral(
        "INSERT INTO tbl_catalog_owners (id, dc, uc, name, privilege_id, comment, is_del) VALUES (?1, '2025-01-01', 1, ?2, ?3, '', 0)"));
    // Binding ?1 to both garage_id and owner_id makes owner g the owner and responsible person of
    // garage g.
    Statement link = db.prepare(QStringLiteral(
        "INSERT INTO tbl_journal_garages_owners (dc, uc, garage_id, owner_id, is_owner, is_responsible, comment, is_del) "
        "VALUES ('2025-01-01', 1, ?1, ?1, 1, 1, '', 0)"));
    for (int g = 1; g <= garages; ++g) {
        garage.reset();
        garage.bindInt(1, g).bindText(2, QStringLiteral("%1").arg(g)).exec();
        owner.reset();
        // Owners cycle through the privileges: garages 1, 101 and 102 get privileges 1, 101 and 1.
        owner.bindInt(1, g).bindText(2, QStringLiteral("Owner %1").arg(g)).bindInt(3, (g - 1) % kPrivileges + 1).exec();
        link.reset();
        link.bindInt(1, g).exec();
    }
    t.commit();
}

// The same rows in one statement: every due date of every charge generated at
// once (months clamped to the month's last day), joined to the owned garages.
// Written in date order, as the routine writes them; of the orders tried
// (none, by garage, by charge and date, by date) this one is the fastest
// with the indexes the program keeps on tbl_journal_payments.
const char *const kLimitSql =
    "WITH RECURSIVE due(order_id, freq, d) AS (\n"
    "  SELECT id, order_freq_id, order_date FROM tbl_catalog_orders\n"
    "  WHERE (NOT is_del)AND(order_date<=?1)\n"
    "  UNION ALL\n"
    "  SELECT order_id, freq,\n"
    "    CASE freq\n"
    "      WHEN 2 THEN date(d, '+1 day')\n"
    "      WHEN 3 THEN date(d, '+7 days')\n"
    "      WHEN 4 THEN MIN(date(d, '+1 months'), date(d, 'start of month', '+2 months', '-1 day'))\n"
    "      WHEN 5 THEN MIN(date(d, '+3 months'), date(d, 'start of month', '+4 months', '-1 day'))\n"
    "      WHEN 6 THEN MIN(date(d, '+6 months'), date(d, 'start of month', '+7 months', '-1 day'))\n"
    "      WHEN 7 THEN MIN(date(d, '+12 months'), date(d, 'start of month', '+13 months', '-1 day'))\n"
    "    END\n"
    "  FROM due WHERE (freq BETWEEN 2 AND 7)AND(d<=?1)\n"
    ")\n"
    "INSERT INTO tbl_journal_payments (dc, uc, order_id, garage_id, order_date, order_sum, is_del)\n"
    "SELECT ?1, ?2, co.id, cg.id, due.d,\n"
    "  ROUND(ROUND(co.order_sum * 100) * (100 - cpo.discount) / 100.0) / 100.0, 0\n"
    "FROM due\n"
    "JOIN tbl_catalog_orders co ON (co.id=due.order_id)AND(co.order_type_id=1)\n"
    "JOIN tbl_catalog_garages cg ON NOT cg.is_del\n"
    "JOIN tbl_journal_garages_owners jgo ON (jgo.garage_id=cg.id)AND(jgo.is_owner)\n"
    "JOIN tbl_catalog_owners cow ON cow.id=jgo.owner_id\n"
    "JOIN tbl_catalog_privileges_orders cpo ON (cpo.privilege_id=cow.privilege_id)AND(cpo.order_id=co.id)\n"
    "WHERE due.d<=?1\n"
    "UNION ALL\n"
    "SELECT ?1, ?2, co.id, 0, due.d, co.order_sum, 0\n"
    "FROM due\n"
    "JOIN tbl_catalog_orders co ON (co.id=due.order_id)AND(co.order_type_id=2)\n"
    "WHERE due.d<=?1\n"
    "ORDER BY 5";

// Returns the first column of the first row as an integer, or -1 when the query returns no row;
// the COUNT queries here always return one.
qint64 scalar(Database &db, const QString &sql)
{
    Statement q = db.prepare(sql);
    return q.step() ? q.value(0).toLongLong() : -1;
}

// The limit wrote exactly the rows that the routine wrote (kept in temp.accrued).
bool sameRows(Database &db)
{
    const qint64 written = scalar(db, QStringLiteral("SELECT COUNT(*) FROM tbl_journal_payments"));
    const qint64 accrued = scalar(db, QStringLiteral("SELECT COUNT(*) FROM temp.accrued"));
    // One sort of each side in place of a probe of the payments per row.
    const qint64 missing = scalar(db, QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT dc, uc, order_id, garage_id, order_date, order_sum, is_del FROM temp.accrued\n"
        "  EXCEPT SELECT dc, uc, order_id, garage_id, order_date, order_sum, is_del FROM tbl_journal_payments)"));
    // EXCEPT compares the rows as sets, so a row written twice would not show as missing; this
    // counts the charge, date and garage groups written more than once.
    const qint64 doubled = scalar(db, QStringLiteral(
        "SELECT COUNT(*) FROM (SELECT order_id FROM tbl_journal_payments\n"
        "  GROUP BY order_id, order_date, garage_id HAVING COUNT(*)>1)"));
    // Equal counts, nothing missing and nothing doubled together mean the two sets of rows match.
    return written == accrued && missing == 0 && doubled == 0;
}

// One size's results: the rows the routine reported inserting, the wall-clock seconds of the
// routine and of the limit, and whether their rows agree.
struct Figures {
    qint64 rows = 0;
    double seconds = 0;
    double limitSeconds = 0;
    bool sameRows = false;
};

// Each size gets its own database in a temporary folder, with the program's schema, SQL functions
// and indexes, so the routine and the limit write into the same indexed tables from the same
// fixture.
Figures measure(int garages)
{
    QTemporaryDir dir;
    Database db;
    db.open(dir.filePath(QStringLiteral("bench.sdb")));
    RegisterSqlFunctions(db);
    CreateSchema(db);
    db.exec(CreateIndexesScript());
    const QDate due = kToday.addYears(-1);
    buildFixture(db, garages, due);

    Figures f;
    QElapsedTimer timer;
    timer.start();
    // The 1 passed here is the value the limit binds as uc (?2), so the rows of both runs can
    // compare equal.
    const AccrualResult r = AccrueDueCharges(db, kToday, 1);
    f.seconds = timer.nsecsElapsed() / 1e9;
    f.rows = r.rowsInserted;

    // Back to the state before the run, then the limit on the same connection.
    {
        Transaction t(db);
        // The routine's rows are kept in a temporary table for sameRows before the payments are
        // emptied.
        db.exec(QStringLiteral("CREATE TEMP TABLE accrued AS\n"
                               "SELECT dc, uc, order_id, garage_id, order_date, order_sum, is_del FROM tbl_journal_payments"));
        db.exec(QStringLiteral("DELETE FROM tbl_journal_payments"));
        // The charges get back the fixture's due date, cleared du and uu, and is_del 0, so the
        // limit's date series starts where the routine's did.
        Statement reset = db.prepare(QStringLiteral("UPDATE tbl_catalog_orders SET order_date=?1, du=NULL, uu=NULL, is_del=0"));
        reset.bindDate(1, due).exec();
        t.commit();
    }
    // The timer is restarted only after the reset, so the limit's time covers its statement and
    // commit alone.
    timer.restart();
    {
        Transaction t(db);
        Statement limit = db.prepare(QString::fromUtf8(kLimitSql));
        // ?1 is the run day that bounds the date series and becomes dc; ?2 is the uc written into
        // each row.
        limit.bindDate(1, kToday).bindInt(2, 1).exec();
        t.commit();
    }
    f.limitSeconds = timer.nsecsElapsed() / 1e9;
    // The check runs after the timer is read, so the comparison's cost is not in the limit's time.
    f.sameRows = sameRows(db);
    return f;
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QList<int> sizes;
    // toInt() gives 0 for text that is not a number, so such arguments and non-positive sizes are
    // skipped.
    for (const QString &a : app.arguments().mid(1))
        if (a.toInt() > 0)
            sizes << a.toInt();
    if (sizes.isEmpty())
        sizes = {1000, 2000};

    QTextStream out(stdout);
    out << "Accrual of one year of missed charges (" << std::size(kCharges) << " charges due "
        << DateToSQL(kToday.addYears(-1)) << ", run on " << DateToSQL(kToday) << ")\n";
    // The header's field widths match the row format below, so the columns line up.
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
               .arg(QStringLiteral("garages"), 8).arg(QStringLiteral("rows"), 9).arg(QStringLiteral("seconds"), 8)
               .arg(QStringLiteral("limit s"), 8).arg(QStringLiteral("ratio"), 6).arg(QStringLiteral("us/row"), 7)
               .arg(QStringLiteral("same rows"), 9);
    out.flush();
    bool allSame = true;
    for (int n : sizes) {
        const Figures f = measure(n);
        allSame = allSame && f.sameRows;
        // The ratio is the routine's time over the limit's; microseconds per row divide by at
        // least one row, so 2 seconds for 100,000 rows prints 20.00.
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7\n")
                   .arg(n, 8).arg(f.rows, 9).arg(f.seconds, 8, 'f', 3).arg(f.limitSeconds, 8, 'f', 3)
                   .arg(f.seconds / f.limitSeconds, 6, 'f', 2).arg(f.seconds * 1e6 / qMax<qint64>(1, f.rows), 7, 'f', 2)
                   .arg(f.sameRows ? QStringLiteral("yes") : QStringLiteral("NO"), 9);
        out.flush();
    }
    out << "goal: ratio <= 1.5, time per row steady as rows grow\n";
    // The program exits with 1 when any size's rows differed from the limit's.
    return allSame ? 0 : 1;
}
