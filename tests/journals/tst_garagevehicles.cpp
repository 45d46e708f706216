// The vehicle links of the garage form through the main window and the real
// forms: adding a link and the lookup that leaves out the vehicles standing
// in the garage, the link form's warnings, ending a link by its vacating
// date (grey, read-only, offered again), the list's delete, the vehicle
// opened from a link, the list's settings, and the wrap tick of each list
// as another list left the setting.

#include "core/base/IniFile.h"
#include "core/widgets/KtDateEdit.h"
#include "catalogs/LookupList.h"
#include "catalogs/VehiclesCatalogEditRecForm.h"
#include "journals/GarageContext.h"
#include "journals/GaragesJournalEditRecForm.h"
#include "journals/GaragesJournalFrame.h"
#include "journals/GaragesJournalVehiclesEditRecForm.h"
#include "journals/GaragesJournalOwnersList.h"
#include "journals/GaragesJournalPaymentsList.h"
#include "journals/GaragesJournalVehiclesList.h"
#include "GridTestSupport.h"
#include "JournalTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {
// Drives the garage form's vehicle-link list from start to finish against a database seeded with
// SQL, and checks both the widgets and the stored rows. Each case gets a fresh JournalTestWindow
// from init, whose catalog rows give garage 1 an owner and three unlinked vehicles; cleanup
// destroys the window so nothing carries over. Modal forms are reached by registering a whenModal
// callback before triggering the action that opens them. withVehicles opens garage 1's form on its
// vehicles tab, and withLinkForm nests inside it to run checks on a link form, closing whichever
// dialog its callback leaves open. Cases then compare dialog texts, log lines, ini values and SQL
// results.
void addGarage(Database &db, int id, const QString &name)
{
    Statement q = db.prepare("INSERT INTO tbl_catalog_garages VALUES (?1, '2026-01-10', 0, NULL, NULL, ?2, 1, 0, '', 0)");
    q.bindInt(1, id).bindText(2, name).exec();
}

// Inserts a vehicle row with values given in table column order. `deleted` fills the last column,
// and addOffersVehiclesNotStandingHere relies on such a vehicle being left out of the add lookup.
void addVehicle(Database &db, int id, const QString &number, bool deleted = false)
{
    Statement q = db.prepare("INSERT INTO tbl_catalog_vehicles VALUES (?1, '2026-01-10', 0, NULL, NULL, ?2, 'ВАЗ', 1, '', ?3)");
    q.bindInt(1, id).bindText(2, number).bindBool(3, deleted).exec();
}

// A vehicle link put in on 2025-04-01; an ended one has its vacating date and is_del set.
void addVehicleLink(Database &db, int id, int garageId, int vehicleId, bool ended = false)
{
    // ?4 is used twice: the CASE leaves the vacating date NULL for an active link, and the same
    // flag fills is_del, so an ended link always gets both.
    Statement q = db.prepare("INSERT INTO tbl_journal_garages_vehicles VALUES (?1, '2026-01-10', 0, NULL, NULL, ?2, ?3, '2025-04-01',"
                             " CASE WHEN ?4 THEN '2025-10-01' END, '', ?4)");
    // Parameter ?2 takes the vehicle and ?3 the garage, so the bind order differs from the order
    // of the function's arguments.
    q.bindInt(1, id).bindInt(2, vehicleId).bindInt(3, garageId).bindBool(4, ended).exec();
}

// Reads only the first column of the first row. It returns the literal "NULL" for a null value and
// "no row" when the query yields nothing, so a comparison can tell these cases apart.
QString text(Database &db, const QString &sql)
{
    Statement q = db.prepare(sql);
    return q.step() ? (q.isNull(q.columnName(0)) ? QStringLiteral("NULL") : q.text(q.columnName(0))) : QStringLiteral("no row");
}

