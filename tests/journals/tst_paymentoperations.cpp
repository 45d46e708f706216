// The money operations without a window: pay in cash and from a balance,
// cancel, top-up and write-off on a fixture of two garages and two charges;
// each refused when the row's state or the balance read inside its
// transaction forbids it; nothing half-done when a statement after the
// first fails; and the stored balances consistent with the rows after the
// process doing the operations is killed at random moments.
//
// Run with "--money-worker <db file> <seed>" the program is that process:
// it runs random operations on the file until it is killed, writing a line
// to its output after each operation that committed.

#include "core/db/Database.h"
#include "core/db/PaymentOperations.h"
#include "PaymentsFixture.h"
#include "TestSupport.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QtTest>

#include <csignal>
#include <functional>
#include <sys/types.h>

namespace {
// The fixed day passed to the folder and to every operation as the date of change; the tests
// compare du and the stored dates with it.
const QDate kToday(2026, 3, 15);

// Reads the first column of the first row by its name; -1 stands for no row, a value no COUNT
// query returns.
qint64 scalar(Database &db, const QString &sql)
{
    Statement q = db.prepare(sql);
    return q.step() ? q.integer(q.columnName(0)) : -1;
}

// A garage's stored balance in kopecks.
qint64 balanceKopecks(Database &db, int garageId)
{
    return storedKopecks(db, QStringLiteral("SELECT balance FROM tbl_catalog_garages WHERE id=%1").arg(garageId));
}

// How many garages' stored balances differ from what their rows record:
// balance operations, less what was paid from the balance.
int balanceMismatches(Database &db)
{
    // Garage id to kopecks recorded by the rows, for example a top-up of 5000.00 and a payment of
    // 120.50 from the balance give 500000 - 12050 = 487950; cash payments and unpaid rows add
    // nothing.
    QHash<qint64, qint64> recorded;
    Statement rows = db.prepare("SELECT garage_id, order_id, is_del, pay_method, order_sum, pay_sum FROM tbl_journal_payments");
    while (rows.step()) {
        qint64 &sum = recorded[rows.integer("garage_id")];
        // A balance row has order_id 0, and a write-off stores a negative order_sum, so adding
        // order_sum handles both top-ups and write-offs.
        if (rows.integer("order_id") == 0)
            sum += kopecksOf(rows.number("order_sum"));
        else if (rows.boolean("is_del") && !rows.isNull("pay_method") && rows.integer("pay_method") == 1)
            sum -= kopecksOf(rows.number("pay_sum"));
    }
    int mismatches = 0;
    Statement garages = db.prepare("SELECT id, balance FROM tbl_catalog_garages");
    while (garages.step())
        mismatches += kopecksOf(garages.number("balance")) != recorded.value(garages.integer("id")) ? 1 : 0;
    return mismatches;
}

// Everything the operations may touch, as text, to compare before and after.
QString snapshot(Database &db)
{
    // Each cell is written with its value and its type name, so a change of storage type also
    // shows up as a difference, not only a changed value.
    QStringList rows;
    // Garage rows come first, one line each, which is why other tests take the first lines of the
    // snapshot as the garages' part.
    for (const char *sql : {"SELECT id, balance, du, uu FROM tbl_catalog_garages ORDER BY id",
                            "SELECT * FROM tbl_journal_payments ORDER BY id"}) {
        Statement q = db.prepare(QString::fromLatin1(sql));
        while (q.step()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << q.value(i).toString() + QLatin1Char('/') + QLatin1String(q.value(i).typeName());
            rows << cells.join(QLatin1Char('|'));
        }
    }
    return rows.join(QLatin1Char('\n'));
}

// The process the crash test kills: random operations on three garages, forever.
int moneyWorker(const QString &path, quint32 seed)
{
    Database db;
    // The worker uses its own connection to the file; it never returns from the loop below and
    // ends only when it is killed.
    db.open(path, QString(), Database::OpenMode::ReadWrite);
    // Only the process dies here, never the system: what it wrote stays in
    // the system's cache, and the rollback journal still decides what counts.
    db.exec("PRAGMA synchronous=OFF");
    QRandomGenerator rng(seed);
    QFile out;
    // Returning here ends the worker before any line is written, which the parent reports as a
    // worker that stopped reporting.
    if (!out.open(stdout, QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        return 2;
    // Only committed operations are counted, and the flush sends each line straight away, so the
    // parent's count never includes an operation still in progress.
    const auto committed = [&out](MoneyRefusal refusal) {
        if (refusal == MoneyRefusal::None) {
            out.write("+\n");
            out.flush();
        }
    };
    // Picks a random accrual (order_id above 0) of the garage matching the condition; 0 means
    // none, and the operation is skipped.
    const auto pick = [&db](const QString &where, int garageId) -> qint64 {
        Statement q = db.prepare(QStringLiteral("SELECT id FROM tbl_journal_payments WHERE (garage_id=?1)AND(order_id>0)AND(%1)"
                                                " ORDER BY random() LIMIT 1").arg(where));
        q.bindInt(1, garageId);
        return q.step() ? q.integer(QStringLiteral("id")) : 0;
    };
    for (;;) {
        // Garage 1 to 3 and an amount of 1 to 20000 kopecks, since bounded excludes its upper
        // limit.
        const int garageId = 1 + int(rng.bounded(3));
        const Money amount = Money::fromKopecks(1 + rng.bounded(20000));
        // Out of five cases, two pay an accrual (cash or balance at random), one cancels a
        // payment, and two change the balance, half of them write-offs.
        switch (rng.bounded(5)) {
        case 0:
        case 1:
            if (const qint64 id = pick(QStringLiteral("NOT is_del"), garageId))
                committed(PayAccrual(db, id, kToday, rng.bounded(2) ? PayMethod::Balance : PayMethod::Cash, QStringLiteral("x"), kToday, 1));
            break;
        case 2:
            if (const qint64 id = pick(QStringLiteral("is_del"), garageId))
                committed(CancelPayment(db, id, kToday, 1));
            break;
        default:
            committed(ChangeGarageBalance(db, garageId, amount, rng.bounded(2) ? BalanceOperation::WriteOff : BalanceOperation::TopUp, QStringLiteral("y"), kToday, 1));
        }
    }
}
} // namespace

class PaymentOperationsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void pay_data();
    void pay();
    void cancelRestoresBalance_data();
    void cancelRestoresBalance();
    void stateCheckedInside_data();
    void stateCheckedInside();
    void cooperativePays();
    void cooperativeBalanceFollowsEveryWrite();
    void balanceOperations();
    void exactZeroAfterTopUpPayAndWriteOff();
    void columnLimit_data();
    void columnLimit();
    void secondStatementFails_data();
    void secondStatementFails();
    void killedWorkerLeavesConsistentBalances();

private:
    std::unique_ptr<VarsGuard> vars;
    std::unique_ptr<ProgramFolder> program;
    // Points into the database owned by program and is valid until cleanup resets it.
    Database *db = nullptr;
};

void PaymentOperationsTest::init()
{
    vars = std::make_unique<VarsGuard>();
    program = std::make_unique<ProgramFolder>(kToday);
    db = &program->db();
    // As the tests below rely on it: garage 1 starts at 150.00, garage 2 at 99.99, accrual 1 of
    // garage 1 is 100.00, and row 3 is an accrual of the cooperative of 30.00.
    AddGaragesChargesAndAccruals(*db);
}

void PaymentOperationsTest::cleanup()
{
    program.reset();
    vars.reset();
}

void PaymentOperationsTest::pay_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("garage");
    QTest::addColumn<qint64>("balanceAfter");
    // Balances in kopecks: cash leaves garage 1 at 15000, paying from the balance gives 15000 -
    // 10000 = 5000, and cash leaves garage 2's 9999 untouched.
    QTest::newRow("cash") << 1 << int(PayMethod::Cash) << 1 << qint64(15000);
    QTest::newRow("from the balance") << 1 << int(PayMethod::Balance) << 1 << qint64(5000);
    QTest::newRow("cash from a garage whose balance is short") << 2 << int(PayMethod::Cash) << 2 << qint64(9999);
}

