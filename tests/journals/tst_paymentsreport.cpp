// The payments report through the main window: the rows and the two totals
// for each filter ticked on the real check boxes and lists, filters
// combined, open and reversed date ranges, the values bound rather than
// written into the filter, the cooperative without its details row, the
// filter panels at several widths and the read-only record card.

#include "journals/Journals.h"
#include "journals/GaragesJournalFrame.h"
#include "journals/PaymentsReportEditRecForm.h"
#include "journals/PaymentsReportFrame.h"
#include "core/base/IniFile.h"
#include "core/base/MoneyVocabulary.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "../catalogs/CatalogTestSupport.h"
#include "GridTestSupport.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

namespace {
// Two garages, an income charge and an expense charge of the cooperative,
// and eight rows: a paid and an unpaid accrual of each garage, a paid and
// an unpaid expense of the cooperative, a top-up and a write-off.
void addFixture(Database &db)
{
    // The catalogs hold one garage type, the two garages with ids 1 and 2 that the payments point
    // to, and the two charges with ids 1 and 2. Their other columns are written as literals in
    // table order, so they must follow any change to those tables.
    db.exec(QStringLiteral(
        "INSERT INTO tbl_catalog_garages_types VALUES (1, '2026-01-01', 0, NULL, NULL, 'Тёплый', NULL, 0);"
        "INSERT INTO tbl_catalog_garages VALUES (1, '2026-01-01', 0, NULL, NULL, 'Бокс 1', 1, 0, NULL, 0);"
        "INSERT INTO tbl_catalog_garages VALUES (2, '2026-01-01', 0, NULL, NULL, 'Бокс 2', 1, 0, NULL, 0);"
        "INSERT INTO tbl_catalog_orders VALUES (1, '2026-01-01', 0, NULL, NULL, 1, 'Членский взнос', 4, '2027-01-10', 100, NULL, 0);"
        "INSERT INTO tbl_catalog_orders VALUES (2, '2026-01-01', 0, NULL, NULL, 2, 'Электричество', 1, '2027-01-15', 1500, NULL, 0);"));
    // One payment row. A garage of 0 marks a payment of the cooperative and an order of 0 marks a
    // balance operation. The expected rows and the payer lists in the tests below depend on this.
    struct Row {
        int id, garage, order;
        const char *orderDate;
        double orderSum;
        const char *payDate;
        bool paid;
    };
    // The totals the tests expect come from these sums. The eight order sums add up to 4 050,65.
    // The pay sums are only those of the paid rows (1, 3, 5, 7, 8): 100,10 + 200,25 + 1500,00 +
    // 500,00 − 50,05 = 2 250,30.
    const Row rows[] = {
        {1, 1, 1, "2026-01-10", 100.10, "2026-01-20", true},  {2, 1, 1, "2026-02-10", 100.10, nullptr, false},
        {3, 2, 1, "2026-01-10", 200.25, "2026-02-05", true},  {4, 2, 1, "2026-02-10", 200.25, nullptr, false},
        {5, 0, 2, "2026-01-15", 1500.00, "2026-01-25", true}, {6, 0, 2, "2026-02-15", 1500.00, nullptr, false},
        {7, 1, 0, "2026-02-01", 500.00, "2026-02-01", true},  {8, 2, 0, "2026-02-20", -50.05, "2026-02-20", true},
    };
    for (const Row &r : rows) {
        // The statement is prepared anew for each row. Placeholders ?1 to ?9 cover the id, garage,
        // order, order date, order sum, pay date, pay sum, comment and paid flag. The other
        // columns are fixed literals.
        Statement q = db.prepare(QStringLiteral("INSERT INTO tbl_journal_payments VALUES "
                                                "(?1, '2026-01-05', 0, NULL, NULL, ?2, ?3, ?4, ?5, ?6, ?7, NULL, ?8, ?9)"));
        q.bindInt(1, r.id).bindInt(2, r.garage).bindInt(3, r.order).bindText(4, QString::fromLatin1(r.orderDate));
        q.bind(5, r.orderSum);
        // Only a paid row gets a pay date, and its pay sum equals its order sum. An unpaid row
        // keeps both NULL, so it adds nothing to the pay total and is left out by any pay-date
        // bound.
        if (r.payDate)
            q.bindText(6, QString::fromLatin1(r.payDate)).bind(7, r.orderSum);
        else
            q.bindNull(6).bindNull(7);
        // The comment "Примечание N" carries the row id, which lets the record-card test match the
        // card to the row it came from.
        q.bindText(8, QStringLiteral("Примечание %1").arg(r.id)).bindBool(9, r.paid).exec();
    }
}

// A single row in the cooperative's details table. Its presence switches the cooperative's payer
// name from the generic one to the name stored here, as the two cooperative tests compare.
void addDetails(Database &db)
{
    db.exec(QStringLiteral("INSERT INTO tbl_catalog_gsk VALUES (1, '2026-01-01', 0, NULL, NULL, 'ГСК «Мотор»', NULL, NULL, NULL, "
                           "NULL, NULL, NULL, NULL, 1, 1, NULL, 0)"));
}

// Chooses an item of a list by the keyboard, from the first one.
void chooseItem(QComboBox *combo, int index)
{
    // Home resets the list to its first item, whatever was chosen before. Then `index` presses of
    // Down reach the wanted item. If the item is not found, findText gives an index of −1: no key
    // is pressed and the comparison fails.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentIndex(), index);
}

void tick(QCheckBox *box)
{
    // The click goes through the mouse events, as a user's click would, rather than calling
    // setChecked. Each call flips the box, so a second call unticks it.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// The first four values index the check box and list arrays in eachFilterAlone. The last two
// choose which pair of date edits setRange fills.
enum Filter { TypeFilter, NameFilter, PayerFilter, StatusFilter, OrderDates, PayDates };
} // namespace

// The declaration lets QList<qint64> be used as the type of a test-data column and read back with
// QFETCH.
Q_DECLARE_METATYPE(QList<qint64>)

class PaymentsReportTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensUnfilteredWithBothTotals();
    void eachFilterAlone_data();
    void eachFilterAlone();
    void twoFiltersCombined();
    void untickingDropsTheCondition();
    void typeFilterBindsTheItemsCode();
    void dateRanges_data();
    void dateRanges();
    void filterValuesAreBound();
    void cooperativeWithoutDetails();
    void cooperativeNamedByItsDetails();
    void reopenedReportForgetsItsFilters();
    void filterPanelsFollowTheWidth_data();
    void filterPanelsFollowTheWidth();
    void filterDatesShowTheirWholeText();
    void recordCardShowsTheRow_data();
    void recordCardShowsTheRow();
    void totalsStandUnderTheirColumns();
    void totalWholeOrVisiblyCut();
    void defaultLayoutAndItsSettings();
    void filterListsOpenInsideWindow();
    void refusedFilterDateNeverWarnsOnTheWayOut_data();
    void refusedFilterDateNeverWarnsOnTheWayOut();

private:
    // Triggers the report action and returns the active frame only if it is a payments report,
    // otherwise nullptr. It also keeps that frame in `report` for the helpers.
    TPaymentsReportFrame *open();
    QList<qint64> listedIds() const;
    void checkTotals(const QString &orders, const QString &pays);
    void setRange(Filter filter, const QDate &start, const QDate &finish);

