// The owners catalog and the cooperative's details through their real forms:
// what is stored (required fields only, trimmed verbatim texts, cleared dates
// as NULL), the refusals to delete, the privilege and owner lookups with
// soft-deleted records, the optional columns' settings keys, and the details'
// single row added by the first save and edited from then on.

#include "catalogs/GSKCatalogEditRecForm.h"
#include "catalogs/LookupList.h"
#include "catalogs/OwnersCatalogEditRecForm.h"
#include "catalogs/OwnersCatalogFrame.h"
#include "core/base/IniFile.h"
#include "core/widgets/KtDateEdit.h"
#include "CatalogTestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

namespace {
// Inserts an owner directly with fixed details. Both dates are non-NULL, and the address, passport
// number and issuer are filled while phones, email and comment are empty. The date checks below
// compare against these two dates and need both present. `deleted` fills is_del.
void addOwner(Database &db, int id, const QString &name, int privilegeId, bool deleted = false)
{
    // The four values are bound by number, so a name with quotes goes in as data and is never
    // spliced into the SQL text.
    Statement q = db.prepare("INSERT INTO tbl_catalog_owners (id, dc, uc, name, birth, address, tel_home, tel_mob, email, pass_num, "
                             "pass_date, pass_issue, privilege_id, comment, is_del) VALUES (?1, '2026-01-10', 0, ?2, '1970-05-04', "
                             "'ул. Ленина', '', '', '', '4500 123456', '2015-06-07', 'ОВД', ?3, '', ?4)");
    q.bindInt(1, id).bindText(2, name).bindInt(3, privilegeId).bindBool(4, deleted).exec();
}

// Adds a row to a link table for garage `id` and owner `ownerId`, with `ended` written to is_del.
// The table and column names are spliced into the SQL text with arg, so only fixed names from
// these tests may be passed.
void addLink(Database &db, const QString &table, const QString &column, int id, int ownerId, bool ended)
{
    Statement q = db.prepare(QStringLiteral("INSERT INTO %1 (dc, garage_id, %2, is_del) VALUES ('2026-01-10', ?1, ?2, ?3)").arg(table, column));
    q.bindInt(1, id).bindInt(2, ownerId).bindBool(3, ended).exec();
}

// Returns the combo's item texts in display order, so a comparison checks both which items are
// there and their order.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList list;
    for (int i = 0; i < combo->count(); ++i)
        list << combo->itemText(i);
    return list;
}

} // namespace

// Every slot gets a fresh window and database from init, and cleanup destroys them again, so no
// record or setting written by one slot is seen by the next.
class OwnersTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void requiredFieldsOnly();
    void validationOrder();
    void textsStoredTrimmedVerbatim_data();
    void textsStoredTrimmedVerbatim();
    void clearedDateStoredNull_data();
    void clearedDateStoredNull();
    void twoDigitYearNeverAhead_data();
    void twoDigitYearNeverAhead();
    void deleteRefusals_data();
    void deleteRefusals();
    void privilegeLookupKeepsDeletedNamedOnly();
    void optionalColumnsStored();
    void detailsFirstSaveAddsRowOne();
    void detailsViewModeBelowFullAccess();
    void detailsNestedEditRefillsBothLists();
    void detailsMissingShownEmptyToGuest();
    void detailsRefreshShownView();

private:
    // Owns the main window and the database. `main` and `db` only borrow from it and are valid
    // between init and cleanup.
    std::unique_ptr<CatalogTestWindow> fixture;
    TMainForm *main = nullptr;
    Database *db = nullptr;
};

// Privileges 1 "Нет" and 2 "Ветеран" are added in this order and not deleted. The slots that press
// Down twice in the privilege list rely on reaching id 2 that way.
void OwnersTest::init()
{
    fixture = std::make_unique<CatalogTestWindow>();
    main = fixture->main.get();
    db = &fixture->db;
    addRow(*db, "tbl_catalog_privileges", 1, "Нет");
    addRow(*db, "tbl_catalog_privileges", 2, "Ветеран");
}

// After the reset, `main` and `db` point at destroyed objects until the next init sets them again.
void OwnersTest::cleanup() { fixture.reset(); }