void PaymentOperationsTest::pay()
{
    QFETCH(int, row);
    QFETCH(int, method);
    QFETCH(int, garage);
    QFETCH(qint64, balanceAfter);
    // The comment is passed with spaces and stored trimmed; the pay date is the one given, while
    // du and uu come from the last two arguments.
    QCOMPARE(PayAccrual(*db, row, QDate(2026, 3, 20), PayMethod(method), "  оплачено  ", kToday, 7), MoneyRefusal::None);
    QCOMPARE(balanceKopecks(*db, garage), balanceAfter);
    Statement q = db->prepare("SELECT * FROM tbl_journal_payments WHERE id=?1");
    q.bindInt(1, row);
    QVERIFY(q.step());
    QCOMPARE(q.text("pay_date"), QStringLiteral("2026-03-20"));
    QCOMPARE(q.money("pay_sum"), Money::fromKopecks(10000));
    QCOMPARE(q.integer("pay_method"), qint64(method));
    // is_del set marks the accrual as paid.
    QVERIFY(q.boolean("is_del"));
    QCOMPARE(q.text("comment"), QStringLiteral("оплачено"));
    QCOMPARE(q.text("du"), QStringLiteral("2026-03-15"));
    QCOMPARE(q.integer("uu"), 7);
}

void PaymentOperationsTest::cancelRestoresBalance_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<qint64>("balanceAfterPay");
    QTest::newRow("from the balance") << int(PayMethod::Balance) << qint64(5000);
    QTest::newRow("cash") << int(PayMethod::Cash) << qint64(15000);
}