// Collects the combo's item texts in order, so a case can compare exactly which vehicles a lookup
// offers and in what sequence.
QStringList items(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// Picks the item with that text, as a person does with the keyboard.
void choose(QComboBox *list, const QString &item)
{
    // A missing item fails the case before any key is sent. Otherwise Home followed by Down
    // presses selects the item the way a user would; for example, an item at index 1 takes Home
    // and then one Down.
    const int wanted = list->findText(item);
    QVERIFY2(wanted >= 0, qPrintable(item));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < wanted; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), item);
}

} // namespace

// Each private slot is a Qt Test case run between init and cleanup. A slot ending in _data
// supplies rows to the slot of the same name, which then runs once per row.
class GarageVehiclesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addLinkWithWarnings();
    void addOffersVehiclesNotStandingHere();
    void savedVacatingDateEndsLink_data();
    void savedVacatingDateEndsLink();
    void endedLinkGreyReadOnlyOfferedAgain();
    void deleteEndsLinkWithoutDate();
    void linkOfDeletedVehicle();
    void vehicleInformation_data();
    void vehicleInformation();
    void settingsKept();
    void wrapTickFollowsOtherTab();

private:
    // Opens the garage form of garage 1 in `action`'s mode on its vehicles tab and runs f on the list.
    void withVehicles(QAction *action, std::function<void(TGaragesJournalEditRecForm *, TGaragesJournalVehiclesFrame *)> f);
    // Runs f on the link form that `action` of the list opens.
    void withLinkForm(QAction *action, std::function<void(TGaragesJournalVehiclesEditRecForm *)> f);

    // Owns the whole test application. db, dialogs and main below point into it and stay valid
    // only until cleanup resets it.
    std::unique_ptr<JournalTestWindow> window;
    Database *db = nullptr;
    DialogRecorder *dialogs = nullptr;
    TMainForm *main = nullptr;
};

// Seeds the rows every case relies on: an owner and an owners-journal row, which supply the owner
// name shown beside linked vehicles, plus two garages and three vehicles with no links. Cases add
// their own links.
void GarageVehiclesTest::init()
{
    window = std::make_unique<JournalTestWindow>();
    db = &window->db;
    dialogs = &window->dialogs;
    main = window->main.get();
    addRow(*db, "tbl_catalog_garages_types", 1, "Бокс");
    addRow(*db, "tbl_catalog_methods", 1, "Покупка");
    addRow(*db, "tbl_catalog_privileges", 1, "Нет");
    db->exec("INSERT INTO tbl_catalog_owners (id, dc, name, privilege_id, is_del) VALUES (1, '2026-01-10', 'Иванов И.И.', 1, 0)");
    db->exec("INSERT INTO tbl_journal_garages_owners VALUES (1, '2026-01-10', 0, NULL, NULL, 1, 1, 1, 1, '2020-05-01', 1, NULL, '', 0)");
    addGarage(*db, 1, "Г-1");
    addGarage(*db, 2, "Г-2");
    addVehicle(*db, 1, "А111АА");
    addVehicle(*db, 2, "В222ВВ");
    addVehicle(*db, 3, "С333СС");
}

// Dropping the window between cases means the next init starts from a new window and its own
// seeded rows.
void GarageVehiclesTest::cleanup() { window.reset(); }

// Opens the garages journal, focuses garage 1, then triggers `action` so the registered callback
// runs while the garage form is modal.
void GarageVehiclesTest::withVehicles(QAction *action, std::function<void(TGaragesJournalEditRecForm *, TGaragesJournalVehiclesFrame *)> f)
{
    main->act_JournalGarages->trigger();
    QVERIFY(TGaragesJournalFrame::GetInstance()->Grid->focusId(1));
    bool ran = false;
    // The callback must be registered before the trigger, because the modal form blocks inside
    // trigger. `ran` proves the callback actually fired.
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TGaragesJournalEditRecForm *>(w);
        QVERIFY(form);
        ran = true;
        form->PageControl->setCurrentWidget(form->tab_Vehicles);
        f(form, form->frm_Vehicles);
        // If f left the form open, done(2) ends its modal loop so that trigger returns.
        if (form->isVisible())
            form->done(2);
    });
    action->trigger();
    QVERIFY(ran);
}

