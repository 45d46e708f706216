// The main window hosting the acquisition methods and garage types catalogs:
// action states, the status bar, add / edit / view through the real forms,
// soft delete, the settings section of a view, the commands a view carries,
// and printing to PDF.

#include "catalogs/Catalogs.h"
#include "catalogs/NameCommentCatalogs.h"
#include "core/base/IniFile.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "CatalogTestSupport.h"
#include "GridTestSupport.h"
#include "PrintTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

namespace {
// The record commands of a toolbar or menu, separators left out.
QList<QAction *> commandsOf(const QWidget *w)
{
    QList<QAction *> list;
    for (QAction *a : w->actions())
        if (!a->isSeparator())
            list << a;
    return list;
}
} // namespace

// A read-only view in the manner of a report: fewer commands, its own
// toolbar and context menu.
class ReportLikeFrame : public TBaseViewFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(ReportLikeFrame)
public:
    // The same code as TPaymentsReportFrame's, so when this frame is declared under
    // act_ReportPayments, viewChoosesItsCommands can expect LastFrame to be 21.
    static constexpr int LastFrameCode = 21;
    ViewKind GetViewKind() const override { return ViewKind::Report; }
    // The bound :above of 0 lets every method row with a positive id through, so the test's single
    // row gives recordCount 1.
    void ExecuteSQL() override { LoadRows(QStringLiteral("SELECT * FROM tbl_catalog_methods WHERE id>:above"), {{QStringLiteral(":above"), 0}}); }
    // Add, edit, delete and show-deleted are left out here, and viewChoosesItsCommands expects
    // exactly those four disabled once SetActions runs.
    QVector<FrameItem> RecordCommands() const override
    {
        return {FrameItem::RecView,  FrameItem::RecSearch,    FrameItem::RecSearchNext,
                FrameItem::RecPrint, FrameItem::CatalogPrint, FrameItem::RecWrapInCell};
    }

protected:
    QVector<ListColumn> Columns() const override { return TBaseCatalogFrame::BaseColumns(); }
    QString IniSection() const override { return QStringLiteral("Report_Like"); }
    // The separators are stripped by commandsOf, so the toolbar the test expects is just view,
    // table print, search and search next, in this order.
    QVector<FrameItem> ToolBarItems() const override
    {
        return {FrameItem::RecView, FrameItem::Separator, FrameItem::CatalogPrint, FrameItem::Separator,
                FrameItem::RecSearch, FrameItem::RecSearchNext};
    }
    // ShowColumns becomes a menu entry of its own, so the popup check finds it third, by its text,
    // between the record print and wrap commands.
    QVector<FrameItem> PopupItems() const override
    {
        return {FrameItem::RecView, FrameItem::RecPrint, FrameItem::Separator, FrameItem::ShowColumns,
                FrameItem::Separator, FrameItem::RecWrapInCell};
    }

private:
    ReportLikeFrame() : TBaseViewFrame(QStringLiteral("ReportLikeFrame")) {}
};

// A catalog whose delete also marks "dependent" garage types deleted, and
// whose own UPDATE can be made to fail.
class DependentRowsFrame : public TBaseCatalogFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(DependentRowsFrame)
public:
    // Static so that a test row can set it before GetInstance builds the frame; TableName returns
    // it, so a table name that does not exist makes the frame's own UPDATE fail.
    static inline QString updatedTable;

protected:
    QString IniSection() const override { return QStringLiteral("Dependent_Rows"); }
    QString TableName() const override { return updatedTable; }
    QString ListSelect() const override { return QStringLiteral("SELECT * FROM tbl_catalog_methods cm"); }
    QString ActiveRowsFilter() const override { return QStringLiteral("WHERE (NOT cm.is_del)"); }
    // No form is ever built; the test using this frame only deletes.
    std::unique_ptr<QDialog> NewEditForm(QWidget *, FormMode, int) override { return nullptr; }
    void BeforeSoftDelete(qint64 id) override
    {
        // The garage type with the same id as the deleted method is marked deleted; the
        // transaction test expects this change to last only when the frame's own update succeeds.
        DB().prepare(QStringLiteral("UPDATE tbl_catalog_garages_types SET is_del=1 WHERE id=?1")).bindInt(1, id).exec();
    }

private:
    DependentRowsFrame() : TBaseCatalogFrame(QStringLiteral("DependentRowsFrame")) {}
};

class CatalogViewsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void actionStates_data();
    void actionStates();
    void statusBarText();
    void addThroughFormStoresQuotesVerbatim();
    void emptyNameIsRefused();
    void editKeepsIdAndViewIsReadOnly();
    void softDeleteMovesFocus();
    void deleteRefusedWhileInUse();
    void layoutAndSortSurviveReopening();
    void recordActionsCheckAccessThemselves();
    void hitTestTellsGridRegionsApart();
    void contextMenuOpensOnEveryRegion_data();
    void contextMenuOpensOnEveryRegion();
    void printTableAndCardToPdf();
    void editShortcuts_data();
    void editShortcuts();
    void editFormSilencesStatusHints();
    void idleUpdateWaitsForTheRequeryAfterAForm();
    void formClosedWithoutSaveGivesCancel_data();
    void formClosedWithoutSaveGivesCancel();
    void formReadsRecordByIdEvenWhenDeleted();
    void textLimitsCountCharacters_data();
    void textLimitsCountCharacters();
    void softDeleteAndDependentRowsInOneTransaction_data();
    void softDeleteAndDependentRowsInOneTransaction();
    void viewChoosesItsCommands();
    void borrowedFrameEndsUnlessShown();