// A new owner saved with only the name and the privilege set: the emptied dates are stored as
// NULL, the untouched text fields as empty strings, and focus moves to the new row.
void OwnersTest::requiredFieldsOnly()
{
    // The deleted row takes id 4, so the new record's caption and row are expected as #5, one past
    // it.
    addOwner(*db, 4, "Старый", 1, true); // ids are never reused
    main->act_CatalogOwners->trigger();
    QCOMPARE(LastFrame, 3);
    QString caption, labels;
    // The handler is registered before the action that opens the form. The form runs modally, so
    // the trigger returns only after the handler has closed it.
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TOwnersCatalogEditRecForm *>(w);
        QVERIFY(form);
        caption = form->windowTitle();
        QVERIFY(form->dt_BirthDate->Value().isNull());
        typeText(form->ed_Name, QStringLiteral("Иванов И.И."));
        // From an empty privilege list, the first Down selects "Нет" (id 1) and the second
        // "Ветеран" (id 2), which is the privilege_id checked below.
        QTest::keyClick(form->cb_PrivilegeName, Qt::Key_Down);
        QTest::keyClick(form->cb_PrivilegeName, Qt::Key_Down);
        labels = form->lb_Name->text() + "|" + form->lb_Privileges->text();
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    main->act_RecAdd->trigger();
    QCOMPARE(caption, QStringLiteral("Ввод новой записи #5"));
    QCOMPARE(labels, QStringLiteral("Фамилия И.О.|Льгота"));
    Statement q = db->prepare("SELECT * FROM tbl_catalog_owners WHERE id=5");
    QVERIFY(q.step());
    QCOMPARE(q.text("name"), QStringLiteral("Иванов И.И."));
    QCOMPARE(q.integer("privilege_id"), 2);
    QVERIFY(q.isNull("birth"));
    QVERIFY(q.isNull("pass_date"));
    // Each of these columns was left untouched, and each must be an empty string, not NULL. This
    // is unlike the two dates above.
    for (const char *column : {"address", "tel_home", "tel_mob", "email", "pass_num", "pass_issue", "comment"}) {
        QVERIFY2(!q.isNull(column), column);
        QCOMPARE(q.text(column), QString());
    }
    // dc is the fixture's current day, the same day the date warnings further down give as the
    // upper bound.
    QCOMPARE(q.text("dc"), QStringLiteral("2026-03-15"));
    QCOMPARE(q.integer("is_del"), 0);
    QCOMPARE(TOwnersCatalogFrame::GetInstance()->Grid->focusedId(), 5);
}

// Save with nothing filled complains about the name and focuses it. Once the name is typed, the
// next save complains about the privilege and focuses that instead. Cancel then closes the form
// without storing anything.
void OwnersTest::validationOrder()
{
    main->act_CatalogOwners->trigger();
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TOwnersCatalogEditRecForm *>(w);
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        QCOMPARE(form->focusWidget(), form->ed_Name);
        typeText(form->ed_Name, QStringLiteral("Петров"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        QCOMPARE(form->focusWidget(), form->cb_PrivilegeName);
        QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
    });
    main->act_RecAdd->trigger();
    // The dialogs are collected in the order shown, so this pins name-before-privilege as the
    // order of the checks.
    QCOMPARE(fixture->dialogs.texts(),
             (QStringList{QStringLiteral("Не заполнено поле \"Фамилия И.О.\"!"), QStringLiteral("Не заполнено поле \"Льгота\"!")}));
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_owners"), 0);
}

