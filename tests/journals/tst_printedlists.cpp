// The printed tables and record cards of the journals and the report, read
// back from the PDF they print to: amounts stand whole on one line however
// narrow their columns are on screen, the other columns give up the room,
// captions break between words only, a row never runs over a page break,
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
void addPayment(Database &db, int id, int garageId, int orderId, const QString &sum, bool paid,
                const QString &comment = QStringLiteral("комм"))
{
    Statement q = db.prepare("INSERT INTO tbl_journal_payments VALUES (?1, '2026-01-10', 0, NULL, NULL, ?2, ?3, '2026-02-01', ?4,"
                             " ?5, ?6, NULL, ?8, ?7)");
    q.bindInt(1, id).bindInt(2, garageId).bindInt(3, orderId).bindText(4, sum);
    if (paid)
        q.bindText(5, QStringLiteral("2026-02-10")).bindText(6, sum);
    else
        q.bindNull(5).bindNull(6);
    q.bindBool(7, paid).bindText(8, comment).exec();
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
    void wrappedRowsStayOnOnePage();
    void paymentsJournalAmountsAndDatesStandWhole();
    void captionsBreakBetweenWords_data();
    void captionsBreakBetweenWords();
    void overlongWordBreaksWhereItStands();

private:
    // Prints the table of the open view, then the card of each listed id,
    // and checks that each amount or date stands whole in the table (as
    // many times as listed, the same value listed for each cell it is in)
    // and on its row's card, and that the table stays inside the page's
    // margins.
    void checkPrints(DataGrid *grid, const QMap<qint64, QStringList> &values, const QStringList &captions);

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

void PrintedListsTest::checkPrints(DataGrid *grid, const QMap<qint64, QStringList> &values, const QStringList &captions)
{
    PdfPrinterScope printer(fixture->program.path(QStringLiteral("table.pdf")));
    main->SetActions();
    main->act_CatalogPrint->trigger();
    const QString table = printedText(printer.path);
    QMap<QString, int> times;
    for (const QStringList &row : values)
        for (const QString &value : row)
            ++times[value];
    for (auto it = times.begin(); it != times.end(); ++it)
        QVERIFY2(table.count(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" is not whole in the table:\n") + table));
    // The other columns gave up the room: their captions still stand whole,
    // and the table keeps inside the page's margins.
    for (const QString &caption : captions)
        QVERIFY2(table.contains(caption), qPrintable(caption + QStringLiteral(" is broken in the table:\n") + table));
    const QString past = pastRightMargin(printer.path);
    QVERIFY2(past.isEmpty(), qPrintable(past));

    for (auto it = values.begin(); it != values.end(); ++it) {
        QFile::remove(printer.path);
        QVERIFY(grid->focusId(it.key()));
        main->SetActions();
        main->act_RecPrint->trigger();
        const QString card = printedText(printer.path);
        for (const QString &value : it.value())
            QVERIFY2(card.count(value) >= 1, qPrintable(value + QStringLiteral(" is not whole on the card:\n") + card));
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
    data.wraps = QVector<ColumnWrap>{ColumnWrap::Words} + QVector<ColumnWrap>(6, ColumnWrap::OneLine) + QVector<ColumnWrap>{ColumnWrap::Words};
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

// The payments journal with its comments shown, and a payment's name, a
// payer's name and comments of words too long for their columns, so that
// the text is short of room: the amounts and dates still stand whole on
// one line.
void PrintedListsTest::paymentsJournalAmountsAndDatesStandWhole()
{
    addGarage(*db, 1, QStringLiteral("Гаражныйбокснаулицесеверныхворотномеродин"), QStringLiteral("1500000"));
    db->exec("UPDATE tbl_catalog_orders SET name='Электроснабжениеиводоотведениевторогорядабоксов'");
    const QString comment = QStringLiteral("оплачено на р/с 40702810938000012345044525225301018104000000002257701234567");
    addPayment(*db, 1, 1, 1, QStringLiteral("1500000"), false, comment);
    addPayment(*db, 2, 1, 1, QStringLiteral("250"), false, comment);
    main->act_JournalPayments->trigger();
    auto *journal = qobject_cast<TPaymentsJournalFrame *>(main->activeFrame());
    QVERIFY(journal);
    journal->act_ShowComment->trigger();
    const QString amount = QStringLiteral("1 500 000,00"), date = QStringLiteral("01.02.2026");
    checkPrints(journal->Grid, {{1, {amount, amount, date}}, {2, {amount, QStringLiteral("250,00"), date}}},
                {QStringLiteral("Плательщик"), QStringLiteral("Баланс")});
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

// Rows wrapped into many lines by long comments, so that page breaks fall
// inside them unless they are kept whole: each row's first and last words
// print on one page, and every row prints once.
void PrintedListsTest::wrappedRowsStayOnOnePage()
{
    addGarage(*db, 1, QStringLiteral("Г-1"), QStringLiteral("0"));
    const int count = 60;
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i).rightJustified(3, QLatin1Char('0'));
        QStringList words{QStringLiteral("старт") + n};
        for (int w = 0; w < 3 * i % 29 + 6; ++w)
            words << QStringLiteral("гараж");
        words << QStringLiteral("финиш") + n;
        addPayment(*db, i, 1, 1, QStringLiteral("100"), false, words.join(QLatin1Char(' ')));
    }
    main->act_ReportPayments->trigger();
    auto *report = qobject_cast<TPaymentsReportFrame *>(main->activeFrame());
    QVERIFY(report);
    report->act_ShowComment->trigger();
    PdfPrinterScope printer(fixture->program.path(QStringLiteral("report.pdf")));
    main->SetActions();
    main->act_CatalogPrint->trigger();
    // pdftotext ends each page with a form feed.
    const QStringList pages = printedText(printer.path).split(QLatin1Char('\f'));
    QVERIFY2(pages.size() > 3, qPrintable(QString::number(pages.size())));
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i).rightJustified(3, QLatin1Char('0'));
        int first = -1, last = -1, times = 0;
        for (int p = 0; p < pages.size(); ++p) {
            if (pages[p].contains(QStringLiteral("старт") + n)) {
                first = p;
                ++times;
            }
            if (pages[p].contains(QStringLiteral("финиш") + n))
                last = p;
        }
        QVERIFY2(times == 1 && first >= 0 && first == last,
                 qPrintable(QStringLiteral("row %1 begins on page %2 and ends on page %3").arg(i).arg(first + 1).arg(last + 1)));
    }
}

