// The garages and vehicles catalogs through their real forms: a new garage's
// zero balance that an edit never touches, the refusals to delete a garage
// in their order with its balance and debt read at the delete in kopecks,
// the type and owner lookups with soft-deleted records, the vehicle's number
// limit, its refusal while it stands in a garage, and the brand column.

#include "catalogs/GaragesCatalogEditRecForm.h"
#include "catalogs/GaragesCatalogFrame.h"
#include "catalogs/LookupList.h"
#include "catalogs/VehiclesCatalogEditRecForm.h"
#include "catalogs/VehiclesCatalogFrame.h"
#include "core/base/IniFile.h"
#include "core/db/GarageRecords.h"
#include "CatalogTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

namespace {
// Drives the garages and vehicles catalog frames through the main form's actions, against a fresh
// CatalogTestWindow that init builds and cleanup drops for each test function and data row, so
// rows, dialogs and frames never carry over. Rows are seeded straight into the database by the
// helpers below, then an action opens a frame and add, edit or delete acts on its focused row.
// Edit forms are modal, so whenModal is armed with a callback before the triggering action; the
// callback fills the form and presses its buttons. Results are then read back from the recorded
// dialog texts, the stored rows and the frame's focused grid row.
void addGarage(Database &db, int id, const QString &name, int typeId, const QString &balance = QStringLiteral("0"))
{
    // The insert is positional: only id, name, type id and balance come from the arguments, and
    // every other column of the garage row is fixed, including is_del 0.
    Statement q = db.prepare("INSERT INTO tbl_catalog_garages VALUES (?1, '2026-01-10', 0, NULL, NULL, ?2, ?3, ?4, '', 0)");
    // The balance arrives as text and is bound as a double, so "0.01" or "-300" from the data
    // tables are stored as numbers; a non-numeric string gives 0.
    q.bindInt(1, id).bindText(2, name).bindInt(3, typeId).bind(4, balance.toDouble()).exec();
}

// Every owner gets privilege_id 1; deleted sets is_del, so lookups that drop soft-deleted owners
// can be checked.
void addOwner(Database &db, int id, const QString &name, bool deleted = false)
{
    Statement q = db.prepare("INSERT INTO tbl_catalog_owners (id, dc, name, privilege_id, is_del) VALUES (?1, '2026-01-10', ?2, 1, ?3)");
    q.bindInt(1, id).bindText(2, name).bindBool(3, deleted).exec();
}

// Items are kept in display order, so comparing against a list checks both the order and that
// filtered rows are absent.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}
} // namespace

class GaragesVehiclesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newGarageHasZeroBalanceEditKeepsIt();
    void garageNeedsType();
    void newGarageIdAboveLeftOverRows_data();
    void newGarageIdAboveLeftOverRows();
    void typeLookupKeepsDeletedNamedOnly();
    void garageDeleteRefusals_data();
    void garageDeleteRefusals();
    void garageBalanceReadAtDelete_data();
    void garageBalanceReadAtDelete();
    void accrualWhileAskingRefusesDelete();
    void vehicleStored();
    void vehicleDeleteWhileInGarage_data();
    void vehicleDeleteWhileInGarage();
    void brandColumnToggleStored();

private:
    // Owns the main form and the database; main and db below borrow from it and are invalid once
    // cleanup resets it.
    std::unique_ptr<CatalogTestWindow> fixture;
    TMainForm *main = nullptr;
    Database *db = nullptr;
};

void GaragesVehiclesTest::init()
{
    fixture = std::make_unique<CatalogTestWindow>();
    main = fixture->main.get();
    db = &fixture->db;
    // Both types are seeded for every test. The type combo starts with nothing selected: one Down
    // press selects id 1 and a second selects id 2, which the first test relies on.
    addRow(*db, "tbl_catalog_garages_types", 1, "Бокс");
    addRow(*db, "tbl_catalog_garages_types", 2, "Навес");
}

void GaragesVehiclesTest::cleanup() { fixture.reset(); }

