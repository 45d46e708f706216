// The search dialog and the search in a grid, the list model (SQL sort and
// collation, pages, sums, locate), the grid's own behaviour (column widths,
// incremental search, context menu), the list component's context menu,
// the sort keys in the settings file, money columns, view mode and the
// parent form.

#include "core/widgets/GridHelpers.h"
#include "core/base/IniFile.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "core/db/ListModel.h"
#include "core/db/Database.h"
#include "core/db/RussianCollation.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/ListFrame.h"
#include "core/widgets/SearchDialog.h"
#include "GridTestSupport.h"
#include "RealMessageBoxes.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <thread>

namespace {
// Text of the information box that SearchInGrid shows when no cell matches; the tests compare the
// recorded boxes against it.
const QString NotFound = QStringLiteral("Записей не найдено!");

// Builds a grid column whose caption repeats its field, with width 100 and minimum 30, so the
// tests can look columns up by name and the SELECT can supply the field.
ListColumn listColumn(const QString &name, const QString &field, ListColumn::Kind kind)
{
    ListColumn c;
    c.name = name;
    c.field = field;
    c.caption = field;
    c.kind = kind;
    c.width = 100;
    c.minWidth = 30;
    return c;
}

// A list in a grid over a table of its own in memory: name, amount (money),
// date, comment, with the rows read in pages through the list model.
struct ListGrid {
    // An in-memory database, so each ListGrid has a table of its own and no test sees another's
    // rows. It is declared before view, so the view is destroyed first, while the database is
    // still open.
    Database db;
    DataGrid view;

    explicit ListGrid(bool withRows = true)
    {
        db.open(QStringLiteral(":memory:"));
        // The tests call this on every database whose text they sort or compare with COLLATE
        // RUSSIAN.
        RegisterSqlFunctions(db);
        // The tests use is_del only in deletedRowsAndParameters, which sets it to 1 for one row;
        // add always writes 0.
        db.exec(QStringLiteral("CREATE TABLE t (id integer PRIMARY KEY, name text, amount numeric(10,2), dc date, "
                               "comment text, is_del boolean)"));
        // The tests address these columns by number: 0 name, 1 amount, 2 date, 3 comment. Hit
        // columns such as (1, 3) and sort keys such as "1d" depend on this order.
        view.setColumns({listColumn("col_Name", "name", ListColumn::Kind::Text), listColumn("col_Amount", "amount", ListColumn::Kind::Money),
                         listColumn("col_Date", "dc", ListColumn::Kind::Date), listColumn("col_Comment", "comment", ListColumn::Kind::Text)});
        // With no rows, the caller adds its own rows and calls open itself, so the model has no
        // query until then.
        if (!withRows)
            return;
        // Ids 1 to 4 follow the insert order. "Иванов" (row 0) and "иванова" (row 3) differ in
        // case and length. Row 1's comment also holds "иван", the third row has no date and no
        // comment, and the fourth has no amount.
        add(QStringLiteral("Иванов"), 1510.0, QDate(2026, 3, 1), QStringLiteral("первый"));
        add(QStringLiteral("Петров"), 1000.0, QDate(2025, 12, 31), QStringLiteral("Иванову должен"));
        add(QStringLiteral("Сидоров"), 25.5, QVariant(), QString());
        add(QStringLiteral("иванова"), QVariant(), QDate(2026, 1, 15), QStringLiteral("последний"));
        open();
    }
    void add(const QString &name, const QVariant &amount, const QVariant &date, const QString &comment)
    {
        Statement q = db.prepare(QStringLiteral("INSERT INTO t (name, amount, dc, comment, is_del) VALUES (?1, ?2, ?3, ?4, 0)"));
        // A null QString is bound as an SQL NULL, not as an empty text, so rows added with
        // QString() or {} hold NULL comments.
        q.bindText(1, name).bind(2, amount).bind(3, date).bind(4, comment.isNull() ? QVariant() : QVariant(comment)).exec();
    }
    // Sets the page size before the query, so the rows are read in pages of that size from the
    // first page on.
    void open(int pageSize = ListModel::DefaultPageSize)
    {
        list().setPageSize(pageSize);
        list().setQuery(db, QStringLiteral("SELECT * FROM t"));
    }
    // The grid's own model. Every helper below reads through it, so its results follow the current
    // sort.
    ListModel &list() { return *view.model(); }
    QModelIndex at(int row, int column) const { return view.model()->index(row, column); }
    // Display text of column 0 in the given display row, which after a sort is the sorted position
    // rather than the id.
    QString nameAt(int row) const { return view.model()->displayText(row, 0); }
    // All names in display order. recordCount covers the whole list, not only the pages read so
    // far.
    QStringList names() const
    {
        QStringList n;
        for (int r = 0; r < view.recordCount(); ++r)
            n << nameAt(r);
        return n;
    }
};
using Grid = ListGrid;

// A list with actions of its own (as the garage form's lists have): add,
// view, one more record item and wrap; its menu leaves the "Колонки"
// submenu to the list.
class OwnActionsList : public TListFrame
{
public:
    // All four actions have the frame as parent. add and view go on the toolbar; extra appears
    // only in the menus; wrap is bound to the wrap-in-cell item.
    QAction *add = new QAction(QStringLiteral("add"), this), *view = new QAction(QStringLiteral("view"), this),
            *extra = new QAction(QStringLiteral("extra"), this), *wrap = new QAction(QStringLiteral("wrap"), this);

    // The actions are bound with SetListAction before BuildList, which builds the menu that
    // listMenuByRegion finds by its object name "PopupMenu".
    OwnActionsList() : TListFrame(QStringLiteral("OwnActionsList"), nullptr)
    {
        SetListAction(FrameItem::RecAdd, add);
        SetListAction(FrameItem::RecView, view);
        SetListAction(FrameItem::RecWrapInCell, wrap);
        BuildList({QStringLiteral("PopupMenu"), false});
    }
    // Empty because the test sets the query on the grid's model directly.
    void ExecuteSQL() override {}

protected:
    QVector<ListColumn> Columns() const override
    {
        // An ID column that is shown and a name column, with widths 128 and 64. Only the name
        // column holds data in the listMenuByRegion table.
        return {IdColumn(QStringLiteral("col_ID"), ColumnShown::Yes), GridColumn(QStringLiteral("col_Name"), QStringLiteral("name"),
                                                                     QStringLiteral("Имя"), {}, 128, 64, QStringLiteral("Name"))};
    }
    QVector<OptionalColumn> OptionalColumns() const override
    {
        // col_ID is the only column offered as optional.
        return {{QStringLiteral("col_ID"), QStringLiteral("ID"), QStringLiteral("Код")}};
    }
    QString IniSection() const override { return QStringLiteral("Own"); }
    QList<QAction *> ToolBarActions() const override { return {add, view}; }
    // The list puts its "Колонки" submenu into this list before wrap, with a separator.
    // listMenuByRegion checks the order that results: add, view, extra, separator, submenu,
    // separator, wrap.
    QList<QAction *> PopupActions() const override { return {add, view, extra, nullptr, wrap}; }
    // Adds extra to the base record items, so extra is shown and hidden together with view
    // depending on where the menu opens.
    QList<QAction *> RecordPopupActions() const override { return TListFrame::RecordPopupActions() << extra; }
    // Returns a reference to the member, so the frame reads and writes its search text in
    // m_search.
    QString &OwnSearchText() override { return m_search; }
    int CurrentRecord() const override { return 0; }
    QString ListKind() const override { return QStringLiteral("list"); }
    QString PrintTitle() const override { return {}; }
    QString PrintJobName(PrintKind) const override { return {}; }
    void RowDeleted(qint64) override {}

private:
    QString m_search;
};

// "1d,0a" -> column 1 descending, then column 0 ascending.
SortColumns parseSort(const QString &keys)
{
    SortColumns s;
    for (const QString &part : keys.split(QLatin1Char(','), Qt::SkipEmptyParts))
        s.append({part.chopped(1).toInt(), part.endsWith(QLatin1Char('d')) ? Qt::DescendingOrder : Qt::AscendingOrder});
    return s;
}
// Runs `work` on a thread of its own and waits for it at most half a minute, far
// longer than it takes: a comparison that never ends shows as false instead
// of a test that hangs. `work` owns what it uses, since a thread that does not
// end is left behind.
bool EndsInTime(std::function<void()> work)
{
    // packaged_task stores any exception thrown by work, and done.get() rethrows it on the test
    // thread.
    std::packaged_task<void()> task(std::move(work));
    std::future<void> done = task.get_future();
    std::thread worker(std::move(task));
    // Waits 30 seconds. If the work has not finished, the thread is detached, since destroying a
    // joinable std::thread would end the program. The work then keeps only what it captured by
    // value.
    if (done.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        worker.detach();
        return false;
    }
    worker.join();
    done.get();
    return true;
}

// compare may return any negative or positive number; this reduces the result to -1, 0 or 1 so it
// can be compared with an expected order.
int SignOf(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Order of the two byte strings' sort keys as -1, 0 or 1, set against CompareRussian's direct
// result.
int KeyOrder(const QByteArray &a, const QByteArray &b)
{
    return SignOf(RussianSortKey(a.constData(), int(a.size())).compare(RussianSortKey(b.constData(), int(b.size()))));
}
} // namespace

// Each slot ending in _data supplies the rows for the slot of the same name, which QTest runs once
// per row.
class GridHelpersTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void searchDialogShowsLastText_data();
    void searchDialogShowsLastText();
    void searchDialogButtonFollowsText();
    void searchDialogRefusesWords_data();
    void searchDialogRefusesWords();
    void searchWarningGivesTheTextBack_data();
    void searchWarningGivesTheTextBack();
    void searchDialogAcceptsTextAsTyped();
    void searchDialogCancels_data();
    void searchDialogCancels();