    // Rebuilt for every test function and data row, so each test starts from a fresh window and
    // database.
    std::unique_ptr<CatalogTestWindow> fixture;
    // Points at a frame owned by the main window. It is only valid until that frame closes.
    TPaymentsReportFrame *report = nullptr;
};

void PaymentsReportTest::init()
{
    // QtTest calls this before each test function and before each data row of a data-driven one.
    // No state carries over between cases.
    fixture = std::make_unique<CatalogTestWindow>();
    // The journal views are registered before any test triggers the report action through the main
    // window.
    RegisterJournalViews(fixture->main.get());
    addFixture(fixture->db);
}

void PaymentsReportTest::cleanup()
{
    // The pointer is cleared before the window that owns the frame is destroyed, so no stale frame
    // pointer outlives the fixture.
    report = nullptr;
    fixture.reset();
}

TPaymentsReportFrame *PaymentsReportTest::open()
{
    // Actions are refreshed first so that the report action is in its current enabled state when
    // it is triggered.
    fixture->main->SetActions();
    fixture->main->act_ReportPayments->trigger();
    // qobject_cast gives nullptr for any other active frame. QVERIFY(open()) then fails instead of
    // the test going on with a wrong frame.
    report = qobject_cast<TPaymentsReportFrame *>(fixture->main->activeFrame());
    return report;
}