void PaymentOperationsTest::cancelRestoresBalance()
{
    QFETCH(int, method);
    QFETCH(qint64, balanceAfterPay);
    QCOMPARE(PayAccrual(*db, 1, kToday, PayMethod(method), "к", kToday, 1), MoneyRefusal::None);
    QCOMPARE(balanceKopecks(*db, 1), balanceAfterPay);
    QCOMPARE(CancelPayment(*db, 1, kToday, 1), MoneyRefusal::None);
    QCOMPARE(balanceKopecks(*db, 1), qint64(15000));
    // The cancel clears the payment fields but keeps the comment written when paying.
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE id=1 AND NOT is_del AND pay_date IS NULL"
                         " AND pay_sum IS NULL AND pay_method IS NULL AND comment='к'"), 1);
}

void PaymentOperationsTest::stateCheckedInside_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("expected");
    QTest::newRow("pay twice") << "pay" << int(MoneyRefusal::AlreadyPaid);
    QTest::newRow("cancel twice") << "cancel" << int(MoneyRefusal::NotPaid);
    QTest::newRow("cancel a top-up") << "cancel top-up" << int(MoneyRefusal::BalanceRow);
    QTest::newRow("pay a top-up") << "pay top-up" << int(MoneyRefusal::AlreadyPaid);
    QTest::newRow("pay from a short balance") << "pay short" << int(MoneyRefusal::BalanceShort);
    QTest::newRow("top-up of nothing") << "top-up 0" << int(MoneyRefusal::NotPositive);
    QTest::newRow("top-up of a missing garage") << "top-up 9" << int(MoneyRefusal::NoGarage);
}

