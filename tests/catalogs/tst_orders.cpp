// The charges catalog through the main window and the real edit form: the
// codes and the sum a save stores, the discount rows and the accrual that
// follow it, the validation, and the refusals and clean-up of edit and
// delete around paid and unpaid accruals.

#include "catalogs/OrdersCatalogEditRecForm.h"
#include "catalogs/OrdersCatalogFrame.h"
#include "core/base/Vars.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "CatalogTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

namespace {
// A monthly charge of 100.00 (type 1 income, 2 expense).
void addCharge(Database &db, int id, int type, const QString &date)
{
    // The insert is by position, so the values must follow the table's column order. The row gets
    // the given type id and date, frequency code 4 (which the edit form shows as monthly), a sum
    // of 100 and is_del 0. One of the NULLs is du, which termsEditAsksFirst expects to stay NULL
    // when nothing is saved.
    Statement q = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_orders VALUES "
                                            "(?1, '2026-01-10', 0, NULL, NULL, ?2, 'Взнос', 4, ?3, 100, '', 0)"));
    q.bindInt(1, id).bindInt(2, type).bindText(3, date).exec();
}

// Adds count journal rows for the charge, each with a sum of 100, so n unpaid rows give the
// question a figure of n times 100: 2 rows give 200,00. The paid flag goes into is_del, which
// these tests treat as paid. A count of 0 adds nothing.
void addAccruals(Database &db, int orderId, int count, bool paid)
{
    for (int i = 0; i < count; ++i) {
        Statement q = db.prepare(QStringLiteral("INSERT INTO tbl_journal_payments (dc, uc, garage_id, order_id, order_date, order_sum, is_del) "
                                                "VALUES ('2026-01-10', 0, 0, ?1, '2026-01-10', 100, ?2)"));
        q.bindInt(1, orderId).bindBool(2, paid).exec();
    }
}

// Chooses an item of a fixed list by the keyboard, from nothing chosen.
void chooseItem(QComboBox *combo, int index)
{
    // From no current item, the first Down selects item 0, so index plus one presses are needed:
    // index 6 takes seven. The combo must have nothing chosen when this starts.
    for (int i = 0; i <= index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
}
} // namespace

// Each test gets a fresh main window, dialog recorder and database from init, and cleanup releases
// them.
class OrdersTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addStoresCodesSumAndDiscountRowsThenAccrues_data();
    void addStoresCodesSumAndDiscountRowsThenAccrues();
    void validationMessages_data();
    void validationMessages();
    void marksFollowEveryKindOfField();
    void refusedDateLetsTheFormCancel_data();
    void refusedDateLetsTheFormCancel();
    void editRefusedWithPaidAccrual();
    void editDropsUnpaidAccrualsAndAddsMissingDiscountRows();
    void editRefusedWhenPaidAccrualAppearsWhileOpen();
    void commentOnlyEditKeepsAccruals();
    void editStoresSumAsNumber();
    void termsEditAsksFirst_data();
    void termsEditAsksFirst();
    void accrualWhileAsking_data();
    void accrualWhileAsking();
    void unpaidAccrualsSentenceEndsOnce_data();
    void unpaidAccrualsSentenceEndsOnce();
    void deleteKeepsPaidAccruals_data();
    void deleteKeepsPaidAccruals();
    void listShowsCaptionsOfCodes();
    void codesFollowNoItemPosition_data();
    void codesFollowNoItemPosition();

private:
    std::unique_ptr<CatalogTestWindow> fixture;
    TMainForm *main = nullptr;
    DialogRecorder *dialogs = nullptr;
    Database *db = nullptr;
};

void OrdersTest::init()
{
    fixture = std::make_unique<CatalogTestWindow>();
    main = fixture->main.get();
    dialogs = &fixture->dialogs;
    db = &fixture->db;
}

void OrdersTest::cleanup() { fixture.reset(); }

// List indexes map to codes one higher: type index 1 is stored as 2, an expense, and frequency
// index 6 as 7. A yearly charge saved with today's date is accrued and its date moved a year on. A
// one-time charge is accrued and closed, so it is stored as deleted.
void OrdersTest::addStoresCodesSumAndDiscountRowsThenAccrues_data()
{
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<int>("freqIndex");
    QTest::addColumn<QString>("nextDate");
    QTest::addColumn<bool>("closed");
    QTest::newRow("expense, yearly") << 1 << 6 << "2027-03-15" << false;
    QTest::newRow("income, one-time") << 0 << 0 << "2026-03-15" << true;
}

