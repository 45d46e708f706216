// Accrual of recurring charges: rows and sums per owned garage, the
// cooperative's expense rows, next dates by frequency, catch-up over a gap,
// idempotence, one transaction per run, and the main window's call.

#include "core/db/Accrual.h"
#include "app/MainForm.h"
#include "core/base/MoneyFormat.h"
#include "core/base/SqlFormat.h"
#include "TestSupport.h"

#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QTimer>
#include <QtTest>

namespace {
const QDate kToday(2026, 3, 15);

enum { Income = 1, Expense = 2 };
enum { OneTime = 1, Daily = 2, Weekly = 3, Monthly = 4, Quarterly = 5, HalfYearly = 6, Yearly = 7 };

// Binds each value to the placeholder of the same position (?1 gets values[0]) and runs the
// statement, so callers pass an empty list for SQL that carries its own literals.
void exec(Database &db, const QString &sql, const QVariantList &values)
{
    Statement q = db.prepare(sql);
    for (int i = 0; i < values.size(); ++i)
        q.bind(i + 1, values[i]);
    q.exec();
}

// A garage of type 1 with a zero balance, named "G" plus its id; a deleted garage (is_del set)
// gets no rows, as garage 3 shows in incomeAndExpenseRows.
void addGarage(Database &db, int id, bool deleted = false)
{
    exec(db, QStringLiteral("INSERT INTO tbl_catalog_garages (id, dc, uc, name, garage_type_id, balance, comment, is_del) "
                            "VALUES (?1, '2026-01-01', 1, ?2, 1, 0, '', ?3)"),
         {id, QStringLiteral("G%1").arg(id), deleted});
}

// The owner's privilegeId decides which tbl_catalog_privileges_orders rows give the discount on
// the garages linked to this owner.
void addOwner(Database &db, int id, int privilegeId)
{
    exec(db, QStringLiteral("INSERT INTO tbl_catalog_owners (id, dc, uc, name, privilege_id, comment, is_del) "
                            "VALUES (?1, '2026-01-01', 1, ?2, ?3, '', 0)"),
         {id, QStringLiteral("Owner %1").arg(id), privilegeId});
}

// An ended link gets a finish date of 2026-02-01 and is also stored with is_del set;
// incomeAndExpenseRows shows such a link, if still marked as owner, still decides its garage's
// sum.
void addLink(Database &db, int garageId, int ownerId, bool isOwner = true, bool ended = false)
{
    exec(db, QStringLiteral("INSERT INTO tbl_journal_garages_owners (dc, uc, garage_id, owner_id, is_owner, is_responsible, "
                            "finish_date, comment, is_del) VALUES ('2026-01-01', 1, ?1, ?2, ?3, 0, ?4, '', ?5)"),
         {garageId, ownerId, isOwner, ended ? QVariant(QStringLiteral("2026-02-01")) : QVariant(), ended});
}

// order_date is given as stored text, so a test can also store what does not read.
void addCharge(Database &db, int id, int type, int freq, const QString &date, const QString &sum, bool deleted = false)
{
    Money m;
    // A QVERIFY failing here only returns from this helper, so the calling test goes on with no
    // charge row.
    QVERIFY(Money::parse(sum, &m));
    // The sum goes in as a double from Money, so order_sum holds a REAL and not text.
    exec(db, QStringLiteral("INSERT INTO tbl_catalog_orders (id, dc, uc, order_type_id, name, order_freq_id, order_date, "
                            "order_sum, comment, is_del) VALUES (?1, '2026-01-01', 1, ?2, ?3, ?4, ?5, ?6, '', ?7)"),
         {id, type, QStringLiteral("Charge %1").arg(id), freq, date, m.toDouble(), deleted});
}

// One discount row per privilege and charge, as a percent from 0 to 100; a privilege may be given
// two rows for the same charge, as privilege 5 is in incomeAndExpenseRows.
void addDiscount(Database &db, int privilegeId, int orderId, int discount)
{
    exec(db, QStringLiteral("INSERT INTO tbl_catalog_privileges_orders (dc, uc, privilege_id, order_id, discount) "
                            "VALUES ('2026-01-01', 1, ?1, ?2, ?3)"),
         {privilegeId, orderId, discount});
}

// "order:garage:due date:sum" for every row, in that order.
QStringList payments(Database &db)
{
    // Sorted by charge, garage and due date so the lists tests compare against do not depend on
    // the order rows were inserted; the sum is printed in the C locale with two decimals, so
    // 1000.5 reads "1000.50".
    Statement q = db.prepare(QStringLiteral(
        "SELECT order_id, garage_id, order_date, order_sum FROM tbl_journal_payments ORDER BY order_id, garage_id, order_date"));
    QStringList rows;
    while (q.step())
        rows << QStringLiteral("%1:%2:%3:%4")
                    .arg(q.integer(QStringLiteral("order_id")))
                    .arg(q.integer(QStringLiteral("garage_id")))
                    .arg(q.text(QStringLiteral("order_date")), FormatFloat(QStringLiteral("0.00"), q.money(QStringLiteral("order_sum")), QLocale::c()));
    return rows;
}

qint64 scalar(Database &db, const QString &sql)
{
    Statement q = db.prepare(sql);
    // Gives -1 when the query yields no row, a value no count or flag in these tests can take.
    return q.step() ? q.value(0).toLongLong() : -1;
}

// The columns of one charge row that the tests check; uu stays a QVariant so a stored 0 can be
// told from NULL.
struct Charge {
    QString date;
    bool isDel;
    QString du;
    QVariant uu;
};

// Gives a default Charge, with an empty date, when no charge has that id.
Charge charge(Database &db, int id)
{
    Statement q = db.prepare(QStringLiteral("SELECT order_date, is_del, du, uu FROM tbl_catalog_orders WHERE id=?1"));
    q.bindInt(1, id);
    if (!q.step())
        return {};
    return {q.text(QStringLiteral("order_date")), q.boolean(QStringLiteral("is_del")), q.text(QStringLiteral("du")),
            q.value(q.columnIndex(QStringLiteral("uu")))};
}

QString logText()
{
    QFile f(LogFilePath);
    // Gives an empty string when the log file cannot be opened, so a check for a log line then
    // fails.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class AccrualTest : public QObject
{
    Q_OBJECT
private slots:
    void nothingDue();
    void incomeAndExpenseRows();
    void amountsRoundToKopecks_data();
    void amountsRoundToKopecks();
    void amountsAgreeWithMoney();
    void nextDueDate_data();
    void nextDueDate();
    void catchUpOverGap();
    void existingRowsAreNotAccruedAgain();
    void ownerLinksThatDoNotJoinAreSkipped();
    void unreadableDueDateSkipsOnlyItsCharge();
    void failureRollsBackWholeRun();
    void runReportsProgress();
    void mainWindowRunsAccrual();
};

// Charge 1 is due tomorrow and charge 2 is overdue but deleted, so the run must neither insert
// rows nor move or stamp either charge.
void AccrualTest::nothingDue()
{
    ProgramFolder program(kToday);
    Database &db = program.db();
    addGarage(db, 1);
    addOwner(db, 1, 1);
    addLink(db, 1, 1);
    addCharge(db, 1, Income, Monthly, QStringLiteral("2026-03-16"), QStringLiteral("100"));
    addCharge(db, 2, Income, Monthly, QStringLiteral("2026-01-01"), QStringLiteral("100"), true);
    addDiscount(db, 1, 1, 0);
    addDiscount(db, 1, 2, 0);

    // The third argument is the user id; incomeAndExpenseRows shows it written to uc on new rows
    // and uu on moved charges.
    const AccrualResult r = AccrueDueCharges(db, kToday, 5);
    QCOMPARE(r.rowsInserted, qint64(0));
    QCOMPARE(r.chargesMoved, qint64(0));
    QVERIFY(payments(db).isEmpty());
    QCOMPARE(charge(db, 1).date, QStringLiteral("2026-03-16"));
    QCOMPARE(charge(db, 2).date, QStringLiteral("2026-01-01"));
    QVERIFY(charge(db, 1).du.isEmpty());
    QVERIFY(charge(db, 2).du.isEmpty());
}

void AccrualTest::incomeAndExpenseRows()
{
    ProgramFolder program(kToday);
    Database &db = program.db();
    // Privileges: 1 gives 15 %, 2 none, 3 all; 4 has no discount row; 5 has
    // two rows, of which the later counts.
    for (int g = 1; g <= 10; ++g)
        addGarage(db, g, g == 3);
    for (int o = 1; o <= 4; ++o)
        addOwner(db, o, o);
    addOwner(db, 6, 5);
    addOwner(db, 5, 1);
    addLink(db, 1, 1);                 // 15 %
    addLink(db, 2, 2);                 // no discount
    addLink(db, 3, 2);                 // deleted garage
                                       // garage 4: no owner link
    addLink(db, 5, 2, false);          // a link without the owner mark
    addLink(db, 6, 3, true, true);     // ended link still marked owner: 100 %
    addLink(db, 7, 1);                 // two links marked owner: the later one counts
    addLink(db, 7, 2);
    addLink(db, 8, 4);                 // privilege without a discount row
    addLink(db, 9, 99);                // owner row missing
    addLink(db, 10, 6);                // doubled discount row
    addCharge(db, 1, Income, OneTime, QStringLiteral("2026-03-14"), QStringLiteral("333.33"));
    addCharge(db, 2, Expense, OneTime, QStringLiteral("2026-03-08"), QStringLiteral("1000.5"));
    addDiscount(db, 1, 1, 15);
    addDiscount(db, 2, 1, 0);
    addDiscount(db, 3, 1, 100);
    addDiscount(db, 5, 1, 10);
    addDiscount(db, 5, 1, 20);

    AccrueDueCharges(db, kToday, 7);

    // Charge 1 at 333.33: garage 1 with 15 % gives 283.3305, stored as 283.33; garage 7's later
    // link (owner 2, 0 %) gives 333.33; garage 10 counts the 20 % row, giving 266.664, stored as
    // 266.66. Garages 3, 4, 5, 8 and 9 get nothing. The expense charge is a single row on garage 0
    // at its full sum, with no discount.
    QCOMPARE(payments(db), (QStringList{"1:1:2026-03-14:283.33", "1:2:2026-03-14:333.33", "1:6:2026-03-14:0.00",
                                        "1:7:2026-03-14:333.33", "1:10:2026-03-14:266.66", "2:0:2026-03-08:1000.50"}));
    // All six rows carry the run's date in dc and the user in uc, with the update stamps and
    // payment columns left empty.
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM tbl_journal_payments WHERE dc='2026-03-15' AND uc=7 "
                                       "AND du IS NULL AND uu IS NULL AND pay_date IS NULL AND pay_sum IS NULL "
                                       "AND pay_method IS NULL AND comment IS NULL AND is_del=0")),
             qint64(6));
    // One-time charges are closed with the date of the run.
    for (int id : {1, 2}) {
        const Charge c = charge(db, id);
        // A one-time charge's due date is replaced by the run's date, and the charge is marked
        // deleted with du and uu stamped.
        QCOMPARE(c.date, QStringLiteral("2026-03-15"));
        QVERIFY(c.isDel);
        QCOMPARE(c.du, QStringLiteral("2026-03-15"));
        QCOMPARE(c.uu.toInt(), 7);
    }

    // Later the same day (the hourly timer): nothing more.
    AccrueDueCharges(db, kToday, 7);
    QCOMPARE(payments(db).size(), 6);
    // Nor on a later day: the one-time charges are closed.
    AccrueDueCharges(db, kToday.addDays(40), 7);
    QCOMPARE(payments(db).size(), 6);
}

