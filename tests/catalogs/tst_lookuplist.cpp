// Lookup lists on a small host form over the garage types and acquisition
// methods catalogs: which records are listed and selected, the buttons by the
// host's mode, nested add, edit and view through the real catalog forms, the
// keys, EditMode around nested forms, and the catalog view the main window
// shows.

#include "catalogs/NameCommentCatalogs.h"
#include "catalogs/LookupList.h"
#include "CatalogTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <QtTest>

namespace {
// The fill selects every row, the deleted one included, so the tests below show that the list
// itself leaves a deleted row out unless that row is wanted by id.
const QString kTypesFill = QStringLiteral("SELECT * FROM tbl_catalog_garages_types");

// An edit form with two garage-type lists, the second refilled after a
// nested save in the first, as a form with two lookups of one catalog does.
class HostForm : public QDialog
{
public:
    // Both lists use the same catalog and fill, and the first refills the second through
    // RecordsChanged, so a record added or renamed in a form nested in the first also reaches the
    // second. EditMode is set before Start because the tests compare it after nested forms close.
    // The host is shown before Start because isVisible on a button is never true in a window that
    // is not shown.
    HostForm(FormMode mode, WantedRecord wanted)
    {
        auto *layout = new QVBoxLayout(this);
        const auto types = LookupCatalog::of<TGaragesTypesCatalogFrame, TGaragesTypesCatalogEditRecForm>();
        first = new TLookupList(this, types, kTypesFill, TLookupList::Buttons::AddEditView, this);
        second = new TLookupList(this, types, kTypesFill, TLookupList::Buttons::AddEditView, this);
        layout->addWidget(first);
        layout->addWidget(second);
        // Connected before Start, so a changed signal emitted while starting is counted too;
        // nestedAddSelectsNewRecord asks only that the count be above zero.
        connect(first, &TLookupList::changed, this, [this] { ++changes; });
        connect(first, &TLookupList::RecordsChanged, second, &TLookupList::Refill);
        EditMode = mode;
        show();
        first->Start(mode, wanted);
        // The second list starts with nothing wanted, so it has no selection until a test fills
        // it.
        second->Start(mode, WantedRecord::None());
    }
    // Item texts of the first list in combo order, which the data rows compare as whole lists.
    QStringList items() const
    {
        QStringList list;
        for (int i = 0; i < first->ComboBox->count(); ++i)
            list << first->ComboBox->itemText(i);
        return list;
    }
    TLookupList *first, *second;
    int changes = 0;
};

} // namespace

// Each test runs on a fresh window and database from init, which cleanup drops, so rows added by
// one test never reach another.
class LookupListTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fillListsDeletedOnlyWhenNamed_data();
    void fillListsDeletedOnlyWhenNamed();
    void buttonsFollowHostMode_data();
    void buttonsFollowHostMode();
    void nestedAddSelectsNewRecord();
    void cancelledAddLeavesList();
    void nestedEditByKeyKeepsSelectionAndRefillsOther();
    void viewModeOpensDeletedRecordReadOnly();
    void openViewStaysAndIsRequeried();
    void fillOnlyWithBoundCondition();
    void viewOnlyOpensReadOnlyFromEditableHost();

private:
    std::unique_ptr<CatalogTestWindow> fixture;
    TMainForm *main = nullptr;
    Database *db = nullptr;
};

// Rows 1 and 3 are active, and row 2 is added with the flag the tests treat as deleted, so a plain
// fill lists two rows.
void LookupListTest::init()
{
    fixture = std::make_unique<CatalogTestWindow>();
    main = fixture->main.get();
    db = &fixture->db;
    addRow(*db, "tbl_catalog_garages_types", 1, "Бокс");
    addRow(*db, "tbl_catalog_garages_types", 2, "Снесённый", true);
    addRow(*db, "tbl_catalog_garages_types", 3, "Навес");
}

void LookupListTest::cleanup() { fixture.reset(); }