void GaragesVehiclesTest::newGarageHasZeroBalanceEditKeepsIt()
{
    main->act_CatalogGarages->trigger();
    // The garages action sets LastFrame to 1; the vehicles action sets it to 2.
    QCOMPARE(LastFrame, 1);
    QString caption, typeLabel;
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TGaragesCatalogEditRecForm *>(w);
        QVERIFY(form);
        caption = form->windowTitle();
        typeLabel = form->lb_GaragesTypes->text();
        // Leading and trailing spaces are trimmed on save while the quotes inside the name are
        // kept, as the stored name below shows.
        typeText(form->ed_Name, QStringLiteral(" №12 'угловой' "));
        QTest::keyClick(form->cb_GarageTypeName, Qt::Key_Down);
        QTest::keyClick(form->cb_GarageTypeName, Qt::Key_Down);
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    main->act_RecAdd->trigger();
    // On an empty table the caption already shows the id the new record will get, here 1.
    QCOMPARE(caption, QStringLiteral("Ввод новой записи #1"));
    QCOMPARE(typeLabel, QStringLiteral("Тип*"));
    {
        Statement q = db->prepare("SELECT name, garage_type_id, balance, comment FROM tbl_catalog_garages WHERE id=1");
        QVERIFY(q.step());
        QCOMPARE(q.text("name"), QStringLiteral("№12 'угловой'"));
        QCOMPARE(q.integer("garage_type_id"), 2);
        QCOMPARE(q.money("balance"), Money());
        QCOMPARE(q.text("comment"), QString());
    }
    // After the save the frame focuses the new row and shows the type by its name, taken from the
    // types table.
    auto *frame = TGaragesCatalogFrame::GetInstance();
    QCOMPARE(frame->Grid->focusedField("garage_type_name").toString(), QStringLiteral("Навес"));

    // Money operations change the balance; an edit of the garage leaves it.
    db->exec("UPDATE tbl_catalog_garages SET balance=-150.25 WHERE id=1");
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TGaragesCatalogEditRecForm *>(w);
        typeText(form->ed_Comment, QStringLiteral("крыша"));
        // Up moves the type from the second entry to the first, so garage_type_id goes from 2 to 1
        // while the balance written above stays at -15025 kopecks.
        QTest::keyClick(form->cb_GarageTypeName, Qt::Key_Up);
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    // Edit opens on the focused row, which is still garage 1 from the add.
    main->act_RecEdit->trigger();
    Statement q = db->prepare("SELECT balance, garage_type_id, comment FROM tbl_catalog_garages WHERE id=1");
    QVERIFY(q.step());
    QCOMPARE(q.money("balance"), Money::fromKopecks(-15025));
    QCOMPARE(q.integer("garage_type_id"), 1);
    QCOMPARE(q.text("comment"), QStringLiteral("крыша"));
}

// Saving without a type shows one warning and moves focus to the type combo while the form stays
// open, so Cancel is needed to close it and nothing is inserted.
void GaragesVehiclesTest::garageNeedsType()
{
    main->act_CatalogGarages->trigger();
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TGaragesCatalogEditRecForm *>(w);
        typeText(form->ed_Name, QStringLiteral("7"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        QCOMPARE(form->focusWidget(), form->cb_GarageTypeName);
        QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
    });
    main->act_RecAdd->trigger();
    QCOMPARE(fixture->dialogs.texts(), QStringList{QStringLiteral("Не заполнено поле \"Тип машиноместа\"!")});
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_garages"), 0);
}

// The new id must lie above every garage id still in use: soft-deleted garages count, and so do
// garage ids left in the owners, vehicles and payments journals. With garages 1 and 2 (2 deleted)
// the next id is 3; a journal row for garage 7 lifts it to 8.
void GaragesVehiclesTest::newGarageIdAboveLeftOverRows_data()
{
    QTest::addColumn<QString>("leftOver"); // a row left under garage id 7, whose garage is gone
    QTest::addColumn<int>("newId");
    QTest::newRow("none: above the soft-deleted garage 2") << QString() << 3;
    QTest::newRow("an owner link") << "tbl_journal_garages_owners (dc, garage_id, owner_id, is_del) VALUES ('2026-01-10', 7, 1, 0)" << 8;
    QTest::newRow("a vehicle link") << "tbl_journal_garages_vehicles (dc, garage_id, vehicle_id, is_del) VALUES ('2026-01-10', 7, 1, 0)"
                                    << 8;
    QTest::newRow("a payment row") << "tbl_journal_payments (dc, garage_id, order_id, is_del) VALUES ('2026-01-10', 7, 1, 0)" << 8;
}