void AccrualTest::amountsRoundToKopecks_data()
{
    QTest::addColumn<QString>("sum");
    QTest::addColumn<int>("discount");
    QTest::addColumn<QString>("stored");
    QTest::newRow("333.33 less 15 %") << "333.33" << 15 << "283.33";
    // 10 kopecks less 15 % is 8.5 kopecks, stored as 9.
    QTest::newRow("half a kopeck up") << "0.10" << 15 << "0.09";       // 8.5 kopecks
    // 101 kopecks halved is 50.5, stored as 51.
    QTest::newRow("half a kopeck, 50 %") << "1.01" << 50 << "0.51";     // 50.5 kopecks
    // 33 kopecks less 1 % is 32.67, stored as 33.
    QTest::newRow("just under half") << "0.33" << 1 << "0.33";          // 32.67 kopecks
    QTest::newRow("no discount") << "1234.56" << 0 << "1234.56";
    QTest::newRow("whole discount") << "1234.56" << 100 << "0";
    // 9999999999 kopecks times 67 % is 6699999999.33 kopecks, stored as 66999999.99.
    QTest::newRow("large sum") << "99999999.99" << 33 << "66999999.99"; // 6699999999.33 kopecks
}

void AccrualTest::amountsRoundToKopecks()
{
    QFETCH(QString, sum);
    QFETCH(int, discount);
    QFETCH(QString, stored);
    ProgramFolder program(kToday);
    Database &db = program.db();
    addGarage(db, 1);
    addOwner(db, 1, 1);
    addLink(db, 1, 1);
    // The charge falls due on the run's own day, so exactly one row is made.
    addCharge(db, 1, Income, OneTime, DateToSQL(kToday), sum);
    addDiscount(db, 1, 1, discount);

    AccrueDueCharges(db, kToday, 1);
    // The stored value itself has at most two decimals.
    Statement q = db.prepare(QStringLiteral("SELECT order_sum FROM tbl_journal_payments"));
    QVERIFY(q.step());
    QString text = q.text(QStringLiteral("order_sum"));
    // A whole value such as a 100 % discount reads back as "0.0", so the ".0" is dropped before
    // comparing with "0".
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    QCOMPARE(text, stored);
}