// Same pattern as withVehicles, but for the link form that a list action opens.
void GarageVehiclesTest::withLinkForm(QAction *action, std::function<void(TGaragesJournalVehiclesEditRecForm *)> f)
{
    bool ran = false;
    whenModal([&](QWidget *w) {
        auto *link = qobject_cast<TGaragesJournalVehiclesEditRecForm *>(w);
        QVERIFY(link);
        ran = true;
        f(link);
        // Cancel is clicked rather than calling done, so the link form's own cancel handling runs
        // when f leaves it open.
        if (link->isVisible())
            QTest::mouseClick(link->btn_Cancel, Qt::LeftButton);
    });
    action->trigger();
    QVERIFY(ran);
}

// Walks the required-field checks in order. Saving an empty form warns about the vehicle first;
// once a vehicle is chosen, it warns about the put-in date. The asterisk drops from each label as
// its field is filled.
void GarageVehiclesTest::addLinkWithWarnings()
{
    // The saved row's uc is expected to equal this user id.
    CurrentUserID = 4;
    withVehicles(main->act_RecEdit, [&](TGaragesJournalEditRecForm *, TGaragesJournalVehiclesFrame *list) {
        QCOMPARE(list->Query->rowCount(), 0);
        QVERIFY(list->act_RecAdd->isEnabled());
        // With no rows there is nothing to view, so only add is enabled.
        QVERIFY(!list->act_RecView->isEnabled());
        withLinkForm(list->act_RecAdd, [&](TGaragesJournalVehiclesEditRecForm *link) {
            QCOMPARE(link->windowTitle(), QStringLiteral("Ввод новой записи #1"));
            QCOMPARE(link->cb_VehicleName->currentIndex(), -1);
            QCOMPARE(link->lb_VehicleName->text(), QStringLiteral("Гос.номер*"));
            QCOMPARE(link->lb_StartDate->text(), QStringLiteral("Дата постановки*"));
            QVERIFY(!link->VehicleLookup->sb_Edit->isEnabled());
            QTest::mouseClick(link->btn_Save, Qt::LeftButton);
            QCOMPARE(dialogs->texts().value(0), QStringLiteral("Не заполнено поле \"Гос.номер\"!"));
            QCOMPARE(link->focusWidget(), link->cb_VehicleName);
            choose(link->cb_VehicleName, QStringLiteral("В222ВВ"));
            QCOMPARE(link->lb_VehicleName->text(), QStringLiteral("Гос.номер"));
            QTest::mouseClick(link->btn_Save, Qt::LeftButton);
            QCOMPARE(dialogs->texts().value(1), QStringLiteral("Не заполнено поле \"Дата постановки\"!"));
            QWidget *focused = link->focusWidget();
            // Focus may land on an inner child of the date editor, so either the editor or one of
            // its descendants is accepted.
            QVERIFY(focused == link->dt_StartDate || link->dt_StartDate->isAncestorOf(focused));
            link->dt_StartDate->SetValue(QDate(2026, 2, 1));
            QCOMPARE(link->lb_StartDate->text(), QStringLiteral("Дата постановки"));
            // The comment is typed with spaces at both ends, and the stored value below has none,
            // so saving trims it.
            typeText(link->ed_Comment, QStringLiteral("  у ворот  "));
            QTest::mouseClick(link->btn_Save, Qt::LeftButton);
            QVERIFY(!link->isVisible());
        });
        QCOMPARE(list->Query->rowCount(), 1);
        QCOMPARE(list->Grid->focusedId(), 1);
        QCOMPARE(list->Query->field(0, "vehicle_name").toString(), QStringLiteral("В222ВВ"));
        QCOMPARE(list->Query->field(0, "vehicle_owner_name").toString(), QStringLiteral("Иванов И.И."));
    });
    // Exactly the two warnings were shown; the successful save adds no box.
    QCOMPARE(dialogs->boxes.size(), 2);
    // is_del 0 and no vacating date mark the new link as active, and uc matches the CurrentUserID
    // set at the start.
    QCOMPARE(text(*db, "SELECT vehicle_id || '|' || garage_id || '|' || start_date || '|' || IFNULL(finish_date, '-') || '|' || comment"
                       " || '|' || is_del || '|' || uc || '|' || dc FROM tbl_journal_garages_vehicles"),
             QStringLiteral("2|1|2026-02-01|-|у ворот|0|4|2026-03-15"));
    QVERIFY(logTexts().contains(QStringLiteral("GaragesJournalVehiclesEditRecForm: Record #1 was added")));
    QVERIFY(logTexts().contains(QStringLiteral("frm_Vehicles: Add record execute")));
}