void GaragesVehiclesTest::newGarageIdAboveLeftOverRows()
{
    QFETCH(QString, leftOver);
    QFETCH(int, newId);
    addGarage(*db, 1, "1", 1);
    addGarage(*db, 2, "2", 1);
    db->exec("UPDATE tbl_catalog_garages SET is_del=1 WHERE id=2");
    // Each leftOver value is the tail of an INSERT statement; an empty one adds no journal row.
    if (!leftOver.isEmpty())
        db->exec(QStringLiteral("INSERT INTO ") + leftOver);
    main->act_CatalogGarages->trigger();
    QString caption;
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TGaragesCatalogEditRecForm *>(w);
        QVERIFY(form);
        caption = form->windowTitle();
        typeText(form->ed_Name, QStringLiteral("Новый"));
        QTest::keyClick(form->cb_GarageTypeName, Qt::Key_Down);
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    main->act_RecAdd->trigger();
    QCOMPARE(caption, QStringLiteral("Ввод новой записи #%1").arg(newId));
    QCOMPARE(queryInt(*db, "SELECT id FROM tbl_catalog_garages WHERE name='Новый'"), newId);
    // The garages journal gives the next garage the id after it by the same rule.
    QCOMPARE(NextGarageId(*db), newId + 1);
}

// Types 3 and 4 are both soft-deleted, but garage 1 uses 3. The lookup lists the active types plus
// the deleted one in use, never 4, and saving keeps id 3.
void GaragesVehiclesTest::typeLookupKeepsDeletedNamedOnly()
{
    addRow(*db, "tbl_catalog_garages_types", 3, "Снесённый", true);
    addRow(*db, "tbl_catalog_garages_types", 4, "Упразднённый", true);
    addGarage(*db, 1, "1", 3);
    QStringList items;
    QString selected;
    // The form is built directly in Edit mode for garage 1, so the test calls exec itself; a
    // result of 1 shows the save was accepted.
    TGaragesCatalogEditRecForm form(main, FormMode::Edit, 1);
    whenModal([&](QWidget *) {
        items = itemsOf(form.cb_GarageTypeName);
        selected = form.cb_GarageTypeName->currentText();
        QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    });
    QCOMPARE(form.exec(), 1);
    QCOMPARE(items, (QStringList{"Бокс", "Навес", "Снесённый"}));
    QCOMPARE(selected, QStringLiteral("Снесённый"));
    QCOMPARE(queryInt(*db, "SELECT garage_type_id FROM tbl_catalog_garages WHERE id=1"), 3);
}

void GaragesVehiclesTest::garageDeleteRefusals_data()
{
    // "active" adds an owner link with is_del 0, "ended" one with is_del 1, and an empty string
    // adds no link.
    QTest::addColumn<QString>("owners");   // "active", "ended" or ""
    QTest::addColumn<bool>("vehicle");
    QTest::addColumn<QString>("balance");
    // Each entry is "sum:is_del"; only entries with is_del 0 count as debt, so "300:1" is a paid
    // accrual.
    QTest::addColumn<QStringList>("accruals"); // order_sum:is_del (1 paid)
    QTest::addColumn<QString>("message");
    const QString balanceMsg = QStringLiteral("Лицевой счёт машиноместа ненулевой, удаление невозможно!");
    const QString debtMsg = QStringLiteral("У машиноместа имеются задолженности, удаление невозможно!");
    // The rows set several causes at once to pin the order of the checks: owners, then vehicles,
    // then a nonzero balance of either sign, then debt. Each refusal shows only the first cause
    // that applies.
    QTest::newRow("owners before balance and debt")
        << "active" << true << "10" << QStringList{"5:0"} << QStringLiteral("У машиноместа имеются владельцы, удаление невозможно!");
    QTest::newRow("vehicles before balance")
        << "ended" << true << "10" << QStringList{} << QStringLiteral("К машиноместу привязаны транспортные средства, удаление невозможно!");
    QTest::newRow("positive balance before debt") << "" << false << "0.01" << QStringList{"5:0"} << balanceMsg;
    QTest::newRow("negative balance") << "" << false << "-300" << QStringList{} << balanceMsg;
    QTest::newRow("debt") << "" << false << "0" << QStringList{"0.01:0", "300:1"} << debtMsg;
    QTest::newRow("ended link, paid accruals") << "ended" << false << "0" << QStringList{"300:1"} << QString();
    // As doubles these sum to 5.55e-17, not zero.
    QTest::newRow("accruals that cancel out") << "" << false << "0" << QStringList{"0.1:0", "0.2:0", "-0.3:0"} << QString();
}