void PaymentOperationsTest::stateCheckedInside()
{
    QFETCH(QString, operation);
    QFETCH(int, expected);
    // The first pay, the first cancel and the top-up succeed; the refused second step changes nothing.
    qint64 topUp = 0;
    // The top-up's new row id is returned through topUp, and the payment then leaves garage 1 at
    // 15000 + 500 - 10000 = 5500.
    QCOMPARE(ChangeGarageBalance(*db, 1, Money::fromKopecks(500), BalanceOperation::TopUp, {}, kToday, 1, &topUp), MoneyRefusal::None);
    QCOMPARE(PayAccrual(*db, 1, kToday, PayMethod::Balance, {}, kToday, 1), MoneyRefusal::None);
    if (operation == "cancel")
        QCOMPARE(CancelPayment(*db, 1, kToday, 1), MoneyRefusal::None);
    // These run for every case and before the snapshot: garage 2 now holds 99.99 against an
    // accrual of 100.00, one kopeck short.
    db->exec("UPDATE tbl_catalog_garages SET balance=99.99 WHERE id=2");
    db->exec("UPDATE tbl_journal_payments SET order_sum=100.00 WHERE id=2");
    const QString before = snapshot(*db);
    MoneyRefusal refusal = MoneyRefusal::None;
    if (operation == "pay")
        refusal = PayAccrual(*db, 1, kToday, PayMethod::Balance, {}, kToday, 1);
    else if (operation == "cancel")
        refusal = CancelPayment(*db, 1, kToday, 1);
    else if (operation == "cancel top-up")
        refusal = CancelPayment(*db, topUp, kToday, 1);
    else if (operation == "pay top-up")
        refusal = PayAccrual(*db, topUp, kToday, PayMethod::Cash, {}, kToday, 1);
    else if (operation == "pay short")
        refusal = PayAccrual(*db, 2, kToday, PayMethod::Balance, {}, kToday, 1);
    else if (operation == "top-up 0")
        refusal = ChangeGarageBalance(*db, 1, Money(), BalanceOperation::TopUp, {}, kToday, 1);
    else if (operation == "top-up 9")
        refusal = ChangeGarageBalance(*db, 9, Money::fromKopecks(100), BalanceOperation::TopUp, {}, kToday, 1);
    QCOMPARE(int(refusal), expected);
    // Every refusal leaves the garages and the payment rows exactly as before, down to the type of
    // each value.
    QCOMPARE(snapshot(*db), before);
}

void PaymentOperationsTest::cooperativePays()
{
    // Nothing paid by garages yet: the cooperative's balance of 0 does not cover its 30.00.
    QCOMPARE(ReadCooperativeBalance(*db), Money());
    QCOMPARE(PayAccrual(*db, 3, kToday, PayMethod::Balance, {}, kToday, 1), MoneyRefusal::BalanceShort);
    // A garage's cash payment counts toward the cooperative's balance: 0 + 10000 kopecks.
    QCOMPARE(PayAccrual(*db, 1, kToday, PayMethod::Cash, {}, kToday, 1), MoneyRefusal::None);
    QCOMPARE(ReadCooperativeBalance(*db), Money::fromKopecks(10000));
    const QString garages = snapshot(*db).section(QLatin1Char('\n'), 0, 1);
    QCOMPARE(PayAccrual(*db, 3, kToday, PayMethod::Cash, {}, kToday, 1), MoneyRefusal::None);
    // Paid in cash, the cooperative's row is stored with its pay_sum but no pay_method.
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE id=3 AND is_del AND pay_method IS NULL AND pay_sum=30"), 1);
    // What it paid out leaves its balance.
    QCOMPARE(ReadCooperativeBalance(*db), Money::fromKopecks(7000));
    QCOMPARE(snapshot(*db).section(QLatin1Char('\n'), 0, 1), garages); // no stored balance changed
    QCOMPARE(CancelPayment(*db, 3, kToday, 1), MoneyRefusal::None);
    QCOMPARE(ReadCooperativeBalance(*db), Money::fromKopecks(10000));
    QCOMPARE(snapshot(*db).section(QLatin1Char('\n'), 0, 1), garages);
}

