// The printed tables and record cards of the journals and the report, read
// back from the PDF they print to: amounts stand whole on one line however
// narrow their columns are on screen, the other columns give up the room,
// and the payments journal's balance column prints under its own caption.

#include "journals/GaragesJournalFrame.h"
#include "journals/Journals.h"
#include "journals/PaymentsJournalFrame.h"
#include "journals/PaymentsReportFrame.h"
#include "../catalogs/CatalogTestSupport.h"
#include "PrintTestSupport.h"

#include <QAction>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {
void addGarage(Database &db, int id, const QString &name, const QString &balance)
{
    Statement q = db.prepare("INSERT INTO tbl_catalog_garages VALUES (?1, '2026-01-10', 0, NULL, NULL, ?2, 1, ?3, 'комм', 0)");
    q.bindInt(1, id).bindText(2, name).bindText(3, balance).exec();
}

// A row of tbl_journal_payments: paid rows carry the amount as paid too.
void addPayment(Database &db, int id, int garageId, int orderId, const QString &sum, bool paid)
{
    Statement q = db.prepare("INSERT INTO tbl_journal_payments VALUES (?1, '2026-01-10', 0, NULL, NULL, ?2, ?3, '2026-02-01', ?4,"
                             " ?5, ?6, NULL, 'комм', ?7)");
    q.bindInt(1, id).bindInt(2, garageId).bindInt(3, orderId).bindText(4, sum);
    if (paid)
        q.bindText(5, QStringLiteral("2026-02-10")).bindText(6, sum);
    else
        q.bindNull(5).bindNull(6);
    q.bindBool(7, paid).exec();
}

// What pdftotext reads, with the no-break spaces that group the digits as
// plain blanks and the locale's minus sign as a hyphen.
QString printedText(const QString &path)
{
    QString text = pdfText(path);
    text.replace(QChar(0xA0), QLatin1Char(' ')).replace(QChar(0x2212), QLatin1Char('-'));
    return text;
}

// Empty when every word printed keeps inside the right margin of 12.7 mm
// (36 points); otherwise where the rightmost word reaches.
QString pastRightMargin(const QString &path)
{
    const QString boxes = pdfText(path, {QStringLiteral("-bbox")});
    double right = 0;
    static const QRegularExpression word(QStringLiteral("<word xMin=\"[0-9.]+\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\""));
    for (auto it = word.globalMatch(boxes); it.hasNext();)
        right = qMax(right, it.next().captured(1).toDouble());
    static const QRegularExpression page(QStringLiteral("<page width=\"([0-9.]+)\""));
    const double width = page.match(boxes).captured(1).toDouble();
    return right > 0 && right <= width - 36 + 0.5 ? QString() : QStringLiteral("the words reach %1 of %2 points").arg(right).arg(width);
}

// Narrows the shown width of the named columns of a view to `narrow` and
// widens the other shown columns to `wide`.
void setWidths(DataGrid *grid, const QStringList &narrowed, int narrow, int wide)
{
    const ListModel *model = grid->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && !model->columns()[c].fixed)
            grid->setStoredColumnWidth(c, narrowed.contains(model->columns()[c].name) ? narrow : wide);
}
} // namespace

class PrintedListsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void garagesJournalAmountsStandWhole_data();
    void garagesJournalAmountsStandWhole();
    void reportAmountsStandWhole();
    void amountColumnsTakeTheRoomOfAllTextColumns();
    void paymentsJournalBalancePrintsUnderItsCaption();

private:
    // Prints the table of the open view, then the card of each listed id,
    // and checks that each amount stands whole in the table (as many times
    // as listed, the same amount listed for each cell it is in) and on its
    // row's card, and that the table stays inside the page's margins.
    void checkPrints(DataGrid *grid, const QMap<qint64, QStringList> &amounts, const QStringList &captions);

    std::unique_ptr<CatalogTestWindow> fixture;
    TMainForm *main = nullptr;
    Database *db = nullptr;
};