void GaragesVehiclesTest::garageDeleteRefusals()
{
    QFETCH(QString, owners);
    QFETCH(bool, vehicle);
    QFETCH(QString, balance);
    QFETCH(QStringList, accruals);
    QFETCH(QString, message);
    // Garage 1 is a neighbour row that is never touched; only garage 2 is checked.
    addGarage(*db, 1, "1", 1);
    addGarage(*db, 2, "2", 1, balance);
    if (!owners.isEmpty())
        db->prepare("INSERT INTO tbl_journal_garages_owners (dc, garage_id, owner_id, is_owner, is_del) VALUES ('2026-01-10', 2, 1, 1, ?1)")
            .bindBool(1, owners == "ended")
            .exec();
    if (vehicle)
        db->exec("INSERT INTO tbl_journal_garages_vehicles (dc, vehicle_id, garage_id, is_del) VALUES ('2026-01-10', 1, 2, 0)");
    for (const QString &a : accruals)
        db->prepare("INSERT INTO tbl_journal_payments (dc, garage_id, order_id, order_date, order_sum, is_del) "
                    "VALUES ('2026-01-10', 2, 1, '2026-01-10', ?1, ?2)")
            .bind(1, a.section(':', 0, 0).toDouble())
            .bindBool(2, a.section(':', 1) == "1")
            .exec();
    main->act_CatalogGarages->trigger();
    QVERIFY(TGaragesCatalogFrame::GetInstance()->Grid->focusId(2));
    // SetActions runs after the focus change and before the delete is triggered, as in every
    // delete in this file.
    main->SetActions();
    main->act_RecDelete->trigger();
    // On success the last dialog is the success message. On refusal the refusal is the only
    // dialog, so these checks run before the delete confirmation is asked.
    if (message.isEmpty()) {
        QCOMPARE(fixture->dialogs.texts().last(), QStringLiteral("Запись успешно удалена!"));
    } else {
        QCOMPARE(fixture->dialogs.texts(), QStringList{message});
        QCOMPARE(fixture->dialogs.boxes[0].kind, MessageKind::Warning);
    }
    // is_del becomes 1 only when no refusal message is expected.
    QCOMPARE(queryInt(*db, "SELECT is_del FROM tbl_catalog_garages WHERE id=2"), int(message.isEmpty()));
}

// The balance check uses the value stored at the moment of deletion, not the one the list read:
// listed 0 but 0.01 at delete refuses, and listed 25.50 but 0 at delete deletes.
void GaragesVehiclesTest::garageBalanceReadAtDelete_data()
{
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QString>("atDelete");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("money arrived after the list was read") << "0" << "0.01" << false;
    QTest::newRow("balance written off after the list was read") << "25.50" << "0" << true;
}