QList<qint64> PaymentsReportTest::listedIds() const
{
    QList<qint64> ids;
    // Reads the ids straight from the model, not from the painted grid, so rows hidden by
    // scrolling still count.
    for (int r = 0; r < report->MainQuery->rowCount(); ++r)
        ids << report->MainQuery->id(r);
    // Sorted so that the expected lists need not follow the report's row order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The totals as shown, thousands grouped (the expected texts use a plain
// blank for the locale's no-break space).
void PaymentsReportTest::checkTotals(const QString &orders, const QString &pays)
{
    // The texts are compared as the total boxes show them, so this also checks the grouping and
    // the decimal comma of the format.
    QCOMPARE(report->ed_OrdersSum->text().replace(QChar(0xA0), QLatin1Char(' ')), orders);
    QCOMPARE(report->ed_PaysSum->text().replace(QChar(0xA0), QLatin1Char(' ')), pays);
}

void PaymentsReportTest::setRange(Filter filter, const QDate &start, const QDate &finish)
{
    // Any filter other than OrderDates selects the pay-date pair, so only the two date filters
    // should be passed.
    TKtDateEdit *from = filter == OrderDates ? report->dt_OrderDateStart : report->dt_PayDateStart;
    TKtDateEdit *to = filter == OrderDates ? report->dt_OrderDateFinish : report->dt_PayDateFinish;
    // An invalid QDate becomes a null QVariant, which leaves that end of the range open.
    from->SetValue(start.isValid() ? QVariant(start) : QVariant());
    to->SetValue(finish.isValid() ? QVariant(finish) : QVariant());
}

void PaymentsReportTest::opensUnfilteredWithBothTotals()
{
    // The cooperative's details are added before the report opens, so the report starts with them
    // in place.
    addDetails(fixture->db);
    QVERIFY(open());
    QCOMPARE(report->GetTitle(), QStringLiteral("Отчёт по платежам"));
    QCOMPARE(listedIds(), (QList<qint64>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The kopeck values are checked apart from the formatted texts. 405065 kopecks is 4 050,65,
    // and 225030 kopecks is 2 250,30.
    QCOMPARE(report->OrdersTotal().kopecks(), 405065);
    QCOMPARE(report->PaysTotal().kopecks(), 225030);
    checkTotals(QStringLiteral("4 050,65"), QStringLiteral("2 250,30"));
    // On opening, no filter box is ticked. Each filter list is disabled and stays on its first
    // item, the "any" choice.
    for (QCheckBox *box : report->FilterGroupBox->findChildren<QCheckBox *>())
        QVERIFY(!box->isChecked());
    for (QComboBox *combo : report->FilterGroupBox->findChildren<QComboBox *>()) {
        QVERIFY(!combo->isEnabled());
        QCOMPARE(combo->currentIndex(), 0);
    }
    // A report is read-only: the main window offers no add, edit or delete.
    fixture->main->SetActions();
    // SetActions is called again after opening, so the enabled states reflect the report as the
    // active frame.
    QVERIFY(!fixture->main->act_RecAdd->isEnabled());
    QVERIFY(!fixture->main->act_RecEdit->isEnabled());
    QVERIFY(!fixture->main->act_RecDelete->isEnabled());
    QVERIFY(fixture->main->act_RecView->isEnabled());
    QVERIFY(fixture->main->act_CatalogPrint->isEnabled());
}

void PaymentsReportTest::eachFilterAlone_data()
{
    // `filter` holds a Filter value as an int and indexes the box and list arrays. `item` is
    // matched by its text with findText.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("item");
    QTest::addColumn<bool>("itemAdded");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("orders");
    QTest::addColumn<QString>("pays");
    using Ids = QList<qint64>;
    struct Case {
        const char *name;
        Filter filter;
        const char *item;
        Ids ids;
        const char *orders, *pays;
    };
    // The "Неоплаченные" case shows 0,00 for pays, since unpaid rows have a NULL pay sum. The
    // "Бокс 2" case adds 200,25 + 200,25 − 50,05 = 350,45 for orders, and 200,25 − 50,05 = 150,20
    // for pays.
    const Case cases[] = {
        {"type any", TypeFilter, "Любой", {1, 2, 3, 4, 5, 6, 7, 8}, "4 050,65", "2 250,30"},
        {"type balance", TypeFilter, "Операции с балансом", {7, 8}, "449,95", "449,95"},
        {"type income", TypeFilter, "Приходы", {1, 2, 3, 4}, "600,70", "300,35"},
        {"type expense", TypeFilter, "Расходы", {5, 6}, "3 000,00", "1 500,00"},
        {"name any", NameFilter, "Любой", {1, 2, 3, 4, 5, 6, 7, 8}, "4 050,65", "2 250,30"},
        {"name top-up", NameFilter, "Пополнение баланса", {7}, "500,00", "500,00"},
        {"name write-off", NameFilter, "Списание с баланса", {8}, "-50,05", "-50,05"},
        {"name charge", NameFilter, "Электричество", {5, 6}, "3 000,00", "1 500,00"},
        {"payer any", PayerFilter, "Любой", {1, 2, 3, 4, 5, 6, 7, 8}, "4 050,65", "2 250,30"},
        {"payer cooperative", PayerFilter, "ГСК", {5, 6}, "3 000,00", "1 500,00"},
        {"payer garage", PayerFilter, "Бокс 2", {3, 4, 8}, "350,45", "150,20"},
        {"state any", StatusFilter, "Любое", {1, 2, 3, 4, 5, 6, 7, 8}, "4 050,65", "2 250,30"},
        {"state paid", StatusFilter, "Оплаченные", {1, 3, 5, 7, 8}, "2 250,30", "2 250,30"},
        {"state unpaid", StatusFilter, "Неоплаченные", {2, 4, 6}, "1 800,35", "0,00"},
    };
    // An item added to a list above the others moves none of their conditions.
    for (const bool itemAdded : {false, true})
        for (const Case &c : cases)
            QTest::addRow("%s%s", c.name, itemAdded ? ", an item added above" : "")
                << int(c.filter) << QString::fromUtf8(c.item) << itemAdded << c.ids << QString::fromUtf8(c.orders)
                << QString::fromUtf8(c.pays);
}

void PaymentsReportTest::eachFilterAlone()
{
    QFETCH(int, filter);
    QFETCH(QString, item);
    QFETCH(bool, itemAdded);
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, orders);
    QFETCH(QString, pays);
    QVERIFY(open());
    QCheckBox *boxes[] = {report->cbx_PaymentType, report->cbx_PaymentName, report->cbx_PayerName, report->cbx_PaymentStatus};
    QComboBox *combos[] = {report->cb_PaymentType, report->cb_PaymentName, report->cb_PayerName, report->cb_PaymentStatus};
    // The extra item goes in at index 1, before the box is ticked. Every existing item from index
    // 1 on moves down by one.
    if (itemAdded)
        combos[filter]->insertItem(1, QStringLiteral("Новый выбор"));
    // The box is ticked before choosing, because the list is disabled while its box is unticked.
    tick(boxes[filter]);
    QVERIFY(boxes[filter]->isChecked());
    QVERIFY(combos[filter]->isEnabled());
    // The item is looked up by its text, so an inserted item does not change which choice is made.
    // Only the expected rows test whether the condition follows the item.
    chooseItem(combos[filter], combos[filter]->findText(item));
    QCOMPARE(listedIds(), ids);
    checkTotals(orders, pays);
}

void PaymentsReportTest::twoFiltersCombined()
{
    QVERIFY(open());
    tick(report->cbx_PayerName);
    // Payer index 2 is the first garage, as the cooperative sits at index 1 after "any".
    chooseItem(report->cb_PayerName, 2); // "Бокс 1"
    QCOMPARE(listedIds(), (QList<qint64>{1, 2, 7}));
    // The status condition is added to the payer one. Of rows 1, 2 and 7 only row 2 is unpaid, so
    // both totals shrink to its order sum and to 0,00.
    tick(report->cbx_PaymentStatus);
    chooseItem(report->cb_PaymentStatus, 2); // unpaid
    QCOMPARE(listedIds(), (QList<qint64>{2}));
    checkTotals(QStringLiteral("100,10"), QStringLiteral("0,00"));

    // Income accruals paid in January.
    tick(report->cbx_PayerName);
    tick(report->cbx_PaymentStatus);
    tick(report->cbx_PaymentType);
    // Income accruals are rows 1 to 4. Of these, only row 1 was paid in January (on the 20th). Row
    // 3 was paid on 5 February, and rows 2 and 4 have no pay date.
    chooseItem(report->cb_PaymentType, 2);
    tick(report->cbx_PayDate);
    setRange(PayDates, QDate(2026, 1, 1), QDate(2026, 1, 31));
    QCOMPARE(listedIds(), (QList<qint64>{1}));
    checkTotals(QStringLiteral("100,10"), QStringLiteral("100,10"));
}

void PaymentsReportTest::untickingDropsTheCondition()
{
    QVERIFY(open());
    tick(report->cbx_PaymentType);
    // Type index 1 selects the balance operations, rows 7 and 8.
    chooseItem(report->cb_PaymentType, 1);
    QCOMPARE(listedIds(), (QList<qint64>{7, 8}));
    tick(report->cbx_PaymentType);
    QVERIFY(!report->cb_PaymentType->isEnabled());
    // Unticking disables the list but keeps its choice, so the same choice returns when the box is
    // ticked again.
    QCOMPARE(report->cb_PaymentType->currentIndex(), 1);
    QCOMPARE(listedIds().size(), 8);
    // Ticked again, the choice still shown applies at once.
    tick(report->cbx_PaymentType);
    QCOMPARE(listedIds(), (QList<qint64>{7, 8}));
}

// A type added to the list above the charge types leaves each item with its own code.
void PaymentsReportTest::typeFilterBindsTheItemsCode()
{
    QVERIFY(open());
    // Inserted at index 2, the new item moves every item from index 2 on down by one. The expected
    // rows hold only if the condition takes each item's stored ChargeType, not its position.
    report->cb_PaymentType->insertItem(2, QStringLiteral("Переводы"), QVariant::fromValue(ChargeType(3)));
    tick(report->cbx_PaymentType);
    chooseItem(report->cb_PaymentType, report->cb_PaymentType->findText(QStringLiteral("Расходы")));
    QCOMPARE(listedIds(), (QList<qint64>{5, 6}));
    chooseItem(report->cb_PaymentType, report->cb_PaymentType->findText(QStringLiteral("Приходы")));
    QCOMPARE(listedIds(), (QList<qint64>{1, 2, 3, 4}));
}

void PaymentsReportTest::dateRanges_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("finish");
    QTest::addColumn<QList<qint64>>("ids");
    QTest::addColumn<QString>("orders");
    QTest::addColumn<QString>("pays");
    using Ids = QList<qint64>;
    // Rows 2, 4, 6, 7 and 8 were accrued in February: 100,10 + 200,25 + 1500,00 + 500,00 − 50,05 =
    // 2 250,30. Only the paid rows 7 and 8 add to the pays, 449,95.
    QTest::newRow("accrued in February") << int(OrderDates) << QDate(2026, 2, 1) << QDate(2026, 2, 28) << Ids{2, 4, 6, 7, 8}
                                         << "2 250,30" << "449,95";
    // An open start keeps every row up to 15 January inclusive. Those are rows 1, 3 and 5, all
    // paid, so both totals are 1 800,35.
    QTest::newRow("accrued up to 15 January") << int(OrderDates) << QDate() << QDate(2026, 1, 15) << Ids{1, 3, 5}
                                              << "1 800,35" << "1 800,35";
    // Unpaid rows have no pay date, so any bound leaves them out.
    QTest::newRow("paid from February") << int(PayDates) << QDate(2026, 2, 1) << QDate() << Ids{3, 7, 8} << "650,20"
                                        << "650,20";
    // With both ends open, the ticked filter adds no condition and every row remains.
    QTest::newRow("no dates") << int(PayDates) << QDate() << QDate() << Ids{1, 2, 3, 4, 5, 6, 7, 8} << "4 050,65"
                              << "2 250,30";
    // A start after the finish matches no row. The totals fall to 0,00 rather than failing, and
    // the view action goes off.
    QTest::newRow("start after finish") << int(OrderDates) << QDate(2026, 2, 1) << QDate(2026, 1, 31) << Ids{} << "0,00"
                                        << "0,00";
}

void PaymentsReportTest::dateRanges()
{
    QFETCH(int, filter);
    QFETCH(QDate, start);
    QFETCH(QDate, finish);
    QFETCH(QList<qint64>, ids);
    QFETCH(QString, orders);
    QFETCH(QString, pays);
    QVERIFY(open());
    // Only the box of the chosen filter is ticked. The next two checks show that the other pair of
    // date edits stays disabled.
    QCheckBox *box = filter == OrderDates ? report->cbx_OrderDate : report->cbx_PayDate;
    tick(box);
    QVERIFY(report->dt_OrderDateStart->isEnabled() == (filter == OrderDates));
    QVERIFY(report->dt_PayDateFinish->isEnabled() == (filter == PayDates));
    setRange(Filter(filter), start, finish);
    QCOMPARE(listedIds(), ids);
    checkTotals(orders, pays);
    fixture->main->SetActions();
    // Viewing a record needs a row, so the action follows whether the range left any.
    QCOMPARE(fixture->main->act_RecView->isEnabled(), !ids.isEmpty());
}

void PaymentsReportTest::filterValuesAreBound()
{
    QVERIFY(open());
    tick(report->cbx_PaymentName);
    // Name index 3 and payer index 3 select charge 1 and garage 2. With the January order dates,
    // only row 3 matches, since row 4 of the same payer and charge was accrued in February.
    chooseItem(report->cb_PaymentName, 3); // "Членский взнос", charge 1
    tick(report->cbx_PayerName);
    chooseItem(report->cb_PayerName, 3); // "Бокс 2", garage 2
    tick(report->cbx_OrderDate);
    setRange(OrderDates, QDate(2026, 1, 1), QDate(2026, 1, 31));
    QCOMPARE(listedIds(), (QList<qint64>{3}));
    // The filter's text is the report's own pieces in their fixed order; the
    // ids and dates travel as bound values.
    QCOMPARE(report->ReportFilter.text(),
             QStringLiteral("(jp.order_id=:order_id)AND(jp.garage_id=:payer_id)AND(jp.order_date>=:order_date_from)AND(jp.order_date<=:order_date_to)"));
    // The bound values are kept apart from the text, as qint64 ids and QDate values. So a change
    // in their types shows here as well.
    QCOMPARE(report->ReportFilter.values, (SqlParams{{QStringLiteral(":order_id"), qint64(1)},
                                                     {QStringLiteral(":payer_id"), qint64(2)},
                                                     {QStringLiteral(":order_date_from"), QDate(2026, 1, 1)},
                                                     {QStringLiteral(":order_date_to"), QDate(2026, 1, 31)}}));
}

void PaymentsReportTest::cooperativeWithoutDetails()
{
    QVERIFY(open());
    QCOMPARE(listedIds().size(), 8);
    // With no details row, the cooperative is listed and shown under the generic name "ГСК". Both
    // the list and the payer_name of row 5 (garage 0) are checked.
    QCOMPARE(report->cb_PayerName->itemText(1), QStringLiteral("ГСК"));
    const int row = report->MainQuery->rowOfId(5);
    QCOMPARE(report->MainQuery->field(row, QStringLiteral("payer_name")).toString(), QStringLiteral("ГСК"));
    // The missing details row drops neither the cooperative's rows nor their sums from the totals.
    checkTotals(QStringLiteral("4 050,65"), QStringLiteral("2 250,30"));
    tick(report->cbx_PayerName);
    chooseItem(report->cb_PayerName, 1);
    QCOMPARE(listedIds(), (QList<qint64>{5, 6}));
}

void PaymentsReportTest::cooperativeNamedByItsDetails()
{
    addDetails(fixture->db);
    QVERIFY(open());
    // Four payers: "any", the cooperative and the two garages.
    QCOMPARE(report->cb_PayerName->count(), 4);
    QCOMPARE(report->cb_PayerName->itemText(1), QStringLiteral("ГСК «Мотор»"));
    QCOMPARE(report->cb_PayerName->itemText(2), QStringLiteral("Бокс 1"));
    QCOMPARE(report->cb_PaymentName->itemText(3), QStringLiteral("Членский взнос"));
    QCOMPARE(report->cb_PaymentName->itemText(4), QStringLiteral("Электричество"));
    // Row 6 also has garage 0, so its payer name takes the cooperative's name from the details
    // row.
    const int row = report->MainQuery->rowOfId(6);
    QCOMPARE(report->MainQuery->field(row, QStringLiteral("payer_name")).toString(), QStringLiteral("ГСК «Мотор»"));
    // Row 8 has order 0 and a negative sum. It gets a name of its own rather than a catalog
    // charge's name.
    QCOMPARE(report->MainQuery->field(report->MainQuery->rowOfId(8), QStringLiteral("order_name")).toString(),
             QStringLiteral("Списание с баланса"));
}

void PaymentsReportTest::reopenedReportForgetsItsFilters()
{
    QVERIFY(open());
    tick(report->cbx_PaymentStatus);
    // Status index 1 keeps the five paid rows 1, 3, 5, 7 and 8.
    chooseItem(report->cb_PaymentStatus, 1);
    QCOMPARE(listedIds().size(), 5);
    fixture->main->act_Close->trigger();
    // Closing the report leaves no active frame, so the next open() builds a new frame rather than
    // returning the old one.
    QVERIFY(!fixture->main->activeFrame());
    QVERIFY(open());
    QVERIFY(!report->cbx_PaymentStatus->isChecked());
    QCOMPARE(report->cb_PaymentStatus->currentIndex(), 0);
    // The new frame starts with no ticked box, the first item chosen and an empty filter, so all
    // eight rows are listed again.
    QVERIFY(report->ReportFilter.isEmpty());
    QCOMPARE(listedIds().size(), 8);
}

void PaymentsReportTest::filterPanelsFollowTheWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("panel2");
    QTest::addColumn<QPoint>("panel3");
    QTest::addColumn<QPoint>("panel4");
    QTest::addColumn<int>("height");
    // At 972 the four panels fit in one row, with panel 1 fixed at (5, 16) and a group box 73
    // high. At 1280 the 308 extra pixels add 77 (a quarter) to each gap: panel 2 moves by 77,
    // panel 3 by 154, panel 4 by 231.
    QTest::newRow("972: one row") << 972 << QPoint(270, 16) << QPoint(535, 16) << QPoint(754, 16) << 73;
    // Quarters of 2 are 0.5 and 1.5: halves go to the even neighbour.
    QTest::newRow("974: halves to even") << 974 << QPoint(270, 16) << QPoint(536, 16) << QPoint(756, 16) << 73;
    QTest::newRow("1280: gaps grow") << 1280 << QPoint(347, 16) << QPoint(689, 16) << QPoint(985, 16) << 73;
    // One pixel less than 972 wraps the panels into two rows. Panels 2 and 4 drop to y 68, which
    // is 52 below the first row, and the group box grows by the same 52, from 73 to 125.
    QTest::newRow("971: two rows") << 971 << QPoint(5, 68) << QPoint(509, 16) << QPoint(509, 68) << 125;
    QTest::newRow("600: two rows") << 600 << QPoint(5, 68) << QPoint(324, 16) << QPoint(324, 68) << 125;
}