    void searchInGrid_data();
    void searchInGrid();
    void searchNextRunsToTheEnd();
    void searchFollowsSortedRows();

    void sqlSorts_data();
    void sqlSorts();
    void collation_data();
    void collation();
    void collationOfMalformedBytes_data();
    void collationOfMalformedBytes();
    void collationOfAnyBytesEndsAndMatchesTheKeys();
    void rankedSortIsTheCollatedOrder_data();
    void rankedSortIsTheCollatedOrder();
    void sortSetBeforeTheQuery();
    void headerClicks();
    void sortKeysRoundTrip();
    void sortKeysFollowColumnPositions();
    void loadSortKeys_data();
    void loadSortKeys();

    void searchAcrossPages_data();
    void searchAcrossPages();
    void locateAcrossPages();
    void sumsInKopecks();
    void misspelledNamesThrow();
    void deletedRowsAndParameters();

    void columnsShareTheWidth();
    void hiddenColumnKeepsItsWidth();
    void incrementalSearchUsesNameColumn();
    void contextMenuEverywhere_data();
    void contextMenuEverywhere();

    void listMenuByRegion_data();
    void listMenuByRegion();
    void moneyColumnFormat();
    void moneyCellWholeOrVisiblyCut_data();
    void moneyCellWholeOrVisiblyCut();
    void disableEditControls();
    void setControlEnabledGreysText();
    void parentForm();
};

// The expected texts depend on the Russian locale: "25,5" and "5,00" use a decimal comma, dates
// are searched with dots, and groups of digits are split by no-break spaces.
void GridHelpersTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

// Restores the C locale so nothing that runs after the tests inherits the Russian one.
void GridHelpersTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

// Runs before every test function, because the tests set globals such as SearchText,
// CellSelectActive, ShowCurrencyInGrid and CustomCurrency.
void GridHelpersTest::init() { ResetVarsToDefaults(); }

void GridHelpersTest::searchDialogShowsLastText_data()
{
    // Only an empty text disables the button; a single blank enables it, so the text is not
    // trimmed for this check.
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("nothing yet") << "" << false;
    QTest::newRow("a word") << "Иванов" << true;
    QTest::newRow("a blank") << " " << true;
}

void GridHelpersTest::searchDialogShowsLastText()
{
    QFETCH(QString, last);
    QFETCH(bool, enabled);
    // The dialog shows the global SearchText when it opens, wholly selected, so typing replaces
    // it.
    SearchText = last;
    TSearchDialogForm form;
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Поиск"));
    QCOMPARE(form.ed_Search->text(), last);
    QCOMPARE(form.ed_Search->selectedText(), last);
    QCOMPARE(form.btn_Search->isEnabled(), enabled);
    // The button is the default one, so Enter in the edit presses it.
    QVERIFY(form.btn_Search->isDefault());
}

void GridHelpersTest::searchDialogButtonFollowsText()
{
    TSearchDialogForm form;
    form.show();
    QVERIFY(!form.btn_Search->isEnabled());
    typeText(form.ed_Search, QStringLiteral(" "));
    QVERIFY(form.btn_Search->isEnabled());
    // Deleting the one blank leaves the edit empty and disables the button again.
    QTest::keyClick(form.ed_Search, Qt::Key_Backspace);
    QVERIFY(!form.btn_Search->isEnabled());
    // Enter does nothing while the button is disabled.
    QTest::keyClick(form.ed_Search, Qt::Key_Return);
    QVERIFY(form.isVisible());
    // Seventy copies of one character are typed; the edit keeps only 64 of them.
    typeText(form.ed_Search, QString(70, QChar(0x044F)));
    QCOMPARE(form.ed_Search->text().size(), 64);
}

void GridHelpersTest::searchDialogRefusesWords_data()
{
    // The rows cover a refused word in lower case, in mixed case and inside a longer word, so the
    // check ignores case and word boundaries.
    QTest::addColumn<QString>("text");
    QTest::newRow("lower case") << "drop table";
    QTest::newRow("mixed case") << "SeLeCt";
    QTest::newRow("inside a text") << "undelete";
}

void GridHelpersTest::searchDialogRefusesWords()
{
    QFETCH(QString, text);
    // Collects the message boxes shown while it lives, with their kind and text, so the test can
    // count them.
    DialogRecorder dialogs;
    SearchText = QStringLiteral("прежний");
    TSearchDialogForm form;
    form.show();
    // Cleared first because the dialog opens with "прежний" selected.
    form.ed_Search->clear();
    typeText(form.ed_Search, text);
    QTest::mouseClick(form.btn_Search, Qt::LeftButton);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, MessageKind::Warning);
    QVERIFY(form.isVisible());
    // A refused word leaves the dialog open and SearchText as it was.
    QCOMPARE(SearchText, QStringLiteral("прежний"));
}

void GridHelpersTest::searchWarningGivesTheTextBack_data()
{
    QTest::addColumn<bool>("click"); // on «Найти», else Enter in the text
    QTest::newRow("Enter") << false;
    QTest::newRow("click on the button") << true;
}

// After the refused word's warning, shown in the real box and closed with
// Enter, the text has the focus and is selected: the next keys replace it,
// and Enter looks the new text up.
void GridHelpersTest::searchWarningGivesTheTextBack()
{
    QFETCH(bool, click);
    DialogRecorder dialogs;
    SearchText = QString();
    TSearchDialogForm form;
    QStringList warnings;
    QString focus;
    // form.exec() below blocks, so all typing happens in this callback, which runs once the modal
    // form is up. Results are stored and compared after exec returns.
    whenModal([&](QWidget *) {
        RealMessageBoxes boxes;
        QVERIFY(waitForActiveWindow(&form));
        typeIntoFocus(&form, QStringLiteral("drop table"));
        if (click)
            QTest::mouseClick(form.btn_Search, Qt::LeftButton);
        else
            keyIntoFocus(&form, Qt::Key_Return);
        // Waits until the warning box has appeared and its text has been recorded.
        QTRY_VERIFY(!boxes.texts.isEmpty());
        // The form is active again only after the warning box has closed.
        QVERIFY(waitForActiveWindow(&form));
        // Captured now, while the text still has the focus after the warning; it is checked after
        // exec returns.
        focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        // This replaces "drop table" only if that text is selected. Otherwise "DROP" would stay in
        // the text, and SearchText would not become "Иванов".
        typeIntoFocus(&form, QStringLiteral("Иванов"));
        keyIntoFocus(&form, Qt::Key_Return);
        warnings = boxes.texts;
    });
    // exec returns 1 once Enter on the allowed text accepts the form.
    const int result = form.exec();
    // Exactly one warning, naming the word in capitals. Pressing Enter on "Иванов" raises none.
    QCOMPARE(warnings, QStringList{QStringLiteral("Строка для поиска не может содержать слово \"DROP\"!")});
    QCOMPARE(focus, QStringLiteral("ed_Search"));
    QCOMPARE(result, 1);
    QCOMPARE(SearchText, QStringLiteral("Иванов"));
}

void GridHelpersTest::searchDialogAcceptsTextAsTyped()
{
    DialogRecorder dialogs;
    TSearchDialogForm form;
    form.show();
    // Leading and trailing blanks are kept: SearchText ends up exactly as typed.
    typeText(form.ed_Search, QStringLiteral("  Иванов "));
    QTest::keyClick(form.ed_Search, Qt::Key_Return);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), 1);
    QCOMPARE(SearchText, QStringLiteral("  Иванов "));
    QVERIFY(dialogs.boxes.isEmpty());
}

void GridHelpersTest::searchDialogCancels_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("Esc") << true;
    QTest::newRow("button") << false;
}

void GridHelpersTest::searchDialogCancels()
{
    QFETCH(bool, escape);
    SearchText = QStringLiteral("было");
    TSearchDialogForm form;
    form.show();
    typeText(form.ed_Search, QStringLiteral("стало"));
    // Esc and the cancel button both close the form with result 2 and leave SearchText as it was,
    // although different text was typed.
    if (escape)
        QTest::keyClick(form.ed_Search, Qt::Key_Escape);
    else
        QTest::mouseClick(form.btn_Cancel, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), 2);
    QCOMPARE(SearchText, QStringLiteral("было"));
}