void GarageVehiclesTest::addOffersVehiclesNotStandingHere()
{
    addVehicle(*db, 4, "Е444ЕЕ", true); // deleted: never offered
    addVehicleLink(*db, 1, 1, 1);        // stands here: not offered
    addVehicleLink(*db, 2, 1, 2, true);  // left this garage: offered again
    addVehicleLink(*db, 3, 2, 3);        // stands in another garage: offered
    // Vehicle 1 is kept out of the add lookup by its active link here. Vehicle 2's link here has
    // ended, and vehicle 3 stands only in garage 2, so both are offered.
    withVehicles(main->act_RecEdit, [&](TGaragesJournalEditRecForm *, TGaragesJournalVehiclesFrame *list) {
        QStringList offered;
        withLinkForm(list->act_RecAdd, [&](TGaragesJournalVehiclesEditRecForm *link) { offered = items(link->cb_VehicleName); });
        QCOMPARE(offered, (QStringList{QStringLiteral("В222ВВ"), QStringLiteral("С333СС")}));
        // Editing the active link lists every vehicle not deleted, its own included.
        QVERIFY(list->Grid->focusId(1));
        withLinkForm(list->act_RecEdit, [&](TGaragesJournalVehiclesEditRecForm *link) {
            QCOMPARE(link->windowTitle(), QStringLiteral("Редактирование записи #1"));
            QCOMPARE(link->cb_VehicleName->currentText(), QStringLiteral("А111АА"));
            offered = items(link->cb_VehicleName);
        });
        QCOMPARE(offered, (QStringList{QStringLiteral("А111АА"), QStringLiteral("В222ВВ"), QStringLiteral("С333СС")}));
    });
    // Only opening and cancelling happened, so the three seeded links are still the only rows.
    QCOMPARE(text(*db, "SELECT COUNT(*) FROM tbl_journal_garages_vehicles"), QStringLiteral("3"));
}

// Each row gives a vacating date to save and the expected finish_date|is_del pair. A date equal to
// the put-in date is accepted, while one a day earlier is refused and leaves the row unchanged.
void GarageVehiclesTest::savedVacatingDateEndsLink_data()
{
    // The link was put in on 2025-04-01.
    QTest::addColumn<QDate>("finish");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no vacating date: stays active") << QDate() << QStringLiteral("NULL|0") << QString();
    QTest::newRow("vacating date: ended") << QDate(2025, 10, 5) << QStringLiteral("2025-10-05|1") << QString();
    QTest::newRow("vacated the day it was put in") << QDate(2025, 4, 1) << QStringLiteral("2025-04-01|1") << QString();
    QTest::newRow("vacated a day before it was put in: refused")
        << QDate(2025, 3, 31) << QStringLiteral("NULL|0") << QStringLiteral("Дата освобождения не может быть раньше даты постановки!");
}