void PaymentsReportTest::filterPanelsFollowTheWidth()
{
    QFETCH(int, width);
    QFETCH(QPoint, panel2);
    QFETCH(QPoint, panel3);
    QFETCH(QPoint, panel4);
    QFETCH(int, height);
    QVERIFY(open());
    // The host is only required to exist. The resize below sizes the main window, not the host.
    QWidget *host = report->parentWidget();
    QVERIFY(host);
    // The frame fills the main window's central area; the group box spans the frame.
    fixture->main->resize(width + (fixture->main->width() - report->width()), 700);
    // QTRY_COMPARE waits for the layout to settle after the resize before any panel position is
    // read.
    QTRY_COMPARE(report->FilterGroupBox->width(), width);
    QCOMPARE(report->FilterPanel1->pos(), QPoint(5, 16));
    QCOMPARE(report->FilterPanel2->pos(), panel2);
    QCOMPARE(report->FilterPanel3->pos(), panel3);
    QCOMPARE(report->FilterPanel4->pos(), panel4);
    QCOMPARE(report->FilterGroupBox->height(), height);
}

// Each date of a range is as wide as its size hint and lies wholly within its panel.
void PaymentsReportTest::filterDatesShowTheirWholeText()
{
    QVERIFY(open());
    // Each date edit is measured against its own parent's width, not the window's.
    for (TKtDateEdit *date : {report->dt_OrderDateStart, report->dt_OrderDateFinish, report->dt_PayDateStart, report->dt_PayDateFinish}) {
        const QRect place = date->geometry();
        QVERIFY2(place.width() >= date->sizeHint().width() && place.right() < date->parentWidget()->width(),
                 qPrintable(QStringLiteral("%1: %2..%3 in %4, size hint %5")
                                .arg(date->objectName())
                                .arg(place.left())
                                .arg(place.right())
                                .arg(date->parentWidget()->width())
                                .arg(date->sizeHint().width())));
    }
}