void OrdersTest::addStoresCodesSumAndDiscountRowsThenAccrues()
{
    QFETCH(int, typeIndex);
    QFETCH(int, freqIndex);
    QFETCH(QString, nextDate);
    QFETCH(bool, closed);
    addRow(*db, "tbl_catalog_privileges", 1, "Нет");
    addRow(*db, "tbl_catalog_privileges", 2, "Ветераны");
    addRow(*db, "tbl_catalog_privileges", 3, "Старая", true);
    main->act_CatalogOrders->trigger();
    QCOMPARE(main->windowTitle(), QStringLiteral("Trellun - Справочник платежей"));
    QString caption, rub;
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TOrdersCatalogEditRecForm *>(w);
        QVERIFY(form);
        caption = form->windowTitle();
        rub = form->lb_Rub->text();
        chooseItem(form->cb_OrderType, typeIndex);
        typeText(form->ed_Name, QStringLiteral("  Членский взнос "));
        chooseItem(form->cb_OrderFreq, freqIndex);
        QTest::keyClick(form->dt_OrderDate, Qt::Key_Right); // takes today's date
        // Typed with a comma as the decimal sign; 1500,5 becomes 150050 kopecks.
        QTest::keyClicks(form->ed_OrderSum, QStringLiteral("1500,5"));
        QCOMPARE(form->lb_OrderSum->text(), QStringLiteral("Сумма платежа"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    main->act_RecAdd->trigger();
    QCOMPARE(caption, QStringLiteral("Ввод новой записи #1"));
    QVERIFY(!rub.isEmpty());
    // On failure, the message lists every dialog text the save raised.
    QVERIFY2(dialogs->boxes.isEmpty(), qPrintable(dialogs->texts().join('|')));
    Statement q = db->prepare("SELECT * FROM tbl_catalog_orders WHERE id=1");
    QVERIFY(q.step());
    QCOMPARE(q.integer("order_type_id"), typeIndex + 1);
    QCOMPARE(q.integer("order_freq_id"), freqIndex + 1);
    QCOMPARE(q.text("name"), QStringLiteral("Членский взнос"));
    QCOMPARE(q.money("order_sum").kopecks(), 150050);
    // The save accrued it at once (due today) and moved its date on.
    QCOMPARE(q.text("order_date"), nextDate);
    QCOMPARE(q.boolean("is_del"), closed);
    // One discount row per privilege, the deleted privilege included, each with discount 0.
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_privileges_orders WHERE order_id=1 AND discount=0"), 3);
    // An expense charge is accrued to the cooperative; an income one only to
    // owned garages, of which there are none.
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE order_id=1 AND garage_id=0 AND order_date='2026-03-15'"),
             typeIndex == 1 ? 1 : 0);
    auto *frame = TOrdersCatalogFrame::GetInstance();
    // A closed one-time charge drops out of the grid, so the grid shows no row.
    QCOMPARE(frame->Grid->recordCount(), closed ? 0 : 1);
}

// The first failing field decides the message. With every field empty, that is the type list;
// otherwise it is the sum, which must be present and positive, so both 0 and 0,00 are refused.
void OrdersTest::validationMessages_data()
{
    QTest::addColumn<QString>("sum");
    QTest::addColumn<bool>("filled");
    QTest::addColumn<QString>("message");
    QTest::newRow("every field empty") << "" << false << "Не заполнено поле \"Тип платежа\"!";
    QTest::newRow("no sum") << "" << true << "Не заполнено поле \"Сумма платежа\"!";
    QTest::newRow("zero sum") << "0" << true << "Значение поля \"Сумма платежа\" должно быть положительным!";
    QTest::newRow("zero kopecks") << "0,00" << true << "Значение поля \"Сумма платежа\" должно быть положительным!";
}

void OrdersTest::validationMessages()
{
    QFETCH(QString, sum);
    QFETCH(bool, filled);
    QFETCH(QString, message);
    // Built directly in Add with id 0 and run by exec, so the test holds the form and can read its
    // focus after a refused save.
    TOrdersCatalogEditRecForm form(main, FormMode::Add, 0);
    QWidget *focused = nullptr;
    whenModal([&](QWidget *) {
        QCOMPARE(form.lb_Type->text(), QStringLiteral("Тип*"));
        if (filled) {
            chooseItem(form.cb_OrderType, 0);
            typeText(form.ed_Name, QStringLiteral("Взнос"));
            // Index 3 is frequency code 4 in the unshuffled list.
            chooseItem(form.cb_OrderFreq, 3);
            QTest::keyClick(form.dt_OrderDate, Qt::Key_Right);
        }
        QTest::keyClicks(form.ed_OrderSum, sum);
        QTest::mouseClick(form.btn_Save, Qt::LeftButton);
        // A refused save keeps the form open and moves focus to the field named in the message, so
        // Cancel is still needed to end exec.
        focused = form.focusWidget();
        QTest::mouseClick(form.btn_Cancel, Qt::LeftButton);
    });
    // exec gives 2 after Cancel in this file's tests, and 1 after a save in
    // codesFollowNoItemPosition.
    QCOMPARE(form.exec(), 2);
    QCOMPARE(dialogs->texts(), QStringList{message});
    QCOMPARE(focused, filled ? static_cast<QWidget *>(form.ed_OrderSum) : static_cast<QWidget *>(form.cb_OrderType));
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_orders"), 0);
}

// A list, a line edit, a date edit and a money edit each drop their star
// once filled, and only their own.
void OrdersTest::marksFollowEveryKindOfField()
{
    TOrdersCatalogEditRecForm form(main, FormMode::Add, 0);
    // Takes a snapshot of the five label texts after each step; the six snapshots are compared at
    // the end as strings joined by bars.
    QStringList steps;
    auto labels = [&] {
        steps << QStringList{form.lb_Type->text(), form.lb_Name->text(), form.lb_Freq->text(), form.lb_OrderDate->text(),
                             form.lb_OrderSum->text()}
                     .join('|');
    };
    whenModal([&](QWidget *) {
        labels();
        chooseItem(form.cb_OrderType, 0);
        labels();
        typeText(form.ed_Name, QStringLiteral("Взнос"));
        chooseItem(form.cb_OrderFreq, 3);
        labels();
        QTest::keyClick(form.dt_OrderDate, Qt::Key_Right);
        labels();
        QTest::keyClicks(form.ed_OrderSum, QStringLiteral("5"));
        labels();
        // Clearing the name must bring back its star alone, so the marks follow the current value,
        // not just the first input.
        form.ed_Name->clear();
        labels();
        QTest::mouseClick(form.btn_Cancel, Qt::LeftButton);
    });
    QCOMPARE(form.exec(), 2);
    QCOMPARE(steps, (QStringList{"Тип*|Наименование*|Периодичность*|Дата платежа*|Сумма платежа*",
                                 "Тип|Наименование*|Периодичность*|Дата платежа*|Сумма платежа*",
                                 "Тип|Наименование|Периодичность|Дата платежа*|Сумма платежа*",
                                 "Тип|Наименование|Периодичность|Дата платежа|Сумма платежа*",
                                 "Тип|Наименование|Периодичность|Дата платежа|Сумма платежа",
                                 "Тип|Наименование*|Периодичность|Дата платежа|Сумма платежа"}));
}

void OrdersTest::refusedDateLetsTheFormCancel_data()
{
    QTest::addColumn<int>("how"); // 0 the button, 1 Escape, 2 the window's close, 3 the button's Alt key
    QTest::newRow("«Отмена»") << 0;
    QTest::newRow("Escape") << 1;
    QTest::newRow("the window's close") << 2;
    QTest::newRow("Alt+О") << 3;
}

// An impossible date warns once on Tab; a click into it warns no more, and
// the form cancels without checking it.
void OrdersTest::refusedDateLetsTheFormCancel()
{
    QFETCH(int, how);
    // The typed day does not exist in its month. Leaving the field by Tab raises the one warning,
    // and the later click into its text must raise none.
    TOrdersCatalogEditRecForm form(main, FormMode::Add, 0);
    QStringList warnings;
    QWidget *focusAfterClick = nullptr;
    whenModal([&](QWidget *) {
        form.dt_OrderDate->setFocus();
        QTest::keyClicks(form.dt_OrderDate, QStringLiteral("31.02.2026"));
        QTest::keyClick(form.dt_OrderDate, Qt::Key_Tab);
        auto *text = form.dt_OrderDate->findChild<QLineEdit *>();
        QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
        // Read after the click, to show that the refused date edit keeps focus instead of passing
        // it on.
        focusAfterClick = QApplication::focusWidget();
        // Warnings so far, taken before the form is cancelled; the final comparison with the same
        // list shows that cancelling added none.
        warnings = dialogs->texts();
        if (how == 0)
            QTest::mouseClick(form.btn_Cancel, Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else if (how == 2)
            form.close();
        else
            for (QTest::KeyAction action : {QTest::Press, QTest::Release}) // Alt+О; the button's click follows after a moment
                QTest::sendKeyEvent(action, QApplication::focusWidget(), Qt::Key(0x041E), QStringLiteral("О"), Qt::AltModifier);
        // The click from the Alt path comes after a delay, so the wait allows up to two seconds
        // before giving up.
        if (!QTest::qWaitFor([&] { return !form.isVisible(); }, 2000))
            form.done(0); // not cancelled: the result below says so
    });
    QCOMPARE(form.exec(), 2);
    const QStringList refused{QStringLiteral("Неверная дата \"31.02.2026\"! Введите дату с 01.01.1980 по 31.12.2100.")};
    QCOMPARE(warnings, refused);
    QCOMPARE(focusAfterClick, form.dt_OrderDate);
    QCOMPARE(dialogs->texts(), refused);
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_orders"), 0);
}

// A charge with one paid accrual refuses edit before any form opens. Setting is_del back to 0
// makes the accrual unpaid, and then the same charge opens in the edit form from a double click on
// the grid.
void OrdersTest::editRefusedWithPaidAccrual()
{
    addCharge(*db, 1, 1, "2026-04-01");
    addAccruals(*db, 1, 1, true);
    main->act_CatalogOrders->trigger();
    main->act_RecEdit->trigger();
    QCOMPARE(dialogs->texts(), QStringList{"Имеются оплаченные платежи, редактирование невозможно!"});
    QVERIFY(!QApplication::activeModalWidget());
    // Once the payment is cancelled again the charge opens.
    db->exec("UPDATE tbl_journal_payments SET is_del=0");
    QString caption;
    whenModal([&](QWidget *w) {
        caption = w->windowTitle();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    TOrdersCatalogFrame::GetInstance()->GridDoubleClick();
    QCOMPARE(caption, QStringLiteral("Редактирование записи #1"));
}

void OrdersTest::editDropsUnpaidAccrualsAndAddsMissingDiscountRows()
{
    addRow(*db, "tbl_catalog_privileges", 1, "Нет");
    addRow(*db, "tbl_catalog_privileges", 2, "Ветераны"); // added while the charge was an expense: no row
    // An expense charge with a discount of 40 for privilege 1, no row for privilege 2, and two
    // unpaid accruals of 100 each.
    addCharge(*db, 1, 2, "2026-04-01");
    db->exec("INSERT INTO tbl_catalog_privileges_orders (dc, uc, privilege_id, order_id, discount) VALUES ('2026-01-10', 0, 1, 1, 40)");
    addAccruals(*db, 1, 2, false);
    main->act_CatalogOrders->trigger();
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TOrdersCatalogEditRecForm *>(w);
        QCOMPARE(form->cb_OrderType->currentText(), QStringLiteral("Расход"));
        QCOMPARE(form->cb_OrderFreq->currentText(), QStringLiteral("Ежемесячный"));
        QCOMPARE(form->dt_OrderDate->Value().toDate(), QDate(2026, 4, 1));
        form->cb_OrderType->setFocus();
        QTest::keyClick(form->cb_OrderType, Qt::Key_Up); // to "Приход"
        // Selecting all makes the typed 250 replace the old sum instead of being appended to it.
        form->ed_OrderSum->selectAll();
        QTest::keyClicks(form->ed_OrderSum, QStringLiteral("250"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    main->act_RecEdit->trigger();
    // Changing the type and the sum asks about the two unpaid accruals, 200,00 in all. The save
    // then goes ahead: the accruals are gone, the new type and sum are stored and du is set.
    QCOMPARE(dialogs->texts(), QStringList{"Будут удалены неоплаченные начисления: 2 на сумму 200,00. Продолжить?"});
    QCOMPARE(dialogs->boxes[0].defaultAnswer, QuestionAnswer::No); // a reflexive Enter removes nothing
    Statement q = db->prepare("SELECT order_type_id, order_sum, du FROM tbl_catalog_orders WHERE id=1");
    QVERIFY(q.step());
    QCOMPARE(q.integer("order_type_id"), 1);
    QCOMPARE(q.money("order_sum").kopecks(), 25000);
    QCOMPARE(q.text("du"), QStringLiteral("2026-03-15"));
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE order_id=1"), 0);
    // A discount row is added for privilege 2, which had none, while privilege 1 keeps its row.
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_privileges_orders WHERE order_id=1"), 2);
    QCOMPARE(queryInt(*db, "SELECT discount FROM tbl_catalog_privileges_orders WHERE privilege_id=1"), 40); // kept
}

// The accrual is marked paid only after the form has opened, so the check at save time must catch
// it. The save is refused with the same message and the form stays open. The sum and the accrual
// stay as they were.
void OrdersTest::editRefusedWhenPaidAccrualAppearsWhileOpen()
{
    addCharge(*db, 1, 2, "2026-04-01");
    addAccruals(*db, 1, 1, false);
    main->act_CatalogOrders->trigger();
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TOrdersCatalogEditRecForm *>(w);
        form->ed_OrderSum->selectAll();
        QTest::keyClicks(form->ed_OrderSum, QStringLiteral("250"));
        db->exec("UPDATE tbl_journal_payments SET is_del=1"); // paid meanwhile
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        QVERIFY(form->isVisible());
        QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
    });
    main->act_RecEdit->trigger();
    QCOMPARE(dialogs->texts(), QStringList{"Имеются оплаченные платежи, редактирование невозможно!"});
    QCOMPARE(queryInt(*db, "SELECT order_sum FROM tbl_catalog_orders WHERE id=1"), 100);
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE order_id=1"), 1);
}

// A change to the comment alone asks nothing and keeps the four unpaid accruals. The test expects
// the save to leave order_date as the concurrent update wrote it, not the date the form loaded,
// while du is still set.
void OrdersTest::commentOnlyEditKeepsAccruals()
{
    addCharge(*db, 1, 1, "2026-04-01");
    addAccruals(*db, 1, 4, false);
    main->act_CatalogOrders->trigger();
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TOrdersCatalogEditRecForm *>(w);
        QVERIFY(form);
        typeText(form->ed_Comment, QStringLiteral("по решению собрания"));
        // An accrual run moves the charge's date while the form is open.
        db->exec("UPDATE tbl_catalog_orders SET order_date='2026-05-01' WHERE id=1");
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        QVERIFY(!form->isVisible());
    });
    main->act_RecEdit->trigger();
    QVERIFY2(dialogs->boxes.isEmpty(), qPrintable(dialogs->texts().join('|')));
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE order_id=1 AND NOT is_del"), 4);
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_orders WHERE id=1 AND comment='по решению собрания'"
                           " AND order_date='2026-05-01' AND order_sum=100 AND du='2026-03-15'"),
             1);
}

