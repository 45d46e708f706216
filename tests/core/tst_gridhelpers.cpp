// The search dialog and the search in a grid, the multi-column sort and its
// keys in the settings file, money columns, view mode and the parent form.

#include "core/widgets/GridHelpers.h"
#include "core/base/IniFile.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "core/db/ListModel.h"
#include "core/widgets/MultiSortProxyModel.h"
#include "core/widgets/SearchDialog.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QStringListModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString NotFound = QStringLiteral("Записей не найдено!");

// One cell: the raw value for sorting and searching, the formatted text for display.
QStandardItem *cell(const QVariant &value, const QString &display = {})
{
    auto *item = new QStandardItem(display.isEmpty() && value.isValid() ? value.toString() : display);
    item->setData(value, ListModel::ValueRole);
    return item;
}

// A list of four columns: name, amount (money), date, comment.
struct Grid {
    QStandardItemModel model;
    MultiSortProxyModel proxy;
    QTableView view;

    Grid()
    {
        addRow(QStringLiteral("Иванов"), 1510.0, QDate(2026, 3, 1), QStringLiteral("первый"));
        addRow(QStringLiteral("Петров"), 1000.0, QDate(2025, 12, 31), QStringLiteral("Иванову должен"));
        addRow(QStringLiteral("Сидоров"), 25.5, QVariant(), QString());
        addRow(QStringLiteral("иванова"), QVariant(), QDate(2026, 1, 15), QStringLiteral("последний"));
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
    }
    void addRow(const QString &name, const QVariant &amount, const QVariant &date, const QString &comment)
    {
        const QString money = amount.isValid() ? FormatMoneyField({}, amount.toDouble()) : QString();
        const QString shown = date.isValid() ? QLocale().toString(date.toDate(), QLocale::ShortFormat) : QString();
        model.appendRow({cell(name), cell(amount, money), cell(date, shown), cell(comment)});
    }
    QModelIndex at(int row, int column) const { return proxy.index(row, column); }
    QString nameAt(int row) const { return proxy.index(row, 0).data().toString(); }
    QStringList names() const
    {
        QStringList n;
        for (int r = 0; r < proxy.rowCount(); ++r)
            n << nameAt(r);
        return n;
    }
};

// "1d,0a" -> column 1 descending, then column 0 ascending.
SortColumns parseSort(const QString &keys)
{
    SortColumns s;
    for (const QString &part : keys.split(QLatin1Char(','), Qt::SkipEmptyParts))
        s.append({part.chopped(1).toInt(), part.endsWith(QLatin1Char('d')) ? Qt::DescendingOrder : Qt::AscendingOrder});
    return s;
}
} // namespace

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
    void searchDialogAcceptsTextAsTyped();
    void searchDialogCancels_data();
    void searchDialogCancels();

    void searchInGrid_data();
    void searchInGrid();
    void searchNextRunsToTheEnd();
    void searchFollowsSortedRows();

    void proxySorts_data();
    void proxySorts();
    void sortHoldsAcrossReset();
    void headerClicks();
    void sortKeysRoundTrip();
    void loadSortKeys_data();
    void loadSortKeys();

    void moneyColumnFormat();
    void disableEditControls();
    void setControlEnabledGreysText();
    void parentForm();
};

void GridHelpersTest::initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

void GridHelpersTest::cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

void GridHelpersTest::init() { ResetVarsToDefaults(); }

void GridHelpersTest::searchDialogShowsLastText_data()
{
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
    SearchText = last;
    TSearchDialogForm form;
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Поиск"));
    QCOMPARE(form.ed_Search->text(), last);
    QCOMPARE(form.ed_Search->selectedText(), last);
    QCOMPARE(form.btn_Search->isEnabled(), enabled);
    QVERIFY(form.btn_Search->isDefault());
}

void GridHelpersTest::searchDialogButtonFollowsText()
{
    TSearchDialogForm form;
    form.show();
    QVERIFY(!form.btn_Search->isEnabled());
    typeText(form.ed_Search, QStringLiteral(" "));
    QVERIFY(form.btn_Search->isEnabled());
    QTest::keyClick(form.ed_Search, Qt::Key_Backspace);
    QVERIFY(!form.btn_Search->isEnabled());
    // Enter does nothing while the button is disabled.
    QTest::keyClick(form.ed_Search, Qt::Key_Return);
    QVERIFY(form.isVisible());
    typeText(form.ed_Search, QString(70, QChar(0x044F)));
    QCOMPARE(form.ed_Search->text().size(), 64);
}

void GridHelpersTest::searchDialogRefusesWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("lower case") << "drop table";
    QTest::newRow("mixed case") << "SeLeCt";
    QTest::newRow("inside a text") << "undelete";
}