void PaymentOperationsTest::cooperativeBalanceFollowsEveryWrite()
{
    // The balance as the journal's rows sum it now, against the one the
    // connection keeps once it has been read.
    const auto summed = [this] { return Money::fromKopecks(scalar(*db, QStringLiteral("SELECT ") + CooperativeBalanceKopecksSql())); };
    QCOMPARE(ReadCooperativeBalance(*db), Money());
    const QList<std::function<MoneyRefusal()>> operations{
        [&] { return PayAccrual(*db, 1, kToday, PayMethod::Balance, {}, kToday, 1); },
        [&] { return PayAccrual(*db, 2, kToday, PayMethod::Cash, {}, kToday, 1); },
        [&] { return PayAccrual(*db, 3, kToday, PayMethod::Balance, {}, kToday, 1); },
        [&] { return CancelPayment(*db, 1, kToday, 1); },
        [&] { return ChangeGarageBalance(*db, 1, Money::fromKopecks(2500), BalanceOperation::TopUp, {}, kToday, 1); },
        [&] { return ChangeGarageBalance(*db, 2, Money::fromKopecks(500), BalanceOperation::WriteOff, {}, kToday, 1); },
        [&] { return CancelPayment(*db, 3, kToday, 1); },
        [&] {
            SavePaymentComment(*db, 1, QStringLiteral("касса"), kToday, 1);
            return MoneyRefusal::None;
        },
        // Refused after its first statement: nothing of it stays.
        [&] { return ChangeGarageBalance(*db, 2, Money::maxEntered(), BalanceOperation::TopUp, {}, kToday, 1); },
        [&] { return CancelPayment(*db, 2, kToday, 1); },
    };
    for (int i = 0; i < operations.size(); ++i) {
        const MoneyRefusal refusal = operations[i]();
        // Step 8, the top-up of the largest entered amount, is the only one expected to be
        // refused.
        QVERIFY2(refusal == (i == 8 ? MoneyRefusal::OutOfRange : MoneyRefusal::None), qPrintable(QString::number(i)));
        QVERIFY2(ReadCooperativeBalance(*db) == summed(), qPrintable(QString::number(i)));
    }
    // At the end only the top-up and write-off rows remain paid and the sum is zero, so balance
    // operations add nothing to the cooperative's balance.
    QCOMPARE(summed(), Money());
    QVERIFY(PayAccrual(*db, 1, kToday, PayMethod::Cash, {}, kToday, 1) == MoneyRefusal::None);
    QCOMPARE(ReadCooperativeBalance(*db), Money::fromKopecks(10000));
    // A write of anything else on the connection, and a commit of another
    // connection, are seen at the next read.
    db->exec("UPDATE tbl_journal_payments SET pay_sum=60 WHERE id=1");
    QCOMPARE(ReadCooperativeBalance(*db), Money::fromKopecks(6000));
    {
        Database other;
        other.open(db->path(), QString(), Database::OpenMode::ReadWrite);
        other.exec("UPDATE tbl_journal_payments SET pay_sum=70 WHERE id=1");
    }
    QCOMPARE(ReadCooperativeBalance(*db), Money::fromKopecks(7000));
}

void PaymentOperationsTest::balanceOperations()
{
    qint64 up = 0, down = 0;
    QCOMPARE(ChangeGarageBalance(*db, 2, Money::fromKopecks(3000), BalanceOperation::TopUp, " пополнение ", kToday, 4, &up), MoneyRefusal::None);
    QCOMPARE(ChangeGarageBalance(*db, 2, Money::fromKopecks(20000), BalanceOperation::WriteOff, {}, kToday, 4, &down), MoneyRefusal::None);
    // A write-off may take the balance below zero.
    QCOMPARE(balanceKopecks(*db, 2), qint64(9999 + 3000 - 20000));
    // The engine's ids, after every row there is.
    QCOMPARE(up, 4);
    QCOMPARE(down, 5);
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE id=4 AND garage_id=2 AND order_id=0 AND order_sum=30"
                         " AND pay_sum=30 AND pay_method IS NULL AND is_del AND order_date='2026-03-15' AND pay_date='2026-03-15'"
                         " AND dc='2026-03-15' AND uc=4 AND du IS NULL AND comment='пополнение'"),
             1);
    // A write-off is stored as a negative sum in both order_sum and pay_sum.
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE id=5 AND order_sum=-200 AND pay_sum=-200"), 1);
}