void PrintedListsTest::captionsBreakBetweenWords_data()
{
    QTest::addColumn<QString>("view"); // the main window's command that opens it
    QTest::addColumn<QString>("widened"); // a column widened on screen
    QTest::addColumn<QStringList>("words"); // each word of the print captions, as many times as the captions have it
    QTest::addColumn<QStringList>("wrapped"); // captions of dates, wider than the dates: they wrap
    QTest::newRow("payments journal") << QStringLiteral("act_JournalPayments") << QStringLiteral("col_GarageName")
                                      << QStringList{QStringLiteral("Наименование"), QStringLiteral("Плательщик"), QStringLiteral("Баланс"),
                                                     QStringLiteral("Дата"), QStringLiteral("Сумма"), QStringLiteral("платежа"),
                                                     QStringLiteral("платежа"), QStringLiteral("платежа")}
                                      << QStringList{QStringLiteral("Дата платежа")};
    QTest::newRow("payments report") << QStringLiteral("act_ReportPayments") << QStringLiteral("col_Comment")
                                     << QStringList{QStringLiteral("Наименование"), QStringLiteral("Плательщик"), QStringLiteral("Дата"),
                                                    QStringLiteral("Дата"), QStringLiteral("Сумма"), QStringLiteral("Сумма"),
                                                    QStringLiteral("платежа"), QStringLiteral("платежа"), QStringLiteral("платежа"),
                                                    QStringLiteral("оплаты"), QStringLiteral("оплаты"), QStringLiteral("Примечание")}
                                     << QStringList{QStringLiteral("Дата платежа"), QStringLiteral("Дата оплаты")};
}