void PrintedListsTest::init()
{
    fixture = std::make_unique<CatalogTestWindow>();
    main = fixture->main.get();
    db = &fixture->db;
    RegisterJournalViews(main);
    addRow(*db, "tbl_catalog_garages_types", 1, "Тёплый");
    db->exec("INSERT INTO tbl_catalog_orders VALUES (1, '2026-01-01', 0, NULL, NULL, 1, 'Членский взнос', 4, '2027-01-10', 100,"
             " NULL, 0)");
    db->exec("INSERT INTO tbl_catalog_gsk VALUES (1, '2026-01-01', 0, NULL, NULL, 'ГСК «Мотор»', NULL, NULL, NULL, NULL, NULL,"
             " NULL, NULL, 1, 1, NULL, 0)");
}

void PrintedListsTest::cleanup() { fixture.reset(); }

void PrintedListsTest::checkPrints(DataGrid *grid, const QMap<qint64, QStringList> &amounts, const QStringList &captions)
{
    PdfPrinterScope printer(fixture->program.path(QStringLiteral("table.pdf")));
    main->SetActions();
    main->act_CatalogPrint->trigger();
    const QString table = printedText(printer.path);
    QMap<QString, int> times;
    for (const QStringList &row : amounts)
        for (const QString &amount : row)
            ++times[amount];
    for (auto it = times.begin(); it != times.end(); ++it)
        QVERIFY2(table.count(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" is not whole in the table:\n") + table));
    // The other columns gave up the room: their captions still stand whole,
    // and the table keeps inside the page's margins.
    for (const QString &caption : captions)
        QVERIFY2(table.contains(caption), qPrintable(caption + QStringLiteral(" is broken in the table:\n") + table));
    const QString past = pastRightMargin(printer.path);
    QVERIFY2(past.isEmpty(), qPrintable(past));

    for (auto it = amounts.begin(); it != amounts.end(); ++it) {
        QFile::remove(printer.path);
        QVERIFY(grid->focusId(it.key()));
        main->SetActions();
        main->act_RecPrint->trigger();
        const QString card = printedText(printer.path);
        for (const QString &amount : it.value())
            QVERIFY2(card.count(amount) >= 1, qPrintable(amount + QStringLiteral(" is not whole on the card:\n") + card));
    }
}

void PrintedListsTest::garagesJournalAmountsStandWhole_data()
{
    QTest::addColumn<int>("narrow"); // the width the money columns are narrowed to, 0 for the default widths
    QTest::newRow("default widths") << 0;
    QTest::newRow("money columns narrowed") << 10;
}

void PrintedListsTest::garagesJournalAmountsStandWhole()
{
    QFETCH(int, narrow);
    addGarage(*db, 1, QStringLiteral("Г-1"), QStringLiteral("99999744.24"));
    addGarage(*db, 2, QStringLiteral("Г-2"), QStringLiteral("-99999999.99"));
    addGarage(*db, 3, QStringLiteral("Г-3"), QStringLiteral("0"));
    addPayment(*db, 1, 3, 1, QStringLiteral("99999999.99"), false);
    addPayment(*db, 2, 3, 1, QStringLiteral("1051.50"), false);
    main->act_JournalGarages->trigger();
    auto *journal = qobject_cast<TGaragesJournalFrame *>(main->activeFrame());
    QVERIFY(journal);
    if (narrow > 0)
        setWidths(journal->Grid, {QStringLiteral("col_Balance"), QStringLiteral("col_Debt")}, narrow, 300);
    checkPrints(journal->Grid,
                {{1, {QStringLiteral("99 999 744,24")}},
                 {2, {QStringLiteral("-99 999 999,99")}},
                 {3, {QStringLiteral("100 001 051,49")}}},
                {QStringLiteral("Машиноместо"), QStringLiteral("Владелец"), QStringLiteral("Ответственный"), QStringLiteral("Примечание")});
}