void PaymentOperationsTest::exactZeroAfterTopUpPayAndWriteOff()
{
    db->exec("UPDATE tbl_catalog_garages SET balance=0 WHERE id=1;"
             "UPDATE tbl_journal_payments SET order_sum=99.99 WHERE id=1");
    QCOMPARE(ChangeGarageBalance(*db, 1, Money::fromKopecks(10000), BalanceOperation::TopUp, {}, kToday, 1), MoneyRefusal::None);
    QCOMPARE(PayAccrual(*db, 1, kToday, PayMethod::Balance, {}, kToday, 1), MoneyRefusal::None);
    QCOMPARE(ChangeGarageBalance(*db, 1, Money::fromKopecks(1), BalanceOperation::WriteOff, {}, kToday, 1), MoneyRefusal::None);
    // Top-up to 100.00, pay 99.99, write off 0.01; comparing with SQL's = 0 requires the stored
    // balance to be exactly zero, with no leftover fraction.
    QCOMPARE(scalar(*db, "SELECT balance = 0 FROM tbl_catalog_garages WHERE id=1"), 1);
}

void PaymentOperationsTest::columnLimit_data()
{
    // Garage 1 starts at 150.00; "cancel" first pays its accrual of 100.00
    // from the balance, then tops up `amount`, then cancels the payment. A
    // write-off may follow an earlier one (`earlierWriteOff`, 0 for none), so
    // that an amount the entry allows reaches the balance's lower bound.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<qint64>("earlierWriteOff");
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<int>("expected");
    QTest::addColumn<qint64>("balanceAfter");
    // The limit is 9 999 999 999 kopecks: 15000 + 9 999 984 999 reaches it exactly, and one kopeck
    // more is refused.
    QTest::newRow("top-up to the column's limit") << "top-up" << qint64(0) << qint64(9'999'984'999) << int(MoneyRefusal::None)
                                                  << qint64(9'999'999'999);
    QTest::newRow("top-up a kopeck past it") << "top-up" << qint64(0) << qint64(9'999'985'000) << int(MoneyRefusal::OutOfRange)
                                             << qint64(15000);
    // The amount itself is refused, although 15000 - 10 000 000 000 would still lie inside minus
    // the limit.
    QTest::newRow("write-off of an amount the column cannot hold") << "write-off" << qint64(0) << qint64(10'000'000'000)
                                                                   << int(MoneyRefusal::OutOfRange) << qint64(15000);
    QTest::newRow("write-off of the largest amount entered") << "write-off" << qint64(0) << qint64(9'999'999'999)
                                                            << int(MoneyRefusal::None) << qint64(15000 - 9'999'999'999);
    // From a balance of -60 000 000,00.
    QTest::newRow("write-off past minus the limit") << "write-off" << qint64(6'000'015'000) << qint64(5'000'000'000)
                                                    << int(MoneyRefusal::OutOfRange) << qint64(-6'000'000'000);
    QTest::newRow("write-off to exactly minus the limit") << "write-off" << qint64(6'000'015'000) << qint64(3'999'999'999)
                                                          << int(MoneyRefusal::None) << qint64(-9'999'999'999);
    QTest::newRow("write-off a kopeck past minus the limit") << "write-off" << qint64(6'000'015'000) << qint64(4'000'000'000)
                                                             << int(MoneyRefusal::OutOfRange) << qint64(-6'000'000'000);
    // Pay 10000 from 15000 leaves 5000; the top-up brings it to the limit; giving back 10000 would
    // exceed it, so the cancel is refused.
    QTest::newRow("cancel that would pass the limit") << "cancel" << qint64(0) << qint64(9'999'994'999) << int(MoneyRefusal::OutOfRange)
                                                      << qint64(9'999'999'999);
}

void PaymentOperationsTest::columnLimit()
{
    QFETCH(QString, operation);
    QFETCH(qint64, earlierWriteOff);
    QFETCH(qint64, amount);
    QFETCH(int, expected);
    QFETCH(qint64, balanceAfter);
    if (earlierWriteOff > 0)
        QCOMPARE(ChangeGarageBalance(*db, 1, Money::fromKopecks(earlierWriteOff), BalanceOperation::WriteOff, {}, kToday, 1),
                 MoneyRefusal::None);
    MoneyRefusal refusal = MoneyRefusal::None;
    if (operation == "cancel") {
        QCOMPARE(PayAccrual(*db, 1, kToday, PayMethod::Balance, {}, kToday, 1), MoneyRefusal::None);
        QCOMPARE(ChangeGarageBalance(*db, 1, Money::fromKopecks(amount), BalanceOperation::TopUp, {}, kToday, 1), MoneyRefusal::None);
        // The snapshot is compared whatever the result, so every "cancel" row of the data must
        // expect a refusal.
        const QString before = snapshot(*db);
        refusal = CancelPayment(*db, 1, kToday, 1);
        QCOMPARE(snapshot(*db), before);
    } else {
        const QString before = snapshot(*db);
        refusal = ChangeGarageBalance(*db, 1, Money::fromKopecks(amount), operation == "write-off" ? BalanceOperation::WriteOff : BalanceOperation::TopUp, {}, kToday, 1);
        // A successful operation changes the snapshot, so it is compared only when the operation
        // was refused.
        if (refusal != MoneyRefusal::None)
            QCOMPARE(snapshot(*db), before);
    }
    QCOMPARE(int(refusal), expected);
    QCOMPARE(balanceKopecks(*db, 1), balanceAfter);
}

void PaymentOperationsTest::secondStatementFails_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("failingTable");
    // Each row names the table whose UPDATE is made to abort during that operation.
    QTest::newRow("pay from the balance") << "pay" << "tbl_journal_payments";
    QTest::newRow("cancel of a payment from the balance") << "cancel" << "tbl_journal_payments";
    QTest::newRow("top-up") << "top-up" << "tbl_catalog_garages";
    QTest::newRow("write-off") << "write-off" << "tbl_catalog_garages";
}

void PaymentOperationsTest::secondStatementFails()
{
    QFETCH(QString, operation);
    QFETCH(QString, failingTable);
    if (operation == "cancel")
        QCOMPARE(PayAccrual(*db, 1, kToday, PayMethod::Balance, {}, kToday, 1), MoneyRefusal::None);
    const QString before = snapshot(*db);
    // A temp trigger exists only on this connection; it makes every UPDATE of the table fail with
    // an error.
    db->exec(QStringLiteral("CREATE TEMP TRIGGER fail_second BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'injected'); END")
                 .arg(failingTable));
    bool failed = false;
    try {
        if (operation == "pay")
            PayAccrual(*db, 1, kToday, PayMethod::Balance, {}, kToday, 1);
        else if (operation == "cancel")
            CancelPayment(*db, 1, kToday, 1);
        else
            ChangeGarageBalance(*db, 1, Money::fromKopecks(2500), operation == "write-off" ? BalanceOperation::WriteOff : BalanceOperation::TopUp, {}, kToday, 1);
    } catch (const DbError &) {
        failed = true;
    }
    // The trigger is dropped before the checks, so the payment at the end runs without it.
    db->exec("DROP TRIGGER temp.fail_second");
    QVERIFY(failed);
    QCOMPARE(snapshot(*db), before);
    // The connection is left outside any transaction: the next operation works.
    QCOMPARE(PayAccrual(*db, 2, kToday, PayMethod::Cash, {}, kToday, 1), MoneyRefusal::None);
}

void PaymentOperationsTest::killedWorkerLeavesConsistentBalances()
{
    // Sixty accruals spread over garages 1 to 3 by 1 + i % 3; for example i = 1 goes to garage 2
    // with a sum of 37 + 0.5 = 37.50.
    db->exec("UPDATE tbl_catalog_garages SET balance=0;"
             "INSERT INTO tbl_catalog_garages VALUES (3, '2026-01-10', 0, NULL, NULL, 'Г-3', 1, 0, '', 0);"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<60)"
             " INSERT INTO tbl_journal_payments (dc, uc, garage_id, order_id, order_date, order_sum, is_del)"
             " SELECT '2026-03-01', 0, 1 + i % 3, 5, '2026-03-01', (i * 37 % 500) + 0.5, 0 FROM n");
    // Money on every balance to pay from, as top-ups the rows record.
    for (int garageId = 1; garageId <= 3; ++garageId)
        QCOMPARE(ChangeGarageBalance(*db, garageId, Money::fromKopecks(500000), BalanceOperation::TopUp, {}, kToday, 1), MoneyRefusal::None);
    const QString path = db->path();
    program->stop();
    // A fixed seed repeats the same worker seeds and kill points on every run.
    QRandomGenerator rng(20260315);
    for (int kill = 0; kill < 24; ++kill) {
        QProcess worker;
        worker.start(QCoreApplication::applicationFilePath(), {"--money-worker", path, QString::number(rng.generate())});
        QVERIFY(worker.waitForStarted());
        // Killed only once it has committed some operations, so every kill
        // lands in the middle of work however slow the machine is.
        const int reports = 1 + int(rng.bounded(40));
        int seen = 0;
        while (seen < reports) {
            // Fails if the worker has exited or writes no line within sixty seconds.
            QVERIFY2(worker.state() == QProcess::Running && (worker.canReadLine() || worker.waitForReadyRead(60000)),
                     "the worker stopped reporting");
            while (seen < reports && worker.canReadLine())
                seen += worker.readLine().startsWith('+') ? 1 : 0;
        }
        ::kill(pid_t(worker.processId()), SIGKILL);
        QVERIFY(worker.waitForFinished());
        QCOMPARE(worker.exitStatus(), QProcess::CrashExit);

        Database check;
        // A fresh connection opens the file after each kill, and the checks run on what it reads.
        check.open(path, QString(), Database::OpenMode::ReadWrite);
        QVERIFY(CheckDatabaseIntegrity(check));
        QCOMPARE(balanceMismatches(check), 0);
    }
    // The worker got on with its work between the kills.
    Database check;
    check.open(path, QString(), Database::OpenMode::ReadWrite);
    // The three top-ups made before the workers already count three, so more than three shows the
    // workers committed balance operations.
    QVERIFY(scalar(check, "SELECT COUNT(*) FROM tbl_journal_payments WHERE order_id=0") > 3);
    QVERIFY(scalar(check, "SELECT COUNT(*) FROM tbl_journal_payments WHERE order_id>0 AND is_del AND pay_method=1") > 0);
}

int main(int argc, char *argv[])
{
    // With exactly three arguments after the program name, the process runs as the crash test's
    // worker instead of running the tests.
    if (argc == 4 && qstrcmp(argv[1], "--money-worker") == 0) {
        QCoreApplication app(argc, argv);
        return moneyWorker(QString::fromLocal8Bit(argv[2]), quint32(QByteArray(argv[3]).toULong()));
    }
    QApplication app(argc, argv);
    PaymentOperationsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_paymentoperations.moc"
