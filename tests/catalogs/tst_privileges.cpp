// The privileges catalog through the main window and the real edit form: the
// discount grid over the income charges, the clamping of typed discounts,
// what a save and a cancel leave in the database, and the delete rule.

#include "catalogs/PrivilegesCatalogEditRecForm.h"
#include "catalogs/PrivilegesCatalogFrame.h"
#include "CatalogTestSupport.h"
#include "RealMessageBoxes.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QtTest>

namespace {
// Inserts one charge into tbl_catalog_orders by column position, so the values must follow the
// table's column order. Only the id, type, name and deletion flag change between calls; the other
// columns get the same values every time.
void addCharge(Database &db, int id, const QString &name, int type, bool deleted = false)
{
    // The placeholder numbers do not follow the column order: ?2 (the type) comes before ?3 (the
    // name), and ?4, the deletion flag, fills the last column.
    Statement q = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_orders VALUES "
                                            "(?1, '2026-01-10', 0, NULL, NULL, ?2, ?3, 4, '2026-06-01', 100, '', ?4)"));
    // Each bind is matched to a placeholder by its number, not by the order of the calls.
    q.bindInt(1, id).bindInt(2, type).bindText(3, name).bindBool(4, deleted).exec();
}

// Names its columns, so any column left out, such as du, takes the table's default;
// editShowsEveryRowAndUpdatesChangedOnes expects du to be NULL on a row nothing has changed.
void addDiscount(Database &db, int privilegeId, int orderId, int discount)
{
    Statement q = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_privileges_orders (dc, uc, privilege_id, order_id, discount) "
                                            "VALUES ('2026-01-10', 0, ?1, ?2, ?3)"));
    q.bindInt(1, privilegeId).bindInt(2, orderId).bindInt(3, discount).exec();
}

// "order id: discount" of a privilege's rows, by order id.
QStringList discounts(Database &db, int privilegeId)
{
    // Ordering by order_id lets tests compare against a literal list. For example, rows (1, 15)
    // and (2, 0) give {"1: 15", "2: 0"}.
    Statement q = db.prepare(QStringLiteral("SELECT order_id, discount FROM tbl_catalog_privileges_orders "
                                            "WHERE privilege_id=?1 ORDER BY order_id"));
    q.bindInt(1, privilegeId);
    // Stays empty when the privilege has no rows; the add test counts it while the form is open
    // and expects 0.
    QStringList list;
    while (q.step())
        list << QStringLiteral("%1: %2").arg(q.integer("order_id")).arg(q.integer("discount"));
    return list;
}

// The discount as the grid shows it.
QString shownDiscount(const QTableWidget *grid, int row)
{
    // Column 1 must have a QStyledItemDelegate set. displayText asks it to format the stored value
    // with the grid's locale, so the result is what the cell paints rather than the raw item data.
    const auto *delegate = static_cast<QStyledItemDelegate *>(grid->itemDelegateForColumn(1));
    return delegate->displayText(grid->item(row, 1)->data(Qt::DisplayRole), grid->locale());
}

// Gives each row as "name discount", for example "Аренда 0%", in grid order, so comparisons also
// check how the form sorts the rows.
QStringList gridRows(const QTableWidget *grid)
{
    QStringList rows;
    for (int r = 0; r < grid->rowCount(); ++r)
        rows << grid->item(r, 0)->text() + QStringLiteral(" ") + shownDiscount(grid, r);
    return rows;
}

// Types a value into the discount cell of a row through its in-cell editor.
void typeDiscount(QTableWidget *grid, int row, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Makes the cell current before opening it, so the row and column that keyboard handling sees
    // match the cell being edited.
    grid->setCurrentCell(row, 1);
    grid->editItem(grid->item(row, 1));
    // Assumes the open editor is the only QLineEdit under the viewport.
    auto *editor = grid->viewport()->findChild<QLineEdit *>();
    // On failure, QVERIFY returns from this helper only; the failure is recorded and the calling
    // test carries on.
    QVERIFY(editor);
    // Selecting all and deleting removes the value the editor opened with, such as 30. An empty
    // text then leaves the editor empty, and the "cleared" case expects that to keep 30%.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    // The modifiers go with every key, so the keypad case sends digits and the mark as keypad
    // keys.
    QTest::keyClicks(editor, text, modifiers);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the grid takes the value after the key
}
} // namespace