// Each row names a line edit by object name and the column it is saved to. It also gives the text
// entered, whether that text was pasted through the clipboard rather than typed, and the value
// expected in the database after an edit and save.
void OwnersTest::textsStoredTrimmedVerbatim_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("stored");
    QTest::newRow("quotes, trimmed") << "ed_Name" << "name" << "  О'Брайен \"Дж.\"  " << false << "О'Брайен \"Дж.\"";
    QTest::newRow("SQL text") << "ed_Comment" << "comment" << "x'); DROP TABLE tbl_catalog_owners; --" << false
                              << "x'); DROP TABLE tbl_catalog_owners; --";
    QTest::newRow("Ё") << "ed_PassIssue" << "pass_issue" << "ОВД Ёлкино" << false << "ОВД Ёлкино";
    // The limit counts characters: 70 "Ё" keep 64 of them, although each takes two bytes in UTF-8.
    QTest::newRow("name cut at 64") << "ed_Name" << "name" << QString(70, QChar(0x0401)) << false << QString(64, QChar(0x0401));
    QTest::newRow("address cut at 128") << "ed_Address" << "address" << QString(130, 'a') << false << QString(128, 'a');
    // "+7 900 123-45-67" is exactly 16 characters, so the extension after it is cut off.
    QTest::newRow("phone cut at 16") << "ed_TelMob" << "tel_mob" << "+7 900 123-45-67 доб. 5" << false << "+7 900 123-45-67";
    // "4500 " plus seven digits makes the 12 characters kept.
    QTest::newRow("passport number cut at 12") << "ed_PassNum" << "pass_num" << "4500 1234567890" << false << "4500 1234567";
    // The NUL is dropped, not replaced, so the two halves join into one word.
    QTest::newRow("NUL pasted into the name") << "ed_Name" << "name" << QStringLiteral("Пет") + QChar(0) + QStringLiteral("ров") << true
                                              << "Петров";
    // The tab becomes a space and the CR LF pair becomes a single space, not two.
    QTest::newRow("tab and line break pasted") << "ed_Address" << "address" << "ул.\tМира,\r\n5" << true << "ул. Мира, 5";
    QTest::newRow("tab between names pasted") << "ed_Name" << "name" << "Иванов\tИван" << true << "Иванов Иван";
    QTest::newRow("CR and LF alone pasted") << "ed_Comment" << "comment" << "a\rb\nc" << true << "a b c";
    // The two control characters are removed before the 16-character cut. Otherwise they would
    // push off the last two characters of the number.
    QTest::newRow("controls not counted in the limit") << "ed_TelMob" << "tel_mob" << "\x01\x02+7 900 123-45-67 доб. 5" << true
                                                       << "+7 900 123-45-67";
}

// Replaces one field of owner 1 through the edit form. It then checks the stored value, that du
// became the current day, and that the row count is still 1, so the save updated rather than
// inserted.
void OwnersTest::textsStoredTrimmedVerbatim()
{
    QFETCH(QString, field);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(bool, pasted);
    QFETCH(QString, stored);
    addOwner(*db, 1, "Иванов", 1);
    main->act_CatalogOwners->trigger();
    whenModal([&](QWidget *w) {
        auto *edit = w->findChild<QLineEdit *>(field);
        QVERIFY(edit);
        // Selecting everything first makes the typed or pasted text replace the stored value
        // instead of adding to it.
        edit->selectAll();
        if (pasted) {
            // The text is put on the clipboard and pasted with Ctrl+V, so the whole string,
            // control characters included, arrives in one paste.
            QApplication::clipboard()->setText(typed);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(edit, typed);
        }
        QTest::mouseClick(w->findChild<QPushButton *>("btn_Save"), Qt::LeftButton);
    });
    main->act_RecEdit->trigger();
    // The column name from the data row is spliced into the query. Only the fixed names above
    // reach it.
    Statement q = db->prepare(QStringLiteral("SELECT %1 AS v, du, uu FROM tbl_catalog_owners WHERE id=1").arg(column));
    QVERIFY(q.step());
    QCOMPARE(q.text("v"), stored);
    QCOMPARE(q.text("du"), QStringLiteral("2026-03-15"));
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_owners"), 1);
}

// One row per date edit: the edit to clear, the column that must become NULL, and the other date
// column, which must keep its value.
void OwnersTest::clearedDateStoredNull_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("cleared");
    QTest::addColumn<QString>("kept");
    QTest::newRow("birth") << "dt_BirthDate" << "birth" << "pass_date";
    QTest::newRow("passport date") << "dt_PassDate" << "pass_date" << "birth";
}

// Delete empties the focused date edit. Saving then stores NULL for that date and leaves the other
// date as addOwner wrote it.
void OwnersTest::clearedDateStoredNull()
{
    QFETCH(QString, edit);
    QFETCH(QString, cleared);
    QFETCH(QString, kept);
    addOwner(*db, 1, "Иванов", 1);
    main->act_CatalogOwners->trigger();
    whenModal([&](QWidget *w) {
        auto *date = w->findChild<TKtDateEdit *>(edit);
        // Checks that the edit starts filled, so a NULL afterwards can only come from the Delete
        // key.
        QVERIFY(date && !date->Value().isNull());
        date->setFocus();
        QTest::keyClick(date, Qt::Key_Delete);
        QVERIFY(date->Value().isNull());
        QTest::mouseClick(w->findChild<QPushButton *>("btn_Save"), Qt::LeftButton);
    });
    main->act_RecEdit->trigger();
    Statement q = db->prepare(QStringLiteral("SELECT %1 AS cleared, %2 AS kept FROM tbl_catalog_owners WHERE id=1").arg(cleared, kept));
    QVERIFY(q.step());
    QVERIFY(q.isNull("cleared"));
    QVERIFY(!q.isNull("kept"));
}