// Every discount on a spread of sums gives the discounted sum rounded to
// kopecks, half away from zero.
void AccrualTest::amountsAgreeWithMoney()
{
    ProgramFolder program(kToday);
    Database &db = program.db();
    addGarage(db, 1);
    addOwner(db, 1, 1);
    addLink(db, 1, 1);
    // Sums in kopecks; with 101 discounts each, this makes 1414 one-time charges, all due on the
    // run's day.
    const QList<qint64> sums{1, 5, 10, 33, 50, 99, 101, 250, 333, 1005, 33333, 123457, 9999999, 1234567891};
    QHash<int, Money> expected;
    int id = 0;
    // All the fixture inserts are committed together before the run starts.
    Transaction fixture(db);
    for (qint64 kopecks : sums) {
        for (int discount = 0; discount <= 100; ++discount) {
            const Money sum = Money::fromKopecks(kopecks);
            addCharge(db, ++id, Income, OneTime, DateToSQL(kToday), FormatFloat(QStringLiteral("0.00"), sum, QLocale::c()));
            addDiscount(db, 1, id, discount);
            // Integer division after adding 50 rounds half up for these positive sums: 101 kopecks
            // at 50 % gives (5050 + 50) / 100 = 51.
            expected.insert(id, Money::fromKopecks((kopecks * (100 - discount) + 50) / 100)); // positive sums: half up
        }
    }
    fixture.commit();
    AccrueDueCharges(db, kToday, 1);

    Statement q = db.prepare(QStringLiteral("SELECT order_id, order_sum FROM tbl_journal_payments"));
    int rows = 0;
    while (q.step()) {
        ++rows;
        const int order = int(q.integer(QStringLiteral("order_id")));
        Money stored;
        QVERIFY(Money::parse(q.text(QStringLiteral("order_sum")), &stored));
        QCOMPARE(stored.kopecks(), expected.value(order).kopecks());
    }
    // The row count equals the number of charges, so each charge was accrued exactly once.
    QCOMPARE(rows, expected.size());
}