void GridHelpersTest::searchDialogRefusesWords()
{
    QFETCH(QString, text);
    DialogRecorder dialogs;
    SearchText = QStringLiteral("прежний");
    TSearchDialogForm form;
    form.show();
    form.ed_Search->clear();
    typeText(form.ed_Search, text);
    QTest::mouseClick(form.btn_Search, Qt::LeftButton);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, int(mkWarning));
    QVERIFY(form.isVisible());
    QCOMPARE(SearchText, QStringLiteral("прежний"));
}

void GridHelpersTest::searchDialogAcceptsTextAsTyped()
{
    DialogRecorder dialogs;
    TSearchDialogForm form;
    form.show();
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
    QTest::newRow("from the top") << -1 << 0 << false << "иван" << -1 << false << 0 << 0;
    QTest::newRow("ignores case") << -1 << 0 << false << "ИВАНОВА" << -1 << false << 3 << 0;
    QTest::newRow("focused row without a hit is skipped") << 0 << 0 << false << "первый" << -1 << false << -1 << -1;
    QTest::newRow("after a hit: right of it") << 1 << 0 << true << "должен" << -1 << false << 1 << 3;
    QTest::newRow("after a hit: not left of it") << 1 << 3 << true << "Петров" << -1 << false << -1 << -1;
    QTest::newRow("after a hit: next rows") << 0 << 0 << true << "иван" << -1 << false << 1 << 3;
    QTest::newRow("no wrap to the top") << 3 << 0 << true << "иван" << -1 << false << -1 << -1;
    QTest::newRow("money by its value") << -1 << 0 << false << "510" << -1 << false << 0 << 1;
    QTest::newRow("money decimals") << -1 << 0 << false << "25,5" << -1 << false << 2 << 1;
    QTest::newRow("money display text is not searched") << -1 << 0 << false << "1 000" << -1 << false << -1 << -1;
    QTest::newRow("date in short format") << -1 << 0 << false << "31.12" << -1 << false << 1 << 2;
    QTest::newRow("hidden column is skipped") << -1 << 0 << false << "должен" << 3 << false << -1 << -1;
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
    if (hidden >= 0)
        g.view.setColumnHidden(hidden, true);
    if (commentFirst)
        g.view.horizontalHeader()->moveSection(3, 0);
    if (row >= 0)
        g.view.setCurrentIndex(g.at(row, column));
    SetGridCellSelect(&g.view, cellSelect);
    const QModelIndex before = g.view.currentIndex();

    SearchInGrid(&g.view, &g.view, text);

    if (hitRow >= 0) {
        QCOMPARE(g.view.currentIndex(), g.at(hitRow, hitColumn));
        QVERIFY(GridCellSelect(&g.view));
        QVERIFY(CellSelectActive);
        QCOMPARE(g.view.selectionModel()->selectedIndexes(), QModelIndexList{g.at(hitRow, hitColumn)});
        QVERIFY(dialogs.boxes.isEmpty());
    } else {
        QCOMPARE(g.view.currentIndex(), before);
        QVERIFY(!GridCellSelect(&g.view));
        QCOMPARE(dialogs.boxes.size(), 1);
        QCOMPARE(dialogs.boxes[0].kind, int(mkInformation));
        QCOMPARE(dialogs.boxes[0].text, NotFound);
    }
}

void GridHelpersTest::searchNextRunsToTheEnd()
{
    DialogRecorder dialogs;
    Grid g;
    const QList<QModelIndex> hits{g.at(0, 0), g.at(1, 3), g.at(3, 0)};
    for (const QModelIndex &hit : hits) {
        SearchInGrid(&g.view, &g.view, QStringLiteral("иван"));
        QCOMPARE(g.view.currentIndex(), hit);
    }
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
    g.proxy.setSortColumns({{0, Qt::DescendingOrder}}); // Сидоров, Петров, иванова, Иванов
    SearchInGrid(&g.view, &g.view, QStringLiteral("иван"));
    QCOMPARE(g.nameAt(g.view.currentIndex().row()), QStringLiteral("Петров"));
    QCOMPARE(g.view.currentIndex().column(), 3);
}

void GridHelpersTest::proxySorts_data()
{
    QTest::addColumn<QString>("sort");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("none: source order") << "" << QStringList{"Жуков", "Ёлкин", "егоров", "Абрамов", "Елкин"};
    QTest::newRow("text by Russian collation") << "0a" << QStringList{"Абрамов", "егоров", "Елкин", "Ёлкин", "Жуков"};
    QTest::newRow("text descending") << "0d" << QStringList{"Жуков", "Ёлкин", "Елкин", "егоров", "Абрамов"};
    QTest::newRow("numbers by value, nulls first, ties stay") << "1a" << QStringList{"егоров", "Ёлкин", "Елкин", "Жуков", "Абрамов"};
    QTest::newRow("two keys") << "1d,0a" << QStringList{"Абрамов", "Жуков", "Елкин", "Ёлкин", "егоров"};
    QTest::newRow("dates") << "2a,0d" << QStringList{"Ёлкин", "Абрамов", "егоров", "Жуков", "Елкин"};
    QTest::newRow("column past the last is passed over") << "9a,0a" << QStringList{"Абрамов", "егоров", "Елкин", "Ёлкин", "Жуков"};
}

