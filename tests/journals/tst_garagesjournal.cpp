// The garages journal and the garage form through the main window and the
// real forms: the journal's balance, debt and names, the new garage's id and
// the clean-up when it is not saved, the owner-and-responsible rule with its
// warnings and question, the owner links with their marks and the money
// check of the last link's delete, the journal's delete refusals, the tab
// kept between openings, and the indexes the journal's sums use.

#include "app/Application.h"
#include "app/MainForm.h"
#include "core/base/IniFile.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "core/widgets/SearchDialog.h"
#include "catalogs/LookupList.h"
#include "catalogs/OwnersCatalogEditRecForm.h"
#include "core/db/GarageRecords.h"
#include "core/db/PaymentOperations.h"
#include "journals/GarageContext.h"
#include "journals/GaragesJournalEditRecForm.h"
#include "journals/GaragesJournalFrame.h"
#include "journals/GaragesJournalOwnersEditRecForm.h"
#include "journals/GaragesJournalOwnersList.h"
#include "journals/PaymentsJournalFrame.h"
#include "journals/Journals.h"
#include "GridTestSupport.h"
#include "RealMessageBoxes.h"
#include "TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QtTest>

namespace {
// Inserts by column position, so the VALUES list must match the table's column count and order.
// The fixed date, zero and NULLs fill columns that no test varies. typeId must name a
// tbl_catalog_garages_types row, or the journal leaves the garage out, as journalRows shows with
// type 9.
void addGarage(Database &db, int id, const QString &name, int typeId, double balance = 0, bool deleted = false)
{
    Statement q = db.prepare("INSERT INTO tbl_catalog_garages VALUES (?1, '2026-01-10', 0, NULL, NULL, ?2, ?3, ?4, '', ?5)");
    q.bindInt(1, id).bindText(2, name).bindInt(3, typeId).bind(4, balance).bindBool(5, deleted).exec();
}

// privilege_id 1 is the privilege row that init adds, so each owner has a privilege to join to.
void addOwner(Database &db, int id, const QString &name)
{
    Statement q = db.prepare("INSERT INTO tbl_catalog_owners (id, dc, name, privilege_id, is_del) VALUES (?1, '2026-01-10', ?2, 1, 0)");
    q.bindInt(1, id).bindText(2, name).exec();
}

// An owner link; ended links have is_del set.
void addLink(Database &db, int id, int garageId, int ownerId, bool isOwner, bool isResponsible, bool ended = false)
{
    // Every link starts on 2020-05-01 with method 1 (the method row init adds) and no finish date.
    // ownerLinkEndingBeforeStartRefused depends on that start date.
    Statement q = db.prepare("INSERT INTO tbl_journal_garages_owners VALUES (?1, '2026-01-10', 0, NULL, NULL, ?2, ?3, ?4, ?5,"
                             " '2020-05-01', 1, NULL, '', ?6)");
    q.bindInt(1, id).bindInt(2, garageId).bindInt(3, ownerId).bindBool(4, isOwner).bindBool(5, isResponsible).bindBool(6, ended).exec();
}

// A row of tbl_journal_payments: an accrual (charge > 0) or a balance operation (charge 0); paid rows have is_del set.
void addPayment(Database &db, int garageId, int orderId, double orderSum, double paySum, bool paid)
{
    // pay_method is always 0 and order_date is fixed. Only garage, order, the two sums and the
    // paid flag vary between tests.
    Statement q = db.prepare("INSERT INTO tbl_journal_payments (dc, uc, garage_id, order_id, order_date, order_sum, pay_sum, pay_method,"
                             " is_del) VALUES ('2026-01-10', 0, ?1, ?2, '2026-01-01', ?3, ?4, 0, ?5)");
    q.bindInt(1, garageId).bindInt(2, orderId).bind(3, orderSum).bind(4, paySum).bindBool(5, paid).exec();
}

} // namespace

// Each test slot starts from a fresh program folder, database and main window built by init, and
// ends through cleanup. The slots drive the real journal and garage form by triggering actions and
// sending keys and clicks. They then read the database directly to check what was saved, deleted
// or left alone.
class GaragesJournalTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test slot. It creates the scopes in order: modal handlers, globals guard,
    // program folder, dialog recorder, then the main window. The catalog rows it adds are the
    // lookups the helpers point to.
    void init();
    void cleanup();
    void journalRows();
    void newGarageIdAboveLeftRows();
    void cancelledNewGarageLeavesNothing();
    void savedNewGarageKeepsItsLinks();
    // Each _data slot gives the rows for the slot named after it. QtTest runs that slot once for
    // each row, and the row's name appears in the test output.
    void ownerRuleOnSave_data();
    void ownerRuleOnSave();
    void noLinksQuestion_data();
    void noLinksQuestion();
    void ownerRuleFocusesOwnersList_data();
    void ownerRuleFocusesOwnersList();
    void cancelOfEditedGarageNeedsResponsible();
    void setOwnerMovesMark();
    void savedLinkTakesMarks();
    void addLinkOffersUnlinkedOwners();
    void ownerLinkEndingBeforeStartRefused();
    void lastLinkDelete_data();
    void lastLinkDelete();
    void journalDeleteRefusals_data();
    void journalDeleteRefusals();
    void stateChangedWhileAskingRefusesDelete_data();
    void stateChangedWhileAskingRefusesDelete();
    void openTabKept();
    void ownersListLayout();
    void ownersListState();
    void clickBelowRowsKeepsCurrentRow_data();
    void clickBelowRowsKeepsCurrentRow();
    void contactInformationOpensOwner();
    void debtReadFromIndex();

private:
    // Opens the garage form of the focused journal row (or a new one) and runs f on it.
    void withGarageForm(QAction *action, std::function<void(TGaragesJournalEditRecForm *)> f);

    // Declared in creation order. cleanup resets them explicitly in reverse order, so the teardown
    // does not depend on declaration order.
    std::unique_ptr<ModalHandlersScope> handlers;
    std::unique_ptr<VarsGuard> vars;
    std::unique_ptr<ProgramFolder> program;
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<TMainForm> main;
    // Owned by program. The pointer is only valid between init and the reset of program in
    // cleanup.
    Database *db = nullptr;
    // Set by the tests that need it, from TGaragesJournalFrame::GetInstance after the journal is
    // opened.
    TGaragesJournalFrame *journal = nullptr;
};