// An edited sum reaches the database as a number, not as the locale's text
// of it ("1500,5"), which the column would keep as text.
void OrdersTest::editStoresSumAsNumber()
{
    // Under a Russian locale the form must read 1 500,50 with its group separator. typeof must
    // report real, and the stored value must be 150050 kopecks.
    const LocaleGuard russian(QLocale(QLocale::Russian, QLocale::Russia));
    addCharge(*db, 1, 1, "2026-04-01");
    main->act_CatalogOrders->trigger();
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TOrdersCatalogEditRecForm *>(w);
        QVERIFY(form);
        form->ed_OrderSum->selectAll();
        typeText(form->ed_OrderSum, QStringLiteral("1 500,50"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        QVERIFY(!form->isVisible());
    });
    main->act_RecEdit->trigger();
    QVERIFY2(dialogs->boxes.isEmpty(), qPrintable(dialogs->texts().join('|')));
    Statement q = db->prepare("SELECT typeof(order_sum) AS type FROM tbl_catalog_orders WHERE id=1");
    QVERIFY(q.step());
    QCOMPARE(q.text("type"), QStringLiteral("real"));
    QCOMPARE(storedKopecks(*db, "SELECT order_sum FROM tbl_catalog_orders WHERE id=1"), qint64(150050));
}