void AccrualTest::nextDueDate_data()
{
    QTest::addColumn<int>("freq");
    QTest::addColumn<QString>("due");
    QTest::addColumn<QVariant>("next");
    QTest::addColumn<bool>("closed");
    QTest::newRow("one-time") << int(OneTime) << "2026-03-10" << QVariant("2026-03-15") << true;
    QTest::newRow("daily, month end") << int(Daily) << "2026-02-28" << QVariant("2026-03-01") << false;
    QTest::newRow("weekly, year end") << int(Weekly) << "2025-12-28" << QVariant("2026-01-04") << false;
    // The day is clamped to the month's last day: 31 January becomes 28 February.
    QTest::newRow("monthly, 31 January") << int(Monthly) << "2026-01-31" << QVariant("2026-02-28") << false;
    QTest::newRow("monthly, 31 January, leap") << int(Monthly) << "2024-01-31" << QVariant("2024-02-29") << false;
    // Three months from 30 November is 30 February, clamped to the 28th.
    QTest::newRow("quarterly, 30 November") << int(Quarterly) << "2025-11-30" << QVariant("2026-02-28") << false;
    QTest::newRow("half-yearly, 31 August") << int(HalfYearly) << "2025-08-31" << QVariant("2026-02-28") << false;
    QTest::newRow("half-yearly, 31 August, leap") << int(HalfYearly) << "2023-08-31" << QVariant("2024-02-29") << false;
    QTest::newRow("yearly, 29 February") << int(Yearly) << "2024-02-29" << QVariant("2025-02-28") << false;
    // Codes 8 and 0 are of no known kind: one row is still made, the due date is cleared to NULL,
    // and the charge is not closed.
    QTest::newRow("unknown code") << 8 << "2026-03-10" << QVariant() << false;
    QTest::newRow("code 0") << 0 << "2026-03-10" << QVariant() << false;
}