// Runs before every test slot. The order matters: the modal handler scope and the globals guard
// exist before anything can open a dialog or change a global, and db is taken from the program
// folder before the main window is built.
void GaragesJournalTest::init()
{
    handlers = std::make_unique<ModalHandlersScope>();
    vars = std::make_unique<VarsGuard>();
    program = std::make_unique<ProgramFolder>();
    dialogs = std::make_unique<DialogRecorder>();
    db = &program->db();
    main = std::make_unique<TMainForm>();
    RegisterJournalViews(main.get());
    main->show();
    // Turned off before any action runs. Each test ends by calling the exit action in cleanup.
    ShowExitDialog = false;
    // Full access is set before SetActions builds the action states. The tests then trigger add,
    // edit, delete and view.
    AccessLevel = Access::Full;
    main->SetActions();
    // Id 1 in each lookup table is the value that addGarage's typeId, addLink's method and
    // addOwner's privilege use.
    addRow(*db, "tbl_catalog_garages_types", 1, "Бокс");
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    addRow(*db, "tbl_catalog_privileges", 1, "Нет");
    // Three owners with ids 1 to 3. The tests link them by id, and addLinkOffersUnlinkedOwners
    // counts on exactly these three.
    addOwner(*db, 1, "Иванов И.И.");
    addOwner(*db, 2, "Петров П.П.");
    addOwner(*db, 3, "Сидоров С.С.");
}

// Exits through the main window while it still exists. It then drops the window before the
// recorder and the program folder, so the window never outlives the database it uses.
void GaragesJournalTest::cleanup()
{
    if (main)
        main->act_ExitExecute();
    main.reset();
    dialogs.reset();
    program.reset();
    vars.reset();
    handlers.reset();
}

// whenModal registers a handler for the next modal window. Triggering the action then opens the
// garage form modally, and the handler runs f inside that modal run.
void GaragesJournalTest::withGarageForm(QAction *action, std::function<void(TGaragesJournalEditRecForm *)> f)
{
    bool ran = false;
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TGaragesJournalEditRecForm *>(w);
        // A failed QVERIFY only returns from this lambda. ran stays false, and the check after the
        // trigger reports the failure.
        QVERIFY(form);
        ran = true;
        f(form);
        if (form->isVisible())
            form->done(2);
    });
    action->trigger();
    // Fails when the action opened no modal form, for example when the action was disabled.
    QVERIFY(ran);
}

// Builds four garages and checks which of them the journal lists. It also checks what the journal
// computes for garage 1 and garage 2.
void GaragesJournalTest::journalRows()
{
    addRow(*db, "tbl_catalog_garages_types", 2, "Навес");
    addGarage(*db, 1, "Г-1", 1, 150.5);
    addGarage(*db, 2, "Г-2", 2);
    addGarage(*db, 3, "Г-3 удалён", 1, 0, true);
    addGarage(*db, 4, "Г-4 без типа", 9);
    // Garage 1: two unpaid accruals, one paid, one top-up and one write-off.
    addPayment(*db, 1, 5, 100, 0, false);
    addPayment(*db, 1, 6, 20.25, 0, false);
    addPayment(*db, 1, 5, 300, 300, true);
    addPayment(*db, 1, 0, 0, 500, true);
    addPayment(*db, 1, 0, 0, -40, true);
    addLink(*db, 1, 1, 1, true, false);
    addLink(*db, 2, 1, 2, false, true);
    addLink(*db, 3, 1, 3, true, true, true); // ended: names nobody

    main->act_JournalGarages->trigger();
    QCOMPARE(LastFrame, 11);
    journal = TGaragesJournalFrame::GetInstance();
    QCOMPARE(main->windowTitle(), QStringLiteral("Trellun - Журнал машиномест"));
    ListModel *rows = journal->MainQuery;
    // Garage 4 is left out because its type id, 9, has no row in the types table.
    QCOMPARE(rows->rowCount(), 2); // neither the deleted garage nor the one without a type row
    const int g1 = rows->rowOfId(1), g2 = rows->rowOfId(2);
    // A balance of 150.5 is read back as 15050 kopecks.
    QCOMPARE(rows->field(g1, "balance").value<Money>(), Money::fromKopecks(15050));
    // Only the unpaid accruals count toward the debt: 100 + 20.25 = 120.25, which is 12025
    // kopecks. The paid accrual of 300, the top-up of 500 and the write-off of -40 all have is_del
    // set, so they are not counted.
    QCOMPARE(rows->field(g1, "debt").value<Money>(), Money::fromKopecks(12025));
    QCOMPARE(rows->field(g1, "garage_type_name").toString(), QStringLiteral("Бокс"));
    // The names come from the live links only: link 1 marks the owner and link 2 the responsible.
    // The ended link 3, which carries both marks, names nobody.
    QCOMPARE(rows->field(g1, "garage_owner_name").toString(), QStringLiteral("Иванов И.И."));
    QCOMPARE(rows->field(g1, "garage_responsible_name").toString(), QStringLiteral("Петров П.П."));
    // A garage with no payment rows has an empty Money as its debt, and it has no names.
    QCOMPARE(rows->field(g2, "debt").value<Money>(), Money());
    QCOMPARE(rows->field(g2, "garage_owner_name").toString(), QString());
    QCOMPARE(rows->field(g2, "garage_responsible_name").toString(), QString());

    // Showing deleted rows brings back garage 3 and marks it deleted. Garage 4 still has no type
    // row, so the count is 3.
    main->act_RecShowDel->trigger();
    QCOMPARE(rows->rowCount(), 3);
    QVERIFY(rows->isDeleted(rows->rowOfId(3)));
}

// Checks how the next garage id is found from the garages, payments and links already in the
// database.
void GaragesJournalTest::newGarageIdAboveLeftRows()
{
    addGarage(*db, 5, "Г-5", 1, 0, true);
    QCOMPARE(NextGarageId(*db), 6); // soft-deleted garages count
    // Rows left under an id no garage has must not pass to a new garage.
    addPayment(*db, 9, 0, 0, 10, true);
    // A payment left under id 9 lifts the next id from 6 to 10. The new id is above every
    // garage_id found in the payments too.
    QCOMPARE(NextGarageId(*db), 10);
    addLink(*db, 1, 12, 1, true, true);
    // A link under id 12 lifts it again, to 13. The owner links are counted as well.
    QCOMPARE(NextGarageId(*db), 13);
}