// Builds four rows for each of the two date edits, naming each row after the edit. An empty
// `stored` marks input that must be refused.
void OwnersTest::twoDigitYearNeverAhead_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored"); // empty: refused, the stored date kept
    for (const char *edit : {"dt_BirthDate", "dt_PassDate"}) {
        const QString column = QLatin1String(edit) == QLatin1String("dt_BirthDate") ? QStringLiteral("birth") : QStringLiteral("pass_date");
        // A two-digit year is read as the latest year not after today, so "40" gives 1940.
        QTest::newRow((QByteArray(edit) + ", two digits").constData()) << edit << column << "15.06.40" << "1940-06-15";
        QTest::newRow((QByteArray(edit) + ", four digits ahead").constData()) << edit << column << "15.06.2040" << QString();
        QTest::newRow((QByteArray(edit) + ", tomorrow").constData()) << edit << column << "16.03.2026" << QString();
        // Today itself is accepted, so the upper bound is inclusive.
        QTest::newRow((QByteArray(edit) + ", today").constData()) << edit << column << "15.03.2026" << "2026-03-15";
    }
}

// A birth date or a passport's issue date is never after today (15.03.2026):
// "15.06.40" typed there is 1940, not 2040, and a date after today typed
// with its four digits is refused with a word, at Tab and again at the
// save, which saves nothing.
void OwnersTest::twoDigitYearNeverAhead()
{
    QFETCH(QString, edit);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    addOwner(*db, 1, "Иванов", 1);
    main->act_CatalogOwners->trigger();
    QString shown;
    whenModal([&](QWidget *w) {
        auto *date = w->findChild<TKtDateEdit *>(edit);
        QVERIFY(date);
        date->setFocus();
        // Ctrl+A selects the date's current text, so the typed text replaces it.
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(date, typed);
        // Tab leaves the edit and runs the check there. `shown` records what the edit displays
        // afterwards.
        QTest::keyClick(date, Qt::Key_Tab);
        shown = date->findChild<QLineEdit *>()->text();
        QTest::mouseClick(w->findChild<QPushButton *>("btn_Save"), Qt::LeftButton);
        // A refused date keeps the form open with focus back on the date edit. Cancel then closes
        // it so the trigger below can return.
        if (stored.isEmpty()) {
            QVERIFY(w->isVisible());
            QVERIFY(date->hasFocus());
            QTest::mouseClick(w->findChild<QPushButton *>("btn_Cancel"), Qt::LeftButton);
        }
    });
    main->act_RecEdit->trigger();
    Statement q = db->prepare(QStringLiteral("SELECT %1 AS date FROM tbl_catalog_owners WHERE id=1").arg(column));
    QVERIFY(q.step());
    if (stored.isEmpty()) {
        const QString warning = QStringLiteral("Дата \"%1\" позже сегодняшней! Введите дату с 01.01.1900 по 15.03.2026.").arg(typed);
        // The same warning appears twice, once at Tab and once at the save. The refused text stays
        // displayed as typed, and the database keeps the date written by addOwner.
        QCOMPARE(fixture->dialogs.texts(), QStringList(2, warning));
        QCOMPARE(shown, typed);
        QCOMPARE(q.text("date"), column == QLatin1String("birth") ? QStringLiteral("1970-05-04") : QStringLiteral("2015-06-07"));
    } else {
        QVERIFY(fixture->dialogs.boxes.isEmpty());
        // An accepted date is redisplayed with a four-digit year, e.g. "15.06.40" becomes
        // "15.06.1940".
        QCOMPARE(shown, QDate::fromString(stored, Qt::ISODate).toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(q.text("date"), stored);
    }
}

// Columns: an active garage link, an ended one, a vehicle, and the expected warning. An empty
// warning means deletion goes through. The first row has both a link and a vehicle and expects the
// journal message, so the journal is checked first.
void OwnersTest::deleteRefusals_data()
{
    QTest::addColumn<bool>("activeLink");
    QTest::addColumn<bool>("endedLink");
    QTest::addColumn<bool>("vehicle");
    QTest::addColumn<QString>("message");
    const QString journal = QStringLiteral("Запись используется в журнале машиномест, удаление невозможно!");
    QTest::newRow("garage link before vehicles") << true << false << true << journal;
    QTest::newRow("garage link") << true << false << false << journal;
    QTest::newRow("vehicle") << false << true << true << QStringLiteral("Запись используется в справочнике ТС, удаление невозможно!");
    QTest::newRow("ended link, chairman") << false << true << false << QString();
}

// Owner 2 is always the one deleted, and in every row it is both chairman and accountant of the
// cooperative. Only the data rows decide whether it also has links or a vehicle.
void OwnersTest::deleteRefusals()
{
    QFETCH(bool, activeLink);
    QFETCH(bool, endedLink);
    QFETCH(bool, vehicle);
    QFETCH(QString, message);
    addOwner(*db, 1, "Иванов", 1);
    addOwner(*db, 2, "Петров", 1);
    if (activeLink)
        addLink(*db, "tbl_journal_garages_owners", "owner_id", 7, 2, false);
    if (endedLink)
        addLink(*db, "tbl_journal_garages_owners", "owner_id", 8, 2, true);
    if (vehicle)
        db->prepare("INSERT INTO tbl_catalog_vehicles (dc, name, brand, owner_id, is_del) VALUES ('2026-01-10', 'А123ВС', 'ВАЗ', 2, 0)").exec();
    // Being the chairman does not keep an owner.
    db->exec("INSERT INTO tbl_catalog_gsk (id, dc, name, boss_id, accountant_id, is_del) VALUES (1, '2026-01-10', 'ГСК', 2, 2, 0)");
    main->act_CatalogOwners->trigger();
    auto *frame = TOwnersCatalogFrame::GetInstance();
    // Moves the grid's focus to owner 2, the record the delete action works on.
    QVERIFY(frame->Grid->focusId(2));
    main->SetActions();
    main->act_RecDelete->trigger();
    // A successful delete shows the confirmation and then the success message. A refusal shows
    // only one warning box, without asking first.
    if (message.isEmpty()) {
        QCOMPARE(fixture->dialogs.texts(), (QStringList{QStringLiteral("Вы действительно хотите удалить текущую запись?"),
                                                        QStringLiteral("Запись успешно удалена!")}));
    } else {
        QCOMPARE(fixture->dialogs.texts(), QStringList{message});
        QCOMPARE(fixture->dialogs.boxes[0].kind, MessageKind::Warning);
    }
    // Deletion is soft: is_del turns to 1 and the row stays. `int(message.isEmpty())` gives 1 for
    // a success and 0 for a refusal.
    QCOMPARE(queryInt(*db, "SELECT is_del FROM tbl_catalog_owners WHERE id=2"), int(message.isEmpty()));
}

// Privileges 3 and 4 are both deleted, but only 3 is used by the owner. The list keeps 3, marked
// as selected, and leaves out 4. Saving keeps privilege_id 3.
void OwnersTest::privilegeLookupKeepsDeletedNamedOnly()
{
    addRow(*db, "tbl_catalog_privileges", 3, "Отменённая", true);
    addRow(*db, "tbl_catalog_privileges", 4, "Упразднённая", true);
    addOwner(*db, 1, "Иванов", 3);
    QStringList items;
    QString selected;
    // The form is built directly in edit mode for owner 1 instead of through the catalog, and exec
    // returns 1 after Save.
    TOwnersCatalogEditRecForm form(main, FormMode::Edit, 1);
    whenModal([&](QWidget *w) {
        items = itemsOf(form.cb_PrivilegeName);
        selected = form.cb_PrivilegeName->currentText();
        QTest::mouseClick(form.btn_Save, Qt::LeftButton);
        // The handler works through the captured `form`, not the widget passed in.
        Q_UNUSED(w);
    });
    QCOMPARE(form.exec(), 1);
    QCOMPARE(items, (QStringList{"Нет", "Ветеран", "Отменённая"}));
    QCOMPARE(selected, QStringLiteral("Отменённая"));
    QCOMPARE(queryInt(*db, "SELECT privilege_id FROM tbl_catalog_owners WHERE id=1"), 3);
}

// Checks each of the six column toggles starting unchecked and triggers it. The shown privilege
// column gives the privilege's name, not its id.
void OwnersTest::optionalColumnsStored()
{
    addOwner(*db, 1, "Иванов", 2);
    main->act_CatalogOwners->trigger();
    auto *frame = TOwnersCatalogFrame::GetInstance();
    const QStringList toggles{"act_ShowBirth", "act_ShowAddress", "act_ShowTelHome", "act_ShowTelMob", "act_ShowEmail", "act_ShowPrivilege"};
    for (const QString &name : toggles) {
        auto *act = frame->findChild<QAction *>(name);
        QVERIFY2(act && !act->isChecked(), qPrintable(name));
        act->trigger();
    }
    // Stores a width of 90 for the email column, which the settings file must hold after the
    // catalog closes.
    const int privilege = frame->MainQuery->columnByName("col_Privilege");
    QVERIFY(!frame->Grid->isColumnHidden(privilege));
    QCOMPARE(frame->MainQuery->displayText(0, privilege), QStringLiteral("Ветеран"));
    frame->Grid->setStoredColumnWidth(frame->MainQuery->columnByName("col_Email"), 90);
    main->act_Close->trigger();
    {
        IniFile ini(IniFilePath);
        // The show key is spelled "Email" while the width and position keys use "EMail". These
        // checks pin both spellings.
        QVERIFY(ini.readBool("Owners_Catalog", "Show_Column_Email", false));
        QVERIFY(ini.readBool("Owners_Catalog", "Show_Column_Tel_Home", false));
        QCOMPARE(ini.readInteger("Owners_Catalog", "Width_Column_EMail", 0), 90);
        QCOMPARE(ini.readInteger("Owners_Catalog", "Position_Column_EMail", 0), 7);
    }
    // Reopening reads the settings back: the birth column is shown again and the email column
    // keeps its width of 90.
    main->act_CatalogOwners->trigger();
    frame = TOwnersCatalogFrame::GetInstance();
    QVERIFY(frame->findChild<QAction *>("act_ShowBirth")->isChecked());
    QVERIFY(!frame->Grid->isColumnHidden(frame->MainQuery->columnByName("col_Birth")));
    QCOMPARE(frame->Grid->storedColumnWidth(frame->MainQuery->columnByName("col_Email")), 90);
}

// With no details row yet, the form opens as a new record with empty owner lists. The first save
// is refused for the missing chairman. The second adds row 1 with the texts cleaned.
void OwnersTest::detailsFirstSaveAddsRowOne()
{
    addOwner(*db, 1, "Иванов", 1);
    addOwner(*db, 2, "Петров", 1);
    QString caption;
    QStringList combos;
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TGSKCatalogEditRecForm *>(w);
        QVERIFY(form);
        caption = form->windowTitle();
        combos << form->cb_BossName->currentText() << form->cb_AccountantName->currentText();
        typeText(form->ed_Name, QStringLiteral("  ГСК \"Мотор\"  "));
        // Only the digits are kept, "7701234567890", and then cut to the first ten, which gives
        // the stored "7701234567".
        typeText(form->ed_INN, QStringLiteral("77a01234567890"));
        typeText(form->mem_Bank, QStringLiteral("р/с 4070"));
        // Return inside the bank memo starts a new line instead of saving, so the stored text has
        // "\n" between the two parts.
        QTest::keyClick(form->mem_Bank, Qt::Key_Return);
        typeText(form->mem_Bank, QStringLiteral("БИК 044525225"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton); // no chairman yet
        // One Down selects the first owner, Иванов (id 1), as chairman. Two Downs select Петров
        // (id 2) as accountant.
        QTest::keyClick(form->cb_BossName, Qt::Key_Down);
        QTest::keyClick(form->cb_AccountantName, Qt::Key_Down);
        QTest::keyClick(form->cb_AccountantName, Qt::Key_Down);
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    main->act_CatalogGSK->trigger();
    QCOMPARE(caption, QStringLiteral("Ввод новой записи"));
    QCOMPARE(combos, (QStringList{QString(), QString()}));
    QCOMPARE(LastFrame, 9);
    QCOMPARE(fixture->dialogs.texts(), QStringList{QStringLiteral("Не заполнено поле \"Председатель\"!")});
    {
        Statement q = db->prepare("SELECT * FROM tbl_catalog_gsk");
        QVERIFY(q.step());
        QCOMPARE(q.integer("id"), 1);
        QCOMPARE(q.text("name"), QStringLiteral("ГСК \"Мотор\""));
        QCOMPARE(q.text("inn"), QStringLiteral("7701234567")); // digits only, ten at most
        QCOMPARE(q.text("bank"), QStringLiteral("р/с 4070\nБИК 044525225"));
        QCOMPARE(q.integer("boss_id"), 1);
        QCOMPARE(q.integer("accountant_id"), 2);
        QCOMPARE(q.text("kpp"), QString());
        // Only one details row exists after the save.
        QVERIFY(!q.step());
    }
    QVERIFY(main->IsGSKInfo());

    // From now on the form edits the row.
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TGSKCatalogEditRecForm *>(w);
        caption = form->windowTitle();
        combos = {form->cb_BossName->currentText(), form->cb_AccountantName->currentText()};
        form->ed_KPP->selectAll();
        typeText(form->ed_KPP, QStringLiteral("7701001"));
        QTest::keyClick(form->ed_KPP, Qt::Key_Return);
    });
    main->act_CatalogGSK->trigger();
    QCOMPARE(caption, QStringLiteral("Редактирование записи"));
    QCOMPARE(combos, (QStringList{"Иванов", "Петров"}));
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_gsk"), 1);
    Statement q = db->prepare("SELECT kpp, du, name FROM tbl_catalog_gsk WHERE id=1");
    QVERIFY(q.step());
    QCOMPARE(q.text("kpp"), QStringLiteral("7701001"));
    QCOMPARE(q.text("du"), QStringLiteral("2026-03-15"));
    QCOMPARE(q.text("name"), QStringLiteral("ГСК \"Мотор\""));
}