// The views as they open, with long names, a comment with a word too long
// for any column, and one text column widened on screen far past the
// others: every word of the captions prints whole (the columns of dates are
// as wide as their captions' longest words, so those captions wrap and
// leave the room to the text), so do the words of the text but the one too
// long, and the table keeps inside the margins.
void PrintedListsTest::captionsBreakBetweenWords()
{
    QFETCH(QString, view);
    QFETCH(QString, widened);
    QFETCH(QStringList, words);
    QFETCH(QStringList, wrapped);
    addGarage(*db, 1, QStringLiteral("Гаражный бокс номер один у северных ворот"), QStringLiteral("99999744.24"));
    db->exec("UPDATE tbl_catalog_orders SET name='Целевой взнос на электроснабжение и водоотведение второго ряда боксов'");
    addPayment(*db, 1, 1, 1, QStringLiteral("99999999.99"), true,
               QStringLiteral("оплачено на р/с 40702810938000012345/044525225/30101810400000000225/7701234567/770101001/0000"));
    addPayment(*db, 2, 1, 1, QStringLiteral("1051.50"), false);
    QAction *open = main->findChild<QAction *>(view);
    QVERIFY(open);
    open->trigger();
    if (auto *report = qobject_cast<TPaymentsReportFrame *>(main->activeFrame()))
        report->act_ShowComment->trigger();
    auto *frame = qobject_cast<TListFrame *>(main->activeFrame());
    QVERIFY(frame);
    frame->Grid->setStoredColumnWidth(frame->Grid->model()->columnByName(widened), 1500);
    PdfPrinterScope printer(fixture->program.path(QStringLiteral("table.pdf")));
    main->SetActions();
    main->act_CatalogPrint->trigger();
    const QString table = printedText(printer.path);
    QMap<QString, int> times;
    for (const QString &word : words)
        ++times[word];
    for (auto it = times.begin(); it != times.end(); ++it) {
        const QRegularExpression whole(QStringLiteral("(^|\\s)%1(\\s|$)").arg(it.key()));
        QVERIFY2(table.count(whole) == it.value(), qPrintable(it.key() + QStringLiteral(" is not whole in every caption:\n") + table));
    }
    for (const QString &caption : wrapped)
        QVERIFY2(!table.contains(caption), qPrintable(caption + QStringLiteral(" is not wrapped:\n") + table));
    // A word of text breaks only where it is wider than its column.
    QVERIFY2(table.contains(QStringLiteral("электроснабжение")), qPrintable(table));
    const QString past = pastRightMargin(printer.path);
    QVERIFY2(past.isEmpty(), qPrintable(past));
}

// A word wider than the page breaks where it stands: it begins on the line
// of the words before it, and every one of its letters prints, in order and
// inside the margins.
void PrintedListsTest::overlongWordBreaksWhereItStands()
{
    const QString number = QStringLiteral("4070281093").repeated(30);
    PrintTableData data;
    data.title = QStringLiteral("Таблица");
    data.captions = {QStringLiteral("Дата"), QStringLiteral("Примечание")};
    data.widths = {64, 300};
    data.alignments = {Qt::AlignHCenter, Qt::AlignLeft};
    data.wraps = {ColumnWrap::OneLine, ColumnWrap::Words};
    data.rows = {{QStringLiteral("01.02.2026"), QStringLiteral("оплачено на р/с ") + number}};
    PdfPrinterScope printer(fixture->program.path(QStringLiteral("table.pdf")));
    QVERIFY(PrintTable(data, data.title, main));
    const QString text = printedText(printer.path);
    QVERIFY2(text.contains(QRegularExpression(QStringLiteral("р/с +40702"))), qPrintable(text));
    QString digits = text.mid(text.indexOf(QStringLiteral("р/с")));
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    QCOMPARE(digits, number);
    const QString past = pastRightMargin(printer.path);
    QVERIFY2(past.isEmpty(), qPrintable(past));
}

QTEST_MAIN(PrintedListsTest)
#include "tst_printedlists.moc"