// Opens a new garage, adds an owner link, a payment row and a vehicle row under its id, then
// cancels. It checks that nothing of the new garage is left behind.
void GaragesJournalTest::cancelledNewGarageLeavesNothing()
{
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, true, true);
    main->act_JournalGarages->trigger();
    withGarageForm(main->act_RecAdd, [&](TGaragesJournalEditRecForm *form) {
        // Garage 1 exists, so the new garage gets id 2. The title and Garage().garageId both show
        // that id before anything is saved.
        QCOMPARE(form->windowTitle(), QStringLiteral("Ввод новой записи #2"));
        QCOMPARE(form->Garage().garageId, 2);
        whenModal([&](QWidget *w) {
            auto *link = qobject_cast<TGaragesJournalOwnersEditRecForm *>(w);
            QVERIFY(link);
            // Down picks an entry in each combo, and Space ticks the owner box. Together with the
            // start date, this fills the link form enough for Save to accept it.
            QTest::keyClick(link->cb_OwnerName, Qt::Key_Down);
            QTest::keyClick(link->cbx_IsOwner, Qt::Key_Space);
            link->dt_StartDate->SetValue(QDate(2026, 2, 1));
            QTest::keyClick(link->cb_MethodName, Qt::Key_Down);
            QTest::mouseClick(link->btn_Save, Qt::LeftButton);
        });
        // F2 is a shortcut: it reaches the form only once the form is the active window.
        QVERIFY(waitForActiveWindow(form));
        QTest::keyClick(form, Qt::Key_F2);
        // The link is written under id 2 while no garage row with that id exists yet.
        QCOMPARE(form->frm_Owners->Query->rowCount(), 1);
        // A payment row of the new garage, as the payments list writes them.
        addPayment(*db, 2, 0, 0, 25, true);
        // Written straight to the database, like the payment row above, so the cancel has rows of
        // id 2 in three tables to remove.
        db->exec("INSERT INTO tbl_journal_garages_vehicles (dc, uc, vehicle_id, garage_id, is_del) VALUES ('2026-01-10', 0, 1, 2, 0)");
        // Cancel must close the form and remove every row written under id 2.
        QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
        QVERIFY(!form->isVisible());
    });
    // The cancel removes the link, the vehicle row and the payment row alike.
    for (const char *table : {"tbl_journal_garages_owners", "tbl_journal_garages_vehicles", "tbl_journal_payments"})
        QCOMPARE(queryInt(*db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE garage_id=2").arg(QLatin1String(table))), 0);
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_garages WHERE id=2"), 0);
    // Garage 1's link is untouched, so the clean-up only touches rows of the abandoned id.
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_garages_owners WHERE garage_id=1"), 1);
    // No accrual for a garage that was never saved: the only run is the start's.
    QCOMPARE(logTexts().count(QStringLiteral("MainForm: Check orders")), 1);
}

// Checks that the clean-up leaves an existing garage's rows alone, and that a saved new garage
// stays in the database.
void GaragesJournalTest::savedNewGarageKeepsItsLinks()
{
    // The clean-up never touches a garage that exists.
    addGarage(*db, 3, "Г-3", 1);
    addLink(*db, 1, 3, 1, true, true);
    // Called directly on a garage that exists. Its link must survive.
    DeleteAbandonedGarageRows(*db, 3);
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_garages_owners WHERE garage_id=3"), 1);

    main->act_JournalGarages->trigger();
    // The new garage has no links, so saving asks the no-owner question. No saves without linking.
    dialogs->answer = QuestionAnswer::No; // no owner: save anyway
    withGarageForm(main->act_RecAdd, [&](TGaragesJournalEditRecForm *form) {
        typeText(form->ed_Name, QStringLiteral("Новый"));
        // Down picks the first garage type, so the type is set.
        QTest::keyClick(form->cb_GarageTypeName, Qt::Key_Down);
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        QVERIFY(!form->isVisible());
    });
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("К гаражу не привязано ни одного владельца. Привязать?")});
    // Garage 3 is the highest id, so the new garage is 4. It is saved with zero balance and not
    // deleted.
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_garages WHERE id=4 AND name='Новый' AND balance=0 AND NOT is_del"), 1);
    // After the save, the journal's focus moves to the new garage's row.
    QCOMPARE(TGaragesJournalFrame::GetInstance()->Grid->focusedId(), 4);
}

// Each row is one mix of owner and responsible marks on the live link, with the warning expected
// on save, or empty when the save goes through.
void GaragesJournalTest::ownerRuleOnSave_data()
{
    QTest::addColumn<bool>("owner");
    QTest::addColumn<bool>("responsible");
    QTest::addColumn<QString>("warning");
    QTest::newRow("neither") << false << false << QStringLiteral("Для гаража не определён хозяин и ответственный!");
    QTest::newRow("no owner") << false << true << QStringLiteral("Для гаража не определён хозяин!");
    QTest::newRow("no responsible") << true << false << QStringLiteral("Для гаража не определён ответственный!");
    QTest::newRow("both") << true << true << QString();
}

// Each row saves an edited garage whose live link has the row's marks. It checks the warning,
// whether the form stays open, and whether the new name is saved.
void GaragesJournalTest::ownerRuleOnSave()
{
    QFETCH(bool, owner);
    QFETCH(bool, responsible);
    QFETCH(QString, warning);
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, owner, responsible);
    // The ended link carries exactly the marks the live link lacks. The warning shows that those
    // marks are ignored.
    addLink(*db, 2, 1, 2, !owner, !responsible, true); // an ended link's marks count for nothing
    // Written before opening, so the form opens on the vehicles tab (checked below). This lets the
    // warning case prove that the form switches to the owners tab itself.
    IniFile(IniFilePath).writeInteger("Garages_Journal_Edit", "Open_Tab", 1);
    main->act_JournalGarages->trigger();
    withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
        QCOMPARE(form->windowTitle(), QStringLiteral("Редактирование записи #1"));
        QCOMPARE(form->PageControl->currentWidget(), form->tab_Vehicles);
        form->ed_Name->clear();
        typeText(form->ed_Name, QStringLiteral("Г-1а"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        // The form stays open exactly when a warning was shown.
        QCOMPARE(form->isVisible(), !warning.isEmpty());
        if (!warning.isEmpty())
            QCOMPARE(form->PageControl->currentWidget(), form->tab_Owners);
    });
    QCOMPARE(dialogs->texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    // The new name reaches the database only when no warning was shown.
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_garages WHERE name='Г-1а'"), warning.isEmpty() ? 1 : 0);
}

void GaragesJournalTest::noLinksQuestion_data()
{
    QTest::addColumn<QuestionAnswer>("answer");
    QTest::newRow("yes: link one") << QuestionAnswer::Yes;
    QTest::newRow("no: save") << QuestionAnswer::No;
}