// Below full access the details action stays enabled, but the form only shows the record. Save is
// hidden, both Add buttons are disabled, and the chairman's View button is shown while Edit is
// hidden.
void OwnersTest::detailsViewModeBelowFullAccess()
{
    addOwner(*db, 1, "Иванов", 1);
    addOwner(*db, 2, "Уволенный", 1, true);
    addOwner(*db, 3, "Сидоров", 1, true);
    // The stored chairman is the deleted owner 2. Owner 3 is also deleted but is not used, so only
    // owner 2 joins the list beside Иванов.
    db->exec("INSERT INTO tbl_catalog_gsk (id, dc, name, boss_id, accountant_id, is_del) VALUES (1, '2026-01-10', 'ГСК', 2, 1, 0)");
    AccessLevel = Access::Limited;
    main->SetActions();
    QVERIFY(main->act_CatalogGSK->isEnabled());
    QString caption;
    QStringList bossItems;
    // Each flag starts at the value that would fail its check, so a handler that never ran cannot
    // pass.
    bool saveShown = true, addEnabled = true, viewShown = false, editShown = true;
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TGSKCatalogEditRecForm *>(w);
        caption = form->windowTitle();
        bossItems = itemsOf(form->cb_BossName);
        saveShown = form->btn_Save->isVisible();
        addEnabled = form->BossLookup->sb_Add->isEnabled() || form->AccountantLookup->sb_Add->isEnabled();
        viewShown = form->BossLookup->sb_View->isVisible() && form->BossLookup->sb_View->isEnabled();
        editShown = form->BossLookup->sb_Edit->isVisible();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    main->act_CatalogGSK->trigger();
    QCOMPARE(caption, QStringLiteral("Просмотр записи"));
    QCOMPARE(bossItems, (QStringList{"Иванов", "Уволенный"})); // the stored chairman, no other deleted owner
    QVERIFY(!saveShown);
    QVERIFY(!addEnabled);
    QVERIFY(viewShown);
    QVERIFY(!editShown);
    QCOMPARE(EditMode, FormMode::View);
}