void GridHelpersTest::proxySorts()
{
    QFETCH(QString, sort);
    QFETCH(QStringList, names);
    QStandardItemModel model;
    auto add = [&](const QString &name, const QVariant &amount, const QVariant &date) {
        model.appendRow({cell(name), cell(amount), cell(date)});
    };
    add(QStringLiteral("Жуков"), 10.0, QDate(2026, 1, 2));
    add(QStringLiteral("Ёлкин"), 9, QVariant());
    add(QStringLiteral("егоров"), QVariant(), QDate(2025, 5, 5));
    add(QStringLiteral("Абрамов"), 10, QDate(2024, 1, 1));
    add(QStringLiteral("Елкин"), 9.0, QDate(2026, 1, 2));
    MultiSortProxyModel proxy;
    proxy.setSortColumns({{0, Qt::AscendingOrder}}); // an earlier sort: ties must not keep its order
    proxy.setSourceModel(&model);
    proxy.setSortColumns(parseSort(sort));
    QStringList shown;
    for (int r = 0; r < proxy.rowCount(); ++r)
        shown << proxy.index(r, 0).data().toString();
    QCOMPARE(shown, names);
}

void GridHelpersTest::sortHoldsAcrossReset()
{
    // A list loads its sort keys before its first query, and every query resets the model.
    QStringListModel model;
    MultiSortProxyModel proxy;
    proxy.setSortRole(Qt::DisplayRole);
    proxy.setSourceModel(&model);
    proxy.setSortColumns({{0, Qt::DescendingOrder}});
    model.setStringList({QStringLiteral("б"), QStringLiteral("в"), QStringLiteral("а")});
    QStringList shown;
    for (int r = 0; r < proxy.rowCount(); ++r)
        shown << proxy.index(r, 0).data().toString();
    QCOMPARE(shown, (QStringList{QStringLiteral("в"), QStringLiteral("б"), QStringLiteral("а")}));
}

void GridHelpersTest::headerClicks()
{
    MultiSortProxyModel p;
    QSignalSpy spy(&p, &MultiSortProxyModel::sortColumnsChanged);
    p.toggleSortColumn(1, false);
    QCOMPARE(p.sortColumns(), parseSort("1a"));
    p.toggleSortColumn(1, false);
    QCOMPARE(p.sortColumns(), parseSort("1d"));
    p.toggleSortColumn(0, true);
    QCOMPARE(p.sortColumns(), parseSort("1d,0a"));
    p.toggleSortColumn(0, true);
    QCOMPARE(p.sortColumns(), parseSort("1d,0d"));
    QCOMPARE(p.sortPlace(0), 1);
    QCOMPARE(p.columnSortOrder(0), Qt::DescendingOrder);
    p.toggleSortColumn(2, false);
    QCOMPARE(p.sortColumns(), parseSort("2a"));
    QCOMPARE(p.sortPlace(1), -1);
    p.sort(-1);
    QVERIFY(p.sortColumns().isEmpty());
    QCOMPARE(spy.count(), 6);
    p.setSortColumns(parseSort("3a,3d,0a"));
    QCOMPARE(p.sortColumns(), parseSort("3a,0a"));
}

void GridHelpersTest::sortKeysRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.ini"));
    Grid saved;
    saved.proxy.setSortColumns(parseSort("2d,0a"));
    {
        IniFile ini(path);
        SaveGridSortToIni(ini, &saved.view, QStringLiteral("Test_List"));
    }
    {
        const IniFile ini(path);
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
    QCOMPARE(loaded.proxy.sortColumns(), parseSort("2d,0a"));
    QCOMPARE(loaded.names(), saved.names());
    QCOMPARE(loaded.names(), (QStringList{"Иванов", "иванова", "Петров", "Сидоров"}));
}