// A garage whose only link has ended counts as having no links, so saving asks the question
// instead of showing a warning.
void GaragesJournalTest::noLinksQuestion()
{
    QFETCH(QuestionAnswer, answer);
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, true, true, true); // ended
    dialogs->answer = answer;
    main->act_JournalGarages->trigger();
    withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
        // Starting on the payments tab makes the switch to the owners tab visible after a Yes.
        form->PageControl->setCurrentWidget(form->tab_Payments);
        typeText(form->ed_Comment, QStringLiteral("x"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        // Yes keeps the form open for linking, and nothing is saved. No saves the comment and
        // closes the form.
        QCOMPARE(form->isVisible(), answer == QuestionAnswer::Yes);
        if (answer == QuestionAnswer::Yes)
            QCOMPARE(form->PageControl->currentWidget(), form->tab_Owners);
    });
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("К гаражу не привязано ни одного владельца. Привязать?")});
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_garages WHERE comment='x'"), answer == QuestionAnswer::Yes ? 0 : 1);
}

void GaragesJournalTest::ownerRuleFocusesOwnersList_data()
{
    QTest::addColumn<bool>("linked"); // a link without the responsible mark, else none
    QTest::addColumn<QString>("text");
    QTest::newRow("warning") << true << QStringLiteral("Для гаража не определён ответственный!");
    QTest::newRow("question answered yes") << false << QStringLiteral("К гаражу не привязано ни одного владельца. Привязать?");
}

// After the owner rule's warning (shown in the real box) or its question,
// the owners list has the focus, not «Сохранить» that was clicked.
void GaragesJournalTest::ownerRuleFocusesOwnersList()
{
    // linked gives one live link without the responsible mark, which leads to the warning. Without
    // it there are no links, which leads to the question.
    QFETCH(bool, linked);
    QFETCH(QString, text);
    addGarage(*db, 1, "Г-1", 1);
    if (linked)
        addLink(*db, 1, 1, 1, true, false);
    dialogs->answer = QuestionAnswer::Yes;
    IniFile(IniFilePath).writeInteger("Garages_Journal_Edit", "Open_Tab", 1);
    main->act_JournalGarages->trigger();
    QStringList texts;
    QString focus;
    withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
        // Scoped to this lambda. The warning goes to a real box, and the question goes to the
        // recorder, so the texts are gathered from both.
        RealMessageBoxes boxes;
        QVERIFY(waitForActiveWindow(form));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        // Polls until either source holds a text, because the real box is shown and closed
        // asynchronously.
        QTRY_VERIFY(!(boxes.texts + dialogs->texts()).isEmpty());
        // Focus is read only after the form is the active window again. While a box is open, the
        // focus belongs to the box.
        QVERIFY(waitForActiveWindow(form));
        texts = boxes.texts + dialogs->texts();
        const QWidget *focused = QApplication::focusWidget();
        // Gives the owners grid a readable name, and any other widget its objectName, so a failing
        // compare shows where the focus went.
        focus = focused == form->frm_Owners->Grid ? QStringLiteral("the owners list")
                : focused                         ? focused->objectName()
                                                  : QString();
        QCOMPARE(form->PageControl->currentWidget(), form->tab_Owners);
        QVERIFY(form->isVisible());
    });
    QCOMPARE(texts, QStringList{text});
    QCOMPARE(focus, QStringLiteral("the owners list"));
}

// Checks that Cancel on an edited garage with an owner but no responsible is refused with the
// warning, and that a form opened only for viewing closes without the rule.
void GaragesJournalTest::cancelOfEditedGarageNeedsResponsible()
{
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, true, false);
    main->act_JournalGarages->trigger();
    withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
        QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
        QVERIFY(form->isVisible());
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Для гаража не определён ответственный!")});
        // Marking the link responsible lets the form go.
        form->frm_Owners->act_RecSetResponsible->trigger();
        QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
        QVERIFY(!form->isVisible());
    });
    // A form opened for view closes without the rule.
    db->exec("UPDATE tbl_journal_garages_owners SET is_responsible=0");
    // Clears the recorded boxes, so the final check sees only what the view run showed.
    dialogs->boxes.clear();
    withGarageForm(main->act_RecView, [&](TGaragesJournalEditRecForm *form) {
        // A view form has no Save button, Cancel reads as close, and adding links is disabled.
        QVERIFY(!form->btn_Save->isVisible());
        QCOMPARE(form->btn_Cancel->text(), QStringLiteral("&Закрыть"));
        QVERIFY(!form->frm_Owners->act_RecAdd->isEnabled());
        QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
        QVERIFY(!form->isVisible());
    });
    QVERIFY(dialogs->boxes.isEmpty());
}

// Checks that setting the owner on a focused link moves the owner mark to it, even when the mark
// was on an ended link, and which rows the move rewrites.
void GaragesJournalTest::setOwnerMovesMark()
{
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, true, true, true); // the owner mark on an ended link
    addLink(*db, 2, 1, 2, false, false);
    addLink(*db, 3, 1, 3, false, false);
    // A distinctive user id, so the uu column shows which rows the move wrote.
    CurrentUserID = 7;
    main->act_JournalGarages->trigger();
    withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
        TGaragesJournalOwnersFrame *owners = form->frm_Owners;
        QVERIFY(owners->Grid->focusId(2));
        // Refreshes the action states for the newly focused row before their enabled state is
        // checked.
        owners->UpdateActions();
        QVERIFY(owners->act_RecSetOwner->isEnabled());
        owners->act_RecSetOwner->trigger();
        QCOMPARE(owners->Grid->focusedId(), 2);
        // Set owner is disabled on a row that already has the owner mark.
        QVERIFY(!owners->act_RecSetOwner->isEnabled()); // it has the mark now
        QCOMPARE(owners->Query->field(owners->Grid->focusedRow(), "owner_yes_owner").toString(), QStringLiteral("Да"));
        form->done(2);
    });
    // Exactly one link has the owner mark now. queryInt reads the single id it finds.
    QCOMPARE(queryInt(*db, "SELECT id FROM tbl_journal_garages_owners WHERE is_owner"), 2);
    // The link that lost the mark is changed by this user; the one that never had it is untouched.
    QCOMPARE(queryInt(*db, "SELECT uu FROM tbl_journal_garages_owners WHERE id=1"), 7);
    QCOMPARE(queryInt(*db, "SELECT uu IS NULL FROM tbl_journal_garages_owners WHERE id=3"), 1);
    // Moving the owner mark leaves the responsible mark of link 1 in place.
    QCOMPARE(queryInt(*db, "SELECT is_responsible FROM tbl_journal_garages_owners WHERE id=1"), 1);
}