void GridHelpersTest::searchInGrid_data()
{
    QTest::addColumn<int>("row");      // focused row, -1 none
    QTest::addColumn<int>("column");   // focused column
    QTest::addColumn<bool>("cellSelect");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("hidden");   // hidden column, -1 none
    QTest::addColumn<bool>("commentFirst"); // comment column moved to the front
    QTest::addColumn<int>("hitRow");   // -1 not found
    QTest::addColumn<int>("hitColumn");
    // With no focused row the search starts at the top. With a focused row and cell select off,
    // the whole focused row is passed over: "первый" is only in row 0, so it is not found. With
    // cell select on, the search starts right of the current cell and goes on into the next rows.
    QTest::newRow("from the top") << -1 << 0 << false << "иван" << -1 << false << 0 << 0;
    QTest::newRow("ignores case") << -1 << 0 << false << "ИВАНОВА" << -1 << false << 3 << 0;
    QTest::newRow("focused row without a hit is skipped") << 0 << 0 << false << "первый" << -1 << false << -1 << -1;
    QTest::newRow("after a hit: right of it") << 1 << 0 << true << "должен" << -1 << false << 1 << 3;
    // Focus is on row 1's comment and "Петров" is in column 0, left of it, so there is no hit and
    // no wrap back.
    QTest::newRow("after a hit: not left of it") << 1 << 3 << true << "Петров" << -1 << false << -1 << -1;
    QTest::newRow("after a hit: next rows") << 0 << 0 << true << "иван" << -1 << false << 1 << 3;
    // Row 3 column 0 is the current hit. Its comment does not match and no row follows, so the
    // search does not restart at the top.
    QTest::newRow("no wrap to the top") << 3 << 0 << true << "иван" << -1 << false << -1 << -1;
    // Money is matched against its plain value: "510" is inside 1510 in row 0. In "1 000", the
    // grouping blank of the shown text stops any match.
    QTest::newRow("money by its value") << -1 << 0 << false << "510" << -1 << false << 0 << 1;
    QTest::newRow("money decimals") << -1 << 0 << false << "25,5" << -1 << false << 2 << 1;
    QTest::newRow("money display text is not searched") << -1 << 0 << false << "1 000" << -1 << false << -1 << -1;
    QTest::newRow("date in short format") << -1 << 0 << false << "31.12" << -1 << false << 1 << 2;
    QTest::newRow("hidden column is skipped") << -1 << 0 << false << "должен" << 3 << false << -1 << -1;
    // Once the comment is moved to the front, the display order of the columns is comment, name,
    // amount, date. From row 1's name, the search checks amount and date, then all of row 2, then
    // row 3's comment and name. The hit is "иванова", not row 1's comment, which now lies left of
    // the start.
    QTest::newRow("columns in display order") << 1 << 0 << true << "иван" << -1 << true << 3 << 0;
}

void GridHelpersTest::searchInGrid()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, cellSelect);
    QFETCH(QString, text);
    QFETCH(int, hidden);
    QFETCH(bool, commentFirst);
    QFETCH(int, hitRow);
    QFETCH(int, hitColumn);
    DialogRecorder dialogs;
    Grid g;
    // The column is hidden before the focus is set, so the search never looks at it.
    if (hidden >= 0)
        g.view.setColumnHidden(hidden, true);
    if (commentFirst)
        g.view.horizontalHeader()->moveSection(3, 0);
    if (row >= 0)
        g.view.setCurrentIndex(g.at(row, column));
    // Sets the starting mode: on means the search behaves as it does after a previous hit.
    SetGridCellSelect(&g.view, cellSelect);
    const QModelIndex before = g.view.currentIndex();

    SearchInGrid(&g.view, &g.view, text);

    if (hitRow >= 0) {
        QCOMPARE(g.view.currentIndex(), g.at(hitRow, hitColumn));
        // A hit turns cell select on, sets the global CellSelectActive, and selects only the hit
        // cell.
        QVERIFY(GridCellSelect(&g.view));
        QVERIFY(CellSelectActive);
        QCOMPARE(g.view.selectionModel()->selectedIndexes(), QModelIndexList{g.at(hitRow, hitColumn)});
        QVERIFY(dialogs.boxes.isEmpty());
    } else {
        // A miss leaves the focus where it was, turns cell select off, and shows one information
        // box with NotFound.
        QCOMPARE(g.view.currentIndex(), before);
        QVERIFY(!GridCellSelect(&g.view));
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(dialogs.boxes[0].kind, MessageKind::Information);
        QCOMPARE(dialogs.boxes[0].text, NotFound);
    }
}

void GridHelpersTest::searchNextRunsToTheEnd()
{
    DialogRecorder dialogs;
    Grid g;
    // Each search starts after the previous hit: row 0's name, row 1's comment "Иванову должен",
    // then row 3's name "иванова".
    const QList<QModelIndex> hits{g.at(0, 0), g.at(1, 3), g.at(3, 0)};
    for (const QModelIndex &hit : hits) {
        SearchInGrid(&g.view, &g.view, QStringLiteral("иван"));
        QCOMPARE(g.view.currentIndex(), hit);
    }
    // The fourth search finds nothing after row 3 and does not wrap. The focus stays on row 3, and
    // the whole row is selected again.
    SearchInGrid(&g.view, &g.view, QStringLiteral("иван"));
    QCOMPARE(dialogs.texts(), QStringList{NotFound});
    QCOMPARE(g.view.currentIndex().row(), 3);
    QVERIFY(!GridCellSelect(&g.view));
    // The whole focused row is selected again.
    QCOMPARE(g.view.selectionModel()->selectedRows(), QModelIndexList{g.at(3, 0)});
}

void GridHelpersTest::searchFollowsSortedRows()
{
    DialogRecorder dialogs;
    Grid g;
    // The collation ignores case, and the shorter name comes first when ascending, so descending
    // puts "иванова" before "Иванов". The search follows display order: Петров's comment, in
    // display row 1, is the first hit.
    g.list().setSortColumns({{0, Qt::DescendingOrder}}); // Сидоров, Петров, иванова, Иванов
    SearchInGrid(&g.view, &g.view, QStringLiteral("иван"));
    QCOMPARE(g.nameAt(g.view.currentIndex().row()), QStringLiteral("Петров"));
    QCOMPARE(g.view.currentIndex().column(), 3);
}

void GridHelpersTest::sqlSorts_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QStringList>("names");
    // The rows are added in this order and are read back in it when there is no sort key.
    QTest::newRow("none: query order") << "" << QStringList{"Жуков", "Ёлкин", "егоров", "Абрамов", "Елкин"};
    QTest::newRow("text by Russian collation") << "0a" << QStringList{"Абрамов", "егоров", "Елкин", "Ёлкин", "Жуков"};
    QTest::newRow("text descending") << "0d" << QStringList{"Жуков", "Ёлкин", "Елкин", "егоров", "Абрамов"};
    // The amounts are NULL, 9, 9.0, 10.0 and 10. NULL comes first. The integer 9 and the real 9.0
    // tie, and so do the two tens, so the id decides: Ёлкин (id 2) before Елкин (id 5), Жуков (id
    // 1) before Абрамов (id 4).
    QTest::newRow("numbers by value, nulls first, ties by id") << "1a" << QStringList{"егоров", "Ёлкин", "Елкин", "Жуков", "Абрамов"};
    QTest::newRow("numbers descending, nulls last") << "1d" << QStringList{"Жуков", "Абрамов", "Ёлкин", "Елкин", "егоров"};
    // Within the tens, the names put Абрамов before Жуков. Within the nines, Елкин comes before
    // Ёлкин, because е precedes ё when nothing else differs. егоров, whose amount is NULL, comes
    // last when descending.
    QTest::newRow("two keys") << "1d,0a" << QStringList{"Абрамов", "Жуков", "Елкин", "Ёлкин", "егоров"};
    // The NULL date of Ёлкин comes first. Жуков and Елкин share the latest date, and the
    // descending name key puts Жуков first.
    QTest::newRow("dates") << "2a,0d" << QStringList{"Ёлкин", "Абрамов", "егоров", "Жуков", "Елкин"};
    // Column 9 does not exist, so its key is dropped and only the name sort remains.
    QTest::newRow("column past the last is passed over") << "9a,0a" << QStringList{"Абрамов", "егоров", "Елкин", "Ёлкин", "Жуков"};
}

void GridHelpersTest::sqlSorts()
{
    QFETCH(QString, sort);
    QFETCH(QStringList, names);
    ListGrid g(false);
    g.add(QStringLiteral("Жуков"), 10.0, QDate(2026, 1, 2), {});
    g.add(QStringLiteral("Ёлкин"), 9, QVariant(), {});
    g.add(QStringLiteral("егоров"), QVariant(), QDate(2025, 5, 5), {});
    g.add(QStringLiteral("Абрамов"), 10, QDate(2024, 1, 1), {});
    g.add(QStringLiteral("Елкин"), 9.0, QDate(2026, 1, 2), {});
    // Pages of two rows, so the order must hold across page borders.
    g.open(2); // pages of two rows: the order holds across pages
    // An earlier name sort. Ties under the new keys must fall back to the id, not to the order
    // this sort left; in "1a", for example, Ёлкин comes before Елкин.
    g.list().setSortColumns({{0, Qt::AscendingOrder}}); // an earlier sort: ties must not keep its order
    g.list().setSortColumns(parseSort(sort));
    QCOMPARE(g.names(), names);
}