// Each test function, and each data row of one, gets a fresh window and database from init, which
// cleanup destroys.
class PrivilegesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addListsIncomeChargesAndSavesTogether();
    void cancelledAddLeavesNoTrace();
    void typedDiscountIsClamped_data();
    void typedDiscountIsClamped();
    void warningGivesTheCellBackToTheKeys_data();
    void warningGivesTheCellBackToTheKeys();
    void decimalMarkInDiscountIsRefused_data();
    void decimalMarkInDiscountIsRefused();
    void pastedDiscount_data();
    void pastedDiscount();
    void editShowsEveryRowAndUpdatesChangedOnes();
    void uncheckedValueIsClampedAtSave();
    void viewWritesNothing();
    void typingLooksChargeUp_data();
    void typingLooksChargeUp();
    void deleteRefusedWhileActiveOwnerHolds_data();
    void deleteRefusedWhileActiveOwnerHolds();

private:
    // Types into the discount cell of a privilege holding 30 % for charge 1,
    // saves, and gives what the cell showed before the save.
    QString typeDiscountAndSave(const QString &typed, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

    // Owns the window, its dialog recorder and its database. main, dialogs and db point into it
    // and are valid only between init and cleanup.
    std::unique_ptr<CatalogTestWindow> fixture;
    TMainForm *main = nullptr;
    DialogRecorder *dialogs = nullptr;
    Database *db = nullptr;
};

void PrivilegesTest::init()
{
    // Reassigning destroys any earlier fixture before the new pointers are taken from this one.
    fixture = std::make_unique<CatalogTestWindow>();
    main = fixture->main.get();
    dialogs = &fixture->dialogs;
    db = &fixture->db;
    // Charges 1 and 2 are type 1, charge 3 is type 2, and charge 4 is type 1 but deleted. The add
    // test expects only the first two in a new privilege's grid.
    addCharge(*db, 1, "Членский взнос", 1);
    addCharge(*db, 2, "Аренда", 1);
    addCharge(*db, 3, "Свет", 2);
    addCharge(*db, 4, "Старый взнос", 1, true);
}

// Destroying the fixture leaves main, dialogs and db dangling until the next init sets them again.
void PrivilegesTest::cleanup() { fixture.reset(); }

// Adds privilege 1 itself, so callers must not add it too. Each call is made in its own data row,
// so there is no duplicate id.
QString PrivilegesTest::typeDiscountAndSave(const QString &typed, Qt::KeyboardModifiers modifiers)
{
    addRow(*db, "tbl_catalog_privileges", 1, "Ветераны");
    addDiscount(*db, 1, 1, 30);
    TPrivilegesCatalogEditRecForm form(main, FormMode::Edit, 1);
    QString cell;
    // The callback runs once exec shows the form. It reads the cell before clicking Save, because
    // the value has to be captured while the form is still open.
    whenModal([&](QWidget *) {
        typeDiscount(form.Grid, 0, typed, modifiers);
        cell = shownDiscount(form.Grid, 0);
        QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    });
    // A form that was not accepted gives a readable text, so the caller's comparison fails with a
    // clear message.
    if (form.exec() != QDialog::Accepted)
        return QStringLiteral("not saved");
    return cell;
}