// Checks that saving a link with both marks ticked moves both marks to it, and that the journal's
// owner name follows.
void GaragesJournalTest::savedLinkTakesMarks()
{
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, true, true);
    addLink(*db, 2, 1, 2, false, false);
    main->act_JournalGarages->trigger();
    withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
        TGaragesJournalOwnersFrame *owners = form->frm_Owners;
        QVERIFY(owners->Grid->focusId(2));
        whenModal([&](QWidget *w) {
            auto *link = qobject_cast<TGaragesJournalOwnersEditRecForm *>(w);
            QVERIFY(link);
            QCOMPARE(link->windowTitle(), QStringLiteral("Редактирование записи #2"));
            QCOMPARE(link->cb_OwnerName->currentText(), QStringLiteral("Петров П.П."));
            // Link 2 starts with neither mark. Space ticks both boxes.
            QTest::keyClick(link->cbx_IsOwner, Qt::Key_Space);
            QTest::keyClick(link->cbx_IsResponsible, Qt::Key_Space);
            QTest::mouseClick(link->btn_Save, Qt::LeftButton);
        });
        owners->act_RecEdit->trigger();
        // Focus stays on the edited link after the save.
        QCOMPARE(owners->Grid->focusedId(), 2);
        form->done(2);
    });
    // Only one link has any mark after the save, so link 1 lost both of its marks.
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_garages_owners WHERE is_owner OR is_responsible"), 1);
    QCOMPARE(queryInt(*db, "SELECT id FROM tbl_journal_garages_owners WHERE is_owner AND is_responsible"), 2);
    journal = TGaragesJournalFrame::GetInstance();
    // Garage 1 is the only row, so row 0 is checked. Its owner name now comes from link 2.
    QCOMPARE(journal->MainQuery->field(0, "garage_owner_name").toString(), QStringLiteral("Петров П.П."));
}

// Checks which owners the new-link form offers, and that the form refuses to save without an
// owner.
void GaragesJournalTest::addLinkOffersUnlinkedOwners()
{
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, true, true);
    addLink(*db, 2, 1, 2, false, false, true); // ended: offered again
    main->act_JournalGarages->trigger();
    withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
        QStringList offered;
        QString ownerWarning;
        whenModal([&](QWidget *w) {
            auto *link = qobject_cast<TGaragesJournalOwnersEditRecForm *>(w);
            QVERIFY(link);
            for (int i = 0; i < link->cb_OwnerName->count(); ++i)
                offered << link->cb_OwnerName->itemText(i);
            QCOMPARE(link->lb_OwnerName->text(), QStringLiteral("Фамилия И.О.*"));
            // Nothing is chosen in the owner combo, so Save is refused with the empty-field
            // warning. That warning is read right after the click.
            QTest::mouseClick(link->btn_Save, Qt::LeftButton);
            ownerWarning = dialogs->texts().value(0);
            QTest::mouseClick(link->btn_Cancel, Qt::LeftButton);
        });
        form->frm_Owners->act_RecAdd->trigger();
        // Owner 1 has a live link, so it is left out. Owner 2's link has ended, so owner 2 is
        // offered again, along with the unlinked owner 3.
        QCOMPARE(offered, (QStringList{QStringLiteral("Петров П.П."), QStringLiteral("Сидоров С.С.")}));
        QCOMPARE(ownerWarning, QStringLiteral("Не заполнено поле \"Фамилия И.О.\"!"));
        form->done(2);
    });
    // The refused save and the cancel add no link.
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_garages_owners"), 2);
}

// Checks that a link's end date before its start date is refused, and that the link is not
// changed.
void GaragesJournalTest::ownerLinkEndingBeforeStartRefused()
{
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, true, true); // acquired on 2020-05-01
    main->act_JournalGarages->trigger();
    withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
        bool refused = false;
        whenModal([&](QWidget *w) {
            auto *link = qobject_cast<TGaragesJournalOwnersEditRecForm *>(w);
            QVERIFY(link);
            // 2020-04-30 is one day before the link's start date of 2020-05-01.
            link->dt_FinishDate->SetValue(QDate(2020, 4, 30));
            QTest::mouseClick(link->btn_Save, Qt::LeftButton);
            refused = link->isVisible();
            QWidget *focused = link->focusWidget();
            // The date edit may hand its focus to an inner child widget, so either the edit or one
            // of its descendants counts.
            QVERIFY(focused == link->dt_FinishDate || link->dt_FinishDate->isAncestorOf(focused));
            QTest::mouseClick(link->btn_Cancel, Qt::LeftButton);
        });
        form->frm_Owners->act_RecEdit->trigger();
        QVERIFY(refused);
        QCOMPARE(form->frm_Owners->Query->rowCount(), 1);
        form->done(2);
    });
    QCOMPARE(dialogs->texts().value(0), QStringLiteral("Дата расторжения не может быть раньше даты приобретения!"));
    // The link keeps no finish date and stays live.
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_garages_owners WHERE id=1 AND finish_date IS NULL AND NOT is_del"), 1);
}

// Each row sets the garage's balance, a list of unpaid accruals and a link count. refusal is the
// warning expected when the link is deleted, or empty when the delete goes through.
void GaragesJournalTest::lastLinkDelete_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<QVector<double>>("unpaid");
    QTest::addColumn<int>("links");
    QTest::addColumn<QString>("refusal");
    const QString balanceRefusal = QStringLiteral("Лицевой счёт машиноместа ненулевой, удаление невозможно!");
    const QString debtRefusal = QStringLiteral("У машиноместа имеются задолженности, удаление невозможно!");
    QTest::newRow("balance 5.00") << 5.0 << QVector<double>{} << 1 << balanceRefusal;
    QTest::newRow("one kopeck of debt") << 0.0 << QVector<double>{0.01} << 1 << debtRefusal;
    // The balance of -1 and the debt of 3 are both nonzero. The balance refusal shows that the
    // balance is checked before the debt.
    QTest::newRow("balance checked first") << -1.0 << QVector<double>{3.0} << 1 << balanceRefusal;
    // In doubles, 0.1 + 0.2 - 0.3 is a tiny nonzero value, and so is the sum of the accruals. The
    // delete must still go through, so the money is compared in whole kopecks, not as raw doubles.
    QTest::newRow("zero built of 0.1 + 0.2 - 0.3") << (0.1 + 0.2 - 0.3) << QVector<double>{0.1, 0.2, -0.3} << 1 << QString();
    // With a second link present, the focused link is not the last one. No money check is made,
    // despite the balance of 5 and the debt of 3.
    QTest::newRow("not the last link") << 5.0 << QVector<double>{3.0} << 2 << QString();
}