void GridHelpersTest::collation_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("order"); // -1 a first, 0 equal, 1 b first
    QTest::newRow("case ignored") << "Иванов" << "иВАНОВ" << 0;
    QTest::newRow("case ignored, then letters") << "абв" << "АБГ" << -1;
    QTest::newRow("е before ё when nothing else differs") << "Елка" << "ёлка" << -1;
    QTest::newRow("ё counts as е") << "Ёлка" << "елки" << -1;
    QTest::newRow("ё before ж") << "ёж" << "Жук" << -1;
    QTest::newRow("я last of the alphabet") << "Юрьев" << "Яковлев" << -1;
    QTest::newRow("digit runs by value") << "Гараж 9" << "Гараж 10" << -1;
    // Digit runs compare by value, so 19 comes before 100, although comparing byte by byte would
    // put "100" first.
    QTest::newRow("digit runs sharing their first digits") << "Гараж 19" << "Гараж 100" << -1;
    QTest::newRow("letters sharing their first byte") << "ааб" << "аав" << -1;
    // Case is ignored for the whole text, so the letters after "иванов" decide: б comes after а,
    // and b comes first.
    QTest::newRow("case differs after a common start") << "Иванов Б" << "иванов а" << 1;
    // Leading zeros do not count: both digit runs have the value 7.
    QTest::newRow("leading zeros") << "007" << "7" << 0;
    QTest::newRow("ISO dates") << "2026-01-09" << "2026-01-10" << -1;
    QTest::newRow("shorter first") << "Иван" << "Иванов" << -1;
    QTest::newRow("blank before digit") << " а" << "1" << -1;
    QTest::newRow("digit before letter") << "1" << "а" << -1;
    QTest::newRow("Cyrillic before Latin") << "Яма" << "apple" << -1;
    QTest::newRow("Latin ignoring case") << "Apple" << "banana" << -1;
    QTest::newRow("Latin ignoring case, small letter first") << "apple" << "Banana" << -1;
    QTest::newRow("Latin small and capital letters equal") << "abc" << "ABC" << 0;
    QTest::newRow("small Latin after Cyrillic") << "zebra" << "Яма" << 1;
    QTest::newRow("other Cyrillic letters after я") << "яма" << "їжак" << -1;
    QTest::newRow("Latin before other characters") << "Zebra" << "№ 1" << -1;
    QTest::newRow("other characters ignoring case") << "Ωмега" << "ωмега" << 0;
}

void GridHelpersTest::collation()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, order);
    Database db;
    db.open(QStringLiteral(":memory:"));
    RegisterSqlFunctions(db);
    // One query tests a < b, a = b and b < a under the collation. For a consistent collation
    // exactly one of the three is 1, matching the expected order.
    Statement q = db.prepare(QStringLiteral("SELECT (?1 COLLATE RUSSIAN < ?2), (?1 COLLATE RUSSIAN = ?2), (?2 COLLATE RUSSIAN < ?1)"));
    q.bindText(1, a).bindText(2, b);
    QVERIFY(q.step());
    QCOMPARE(q.value(0).toInt(), order < 0 ? 1 : 0);
    QCOMPARE(q.value(1).toInt(), order == 0 ? 1 : 0);
    QCOMPARE(q.value(2).toInt(), order > 0 ? 1 : 0);
    // The texts' sort keys compare the same way.
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    // For equal texts the keys compare equal too: "Иванов" and "иВАНОВ" give order 0.
    const int keys = RussianSortKey(x.constData(), int(x.size())).compare(RussianSortKey(y.constData(), int(y.size())));
    QCOMPARE(keys < 0 ? -1 : (keys > 0 ? 1 : 0), order);
}

void GridHelpersTest::collationOfMalformedBytes_data()
{
    // Texts in hex. Each byte that does not belong to well-formed UTF-8 is a
    // character of its own, after all text, in the order of its value.
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("order"); // -1 a first, 0 equal, 1 b first
    QTest::newRow("overlong lead byte before a continuation byte") << QByteArray("C0B5") << QByteArray("C0B0") << 1;
    QTest::newRow("overlong lead byte, then bytes and digits") << QByteArray("C0F8") << QByteArray("C0B53539F82D39") << 1;
    QTest::newRow("stray continuation byte against a digit") << QByteArray("C0B5802D") << QByteArray("C030BF2D") << 1;
    QTest::newRow("lead byte without its continuation, shorter first") << QByteArray("D1") << QByteArray("D13061") << -1;
    QTest::newRow("well-formed text before a stray byte") << QByteArray("D18F") << QByteArray("D1") << -1; // я
    QTest::newRow("Latin before a stray byte") << QByteArray("7A") << QByteArray("FF") << -1;
    QTest::newRow("overlong slash is no slash") << QByteArray("2F") << QByteArray("C0AF") << -1;
    QTest::newRow("surrogate bytes after other characters") << QByteArray("E282AC") << QByteArray("EDA080") << -1; // €
    QTest::newRow("stray bytes by value") << QByteArray("80") << QByteArray("BF") << -1;
    QTest::newRow("same stray bytes, then case ignored") << QByteArray("FF61") << QByteArray("FF41") << 0;
    QTest::newRow("digit runs around stray bytes") << QByteArray("3980") << QByteArray("313080") << -1;
}

void GridHelpersTest::collationOfMalformedBytes()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, order);
    // The data rows hold hex, which is turned into the raw bytes to compare.
    a = QByteArray::fromHex(a);
    b = QByteArray::fromHex(b);
    // The results live in a shared_ptr and the texts are captured by copy, so a detached thread
    // that never ends still owns everything it touches.
    auto results = std::make_shared<std::pair<int, int>>();
    QVERIFY2(EndsInTime([a, b, results] {
                 results->first = CompareRussian(a.constData(), int(a.size()), b.constData(), int(b.size()));
                 results->second = CompareRussian(b.constData(), int(b.size()), a.constData(), int(a.size()));
             }),
             "the comparison does not end");
    QCOMPARE(results->first, order);
    // Swapping the texts must reverse the result.
    QCOMPARE(results->second, -order);
    // The sort keys must give the same order as the direct comparison.
    QCOMPARE(KeyOrder(a, b), order);
}

void GridHelpersTest::collationOfAnyBytesEndsAndMatchesTheKeys()
{
    // Random texts of well-formed pieces (digits, letters of both cases,
    // ё, other characters) and of any bytes; pairs of two such texts, of a
    // text and a copy with one byte changed, inserted or removed, and of
    // texts sharing a start. Every comparison ends, is the reverse of the
    // swapped one, and is the order of the two sort keys.
    auto failure = std::make_shared<QString>();
    // A failure is written into the shared string and the loop ends at once, so the message
    // describes the first pair that disagreed.
    const bool ended = EndsInTime([failure] {
        // A fixed seed, so every run compares the same pairs and a failure repeats.
        std::mt19937 random(20260131);
        // A number from 0 to n - 1; n is always at least 1 here.
        auto below = [&random](int n) { return int(random() % unsigned(n)); };
        const QList<QByteArray> pieces{"0", "7", "09", "a", "A", "z", " ", "-", "\xD0\xB0", "\xD0\xAF", "\xD1\x91",
                                       "\xD0\x81", "\xD0\xB5", "\xD1\x97", "\xE2\x82\xAC", "\xF0\x9F\x98\x80"};
        const QByteArray raw("\xC0\xC1\xC2\xD0\xD1\xE0\xED\xEF\xF0\xF4\xF5\xFF\x80\x8F\x90\x9F\xA0\xB0\xBF");
        // Builds up to eight parts, possibly none. Half of the parts are well-formed pieces, a
        // quarter are bytes from raw, and a quarter are any byte value.
        auto text = [&] {
            QByteArray t;
            for (int n = below(9); n > 0; --n) {
                const int kind = below(4);
                if (kind < 2)
                    t += pieces[below(int(pieces.size()))];
                else if (kind == 2)
                    t += raw[below(int(raw.size()))];
                else
                    t += char(below(256));
            }
            return t;
        };
        // i % 3 chooses the kind of pair: two unrelated texts, a text and an edited copy, or two
        // texts that share a start.
        for (int i = 0; i < 300000; ++i) {
            QByteArray a = text(), b;
            switch (i % 3) {
            case 0:
                b = text();
                break;
            case 1: {
                b = a;
                // at runs up to the size, so an insertion can also go at the end.
                const int at = below(int(b.size()) + 1);
                const int change = below(3);
                // An empty copy always gets a byte inserted. When at equals the size, a change or
                // removal does nothing, so b stays equal to a and the expected order is 0.
                if (change == 0 || b.isEmpty())
                    b.insert(at, char(below(256)));
                else if (at < b.size())
                    change == 1 ? void(b[at] = char(below(256))) : void(b.remove(at, 1));
                break;
            }
            default:
                // Both texts start with the same a and get different tails, so the comparison has
                // to look past the common start.
                b = a + text();
                a += text();
            }
            const int ab = CompareRussian(a.constData(), int(a.size()), b.constData(), int(b.size()));
            const int ba = CompareRussian(b.constData(), int(b.size()), a.constData(), int(a.size()));
            const int keys = KeyOrder(a, b);
            // The comparison must be antisymmetric and agree with the keys. The message gives both
            // texts in hex together with the three results.
            if (ab != -ba || ab != keys) {
                *failure = QStringLiteral("%1 against %2: collation %3, swapped %4, keys %5")
                               .arg(QString::fromLatin1(a.toHex()), QString::fromLatin1(b.toHex()))
                               .arg(ab)
                               .arg(ba)
                               .arg(keys);
                return;
            }
        }
    });
    QVERIFY2(ended, "a comparison does not end");
    QVERIFY2(failure->isEmpty(), qPrintable(*failure));
}

void GridHelpersTest::rankedSortIsTheCollatedOrder_data()
{
    QTest::addColumn<bool>("many"); // four keys of many values, else mixed values with ties (below)
    QTest::addColumn<QString>("select");
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QString>("orderBy");
    const QString table = QStringLiteral("SELECT * FROM r");
    // The engine reads these rows out of id order.
    const QString shuffled = QStringLiteral("SELECT * FROM (SELECT * FROM r ORDER BY dc DESC, n)");
    QTest::newRow("text") << false << table << "0a" << "name COLLATE RUSSIAN";
    QTest::newRow("text descending") << false << table << "0d" << "name COLLATE RUSSIAN DESC";
    QTest::newRow("text, read out of id order") << false << shuffled << "0a" << "name COLLATE RUSSIAN";
    QTest::newRow("numbers descending, then text") << false << table << "1d,0a" << "n DESC, name COLLATE RUSSIAN";
    QTest::newRow("text descending, then numbers") << false << table << "0d,1a" << "name COLLATE RUSSIAN DESC, n";
    QTest::newRow("dates, text, numbers") << false << table << "2a,0d,1d" << "dc, name COLLATE RUSSIAN DESC, n DESC";
    QTest::newRow("dates, text, read out of id order") << false << shuffled << "2d,0a" << "dc DESC, name COLLATE RUSSIAN";
    // So many distinct values in four keys that their ranks do not fit in one
    // number; every row's values are another's too, so the id decides
    // between them, and the rows come in reverse id order.
    QTest::newRow("four keys of many values, ties, read in reverse id order")
        << true << QStringLiteral("SELECT * FROM (SELECT * FROM r ORDER BY id DESC)") << "0d,1a,2a,3a"
        << "name COLLATE RUSSIAN DESC, n, dc, m";
}