// The run's day comes just before the next date, so one pass moves the charge.
void AccrualTest::nextDueDate()
{
    QFETCH(int, freq);
    QFETCH(QString, due);
    QFETCH(QVariant, next);
    QFETCH(bool, closed);
    // For a moving charge, the run is set to the day before the next date, so the due date is
    // accrued once and the next one is not yet due: for monthly from 2026-01-31, today is
    // 2026-02-27. One-time and unknown codes run on kToday, which is after their due date.
    const QDate today = freq == OneTime || !next.isValid() ? kToday : SQLDateToDate(next.toString()).addDays(-1);
    ProgramFolder program(today);
    Database &db = program.db();
    // No garages exist, and an expense charge makes its one row on garage 0.
    addCharge(db, 1, Expense, freq, due, QStringLiteral("10"));

    AccrueDueCharges(db, today, 3);
    QCOMPARE(payments(db), QStringList{QStringLiteral("1:0:%1:10.00").arg(due)});
    // order_date is NULL exactly when no next date is expected.
    QCOMPARE(scalar(db, QStringLiteral("SELECT order_date IS NULL FROM tbl_catalog_orders")), qint64(!next.isValid()));
    if (next.isValid())
        QCOMPARE(charge(db, 1).date, next.toString());
    QCOMPARE(charge(db, 1).isDel, closed);
    // A code of no known frequency is told in the log, as an unreadable date is.
    QCOMPARE(logText().contains(QStringLiteral("Check orders: frequency %1 of charge 1 is of no known kind, charge accrued once and its "
                                               "due date cleared")
                                    .arg(freq)),
             !next.isValid());
}

// A program not started for months: every missed date gets its own row.
void AccrualTest::catchUpOverGap()
{
    ProgramFolder program(kToday);
    Database &db = program.db();
    addGarage(db, 1);
    addOwner(db, 1, 1);
    addLink(db, 1, 1);
    // Daily from the 12th gives four rows, the 12th to the 15th, and moves to the 16th.
    addCharge(db, 1, Income, Daily, QStringLiteral("2026-03-12"), QStringLiteral("1"));
    addCharge(db, 2, Income, Weekly, QStringLiteral("2026-02-20"), QStringLiteral("2"));
    addCharge(db, 3, Income, Monthly, QStringLiteral("2025-12-15"), QStringLiteral("3"));
    // Each step counts from the last stored date, so once the 31st is clamped to the 30th the
    // later dates keep that day. This gives five rows, with the next date 2026-03-28.
    addCharge(db, 4, Income, Monthly, QStringLiteral("2025-10-31"), QStringLiteral("4"));
    // Quarterly from 30 June gives 30 June, 30 September and 30 December; the next date, 30 March,
    // is after the run.
    addCharge(db, 5, Expense, Quarterly, QStringLiteral("2025-06-30"), QStringLiteral("5"));
    addCharge(db, 6, Income, Yearly, QStringLiteral("2026-03-16"), QStringLiteral("6")); // not yet due
    for (int c = 1; c <= 6; ++c)
        addDiscount(db, 1, c, 50);

    const AccrualResult r = AccrueDueCharges(db, kToday, 2);
    QCOMPARE(payments(db), (QStringList{
                               "1:1:2026-03-12:0.50", "1:1:2026-03-13:0.50", "1:1:2026-03-14:0.50", "1:1:2026-03-15:0.50",
                               "2:1:2026-02-20:1.00", "2:1:2026-02-27:1.00", "2:1:2026-03-06:1.00", "2:1:2026-03-13:1.00",
                               "3:1:2025-12-15:1.50", "3:1:2026-01-15:1.50", "3:1:2026-02-15:1.50", "3:1:2026-03-15:1.50",
                               // the 31st becomes the 30th, then the 28th, and stays there
                               "4:1:2025-10-31:2.00", "4:1:2025-11-30:2.00", "4:1:2025-12-30:2.00",
                               "4:1:2026-01-30:2.00", "4:1:2026-02-28:2.00",
                               "5:0:2025-06-30:5.00", "5:0:2025-09-30:5.00", "5:0:2025-12-30:5.00"}));
    // The four rows each for charges 1, 2 and 3, plus five for charge 4 and three for charge 5,
    // make 20.
    QCOMPARE(r.rowsInserted, qint64(20));
    // Entered in the order of a day-by-day catch-up: by due date, then charge.
    {
        Statement q = db.prepare(QStringLiteral("SELECT order_date, order_id FROM tbl_journal_payments ORDER BY id"));
        QStringList entered;
        while (q.step())
            entered << q.text(QStringLiteral("order_date")) + QLatin1Char('/') + q.text(QStringLiteral("order_id"));
        QStringList sorted = entered;
        // Sorting "date/charge" text matches date-then-charge order here only because every charge
        // id has one digit.
        sorted.sort();
        QCOMPARE(entered, sorted);
    }
    QCOMPARE(charge(db, 1).date, QStringLiteral("2026-03-16"));
    QCOMPARE(charge(db, 2).date, QStringLiteral("2026-03-20"));
    QCOMPARE(charge(db, 3).date, QStringLiteral("2026-04-15"));
    QCOMPARE(charge(db, 4).date, QStringLiteral("2026-03-28"));
    QCOMPARE(charge(db, 5).date, QStringLiteral("2026-03-30"));
    QCOMPARE(charge(db, 6).date, QStringLiteral("2026-03-16"));
    QVERIFY(charge(db, 6).du.isEmpty());

    // The next day brings exactly the daily charge and the yearly one.
    AccrueDueCharges(db, kToday.addDays(1), 2);
    QCOMPARE(payments(db).size(), 22);
    QVERIFY(payments(db).contains(QStringLiteral("1:1:2026-03-16:0.50")));
    QVERIFY(payments(db).contains(QStringLiteral("6:1:2026-03-16:3.00")));
}