void GaragesJournalTest::lastLinkDelete()
{
    QFETCH(double, balance);
    QFETCH(QVector<double>, unpaid);
    QFETCH(int, links);
    QFETCH(QString, refusal);
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, true, true);
    if (links > 1)
        addLink(*db, 2, 1, 2, false, false);
    main->act_JournalGarages->trigger();
    withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
        // The money changes while the form is open: the delete reads it as it is then.
        Statement q = db->prepare("UPDATE tbl_catalog_garages SET balance=?1 WHERE id=1");
        q.bind(1, balance).exec();
        for (double amount : unpaid)
            addPayment(*db, 1, 5, amount, 0, false);
        TGaragesJournalOwnersFrame *owners = form->frm_Owners;
        QVERIFY(owners->Grid->focusId(1));
        // Deletes link 1. The recorder's answer to the confirmation question lets the delete go
        // through when no refusal comes first.
        owners->act_RecDelete->trigger();
        form->done(2);
    });
    const QString question = QStringLiteral("Вы действительно хотите удалить текущую запись?");
    // On a refusal, the refusal is the first dialog and no question is asked. Otherwise the first
    // dialog is the confirmation question.
    QCOMPARE(dialogs->texts().value(0), refusal.isEmpty() ? question : refusal);
    // The link is soft-deleted only when there was no refusal.
    QCOMPARE(queryInt(*db, "SELECT is_del FROM tbl_journal_garages_owners WHERE id=1"), refusal.isEmpty() ? 1 : 0);
}

// Each row decides whether a live link and a live vehicle row exist, and sets the balance and
// debt. The refusals follow the order of the checks: owners, then vehicles, then balance, then
// debt.
void GaragesJournalTest::journalDeleteRefusals_data()
{
    QTest::addColumn<bool>("owner");
    QTest::addColumn<bool>("vehicle");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("debt");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("owners first") << true << true << 5.0 << 1.0 << QStringLiteral("У машиноместа имеются владельцы, удаление невозможно!");
    QTest::newRow("vehicles") << false << true << 5.0 << 1.0
                              << QStringLiteral("К машиноместу привязаны транспортные средства, удаление невозможно!");
    QTest::newRow("balance") << false << false << 5.0 << 1.0 << QStringLiteral("Лицевой счёт машиноместа ненулевой, удаление невозможно!");
    QTest::newRow("debt") << false << false << 0.0 << 1.0 << QStringLiteral("У машиноместа имеются задолженности, удаление невозможно!");
    QTest::newRow("deletable") << false << false << (0.1 + 0.2 - 0.3) << 0.0 << QString();
}

// Each row tries to delete the garage from the journal. It checks the first dialog and whether the
// garage was soft-deleted.
void GaragesJournalTest::journalDeleteRefusals()
{
    QFETCH(bool, owner);
    QFETCH(bool, vehicle);
    QFETCH(double, balance);
    QFETCH(double, debt);
    QFETCH(QString, refusal);
    addGarage(*db, 1, "Г-1", 1);
    // With owner false, the link is written as ended. Only a live link blocks the delete.
    addLink(*db, 1, 1, 1, true, true, !owner);
    // With vehicle false, the vehicle row is written as deleted, so it does not count.
    db->exec(QStringLiteral("INSERT INTO tbl_journal_garages_vehicles (dc, uc, vehicle_id, garage_id, is_del) VALUES ('2026-01-10', 0, 1, 1, %1)")
                 .arg(vehicle ? 0 : 1));
    main->act_JournalGarages->trigger();
    // After the list was read: the delete goes by the money as it stands now.
    Statement q = db->prepare("UPDATE tbl_catalog_garages SET balance=?1 WHERE id=1");
    q.bind(1, balance).exec();
    // One unpaid accrual of the row's debt. The deletable row has none.
    if (debt != 0)
        addPayment(*db, 1, 5, debt, 0, false);
    // Deletes the journal's focused row, the only garage.
    main->act_RecDelete->trigger();
    QCOMPARE(dialogs->texts().value(0), refusal.isEmpty() ? QStringLiteral("Вы действительно хотите удалить текущую запись?") : refusal);
    QCOMPARE(queryInt(*db, "SELECT is_del FROM tbl_catalog_garages WHERE id=1"), refusal.isEmpty() ? 1 : 0);
    if (refusal.isEmpty())
        QCOMPARE(TGaragesJournalFrame::GetInstance()->MainQuery->rowCount(), 0);
}

// Each row names a change that makes the delete invalid. The row's refusal is expected after the
// answer Yes.
void GaragesJournalTest::stateChangedWhileAskingRefusesDelete_data()
{
    // Garage 1, deletable, or with one owner link whose delete is asked for;
    // `change` is written while the question is open, before the answer yes.
    QTest::addColumn<bool>("ownerLink");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("refusal");
    const QString accrual = QStringLiteral("INSERT INTO tbl_journal_payments (dc, uc, garage_id, order_id, order_date, order_sum, is_del)"
                                           " VALUES ('2026-03-15', 0, 1, 5, '2026-03-15', 500, 0)");
    const QString topUp = QStringLiteral("UPDATE tbl_catalog_garages SET balance=25 WHERE id=1");
    const QString debtRefusal = QStringLiteral("У машиноместа имеются задолженности, удаление невозможно!");
    const QString balanceRefusal = QStringLiteral("Лицевой счёт машиноместа ненулевой, удаление невозможно!");
    QTest::newRow("garage: an accrual of 500,00") << false << accrual << debtRefusal;
    QTest::newRow("garage: a top-up") << false << topUp << balanceRefusal;
    QTest::newRow("garage: an owner link") << false
                                           << QStringLiteral("INSERT INTO tbl_journal_garages_owners (dc, garage_id, owner_id, is_owner, is_del)"
                                                             " VALUES ('2026-03-15', 1, 2, 1, 0)")
                                           << QStringLiteral("У машиноместа имеются владельцы, удаление невозможно!");
    QTest::newRow("last owner link: an accrual of 500,00") << true << accrual << debtRefusal;
    QTest::newRow("last owner link: a top-up") << true << topUp << balanceRefusal;
}