void PaymentsReportTest::recordCardShowsTheRow_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("payer");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QDate>("paid");
    QTest::newRow("accrual") << qint64(3) << "Приход" << "Членский взнос" << "Бокс 2" << "200,25" << QDate(2026, 2, 5);
    QTest::newRow("top-up") << qint64(7) << "Баланс" << "Пополнение баланса" << "Бокс 1" << "500,00" << QDate(2026, 2, 1);
    QTest::newRow("write-off") << qint64(8) << "Баланс" << "Списание с баланса" << "Бокс 2" << "-50,05" << QDate(2026, 2, 20);
}

void PaymentsReportTest::recordCardShowsTheRow()
{
    QFETCH(qint64, id);
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, payer);
    QFETCH(QString, sum);
    QFETCH(QDate, paid);
    QVERIFY(open());
    // The grid's focus is moved to the row first, because the view action opens the card for the
    // focused row.
    QVERIFY(report->Grid->focusId(id));
    QString caption, shownType, shownName, shownPayer, comment, orderSum;
    QVariant payDate;
    // The defaults are the opposite of the expected values. If no card appears, the final checks
    // fail instead of passing on untouched variables.
    bool saveHidden = false, commentEnabled = true;
    // The callback handles the modal window: it copies what the card shows into locals and presses
    // Cancel. It closes the window even when it is not the card, so the test cannot hang on a
    // stray dialog.
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TPaymentsReportEditRecForm *>(w);
        if (form) {
            caption = form->windowTitle();
            shownType = form->cb_OrderType->currentText();
            shownName = form->ed_Name->text();
            shownPayer = form->cb_PayerName->currentText();
            comment = form->ed_Comment->text();
            orderSum = form->ed_OrderSum->text();
            payDate = form->dt_PayDate->Value();
            saveHidden = form->btn_Save->isHidden();
            commentEnabled = form->ed_Comment->isEnabled();
            QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
        }
        w->close();
    });
    fixture->main->SetActions();
    fixture->main->act_RecView->trigger();
    // The checks run only after trigger() returns, that is, after the modal card has been closed
    // by the callback above.
    QCOMPARE(caption, QStringLiteral("Просмотр записи #%1").arg(id));
    QCOMPARE(shownType, type);
    QCOMPARE(shownName, name);
    QCOMPARE(shownPayer, payer);
    QCOMPARE(comment, QStringLiteral("Примечание %1").arg(id));
    QCOMPARE(orderSum, sum);
    QCOMPARE(payDate.toDate(), paid);
    QVERIFY(saveHidden);
    QVERIFY(!commentEnabled);
    // Cancelling the card leaves the grid's focus on the same row.
    QCOMPARE(report->Grid->focusedId(), id);
}