void GarageVehiclesTest::savedVacatingDateEndsLink()
{
    QFETCH(QDate, finish);
    QFETCH(QString, stored);
    QFETCH(QString, warning);
    addVehicleLink(*db, 1, 1, 1);
    withVehicles(main->act_RecEdit, [&](TGaragesJournalEditRecForm *, TGaragesJournalVehiclesFrame *list) {
        withLinkForm(list->act_RecEdit, [&](TGaragesJournalVehiclesEditRecForm *link) {
            link->dt_FinishDate->SetValue(finish);
            QTest::mouseClick(link->btn_Save, Qt::LeftButton);
            // The link form stays open only when it warned.
            QCOMPARE(link->isVisible(), !warning.isEmpty());
            if (!warning.isEmpty()) {
                QWidget *focused = link->focusWidget();
                QVERIFY(focused == link->dt_FinishDate || link->dt_FinishDate->isAncestorOf(focused));
            }
        });
        // The list shows only active links unless act_RecShow is on. A saved vacating date
        // therefore takes the list to zero rows, while an empty or refused date keeps the one row.
        QCOMPARE(list->Query->rowCount(), finish.isValid() && warning.isEmpty() ? 0 : 1);
    });
    QCOMPARE(dialogs->texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(text(*db, "SELECT IFNULL(finish_date, 'NULL') || '|' || is_del FROM tbl_journal_garages_vehicles WHERE id=1"), stored);
    // A refused save must not log an edit.
    QCOMPARE(logTexts().contains(QStringLiteral("GaragesJournalVehiclesEditRecForm: Record #1 was edited")), warning.isEmpty());
}

void GarageVehiclesTest::endedLinkGreyReadOnlyOfferedAgain()
{
    addVehicleLink(*db, 1, 1, 1, true);
    addVehicleLink(*db, 2, 1, 2);
    withVehicles(main->act_RecEdit, [&](TGaragesJournalEditRecForm *, TGaragesJournalVehiclesFrame *list) {
        QCOMPARE(list->Query->rowCount(), 1);
        // act_RecShow is a toggle that adds ended links to the list, here going from one row to
        // two.
        list->act_RecShow->trigger();
        QVERIFY(list->act_RecShow->isChecked());
        QCOMPARE(list->Query->rowCount(), 2);
        const int ended = list->Query->rowOfId(1), active = list->Query->rowOfId(2);
        const int name = list->Query->columnByName("col_VehicleName");
        // Ended rows are drawn in the palette's disabled text colour, and active rows are not.
        const QColor grey = QPalette().color(QPalette::Disabled, QPalette::Text);
        QCOMPARE(list->Grid->cellTextColor(ended, name), grey);
        QVERIFY(list->Grid->cellTextColor(active, name) != grey);
        // The vacating date shows once its column is chosen.
        list->findChild<QAction *>("act_ShowVehicleFinishDate")->trigger();
        const int finishColumn = list->Query->columnByName("col_VehicleFinishDate");
        QVERIFY(!list->Grid->isColumnHidden(finishColumn));
        QCOMPARE(list->Query->field(ended, "vehicle_finish_date").toDate(), QDate(2025, 10, 1));

        // An ended link is not edited or deleted; a double click shows it read-only.
        QVERIFY(list->Grid->focusId(1));
        QVERIFY(!list->act_RecEdit->isEnabled());
        QVERIFY(!list->act_RecDelete->isEnabled());
        bool shown = false;
        whenModal([&](QWidget *w) {
            auto *link = qobject_cast<TGaragesJournalVehiclesEditRecForm *>(w);
            QVERIFY(link);
            shown = true;
            QCOMPARE(link->windowTitle(), QStringLiteral("Просмотр записи #1"));
            QVERIFY(!link->btn_Save->isVisible());
            QCOMPARE(link->btn_Cancel->text(), QStringLiteral("&Закрыть"));
            QVERIFY(!link->cb_VehicleName->isEnabled());
            QCOMPARE(link->dt_FinishDate->Value().toDate(), QDate(2025, 10, 1));
            QTest::mouseClick(link->btn_Cancel, Qt::LeftButton);
        });
        const QRect cell = list->Grid->visualRect(list->Query->index(list->Grid->focusedRow(), name));
        // A double click reaches the grid as a click followed by a double-click event.
        QTest::mouseClick(list->Grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(list->Grid->viewport(), Qt::LeftButton, {}, cell.center());
        // QTRY_VERIFY keeps processing events until `shown` is set, in case the view form opens
        // after the double click returns.
        QTRY_VERIFY(shown);

        QStringList offered;
        withLinkForm(list->act_RecAdd, [&](TGaragesJournalVehiclesEditRecForm *link) { offered = items(link->cb_VehicleName); });
        // Vehicle 1's link has ended, so it is offered again. Vehicle 2 still stands here and is
        // left out.
        QCOMPARE(offered, (QStringList{QStringLiteral("А111АА"), QStringLiteral("С333СС")}));
    });
}

void GarageVehiclesTest::deleteEndsLinkWithoutDate()
{
    addVehicleLink(*db, 1, 1, 1);
    addVehicleLink(*db, 2, 1, 2);
    CurrentUserID = 3;
    withVehicles(main->act_RecEdit, [&](TGaragesJournalEditRecForm *, TGaragesJournalVehiclesFrame *list) {
        QVERIFY(list->Grid->focusId(2));
        // Answering No first proves that a declined question changes nothing; the second trigger,
        // answered Yes, deletes.
        dialogs->answer = QuestionAnswer::No;
        list->act_RecDelete->trigger();
        QCOMPARE(list->Query->rowCount(), 2);
        dialogs->answer = QuestionAnswer::Yes;
        list->act_RecDelete->trigger();
        QCOMPARE(list->Query->rowCount(), 1);
        QCOMPARE(list->Grid->focusedId(), 1); // the new last row
    });
    const QString question = QStringLiteral("Вы действительно хотите удалить текущую запись?");
    // Two questions and one success note, in that order.
    QCOMPARE(dialogs->texts(), (QStringList{question, question, QStringLiteral("Запись успешно удалена!")}));
    // Deleting sets is_del and records uu and du from CurrentUserID, but leaves finish_date NULL,
    // unlike ending a link by its vacating date.
    QCOMPARE(text(*db, "SELECT is_del || '|' || IFNULL(finish_date, 'NULL') || '|' || uu || '|' || du FROM tbl_journal_garages_vehicles"
                       " WHERE id=2"),
             QStringLiteral("1|NULL|3|2026-03-15"));
    // With no active link left the vehicle may leave the catalog; the garage may be deleted as far as vehicles go.
    QCOMPARE(text(*db, "SELECT COUNT(*) FROM tbl_journal_garages_vehicles WHERE NOT is_del"), QStringLiteral("1"));
}

// A vehicle removed from the catalog after its link ended still shows by name in the list and in
// its link form.
void GarageVehiclesTest::linkOfDeletedVehicle()
{
    addVehicleLink(*db, 1, 1, 1, true);
    addVehicle(*db, 4, "Е444ЕЕ", true);
    db->exec("UPDATE tbl_catalog_vehicles SET is_del=1 WHERE id=1");
    ShowDeleted = true; // the list starts showing ended links
    withVehicles(main->act_RecView, [&](TGaragesJournalEditRecForm *, TGaragesJournalVehiclesFrame *list) {
        QVERIFY(list->act_RecShow->isChecked());
        QCOMPARE(list->Query->rowCount(), 1);
        QCOMPARE(list->Query->field(0, "vehicle_name").toString(), QStringLiteral("А111АА"));
        QCOMPARE(list->Query->field(0, "vehicle_owner_name").toString(), QString()); // a deleted vehicle names no owner
        // Viewing the garage disables adding links.
        QVERIFY(!list->act_RecAdd->isEnabled());
        QStringList offered;
        withLinkForm(list->act_RecView, [&](TGaragesJournalVehiclesEditRecForm *link) {
            QCOMPARE(link->cb_VehicleName->currentText(), QStringLiteral("А111АА"));
            offered = items(link->cb_VehicleName);
            // In a viewed link only the vehicle lookup's view button works; adding from the lookup
            // is off.
            QVERIFY(link->VehicleLookup->sb_View->isVisible());
            QVERIFY(link->VehicleLookup->sb_View->isEnabled());
            QVERIFY(!link->VehicleLookup->sb_Add->isEnabled());
        });
        // The list holds every non-deleted vehicle plus the link's own deleted one. Vehicle 4,
        // deleted and unlinked, is absent.
        QCOMPARE(offered, (QStringList{QStringLiteral("А111АА"), QStringLiteral("В222ВВ"), QStringLiteral("С333СС")}));
    });
}

void GarageVehiclesTest::vehicleInformation_data()
{
    QTest::addColumn<bool>("editable");
    QTest::newRow("edited garage: vehicle edited") << true;
    QTest::newRow("viewed garage: vehicle shown") << false;
}

// act_RecInfo opens the linked vehicle's catalog form in the garage form's mode: editable when the
// garage is edited, read-only when it is viewed.
void GarageVehiclesTest::vehicleInformation()
{
    QFETCH(bool, editable);
    addVehicleLink(*db, 1, 1, 2, true); // ended links open their vehicle too
    ShowDeleted = true;
    withVehicles(editable ? main->act_RecEdit : main->act_RecView, [&](TGaragesJournalEditRecForm *, TGaragesJournalVehiclesFrame *list) {
        QVERIFY(list->act_RecInfo->isEnabled());
        // garageMode records EditMode before the vehicle form opens. The check after it shows that
        // opening the vehicle leaves the global mode as it was.
        const FormMode garageMode = EditMode;
        bool shown = false;
        whenModal([&](QWidget *w) {
            auto *vehicle = qobject_cast<TVehiclesCatalogEditRecForm *>(w);
            QVERIFY(vehicle);
            shown = true;
            QCOMPARE(vehicle->windowTitle(), (editable ? QStringLiteral("Редактирование записи #2") : QStringLiteral("Просмотр записи #2")));
            QCOMPARE(vehicle->ed_Name->text(), QStringLiteral("В222ВВ"));
            if (editable) {
                vehicle->ed_Name->clear();
                typeText(vehicle->ed_Name, QStringLiteral("В999ВВ"));
                QTest::mouseClick(vehicle->btn_Save, Qt::LeftButton);
            } else {
                QVERIFY(!vehicle->btn_Save->isVisible());
                QTest::mouseClick(vehicle->btn_Cancel, Qt::LeftButton);
            }
        });
        list->act_RecInfo->trigger();
        QVERIFY(shown);
        QCOMPARE(EditMode, garageMode);
        // The list reflects the edited name as soon as the vehicle form closes, without reopening
        // the garage form.
        QCOMPARE(list->Query->field(0, "vehicle_name").toString(), editable ? QStringLiteral("В999ВВ") : QStringLiteral("В222ВВ"));
    });
    QCOMPARE(text(*db, "SELECT name FROM tbl_catalog_vehicles WHERE id=2"), editable ? QStringLiteral("В999ВВ") : QStringLiteral("В222ВВ"));
    QVERIFY(logTexts().contains(QStringLiteral("frm_Vehicles: View information about record #1 execute")));
}

// The first garage form changes column visibility, position and width. Closing it writes these
// under Garage_Vehicles_List, and a second form reads them back.
void GarageVehiclesTest::settingsKept()
{
    addVehicleLink(*db, 1, 1, 1);
    withVehicles(main->act_RecView, [&](TGaragesJournalEditRecForm *, TGaragesJournalVehiclesFrame *list) {
        const int brand = list->Query->columnByName("col_VehicleBrand");
        const int start = list->Query->columnByName("col_VehicleStartDate");
        QVERIFY(list->Grid->isColumnHidden(start));
        QVERIFY(!list->Grid->isColumnHidden(brand));
        list->findChild<QAction *>("act_ShowVehicleStartDate")->trigger();
        // After this move the stored positions put the brand column at 4 and the owner name column
        // at 3.
        list->Grid->moveColumnTo(brand, 4);
        list->Grid->setStoredColumnWidth(brand, 150);
    });
    const IniFile ini(IniFilePath);
    QCOMPARE(ini.readBool("Garage_Vehicles_List", "Show_Column_Vehicle_Start_Date", false), true);
    // The finish-date column was never shown, so it is stored as hidden even when read with a
    // default of true.
    QCOMPARE(ini.readBool("Garage_Vehicles_List", "Show_Column_Vehicle_Finish_Date", true), false);
    QCOMPARE(ini.readInteger("Garage_Vehicles_List", "Position_Column_Vehicle_Brand", 0), 4);
    QCOMPARE(ini.readInteger("Garage_Vehicles_List", "Position_Column_Vehicle_Owner_Name", 0), 3);
    QCOMPARE(ini.readInteger("Garage_Vehicles_List", "Width_Column_Vehicle_Brand", 0), 150);
    withVehicles(main->act_RecView, [&](TGaragesJournalEditRecForm *, TGaragesJournalVehiclesFrame *list) {
        const int brand = list->Query->columnByName("col_VehicleBrand");
        QVERIFY(!list->Grid->isColumnHidden(list->Query->columnByName("col_VehicleStartDate")));
        QVERIFY(list->findChild<QAction *>("act_ShowVehicleStartDate")->isChecked());
        QCOMPARE(list->Grid->columnPosition(brand), 4);
        QCOMPARE(list->Grid->storedColumnWidth(brand), 150);
    });
}

namespace {
// Clicks the centre of the tab on its tab bar, so the switch goes through the bar as a user's
// would, then checks that the page changed.
void clickTab(QTabWidget *pages, QWidget *tab)
{
    QTabBar *bar = pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pages->indexOf(tab)).center());
    QCOMPARE(pages->currentWidget(), tab);
}

// The state of the list's "Перенос" tick in its context menu, clicked when `click` is set.
bool wrapTick(TGarageDetailListFrame *list, bool click)
{
    bool checked = false;
    // The tick is read inside the menu callback before any click, so the value returned is the
    // state the menu showed, not the toggled one.
    const bool opened = withGridContextMenu(list->Grid, QStringLiteral("header"), 1, [&](QMenu *menu) {
        checked = list->act_RecWrapInCell->isChecked();
        if (click)
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(list->act_RecWrapInCell).center());
    });
    // A menu that fails to open only warns here; the caller's check on the returned false then
    // reports it.
    if (!opened)
        qWarning("no context menu");
    return checked;
}
} // namespace