// Each of the four terms (sum, type, frequency and date) is changed in some row, and both Yes and
// No are tried.
void OrdersTest::termsEditAsksFirst_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QuestionAnswer>("answer");
    QTest::newRow("sum, no") << "sum" << QuestionAnswer::No;
    QTest::newRow("sum, yes") << "sum" << QuestionAnswer::Yes;
    QTest::newRow("type, no") << "type" << QuestionAnswer::No;
    QTest::newRow("frequency, yes") << "freq" << QuestionAnswer::Yes;
    QTest::newRow("date, yes") << "date" << QuestionAnswer::Yes;
}

void OrdersTest::termsEditAsksFirst()
{
    QFETCH(QString, field);
    QFETCH(QuestionAnswer, answer);
    addCharge(*db, 1, 1, "2026-04-01");
    addAccruals(*db, 1, 4, false);
    // The recorder gives this answer to the question the save raises.
    dialogs->answer = answer;
    main->act_CatalogOrders->trigger();
    bool keptOpen = false;
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TOrdersCatalogEditRecForm *>(w);
        QVERIFY(form);
        if (field == "sum") {
            form->ed_OrderSum->selectAll();
            QTest::keyClicks(form->ed_OrderSum, QStringLiteral("150"));
        } else if (field == "type") {
            form->cb_OrderType->setFocus();
            // From type 1, Down moves to the next type, so the type changes.
            QTest::keyClick(form->cb_OrderType, Qt::Key_Down);
        } else if (field == "freq") {
            form->cb_OrderFreq->setFocus();
            QTest::keyClick(form->cb_OrderFreq, Qt::Key_Down);
        } else {
            // Set directly to one day after the stored date, since only the change matters.
            form->dt_OrderDate->SetValue(QDate(2026, 4, 2));
        }
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        keptOpen = form->isVisible();
        if (keptOpen)
            QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
    });
    main->act_RecEdit->trigger();
    QCOMPARE(dialogs->texts().value(0), QStringLiteral("Будут удалены неоплаченные начисления: 4 на сумму 400,00. Продолжить?"));
    // With Yes, the four accruals are deleted and the form closes with the row changed. With No,
    // the form stays open, the accruals stay, and the row, du included, is as addCharge wrote it.
    QCOMPARE(keptOpen, answer != QuestionAnswer::Yes);
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE order_id=1"), answer == QuestionAnswer::Yes ? 0 : 4);
    const bool unchanged = queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_orders WHERE id=1 AND order_type_id=1 AND order_freq_id=4"
                                         " AND order_date='2026-04-01' AND order_sum=100 AND du IS NULL")
                           == 1;
    QCOMPARE(unchanged, answer != QuestionAnswer::Yes);
}