// Chairman and accountant are both owner 3. Renaming that owner from the chairman's Edit button
// must update both lists in the details form and the open owners catalog.
void OwnersTest::detailsNestedEditRefillsBothLists()
{
    addOwner(*db, 1, "Удалённый", 1, true);
    addOwner(*db, 2, "Иванов", 1);
    addOwner(*db, 3, "Петров", 1);
    db->exec("INSERT INTO tbl_catalog_gsk (id, dc, name, boss_id, accountant_id, is_del) VALUES (1, '2026-01-10', 'ГСК', 3, 3, 0)");
    // The owners catalog is the open view: it stays and shows the new name.
    main->act_CatalogOwners->trigger();
    auto *view = TOwnersCatalogFrame::GetInstance();
    QStringList combos;
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TGSKCatalogEditRecForm *>(w);
        // The nested handler is registered before the Edit button is clicked, because that click
        // opens the owner form modally inside the details form.
        whenModal([&](QWidget *nested) {
            auto *owner = qobject_cast<TOwnersCatalogEditRecForm *>(nested);
            QVERIFY(owner);
            QCOMPARE(owner->windowTitle(), QStringLiteral("Редактирование записи #3"));
            owner->ed_Name->selectAll();
            typeText(owner->ed_Name, QStringLiteral("Петров-Водкин"));
            QTest::mouseClick(owner->btn_Save, Qt::LeftButton);
        });
        QTest::mouseClick(form->BossLookup->sb_Edit, Qt::LeftButton);
        combos = {form->cb_BossName->currentText(), form->cb_AccountantName->currentText()};
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    main->act_CatalogGSK->trigger();
    QCOMPARE(combos, (QStringList{"Петров-Водкин", "Петров-Водкин"}));
    // The same catalog frame is still the open one, now focused on owner 3 with the new name.
    QCOMPARE(TOwnersCatalogFrame::GetInstance(), view);
    QVERIFY(view->Grid->focusId(3));
    QCOMPARE(view->Grid->focusedField("name").toString(), QStringLiteral("Петров-Водкин"));
    // Both ids must still be 3: 3 + 3 = 6. No other pair of the three owners' ids gives 6 with
    // each at most 3.
    QCOMPARE(queryInt(*db, "SELECT boss_id + accountant_id FROM tbl_catalog_gsk WHERE id=1"), 6);
}