void GridHelpersTest::rankedSortIsTheCollatedOrder()
{
    QFETCH(bool, many);
    QFETCH(QString, select);
    QFETCH(QString, sort);
    QFETCH(QString, orderBy);
    Database db;
    db.open(QStringLiteral(":memory:"));
    RegisterSqlFunctions(db);
    db.exec(QStringLiteral("CREATE TABLE r (id integer PRIMARY KEY, name, n, dc text, m)"));
    if (many) {
        // Rows j and j + 70000 hold the same values.
        db.exec(QStringLiteral("WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM s WHERE i<140000) "
                               "INSERT INTO r SELECT i, printf('Гараж %d', ((i%70000)*7919)%70001), ((i%70000)*31)%70001, "
                               "date('1900-01-01', '+' || (((i%70000)*17)%70001) || ' days'), -(i%70000) FROM s"));
    } else {
        // Texts equal but for case or ё, NULLs, an empty text, digit runs,
        // numbers in the text column (an integer and an equal real), Latin
        // case variants and blobs; numbers with ties, NULLs and an equal
        // integer and real; dates with NULLs. The periods differ, so every
        // combination turns up.
        const QVariantList names{QStringLiteral("Гараж 1"), QStringLiteral("гараж 1"), QStringLiteral("ГАРАЖ 1"), QStringLiteral("Гараж 10"),
                                 QStringLiteral("Гараж 9"), QStringLiteral("Ёлка"), QStringLiteral("елка"), QStringLiteral("Елка"),
                                 QStringLiteral("ёлка"), QVariant(), QStringLiteral(""), QStringLiteral("apple"), QStringLiteral("Apple"),
                                 qint64(7), 7.0, QStringLiteral("бокс ")};
        // The three lists have 16, 6 and 4 entries. Cycling through them with i gives a row for
        // every combination within the 120 rows.
        const QVariantList numbers{qint64(1), 1.0, qint64(2), QVariant(), qint64(-3), 2.5};
        const QVariantList dates{QStringLiteral("2026-01-02"), QVariant(), QStringLiteral("2025-12-31"), QStringLiteral("2026-01-02")};
        for (int i = 0; i < 120; ++i) {
            Statement q = db.prepare(QStringLiteral("INSERT INTO r (id, name, n, dc) VALUES (?1, ?2, ?3, ?4)"));
            // Ids fall from 1000 in steps of 7 down to 167, so the insert order is the reverse of
            // the id order.
            q.bindInt(1, 1000 - i * 7).bind(2, names[i % names.size()]).bind(3, numbers[i % numbers.size()]).bind(4, dates[i % dates.size()]);
            q.exec();
        }
        // Two blob names with small ids. Blobs are also in the name column that is sorted with the
        // collation.
        db.exec(QStringLiteral("INSERT INTO r (id, name, n, dc) VALUES (5, X'0102', 2, NULL), (6, X'01', NULL, '2026-01-02')"));
    }
    QVector<qint64> expected;
    // The reference order: the plain SQL sort with COLLATE RUSSIAN on names and the id as the last
    // key, which is the tie rule the model must follow.
    Statement plain = db.prepare(QStringLiteral("SELECT id FROM (%1) ORDER BY %2, id").arg(select, orderBy));
    while (plain.step())
        expected << plain.value(0).toLongLong();

    // A model with no grid. n and m are Integer columns and dc a Date column, so the sort is
    // tested with four kinds of key.
    ListModel list;
    list.setColumns({listColumn("col_Name", "name", ListColumn::Kind::Text), listColumn("col_N", "n", ListColumn::Kind::Integer),
                     listColumn("col_Date", "dc", ListColumn::Kind::Date), listColumn("col_M", "m", ListColumn::Kind::Integer)});
    list.setQuery(db, select);
    // The keys are set after the query, so the rows already read must be put in the new order.
    list.setSortColumns(parseSort(sort));
    QVector<qint64> shown;
    for (int r = 0; r < list.rowCount(); ++r)
        shown << list.id(r);
    QCOMPARE(shown, expected);
}

void GridHelpersTest::sortSetBeforeTheQuery()
{
    // A list loads its sort keys before its first query.
    ListGrid g(false);
    g.add(QStringLiteral("б"), {}, {}, {});
    g.add(QStringLiteral("в"), {}, {}, {});
    g.add(QStringLiteral("а"), {}, {}, {});
    // The sort is set while the model has no query; the first read after open already follows it.
    g.list().setSortColumns({{0, Qt::DescendingOrder}});
    g.open();
    QCOMPARE(g.names(), (QStringList{QStringLiteral("в"), QStringLiteral("б"), QStringLiteral("а")}));
}

void GridHelpersTest::headerClicks()
{
    ListModel p;
    QSignalSpy spy(&p, &ListModel::sortColumnsChanged);
    // Without the add flag, the click replaces the keys with that column, ascending. Clicking the
    // same column again flips it to descending.
    p.toggleSortColumn(1, false);
    QCOMPARE(p.sortColumns(), parseSort("1a"));
    p.toggleSortColumn(1, false);
    QCOMPARE(p.sortColumns(), parseSort("1d"));
    // With the add flag, the column is appended as a further key; clicking it again flips only
    // that key.
    p.toggleSortColumn(0, true);
    QCOMPARE(p.sortColumns(), parseSort("1d,0a"));
    p.toggleSortColumn(0, true);
    QCOMPARE(p.sortColumns(), parseSort("1d,0d"));
    // sortPlace is the column's 0-based position among the keys, and -1 when the column is not a
    // key.
    QCOMPARE(p.sortPlace(0), 1);
    QCOMPARE(p.columnSortOrder(0), Qt::DescendingOrder);
    p.toggleSortColumn(2, false);
    QCOMPARE(p.sortColumns(), parseSort("2a"));
    QCOMPARE(p.sortPlace(1), -1);
    // sort(-1) clears all keys.
    p.sort(-1);
    QVERIFY(p.sortColumns().isEmpty());
    // Five toggles and the clear make six changes, and each of them emitted the signal.
    QCOMPARE(spy.count(), 6);
    // The same column given twice keeps only its first entry and order.
    p.setSortColumns(parseSort("3a,3d,0a"));
    QCOMPARE(p.sortColumns(), parseSort("3a,0a"));
}

void GridHelpersTest::sortKeysRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    Grid saved;
    saved.list().setSortColumns(parseSort("2d,0a"));
    {
        IniFile ini(path);
        SaveGridSortToIni(ini, &saved.view, QStringLiteral("Test_List"));
    }
    {
        const IniFile ini(path);
        // For each column in view order, Index holds its place among the sort keys (-1 for none),
        // and Order holds 1 for ascending, 2 for descending and 0 for none. Column 0 is the second
        // key, ascending, so it has 1 and 1; column 2 is the first key, descending, so it has 0
        // and 2.
        const QStringList expected{"Sort_Index_Column_0", "1", "Sort_Order_Column_0", "1",
                                   "Sort_Index_Column_1", "-1", "Sort_Order_Column_1", "0",
                                   "Sort_Index_Column_2", "0", "Sort_Order_Column_2", "2",
                                   "Sort_Index_Column_3", "-1", "Sort_Order_Column_3", "0"};
        QStringList stored;
        for (const QString &key : ini.readSection(QStringLiteral("Test_List")))
            stored << key << ini.readString(QStringLiteral("Test_List"), key);
        QCOMPARE(stored, expected);
    }
    Grid loaded;
    {
        IniFile ini(path);
        LoadGridSortFromIni(ini, &loaded.view, QStringLiteral("Test_List"));
    }
    QCOMPARE(loaded.list().sortColumns(), parseSort("2d,0a"));
    QCOMPARE(loaded.names(), saved.names());
    // Dates descending put the NULL date last, and the later name key orders nothing here because
    // all dates differ.
    QCOMPARE(loaded.names(), (QStringList{"Иванов", "иванова", "Петров", "Сидоров"}));
}