// Writes the change while the confirmation question is open. After the Yes, the checks must run
// again on the new state and refuse, leaving nothing deleted.
void GaragesJournalTest::stateChangedWhileAskingRefusesDelete()
{
    QFETCH(bool, ownerLink);
    QFETCH(QString, change);
    QFETCH(QString, refusal);
    addGarage(*db, 1, "Г-1", 1);
    if (ownerLink)
        addLink(*db, 1, 1, 1, true, true);
    // Runs the row's SQL while the question is shown, between the question and its answer.
    dialogs->whileAsking = [&](const QString &) { db->exec(change); };
    main->act_JournalGarages->trigger();
    if (ownerLink) {
        withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
            QVERIFY(form->frm_Owners->Grid->focusId(1));
            form->frm_Owners->act_RecDelete->trigger();
            // The refused delete keeps the link in the owners list.
            QCOMPARE(form->frm_Owners->Query->rowCount(), 1);
            // Cleared before the form closes, so no later question reruns the change.
            dialogs->whileAsking = nullptr;
            form->done(2);
        });
    } else {
        main->act_RecDelete->trigger();
    }
    dialogs->whileAsking = nullptr;
    // The question comes first, then the refusal. The refusal is shown as a warning box, checked
    // next.
    QCOMPARE(dialogs->texts().mid(0, 2), (QStringList{QStringLiteral("Вы действительно хотите удалить текущую запись?"), refusal}));
    QCOMPARE(dialogs->boxes.value(1).kind, MessageKind::Warning);
    // No success message is shown after the refusal.
    QVERIFY(!dialogs->texts().contains(QStringLiteral("Запись успешно удалена!")));
    QCOMPARE(queryInt(*db, "SELECT is_del FROM tbl_catalog_garages WHERE id=1"), 0);
    if (ownerLink)
        QCOMPARE(queryInt(*db, "SELECT is_del FROM tbl_journal_garages_owners WHERE id=1"), 0);
}

// Checks that the tab open when the form closes is written to the ini file, and that the next
// opening starts on it.
void GaragesJournalTest::openTabKept()
{
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, true, true);
    main->act_JournalGarages->trigger();
    withGarageForm(main->act_RecView, [&](TGaragesJournalEditRecForm *form) {
        // No Open_Tab value is written in this test, and the form opens on the owners tab.
        QCOMPARE(form->PageControl->currentWidget(), form->tab_Owners);
        form->PageControl->setCurrentWidget(form->tab_Payments);
        QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
    });
    // The payments tab is stored as 2. In ownerRuleOnSave, a stored 1 opens the vehicles tab.
    QCOMPARE(IniFile(IniFilePath).readInteger("Garages_Journal_Edit", "Open_Tab", 0), 2);
    withGarageForm(main->act_RecView, [&](TGaragesJournalEditRecForm *form) {
        QCOMPARE(form->PageControl->currentWidget(), form->tab_Payments);
        QCOMPARE(form->windowTitle(), QStringLiteral("Просмотр записи #1"));
    });
}

// Checks which owner columns the list shows and in what order, and that showing the birth column
// is remembered in the ini file for the next opening.
void GaragesJournalTest::ownersListLayout()
{
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, true, true);
    main->act_JournalGarages->trigger();
    const auto shownColumns = [](TGaragesJournalOwnersFrame *owners) {
        QStringList shown;
        // Walks the columns in header display order and skips the hidden ones, so the list matches
        // what the user sees from left to right.
        for (int c : owners->Grid->columnsInDisplayOrder())
            if (!owners->Grid->isColumnHidden(c))
                shown << owners->Query->columns()[c].name;
        return shown;
    };
    withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
        TGaragesJournalOwnersFrame *owners = form->frm_Owners;
        QCOMPARE(shownColumns(owners), (QStringList{"col_OwnerName", "col_OwnerYesOwner", "col_OwnerYesResponsible", "col_PrivilegeName"}));
        // The hidden columns leave no gap: the first shown column starts at the grid's left edge.
        QCOMPARE(owners->Grid->horizontalHeader()->sectionViewportPosition(owners->Query->columnByName("col_OwnerName")), 0);
        // Found by object name. Triggering it shows the owner's birth column.
        owners->findChild<QAction *>("act_ShowOwnerBirth")->trigger();
        form->done(2);
    });
    // The choice is written to the ini file when the action is triggered, and it is read back on
    // the next opening.
    QVERIFY(IniFile(IniFilePath).readBool("Garage_Owners_List", "Show_Column_Owner_Birth", false));
    withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
        QCOMPARE(shownColumns(form->frm_Owners),
                 (QStringList{"col_OwnerName", "col_OwnerBirth", "col_OwnerYesOwner", "col_OwnerYesResponsible", "col_PrivilegeName"}));
        form->done(2);
    });
}

// Checks that the owners list takes its show-deleted flag and search text from the program but
// keeps its own afterwards, what its record card holds, and which actions an empty list offers.
void GaragesJournalTest::ownersListState()
{
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, true, true);
    addLink(*db, 2, 1, 2, false, false, true); // ended
    // The program-wide flag is on before the form opens, so the list starts with the ended link
    // shown.
    ShowDeleted = true;
    SearchText = QStringLiteral("вид");
    main->act_JournalGarages->trigger();
    // Set again after the journal opens, so the final compare checks only what the list's search
    // does to it.
    SearchText = QStringLiteral("вид");
    withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
        TGaragesJournalOwnersFrame *owners = form->frm_Owners;
        // The show flag starts from the program's and is the list's own afterwards.
        QVERIFY(owners->act_RecShow->isChecked());
        QCOMPARE(owners->Query->rowCount(), 2);
        // Toggling the list's own flag hides the ended link. The program-wide flag stays on.
        owners->act_RecShow->trigger();
        QCOMPARE(owners->Query->rowCount(), 1);
        QVERIFY(ShowDeleted);
        // The list's search keeps its own text; the view's stays.
        whenModal([](QWidget *w) {
            auto *search = qobject_cast<TSearchDialogForm *>(w);
            QVERIFY(search);
            typeText(search->ed_Search, QStringLiteral("иванов"));
            QTest::mouseClick(search->btn_Search, Qt::LeftButton);
        });
        owners->act_RecSearch->trigger();
        // The list keeps the text typed in its search dialog, and the program-wide search text
        // keeps its value. Search next is then enabled.
        QCOMPARE(owners->ListSearchText, QStringLiteral("иванов"));
        QCOMPARE(SearchText, QStringLiteral("вид"));
        QVERIFY(owners->act_RecSearchNext->isEnabled());
        // The record card: the long captions, every column but the is-deleted flag.
        const PrintCardData card = GridCardPrintData(owners->Grid, owners->Grid->focusedRow(), QStringLiteral("t"));
        QStringList captions;
        for (const auto &row : card.rows)
            captions << row.first;
        QVERIFY(captions.contains(QStringLiteral("Дата приобретения")));
        QVERIFY(captions.contains(QStringLiteral("Хозяин")));
        // Every column except the is-deleted flag appears in the card, with its long caption.
        QCOMPARE(captions.size(), owners->Query->columnCount() - 1);
        form->done(2);
    });
    // A new garage's list is empty: only add is offered.
    withGarageForm(main->act_RecAdd, [&](TGaragesJournalEditRecForm *form) {
        TGaragesJournalOwnersFrame *owners = form->frm_Owners;
        QCOMPARE(owners->Query->rowCount(), 0);
        QVERIFY(owners->act_RecAdd->isEnabled());
        // QVERIFY2 names the action, so a failure shows which one was wrongly enabled.
        for (QAction *a : {owners->act_RecView, owners->act_RecEdit, owners->act_RecDelete, owners->act_RecPrint, owners->act_RecSearch,
                           owners->act_RecInfo, owners->act_RecSetOwner})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    });
}