// Rows already present for a charge, garage and date (a charge dated back by
// hand, or data from an earlier run) are not inserted a second time.
void AccrualTest::existingRowsAreNotAccruedAgain()
{
    ProgramFolder program(kToday);
    Database &db = program.db();
    addGarage(db, 1);
    addGarage(db, 2);
    addOwner(db, 1, 1);
    addLink(db, 1, 1);
    addLink(db, 2, 1);
    addCharge(db, 1, Income, Monthly, QStringLiteral("2026-02-15"), QStringLiteral("10"));
    addCharge(db, 2, Expense, Monthly, QStringLiteral("2026-02-15"), QStringLiteral("20"));
    addDiscount(db, 1, 1, 0);
    // The row for charge 1, garage 1 is stored as deleted, yet it still blocks a second row for
    // that charge, garage and date. The expense charge has no discount row and is still accrued.
    exec(db, QStringLiteral("INSERT INTO tbl_journal_payments (dc, uc, garage_id, order_id, order_date, order_sum, is_del) "
                            "VALUES ('2026-02-15', 0, 1, 1, '2026-02-15', 10, 1), ('2026-02-15', 0, 0, 2, '2026-02-15', 20, 0)"),
         {});

    AccrueDueCharges(db, kToday, 1);
    // Garage 2 has no earlier row, so it gets both February and March.
    QCOMPARE(payments(db), (QStringList{"1:1:2026-02-15:10.00", "1:1:2026-03-15:10.00", "1:2:2026-02-15:10.00",
                                        "1:2:2026-03-15:10.00", "2:0:2026-02-15:20.00", "2:0:2026-03-15:20.00"}));
}

// A garage with several links marked as owner pays by the latest link whose
// person exists and whose privilege has a discount row for the charge.
void AccrualTest::ownerLinksThatDoNotJoinAreSkipped()
{
    ProgramFolder program(kToday);
    Database &db = program.db();
    for (int g = 1; g <= 3; ++g)
        addGarage(db, g);
    addOwner(db, 1, 1); // 15 %
    addOwner(db, 2, 2); // no discount row for the charge
    addOwner(db, 3, 3); // 40 %
    addLink(db, 1, 1);
    // Links are told apart as earlier or later by the order they are inserted in.
    addLink(db, 1, 99); // later, but the person is missing
    addLink(db, 2, 3);
    addLink(db, 2, 2);  // later, but no discount row
    addLink(db, 3, 1);
    addLink(db, 3, 3);  // later and joins: counts
    addLink(db, 3, 2);
    addCharge(db, 1, Income, Monthly, QStringLiteral("2026-02-15"), QStringLiteral("100"));
    addDiscount(db, 1, 1, 15);
    addDiscount(db, 3, 1, 40);

    AccrueDueCharges(db, kToday, 1);
    // Garage 1 falls back from the missing person to owner 1, 15 % off 100; garage 2 falls back
    // from owner 2 to owner 3, 40 % off; garage 3 takes owner 3, its latest link that joins.
    QCOMPARE(payments(db), (QStringList{"1:1:2026-02-15:85.00", "1:1:2026-03-15:85.00", "1:2:2026-02-15:60.00",
                                        "1:2:2026-03-15:60.00", "1:3:2026-02-15:60.00", "1:3:2026-03-15:60.00"}));
}