void GridHelpersTest::loadSortKeys_data()
{
    QTest::addColumn<QStringList>("keys"); // key=value lines of the section
    QTest::addColumn<QString>("sort");
    QTest::newRow("no keys: unsorted") << QStringList{} << "";
    // Column 3 has place 0 and order 1, and column 0 has place 1 and order 2, so the loaded keys
    // are 3 ascending, then 0 descending.
    QTest::newRow("two columns by place") << QStringList{"Sort_Index_Column_0=1", "Sort_Order_Column_0=2", "Sort_Index_Column_3=0", "Sort_Order_Column_3=1"} << "3a,0d";
    QTest::newRow("place past the last column") << QStringList{"Sort_Index_Column_0=4", "Sort_Order_Column_0=1"} << "";
    QTest::newRow("order 3") << QStringList{"Sort_Index_Column_0=0", "Sort_Order_Column_0=3"} << "";
    QTest::newRow("order -1") << QStringList{"Sort_Index_Column_0=0", "Sort_Order_Column_0=-1"} << "";
    QTest::newRow("order 0 with a place") << QStringList{"Sort_Index_Column_0=0", "Sort_Order_Column_0=0"} << "";
    QTest::newRow("order without a place") << QStringList{"Sort_Order_Column_0=1"} << "";
    QTest::newRow("negative place") << QStringList{"Sort_Index_Column_0=-2", "Sort_Order_Column_0=1"} << "";
    QTest::newRow("not a number") << QStringList{"Sort_Index_Column_0=x", "Sort_Order_Column_0=1"} << "";
    QTest::newRow("column the list does not have") << QStringList{"Sort_Index_Column_7=0", "Sort_Order_Column_7=1"} << "";
    // Column 1 is valid and kept. Column 2's order 5 is neither 1 nor 2, so its key is dropped.
    QTest::newRow("valid kept, invalid dropped") << QStringList{"Sort_Index_Column_1=0", "Sort_Order_Column_1=2", "Sort_Index_Column_2=1", "Sort_Order_Column_2=5"} << "1d";
}

void GridHelpersTest::loadSortKeys()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, sort);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    {
        IniFile ini(path);
        // A key in another section, which must not be read for Test_List.
        ini.writeString(QStringLiteral("Other"), QStringLiteral("Sort_Index_Column_0"), QStringLiteral("0"));
        for (const QString &line : keys)
            ini.writeString(QStringLiteral("Test_List"), line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    Grid g;
    // A sort already on the list. Loading replaces it even when the section yields no key, leaving
    // the list unsorted.
    g.list().setSortColumns(parseSort("1a")); // a sort the layout had before
    IniFile ini(path);
    LoadGridSortFromIni(ini, &g.view, QStringLiteral("Test_List"));
    QCOMPARE(g.list().sortColumns(), parseSort(sort));
    if (sort.isEmpty())
        QCOMPARE(g.names(), (QStringList{"Иванов", "Петров", "Сидоров", "иванова"}));
}

void GridHelpersTest::sortKeysFollowColumnPositions()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    const QString section = QStringLiteral("Test_List");
    Grid saved;
    // The comment now stands at view place 0; the name, amount and date move one place right.
    saved.view.moveColumnTo(3, 0); // comment first
    saved.list().setSortColumns(parseSort("3a,0d"));
    {
        IniFile ini(path);
        SaveGridSortToIni(ini, &saved.view, section);
    }
    const IniFile stored(path);
    // Keys are stored by view place: place 0 is now the comment, which is the first key,
    // ascending.
    QCOMPARE(stored.readInteger(section, "Sort_Index_Column_0", -9), 0); // the comment, now in front
    QCOMPARE(stored.readInteger(section, "Sort_Order_Column_0", -9), 1);
    QCOMPARE(stored.readInteger(section, "Sort_Index_Column_1", -9), 1); // the name, moved one right
    QCOMPARE(stored.readInteger(section, "Sort_Order_Column_1", -9), 2);
    // Place 3 now holds the date, which is not a key.
    QCOMPARE(stored.readInteger(section, "Sort_Index_Column_3", -9), -1);

    Grid sameLayout;
    sameLayout.view.moveColumnTo(3, 0);
    IniFile ini(path);
    LoadGridSortFromIni(ini, &sameLayout.view, section);
    QCOMPARE(sameLayout.list().sortColumns(), parseSort("3a,0d"));
    // Keys go by place in the view: the same file over the unmoved layout.
    Grid unmoved;
    // In the unmoved layout, place 0 is the name and place 1 the amount, so the same file sorts
    // those columns instead.
    LoadGridSortFromIni(ini, &unmoved.view, section);
    QCOMPARE(unmoved.list().sortColumns(), parseSort("0a,1d"));
}

namespace {
// Sixty rows "Строка 1" .. "Строка 60", shown by name descending (60 first),
// with `marked` rows carrying the comment "метка".
void fillNumbered(ListGrid &g, const QList<int> &marked, int pageSize)
{
    // Row i has amount i and a date i days after one base date. Digit runs sort by value, so the
    // descending name sort puts "Строка 60" at display row 0 and "Строка 1" at row 59: display row
    // r holds "Строка 60 - r".
    for (int i = 1; i <= 60; ++i)
        g.add(QStringLiteral("Строка %1").arg(i), i, QDate(2026, 1, 1).addDays(i),
              marked.contains(i) ? QStringLiteral("метка") : QStringLiteral("обычная"));
    g.list().setSortColumns({{0, Qt::DescendingOrder}});
    g.open(pageSize);
}
} // namespace

void GridHelpersTest::searchAcrossPages_data()
{
    QTest::addColumn<int>("pageSize");
    QTest::newRow("pages of four") << 4;
    QTest::newRow("pages of one") << 1;
    QTest::newRow("one page") << 1000;
}

void GridHelpersTest::searchAcrossPages()
{
    QFETCH(int, pageSize);
    DialogRecorder dialogs;
    ListGrid g(false);
    fillNumbered(g, {58, 31, 7}, pageSize);
    // Each search continues from the previous hit, crossing page borders whatever the page size.
    for (const int hit : {2, 29, 53}) { // display rows of 58, 31 and 7
        SearchInGrid(&g.view, &g.view, QStringLiteral("МЕТКА"));
        QCOMPARE(g.view.currentIndex(), g.at(hit, 3));
        QCOMPARE(g.nameAt(hit), QStringLiteral("Строка %1").arg(60 - hit));
    }
    // A fourth search finds no further mark; the focus stays on row 53.
    SearchInGrid(&g.view, &g.view, QStringLiteral("метка"));
    QCOMPARE(dialogs.texts(), QStringList{NotFound});
    QCOMPARE(g.view.currentIndex().row(), 53);
    // A text only the last row of the display order holds, from the top; dates by their shown text.
    g.view.focusRow(0);
    SearchInGrid(&g.view, &g.view, QStringLiteral("02.01.2026"));
    QCOMPARE(g.view.currentIndex(), g.at(59, 2));
}

void GridHelpersTest::locateAcrossPages()
{
    ListGrid g(false);
    fillNumbered(g, {}, 4);
    // Ascending by name, so display row r holds the row with id r + 1.
    g.list().setSortColumns({{0, Qt::AscendingOrder}}); // Строка 1, 2, ... 60
    QVERIFY(g.view.focusId(37));
    QCOMPARE(g.view.focusedRow(), 36);
    QCOMPARE(g.view.focusedField("name").toString(), QStringLiteral("Строка 37"));
    // An id that is not in the list returns false and leaves the focus on row 36.
    QVERIFY(!g.view.focusId(99));
    QCOMPARE(g.view.focusedRow(), 36);
    // The edited row sorts elsewhere: "Строка 05" equals "Строка 5" and follows it by id.
    g.db.exec(QStringLiteral("UPDATE t SET name='Строка 05' WHERE id=37"));
    g.list().requery();
    QVERIFY(g.view.focusId(37));
    QCOMPARE(g.view.focusedRow(), 5);
    QCOMPARE(g.nameAt(4), QStringLiteral("Строка 5"));
    QCOMPARE(g.view.focusedField("name").toString(), QStringLiteral("Строка 05"));
    QCOMPARE(g.nameAt(59), QStringLiteral("Строка 60"));
}

void GridHelpersTest::sumsInKopecks()
{
    ListGrid g(false);
    for (int i = 0; i < 10; ++i) {
        g.add(QStringLiteral("a"), 0.1, {}, {});
        g.add(QStringLiteral("b"), 0.2, {}, {});
    }
    g.add(QStringLiteral("c"), QVariant(), {}, {});
    g.add(QStringLiteral("d"), -0.05, {}, {});
    g.open(3);
    // Twenty amounts of 0.1 and 0.2 give 300 kopecks exactly, the NULL is passed over, and -0.05
    // brings the total to 295. The sum covers all 22 rows, although a page holds three.
    QCOMPARE(g.list().sum(1).kopecks(), 295);
    // Column 0 is text and gives an empty Money.
    QCOMPARE(g.list().sums({1, 0}), (QVector<Money>{Money::fromKopecks(295), Money()}));
    // A re-query sums again.
    g.db.exec(QStringLiteral("UPDATE t SET amount=1000.01 WHERE name='c'"));
    g.list().requery();
    // 295 plus 100001 kopecks for the row that was NULL gives 100296.
    QCOMPARE(g.list().sum(1).kopecks(), 100296);
}

// A column or field name the list does not have is a fault of the program:
// it throws where it is used instead of reading as an empty cell, a zero sum
// or a column skipped.
void GridHelpersTest::misspelledNamesThrow()
{
    ListGrid g;
    QCOMPARE(g.list().columnByName(QStringLiteral("col_Amount")), 1);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, g.list().columnByName(QStringLiteral("col_Amuont")));
    QCOMPARE(g.list().findColumn(QStringLiteral("col_Amuont")), std::nullopt);
    // Field names ignore case. Row 0's amount of 1510.00 reads as 151000 kopecks.
    QCOMPARE(g.list().field(0, QStringLiteral("AMOUNT")).value<Money>(), Money::fromKopecks(151000));
    QVERIFY(g.list().field(-1, QStringLiteral("amount")).isNull()); // no row: nothing to read
    QVERIFY_THROWS_EXCEPTION(std::logic_error, g.list().field(0, QStringLiteral("amuont")));
    // One unknown column in the list makes the whole call throw.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, g.list().sums({1, -1}));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, g.list().sum(4));
    // A column whose field the SELECT does not give, set before or after it.
    ListColumn wrong = listColumn(QStringLiteral("col_Total"), QStringLiteral("totl"), ListColumn::Kind::Money);
    QVERIFY_THROWS_EXCEPTION(std::logic_error, g.view.setColumns({wrong}));
    // The SELECT lacks the comment field that one of the set columns uses.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, g.list().setQuery(g.db, QStringLiteral("SELECT id, name, amount, dc FROM t")));
    // A list cleared has no fields to check against.
    g.list().clear();
    // After clear there is no query to check the field against, so the column is accepted.
    g.view.setColumns({wrong});
    QCOMPARE(g.list().columnByName(QStringLiteral("col_Total")), 0);
}