private:
    // Built anew in init and dropped in cleanup, so each test function and data row gets a fresh
    // window and program folder; the raw pointers below point into it and are valid only between
    // the two.
    std::unique_ptr<CatalogTestWindow> fixture;
    TMainForm *main = nullptr;
    ProgramFolder *program = nullptr;
    DialogRecorder *dialogs = nullptr;
    Database *db = nullptr;
};

void CatalogViewsTest::init()
{
    fixture = std::make_unique<CatalogTestWindow>();
    main = fixture->main.get();
    program = &fixture->program;
    dialogs = &fixture->dialogs;
    db = &fixture->db;
}

// Resetting the fixture runs CatalogTestWindow's destructor, which exits the main window before
// its members are destroyed in reverse order.
void CatalogViewsTest::cleanup() { fixture.reset(); }

void CatalogViewsTest::actionStates_data()
{
    // The level is cast to Access in the test, and enabled is a space-separated list of tokens; an
    // empty string expects every token-driven action off.
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("withView");
    QTest::addColumn<QString>("enabled");
    // The commands an open view enables at any access level; limited access adds the journals
    // token, and full access adds backup and the three editing commands.
    const QString viewOnly = "view search print table close";
    QTest::newRow("guest, no view") << 0 << false << "";
    QTest::newRow("limited, no view") << 1 << false << "journals";
    QTest::newRow("full, no view") << 2 << false << "journals backup";
    QTest::newRow("guest, catalog") << 0 << true << viewOnly;
    QTest::newRow("limited, catalog") << 1 << true << viewOnly + " journals";
    QTest::newRow("full, catalog") << 2 << true << viewOnly + " journals backup add edit delete";
}

void CatalogViewsTest::actionStates()
{
    QFETCH(int, level);
    QFETCH(bool, withView);
    QFETCH(QString, enabled);
    // One row in the catalog, so the record commands have a focused record to act on.
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    AccessLevel = Access(level);
    if (withView)
        main->act_CatalogMethods->trigger();
    // States are recomputed only here, so every check below reads them after the view has been
    // opened or left closed.
    main->SetActions();
    const QStringList on = enabled.split(' ', Qt::SkipEmptyParts);
    QCOMPARE(main->act_RecAdd->isEnabled(), on.contains("add"));
    QCOMPARE(main->act_RecEdit->isEnabled(), on.contains("edit"));
    QCOMPARE(main->act_RecDelete->isEnabled(), on.contains("delete"));
    QCOMPARE(main->act_RecView->isEnabled(), on.contains("view"));
    QCOMPARE(main->act_RecSearch->isEnabled(), on.contains("search"));
    QCOMPARE(main->act_RecSearchNext->isEnabled(), false); // no search text yet
    QCOMPARE(main->act_RecPrint->isEnabled(), on.contains("print"));
    QCOMPARE(main->act_CatalogPrint->isEnabled(), on.contains("table"));
    // Show-deleted and wrap-in-cell follow only whether a view is open, at every access level.
    QCOMPARE(main->act_RecShowDel->isEnabled(), withView);
    QCOMPARE(main->act_RecWrapInCell->isEnabled(), withView);
    QCOMPARE(main->act_Close->isEnabled(), on.contains("close"));
    // The journals and the reports menus share the journals token, and both are off for a guest.
    QCOMPARE(main->mm_Journals->menuAction()->isEnabled(), on.contains("journals"));
    QCOMPARE(main->mm_Reports->menuAction()->isEnabled(), on.contains("journals"));
    QCOMPARE(main->act_DBBackup->isEnabled(), on.contains("backup"));
    QCOMPARE(main->act_CatalogMethods->isEnabled(), true); // catalogs open at every level
    QCOMPARE(main->act_ChangeUser->isEnabled(), false);
}

void CatalogViewsTest::statusBarText()
{
    main->act_CatalogGaragesTypes->trigger();
    main->SetActions();
    QCOMPARE(main->StatusPanel1->text(), QStringLiteral("Акт"));
    // An empty catalog shows 0:0; the panel gives the focused row's number and the count of listed
    // rows.
    QCOMPARE(main->StatusPanel2->text(), QStringLiteral("0:0"));
    QCOMPARE(main->windowTitle(), QStringLiteral("Trellun - Справочник типов машиномест"));
    for (int i = 1; i <= 3; ++i)
        addRow(*db, "tbl_catalog_garages_types", i, QStringLiteral("Тип %1").arg(i), i == 3);
    auto *frame = TGaragesTypesCatalogFrame::GetInstance();
    // The rows were added after the view opened, so the frame queries again before the focus
    // moves.
    frame->ExecuteSQL();
    frame->Grid->focusRow(1);
    main->SetActions();
    // focusRow counts from zero: row 1 is the second of two listed rows, hence 2:2, with
    // CurrentRecordID 2.
    QCOMPARE(main->StatusPanel2->text(), QStringLiteral("2:2"));
    QCOMPARE(CurrentRecordID, 2);
    main->act_RecShowDel->trigger();
    QVERIFY(ShowDeleted);
    main->SetActions();
    QCOMPARE(main->StatusPanel1->text(), QStringLiteral("Все"));
    // With deleted rows shown, three rows are listed and the focus stays on the second, giving
    // 2:3.
    QCOMPARE(main->StatusPanel2->text(), QStringLiteral("2:3"));
    // A deleted row is drawn grey and cannot be edited or deleted.
    frame->Grid->focusRow(2);
    main->SetActions();
    QVERIFY(!main->act_RecEdit->isEnabled());
    QVERIFY(!main->act_RecDelete->isEnabled());
    // The grey expected is the palette's disabled text colour; the cell in column 2 of the deleted
    // row must use it, and the same cell of a live row must not.
    const QColor grey = QPalette().color(QPalette::Disabled, QPalette::Text);
    QCOMPARE(frame->Grid->cellTextColor(2, 2), grey);
    QVERIFY(frame->Grid->cellTextColor(1, 2) != grey);
    // Closing the view clears the title suffix and the status panel and sets LastFrame back to 0.
    main->act_Close->trigger();
    QCOMPARE(main->windowTitle(), QStringLiteral("Trellun"));
    QCOMPARE(main->StatusPanel1->text(), QString());
    QCOMPARE(LastFrame, 0);
}