void AccrualTest::unreadableDueDateSkipsOnlyItsCharge()
{
    ProgramFolder program(kToday);
    Database &db = program.db();
    // The date is held as day.month.year text, not the year-month-day form the other charges use.
    addCharge(db, 1, Expense, Monthly, QStringLiteral("15.03.2025"), QStringLiteral("1"));
    addCharge(db, 2, Expense, Monthly, QStringLiteral("2026-03-01"), QStringLiteral("1"));
    // 30 February is not a real date.
    addCharge(db, 3, Expense, Monthly, QStringLiteral("2026-02-30"), QStringLiteral("1"));
    addCharge(db, 4, Expense, Weekly, QStringLiteral("2026-02-22"), QStringLiteral("1"));
    const AccrualResult r = AccrueDueCharges(db, kToday, 1);
    // The two charges whose dates cannot be read are counted as skipped; the readable charges
    // still accrue in the same run.
    QCOMPARE(r.chargesSkipped, qint64(2));
    QCOMPARE(payments(db), (QStringList{"2:0:2026-03-01:1.00", "4:0:2026-02-22:1.00", "4:0:2026-03-01:1.00",
                                        "4:0:2026-03-08:1.00", "4:0:2026-03-15:1.00"}));
    // A skipped charge keeps its stored text and gets no update stamp.
    QCOMPARE(charge(db, 1).date, QStringLiteral("15.03.2025"));
    QVERIFY(charge(db, 1).du.isEmpty());
    QCOMPARE(charge(db, 2).date, QStringLiteral("2026-04-01"));
    QCOMPARE(charge(db, 3).date, QStringLiteral("2026-02-30"));
    // Weekly from 22 February gives rows on the 22nd, 1st, 8th and 15th, and moves the charge to
    // the 22nd.
    QCOMPARE(charge(db, 4).date, QStringLiteral("2026-03-22"));
    const QString log = logText();
    QVERIFY(log.contains(QStringLiteral("Check orders: due date \"15.03.2025\" of charge 1 cannot be read, charge skipped")));
    QVERIFY(log.contains(QStringLiteral("Check orders: due date \"2026-02-30\" of charge 3 cannot be read, charge skipped")));
}

void AccrualTest::failureRollsBackWholeRun()
{
    ProgramFolder program(kToday);
    Database &db = program.db();
    addGarage(db, 1);
    addOwner(db, 1, 1);
    addLink(db, 1, 1);
    addCharge(db, 1, Income, Daily, QStringLiteral("2026-03-01"), QStringLiteral("1"));
    addCharge(db, 2, Expense, Weekly, QStringLiteral("2026-03-01"), QStringLiteral("1"));
    addDiscount(db, 1, 1, 0);
    // Fails late in the run: the rows are in and the first charge has moved on.
    db.exec(QStringLiteral("CREATE TRIGGER fail_midway BEFORE UPDATE ON tbl_catalog_orders "
                           "WHEN NEW.id=2 BEGIN SELECT RAISE(ABORT, 'disk trouble'); END"));

    // The trigger aborts only the update of charge 2, yet the thrown DbError leaves no rows and
    // undoes the move of charge 1.
    QVERIFY_THROWS_EXCEPTION(DbError, AccrueDueCharges(db, kToday, 1));
    QVERIFY(payments(db).isEmpty());
    QCOMPARE(charge(db, 1).date, QStringLiteral("2026-03-01"));
    QCOMPARE(charge(db, 2).date, QStringLiteral("2026-03-01"));
    QVERIFY(charge(db, 1).du.isEmpty());

    // Once the fault is gone the run completes.
    db.exec(QStringLiteral("DROP TRIGGER fail_midway"));
    AccrueDueCharges(db, kToday, 1);
    // Daily from 1 to 15 March gives 15 rows; weekly from 1 March gives 1, 8 and 15 March, which
    // is 3.
    QCOMPARE(payments(db).size(), 15 + 3);
}