void PrivilegesTest::addListsIncomeChargesAndSavesTogether()
{
    // Triggering the catalog action opens the privileges frame; the add action then opens the edit
    // form modally, and trigger returns only after it closes.
    main->act_CatalogPrivileges->trigger();
    QCOMPARE(main->windowTitle(), QStringLiteral("Trellun - Справочник льгот"));
    QStringList rows;
    int rowsWhileOpen = -1;
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TPrivilegesCatalogEditRecForm *>(w);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Ввод новой записи #1"));
        rows = gridRows(form->Grid);
        // Counted while the form is still open, before Save, to see whether opening alone wrote
        // any rows.
        rowsWhileOpen = int(discounts(*db, 1).size());
        typeText(form->ed_Name, QStringLiteral("Ветераны"));
        // In the sorted grid, row 1 is "Членский взнос", charge 1, so 15 lands on "1: 15". The
        // untouched "Аренда", charge 2, is saved as 0.
        typeDiscount(form->Grid, 1, QStringLiteral("15"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    main->act_RecAdd->trigger();
    QCOMPARE(rows, (QStringList{"Аренда 0%", "Членский взнос 0%"})); // sorted; expense and deleted charges left out
    QCOMPARE(rowsWhileOpen, 0); // opening the form writes nothing
    QCOMPARE(discounts(*db, 1), (QStringList{"1: 15", "2: 0"}));
    Statement q = db->prepare("SELECT name, is_del FROM tbl_catalog_privileges WHERE id=1");
    QVERIFY(q.step());
    QCOMPARE(q.text("name"), QStringLiteral("Ветераны"));
    // After the save, the frame's grid has moved its focus to the new record.
    QCOMPARE(TPrivilegesCatalogFrame::GetInstance()->Grid->focusedId(), 1);
}

void PrivilegesTest::cancelledAddLeavesNoTrace()
{
    main->act_CatalogPrivileges->trigger();
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TPrivilegesCatalogEditRecForm *>(w);
        typeText(form->ed_Name, QStringLiteral("Ветераны"));
        // Row 0 is "Аренда"; the typed 50 goes into the grid, and Cancel must drop it along with
        // the name.
        typeDiscount(form->Grid, 0, QStringLiteral("50"));
        QTest::mouseClick(form->btn_Cancel, Qt::LeftButton);
    });
    main->act_RecAdd->trigger();
    // Summing both counts in one query lets a single comparison check both tables.
    Statement q = db->prepare("SELECT (SELECT COUNT(*) FROM tbl_catalog_privileges) + "
                              "(SELECT COUNT(*) FROM tbl_catalog_privileges_orders) AS cnt");
    QVERIFY(q.step());
    QCOMPARE(q.integer("cnt"), 0);
}

void PrivilegesTest::typedDiscountIsClamped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("warning");
    // Values outside 0–100 are clamped to the nearer bound with a warning; 0 and 100 themselves
    // pass silently.
    QTest::newRow("150") << "150" << "100%" << "Скидка не может быть больше 100%!";
    QTest::newRow("-5") << "-5" << "0%" << "Скидка не может быть меньше 0%!";
    QTest::newRow("101") << "101" << "100%" << "Скидка не может быть больше 100%!";
    QTest::newRow("-1") << "-1" << "0%" << "Скидка не может быть меньше 0%!";
    QTest::newRow("100") << "100" << "100%" << "";
    QTest::newRow("0") << "0" << "0%" << "";
    QTest::newRow("cleared") << "" << "30%" << "";
}

void PrivilegesTest::typedDiscountIsClamped()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, warning);
    QCOMPARE(typeDiscountAndSave(typed), shown);
    // With no expected warning, any recorded box at all fails the comparison.
    QCOMPARE(dialogs->texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    // boxes[0] is read only when a warning was expected, so at least one box exists.
    if (!warning.isEmpty())
        QCOMPARE(dialogs->boxes[0].kind, MessageKind::Warning);
    // chopped(1) drops the trailing "%", so a shown "100%" expects the stored row "1: 100".
    QCOMPARE(discounts(*db, 1), QStringList{"1: " + shown.chopped(1)});
}

void PrivilegesTest::warningGivesTheCellBackToTheKeys_data()
{
    QTest::addColumn<QString>("typed"); // in the first row, then Enter unless the warning came at a key
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("shown"); // in the first row after it
    QTest::newRow("150") << "150" << "Скидка не может быть больше 100%!" << "100%";
    QTest::newRow("-5") << "-5" << "Скидка не может быть меньше 0%!" << "0%";
    QTest::newRow("12 and a decimal mark") << "12." << "Скидка указывается целым числом процентов!" << "12%";
}