void PaymentsReportTest::totalsStandUnderTheirColumns()
{
    QVERIFY(open());
    QHeaderView *header = report->Grid->horizontalHeader();
    // Takes the section's left edge in the header's viewport, maps it to global coordinates and
    // then into the total panel. The result can be compared with a sum box's x inside that panel.
    auto headerLeft = [&](const char *column) {
        const int c = report->MainQuery->columnByName(QString::fromLatin1(column));
        return report->TotalPanel->mapFromGlobal(header->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(c), 0))).x();
    };
    QLabel *rub2 = report->TotalPanel->findChild<QLabel *>(QStringLiteral("lb_Rub2"));
    QVERIFY(rub2);
    auto check = [&] {
        QCOMPARE(report->ed_OrdersSum->x(), headerLeft("col_OrderSum"));
        QCOMPARE(report->ed_PaysSum->x(), headerLeft("col_PaySum"));
        // The pay sum's column is the last one: its unit still fits in the panel.
        QVERIFY(rub2->geometry().right() < report->TotalPanel->width());
    };
    check();
    // Showing the type column moves both sums to the right; the totals follow.
    const int before = report->ed_OrdersSum->x();
    // Showing the type column shifts the sum columns. The total boxes must follow once the layout
    // catches up, which the QTRY below waits for.
    report->act_ShowOrderTypeName->trigger();
    QTRY_VERIFY(report->ed_OrdersSum->x() != before);
    check();
}