// A year's backlog reports its rows as it writes them, from none to all it
// may write (rows that exist already count as written), in many steps.
void AccrualTest::runReportsProgress()
{
    ProgramFolder program(kToday);
    Database &db = program.db();
    for (int g = 1; g <= 3; ++g) {
        addGarage(db, g);
        addOwner(db, g, 1);
        addLink(db, g, g);
    }
    // Each of the three garages is linked to its own owner, and each owner has privilege 1.
    addCharge(db, 1, Income, Daily, QStringLiteral("2025-03-16"), QStringLiteral("10"));
    addDiscount(db, 1, 1, 0);
    // The expense charge has no discount row and is still accrued.
    addCharge(db, 2, Expense, Weekly, QStringLiteral("2025-03-16"), QStringLiteral("5"));
    // One row already exists: charge 1, garage 2 on 2025-06-01.
    exec(db, QStringLiteral("INSERT INTO tbl_journal_payments (dc, uc, order_id, garage_id, order_date, order_sum, is_del) "
                            "VALUES ('2025-06-01', 0, 1, 2, '2025-06-01', 10, 0)"), {});
    QList<QPair<qint64, qint64>> reports;
    const AccrualResult result = AccrueDueCharges(db, kToday, 0, [&](qint64 done, qint64 total) { reports.append({done, total}); });

    // Daily from 2025-03-16 to 2026-03-15 is 365 dates on 3 garages, 1095 rows; weekly over the
    // same span is 53 dates on garage 0. Together they make 1148.
    const qint64 total = 365 * 3 + 53;
    // The existing row is not inserted again, yet it still counts toward the reported progress.
    QCOMPARE(result.rowsInserted, total - 1);
    QCOMPARE(reports.first(), qMakePair(qint64(0), total));
    QCOMPARE(reports.last(), qMakePair(total, total));
    QVERIFY2(reports.size() > 50, qPrintable(QString::number(reports.size())));
    for (qsizetype i = 1; i < reports.size(); ++i) {
        // Each report after the first has a larger count than the one before and the same total.
        QVERIFY(reports[i].first > reports[i - 1].first);
        QCOMPARE(reports[i].second, total);
    }
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM tbl_journal_payments")), total);
}

// Before sign-in (user 0); "today" read once, under the busy cursor; a call
// while a run is in progress does nothing.
void AccrualTest::mainWindowRunsAccrual()
{
    ProgramFolder program(kToday);
    Database &db = program.db();
    addCharge(db, 1, Expense, Daily, QStringLiteral("2026-03-14"), QStringLiteral("1"));
    TMainForm form;
    int todayReads = 0;
    bool busyCursor = false;
    // The callback counts how often "today" is read and whether the wait cursor is up at that
    // moment. It also calls CheckOrders again inside the run, which must do nothing.
    SetTodayProvider([&] {
        ++todayReads;
        busyCursor = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
        form.CheckOrders(); // as a timer firing inside the run would
        return kToday;
    });

    form.CheckOrders();
    QCOMPARE(todayReads, 1);
    // "Today" was read under the wait cursor, and the cursor is taken down once the run ends.
    QVERIFY(busyCursor);
    QVERIFY(!QGuiApplication::overrideCursor());
    // A daily charge due the day before gives two rows, one for the 14th and one for the 15th.
    QCOMPARE(payments(db), (QStringList{"1:0:2026-03-14:1.00", "1:0:2026-03-15:1.00"}));
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM tbl_journal_payments WHERE uc=0")), qint64(2));
    // User 0 is written to uu as a real 0, not left NULL.
    QCOMPARE(charge(db, 1).uu.toInt(), 0);
    QVERIFY(!charge(db, 1).uu.isNull());
    // Only the outer call writes its log line; the call made inside the run writes none.
    QCOMPARE(logText().count(QStringLiteral("MainForm: Check orders")), 1);

    auto *timer = form.findChild<QTimer *>(QStringLiteral("Timer"));
    QVERIFY(timer && timer->isActive());
    // The form's timer named "Timer" is running, with an interval of one hour in milliseconds.
    QCOMPARE(timer->interval(), 60 * 60 * 1000);
}

QTEST_MAIN(AccrualTest)
#include "tst_accrual.moc"