// After a warning about a discount, shown in the real box and closed with
// Enter, the keys go to the grid again: Down, 10 and Enter type the next
// row's discount, and one more Enter on the grid opens the cell instead of
// saving the form.
void PrivilegesTest::warningGivesTheCellBackToTheKeys()
{
    QFETCH(QString, typed);
    QFETCH(QString, warning);
    QFETCH(QString, shown);
    // The grid sorts by name, so row 0 is "Аренда" (charge 2, 40) and row 1 is "Членский взнос"
    // (charge 1, 30); the typed value goes into the "Аренда" row.
    addRow(*db, "tbl_catalog_privileges", 1, "Ветераны");
    addDiscount(*db, 1, 1, 30);
    addDiscount(*db, 1, 2, 40);
    TPrivilegesCatalogEditRecForm form(main, FormMode::Edit, 1);
    QStringList warnings;
    QString focusAfterBox;
    QStringList rows;
    bool openAfterEnter = false;
    whenModal([&](QWidget *) {
        // Lives for the callback only; boxes.texts collects the texts of the warnings shown while
        // it exists.
        RealMessageBoxes boxes;
        // Waits until the form is the active window, so the keys typed next reach it.
        QVERIFY(waitForActiveWindow(&form));
        form.Grid->setFocus();
        // The grid must start in the discount column, so digits go to a discount without first
        // moving across.
        QCOMPARE(form.Grid->currentColumn(), 1);
        typeIntoFocus(&form, typed);
        // In the decimal-mark case the warning has already come at the "." key; Enter is sent only
        // when no box has appeared yet.
        if (boxes.texts.isEmpty())
            keyIntoFocus(&form, Qt::Key_Return);
        // QTRY_VERIFY keeps processing events until the warning's text has been recorded.
        QTRY_VERIFY(!boxes.texts.isEmpty());
        QVERIFY(waitForActiveWindow(&form));
        QWidget *focused = QApplication::focusWidget();
        // The focus widget can be null, hence the guard; an empty name then fails the comparison
        // with "Grid".
        focusAfterBox = focused ? focused->objectName() : QString();
        warnings = boxes.texts;
        keyIntoFocus(&form, Qt::Key_Down);
        typeIntoFocus(&form, QStringLiteral("10"));
        keyIntoFocus(&form, Qt::Key_Return);
        keyIntoFocus(&form, Qt::Key_Return);
        // If the second Enter had saved the form, it would be hidden by now.
        openAfterEnter = form.isVisible();
        rows = gridRows(form.Grid);
        // Cancels only a form that is still open, so exec returns either way and the database
        // keeps its 30 and 40.
        if (form.isVisible())
            QTest::mouseClick(form.btn_Cancel, Qt::LeftButton);
    });
    form.exec();
    QCOMPARE(warnings, QStringList{warning});
    QCOMPARE(focusAfterBox, QStringLiteral("Grid"));
    QVERIFY(openAfterEnter);
    QCOMPARE(rows, (QStringList{"Аренда " + shown, "Членский взнос 10%"}));
    QCOMPARE(discounts(*db, 1), (QStringList{"1: 30", "2: 40"}));
}

void PrivilegesTest::decimalMarkInDiscountIsRefused_data()
{
    QTest::addColumn<QString>("typed"); // then Enter
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QStringList>("warnings");
    const QString whole = QStringLiteral("Скидка указывается целым числом процентов!");
    // Only the digits before the mark count: "7.50" gives 7. A leading mark leaves no digits, so
    // the value stays 30. "150.5" is first clamped, then warned about as not whole.
    QTest::newRow("12.5") << "12.5" << false << "12%" << QStringList{whole};
    QTest::newRow("7.50") << "7.50" << false << "7%" << QStringList{whole};
    QTest::newRow("12,5") << "12,5" << false << "12%" << QStringList{whole};
    QTest::newRow("12.5 on the keypad") << "12.5" << true << "12%" << QStringList{whole};
    QTest::newRow("mark first keeps the value") << ".5" << false << "30%" << QStringList{whole};
    QTest::newRow("150.5 is clamped too") << "150.5" << false << "100%"
                                          << QStringList{QStringLiteral("Скидка не может быть больше 100%!"), whole};
}