// At guest access with no details row, the form opens in view mode with both owner lists empty,
// and closing it adds no row.
void OwnersTest::detailsMissingShownEmptyToGuest()
{
    addOwner(*db, 1, "Иванов", 1);
    AccessLevel = Access::Guest;
    QString caption;
    // Starts at -1 so a handler that never ran fails the comparison with 0.
    int items = -1;
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TGSKCatalogEditRecForm *>(w);
        caption = form->windowTitle();
        items = form->cb_BossName->count() + form->cb_AccountantName->count();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    main->act_CatalogGSK->trigger();
    QCOMPARE(caption, QStringLiteral("Просмотр записи"));
    QCOMPARE(items, 0);
    QVERIFY(!main->IsGSKInfo());
}

// The accountant's Edit button renames owner 1, and then the details form is cancelled. The rename
// is already stored by the owner form, so the vehicles list still shown must display the new name.
void OwnersTest::detailsRefreshShownView()
{
    addOwner(*db, 1, "Иванов", 1);
    // The values are given by column position, so this insert depends on the vehicles table having
    // exactly these ten columns in this order.
    db->exec("INSERT INTO tbl_catalog_vehicles VALUES (1, '2026-01-10', 0, NULL, NULL, 'А123ВС', 'ВАЗ', 1, '', 0)");
    db->exec("INSERT INTO tbl_catalog_gsk (id, dc, name, boss_id, accountant_id, is_del) VALUES (1, '2026-01-10', 'ГСК', 1, 1, 0)");
    main->act_CatalogVehicles->trigger();
    auto *vehicles = main->activeFrame();
    QVERIFY(vehicles);
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TGSKCatalogEditRecForm *>(w);
        whenModal([&](QWidget *nested) {
            auto *owner = qobject_cast<TOwnersCatalogEditRecForm *>(nested);
            owner->ed_Name->selectAll();
            typeText(owner->ed_Name, QStringLiteral("Иванов-Петров"));
            QTest::mouseClick(owner->btn_Save, Qt::LeftButton);
        });
        QTest::mouseClick(form->AccountantLookup->sb_Edit, Qt::LeftButton);
        QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
    });
    main->act_CatalogGSK->trigger();
    // The vehicles list, still shown, names the owner as now stored.
    QCOMPARE(main->activeFrame(), vehicles);
    QCOMPARE(vehicles->Grid->focusedField("owner_name").toString(), QStringLiteral("Иванов-Петров"));
    QCOMPARE(LastFrame, 9);
}

// QTEST_MAIN supplies main and runs every private slot. The moc include is needed because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(OwnersTest)
#include "tst_owners.moc"