void GaragesVehiclesTest::garageBalanceReadAtDelete()
{
    QFETCH(QString, listed);
    QFETCH(QString, atDelete);
    QFETCH(bool, deleted);
    addGarage(*db, 1, "1", 1, listed);
    main->act_CatalogGarages->trigger();
    // The update comes after the frame has read its rows, so the grid still holds the listed
    // value.
    db->prepare("UPDATE tbl_catalog_garages SET balance=?1 WHERE id=1").bind(1, atDelete.toDouble()).exec();
    main->SetActions();
    main->act_RecDelete->trigger();
    QCOMPARE(queryInt(*db, "SELECT is_del FROM tbl_catalog_garages WHERE id=1"), int(deleted));
}

// The confirmation is answered yes, but an unpaid accrual of 500 is written while it is open. The
// debt check runs again after the answer and refuses, so the question comes first and then the
// debt warning.
void GaragesVehiclesTest::accrualWhileAskingRefusesDelete()
{
    addGarage(*db, 1, "1", 1);
    main->act_CatalogGarages->trigger();
    // An accrual is written while the question is open; then the answer is yes.
    fixture->dialogs.whileAsking = [this](const QString &) {
        db->exec("INSERT INTO tbl_journal_payments (dc, uc, garage_id, order_id, order_date, order_sum, is_del)"
                 " VALUES ('2026-03-15', 0, 1, 5, '2026-03-15', 500, 0)");
    };
    main->SetActions();
    main->act_RecDelete->trigger();
    // The hook is cleared so that no later question inserts another accrual.
    fixture->dialogs.whileAsking = nullptr;
    QCOMPARE(fixture->dialogs.texts(), (QStringList{QStringLiteral("Вы действительно хотите удалить текущую запись?"),
                                                    QStringLiteral("У машиноместа имеются задолженности, удаление невозможно!")}));
    QCOMPARE(queryInt(*db, "SELECT is_del FROM tbl_catalog_garages WHERE id=1"), 0);
}