// The digits before a decimal mark are the discount, shown as it is stored;
// those after it never join them.
void PrivilegesTest::decimalMarkInDiscountIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(bool, keypad);
    QFETCH(QString, shown);
    QFETCH(QStringList, warnings);
    QCOMPARE(typeDiscountAndSave(typed, keypad ? Qt::KeypadModifier : Qt::NoModifier), shown);
    QCOMPARE(dialogs->texts(), warnings);
    // Every data row lists at least one warning, so there is a last box, and the last one must be
    // a warning.
    QCOMPARE(dialogs->boxes.last().kind, MessageKind::Warning);
    QCOMPARE(discounts(*db, 1), QStringList{"1: " + shown.chopped(1)});
}

void PrivilegesTest::pastedDiscount_data()
{
    QTest::addColumn<QString>("typed"); // in the editor before the paste, over the 30 it opens with
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("warning");
    const QString whole = QStringLiteral("\"%1\" — скидка указывается целым числом процентов!");
    // The editor opens with 30 selected, so a paste with nothing typed replaces it; a refused
    // paste therefore leaves 30.
    QTest::newRow("12.5") << "" << "12.5" << "30%" << whole.arg("12.5");
    QTest::newRow("12,5") << "" << "12,5" << "30%" << whole.arg("12,5");
    QTest::newRow("with the percent sign") << "" << "15%" << "30%" << whole.arg("15%");
    QTest::newRow("an amount") << "" << "1.500,00" << "30%" << whole.arg("1.500,00");
    QTest::newRow("a whole number") << "" << "15" << "15%" << "";
    // The line break a spreadsheet cell adds after its text is taken along with 15.
    QTest::newRow("a whole number from a spreadsheet cell") << "" << "15\r\n" << "15%" << "";
    QTest::newRow("a whole number, clamped") << "" << "150" << "100%" << "Скидка не может быть больше 100%!";
    // The typed "1" replaces the selection and the paste is added after it. "1" and "2.5" make
    // "12.5", which is refused, so "1" stays; "1" and "2" make 12, which is taken.
    QTest::newRow("after a typed digit") << "1" << "2.5" << "1%"
                                         << "Вставка \"2.5\" даёт \"12.5\": скидка указывается целым числом процентов!";
    QTest::newRow("a digit after a typed digit") << "1" << "2" << "12%" << "";
}