// A total wider than its box shows its leading digits and "…", never a
// part of its digits that reads as another number; one that fits shows whole.
void PaymentsReportTest::totalWholeOrVisiblyCut()
{
    // Two paid accruals of 99 999 744,24 raise both totals to some 200 million.
    for (const int id : {9, 10}) {
        // Both extra rows belong to garage 1 and charge 1, are paid and carry the same sum as
        // order and pay. Each total rises by 2 × 99 999 744,24 = 199 999 488,48, giving 200 003
        // 539,13 and 200 001 738,78.
        Statement q = fixture->db.prepare(QStringLiteral("INSERT INTO tbl_journal_payments VALUES "
                                                         "(?1, '2026-01-05', 0, NULL, NULL, 1, 1, '2026-03-10', ?2, '2026-03-11', ?2, 0, NULL, 1)"));
        q.bindInt(1, id).bind(2, 99999744.24).exec();
    }
    // The window is narrowed before opening, so at least one total box is too small for its text.
    fixture->main->resize(800, 600);
    QVERIFY(open());
    checkTotals(QStringLiteral("200 003 539,13"), QStringLiteral("200 001 738,78"));
    bool someCut = false;
    for (TKtCurrencyEdit *total : {report->ed_OrdersSum, report->ed_PaysSum}) {
        const QString whole = total->text();
        PaintedTexts painted(total->size());
        total->render(&painted);
        // Exactly one painted text is expected inside the box. The whole text or a single cut form
        // of it, never two pieces.
        const QVector<PaintedTexts::Item> items = painted.itemsIn(total->rect());
        QCOMPARE(items.size(), 1);
        const PaintedTexts::Item &shown = items.first();
        QVERIFY2(shown.rect.left() >= 0 && shown.rect.right() <= total->width(),
                 qPrintable(QStringLiteral("%1: \"%2\" painted over the box's edge").arg(total->objectName(), shown.text)));
        if (shown.text != whole) {
            someCut = true;
            // A cut text must end with "…" after at least one character, and the part before the
            // ellipsis must start the whole text. That rules out a cut that keeps only its tail
            // digits.
            QVERIFY2(shown.text.endsWith(QChar(0x2026)) && shown.text.size() > 1 && whole.startsWith(shown.text.chopped(1)),
                     qPrintable(shown.text));
        }
    }
    // At 800 pixels wide at least one of the two totals has to be cut, otherwise the check above
    // never ran.
    QVERIFY(someCut);
    // Widened, the report shows both totals whole again.
    fixture->main->resize(1400, 700);
    // The wait ends once the box is wider than its text's advance plus 12 pixels, enough for the
    // text to be drawn whole.
    QTRY_VERIFY(report->ed_PaysSum->width() > report->ed_PaysSum->fontMetrics().horizontalAdvance(report->ed_PaysSum->text()) + 12);
    PaintedTexts painted(report->ed_PaysSum->size());
    report->ed_PaysSum->render(&painted);
    // value(0) gives an empty item when nothing was painted. A missing text then fails the
    // comparison instead of reading past the list.
    QCOMPARE(painted.itemsIn(report->ed_PaysSum->rect()).value(0).text, report->ed_PaysSum->text());
}

void PaymentsReportTest::defaultLayoutAndItsSettings()
{
    QVERIFY(open());
    ListModel *rows = report->MainQuery;
    // Without a settings section: type, id and comment hidden, no sort.
    for (const char *hidden : {"col_ID", "col_DC", "col_OrderTypeName", "col_Comment", "col_IsDel"})
        QVERIFY2(report->Grid->isColumnHidden(rows->columnByName(QString::fromLatin1(hidden))), hidden);
    QVERIFY(!report->act_ShowOrderTypeName->isChecked());
    QVERIFY(!report->act_ShowComment->isChecked());
    // With no saved section, no sort column is set.
    QVERIFY(rows->sortColumns().isEmpty());
    // The pay sum moved first and the type shown come back when the report opens again.
    const int paySum = rows->columnByName(QStringLiteral("col_PaySum"));
    // The pay-sum column is moved to visual position 2 and the type column is shown. Closing the
    // report then stores both in the settings file.
    report->Grid->moveColumnTo(paySum, 2);
    report->act_ShowOrderTypeName->trigger();
    fixture->main->act_Close->trigger();
    {
        // The file is read in its own scope, so it is released before the report opens again and
        // reads the same settings.
        IniFile ini(IniFilePath);
        const QString s = QStringLiteral("Payments_Report");
        // The first three keys of the section are the show flags, in this order. The comment
        // column's stored width of 72 is the default one, as it was never resized here.
        QCOMPARE(ini.readSection(s).mid(0, 3),
                 (QStringList{"Show_Column_ID", "Show_Column_Order_Type", "Show_Column_Comment"}));
        QCOMPARE(ini.readBool(s, "Show_Column_Order_Type", false), true);
        QCOMPARE(ini.readInteger(s, "Position_Column_Pay_Sum", -1), 2);
        QCOMPARE(ini.readInteger(s, "Width_Column_Comment", -1), 72);
    }
    QVERIFY(open());
    QCOMPARE(report->Grid->columnPosition(report->MainQuery->columnByName(QStringLiteral("col_PaySum"))), 2);
    QVERIFY(!report->Grid->isColumnHidden(report->MainQuery->columnByName(QStringLiteral("col_OrderTypeName"))));
}