void GridHelpersTest::loadSortKeys_data()
{
    QTest::addColumn<QStringList>("keys"); // key=value lines of the section
    QTest::addColumn<QString>("sort");
    QTest::newRow("no keys: unsorted") << QStringList{} << "";
    QTest::newRow("two columns by place") << QStringList{"Sort_Index_Column_0=1", "Sort_Order_Column_0=2", "Sort_Index_Column_3=0", "Sort_Order_Column_3=1"} << "3a,0d";
    QTest::newRow("place past the last column") << QStringList{"Sort_Index_Column_0=4", "Sort_Order_Column_0=1"} << "";
    QTest::newRow("order 3") << QStringList{"Sort_Index_Column_0=0", "Sort_Order_Column_0=3"} << "";
    QTest::newRow("order -1") << QStringList{"Sort_Index_Column_0=0", "Sort_Order_Column_0=-1"} << "";
    QTest::newRow("order 0 with a place") << QStringList{"Sort_Index_Column_0=0", "Sort_Order_Column_0=0"} << "";
    QTest::newRow("order without a place") << QStringList{"Sort_Order_Column_0=1"} << "";
    QTest::newRow("negative place") << QStringList{"Sort_Index_Column_0=-2", "Sort_Order_Column_0=1"} << "";
    QTest::newRow("not a number") << QStringList{"Sort_Index_Column_0=x", "Sort_Order_Column_0=1"} << "";
    QTest::newRow("column the list does not have") << QStringList{"Sort_Index_Column_7=0", "Sort_Order_Column_7=1"} << "";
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
        ini.writeString(QStringLiteral("Other"), QStringLiteral("Sort_Index_Column_0"), QStringLiteral("0"));
        for (const QString &line : keys)
            ini.writeString(QStringLiteral("Test_List"), line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    Grid g;
    g.proxy.setSortColumns(parseSort("1a")); // a sort the layout had before
    IniFile ini(path);
    LoadGridSortFromIni(ini, &g.view, QStringLiteral("Test_List"));
    QCOMPARE(g.proxy.sortColumns(), parseSort(sort));
    if (sort.isEmpty())
        QCOMPARE(g.names(), (QStringList{"Иванов", "Петров", "Сидоров", "иванова"}));
}

void GridHelpersTest::moneyColumnFormat()
{
    ShowCurrencyInGrid = true;
    CustomCurrency = QStringLiteral(" руб.");
    ListColumn amount, debt;
    amount.kind = debt.kind = ListColumn::Money;
    SetBCDFieldFormat(amount);
    SetFloatFieldFormat(debt);
    QCOMPARE(amount.format(QVariant(5.0)), QStringLiteral("5,00 руб."));
    QCOMPARE(debt.format(QVariant(-5.0)), QStringLiteral("-5,00  руб."));
    QCOMPARE(amount.format(QVariant()), QString());
    // The options reach a column when the format is set again.
    ShowCurrencyInGrid = false;
    QCOMPARE(amount.format(QVariant(5.0)), QStringLiteral("5,00 руб."));
    SetBCDFieldFormat(amount);
    QCOMPARE(amount.format(QVariant(5.0)), QStringLiteral("5,00"));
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
    auto *page = new QWidget;
    auto *onPage = new QComboBox(page);
    tabs->addTab(page, QStringLiteral("Стр."));

    DisableEditControls(&form);

    for (QWidget *w : QList<QWidget *>{edit, check, money, date, combo, inGroup, onPage})
        QVERIFY2(!w->isEnabled(), w->metaObject()->className());
    for (QWidget *w : QList<QWidget *>{memo, radio, button, grid, group, tabs, page})
        QVERIFY2(w->isEnabled(), w->metaObject()->className());
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    QCOMPARE(combo->palette().color(QPalette::Active, QPalette::ButtonText), grey);
    QCOMPARE(onPage->palette().color(QPalette::Active, QPalette::Text), grey);
}

void GridHelpersTest::setControlEnabledGreysText()
{
    QComboBox combo;
    SetControlEnabled(&combo, false);
    QVERIFY(!combo.isEnabled());
    QCOMPARE(combo.palette().color(QPalette::Active, QPalette::Text),
             QApplication::palette().color(QPalette::Disabled, QPalette::Text));
    SetControlEnabled(&combo, true);
    QVERIFY(combo.isEnabled());
    QCOMPARE(combo.palette().color(QPalette::Disabled, QPalette::Text),
             QApplication::palette().color(QPalette::Active, QPalette::Text));
}

void GridHelpersTest::parentForm()
{
    QMainWindow main;
    auto *frame = new QWidget;
    main.setCentralWidget(frame);
    auto *grid = new QTableView(frame);
    QCOMPARE(GetParentForm(grid), &main);
    QCOMPARE(GetParentForm(frame), &main);

    QDialog dialog(&main);
    auto *panel = new QWidget(&dialog);
    auto *edit = new QLineEdit(panel);
    QCOMPARE(GetParentForm(edit), &dialog);
    QCOMPARE(GetParentForm(&dialog), &main);

    QWidget loose;
    auto *label = new QLabel(&loose);
    QCOMPARE(GetParentForm(label), nullptr); // a frame that no form hosts
    QCOMPARE(GetParentForm(&loose), nullptr);
    QCOMPARE(GetParentForm(nullptr), nullptr);
}

QTEST_MAIN(GridHelpersTest)
#include "tst_gridhelpers.moc"