void CatalogViewsTest::addThroughFormStoresQuotesVerbatim()
{
    // The new record gets #6 and not #5: the next id follows the highest one present, deleted rows
    // included.
    addRow(*db, "tbl_catalog_methods", 5, "Старый", true); // ids are never reused
    main->act_CatalogMethods->trigger();
    QCOMPARE(LastFrame, 7);
    // Surrounding spaces, quotes, a closing bracket, a semicolon and SQL text; the stored name
    // must equal it with only the spaces trimmed.
    const QString name = QStringLiteral("  Дарение 'от деда'); DROP TABLE tbl_catalog_methods; --  ");
    QString caption;
    whenModal([&](QWidget *w) {
        auto *form = dynamic_cast<TMethodsCatalogEditRecForm *>(w);
        QVERIFY(form);
        caption = form->windowTitle();
        // The name label carries an asterisk while the field is empty and drops it as soon as text
        // is typed.
        QCOMPARE(form->lb_Name->text(), QStringLiteral("Наименование*"));
        typeText(form->ed_Name, name);
        QCOMPARE(form->lb_Name->text(), QStringLiteral("Наименование"));
        QTest::keyClicks(form->ed_Comment, QStringLiteral("it's"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    // The whenModal handler runs once the add form is open; trigger returns only after the handler
    // has saved and the form has closed.
    main->act_RecAdd->trigger();
    QCOMPARE(caption, QStringLiteral("Ввод новой записи #6"));
    Statement q = db->prepare("SELECT id, name, comment, uc, du, is_del FROM tbl_catalog_methods WHERE id=6");
    QVERIFY(q.step());
    QCOMPARE(q.text("name"), name.trimmed());
    QCOMPARE(q.text("comment"), QStringLiteral("it's"));
    // A new record has no du value and is_del 0.
    QVERIFY(q.isNull("du"));
    QCOMPARE(q.integer("is_del"), 0);
    auto *frame = TMethodsCatalogFrame::GetInstance();
    QCOMPARE(frame->Grid->focusedId(), 6);
    // The re-query focuses the new id 6, and lists one row because the deleted id 5 is hidden.
    QCOMPARE(frame->Grid->recordCount(), 1);
}

void CatalogViewsTest::emptyNameIsRefused()
{
    main->act_CatalogGaragesTypes->trigger();
    whenModal([&](QWidget *w) {
        auto *form = dynamic_cast<TGaragesTypesCatalogEditRecForm *>(w);
        QVERIFY(form);
        // Saving with an empty name must leave the form open, then Cancel closes it, so the only
        // dialog recorded is the warning and no row is written.
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        QVERIFY(form->isVisible());
        QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
    });
    main->act_RecAdd->trigger();
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Не заполнено поле \"Наименование\"!")});
    QCOMPARE(dialogs->boxes[0].kind, MessageKind::Warning);
    Statement q = db->prepare("SELECT COUNT(*) AS cnt FROM tbl_catalog_garages_types");
    QVERIFY(q.step());
    QCOMPARE(q.integer("cnt"), 0);
}

void CatalogViewsTest::editKeepsIdAndViewIsReadOnly()
{
    addRow(*db, "tbl_catalog_garages_types", 1, "Первый");
    addRow(*db, "tbl_catalog_garages_types", 2, "Второй");
    main->act_CatalogGaragesTypes->trigger();
    auto *frame = TGaragesTypesCatalogFrame::GetInstance();
    // The second row, id 2, is focused, and the edit form must show that id in its caption.
    frame->Grid->focusRow(1);
    whenModal([&](QWidget *w) {
        auto *form = dynamic_cast<TGaragesTypesCatalogEditRecForm *>(w);
        QCOMPARE(form->windowTitle(), QStringLiteral("Редактирование записи #2"));
        QCOMPARE(form->ed_Name->text(), QStringLiteral("Второй"));
        form->ed_Name->selectAll();
        typeText(form->ed_Name, QStringLiteral("Изменённый"));
        // Return in the name field saves and closes the form; the id stays 2, the du stamp is set
        // and the focus comes back to the same record.
        QTest::keyClick(form->ed_Name, Qt::Key_Return);
    });
    main->act_RecEdit->trigger();
    Statement q = db->prepare("SELECT name, du, uu FROM tbl_catalog_garages_types WHERE id=2");
    QVERIFY(q.step());
    QCOMPARE(q.text("name"), QStringLiteral("Изменённый"));
    QCOMPARE(q.text("du"), QStringLiteral("2026-03-15"));
    QCOMPARE(frame->Grid->focusedId(), 2);

    // Without full access a double click opens the record read-only.
    AccessLevel = Access::Limited;
    // With limited access a double click opens the form for viewing: Save is hidden, Cancel is
    // relabelled, the name cannot be changed, and EditMode ends up View.
    whenModal([&](QWidget *w) {
        auto *form = dynamic_cast<TGaragesTypesCatalogEditRecForm *>(w);
        QCOMPARE(form->windowTitle(), QStringLiteral("Просмотр записи #2"));
        QVERIFY(!form->btn_Save->isVisible());
        QCOMPARE(form->btn_Cancel->text(), QStringLiteral("&Закрыть"));
        QVERIFY(!form->ed_Name->isEnabled() || form->ed_Name->isReadOnly());
        QTest::keyClick(form, Qt::Key_Escape);
    });
    frame->GridDoubleClick();
    QCOMPARE(EditMode, FormMode::View);
}

void CatalogViewsTest::softDeleteMovesFocus()
{
    for (int i = 1; i <= 4; ++i)
        addRow(*db, "tbl_catalog_methods", i, QStringLiteral("Способ %1").arg(i));
    main->act_CatalogMethods->trigger();
    auto *frame = TMethodsCatalogFrame::GetInstance();
    // The second of four rows, id 2, is the one deleted.
    frame->Grid->focusRow(1);
    main->SetActions();
    main->act_RecDelete->trigger();
    // Two boxes: the question, which the recorder's default answer lets through, then the success
    // message.
    QCOMPARE(dialogs->boxes.size(), 2);
    QCOMPARE(dialogs->boxes[0].text, QStringLiteral("Вы действительно хотите удалить текущую запись?"));
    QCOMPARE(dialogs->boxes[0].defaultAnswer, QuestionAnswer::No); // a reflexive Enter deletes nothing
    QCOMPARE(dialogs->boxes[1].text, QStringLiteral("Запись успешно удалена!"));
    QCOMPARE(frame->Grid->recordCount(), 3);
    QCOMPARE(frame->Grid->focusedId(), 3); // the row that moved into its place
    Statement q = db->prepare("SELECT is_del, du, uu FROM tbl_catalog_methods WHERE id=2");
    QVERIFY(q.step());
    QCOMPARE(q.integer("is_del"), 1);
    QCOMPARE(q.text("du"), QStringLiteral("2026-03-15"));

    // Row 2 of the three left holds id 4; after its delete the focus falls back to id 3, now the
    // last row.
    frame->Grid->focusRow(2); // the last row
    main->SetActions();
    main->act_RecDelete->trigger();
    QCOMPARE(frame->Grid->focusedId(), 3); // the new last row

    // With No recorded as the answer, the delete stops at the question and the two remaining rows
    // stay.
    dialogs->answer = QuestionAnswer::No; // no: nothing changes
    main->SetActions();
    main->act_RecDelete->trigger();
    QCOMPARE(frame->Grid->recordCount(), 2);
}

void CatalogViewsTest::deleteRefusedWhileInUse()
{
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    // A garage owner link that uses the method and is still live, so the catalog row may not be
    // deleted.
    db->exec("INSERT INTO tbl_journal_garages_owners VALUES (1,'2026-01-01',0,NULL,NULL,1,1,1,0,'2026-01-01',1,NULL,'',0)");
    main->act_CatalogMethods->trigger();
    main->SetActions();
    main->act_RecDelete->trigger();
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Запись используется в журнале машиномест, удаление невозможно!")});
    // Once the link has ended the delete goes ahead.
    db->exec("UPDATE tbl_journal_garages_owners SET is_del=1, finish_date='2026-02-01'");
    // The same action again, with no SetActions in between, now deletes: ended links no longer
    // hold the method.
    main->act_RecDelete->trigger();
    QCOMPARE(dialogs->boxes.last().text, QStringLiteral("Запись успешно удалена!"));
}

void CatalogViewsTest::layoutAndSortSurviveReopening()
{
    addRow(*db, "tbl_catalog_garages_types", 1, "Бокс");
    addRow(*db, "tbl_catalog_garages_types", 2, "Ангар");
    main->act_CatalogGaragesTypes->trigger();
    auto *frame = TGaragesTypesCatalogFrame::GetInstance();
    // Columns 0, 1 and 4 start hidden; column 2 is the name and column 3 the comment.
    QVERIFY(frame->Grid->isColumnHidden(0)); // "Код" hidden at first
    QVERIFY(frame->Grid->isColumnHidden(1)); // creation date and the deleted flag never shown
    QVERIFY(frame->Grid->isColumnHidden(4));
    QCOMPARE(frame->Grid->columnViewportPosition(2), 0); // hidden columns take no room
    frame->act_ShowID->trigger();
    QVERIFY(!frame->Grid->isColumnHidden(0));
    frame->Grid->setStoredColumnWidth(2, 200);
    frame->Grid->setStoredColumnWidth(3, 150);
    frame->Grid->moveColumnTo(3, 2); // comment before name
    // The name sort keeps the focus on the record it had, Бокс, which moves to the second row
    // while Ангар takes row 0.
    frame->MainQuery->toggleSortColumn(2, false);
    QCOMPARE(frame->Grid->focusedField("name").toString(), QStringLiteral("Бокс"));
    frame->Grid->focusRow(0);
    QCOMPARE(frame->Grid->focusedField("name").toString(), QStringLiteral("Ангар"));

    main->act_CatalogGaragesTypes->trigger(); // reopening destroys and rebuilds the frame
    {
        IniFile ini(IniFilePath);
        const QString s = "Garages_Types_Catalog";
        // The first six keys come in this order: the show flags, then positions, then widths.
        QCOMPARE(ini.readSection(s).mid(0, 6), (QStringList{"Show_Column_ID", "Show_Column_Comment", "Position_Column_Name",
                                                             "Position_Column_Comment", "Width_Column_Name", "Width_Column_Comment"}));
        QCOMPARE(ini.readBool(s, "Show_Column_ID", false), true);
        QCOMPARE(ini.readInteger(s, "Position_Column_Comment", -1), 2);
        QCOMPARE(ini.readInteger(s, "Width_Column_Name", -1), 200);
        // The name, now in third place, is the sorted column.
        QCOMPARE(ini.readInteger(s, "Sort_Index_Column_3", -9), 0);
        QCOMPARE(ini.readInteger(s, "Sort_Order_Column_3", -9), 1);
        // The comment, now in position 2, is not a sorted column: index -1.
        QCOMPARE(ini.readInteger(s, "Sort_Index_Column_2", -9), -1);
    }
    auto *again = TGaragesTypesCatalogFrame::GetInstance();
    QVERIFY(!again->Grid->isColumnHidden(0));
    QVERIFY(again->Grid->isColumnHidden(1));
    QVERIFY(again->Grid->isColumnHidden(4));
    QCOMPARE(again->Grid->storedColumnWidth(2), 200);
    QCOMPARE(again->Grid->columnPosition(3), 2);
    QCOMPARE(again->MainQuery->sortPlace(2), 0);
    // Shown columns fill the grid in the stored proportions.
    const int room = again->Grid->viewport()->width();
    // Only shown columns 0, 2 and 3 count, and together they fill the viewport exactly.
    QCOMPARE(again->Grid->columnWidth(0) + again->Grid->columnWidth(2) + again->Grid->columnWidth(3), room);
    // The widths keep the stored 200:150 ratio up to rounding: 400 and 300 give 60000 - 60000 = 0,
    // and the bound of 400 allows about two pixels off.
    QVERIFY(qAbs(again->Grid->columnWidth(2) * 150 - again->Grid->columnWidth(3) * 200) <= 200 * 2);
    // A hidden column keeps its width in the settings.
    again->act_ShowComment->trigger();
    QVERIFY(again->Grid->isColumnHidden(3));
    main->CloseView();
    QCOMPARE(IniFile(IniFilePath).readInteger("Garages_Types_Catalog", "Width_Column_Comment", -1), 150);
    main->act_CatalogGaragesTypes->trigger();
    QCOMPARE(TGaragesTypesCatalogFrame::GetInstance()->Grid->storedColumnWidth(3), 150);
    again->Grid->focusRow(0);
    QCOMPARE(again->Grid->focusedField("name").toString(), QStringLiteral("Ангар"));

    // Stored positions and widths out of range are ignored.
    main->CloseView();
    {
        IniFile ini(IniFilePath);
        // A position past the five columns and a negative width; the next open must ignore both,
        // keeping the name within the grid's columns and at a width of at least 64.
        ini.writeInteger("Garages_Types_Catalog", "Position_Column_Name", 99);
        ini.writeInteger("Garages_Types_Catalog", "Width_Column_Name", -5);
    }
    main->act_CatalogGaragesTypes->trigger();
    auto *third = TGaragesTypesCatalogFrame::GetInstance();
    QVERIFY(third->Grid->columnPosition(2) < 5);
    QVERIFY(third->Grid->storedColumnWidth(2) >= 64);
}

void CatalogViewsTest::recordActionsCheckAccessThemselves()
{
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    main->act_CatalogMethods->trigger();
    auto *frame = TMethodsCatalogFrame::GetInstance();
    // Guest access is set after the view is open, so nothing but the record commands themselves
    // can refuse the delete.
    AccessLevel = Access::Guest;
    // Called directly (a stale menu item, a shortcut): nothing happens.
    frame->DeleteRecExecute();
    main->act_RecDelete->trigger();
    // Neither the direct call nor the action showed a question, and the row keeps is_del 0.
    QVERIFY(dialogs->boxes.isEmpty());
    Statement q = db->prepare("SELECT is_del FROM tbl_catalog_methods WHERE id=1");
    QVERIFY(q.step());
    QCOMPARE(q.integer("is_del"), 0);
    // An action bound to a view that was closed does nothing.
    main->act_Close->trigger();
    // With the view closed, the view action opens no modal form.
    main->act_RecView->trigger();
    QVERIFY(!QApplication::activeModalWidget());
}

void CatalogViewsTest::hitTestTellsGridRegionsApart()
{
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    main->act_CatalogMethods->trigger();
    DataGrid *grid = TMethodsCatalogFrame::GetInstance()->Grid;
    // Lets pending events run before the header and row geometry is read for the points below.
    QApplication::processEvents();
    const auto *header = grid->horizontalHeader();
    const auto *indicator = grid->verticalHeader();
    // Five pixels into column 2's header, halfway down: a point in the column header.
    const QPoint headerPoint = header->mapTo(grid, QPoint(header->sectionViewportPosition(2) + 5, header->height() / 2));
    const QPoint cellPoint = grid->viewport()->mapTo(grid, grid->visualRect(grid->QTableView::model()->index(0, 2)).center());
    const QPoint rowIndicator = indicator->mapTo(grid, QPoint(indicator->width() / 2, indicator->sectionViewportPosition(0) + 3));
    const QPoint corner(indicator->width() / 2, header->height() / 2);
    // Three pixels above the viewport's bottom, below the single data row, where no region is hit.
    const QPoint below = grid->viewport()->mapTo(grid, QPoint(5, grid->viewport()->height() - 3));
    QCOMPARE(grid->hitTest(headerPoint), DataGrid::HitArea::ColumnHeader);
    QCOMPARE(grid->hitTest(cellPoint), DataGrid::HitArea::DataCell);
    QCOMPARE(grid->hitTest(rowIndicator), DataGrid::HitArea::RowIndicator);
    QCOMPARE(grid->hitTest(corner), DataGrid::HitArea::IndicatorHeader);
    QCOMPARE(grid->hitTest(below), DataGrid::HitArea::None);
}

void CatalogViewsTest::contextMenuOpensOnEveryRegion_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("addShown");
    QTest::addColumn<bool>("recordItemsShown");
    // The cell and the row indicator offer add, view and edit; the header and the corner offer
    // none of them.
    QTest::newRow("data cell") << "cell" << true << true;
    QTest::newRow("column header") << "header" << false << false;
    QTest::newRow("corner") << "corner" << false << false;
    QTest::newRow("row indicator") << "indicator" << true << true;
}