void OrdersTest::accrualWhileAsking_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("edit of the sum: asked again with the new figures") << true;
    QTest::newRow("delete: refused") << false;
}

// A question answered after the unpaid accruals changed must not act on the old figures. An edit
// asks again with the new count and sum, and a delete is refused.
void OrdersTest::accrualWhileAsking()
{
    QFETCH(bool, edit);
    addCharge(*db, 1, 1, "2026-04-01");
    addAccruals(*db, 1, 2, false);
    // The first time a question is open, an accrual run adds a row.
    dialogs->whileAsking = [this](const QString &) {
        addAccruals(*db, 1, 1, false);
        dialogs->whileAsking = nullptr;
    };
    main->act_CatalogOrders->trigger();
    if (edit) {
        whenModal([&](QWidget *w) {
            auto *form = qobject_cast<TOrdersCatalogEditRecForm *>(w);
            QVERIFY(form);
            form->ed_OrderSum->selectAll();
            QTest::keyClicks(form->ed_OrderSum, QStringLiteral("150"));
            QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        });
        main->act_RecEdit->trigger();
        QCOMPARE(dialogs->texts(), (QStringList{"Будут удалены неоплаченные начисления: 2 на сумму 200,00. Продолжить?",
                                                "Будут удалены неоплаченные начисления: 3 на сумму 300,00. Продолжить?"}));
        // Asked again and answered, the edit deletes all three accruals, the late one included,
        // and stores the sum of 150.
        QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE order_id=1"), 0);
        QCOMPARE(queryInt(*db, "SELECT order_sum FROM tbl_catalog_orders WHERE id=1"), 150);
    } else {
        main->act_RecDelete->trigger();
        QCOMPARE(dialogs->texts(), (QStringList{"Вы действительно хотите удалить текущую запись?\n"
                                                "Будут удалены неоплаченные начисления: 2 на сумму 200,00.",
                                                "Неоплаченные начисления платежа изменились, повторите удаление!"}));
        // The refused delete leaves all three accruals and the charge itself in place.
        QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE order_id=1"), 3);
        QCOMPARE(queryInt(*db, "SELECT is_del FROM tbl_catalog_orders WHERE id=1"), 0);
    }
}