void GridHelpersTest::deletedRowsAndParameters()
{
    ListGrid g(false);
    g.add(QStringLiteral("малая"), 5.0, {}, {});
    g.add(QStringLiteral("большая"), 50.0, {}, {});
    g.add(QStringLiteral("средняя"), 20.0, {}, {});
    g.db.exec(QStringLiteral("UPDATE t SET is_del=1 WHERE name='большая'"));
    g.list().setPageSize(1);
    // The parameter keeps amounts above 10, so the query gives the 50 and the 20.
    g.list().setQuery(g.db, QStringLiteral("SELECT * FROM t WHERE amount > :least"), {{QStringLiteral(":least"), 10.0}});
    QCOMPARE(g.names(), (QStringList{"большая", "средняя"}));
    // The deleted row stays in the list. It is marked as deleted and painted in the disabled text
    // colour.
    QVERIFY(g.list().isDeleted(0));
    QVERIFY(!g.list().isDeleted(1));
    const QColor grey = QPalette().color(QPalette::Disabled, QPalette::Text);
    QCOMPARE(g.view.cellTextColor(0, 0), grey);
    QVERIFY(g.view.cellTextColor(1, 0) != grey);
    // The sum includes the deleted row: 5000 plus 2000 kopecks.
    QCOMPARE(g.list().sum(1).kopecks(), 7000);
}

namespace {
// Total width of the columns that are not hidden.
int shownWidth(const DataGrid &grid)
{
    int w = 0;
    for (int c = 0; c < grid.model()->columnCount(); ++c)
        if (!grid.isColumnHidden(c))
            w += grid.columnWidth(c);
    return w;
}
} // namespace

void GridHelpersTest::columnsShareTheWidth()
{
    Grid g;
    g.view.resize(600, 300);
    g.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    const int room = g.view.viewport()->width();
    // The shown columns fill the viewport exactly. Equal stored widths give shares within 2 pixels
    // of each other, because of rounding.
    QCOMPARE(shownWidth(g.view), room);
    QVERIFY2(qAbs(g.view.columnWidth(0) - g.view.columnWidth(3)) <= 2,
             qPrintable(QStringLiteral("%1 %2").arg(g.view.columnWidth(0)).arg(g.view.columnWidth(3))));
    // Stored widths are proportions: three to one.
    g.view.setStoredColumnWidth(0, 300);
    QCOMPARE(shownWidth(g.view), room);
    QVERIFY(qAbs(g.view.columnWidth(0) - 3 * g.view.columnWidth(1)) <= 3);
    g.view.resize(900, 300);
    QTRY_COMPARE(shownWidth(g.view), g.view.viewport()->width());
    // A resize changes the shown widths but not the stored ones.
    QCOMPARE(g.view.storedColumnWidth(0), 300);
    QVERIFY(qAbs(g.view.columnWidth(0) - 3 * g.view.columnWidth(1)) <= 3);
    // Dragging a border takes the room from the right-hand neighbour.
    const int first = g.view.columnWidth(0), second = g.view.columnWidth(1), third = g.view.columnWidth(2);
    // The 40 pixels come out of column 1 only; column 2 keeps its width, and the total still fills
    // the viewport.
    g.view.setColumnWidth(0, first + 40);
    QCOMPARE(g.view.columnWidth(1), second - 40);
    QCOMPARE(g.view.columnWidth(2), third);
    QCOMPARE(shownWidth(g.view), g.view.viewport()->width());
    // The stored width of column 0 grows with the drag.
    QVERIFY(g.view.storedColumnWidth(0) > 300);
}

void GridHelpersTest::hiddenColumnKeepsItsWidth()
{
    Grid g;
    g.view.resize(600, 300);
    g.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    // The stored width is set before hiding, and hiding keeps it, so the column comes back with
    // its proportion.
    g.view.setStoredColumnWidth(3, 150);
    g.view.setColumnVisible(3, false);
    QVERIFY(g.view.isColumnHidden(3));
    QCOMPARE(g.view.storedColumnWidth(3), 150);
    QCOMPARE(shownWidth(g.view), g.view.viewport()->width()); // the others fill the room
    g.view.setColumnVisible(3, true);
    QVERIFY(g.view.columnWidth(3) > 0);
    QCOMPARE(g.view.storedColumnWidth(3), 150);
    QCOMPARE(shownWidth(g.view), g.view.viewport()->width());
}

void GridHelpersTest::incrementalSearchUsesNameColumn()
{
    ListGrid g(false);
    // Looking the first key up in the focused comment column would land on
    // the last row ("пастила") instead of the first.
    g.add(QStringLiteral("Петров"), {}, {}, QStringLiteral("яблоко"));
    g.add(QStringLiteral("Павлов"), {}, {}, QStringLiteral("абрикос"));
    g.add(QStringLiteral("Авдеев"), {}, {}, QStringLiteral("пастила"));
    g.open();
    g.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    // The comment column has the focus; typing still looks names up.
    g.view.setCurrentIndex(g.at(0, 3));
    typeText(&g.view, QStringLiteral("п"));
    QCOMPARE(g.view.focusedRow(), 0);
    // The typed keys build up to "па", which moves the focus to Павлов.
    typeText(&g.view, QStringLiteral("а"));
    QCOMPARE(g.view.focusedRow(), 1);
    QCOMPARE(g.view.incrementalSearchText(), QStringLiteral("па"));
    // A move ends the search; a lone Shift (as before a capital) does not.
    g.view.focusRow(2);
    QVERIFY(g.view.incrementalSearchText().isEmpty());
    typeText(&g.view, QStringLiteral("п"));
    // From row 2, the search for "п" wraps round to row 0.
    QCOMPARE(g.view.focusedRow(), 0); // round to the top
    // Shift and Control pressed alone keep the typed text, so "а" extends it to "па" again.
    QTest::keyClick(&g.view, Qt::Key_Shift);
    QTest::keyClick(&g.view, Qt::Key_Control);
    typeText(&g.view, QStringLiteral("а"));
    QCOMPARE(g.view.focusedRow(), 1);
    QCOMPARE(g.view.incrementalSearchText(), QStringLiteral("па"));
}

void GridHelpersTest::contextMenuEverywhere_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("area");
    QTest::newRow("data cell") << "cell" << int(DataGrid::HitArea::DataCell);
    QTest::newRow("column header") << "header" << int(DataGrid::HitArea::ColumnHeader);
    QTest::newRow("row indicator") << "indicator" << int(DataGrid::HitArea::RowIndicator);
    QTest::newRow("corner") << "corner" << int(DataGrid::HitArea::IndicatorHeader);
}

void GridHelpersTest::contextMenuEverywhere()
{
    QFETCH(QString, where);
    QFETCH(int, area);
    Grid g;
    g.view.resize(600, 300);
    g.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    QSignalSpy spy(&g.view, &DataGrid::contextMenuAt);
    // A point in the given region at row 1 and column 1; the test needs a target widget to send
    // the event to.
    const GridSpot spot = gridSpot(&g.view, where, 1, 1);
    QVERIFY(spot.target);
    sendContextMenu(spot);
    QCOMPARE(spy.count(), 1);
    // Each region emits contextMenuAt once, with a point that hitTest puts back into the same
    // region.
    QCOMPARE(int(g.view.hitTest(spy[0][0].toPoint())), area);
}

void GridHelpersTest::listMenuByRegion_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("addShown");
    QTest::addColumn<bool>("recordItemsShown");
    QTest::newRow("data cell") << "cell" << true << true;
    QTest::newRow("column header") << "header" << false << false;
    QTest::newRow("corner") << "corner" << false << false;
    QTest::newRow("row indicator") << "indicator" << true << true;
}