// WrapInCell is one setting shared by the garage form's lists. Unticking it on the vehicles list
// clears it, each other tab's tick follows it as soon as that tab shows, and ticking it on owners
// sets it again for vehicles and payments.
void GarageVehiclesTest::wrapTickFollowsOtherTab()
{
    WrapInCell = true;
    withVehicles(main->act_RecEdit, [&](TGaragesJournalEditRecForm *form, TGaragesJournalVehiclesFrame *vehicles) {
        QVERIFY(wrapTick(vehicles, true));
        QVERIFY(!WrapInCell);
        clickTab(form->PageControl, form->tab_Owners);
        // The tick shows the setting as soon as the tab shows, before any menu opens.
        QVERIFY(!form->frm_Owners->act_RecWrapInCell->isChecked());
        // Opening the menu without a click must not change the tick. The clicking call then
        // reports the state before the toggle, so it returns false while WrapInCell becomes true.
        QVERIFY(!wrapTick(form->frm_Owners, false));
        QVERIFY(!wrapTick(form->frm_Owners, true));
        QVERIFY(WrapInCell);
        clickTab(form->PageControl, form->tab_Vehicles);
        QVERIFY(vehicles->act_RecWrapInCell->isChecked());
        QVERIFY(wrapTick(vehicles, false));
        clickTab(form->PageControl, form->tab_Payments);
        QVERIFY(form->frm_Payments->act_RecWrapInCell->isChecked());
        QVERIFY(wrapTick(form->frm_Payments, false));
    });
}

// Creates the QApplication the widgets need and runs every case of the class.
QTEST_MAIN(GarageVehiclesTest)
#include "tst_garagevehicles.moc"