// The amount ends the sentence once. With no currency shown, a dot follows 200,00. A currency that
// ends in its own dot, such as руб., gets no extra dot; one without a dot, such as р, gets one.
void OrdersTest::unpaidAccrualsSentenceEndsOnce_data()
{
    QTest::addColumn<bool>("edit"); // else the delete
    QTest::addColumn<bool>("currencyShown");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("amount"); // as the question ends its sentence with it
    QTest::newRow("edit, no currency") << true << false << " руб." << "200,00.";
    QTest::newRow("edit, руб.") << true << true << " руб." << "200,00 руб.";
    QTest::newRow("edit, a currency without a dot") << true << true << " р" << "200,00 р.";
    QTest::newRow("delete, no currency") << false << false << " руб." << "200,00.";
    QTest::newRow("delete, руб.") << false << true << " руб." << "200,00 руб.";
}

// The question before the unpaid accruals go ends its sentence once after
// the amount, whose currency may end in a dot of its own.
void OrdersTest::unpaidAccrualsSentenceEndsOnce()
{
    QFETCH(bool, edit);
    QFETCH(bool, currencyShown);
    QFETCH(QString, currency);
    QFETCH(QString, amount);
    // The currency settings are globals, and the guard puts them back when the test returns, a
    // failed comparison included, so later tests see the old values.
    const auto restore = qScopeGuard([shown = ShowCurrencyInGrid, custom = CustomCurrency, system = UseSystemCurrency] {
        ShowCurrencyInGrid = shown;
        CustomCurrency = custom;
        UseSystemCurrency = system;
    });
    ShowCurrencyInGrid = currencyShown;
    CustomCurrency = currency;
    UseSystemCurrency = false;
    addCharge(*db, 1, 1, "2026-04-01");
    addAccruals(*db, 1, 2, false);
    // No keeps the charge and its accruals, so only the text of the question matters.
    dialogs->answer = QuestionAnswer::No;
    main->act_CatalogOrders->trigger();
    const QString unpaid = QStringLiteral("Будут удалены неоплаченные начисления: 2 на сумму ") + amount;
    if (edit) {
        whenModal([&](QWidget *w) {
            auto *form = qobject_cast<TOrdersCatalogEditRecForm *>(w);
            QVERIFY(form);
            form->ed_OrderSum->selectAll();
            QTest::keyClicks(form->ed_OrderSum, QStringLiteral("150"));
            QTest::mouseClick(form->btn_Save, Qt::LeftButton);
            // After No the form stays open, so Cancel ends the handler.
            QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
        });
        main->act_RecEdit->trigger();
        QCOMPARE(dialogs->texts(), QStringList{unpaid + QStringLiteral(" Продолжить?")});
    } else {
        main->act_RecDelete->trigger();
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Вы действительно хотите удалить текущую запись?\n") + unpaid});
    }
}