void CatalogViewsTest::contextMenuOpensOnEveryRegion()
{
    QFETCH(QString, where);
    QFETCH(bool, addShown);
    QFETCH(bool, recordItemsShown);
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    main->act_CatalogMethods->trigger();
    DataGrid *grid = TMethodsCatalogFrame::GetInstance()->Grid;
    QApplication::processEvents();
    bool add = false, view = false, edit = false, kept = false;
    QVERIFY(withGridContextMenu(grid, where, 2, [&](QMenu *menu) {
        // An action counts as offered only if it is both in the menu and visible.
        const auto offered = [menu](QAction *a) { return menu->actions().contains(a) && a->isVisible(); };
        add = offered(main->act_RecAdd);
        view = offered(main->act_RecView);
        edit = offered(main->act_RecEdit);
        // The main window's toolbar and menu keep them whatever the menu offers.
        kept = main->act_RecAdd->isVisible() && main->act_RecView->isVisible() && main->act_RecEdit->isVisible();
    }));
    QCOMPARE(add, addShown);
    QCOMPARE(view, recordItemsShown);
    QCOMPARE(edit, recordItemsShown);
    QVERIFY(kept);
    QVERIFY(main->act_RecAdd->isVisible());
}

void CatalogViewsTest::printTableAndCardToPdf()
{
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    addRow(*db, "tbl_catalog_methods", 2, "Наследство");
    main->act_CatalogMethods->trigger();
    auto *frame = TMethodsCatalogFrame::GetInstance();
    // The scope sends printing to out.pdf inside the program folder; its cancel flag is set
    // further down.
    PdfPrinterScope printer(program->path("out.pdf"));
    main->SetActions();
    main->act_CatalogPrint->trigger();
    QString text = pdfText(printer.path);
    QVERIFY2(text.contains(QStringLiteral("Справочник способов приобретения")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Наименование")));
    QVERIFY(text.contains(QStringLiteral("Примечание")));
    QVERIFY(text.contains(QStringLiteral("Наследство")));
    // The table print leaves out hidden columns, so the code header is absent.
    QVERIFY(!text.contains(QStringLiteral("Код"))); // hidden columns stay out of the table

    QFile::remove(printer.path);
    frame->Grid->focusRow(1);
    main->SetActions();
    // The card print of the focused id 2 lists the fields hidden in the grid as well, such as the
    // code and the creation date.
    main->act_RecPrint->trigger();
    text = pdfText(printer.path);
    QVERIFY2(text.contains(QStringLiteral("Запись #2")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Код")));
    QVERIFY(text.contains(QStringLiteral("Дата создания")));
    QVERIFY(text.contains(QStringLiteral("Наследство")));
    QVERIFY(text.contains(QStringLiteral("10.01.2026"))); // Russian dates under the bare C locale
    QVERIFY(!text.contains(QStringLiteral("Нет"))); // no row for the deleted flag

    QFile::remove(printer.path);
    // With printing cancelled, no file is written.
    printer.cancel = true;
    main->act_CatalogPrint->trigger();
    QVERIFY(!QFile::exists(printer.path));
}

void CatalogViewsTest::editShortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << int(Qt::ControlModifier);
    // The keypad Enter arrives with KeypadModifier as well, and it must open the edit form just
    // like Ctrl+Return.
    QTest::newRow("Ctrl+keypad Enter") << int(Qt::Key_Enter) << int(Qt::ControlModifier | Qt::KeypadModifier);
}

void CatalogViewsTest::editShortcuts()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    main->act_CatalogMethods->trigger();
    main->SetActions();
    QString caption;
    whenModal([&](QWidget *w) {
        caption = w->windowTitle();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    main->activateWindow();
    // The key click needs the main window active for the shortcut to reach the grid.
    QVERIFY(QTest::qWaitForWindowActive(main));
    QTest::keyClick(TMethodsCatalogFrame::GetInstance()->Grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(caption, QStringLiteral("Редактирование записи #1"));
}

void CatalogViewsTest::editFormSilencesStatusHints()
{
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    main->act_CatalogMethods->trigger();
    main->SetActions();
    // Both the panel and the status message are set before the form opens, so the check shows that
    // the form clears them.
    main->StatusPanel0->setText(QStringLiteral("текст"));
    main->statusBar()->showMessage(QStringLiteral("Изменить текущую запись"));
    QString panel0, message;
    whenModal([&](QWidget *w) {
        QStatusTipEvent tip(QStringLiteral("подсказка"));
        // A status tip sent while the form is open must leave both empty; after the form closes
        // the same tip shows again.
        QApplication::sendEvent(main, &tip);
        panel0 = main->StatusPanel0->text();
        message = main->statusBar()->currentMessage();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    main->act_RecEdit->trigger();
    QCOMPARE(panel0, QString());
    QCOMPARE(message, QString());
    QStatusTipEvent tip(QStringLiteral("подсказка"));
    QApplication::sendEvent(main, &tip);
    QCOMPARE(main->statusBar()->currentMessage(), QStringLiteral("подсказка")); // hints are back
}

// The main window's idle update of its actions fires, as its timer may, just
// after an add form has saved and closed and before the view's re-query: it
// must not take the row the view still focuses as CurrentRecordID, so the
// re-query focuses the new record.
void CatalogViewsTest::idleUpdateWaitsForTheRequeryAfterAForm()
{
    addRow(*db, "tbl_catalog_garages_types", 1, "Первый");
    main->act_CatalogGaragesTypes->trigger();
    auto *frame = TGaragesTypesCatalogFrame::GetInstance();
    QCOMPARE(frame->Grid->focusedId(), 1);
    // The timer is found by its object name and must already be running once a view is open.
    auto *idle = main->findChild<QTimer *>(QStringLiteral("IdleTimer"));
    QVERIFY(idle && idle->isActive());
    const auto idleTick = [idle] {
        // Sends the timer event directly, so the idle update runs at the chosen moment, here
        // between the form's save and the view's re-query.
        QTimerEvent tick(idle->timerId());
        QCoreApplication::sendEvent(idle, &tick);
    };
    whenModal([&](QWidget *w) {
        auto *form = dynamic_cast<TGaragesTypesCatalogEditRecForm *>(w);
        QVERIFY(form);
        typeText(form->ed_Name, QStringLiteral("Второй"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        QVERIFY(!form->isVisible());
        // After the save CurrentRecordID already holds the new id 2, and the tick that follows
        // must leave it there even though the grid still focuses id 1.
        QCOMPARE(CurrentRecordID, 2);
        idleTick();
    });
    main->act_RecAdd->trigger();
    QCOMPARE(CurrentRecordID, 2);
    QCOMPARE(frame->Grid->focusedId(), 2);
    // Once the re-query is done the update runs again.
    QVERIFY(frame->Grid->focusId(1));
    idleTick();
    QCOMPARE(CurrentRecordID, 1);
}

void CatalogViewsTest::formClosedWithoutSaveGivesCancel_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("cancel button") << "button";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("close box") << "close";
}

void CatalogViewsTest::formClosedWithoutSaveGivesCancel()
{
    QFETCH(QString, how);
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    // The form is built directly on record 1 in edit mode, with no view open.
    TMethodsCatalogEditRecForm form(main, FormMode::Edit, 1);
    bool fixedSize = false;
    whenModal([&](QWidget *w) {
        fixedSize = w->minimumSize() == w->maximumSize();
        if (how == "button")
            QTest::mouseClick(form.btn_Cancel, Qt::LeftButton);
        else if (how == "esc")
            QTest::keyClick(w, Qt::Key_Escape);
        else
            w->close();
    });
    // Whichever way the form closes, exec returns the same code, 2, and the form has a fixed size,
    // its minimum size equal to its maximum.
    QCOMPARE(form.exec(), 2);
    QVERIFY(fixedSize);
}

void CatalogViewsTest::formReadsRecordByIdEvenWhenDeleted()
{
    addRow(*db, "tbl_catalog_garages_types", 1, "Бокс");
    addRow(*db, "tbl_catalog_garages_types", 2, "Снесённый", true);
    main->act_CatalogGaragesTypes->trigger();
    auto *frame = TGaragesTypesCatalogFrame::GetInstance();
    QCOMPARE(frame->Grid->recordCount(), 1); // the deleted row is not listed
    QCOMPARE(frame->Grid->focusedId(), 1);
    // The view hides id 2, yet a form opened on that id reads the deleted row and shows its name.
    TGaragesTypesCatalogEditRecForm form(main, FormMode::View, 2);
    QString caption, name;
    whenModal([&](QWidget *w) {
        caption = w->windowTitle();
        name = form.ed_Name->text();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    form.exec();
    QCOMPARE(caption, QStringLiteral("Просмотр записи #2"));
    QCOMPARE(name, QStringLiteral("Снесённый"));
}

void CatalogViewsTest::textLimitsCountCharacters_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("stored");
    const QString emoji = QStringLiteral("\U0001F600");
    // 63 and 64 copies of one character from the Basic Multilingual Plane, each a single UTF-16
    // unit; the emoji takes two units but counts as one character.
    const QString a63(63, QChar(0x0430)), a64(64, QChar(0x0430));
    // 63 characters plus the emoji reach exactly 64, so the emoji stays and the x after it is cut.
    QTest::newRow("emoji as the 64th character") << a63 << emoji + "x" << a63 + emoji;
    QTest::newRow("emoji past the limit") << a64 << emoji << a64;
    // 70 emoji are 140 UTF-16 units; the limit keeps 64 whole emoji, 128 units, and never half of
    // a surrogate pair.
    QTest::newRow("64 emoji") << QString() << emoji.repeated(70) << emoji.repeated(64);
}

void CatalogViewsTest::textLimitsCountCharacters()
{
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, stored);
    main->act_CatalogMethods->trigger();
    whenModal([&](QWidget *w) {
        auto *form = dynamic_cast<TMethodsCatalogEditRecForm *>(w);
        QVERIFY(form);
        form->ed_Name->setText(before);
        form->ed_Name->end(false);
        form->ed_Name->insert(pasted); // as a paste does
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    main->act_RecAdd->trigger();
    Statement q = db->prepare("SELECT name FROM tbl_catalog_methods WHERE id=1");
    QVERIFY(q.step());
    QCOMPARE(q.text("name"), stored);
}

void CatalogViewsTest::softDeleteAndDependentRowsInOneTransaction_data()
{
    QTest::addColumn<QString>("updatedTable");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("both go") << "tbl_catalog_methods" << true;
    QTest::newRow("a failed update keeps the dependent rows") << "tbl_no_such_table" << false;
}

void CatalogViewsTest::softDeleteAndDependentRowsInOneTransaction()
{
    QFETCH(QString, updatedTable);
    QFETCH(bool, deleted);
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    addRow(*db, "tbl_catalog_garages_types", 1, "Бокс");
    // Set before GetInstance, so the frame built here returns the table named by the data row.
    DependentRowsFrame::updatedTable = updatedTable;
    auto *frame = DependentRowsFrame::GetInstance();
    if (deleted) {
        frame->DeleteRecExecute();
        QCOMPARE(dialogs->boxes.last().text, QStringLiteral("Запись успешно удалена!"));
    } else {
        // The question is answered and then the failing update throws DbError out of the delete,
        // so no success box follows.
        QVERIFY_THROWS_EXCEPTION(DbError, frame->DeleteRecExecute());
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Вы действительно хотите удалить текущую запись?")});
    }
    // The frame is destroyed before the database is read, so no frame is left over for later
    // tests.
    frame->DestroyFrame();
    Statement q = db->prepare("SELECT m.is_del AS method_del, t.is_del AS type_del FROM tbl_catalog_methods m, "
                              "tbl_catalog_garages_types t WHERE m.id=1 AND t.id=1");
    QVERIFY(q.step());
    QCOMPARE(q.integer("method_del"), int(deleted));
    // Both flags always match deleted: when the frame's own update fails, the garage type's is_del
    // stays 0 as well, so neither update lasts.
    QCOMPARE(q.integer("type_del"), int(deleted));
}

void CatalogViewsTest::viewChoosesItsCommands()
{
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    // Declares the report-like frame under act_ReportPayments in the reports menu, so that
    // triggering the action opens it with its LastFrameCode of 21.
    main->declareView(FrameView<ReportLikeFrame>("act_ReportPayments", ViewMenu::Reports, 1, Access::Limited, Access::Full));
    main->act_ReportPayments->trigger();
    QCOMPARE(LastFrame, 21);
    auto *frame = ReportLikeFrame::GetInstance();
    QCOMPARE(frame->Grid->recordCount(), 1);
    main->SetActions();
    // The commands the view leaves out of RecordCommands stay disabled, and those it carries are
    // enabled.
    for (QAction *off : {main->act_RecAdd, main->act_RecEdit, main->act_RecDelete, main->act_RecShowDel})
        QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
    for (QAction *on : {main->act_RecView, main->act_RecSearch, main->act_RecPrint, main->act_CatalogPrint, main->act_RecWrapInCell})
        QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    QCOMPARE(commandsOf(frame->ToolBar),
             (QList<QAction *>{main->act_RecView, main->act_CatalogPrint, main->act_RecSearch, main->act_RecSearchNext}));
    const QList<QAction *> popup = commandsOf(frame->GridPopupMenu);
    QCOMPARE(popup.size(), 4);
    QCOMPARE(popup[0], main->act_RecView);
    QCOMPARE(popup[1], main->act_RecPrint);
    QCOMPARE(popup[2]->text(), QStringLiteral("Колонки"));
    QCOMPARE(popup[3], main->act_RecWrapInCell);
    // The add action is not carried by the view, so triggering it opens no form and shows no
    // dialog.
    main->act_RecAdd->trigger(); // a command the view does not carry does nothing
    QVERIFY(dialogs->boxes.isEmpty());

    // A catalog carries all ten.
    main->act_CatalogMethods->trigger();
    auto *catalog = TMethodsCatalogFrame::GetInstance();
    // The catalog's toolbar is checked with separators stripped; show-deleted appears only in its
    // popup.
    QCOMPARE(commandsOf(catalog->ToolBar),
             (QList<QAction *>{main->act_RecAdd, main->act_RecView, main->act_RecEdit, main->act_RecDelete, main->act_CatalogPrint,
                               main->act_RecSearch, main->act_RecSearchNext}));
    QVERIFY(commandsOf(catalog->GridPopupMenu).contains(main->act_RecShowDel));
    main->SetActions();
    QVERIFY(main->act_RecAdd->isEnabled());
}

void CatalogViewsTest::borrowedFrameEndsUnlessShown()
{
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    // Borrowed while another view is open: the borrow ends the frame.
    main->act_CatalogGaragesTypes->trigger();
    QPointer<TMethodsCatalogFrame> borrowed = TMethodsCatalogFrame::GetInstance();
    QCOMPARE(borrowed->Grid->recordCount(), 1);
    // Fetched while another catalog is the one shown, so releasing it destroys the frame;
    // QTRY_VERIFY keeps processing events until the pointer becomes null.
    borrowed->ReleaseBorrowed();
    QTRY_VERIFY(borrowed.isNull());
    // The frame the main window shows stays, re-queried.
    main->act_CatalogMethods->trigger();
    QPointer<TMethodsCatalogFrame> shown = TMethodsCatalogFrame::GetInstance();
    addRow(*db, "tbl_catalog_methods", 2, "Наследство");
    // The frame the window shows survives the release, stays the singleton and is queried again,
    // so the row added just before shows up as a second record.
    shown->ReleaseBorrowed();
    QCoreApplication::processEvents();
    QVERIFY(!shown.isNull());
    QCOMPARE(TMethodsCatalogFrame::GetInstance(), shown.data());
    QCOMPARE(shown->Grid->recordCount(), 2);
}

QTEST_MAIN(CatalogViewsTest)
#include "tst_catalogviews.moc"