void GridHelpersTest::listMenuByRegion()
{
    QFETCH(QString, where);
    QFETCH(bool, addShown);
    QFETCH(bool, recordItemsShown);
    Database db;
    db.open(QStringLiteral(":memory:"));
    db.exec(QStringLiteral("CREATE TABLE t (id integer PRIMARY KEY, name text)"));
    db.exec(QStringLiteral("INSERT INTO t VALUES (1, 'Иванов')"));
    OwnActionsList list;
    list.Grid->model()->setQuery(db, QStringLiteral("SELECT * FROM t"));
    list.resize(600, 300);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));

    // The "Колонки" submenu goes before the wrap item, after a separator.
    auto *menu = list.findChild<QMenu *>(QStringLiteral("PopupMenu"));
    QVERIFY(menu);
    QStringList items;
    for (const QAction *a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->text());
    QCOMPARE(items, (QStringList{"add", "view", "extra", "-", "pm_ShowColumns", "-", "wrap"}));

    bool add = false, view = false, extra = false, onToolBar = false;
    QVERIFY(withGridContextMenu(list.Grid, where, 1, [&](QMenu *open) {
        // An item counts only if it is both in the open menu and visible, since a hidden action
        // can still be in the menu.
        const auto offered = [open](QAction *a) { return open->actions().contains(a) && a->isVisible(); };
        add = offered(list.add);
        view = offered(list.view);
        extra = offered(list.extra);
        // The toolbar keeps its buttons whatever the menu offers.
        onToolBar = list.ToolBar->widgetForAction(list.add)->isVisible() && list.ToolBar->widgetForAction(list.view)->isVisible();
    }));
    QCOMPARE(add, addShown);
    QCOMPARE(view, recordItemsShown);
    QCOMPARE(extra, recordItemsShown);
    QVERIFY(onToolBar);
    // Every item is back in its place once the menu has closed.
    QStringList after;
    for (const QAction *a : menu->actions())
        after << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->menu()->objectName() : a->text());
    QCOMPARE(after, items);
    // After the menu closes, every action it hid is visible again, so the next menu starts
    // complete.
    QVERIFY(list.add->isVisible() && list.view->isVisible() && list.extra->isVisible());
}

void GridHelpersTest::moneyColumnFormat()
{
    // Globals that the format reads when it is set; init restores them before the next test.
    ShowCurrencyInGrid = true;
    CustomCurrency = QStringLiteral(" руб.");
    ListColumn amount, debt;
    amount.kind = debt.kind = ListColumn::Kind::Money;
    SetBCDFieldFormat(amount);
    SetFloatFieldFormat(debt);
    // 500 kopecks shows as "5,00" with a decimal comma, followed by the currency text. A negative
    // amount keeps its minus sign, and NULL gives an empty text.
    QCOMPARE(amount.format(QVariant::fromValue(Money::fromKopecks(500))), QStringLiteral("5,00 руб."));
    QCOMPARE(debt.format(QVariant::fromValue(Money::fromKopecks(-500))), QStringLiteral("-5,00 руб."));
    QCOMPARE(amount.format(QVariant()), QString());
    // The options reach a column when the format is set again.
    ShowCurrencyInGrid = false;
    // The format was captured when it was set: changing the option alone leaves the column as it
    // was until SetBCDFieldFormat runs again.
    QCOMPARE(amount.format(QVariant::fromValue(Money::fromKopecks(500))), QStringLiteral("5,00 руб."));
    SetBCDFieldFormat(amount);
    QCOMPARE(amount.format(QVariant::fromValue(Money::fromKopecks(500))), QStringLiteral("5,00"));
}

void GridHelpersTest::moneyCellWholeOrVisiblyCut_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<qint64>("kopecks");
    QTest::addColumn<int>("storedWidth");
    QTest::addColumn<bool>("fits");
    for (const bool wrap : {false, true}) {
        const char *mode = wrap ? "wrapped" : "one line";
        // Stored width 45 is too narrow and 160 wide enough for these amounts. The view's width of
        // 420 is shared out by the stored widths' proportions.
        QTest::addRow("%s: a huge balance in a narrow cell", mode) << wrap << Q_INT64_C(9999974424) << 45 << false;
        QTest::addRow("%s: a huge debt in a narrow cell", mode) << wrap << Q_INT64_C(-9999999999) << 45 << false;
        QTest::addRow("%s: a huge balance in a wide cell", mode) << wrap << Q_INT64_C(9999974424) << 160 << true;
    }
}

// A money cell shows its whole amount on one line, or, where the cell is too
// narrow, its leading characters and "…": never a part of the digits that
// reads as another number, wrapped or not.
void GridHelpersTest::moneyCellWholeOrVisiblyCut()
{
    QFETCH(bool, wrap);
    QFETCH(qint64, kopecks);
    QFETCH(int, storedWidth);
    QFETCH(bool, fits);
    Grid g(false);
    // The amount is written as a real of kopecks divided by 100.
    g.add(QStringLiteral("Иванов Иван Иванович"), double(kopecks) / 100, QDate(2026, 3, 1), QStringLiteral("длинное примечание к строке"));
    g.open();
    g.view.resize(420, 200);
    g.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g.view));
    g.view.setStoredColumnWidth(1, storedWidth);
    g.view.setWrapInCell(wrap);
    const QString whole = g.list().displayText(0, 1);
    // Digit groups are split by no-break spaces, and the minus sign and decimal comma are kept.
    QCOMPARE(whole, kopecks > 0 ? QStringLiteral("99\u00A0999\u00A0744,24") : QStringLiteral("-99\u00A0999\u00A0999,99"));
    const QRect cell = g.view.visualRect(g.at(0, 1));
    // The text's width plus 8 pixels is compared with the cell, so the fits value in the data has
    // to agree with the layout.
    QCOMPARE(g.view.fontMetrics().horizontalAdvance(whole) + 8 <= cell.width(), fits);

    // Records every text that painting draws, together with its rectangle, so the test can see
    // what the cell actually shows.
    PaintedTexts painted(g.view.viewport()->size());
    g.view.viewport()->render(&painted);
    const QVector<PaintedTexts::Item> items = painted.itemsIn(cell);
    QVERIFY(!items.isEmpty());
    QString shown;
    for (const PaintedTexts::Item &item : items) {
        shown += item.text;
        // Every painted piece must stay within the cell, with one pixel of slack on the right.
        QVERIFY2(item.rect.left() >= cell.left() && item.rect.right() <= cell.right() + 1,
                 qPrintable(QStringLiteral("\"%1\" painted over the cell's edge").arg(item.text)));
        // Every piece starts on the same top as the first one, so nothing has wrapped to a second
        // line, even with wrapping on.
        QCOMPARE(item.rect.top(), items.first().rect.top()); // one line
    }
    if (fits) {
        QCOMPARE(shown, whole);
    } else {
        // A cut text ends with an ellipsis, has at least one character before it, and its start is
        // a prefix of the whole amount, so it cannot read as a different number.
        QVERIFY2(shown.endsWith(QChar(0x2026)) && shown.size() > 1 && whole.startsWith(shown.chopped(1)), qPrintable(shown));
    }
}

void GridHelpersTest::disableEditControls()
{
    QDialog form;
    auto *edit = new QLineEdit(&form);
    auto *check = new QCheckBox(&form);
    auto *money = new TKtCurrencyEdit(&form);
    auto *date = new TKtDateEdit(&form);
    auto *combo = new QComboBox(&form);
    auto *memo = new QPlainTextEdit(&form);
    auto *radio = new QRadioButton(&form);
    auto *button = new QPushButton(&form);
    auto *grid = new QTableView(&form);
    auto *group = new QGroupBox(&form);
    auto *inGroup = new QLineEdit(group);
    auto *tabs = new QTabWidget(&form);
    // Created without a parent; addTab makes the tab widget its parent.
    auto *page = new QWidget;
    auto *onPage = new QComboBox(page);
    tabs->addTab(page, QStringLiteral("Стр."));

    DisableEditControls(&form);

    // Editors are disabled, including those inside a group box or on a tab page. Memos, radio
    // buttons, push buttons, table views and the containers themselves stay enabled.
    for (QWidget *w : QList<QWidget *>{edit, check, money, date, combo, inGroup, onPage})
        QVERIFY2(!w->isEnabled(), w->metaObject()->className());
    for (QWidget *w : QList<QWidget *>{memo, radio, button, grid, group, tabs, page})
        QVERIFY2(w->isEnabled(), w->metaObject()->className());
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    // The disabled text grey is written into the Active colour role, so the text reads grey while
    // the control is disabled.
    QCOMPARE(combo->palette().color(QPalette::Active, QPalette::ButtonText), grey);
    QCOMPARE(onPage->palette().color(QPalette::Active, QPalette::Text), grey);
}

void GridHelpersTest::setControlEnabledGreysText()
{
    QComboBox combo;
    SetControlEnabled(&combo, false);
    QVERIFY(!combo.isEnabled());
    // Disabling puts the disabled text colour into the Active role.
    QCOMPARE(combo.palette().color(QPalette::Active, QPalette::Text),
             QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    SetControlEnabled(&combo, true);
    QVERIFY(combo.isEnabled());
    // Enabling does the reverse: it puts the active text colour into the Disabled role.
    QCOMPARE(combo.palette().color(QPalette::Disabled, QPalette::Text),
             QApplication::palette().color(QPalette::Active, QPalette::Text));
}

void GridHelpersTest::parentForm()
{
    QMainWindow main;
    auto *frame = new QWidget;
    main.setCentralWidget(frame);
    auto *grid = new QTableView(frame);
    // The form is the nearest window above the widget: here the main window hosting the frame.
    QCOMPARE(GetParentForm(grid), &main);
    QCOMPARE(GetParentForm(frame), &main);

    QDialog dialog(&main);
    auto *panel = new QWidget(&dialog);
    auto *edit = new QLineEdit(panel);
    QCOMPARE(GetParentForm(edit), &dialog);
    // A dialog that is a form itself has the window above it as its parent form, not itself.
    QCOMPARE(GetParentForm(&dialog), &main);

    QWidget loose;
    auto *label = new QLabel(&loose);
    // A top-level plain widget is no form, so neither it nor its children have one.
    QCOMPARE(GetParentForm(label), nullptr); // a frame that no form hosts
    QCOMPARE(GetParentForm(&loose), nullptr);
    QCOMPARE(GetParentForm(nullptr), nullptr);
}

// Creates the application and runs every private slot, each once per data row.
QTEST_MAIN(GridHelpersTest)
#include "tst_gridhelpers.moc"