// A delete is refused only when there are paid accruals and more unpaid ones than paid, the same
// condition the test checks. In every other case Yes deletes the charge and No leaves everything
// as it was.
void OrdersTest::deleteKeepsPaidAccruals_data()
{
    QTest::addColumn<int>("unpaid");
    QTest::addColumn<int>("paid");
    QTest::addColumn<QuestionAnswer>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("unpaid 3, paid 1: refused") << 3 << 1 << QuestionAnswer::Yes << false;
    QTest::newRow("unpaid 1, paid 1") << 1 << 1 << QuestionAnswer::Yes << true;
    QTest::newRow("unpaid 0, paid 2") << 0 << 2 << QuestionAnswer::Yes << true;
    QTest::newRow("unpaid 2, paid 0") << 2 << 0 << QuestionAnswer::Yes << true;
    QTest::newRow("no accruals") << 0 << 0 << QuestionAnswer::Yes << true;
    QTest::newRow("answered No") << 1 << 1 << QuestionAnswer::No << false;
}

// Two charges, each with one discount row, so the checks show that only charge 1 loses its
// discount row and its unpaid accruals. The paid accruals of charge 1 stay, and charge 2 keeps its
// accrual and discount row in every case.
void OrdersTest::deleteKeepsPaidAccruals()
{
    QFETCH(int, unpaid);
    QFETCH(int, paid);
    QFETCH(QuestionAnswer, answer);
    QFETCH(bool, deleted);
    addRow(*db, "tbl_catalog_privileges", 1, "Нет");
    addCharge(*db, 1, 1, "2026-04-01");
    addCharge(*db, 2, 1, "2026-04-01");
    db->exec("INSERT INTO tbl_catalog_privileges_orders (dc, uc, privilege_id, order_id, discount) "
             "VALUES ('2026-01-10', 0, 1, 1, 0), ('2026-01-10', 0, 1, 2, 0)");
    addAccruals(*db, 1, unpaid, false);
    addAccruals(*db, 1, paid, true);
    addAccruals(*db, 2, 1, false); // another charge's accrual is never touched
    dialogs->answer = answer;
    main->act_CatalogOrders->trigger();
    main->act_RecDelete->trigger();
    QCOMPARE(queryInt(*db, "SELECT is_del FROM tbl_catalog_orders WHERE id=1"), int(deleted));
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE order_id=1 AND is_del"), paid);
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE order_id=1 AND NOT is_del"), deleted ? 0 : unpaid);
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_privileges_orders WHERE order_id=1"), deleted ? 0 : 1);
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE order_id=2"), 1);
    QCOMPARE(queryInt(*db, "SELECT COUNT(*) FROM tbl_catalog_privileges_orders WHERE order_id=2"), 1);
    if (paid > 0 && unpaid > paid) {
        QCOMPARE(dialogs->texts(), QStringList{"Имеются неоплаченные платежи, удаление невозможно!"});
        return;
    }
    // The question names the unpaid accruals that go with the charge.
    const QString question = QStringLiteral("Вы действительно хотите удалить текущую запись?");
    // With unpaid accruals, the question adds a second line with their count and a sum of 100
    // each: 2 unpaid give 2 and 200,00. With none, it is the question alone.
    QCOMPARE(dialogs->texts().value(0),
             unpaid == 0 ? question
                         : question + QStringLiteral("\nБудут удалены неоплаченные начисления: %1 на сумму %2,00.").arg(unpaid).arg(unpaid * 100));
    // A delete that went through ends with the success message as the last dialog.
    if (deleted)
        QCOMPARE(dialogs->texts().last(), QStringLiteral("Запись успешно удалена!"));
}