void GaragesJournalTest::clickBelowRowsKeepsCurrentRow_data()
{
    QTest::addColumn<bool>("right");
    QTest::newRow("right click, menu") << true;
    QTest::newRow("left click") << false;
}

// A click in the empty part of the owners list, as a person gives it (press,
// the menu for the right button, release): the focused row stays current and
// selected, and its buttons stay on the toolbar, while the menu is open and
// after it closes; the menu offers only what needs no row.
void GaragesJournalTest::clickBelowRowsKeepsCurrentRow()
{
    QFETCH(bool, right);
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, true, true);
    addLink(*db, 2, 1, 2, false, false);
    main->act_JournalGarages->trigger();
    withGarageForm(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form) {
        TGaragesJournalOwnersFrame *owners = form->frm_Owners;
        DataGrid *grid = owners->Grid;
        const QList<QAction *> rowButtons{owners->act_RecView, owners->act_RecEdit, owners->act_RecDelete, owners->act_RecInfo};
        // Checks that row 1 is still focused and is the only selected row. It also checks that
        // each row action is enabled and has a visible toolbar button. when labels the moment of
        // the check in a failure message.
        const auto rowKept = [&](const char *when) {
            QVERIFY2(grid->focusedRow() == 1, when);
            QVERIFY2(grid->selectionModel()->selectedRows() == QModelIndexList{grid->model()->index(1, 0)}, when);
            for (QAction *action : rowButtons) {
                QVERIFY2(action->isEnabled(), qPrintable(action->objectName() + QLatin1Char(' ') + when));
                QWidget *button = owners->ToolBar->widgetForAction(action);
                QVERIFY2(button && button->isVisible(), qPrintable(action->objectName() + QLatin1Char(' ') + when));
            }
        };
        // The center of the owner-name cell of the second row, row 1.
        const QPoint second = grid->visualRect(grid->model()->index(1, owners->Query->columnByName("col_OwnerName"))).center();
        // Makes row 1 the current row before the click below the rows.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
        rowKept("before");
        const GridSpot below = gridSpot(grid, QStringLiteral("below"), 0, 0);
        // Confirms that the point below the rows hits no cell, so the click lands on empty space.
        QVERIFY(!grid->indexAt(below.pos).isValid());
        const Qt::MouseButton button = right ? Qt::RightButton : Qt::LeftButton;
        // Press only. For the right button, the context menu opens between the press and the
        // release, as with a real click.
        QTest::mousePress(below.target, button, {}, below.pos);
        if (right) {
            QStringList offered;
            QVERIFY(withGridContextMenu(grid, QStringLiteral("below"), 0, [&](QMenu *menu) {
                for (QAction *action : menu->actions())
                    if (action->isVisible() && !action->isSeparator())
                        offered << action->objectName();
                rowKept("while the menu is open");
            }));
            // The menu must offer no row actions, such as view or edit, but must still offer add.
            // The offered names are printed on failure.
            QVERIFY2(!offered.contains(QStringLiteral("act_RecView")) && !offered.contains(QStringLiteral("act_RecEdit"))
                         && offered.contains(QStringLiteral("act_RecAdd")),
                     qPrintable(offered.join(QLatin1Char(' '))));
        }
        QTest::mouseRelease(below.target, button, {}, below.pos);
        rowKept("after");
        form->done(2);
    });
}

// Runs once with the garage form opened for edit and once for view. Each run opens the focused
// owner's card from the owners list.
void GaragesJournalTest::contactInformationOpensOwner()
{
    addGarage(*db, 1, "Г-1", 1);
    addLink(*db, 1, 1, 1, true, true);
    addLink(*db, 2, 1, 2, false, false, true); // ended
    ShowDeleted = true;
    main->act_JournalGarages->trigger();
    for (QAction *open : {main->act_RecEdit, main->act_RecView}) {
        withGarageForm(open, [&](TGaragesJournalEditRecForm *form) {
            // Captures the mode the garage form set, edit or view, before the owner card opens.
            const FormMode formMode = EditMode;
            TGaragesJournalOwnersFrame *owners = form->frm_Owners;
            // The link to owner 2 has ended. It is in the list only because deleted rows are
            // shown.
            QVERIFY(owners->Grid->focusId(2));
            QString caption;
            whenModal([&](QWidget *w) {
                auto *owner = qobject_cast<TOwnersCatalogEditRecForm *>(w);
                QVERIFY(owner);
                caption = owner->windowTitle();
                owner->reject();
            });
            // Opens owner 2's catalog card. Its title follows the garage form's mode.
            owners->act_RecInfo->trigger();
            QCOMPARE(caption, formMode != FormMode::View ? QStringLiteral("Редактирование записи #2") : QStringLiteral("Просмотр записи #2"));
            // The global mode is restored after the card closes, so the garage form carries on in
            // its own mode.
            QCOMPARE(EditMode, formMode);
            form->done(2);
        });
    }
}

// Reads SQLite's query plans to check that the journal's debt sums and the cooperative balance's
// sums are answered from covering indexes.
void GaragesJournalTest::debtReadFromIndex()
{
    // The debt of each garage and the payers' sums are read from indexes, not by scanning the payments.
    const auto plan = [this](const QString &select) {
        // Each row of EXPLAIN QUERY PLAN has a detail column. The lambda joins the details with
        // newlines, so a failure prints the whole plan.
        Statement q = db->prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + select);
        QStringList steps;
        while (q.step())
            steps << q.text("detail");
        return steps.join(QLatin1Char('\n'));
    };
    const QString garages = plan(TGaragesJournalFrame::JournalSelect(true));
    // A covering index means SQLite reads the sums from the index alone, without visiting the
    // payment rows.
    QVERIFY2(garages.contains("COVERING INDEX idx_journal_payments_garage_sums"), qPrintable(garages));
    const QString payments = plan(QStringLiteral("SELECT ") + CooperativeBalanceKopecksSql());
    // Both sums of the cooperative's balance are of paid rows.
    QVERIFY2(payments.count("COVERING INDEX idx_journal_payments_paid_sums") == 2, qPrintable(payments));
}

// Creates the application object and runs every private slot of GaragesJournalTest. init and
// cleanup are run around each slot.
QTEST_MAIN(GaragesJournalTest)
#include "tst_garagesjournal.moc"