// Owner 2 is soft-deleted and left out of the lookup, so two Down presses select Петров, id 3.
void GaragesVehiclesTest::vehicleStored()
{
    addOwner(*db, 1, "Иванов");
    addOwner(*db, 2, "Уехавший", true);
    addOwner(*db, 3, "Петров");
    main->act_CatalogVehicles->trigger();
    QCOMPARE(LastFrame, 2);
    const QString brand = QStringLiteral("Mercedes-Benz ") + QString(200, QChar(0x0401));
    QStringList owners;
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TVehiclesCatalogEditRecForm *>(w);
        QVERIFY(form);
        owners = itemsOf(form->cb_OwnerName);
        typeText(form->ed_Name, QStringLiteral("А123ВС 777 RUS доп"));
        // Each save checks brand before owner. A missing field shows one warning and takes the
        // focus, so the two dialogs appear in that order.
        QTest::mouseClick(form->btn_Save, Qt::LeftButton); // no brand yet
        QCOMPARE(form->focusWidget(), form->ed_Brand);
        form->ed_Brand->insert(brand);
        QTest::mouseClick(form->btn_Save, Qt::LeftButton); // no owner yet
        QCOMPARE(form->focusWidget(), form->cb_OwnerName);
        QTest::keyClick(form->cb_OwnerName, Qt::Key_Down);
        QTest::keyClick(form->cb_OwnerName, Qt::Key_Down);
        QCOMPARE(form->lb_OwnerName->text(), QStringLiteral("Владелец"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    main->act_RecAdd->trigger();
    QCOMPARE(owners, (QStringList{"Иванов", "Петров"}));
    QCOMPARE(fixture->dialogs.texts(),
             (QStringList{QStringLiteral("Не заполнено поле \"Марка\"!"), QStringLiteral("Не заполнено поле \"Владелец\"!")}));
    Statement q = db->prepare("SELECT name, brand, owner_id FROM tbl_catalog_vehicles WHERE id=1");
    QVERIFY(q.step());
    // The typed number is 18 characters and is cut to the first 14; the 214-character brand is
    // stored whole.
    QCOMPARE(q.text("name"), QStringLiteral("А123ВС 777 RUS")); // 14 characters at most
    QCOMPARE(q.text("brand"), brand);
    QCOMPARE(q.integer("owner_id"), 3);
    auto *frame = TVehiclesCatalogFrame::GetInstance();
    QCOMPARE(frame->Grid->focusedField("owner_name").toString(), QStringLiteral("Петров"));
}

void GaragesVehiclesTest::vehicleDeleteWhileInGarage_data()
{
    QTest::addColumn<bool>("ended");
    QTest::newRow("stands in a garage") << false;
    QTest::newRow("left the garage") << true;
}

// The linked garage 5 has no garage row; only the journal link matters. An open link (is_del 0, no
// finish date) refuses the delete, while an ended link with a finish date and is_del 1 allows it.
void GaragesVehiclesTest::vehicleDeleteWhileInGarage()
{
    QFETCH(bool, ended);
    addOwner(*db, 1, "Иванов");
    // The insert is positional: id 1, name, brand and owner 1, with the other columns fixed and
    // is_del 0.
    db->exec("INSERT INTO tbl_catalog_vehicles VALUES (1, '2026-01-10', 0, NULL, NULL, 'А123ВС', 'ВАЗ', 1, '', 0)");
    db->prepare("INSERT INTO tbl_journal_garages_vehicles (dc, vehicle_id, garage_id, finish_date, is_del) VALUES ('2026-01-10', 1, 5, ?1, ?2)")
        .bind(1, ended ? QVariant(QStringLiteral("2026-02-01")) : QVariant())
        .bindBool(2, ended)
        .exec();
    main->act_CatalogVehicles->trigger();
    main->SetActions();
    main->act_RecDelete->trigger();
    if (ended)
        QCOMPARE(fixture->dialogs.texts().last(), QStringLiteral("Запись успешно удалена!"));
    else
        QCOMPARE(fixture->dialogs.texts(), QStringList{QStringLiteral("Запись используется в журнале машиномест, удаление невозможно!")});
    QCOMPARE(queryInt(*db, "SELECT is_del FROM tbl_catalog_vehicles WHERE id=1"), int(ended));
}

// The column menu offers three toggles in this order, with the brand toggle second and checked by
// default. Unchecking it hides col_Brand. Closing the frame writes the column state to the ini
// file, including name width and owner position. Reopening reads it back: the brand stays hidden
// and the owner column stays visible.
void GaragesVehiclesTest::brandColumnToggleStored()
{
    main->act_CatalogVehicles->trigger();
    auto *frame = TVehiclesCatalogFrame::GetInstance();
    auto *columns = frame->GridPopupMenu->findChild<QMenu *>("pm_ShowColumns");
    QVERIFY(columns);
    QStringList captions;
    for (QAction *a : columns->actions())
        captions << a->text();
    QCOMPARE(captions, (QStringList{"Код", "Марка", "Примечание"}));
    QAction *brand = columns->actions().at(1);
    QCOMPARE(brand->objectName(), QStringLiteral("act_ShowBrand"));
    QVERIFY(brand->isChecked());
    brand->trigger();
    QVERIFY(frame->Grid->isColumnHidden(frame->MainQuery->columnByName("col_Brand")));
    main->act_Close->trigger();
    {
        IniFile ini(IniFilePath);
        // The stored value is false even though the read defaults to true, so the toggle was
        // written at close.
        QCOMPARE(ini.readBool("Vehicles_Catalog", "Show_Column_Brand", true), false);
        QCOMPARE(ini.readInteger("Vehicles_Catalog", "Width_Column_Name", 0), 72);
        QCOMPARE(ini.readInteger("Vehicles_Catalog", "Position_Column_Owner_Name", 0), 4);
    }
    main->act_CatalogVehicles->trigger();
    // The frame is looked up again after reopening instead of reusing the pointer from before
    // act_Close.
    frame = TVehiclesCatalogFrame::GetInstance();
    QVERIFY(frame->Grid->isColumnHidden(frame->MainQuery->columnByName("col_Brand")));
    QVERIFY(!frame->Grid->isColumnHidden(frame->MainQuery->columnByName("col_OwnerName")));
}

// QTEST_MAIN creates the application and runs every private slot; init and cleanup wrap each test
// function and each data row.
QTEST_MAIN(GaragesVehiclesTest)
#include "tst_garagesvehicles.moc"