// Last selects 3, the last active row. Id 2 is listed between 1 and 3 only because it is named. An
// unknown id such as 42, or 0, leaves the two active rows with SelectedId at -1.
void LookupListTest::fillListsDeletedOnlyWhenNamed_data()
{
    QTest::addColumn<WantedRecord>("wanted");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("selectedId");
    QTest::addColumn<QString>("selected");
    const QStringList active{"Бокс", "Навес"};
    QTest::newRow("nothing") << WantedRecord::None() << active << -1 << "";
    QTest::newRow("last") << WantedRecord::Last() << active << 3 << "Навес";
    QTest::newRow("active record") << WantedRecord::Id(1) << active << 1 << "Бокс";
    QTest::newRow("deleted record it names") << WantedRecord::Id(2) << QStringList{"Бокс", "Снесённый", "Навес"} << 2 << "Снесённый";
    QTest::newRow("absent record") << WantedRecord::Id(42) << active << -1 << "";
    QTest::newRow("id 0, which no record has") << WantedRecord::Id(0) << active << -1 << "";
}

void LookupListTest::fillListsDeletedOnlyWhenNamed()
{
    QFETCH(WantedRecord, wanted);
    QFETCH(QStringList, items);
    QFETCH(int, selectedId);
    QFETCH(QString, selected);
    HostForm host(FormMode::Edit, wanted);
    QCOMPARE(host.items(), items);
    QCOMPARE(host.first->ComboBox->currentText(), selected);
    QCOMPARE(host.first->SelectedId(), selectedId);
    QVERIFY(!host.first->ComboBox->isEditable());
    // Edit follows the selection: with nothing selected there is no record to edit.
    QCOMPARE(host.first->sb_Edit->isEnabled(), !selected.isEmpty());
}

void LookupListTest::buttonsFollowHostMode_data()
{
    QTest::addColumn<FormMode>("mode");
    QTest::newRow("view") << FormMode::View;
    QTest::newRow("edit") << FormMode::Edit;
    QTest::newRow("add") << FormMode::Add;
}