void PaymentsReportTest::filterListsOpenInsideWindow()
{
    // Ten more payers: the payer list as long as a list shows at once.
    for (int g = 3; g <= 12; ++g) {
        Statement garage = fixture->db.prepare(QStringLiteral("INSERT INTO tbl_catalog_garages VALUES (?1, '2026-01-01', 0, NULL, NULL,"
                                                              " ?2, 1, 0, NULL, 0)"));
        garage.bindInt(1, g).bindText(2, QStringLiteral("Бокс %1").arg(g)).exec();
        Statement row = fixture->db.prepare(QStringLiteral("INSERT INTO tbl_journal_payments VALUES (?1, '2026-01-05', 0, NULL, NULL, ?2, 1,"
                                                           " '2026-01-10', 100, NULL, NULL, NULL, '', 0)"));
        row.bindInt(1, 100 + g).bindInt(2, g).exec();
    }
    addDetails(fixture->db);
    QVERIFY(open());
    // The screen has room below the window: only the window holds a list back.
    fixture->main->setGeometry(0, 0, 800, 480);
    QVERIFY(QTest::qWaitForWindowExposed(fixture->main.get()));
    QCOMPARE(report->cb_PayerName->count(), 14); // "Любой", the cooperative and twelve garages
    // The window's rectangle is taken in global coordinates, the same ones as the popup's
    // geometry.
    const QRect inside(fixture->main->mapToGlobal(QPoint(0, 0)), fixture->main->size());
    const QVector<QPair<QCheckBox *, QComboBox *>> filters{{report->cbx_PaymentType, report->cb_PaymentType},
                                                           {report->cbx_PaymentName, report->cb_PaymentName},
                                                           {report->cbx_PayerName, report->cb_PayerName},
                                                           {report->cbx_PaymentStatus, report->cb_PaymentStatus}};
    for (const auto &filter : filters) {
        // Clicked at x 5, in the box's left part, so the click ticks the box and enables its list.
        QTest::mouseClick(filter.first, Qt::LeftButton, {}, QPoint(5, filter.first->height() / 2));
        QVERIFY(filter.second->isEnabled());
        QTest::mouseClick(filter.second, Qt::LeftButton);
        QWidget *popup = filter.second->view()->window();
        QTRY_VERIFY(popup->isVisible());
        const QRect place = popup->geometry();
        // The popup is hidden before the check. A failing check then does not leave it open for
        // the next filter.
        filter.second->hidePopup();
        QVERIFY2(inside.contains(place), qPrintable(QStringLiteral("%1: %2,%3 %4x%5 outside %6,%7 %8x%9")
                                                        .arg(filter.second->objectName())
                                                        .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())
                                                        .arg(inside.x()).arg(inside.y()).arg(inside.width()).arg(inside.height())));
    }
}

void PaymentsReportTest::refusedFilterDateNeverWarnsOnTheWayOut_data()
{
    QTest::addColumn<QString>("wayOut");
    QTest::newRow("the report closed") << "close";
    QTest::newRow("another view opened") << "other view";
    QTest::newRow("the program left") << "exit";
}

// A refused filter date keeps the focus in its box; closing the report,
// opening another view or leaving the program checks it no more. Each
// message box here is a window of its own, as under a window manager: it
// takes the activation from the main window and gives it back when it closes.
void PaymentsReportTest::refusedFilterDateNeverWarnsOnTheWayOut()
{
    QFETCH(QString, wayOut);
    TMainForm *main = fixture->main.get();
    QStringList warnings;
    // Each message is recorded. Activation is then taken from the main window and given back, as a
    // separate message window would do under a window manager.
    const MessageHandler recorder = SetMessageHandler([&warnings, main](QObject *, MessageKind, const QString &text) {
        warnings << text;
        QApplication::setActiveWindow(nullptr);
        QApplication::setActiveWindow(main);
    });
    // The previous handler is restored however the test ends, including an early return from a
    // failed check.
    const auto restore = qScopeGuard([&recorder] { SetMessageHandler(recorder); });
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    QVERIFY(open());
    tick(report->cbx_PayDate);
    TKtDateEdit *start = report->dt_PayDateStart;
    // Clicking the edit's line edit gives the date edit the focus, as the comparison on the next
    // line requires.
    QTest::mouseClick(start->findChild<QLineEdit *>(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClicks(start, QStringLiteral("31.02.2026"));
    // Tab tries to leave the invalid date. It must give exactly one warning and keep both the
    // focus and the text that was typed.
    QTest::keyClick(start, Qt::Key_Tab);
    const QStringList refused{QStringLiteral("Неверная дата \"31.02.2026\"! Введите дату с 01.01.1980 по 31.12.2100.")};
    QCOMPARE(warnings, refused);
    QCOMPARE(QApplication::focusWidget(), start); // to be corrected
    QCOMPARE(start->findChild<QLineEdit *>()->text(), QStringLiteral("31.02.2026"));

    if (wayOut == QLatin1String("close")) {
        main->act_Close->trigger();
        QVERIFY(!main->activeFrame());
    } else if (wayOut == QLatin1String("other view")) {
        main->act_JournalGarages->trigger();
        QVERIFY(qobject_cast<TGaragesJournalFrame *>(main->activeFrame()));
    } else {
        // The exit action's result must be true: leaving the program is not held back by the
        // refused date.
        QVERIFY(main->act_ExitExecute());
    }
    // The frame may already be closed or replaced, so the pointer is dropped before anything can
    // use it.
    report = nullptr;
    // Activation is moved away and back, and deferred deletes are processed. Any check still tied
    // to the old date edit would fire here, and the warnings must stay the single one recorded
    // before.
    QApplication::setActiveWindow(nullptr);
    QApplication::setActiveWindow(main);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(warnings, refused);
}

QTEST_MAIN(PaymentsReportTest)
#include "tst_paymentsreport.moc"