// The grid shows the names of the codes rather than the codes: type 2 as the expense name and
// frequency 4 as monthly.
void OrdersTest::listShowsCaptionsOfCodes()
{
    addCharge(*db, 1, 2, "2026-04-01");
    main->act_CatalogOrders->trigger();
    auto *frame = TOrdersCatalogFrame::GetInstance();
    QCOMPARE(frame->Grid->focusedField("order_type_name").toString(), QStringLiteral("Расход"));
    QCOMPARE(frame->Grid->focusedField("order_freq_name").toString(), QStringLiteral("Ежемесячный"));
    // Qualified so that the call reaches QTableView's own model().
    const QAbstractItemModel *model = frame->Grid->QTableView::model();
    QStringList headers;
    for (int c = 0; c < model->columnCount(); ++c)
        headers << model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers.mid(0, 8), (QStringList{"Код", "Дата созд.", "Тип", "Наименование", "Периодичность", "Дата плат.",
                                             "Сумма плат.", "Примечание"}));
    // Column 6 holds the sum as text with two decimals and a comma, and column 5 holds the payment
    // date as day.month.year.
    QCOMPARE(model->index(0, 6).data().toString(), QStringLiteral("100,00"));
    QCOMPARE(model->index(0, 5).data().toString(), QStringLiteral("01.04.2026"));
}

void OrdersTest::codesFollowNoItemPosition_data()
{
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QString>("freq"); // chosen on add, kept on edit
    QTest::addColumn<int>("freqCode");
    QTest::newRow("add") << true << "Ежеквартальный" << 5;
    QTest::newRow("edit") << false << "Ежемесячный" << 4;
}

// With a new type at the top of its list and the last frequency moved up,
// the form still shows and stores each code by what it names.
void OrdersTest::codesFollowNoItemPosition()
{
    QFETCH(bool, isNew);
    QFETCH(QString, freq);
    QFETCH(int, freqCode);
    // For edit, charge 1 exists as an expense with frequency 4, which the form must show by name
    // after the reshuffle.
    if (!isNew)
        addCharge(*db, 1, 2, "2026-04-01");
    TOrdersCatalogEditRecForm form(main, isNew ? FormMode::Add : FormMode::Edit, 1);
    ReshuffleChargeLists(form.cb_OrderType, 0, form.cb_OrderFreq);
    // With both lists cleared, chooseItem can count from nothing chosen, and each target item is
    // found by its text wherever the reshuffle put it.
    form.cb_OrderFreq->setCurrentIndex(-1);
    form.cb_OrderType->setCurrentIndex(-1);
    QStringList shown;
    whenModal([&](QWidget *) {
        if (isNew) {
            chooseItem(form.cb_OrderType, form.cb_OrderType->findText(QStringLiteral("Расход")));
            typeText(form.ed_Name, QStringLiteral("Свет"));
            chooseItem(form.cb_OrderFreq, form.cb_OrderFreq->findText(freq));
            QTest::keyClick(form.dt_OrderDate, Qt::Key_Right); // takes today's date
        }
        shown = QStringList{form.cb_OrderType->currentText(), form.cb_OrderFreq->currentText()};
        form.ed_OrderSum->selectAll();
        QTest::keyClicks(form.ed_OrderSum, QStringLiteral("250"));
        QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    });
    QCOMPARE(form.exec(), 1);
    QCOMPARE(shown, (QStringList{QStringLiteral("Расход"), freq}));
    Statement q = db->prepare("SELECT order_type_id, order_freq_id, order_sum FROM tbl_catalog_orders WHERE id=1");
    QVERIFY(q.step());
    // Codes follow the names: the expense is stored as 2 wherever it sits, the quarterly frequency
    // as 5 on add, and the stored monthly 4 is kept on edit.
    QCOMPARE(q.integer("order_type_id"), 2);
    QCOMPARE(q.integer("order_freq_id"), freqCode);
    QCOMPARE(q.money("order_sum").kopecks(), 25000);
}

QTEST_MAIN(OrdersTest)
#include "tst_orders.moc"