// In View only the view button shows and Add is disabled; in Edit and Add the edit button shows
// instead. Ctrl+Ins must open the nested form once in an editable host and never in View, and
// EditMode must be the host's mode again afterwards.
void LookupListTest::buttonsFollowHostMode()
{
    QFETCH(FormMode, mode);
    // Edit and View start on record 1 so their buttons have a record to act on; Add starts with
    // nothing.
    HostForm host(mode, mode == FormMode::Add ? WantedRecord::None() : WantedRecord::Id(1));
    TLookupList *list = host.first;
    QCOMPARE(list->sb_View->isVisible(), mode == FormMode::View);
    QCOMPARE(list->sb_Edit->isVisible(), mode != FormMode::View);
    QCOMPARE(list->sb_Add->isEnabled(), mode != FormMode::View);
    QCOMPARE(list->sb_Edit->toolTip(), QStringLiteral("Изменить запись (Ctrl+Enter)"));
    QCOMPARE(list->sb_View->toolTip(), QStringLiteral("Просмотреть запись"));
    QCOMPARE(list->sb_Add->toolTip(), QStringLiteral("Создать запись (Ctrl+Ins)"));
    // The keys act only in an editable host.
    int opened = 0;
    // The handler counts the form and closes it with Escape, so the key check cannot leave a modal
    // form open.
    whenModal([&](QWidget *w) {
        ++opened;
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::keyClick(list->ComboBox, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(opened, mode == FormMode::View ? 0 : 1);
    QCOMPARE(EditMode, mode);
}

// The nested caption names id 4, the next after the three rows from init. Saving stores the record
// and selects it in the first list. It also refills the second list, which then lists three active
// rows but selects none of them.
void LookupListTest::nestedAddSelectsNewRecord()
{
    HostForm host(FormMode::Add, WantedRecord::None());
    QCOMPARE(host.first->SelectedId(), -1);
    QVERIFY(!host.first->sb_Edit->isEnabled());
    std::optional<FormMode> nestedMode;
    whenModal([&](QWidget *w) {
        auto *form = dynamic_cast<TGaragesTypesCatalogEditRecForm *>(w);
        QVERIFY(form);
        // Read inside the handler, so it gives the mode while the nested form is open, not the
        // host's mode.
        nestedMode = EditMode;
        QCOMPARE(form->windowTitle(), QStringLiteral("Ввод новой записи #4"));
        typeText(form->ed_Name, QStringLiteral("Ангар"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    QTest::mouseClick(host.first->sb_Add, Qt::LeftButton);
    QCOMPARE(nestedMode, FormMode::Add);
    QCOMPARE(EditMode, FormMode::Add); // the host's mode again
    QCOMPARE(host.first->SelectedId(), 4);
    QCOMPARE(host.first->ComboBox->currentText(), QStringLiteral("Ангар"));
    QVERIFY(host.first->sb_Edit->isEnabled());
    QVERIFY(host.changes > 0);
    QCOMPARE(host.second->ComboBox->count(), 3); // the other list offers it too
    QCOMPARE(host.second->SelectedId(), -1);
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_garages_types WHERE name='Ангар' AND is_del=0"), 1);
}

// Escape discards the typed name, so no row is written. The list keeps its two items and its
// selection of 3, and EditMode returns to Edit.
void LookupListTest::cancelledAddLeavesList()
{
    HostForm host(FormMode::Edit, WantedRecord::Id(3));
    whenModal([&](QWidget *w) {
        typeText(dynamic_cast<TGaragesTypesCatalogEditRecForm *>(w)->ed_Name, QStringLiteral("Ангар"));
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::keyClick(host.first->ComboBox, Qt::Key_Insert, Qt::ControlModifier);
    QCOMPARE(host.first->SelectedId(), 3);
    QCOMPARE(host.items(), (QStringList{"Бокс", "Навес"}));
    QCOMPARE(EditMode, FormMode::Edit);
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_garages_types"), 3);
}

void LookupListTest::nestedEditByKeyKeepsSelectionAndRefillsOther()
{
    HostForm host(FormMode::Edit, WantedRecord::Id(3));
    // The second list is also given record 3, so the refill after the nested save is seen to keep
    // its selection.
    host.second->Fill(WantedRecord::Id(3));
    QCOMPARE(host.second->ComboBox->currentText(), QStringLiteral("Навес"));
    QString caption;
    std::optional<FormMode> nestedMode;
    whenModal([&](QWidget *w) {
        auto *form = dynamic_cast<TGaragesTypesCatalogEditRecForm *>(w);
        QVERIFY(form);
        caption = form->windowTitle();
        nestedMode = EditMode;
        // Selecting all first makes the typed text replace the old name instead of extending it.
        form->ed_Name->selectAll();
        typeText(form->ed_Name, QStringLiteral("Навес новый"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    // Ctrl+Return on the combo opens the selected record for editing, as the caption with #3
    // confirms.
    QTest::keyClick(host.first->ComboBox, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(caption, QStringLiteral("Редактирование записи #3"));
    QCOMPARE(nestedMode, FormMode::Edit);
    QCOMPARE(EditMode, FormMode::Edit);
    QCOMPARE(host.first->SelectedId(), 3); // lower ids were deleted: the id, not the place, is kept
    QCOMPARE(host.first->ComboBox->currentText(), QStringLiteral("Навес новый"));
    QCOMPARE(host.second->SelectedId(), 3);
    QCOMPARE(host.second->ComboBox->currentText(), QStringLiteral("Навес новый"));
}

// The host is in View with the deleted record 2 selected. The view button opens that record
// read-only, with its name filled in and no save button.
void LookupListTest::viewModeOpensDeletedRecordReadOnly()
{
    HostForm host(FormMode::View, WantedRecord::Id(2));
    QCOMPARE(host.first->SelectedId(), 2);
    QString caption, name;
    // Starts true so that a handler that never ran fails the check below.
    bool saveShown = true;
    std::optional<FormMode> nestedMode;
    whenModal([&](QWidget *w) {
        auto *form = dynamic_cast<TGaragesTypesCatalogEditRecForm *>(w);
        QVERIFY(form);
        caption = form->windowTitle();
        name = form->ed_Name->text();
        saveShown = form->btn_Save->isVisible();
        nestedMode = EditMode;
        QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
    });
    QTest::mouseClick(host.first->sb_View, Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Просмотр записи #2"));
    QCOMPARE(name, QStringLiteral("Снесённый"));
    QVERIFY(!saveShown);
    QCOMPARE(nestedMode, FormMode::View);
    QCOMPARE(EditMode, FormMode::View);
}

// A frame the main window shows must survive a nested form on the same catalog, and that form's
// save must requery it from two rows to three. A frame only borrowed for a nested view, while
// another catalog is shown, must be gone once that view closes.
void LookupListTest::openViewStaysAndIsRequeried()
{
    main->act_CatalogGaragesTypes->trigger();
    // QPointer turns null when the frame is deleted, and the checks below rely on this.
    QPointer<TGaragesTypesCatalogFrame> shown = TGaragesTypesCatalogFrame::GetInstance();
    QCOMPARE(shown->Grid->recordCount(), 2);
    {
        HostForm host(FormMode::Edit, WantedRecord::None());
        whenModal([&](QWidget *w) {
            typeText(dynamic_cast<TGaragesTypesCatalogEditRecForm *>(w)->ed_Name, QStringLiteral("Ангар"));
            QTest::keyClick(w, Qt::Key_Return);
        });
        host.first->Add();
        QCOMPARE(host.first->SelectedId(), 4);
    }
    QCoreApplication::processEvents();
    QVERIFY(!shown.isNull());
    QCOMPARE(TGaragesTypesCatalogFrame::GetInstance(), shown.data());
    QCOMPARE(shown->Grid->recordCount(), 3);

    // A frame borrowed while another view is open goes again.
    main->act_CatalogMethods->trigger();
    // Showing another catalog replaces the types frame, and QTRY_VERIFY waits for its deletion.
    QTRY_VERIFY(shown.isNull());
    {
        HostForm host(FormMode::Edit, WantedRecord::Id(1));
        QPointer<TGaragesTypesCatalogFrame> borrowed;
        whenModal([&](QWidget *w) {
            borrowed = TGaragesTypesCatalogFrame::GetInstance();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        host.first->Open();
        QTRY_VERIFY(borrowed.isNull());
    }
    QVERIFY(TMethodsCatalogFrame::GetInstance()->isVisible());
}

// With :type bound to 1, whose name matches method 1, the fill leaves method 1 out. It lists the
// active method 2 and the deleted method 3, the latter only because it is wanted. A FillOnly list
// with an empty catalog creates none of the three buttons, so Ctrl+Ins opens nothing.
void LookupListTest::fillOnlyWithBoundCondition()
{
    // Methods not yet named by a garage type whose id is bound, in the manner
    // of the link forms that leave out records already linked.
    addRow(*db, "tbl_catalog_methods", 1, "Бокс");
    addRow(*db, "tbl_catalog_methods", 2, "Покупка");
    addRow(*db, "tbl_catalog_methods", 3, "Обмен", true);
    const QString fill = QStringLiteral("SELECT cm.* FROM tbl_catalog_methods cm\n"
                                        "WHERE NOT EXISTS(SELECT * FROM tbl_catalog_garages_types t WHERE t.id=:type AND t.name=cm.name)");
    QDialog host;
    TLookupList list(&host, {}, fill, TLookupList::Buttons::FillOnly, &host);
    // The bindings come through SetFillQuery, before Start runs the fill.
    list.SetFillQuery(fill, {{QStringLiteral(":type"), 1}});
    list.Start(FormMode::Edit, WantedRecord::Id(3));
    QVERIFY(!list.sb_Add && !list.sb_Edit && !list.sb_View);
    QCOMPARE(list.ComboBox->count(), 2);
    QCOMPARE(list.ComboBox->itemText(0), QStringLiteral("Покупка"));
    QCOMPARE(list.SelectedId(), 3);
    QTest::keyClick(list.ComboBox, Qt::Key_Insert, Qt::ControlModifier); // no nested form to open
    QVERIFY(!QApplication::activeModalWidget());
}

// ViewOnly gives only the view button, shown and enabled. It opens the record read-only with the
// view caption even though the host is in Edit.
void LookupListTest::viewOnlyOpensReadOnlyFromEditableHost()
{
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    QDialog host;
    TLookupList list(&host, LookupCatalog::of<TMethodsCatalogFrame, TMethodsCatalogEditRecForm>(),
                     QStringLiteral("SELECT * FROM tbl_catalog_methods"), TLookupList::Buttons::ViewOnly, &host);
    host.show();
    list.Start(FormMode::Edit, WantedRecord::Id(1));
    QVERIFY(!list.sb_Add && !list.sb_Edit);
    QVERIFY(list.sb_View->isVisible());
    QVERIFY(list.sb_View->isEnabled());
    QString caption;
    whenModal([&](QWidget *w) {
        caption = w->windowTitle();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(list.sb_View, Qt::LeftButton);
    QCOMPARE(caption, QStringLiteral("Просмотр записи #1"));
}

QTEST_MAIN(LookupListTest)
#include "tst_lookuplist.moc"