void PrintedListsTest::reportAmountsStandWhole()
{
    addGarage(*db, 1, QStringLiteral("Г-1"), QStringLiteral("0"));
    addPayment(*db, 1, 1, 1, QStringLiteral("99999744.24"), true);
    addPayment(*db, 2, 1, 0, QStringLiteral("-99999999.99"), true);
    addPayment(*db, 3, 1, 1, QStringLiteral("99999888.88"), false);
    main->act_ReportPayments->trigger();
    auto *report = qobject_cast<TPaymentsReportFrame *>(main->activeFrame());
    QVERIFY(report);
    report->act_ShowComment->trigger(); // the last column: a text column
    setWidths(report->Grid, {QStringLiteral("col_OrderSum"), QStringLiteral("col_PaySum")}, 10, 600);
    checkPrints(report->Grid,
                {{1, {QStringLiteral("99 999 744,24"), QStringLiteral("99 999 744,24")}},
                 {2, {QStringLiteral("-99 999 999,99"), QStringLiteral("-99 999 999,99")}},
                 {3, {QStringLiteral("99 999 888,88")}}},
                {QStringLiteral("Наименование платежа"), QStringLiteral("Плательщик"), QStringLiteral("Примечание")});
}

// Six columns of amounts at a hundredth of the width each need about half
// the page: both text columns give up their share, not only the last one.
void PrintedListsTest::amountColumnsTakeTheRoomOfAllTextColumns()
{
    PrintTableData data;
    data.title = QStringLiteral("Таблица");
    data.captions = QStringList{QStringLiteral("Владелец")} + QStringList(6, QStringLiteral("Сумма")) + QStringList{QStringLiteral("Примечание")};
    data.widths = QVector<int>{50} + QVector<int>(6, 1) + QVector<int>{50};
    data.alignments = QVector<Qt::Alignment>(8, Qt::AlignLeft);
    data.amounts = QVector<bool>{false} + QVector<bool>(6, true) + QVector<bool>{false};
    data.rows = {QStringList{QStringLiteral("Константинопольский")} + QStringList(6, QStringLiteral("-99 999 999,99"))
                 + QStringList{QStringLiteral("Достопримечательность")}};
    PdfPrinterScope printer(fixture->program.path(QStringLiteral("table.pdf")));
    QVERIFY(PrintTable(data, data.title, main));
    const QString text = printedText(printer.path);
    QCOMPARE(text.count(QStringLiteral("-99 999 999,99")), 6);
    for (const QString &word : {QStringLiteral("Владелец"), QStringLiteral("Примечание"), QStringLiteral("Константинопольский"),
                                QStringLiteral("Достопримечательность")})
        QVERIFY2(text.contains(word), qPrintable(word + QStringLiteral(" is broken:\n") + text));
    const QString past = pastRightMargin(printer.path);
    QVERIFY2(past.isEmpty(), qPrintable(past));
}

void PrintedListsTest::paymentsJournalBalancePrintsUnderItsCaption()
{
    addGarage(*db, 1, QStringLiteral("Г-1"), QStringLiteral("150"));
    addPayment(*db, 1, 1, 1, QStringLiteral("100"), false);
    main->act_JournalPayments->trigger();
    auto *journal = qobject_cast<TPaymentsJournalFrame *>(main->activeFrame());
    QVERIFY(journal);
    PdfPrinterScope printer(fixture->program.path(QStringLiteral("journal.pdf")));
    main->SetActions();
    for (QAction *print : {main->act_CatalogPrint, main->act_RecPrint}) {
        QFile::remove(printer.path);
        print->trigger();
        const QString text = printedText(printer.path);
        // The caption is not even wrapped into two lines.
        QVERIFY2(text.contains(QStringLiteral("Баланс")) && !text.contains(QStringLiteral("плательщика")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Наименование платежа")), qPrintable(text)); // other columns keep their print captions
    }
}

QTEST_MAIN(PrintedListsTest)
#include "tst_printedlists.moc"