// A paste the discount cell cannot take ends the edit with what the editor
// held and says why, naming the pasted text; one it takes is silent.
void PrivilegesTest::pastedDiscount()
{
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(QString, warning);
    addRow(*db, "tbl_catalog_privileges", 1, "Ветераны");
    addDiscount(*db, 1, 1, 30);
    TPrivilegesCatalogEditRecForm form(main, FormMode::Edit, 1);
    QString cell;
    whenModal([&](QWidget *) {
        QTableWidget *grid = form.Grid;
        grid->setCurrentCell(0, 1);
        grid->editItem(grid->item(0, 1));
        auto *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        // Confirms the opening value is selected, so the typed text replaces it rather than
        // joining it.
        QCOMPARE(editor->selectedText(), QStringLiteral("30"));
        QTest::keyClicks(editor, typed);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        // A refusal, whose warning names the paste, has closed the editor; a taken paste waits for Enter.
        auto *open = grid->viewport()->findChild<QLineEdit *>();
        const bool editing = open && open->isVisible();
        // Only the refusal warnings quote the pasted text; the clamp warning and the silent cases
        // keep the editor open.
        QCOMPARE(editing, !warning.contains(QLatin1Char('"')));
        if (editing) {
            QTest::keyClick(open, Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        cell = shownDiscount(grid, 0);
        QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    });
    // Every case is saved, so the stored value can be checked against the shown one.
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QCOMPARE(cell, shown);
    QCOMPARE(dialogs->texts(), warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(discounts(*db, 1), QStringList{"1: " + shown.chopped(1)});
}

void PrivilegesTest::editShowsEveryRowAndUpdatesChangedOnes()
{
    // Privilege 1 holds charge 1 at 10 and charge 3, a type 2 charge, at 20. Editing lists every
    // stored row, so "Свет" appears here even though adding would leave it out.
    addRow(*db, "tbl_catalog_privileges", 1, "Ветераны");
    addDiscount(*db, 1, 1, 10);
    addDiscount(*db, 1, 3, 20); // the expense charge's row, made when it was added
    main->act_CatalogPrivileges->trigger();
    QStringList rows;
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TPrivilegesCatalogEditRecForm *>(w);
        QCOMPARE(form->windowTitle(), QStringLiteral("Редактирование записи #1"));
        rows = gridRows(form->Grid);
        // Row 0 is "Свет", so 25 is saved as "3: 25" while charge 1 keeps 10.
        typeDiscount(form->Grid, 0, QStringLiteral("25"));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    main->act_RecEdit->trigger();
    QCOMPARE(rows, (QStringList{"Свет 20%", "Членский взнос 10%"}));
    QCOMPARE(discounts(*db, 1), (QStringList{"1: 10", "3: 25"}));
    Statement q = db->prepare("SELECT order_id, du FROM tbl_catalog_privileges_orders ORDER BY order_id");
    // The first row by order_id is charge 1, which was not changed; only charge 3's row gets a du
    // value.
    QVERIFY(q.step());
    QVERIFY(q.isNull("du")); // untouched row
    QVERIFY(q.step());
    QCOMPARE(q.text("du"), QStringLiteral("2026-03-15"));
}

void PrivilegesTest::uncheckedValueIsClampedAtSave()
{
    addRow(*db, "tbl_catalog_privileges", 1, "Ветераны");
    addDiscount(*db, 1, 1, 10);
    addDiscount(*db, 1, 2, 10);
    TPrivilegesCatalogEditRecForm form(main, FormMode::Edit, 1);
    whenModal([&](QWidget *) {
        // Values that reach the grid without the change check.
        form.Grid->blockSignals(true);
        // Row 0 is "Аренда" (charge 2): 250 is saved as 100. Row 1 is "Членский взнос" (charge 1):
        // -3 is saved as 0.
        form.Grid->item(0, 1)->setData(Qt::EditRole, 250);
        form.Grid->item(0, 1)->setData(Qt::UserRole, true);
        form.Grid->item(1, 1)->setData(Qt::EditRole, -3);
        form.Grid->item(1, 1)->setData(Qt::UserRole, true);
        form.Grid->blockSignals(false);
        QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    });
    // Save makes exec return 1 here.
    QCOMPARE(form.exec(), 1);
    QCOMPARE(discounts(*db, 1), (QStringList{"1: 0", "2: 100"}));
}

void PrivilegesTest::viewWritesNothing()
{
    // The true argument marks the privilege deleted, yet View still reads it by its id.
    addRow(*db, "tbl_catalog_privileges", 1, "Ветераны", true);
    addDiscount(*db, 1, 1, 10);
    TPrivilegesCatalogEditRecForm form(main, FormMode::View, 1);
    bool editable = true;
    QString caption;
    whenModal([&](QWidget *w) {
        caption = w->windowTitle();
        editable = form.Grid->editTriggers() != QAbstractItemView::NoEditTriggers;
        QVERIFY(!form.btn_Save->isVisible());
        QTest::mouseClick(form.btn_Cancel, Qt::LeftButton);
    });
    // After Cancel, this form's exec gives 2.
    QCOMPARE(form.exec(), 2);
    QCOMPARE(caption, QStringLiteral("Просмотр записи #1")); // a deleted privilege, read by id
    QVERIFY(!editable);
    // Only the privilege's stored row is listed, not the other income charge.
    QCOMPARE(form.Grid->rowCount(), 1);
    QCOMPARE(discounts(*db, 1), QStringList{"1: 10"});
}

void PrivilegesTest::typingLooksChargeUp_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QStringList>("saved");
    // "found" is the row the letters land on, and "saved" shows 15 going to that charge: "Членский
    // взнос" is charge 1, "Свет" charge 3.
    QTest::newRow("first letter") << "ч" << "Членский взнос" << QStringList{"1: 15", "2: 10", "3: 10"};
    QTest::newRow("letter case") << "СВ" << "Свет" << QStringList{"1: 10", "2: 10", "3: 15"};
    QTest::newRow("a key that finds nothing") << "свя" << "Свет" << QStringList{"1: 10", "2: 10", "3: 15"};
    QTest::newRow("backspace") << "чк\bсв" << "Свет" << QStringList{"1: 10", "2: 10", "3: 15"};
}

// Letters look a charge up by its name; digits then type the discount of
// the row found.
void PrivilegesTest::typingLooksChargeUp()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    QFETCH(QStringList, saved);
    addRow(*db, "tbl_catalog_privileges", 1, "Ветераны");
    // Every charge starts at 10, so only the row that was found can change.
    for (int order : {1, 2, 3})
        addDiscount(*db, 1, order, 10);
    TPrivilegesCatalogEditRecForm form(main, FormMode::Edit, 1);
    QString focused;
    whenModal([&](QWidget *) {
        form.Grid->setFocus();
        typeIntoFocus(&form, typed);
        // Reads the name in column 0 of the current row, which is where the letters have moved the
        // grid.
        focused = form.Grid->item(form.Grid->currentRow(), 0)->text();
        typeIntoFocus(&form, QStringLiteral("15"));
        // Enter goes to whatever widget has focus after the digits and commits the typed 15 there.
        QTest::keyClick(form.focusWidget(), Qt::Key_Return);
        QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    });
    QCOMPARE(form.exec(), 1);
    QCOMPARE(focused, found);
    QCOMPARE(discounts(*db, 1), saved);
}

void PrivilegesTest::deleteRefusedWhileActiveOwnerHolds_data()
{
    QTest::addColumn<bool>("ownerDeleted");
    QTest::newRow("active owner") << false;
    QTest::newRow("deleted owner only") << true;
}

// Deletes privilege 1 through the main window while one owner refers to it. With an active owner
// the delete is refused with a warning; with only a deleted owner it goes ahead.
void PrivilegesTest::deleteRefusedWhileActiveOwnerHolds()
{
    QFETCH(bool, ownerDeleted);
    addRow(*db, "tbl_catalog_privileges", 1, "Ветераны");
    addDiscount(*db, 1, 1, 10);
    // The statement is used as a temporary, with the flag bound and executed in one expression.
    db->prepare("INSERT INTO tbl_catalog_owners (id, dc, name, privilege_id, is_del) VALUES (1, '2026-01-10', 'Иванов', 1, ?1)")
        .bindBool(1, ownerDeleted)
        .exec();
    main->act_CatalogPrivileges->trigger();
    main->act_RecDelete->trigger();
    Statement q = db->prepare("SELECT is_del FROM tbl_catalog_privileges WHERE id=1");
    QVERIFY(q.step());
    // A refused delete leaves is_del false; an allowed one sets it to true.
    QCOMPARE(q.boolean("is_del"), ownerDeleted);
    if (!ownerDeleted)
        QCOMPARE(dialogs->texts(), QStringList{"Запись используется в справочнике владельцев, удаление невозможно!"});
    QCOMPARE(discounts(*db, 1), QStringList{"1: 10"}); // a deleted privilege keeps its rows
}

// QTEST_MAIN supplies main(). The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(PrivilegesTest)
#include "tst_privileges.moc"
