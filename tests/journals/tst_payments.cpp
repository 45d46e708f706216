// Paying, cancelling, topping up and writing off through the real forms of
// the garage form's payments tab and of the payments journal, on a fixture
// of two garages and two charges: what reaches the database, what the
// forms warn about, the garage form's balance and debt afterwards, the
// states of the money actions, the journal's payers and the cooperative's
// balance, and the key of the paid-rows toggle.

#include "catalogs/LookupList.h"
#include "core/base/IniFile.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "journals/GaragesJournalEditRecForm.h"
#include "journals/GaragesJournalFrame.h"
#include "journals/GaragesJournalPaymentsList.h"
#include "journals/Journals.h"
#include "journals/PaymentForms.h"
#include "core/db/PaymentOperations.h"
#include "journals/PaymentsJournalFrame.h"
#include "GridTestSupport.h"
#include "JournalTestSupport.h"
#include "RealMessageBoxes.h"
#include "TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <sqlcipher/sqlite3.h>

namespace {
// Runs `sql` and returns the first result column of its first row as an integer, or -1 when the
// statement yields no row. The column is looked up by the name the statement itself gives it, so
// `COUNT(*)`, a comparison such as `balance = 0` and a plain column all work alike.
qint64 scalar(Database &db, const QString &sql)
{
    Statement q = db.prepare(sql);
    return q.step() ? q.integer(q.columnName(0)) : -1;
}

// Reads a garage's stored balance in kopecks. The tests' expectations show the fixture starting
// garage 1 at 15000 and garage 2 at 9999, that is 150.00 and 99.99.
qint64 balanceKopecks(Database &db, int garageId)
{
    return storedKopecks(db, QStringLiteral("SELECT balance FROM tbl_catalog_garages WHERE id=%1").arg(garageId));
}

// Narrows the window a modal handler received to the form type the test expects. On a mismatch it
// logs the window's class, or "none" for null, and returns null, so the caller's `QVERIFY` fails
// with that hint in the log.
template <class Form> Form *as(QWidget *w)
{
    auto *form = qobject_cast<Form *>(w);
    if (!form)
        qWarning("unexpected modal window %s", w ? w->metaObject()->className() : "none");
    return form;
}

// What a list shows: every column's text of every row in order, the
// focused record and the record count.
struct Shown {
    QList<QStringList> rows;
    qint64 focused = 0;
    int count = 0;
    bool operator==(const Shown &) const = default;
};

// Captures a grid as a person sees it. Each row is led by its record id, so rows with equal texts
// stay apart. Comparing a capture taken after an operation with one taken after a full reread
// proves the operation left the list exactly as a fresh query would.
Shown shownBy(const DataGrid *grid)
{
    Shown shown;
    const ListModel *model = grid->model();
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row{QString::number(model->id(r))};
        for (int c = 0; c < model->columnCount(); ++c)
            row << model->displayText(r, c);
        shown.rows << row;
    }
    shown.focused = grid->focusedId();
    shown.count = grid->recordCount();
    return shown;
}

// The texts of the statements the connection runs while this lives.
class StatementTrace
{
public:
    // Registers `traced` as the connection's statement callback with this object as context. A
    // connection holds one trace callback at a time, so a second live `StatementTrace` would
    // replace this one.
    explicit StatementTrace(Database &db) : m_db(db) { sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT, &StatementTrace::traced, this); }
    // A zero mask and null callback stop SQLite from calling into the object once it is gone. The
    // test's braces end the trace before its final checks run their own queries.
    ~StatementTrace() { sqlite3_trace_v2(m_db.handle(), 0, nullptr, nullptr); }
    QStringList texts;

private:
    // For `SQLITE_TRACE_STMT` the third argument is the prepared statement. `sqlite3_sql` gives
    // the text it was prepared from, with parameters unexpanded. SQLite ignores the return value.
    static int traced(unsigned, void *context, void *statement, void *)
    {
        static_cast<StatementTrace *>(context)->texts << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statement)));
        return 0;
    }
    // Kept so the destructor reaches the same handle it registered on.
    Database &m_db;
};

// Chooses a radio button as a person does.
void choose(QRadioButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2)); }
} // namespace

// Each test function gets a fresh program folder, database fixture and main window from `init`,
// and `cleanup` tears them down, so every test starts from the same two garages and their charges.
class PaymentsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void payInGarageForm_data();
    void payInGarageForm();
    void payWarnings_data();
    void payWarnings();
    void refusedPayDateIsCorrectedByKeys();
    void payDateBeforeTheAccrualIsRetypedWhole_data();
    void payDateBeforeTheAccrualIsRetypedWhole();
    void cancelRestoresBalanceKeepsComment();
    void balanceForm_data();
    void balanceForm();
    void balanceFormWarnings_data();
    void balanceFormWarnings();
    void balanceFormShowsBalanceAsTheGarageForm();
    void focusAfterMoneyFormWarning_data();
    void focusAfterMoneyFormWarning();
    void topUpPayWriteOffLeaveZero();
    void shortBalanceRefusedAtSave();
    void balanceEqualToTheSumPays();
    void moneyActionStates_data();
    void moneyActionStates();
    void journalPayersAndCooperative();
    void cooperativeBalanceThroughJournal();
    void cooperativeBalanceNotSummedByPagesOrOperations();
    void journalBalanceFormChoosesGarage();
    void balanceFormStartsWhereTypingGoes_data();
    void balanceFormStartsWhereTypingGoes();
    void topUpTypedInEveryLocale_data();
    void topUpTypedInEveryLocale();
    void refusedPasteInBalanceForm_data();
    void refusedPasteInBalanceForm();
    void journalCommentEdit();
    void rowFormShowsCodesWhereverListed_data();
    void rowFormShowsCodesWhereverListed();
    void journalPaidToggleOwnsCtrlH();
    void journalSelectMergesIntoListReads();
    void toolBarSeparators_data();
    void toolBarSeparators();
    void journalMenuBelowRowsKeepsToolBar_data();
    void journalMenuBelowRowsKeepsToolBar();
    void moneyOperationRereadsOnlyWhatChanged_data();
    void moneyOperationRereadsOnlyWhatChanged();
    void screenshots();

private:
    // Opens the garage form of `garageId` for editing on its payments tab and runs f.
    void withPaymentsTab(int garageId, const std::function<void(TGaragesJournalEditRecForm *, TGaragesJournalPaymentsFrame *)> &f);
    TPaymentsJournalFrame *openPaymentsJournal();

    // Created by `init` in this order and released by `cleanup` in the reverse order, so the main
    // window goes before the program folder whose database it uses, and the locale and access
    // guards outlive both.
    std::unique_ptr<ModalHandlersScope> handlers;
    std::unique_ptr<VarsGuard> vars;
    std::unique_ptr<LocaleGuard> locale;
    std::unique_ptr<ProgramFolder> program;
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<TMainForm> main;
    // Points into `program`'s database; valid only between `init` and `cleanup`.
    Database *db = nullptr;
};

void PaymentsTest::init()
{
    handlers = std::make_unique<ModalHandlersScope>();
    vars = std::make_unique<VarsGuard>();
    // Every test runs under the Russian locale unless it sets another. That is why sums are typed
    // and shown with a decimal comma and grouped with a no-break space.
    locale = std::make_unique<LocaleGuard>(QLocale(QLocale::Russian, QLocale::Russia));
    program = std::make_unique<ProgramFolder>();
    dialogs = std::make_unique<DialogRecorder>();
    // The database is taken from the folder before the main window is built. The fixture is added
    // last, after the window shows and its actions are set for full access as user 3. The checks
    // of `uu=3` and `uc=3` rely on that user id.
    db = &program->db();
    main = std::make_unique<TMainForm>();
    RegisterJournalViews(main.get());
    main->show();
    ShowExitDialog = false;
    AccessLevel = Access::Full;
    CurrentUserID = 3;
    main->SetActions();
    AddPaymentsFixture(*db);
}

void PaymentsTest::cleanup()
{
    // The main window is closed through its exit action before being destroyed, and only then are
    // the guards released, in the reverse of `init`'s order.
    if (main)
        main->act_ExitExecute();
    main.reset();
    dialogs.reset();
    program.reset();
    locale.reset();
    vars.reset();
    handlers.reset();
}

void PaymentsTest::withPaymentsTab(int garageId,
                                   const std::function<void(TGaragesJournalEditRecForm *, TGaragesJournalPaymentsFrame *)> &f)
{
    // The garage must be focusable in the garages journal. The edit or view action then opens the
    // garage form modally, so the handler has to be registered before the trigger; it runs inside
    // the form's own event loop.
    main->act_JournalGarages->trigger();
    QVERIFY(TGaragesJournalFrame::GetInstance()->Grid->focusId(garageId));
    bool ran = false;
    whenModal([&](QWidget *w) {
        auto *form = as<TGaragesJournalEditRecForm>(w);
        QVERIFY(form);
        // A failed `QVERIFY` inside the handler only leaves the lambda. The `QVERIFY(ran)` after
        // the trigger is what fails the test when no garage form opened at all.
        ran = true;
        form->PageControl->setCurrentWidget(form->tab_Payments);
        f(form, form->frm_Payments);
        // Closes the garage form when `f` left it open, so the trigger below returns. The result
        // code is not read anywhere here.
        if (form->isVisible())
            form->done(2);
    });
    // Without full access the garage form opens for viewing.
    (AccessLevel == Access::Full ? main->act_RecEdit : main->act_RecView)->trigger();
    QVERIFY(ran);
}

TPaymentsJournalFrame *PaymentsTest::openPaymentsJournal()
{
    // The journal's frame is fetched after the action has opened the journal, so the pointer
    // refers to the journal now shown.
    main->act_JournalPayments->trigger();
    return TPaymentsJournalFrame::GetInstance();
}

// Garage 1's balance of 150.00 covers the 100.00 charge, so paying from it leaves 15000 - 10000 =
// 5000 kopecks. Garage 2's 99.99 falls one kopeck short: the balance option stays disabled, and a
// cash payment leaves its 9999 untouched.
void PaymentsTest::payInGarageForm_data()
{
    QTest::addColumn<int>("garage");
    QTest::addColumn<bool>("fromBalance");
    QTest::addColumn<bool>("balanceOffered");
    QTest::addColumn<qint64>("balanceAfter");
    QTest::newRow("from the balance") << 1 << true << true << qint64(5000);
    QTest::newRow("cash, 99.99 does not cover 100.00") << 2 << false << false << qint64(9999);
}

void PaymentsTest::payInGarageForm()
{
    QFETCH(int, garage);
    QFETCH(bool, fromBalance);
    QFETCH(bool, balanceOffered);
    QFETCH(qint64, balanceAfter);
    withPaymentsTab(garage, [&](TGaragesJournalEditRecForm *form, TGaragesJournalPaymentsFrame *list) {
        QCOMPARE(list->Query->rowCount(), 1);
        QVERIFY(list->act_RecPay->isEnabled());
        whenModal([&](QWidget *w) {
            auto *pay = as<TPaymentsPayForm>(w);
            QVERIFY(pay);
            QCOMPARE(pay->objectName(), QStringLiteral("GaragesJournalPaymentsPayForm"));
            QCOMPARE(pay->windowTitle(), QStringLiteral("Оплатить #%1").arg(garage));
            QCOMPARE(pay->cb_OrderName->currentText(), QStringLiteral("Взнос"));
            QCOMPARE(pay->cb_PayerName->currentText(), QStringLiteral("Г-%1").arg(garage));
            QCOMPARE(pay->PayerLookup->SelectedId(), garage);
            QCOMPARE(pay->dt_PayDate->Value().toDate(), QDate(2026, 3, 15));
            // The pay form opens with neither way of payment chosen, so a person has to pick one.
            QVERIFY(!pay->rb_Cash->isChecked() && !pay->rb_Balance->isChecked());
            QCOMPARE(pay->rb_Balance->isEnabled(), balanceOffered);
            // Only garage 1's charge carries a stored comment in the fixture; the pay form shows
            // it for editing.
            QCOMPARE(pay->ed_Comment->text(), garage == 1 ? QStringLiteral("старый") : QString());
            choose(fromBalance ? pay->rb_Balance : pay->rb_Cash);
            // The comment is cleared and retyped with blanks around it. The database check below
            // expects it stored trimmed.
            pay->ed_Comment->clear();
            typeText(pay->ed_Comment, QStringLiteral("  оплачено  "));
            QTest::mouseClick(pay->btn_Save, Qt::LeftButton);
        });
        list->act_RecPay->trigger();
        QCOMPARE(list->Query->rowCount(), 0); // paid rows are hidden
        // The garage form's balance and debt fields are refreshed while the form stays open. The
        // debt drops to zero because the only unpaid charge is now paid.
        QCOMPARE(form->ed_Balance->Value(), Money::fromKopecks(balanceAfter));
        QCOMPARE(form->ed_Debt->Value(), Money());
    });
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Платёж успешно зачтён!")});
    QCOMPARE(balanceKopecks(*db, garage), balanceAfter);
    // One row must match every condition at once. The charge's id equals the garage's id in this
    // fixture. `pay_method` is 1 for the balance and 0 for cash, `pay_sum` is the whole charge,
    // the date is the one the form offered, the comment is trimmed and `uu` is user 3.
    QCOMPARE(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM tbl_journal_payments WHERE id=%1 AND is_del AND pay_sum=100"
                                        " AND pay_date='2026-03-15' AND pay_method=%2 AND comment='оплачено' AND uu=3")
                             .arg(garage)
                             .arg(fromBalance ? 1 : 0)),
             1);
    QVERIFY(logTexts().contains(QStringLiteral("frm_Payments: Record #%1 was paid").arg(garage)));
    // The garages journal shows the new balance and debt.
    ListModel *garages = TGaragesJournalFrame::GetInstance()->MainQuery;
    QCOMPARE(garages->field(garages->rowOfId(garage), "balance").value<Money>(), Money::fromKopecks(balanceAfter));
    QCOMPARE(garages->field(garages->rowOfId(garage), "debt").value<Money>(), Money());
}

// Garage 1's charge is dated 1 March 2026: the day before is refused and the day itself is
// accepted. An empty warning means the payment goes through in cash.
void PaymentsTest::payWarnings_data()
{
    QTest::addColumn<QDate>("payDate");
    QTest::addColumn<bool>("cash");
    QTest::addColumn<QString>("warning");
    QTest::newRow("no pay date") << QDate() << true << QStringLiteral("Не заполнено поле \"Дата оплаты\"!");
    QTest::newRow("a day before the accrual") << QDate(2026, 2, 28) << true
                                             << QStringLiteral("Дата оплаты не может быть раньше даты платежа!");
    QTest::newRow("no method") << QDate(2026, 3, 15) << false << QStringLiteral("Не выбран способ оплаты!");
    QTest::newRow("the accrual's own day") << QDate(2026, 3, 1) << true << QString();
}

void PaymentsTest::payWarnings()
{
    QFETCH(QDate, payDate);
    QFETCH(bool, cash);
    QFETCH(QString, warning);
    withPaymentsTab(1, [&](TGaragesJournalEditRecForm *, TGaragesJournalPaymentsFrame *list) {
        whenModal([&](QWidget *w) {
            auto *pay = as<TPaymentsPayForm>(w);
            QVERIFY(pay);
            // An invalid `QDate` becomes a null `QVariant`, so the date field is really empty
            // rather than holding an invalid date.
            pay->dt_PayDate->SetValue(payDate.isValid() ? QVariant(payDate) : QVariant());
            if (cash)
                choose(pay->rb_Cash);
            QTest::mouseClick(pay->btn_Save, Qt::LeftButton);
            // A refused save keeps the form open and an accepted one closes it, so the form's
            // visibility must mirror whether a warning is expected.
            QCOMPARE(pay->isVisible(), !warning.isEmpty());
            if (pay->isVisible())
                QTest::mouseClick(pay->btn_Cancel, Qt::LeftButton);
        });
        list->act_RecPay->trigger();
    });
    // Only the first message is compared. The balance stays at 15000 in every case, since the one
    // payment made is in cash.
    QCOMPARE(dialogs->texts().value(0), warning.isEmpty() ? QStringLiteral("Платёж успешно зачтён!") : warning);
    QCOMPARE(scalar(*db, "SELECT is_del FROM tbl_journal_payments WHERE id=1"), warning.isEmpty() ? 1 : 0);
    QCOMPARE(balanceKopecks(*db, 1), qint64(15000));
}

// A pay date refused once is then edited as any text: selecting and moving
// in it warn no more, and the date typed over it is the one paid with.
void PaymentsTest::refusedPayDateIsCorrectedByKeys()
{
    TPaymentsJournalFrame *journal = openPaymentsJournal();
    QVERIFY(journal->Grid->focusId(1));
    QStringList warningsWhileEditing;
    whenModal([&](QWidget *w) {
        auto *pay = as<TPaymentsPayForm>(w);
        QVERIFY(pay);
        TKtDateEdit *date = pay->dt_PayDate;
        QCOMPARE(QApplication::focusWidget(), date);
        // 31 February does not exist, so Enter brings the invalid-date warning and leaves the form
        // open with focus in the date.
        QTest::keyClicks(date, QStringLiteral("31.02.2026"));
        QTest::keyClick(date, Qt::Key_Return);
        QVERIFY(pay->isVisible());
        // Select-all, Home, Left and select-all again must bring no second warning. The last
        // select-all leaves the whole text selected, so the date typed next replaces it.
        for (const QKeyCombination key : {QKeyCombination(Qt::ControlModifier, Qt::Key_A), QKeyCombination(Qt::Key_Home),
                                          QKeyCombination(Qt::Key_Left), QKeyCombination(Qt::ControlModifier, Qt::Key_A)})
            QTest::keyClick(date, key.key(), key.keyboardModifiers());
        warningsWhileEditing = dialogs->texts();
        QTest::keyClicks(date, QStringLiteral("10.12.2026"));
        QTest::keyClick(date, Qt::Key_Return);
    });
    journal->act_RecPay->trigger();
    QCOMPARE(warningsWhileEditing, QStringList{QStringLiteral("Неверная дата \"31.02.2026\"! Введите дату с 01.01.1980 по 31.12.2100.")});
    // `mid(1)` skips the one warning already checked, leaving only the success message.
    QCOMPARE(dialogs->texts().mid(1), QStringList{QStringLiteral("Платёж успешно зачтён!")});
    // A `pay_sum` of 100 on 10 December shows the charge was paid in full on the retyped date.
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE id=1 AND is_del AND pay_date='2026-12-10' AND pay_sum=100"), 1);
}

void PaymentsTest::payDateBeforeTheAccrualIsRetypedWhole_data()
{
    QTest::addColumn<QString>("typed"); // after the warning, then Enter
    QTest::newRow("the day alone") << "10";
    QTest::newRow("the whole date") << "10.03.2026";
}

// After "the pay date is before the accrual's" the whole date is selected:
// what is typed next is the date from its day on, not a year typed over the
// year the date was typed up to (09.03.2010).
void PaymentsTest::payDateBeforeTheAccrualIsRetypedWhole()
{
    QFETCH(QString, typed);
    // Moves garage 1's charge to 10 March. Then 09.03.2026 is one day too early, and 10 March is
    // accepted whether the whole date or only the day is typed next.
    db->exec("UPDATE tbl_journal_payments SET order_date='2026-03-10' WHERE id=1");
    TPaymentsJournalFrame *journal = openPaymentsJournal();
    QVERIFY(journal->Grid->focusId(1));
    QString selected;
    whenModal([&](QWidget *w) {
        auto *pay = as<TPaymentsPayForm>(w);
        QVERIFY(pay);
        choose(pay->rb_Cash);
        TKtDateEdit *date = pay->dt_PayDate;
        date->setFocus();
        // Select-all first, so the typed date replaces whatever the field showed.
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(date, QStringLiteral("09.03.2026"));
        QTest::keyClick(date, Qt::Key_Return);
        QVERIFY(pay->isVisible());
        QCOMPARE(QApplication::focusWidget(), date);
        // The refused text must come back wholly selected with focus in the date. In the "day
        // alone" case, "10" then replaces all of it, and the stored date still comes out as
        // 2026-03-10.
        selected = date->findChild<QLineEdit *>()->selectedText();
        QTest::keyClicks(date, typed);
        QTest::keyClick(date, Qt::Key_Return);
        // Cancels a form left open, so a failed case cannot hang the modal loop.
        if (pay->isVisible())
            QTest::mouseClick(pay->btn_Cancel, Qt::LeftButton);
    });
    journal->act_RecPay->trigger();
    QCOMPARE(dialogs->texts(), (QStringList{QStringLiteral("Дата оплаты не может быть раньше даты платежа!"),
                                            QStringLiteral("Платёж успешно зачтён!")}));
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE id=1 AND is_del AND pay_date='2026-03-10'"), 1);
    QCOMPARE(selected, QStringLiteral("09.03.2026"));
}

void PaymentsTest::cancelRestoresBalanceKeepsComment()
{
    // Pays garage 1's charge from its balance and tops it up directly through the operations:
    // 15000 - 10000 + 1000 = 6000 kopecks, the figure the form must show. `topUp` receives the id
    // of the top-up's row.
    QCOMPARE(PayAccrual(*db, 1, QDate(2026, 3, 2), PayMethod::Balance, "к", QDate(2026, 3, 2), 1), MoneyRefusal::None);
    qint64 topUp = 0;
    QCOMPARE(ChangeGarageBalance(*db, 1, Money::fromKopecks(1000), BalanceOperation::TopUp, {}, QDate(2026, 3, 2), 1, &topUp), MoneyRefusal::None);
    withPaymentsTab(1, [&](TGaragesJournalEditRecForm *form, TGaragesJournalPaymentsFrame *list) {
        QCOMPARE(form->ed_Balance->Value(), Money::fromKopecks(6000));
        // With paid rows hidden, the cancel action is not even shown. `act_RecShow` lists both
        // paid rows.
        QVERIFY(!list->act_RecUnPay->isVisible());
        list->act_RecShow->trigger();
        QCOMPARE(list->Query->rowCount(), 2);
        // A top-up is never cancelled: a write-off corrects it.
        QVERIFY(list->Grid->focusId(topUp));
        // `UpdateActions` is called by hand after each focus change so the actions reflect the
        // newly focused row.
        list->UpdateActions();
        QVERIFY(list->act_RecUnPay->isVisible() && !list->act_RecUnPay->isEnabled());
        QVERIFY(list->Grid->focusId(1));
        list->UpdateActions();
        QVERIFY(list->act_RecUnPay->isVisible() && list->act_RecUnPay->isEnabled());
        QVERIFY(!list->act_RecPay->isVisible());
        list->act_RecUnPay->trigger();
        // Cancelling gives back the 10000 paid: 6000 + 10000 = 16000. The charge is owed again, as
        // a debt of 10000.
        QCOMPARE(form->ed_Balance->Value(), Money::fromKopecks(16000));
        QCOMPARE(form->ed_Debt->Value(), Money::fromKopecks(10000));
        QVERIFY(list->act_RecPay->isVisible());
    });
    QCOMPARE(dialogs->texts(), (QStringList{QStringLiteral("Вы действительно хотите отменить оплату?"),
                                            QStringLiteral("Оплата успешно отменена!")}));
    QCOMPARE(dialogs->boxes[0].defaultAnswer, QuestionAnswer::No); // a reflexive Enter cancels nothing
    QCOMPARE(balanceKopecks(*db, 1), qint64(16000));
    // The cancelled row loses its sum, date and method but keeps the comment given when it was
    // paid.
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE id=1 AND NOT is_del AND pay_sum IS NULL"
                         " AND pay_date IS NULL AND pay_method IS NULL AND comment='к'"),
             1);
}

// Garage 2 starts at 9999, so each `balanceAfter` is 9999 plus or minus the sum. A top-up of 30
// gives 12999; a write-off of 150 gives -5001; ",5" reads as 0,50, and writing it off leaves 9949.
// A typed point shows as a comma, and a pasted line break, CR LF, tab or surrounding blanks are
// dropped.
void PaymentsTest::balanceForm_data()
{
    QTest::addColumn<bool>("writeOff");
    QTest::addColumn<QString>("sum");
    QTest::addColumn<bool>("pasted"); // else typed key by key
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("balanceAfter");
    QTest::addColumn<QString>("name");
    const QString topUp = QStringLiteral("Пополнение баланса");
    const QString writeOff = QStringLiteral("Списание с баланса");
    QTest::newRow("top-up") << false << "30" << false << "30" << qint64(12999) << topUp;
    QTest::newRow("write-off below zero") << true << "150" << false << "150" << qint64(-5001) << writeOff;
    QTest::newRow("top-up typed with a point") << false << "250.75" << false << "250,75" << qint64(35074) << topUp;
    QTest::newRow("write-off typed with a comma first") << true << ",5" << false << "0,5" << qint64(9949) << writeOff;
    QTest::newRow("top-up typed with a point first") << false << ".75" << false << "0,75" << qint64(10074) << topUp;
    QTest::newRow("write-off pasted with a comma first") << true << ",5" << true << "0,5" << qint64(9949) << writeOff;
    QTest::newRow("top-up pasted with a line break") << false << "250.75\n" << true << "250,75" << qint64(35074) << topUp;
    QTest::newRow("top-up pasted with CR LF") << false << "1500,50\r\n" << true << "1500,50" << qint64(160049) << topUp;
    QTest::newRow("top-up pasted with a tab") << false << "250.75\t" << true << "250,75" << qint64(35074) << topUp;
    QTest::newRow("top-up pasted with blanks around") << false << " 250.75 " << true << "250,75" << qint64(35074) << topUp;
}

void PaymentsTest::balanceForm()
{
    QFETCH(bool, writeOff);
    QFETCH(QString, sum);
    QFETCH(bool, pasted);
    QFETCH(QString, shown);
    QFETCH(qint64, balanceAfter);
    QFETCH(QString, name);
    withPaymentsTab(2, [&](TGaragesJournalEditRecForm *form, TGaragesJournalPaymentsFrame *list) {
        list->act_RecShow->trigger();
        whenModal([&](QWidget *w) {
            auto *balance = as<TPaymentsBalanceForm>(w);
            QVERIFY(balance);
            QCOMPARE(EditMode, FormMode::Edit); // the garage form's, which the balance form leaves alone
            QCOMPARE(balance->windowTitle(), writeOff ? QStringLiteral(" Списание с баланса ") : QStringLiteral(" Пополнение баланса "));
            QCOMPARE(balance->cb_GarageName->currentText(), QStringLiteral("Г-2"));
            QVERIFY(!balance->cb_GarageName->isEnabled());
            // From a garage's own list the garage cannot be changed, but its view button stays
            // usable.
            QVERIFY(balance->GarageLookup->sb_View->isEnabled());
            QCOMPARE(balance->ed_Balance->Value(), Money::fromKopecks(9999));
            // The asterisk marks the sum as still required; it must be gone once the field holds a
            // value.
            QCOMPARE(balance->lb_Sum->text(), QStringLiteral("Сумма*"));
            if (pasted) {
                QApplication::clipboard()->setText(sum);
                QTest::keyClick(balance->ed_Sum, Qt::Key_V, Qt::ControlModifier);
            } else {
                typeText(balance->ed_Sum, sum);
            }
            QCOMPARE(balance->ed_Sum->text(), shown);
            QCOMPARE(balance->lb_Sum->text(), QStringLiteral("Сумма"));
            typeText(balance->ed_Comment, QStringLiteral(" касса "));
            QTest::mouseClick(balance->btn_Save, Qt::LeftButton);
        });
        (writeOff ? list->act_BalanceDec : list->act_BalanceInc)->trigger();
        QCOMPARE(EditMode, FormMode::Edit);
        QCOMPARE(form->ed_Balance->Value(), Money::fromKopecks(balanceAfter));
        // Shown with the paid rows and focused.
        const int row = list->Grid->focusedRow();
        QCOMPARE(list->Query->field(row, "order_name").toString(), name);
        // The new operation row is marked deleted in the model, the way paid rows are kept, since
        // a balance operation is stored already settled.
        QVERIFY(list->Query->isDeleted(row));
    });
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Баланс успешно изменён!")});
    QCOMPARE(balanceKopecks(*db, 2), balanceAfter);
    // A balance operation is stored as a row with `order_id` 0 whose `pay_sum` equals its
    // `order_sum`, with no pay method, the trimmed comment and creator 3.
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE garage_id=2 AND order_id=0"
                         " AND pay_sum=order_sum AND pay_method IS NULL AND is_del AND comment='касса' AND uc=3"),
             1);
    // `order_sum` carries the sign. A top-up of 30 stores 12999 - 9999 = 3000 kopecks; a write-off
    // of 150 stores -5001 - 9999 = -15000.
    QCOMPARE(storedKopecks(*db, "SELECT order_sum FROM tbl_journal_payments WHERE garage_id=2 AND order_id=0"), balanceAfter - 9999);
}

// The last case tops up garage 1's 150.00 by 99 999 999,99. That would push the balance past the
// largest amount, either way, that the form allows.
void PaymentsTest::balanceFormWarnings_data()
{
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("warning");
    QTest::newRow("empty") << QString() << QStringLiteral("Не заполнено поле \"Сумма\"!");
    QTest::newRow("zero") << "0" << QStringLiteral("Значение поля \"Сумма\" должно быть положительным!");
    QTest::newRow("a balance of 150,00 topped up past the column's limit")
        << "99999999,99" << QStringLiteral("Сумма операции и баланс машиноместа не могут превышать 99 999 999,99 по модулю!");
}

void PaymentsTest::balanceFormWarnings()
{
    QFETCH(QString, sum);
    QFETCH(QString, warning);
    withPaymentsTab(1, [&](TGaragesJournalEditRecForm *, TGaragesJournalPaymentsFrame *list) {
        whenModal([&](QWidget *w) {
            auto *balance = as<TPaymentsBalanceForm>(w);
            QVERIFY(balance);
            typeText(balance->ed_Sum, sum);
            QTest::mouseClick(balance->btn_Save, Qt::LeftButton);
            QVERIFY(balance->isVisible());
            QTest::mouseClick(balance->btn_Cancel, Qt::LeftButton);
        });
        list->act_BalanceInc->trigger();
    });
    QCOMPARE(dialogs->texts(), QStringList{warning});
    // The fixture holds three payment rows; a refused save adds none.
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments"), 3);
}

void PaymentsTest::focusAfterMoneyFormWarning_data()
{
    QTest::addColumn<int>("form"); // 0: pay, no way chosen (garage form); 1: pay from a balance spent meanwhile; 2: top-up
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focus");
    QTest::newRow("pay, no way of payment") << 0 << "Не выбран способ оплаты!" << "rb_Cash";
    QTest::newRow("pay, the balance spent meanwhile") << 1 << "Баланса плательщика недостаточно для оплаты!" << "rb_Cash";
    QTest::newRow("top-up past the balance's limit") << 2 << QStringLiteral("Сумма операции и баланс машиноместа не могут превышать 99 999 999,99 по модулю!")
                                                     << "ed_Sum";
}

// After a warning of the pay or balance form, shown in the real box, the
// focus is on the field the warning is about, not on «Сохранить».
void PaymentsTest::focusAfterMoneyFormWarning()
{
    QFETCH(int, form);
    QFETCH(QString, warning);
    QFETCH(QString, focus);
    QStringList warnings;
    QString focused;
    // Runs inside whichever money form opens: it provokes that form's warning, saves, and records
    // the message and the focused widget's name before cancelling.
    const auto check = [&](QWidget *w) {
        auto *dialog = qobject_cast<TRecordEditForm *>(w);
        QVERIFY(dialog);
        // While `boxes` lives, the warning is shown in a real message box whose text it collects.
        // Focus therefore returns through the box as it would for a person.
        RealMessageBoxes boxes;
        // Case 1 chooses the balance and then empties it in the database, so the recheck at save
        // refuses. The balance form case sets the balance to the limit, so a top-up of just 1 goes
        // past it.
        if (auto *pay = qobject_cast<TPaymentsPayForm *>(w); pay && form == 1) {
            choose(pay->rb_Balance);
            db->exec("UPDATE tbl_catalog_garages SET balance=0 WHERE id=1");
        } else if (auto *balance = qobject_cast<TPaymentsBalanceForm *>(w)) {
            db->exec("UPDATE tbl_catalog_garages SET balance=99999999.99 WHERE id=1");
            typeText(balance->ed_Sum, QStringLiteral("1"));
        }
        QTest::mouseClick(dialog->btn_Save, Qt::LeftButton);
        // The box closes on its own schedule, so the test waits for its text and for the form to
        // be active again before reading the focus.
        QTRY_VERIFY(!boxes.texts.isEmpty());
        QVERIFY(waitForActiveWindow(dialog));
        warnings = boxes.texts;
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        QVERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->btn_Cancel, Qt::LeftButton);
    };
    // Case 0 must go through the garage form, whose pay form starts with no way chosen. The check
    // is registered inside the garage form's handler because the pay form opens over it. The other
    // cases open the journal and use its actions.
    if (form == 0) {
        // The garage form's pay form starts with no way chosen.
        withPaymentsTab(1, [&](TGaragesJournalEditRecForm *garage, TGaragesJournalPaymentsFrame *list) {
            whenModal(check, 5000, garage);
            list->act_RecPay->trigger();
        });
    } else {
        whenModal(check);
        TPaymentsJournalFrame *journal = openPaymentsJournal();
        QVERIFY(journal->Grid->focusId(1));
        (form == 2 ? journal->act_BalanceInc : journal->act_RecPay)->trigger();
    }
    QCOMPARE(warnings, QStringList{warning});
    QCOMPARE(focused, focus);
    // No row became paid in any case.
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE is_del"), 0);
}

// The same amount is written the same way, its thousands grouped, in the
// garage form, in the form that changes the balance and in the pay form.
void PaymentsTest::balanceFormShowsBalanceAsTheGarageForm()
{
    // 3000.25 makes the grouping visible: each field must read "3", a no-break space, then
    // "000,25". The charge of row 2 is set to the same amount so the pay form shows it too.
    db->exec("UPDATE tbl_catalog_garages SET balance=3000.25 WHERE id=2;"
             "UPDATE tbl_journal_payments SET order_sum=3000.25 WHERE id=2");
    const QString grouped = QStringLiteral("3") + QChar(0x00A0) + QStringLiteral("000,25");
    QString inGarageForm, inBalanceForm, inPayForm;
    withPaymentsTab(2, [&](TGaragesJournalEditRecForm *form, TGaragesJournalPaymentsFrame *list) {
        inGarageForm = form->ed_Balance->text();
        whenModal([&](QWidget *w) {
            auto *balance = as<TPaymentsBalanceForm>(w);
            QVERIFY(balance);
            inBalanceForm = balance->ed_Balance->text();
            QTest::mouseClick(balance->btn_Cancel, Qt::LeftButton);
        });
        list->act_BalanceDec->trigger();
        whenModal([&](QWidget *w) {
            auto *pay = as<TPaymentsPayForm>(w);
            QVERIFY(pay);
            inPayForm = pay->ed_OrderSum->text();
            QTest::mouseClick(pay->btn_Cancel, Qt::LeftButton);
        });
        list->act_RecPay->trigger();
    });
    QCOMPARE(inGarageForm, grouped);
    QCOMPARE(inBalanceForm, grouped);
    QCOMPARE(inPayForm, grouped);
}

void PaymentsTest::topUpPayWriteOffLeaveZero()
{
    // Starts from an empty balance and a charge of 99.99. Topping up 100,00 and paying the charge
    // from the balance leaves 1 kopeck; writing off 0,01 must then give exactly zero in the form,
    // the database and the garages journal.
    db->exec("UPDATE tbl_catalog_garages SET balance=0 WHERE id=1;"
             "UPDATE tbl_journal_payments SET order_sum=99.99 WHERE id=1");
    withPaymentsTab(1, [&](TGaragesJournalEditRecForm *form, TGaragesJournalPaymentsFrame *list) {
        const auto balanceOperation = [&](QAction *action, const QString &sum) {
            whenModal([&, sum](QWidget *w) {
                auto *balance = as<TPaymentsBalanceForm>(w);
                QVERIFY(balance);
                typeText(balance->ed_Sum, sum);
                QTest::mouseClick(balance->btn_Save, Qt::LeftButton);
            });
            action->trigger();
        };
        balanceOperation(list->act_BalanceInc, QStringLiteral("100,00"));
        // Focus is put back on the charge, since the top-up focused its own new row.
        QVERIFY(list->Grid->focusId(1));
        whenModal([&](QWidget *w) {
            auto *pay = as<TPaymentsPayForm>(w);
            QVERIFY(pay);
            choose(pay->rb_Balance);
            QTest::mouseClick(pay->btn_Save, Qt::LeftButton);
        });
        list->act_RecPay->trigger();
        QCOMPARE(form->ed_Balance->Value(), Money::fromKopecks(1));
        balanceOperation(list->act_BalanceDec, QStringLiteral("0,01"));
        QCOMPARE(form->ed_Balance->Value(), Money());
    });
    QCOMPARE(scalar(*db, "SELECT balance = 0 FROM tbl_catalog_garages WHERE id=1"), 1);
    QCOMPARE(TGaragesJournalFrame::GetInstance()->MainQuery->field(0, "balance").value<Money>(), Money());
}

void PaymentsTest::shortBalanceRefusedAtSave()
{
    withPaymentsTab(1, [&](TGaragesJournalEditRecForm *form, TGaragesJournalPaymentsFrame *list) {
        whenModal([&](QWidget *w) {
            auto *pay = as<TPaymentsPayForm>(w);
            QVERIFY(pay);
            QVERIFY(pay->rb_Balance->isEnabled());
            choose(pay->rb_Balance);
            // The balance falls while the form is open.
            db->exec("UPDATE tbl_catalog_garages SET balance=99.99 WHERE id=1");
            QTest::mouseClick(pay->btn_Save, Qt::LeftButton);
            QVERIFY(pay->isVisible());
            // The refused save has reread the balance: the option is now disabled and unchosen,
            // leaving cash as the only way.
            QVERIFY(!pay->rb_Balance->isEnabled() && !pay->rb_Balance->isChecked());
            QTest::mouseClick(pay->btn_Cancel, Qt::LeftButton);
        });
        list->act_RecPay->trigger();
        QCOMPARE(list->Query->rowCount(), 1);
        // The 99.99 set behind the form is left as it was, since nothing was paid.
        QCOMPARE(form->ed_Balance->Value(), Money::fromKopecks(9999));
    });
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Баланса плательщика недостаточно для оплаты!")});
    QCOMPARE(balanceKopecks(*db, 1), qint64(9999));
    QCOMPARE(scalar(*db, "SELECT is_del FROM tbl_journal_payments WHERE id=1"), 0);
}

// A balance of exactly the sum pays it: no warning, nothing left.
void PaymentsTest::balanceEqualToTheSumPays()
{
    db->exec("UPDATE tbl_catalog_garages SET balance=100 WHERE id=1");
    withPaymentsTab(1, [&](TGaragesJournalEditRecForm *form, TGaragesJournalPaymentsFrame *list) {
        whenModal([&](QWidget *w) {
            auto *pay = as<TPaymentsPayForm>(w);
            QVERIFY(pay);
            QVERIFY(pay->rb_Balance->isEnabled());
            choose(pay->rb_Balance);
            QTest::mouseClick(pay->btn_Save, Qt::LeftButton);
        });
        list->act_RecPay->trigger();
        QCOMPARE(form->ed_Balance->Value(), Money());
    });
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Платёж успешно зачтён!")});
    QCOMPARE(balanceKopecks(*db, 1), qint64(0));
    // `pay_method` 1 is the balance, as in `payInGarageForm`.
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE id=1 AND is_del AND pay_sum=100 AND pay_method=1"), 1);
}

// The cases cast 2 and 1 to `Access`; their names say which is full and which limited. Without a
// responsible owner, pay stays visible but every money action is disabled. With limited access the
// garage form opens for viewing and pay is hidden.
void PaymentsTest::moneyActionStates_data()
{
    QTest::addColumn<int>("access");
    QTest::addColumn<bool>("responsible");
    QTest::addColumn<bool>("payVisible");
    QTest::addColumn<bool>("payEnabled");
    QTest::addColumn<bool>("balanceEnabled");
    QTest::newRow("full access, owner and responsible") << 2 << true << true << true << true;
    QTest::newRow("no responsible person") << 2 << false << true << false << false;
    QTest::newRow("limited access: opened for viewing") << 1 << true << false << false << false;
}

void PaymentsTest::moneyActionStates()
{
    QFETCH(int, access);
    QFETCH(bool, responsible);
    QFETCH(bool, payVisible);
    QFETCH(bool, payEnabled);
    QFETCH(bool, balanceEnabled);
    AccessLevel = Access(access);
    if (!responsible)
        db->exec("UPDATE tbl_journal_garages_owners SET is_responsible=0 WHERE id=1");
    withPaymentsTab(1, [&](TGaragesJournalEditRecForm *, TGaragesJournalPaymentsFrame *list) {
        QCOMPARE(list->act_RecPay->isVisible(), payVisible);
        QCOMPARE(list->act_RecPay->isEnabled(), payEnabled);
        QCOMPARE(list->act_BalanceInc->isEnabled(), balanceEnabled);
        QCOMPARE(list->act_BalanceDec->isEnabled(), balanceEnabled);
        QVERIFY(list->act_RecView->isEnabled());
        // A disabled action that is reached anyway opens nothing and writes nothing.
        if (!payEnabled)
            list->act_RecPay->trigger();
        if (!balanceEnabled)
            list->act_BalanceInc->trigger();
    });
    // Triggering the disabled actions must not have paid anything.
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE is_del"), 0);
}

void PaymentsTest::journalPayersAndCooperative()
{
    // Garage 1 pays in cash, leaving two unpaid rows: garage 2's charge and the cooperative's
    // charge, row 3.
    QCOMPARE(PayAccrual(*db, 1, QDate(2026, 3, 2), PayMethod::Cash, {}, QDate(2026, 3, 2), 1), MoneyRefusal::None);
    TPaymentsJournalFrame *journal = openPaymentsJournal();
    QCOMPARE(main->windowTitle(), QStringLiteral("Trellun - Журнал платежей"));
    ListModel *rows = journal->MainQuery;
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->field(rows->rowOfId(2), "garage_name").toString(), QStringLiteral("Г-2"));
    QCOMPARE(rows->field(rows->rowOfId(3), "garage_name").toString(), QStringLiteral("ГСК"));
    // What the garages paid; the cooperative's unpaid accrual takes nothing off.
    QCOMPARE(rows->field(rows->rowOfId(3), "garage_balance").value<Money>(), Money::fromKopecks(10000));
    // A garage's row shows that garage's stored balance, 9999 for garage 2.
    QCOMPARE(rows->field(rows->rowOfId(2), "garage_balance").value<Money>(), Money::fromKopecks(9999));
    QVERIFY(!main->act_RecAdd->isEnabled());
    QVERIFY(!main->act_RecDelete->isEnabled());

    // The cooperative pays from its balance only, and no stored balance moves.
    QVERIFY(journal->Grid->focusId(3));
    // Recomputes the pay action for the newly focused cooperative row. The 100.00 just received
    // covers its 30.00, so the action is enabled.
    journal->UpdatePaymentActions();
    QVERIFY(journal->act_RecPay->isEnabled());
    whenModal([&](QWidget *w) {
        auto *pay = as<TPaymentsPayForm>(w);
        QVERIFY(pay);
        QCOMPARE(pay->objectName(), QStringLiteral("PaymentsJournalPayForm"));
        QCOMPARE(pay->cb_PayerName->currentText(), QStringLiteral("ГСК"));
        QCOMPARE(pay->PayerLookup->SelectedId(), 0); // the cooperative pays as garage 0
        QVERIFY(!pay->rb_Cash->isEnabled());
        QVERIFY(pay->rb_Balance->isChecked() && pay->rb_Balance->isEnabled());
        QTest::mouseClick(pay->btn_Save, Qt::LeftButton);
    });
    journal->act_RecPay->trigger();
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Платёж успешно зачтён!")});
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE id=3 AND is_del AND pay_method IS NULL AND pay_sum=30"), 1);
    QCOMPARE(balanceKopecks(*db, 1) + balanceKopecks(*db, 2), qint64(15000 + 9999));
    // Paid rows are hidden, so only garage 2's row is left.
    QCOMPARE(rows->rowCount(), 1);

    // The cooperative's name comes from its details once they exist.
    db->exec("INSERT INTO tbl_catalog_gsk (id, dc, name, boss_id, accountant_id, is_del) VALUES (1, '2026-01-10', 'ГСК «Мотор»', 1, 1, 0)");
    // Showing paid rows again lists all three rows and rereads the payer's name, now taken from
    // the new details.
    main->act_RecShowDel->trigger();
    QCOMPARE(rows->rowCount(), 3);
    QCOMPARE(rows->field(rows->rowOfId(3), "garage_name").toString(), QStringLiteral("ГСК «Мотор»"));
}

void PaymentsTest::cooperativeBalanceThroughJournal()
{
    // 100.00 received from garage 1; five expenses of 50.00 of the cooperative.
    QCOMPARE(PayAccrual(*db, 1, QDate(2026, 3, 2), PayMethod::Cash, {}, QDate(2026, 3, 2), 1), MoneyRefusal::None);
    // Replaces the fixture's cooperative charge with five charges of 50.00 on garage 0, ids 10 to
    // 14.
    db->exec("DELETE FROM tbl_journal_payments WHERE id=3;"
             "INSERT INTO tbl_journal_payments (id, dc, uc, garage_id, order_id, order_date, order_sum, comment, is_del)"
             " VALUES (10, '2026-03-10', 0, 0, 6, '2026-03-10', 50, '', 0), (11, '2026-03-10', 0, 0, 6, '2026-03-10', 50, '', 0),"
             " (12, '2026-03-10', 0, 0, 6, '2026-03-10', 50, '', 0), (13, '2026-03-10', 0, 0, 6, '2026-03-10', 50, '', 0),"
             " (14, '2026-03-10', 0, 0, 6, '2026-03-10', 50, '', 0)");
    TPaymentsJournalFrame *journal = openPaymentsJournal();
    ListModel *rows = journal->MainQuery;
    const auto cooperativeBalance = [&](qint64 id) { return rows->field(rows->rowOfId(id), "garage_balance").value<Money>(); };
    // The cooperative's balance before each payment: 10000, then 5000, then 0. Only rows 10 and 11
    // can be paid; for rows 12 to 14 the action is disabled and no form may open.
    const QList<qint64> before{10000, 5000, 0, 0, 0};
    for (int i = 0; i < 5; ++i) {
        const qint64 id = 10 + i;
        QVERIFY(journal->Grid->focusId(id));
        journal->UpdatePaymentActions();
        QCOMPARE(cooperativeBalance(id), Money::fromKopecks(before[i]));
        const bool covered = before[i] >= 5000;
        QCOMPARE(journal->act_RecPay->isEnabled(), covered);
        bool opened = false;
        whenModal([&](QWidget *w) {
            auto *pay = as<TPaymentsPayForm>(w);
            QVERIFY(pay);
            opened = true;
            QVERIFY(pay->rb_Balance->isChecked() && pay->rb_Balance->isEnabled());
            QTest::mouseClick(pay->btn_Save, Qt::LeftButton);
        }, covered ? 5000 : 200);
        journal->act_RecPay->trigger();
        // A form that should not open would have been handled by now; no handler is left behind.
        QTRY_VERIFY(modalHandlers->findChildren<QTimer *>().isEmpty());
        QCOMPARE(opened, covered);
        QCOMPARE(scalar(*db, QStringLiteral("SELECT is_del FROM tbl_journal_payments WHERE id=%1").arg(id)), covered ? 1 : 0);
    }
    // Two payments of 5000 spend the 10000 exactly.
    QCOMPARE(ReadCooperativeBalance(*db), Money());
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE garage_id=0 AND is_del"), 2);

    // The balance is checked again at the save: another payment lands while the form is open.
    QCOMPARE(CancelPayment(*db, 10, QDate(2026, 3, 15), 1), MoneyRefusal::None);
    journal->ExecuteSQL();
    QVERIFY(journal->Grid->focusId(12));
    journal->UpdatePaymentActions();
    QCOMPARE(cooperativeBalance(12), Money::fromKopecks(5000));
    dialogs->boxes.clear();
    whenModal([&](QWidget *w) {
        auto *pay = as<TPaymentsPayForm>(w);
        QVERIFY(pay);
        // Row 13 is paid from the balance behind the open form, spending the 5000, so the save of
        // row 12 meets zero and is refused.
        QCOMPARE(PayAccrual(*db, 13, QDate(2026, 3, 15), PayMethod::Balance, {}, QDate(2026, 3, 15), 1), MoneyRefusal::None);
        QTest::mouseClick(pay->btn_Save, Qt::LeftButton);
        QVERIFY(pay->isVisible());
        QTest::mouseClick(pay->btn_Cancel, Qt::LeftButton);
    });
    journal->act_RecPay->trigger();
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Баланса плательщика недостаточно для оплаты!")});
    QCOMPARE(scalar(*db, "SELECT is_del FROM tbl_journal_payments WHERE id=12"), 0);
    // After the refusal the journal shows the cooperative at zero.
    QCOMPARE(cooperativeBalance(12), Money());
}

void PaymentsTest::cooperativeBalanceNotSummedByPagesOrOperations()
{
    // The journal sums the cooperative's balance when it opens; its pages,
    // a payment of a garage and of the cooperative, a top-up and a
    // cancel then show the balance each leaves without summing it again.
    TPaymentsJournalFrame *journal = openPaymentsJournal();
    // Shows paid rows so every row can be reached by focus.
    main->act_RecShowDel->trigger();
    ListModel *rows = journal->MainQuery;
    // With pages of one row, each page is a separate read, so a balance summed again per page
    // would show up in the trace.
    rows->setPageSize(1);
    {
        StatementTrace trace(*db);
        const auto pay = [&](qint64 id) {
            QVERIFY(journal->Grid->focusId(id));
            whenModal([&](QWidget *w) {
                auto *form = as<TPaymentsPayForm>(w);
                QVERIFY(form);
                QTest::mouseClick(form->btn_Save, Qt::LeftButton);
            });
            journal->act_RecPay->trigger();
        };
        pay(1);
        pay(3);
        QVERIFY(journal->Grid->focusId(2));
        whenModal([&](QWidget *w) {
            auto *form = as<TPaymentsBalanceForm>(w);
            QVERIFY(form);
            typeText(form->ed_Sum, QStringLiteral("25"));
            QTest::mouseClick(form->btn_Save, Qt::LeftButton);
        });
        journal->act_BalanceInc->trigger();
        QVERIFY(journal->Grid->focusId(1));
        journal->act_RecUnPay->trigger();
        // Four success messages: the two payments, the top-up and the cancel.
        QCOMPARE(dialogs->texts().filter(QStringLiteral("успешно")).size(), 4);
        shownBy(journal->Grid); // every page read
        // No statement run during the operations may contain "SUM("; on failure the offending
        // texts are printed.
        QVERIFY2(trace.texts.filter(QStringLiteral("SUM(")).isEmpty(), qPrintable(trace.texts.filter(QStringLiteral("SUM(")).join("\n")));
    }
    // The cooperative paid its 30.00; the garage's 100.00 came and went back.
    QCOMPARE(rows->field(rows->rowOfId(3), "garage_balance").value<Money>(), Money::fromKopecks(-3000));
    // The same -3000 comes from the journal's balance SQL run directly, once the trace has ended.
    QCOMPARE(scalar(*db, QStringLiteral("SELECT ") + CooperativeBalanceKopecksSql()), qint64(-3000));
}

void PaymentsTest::journalBalanceFormChoosesGarage()
{
    TPaymentsJournalFrame *journal = openPaymentsJournal();
    main->act_RecShowDel->trigger();
    QVERIFY(journal->Grid->focusId(3)); // the cooperative's row: no garage chosen at first
    whenModal([&](QWidget *w) {
        auto *balance = as<TPaymentsBalanceForm>(w);
        QVERIFY(balance);
        QCOMPARE(balance->objectName(), QStringLiteral("PaymentsJournalBalanceForm"));
        // Opened from the cooperative's row, the garage field is required and empty, and its view
        // button stays off until a garage is chosen.
        QCOMPARE(balance->lb_GarageName->text(), QStringLiteral("Машиноместо*"));
        QVERIFY(!balance->GarageLookup->sb_View->isEnabled());
        typeText(balance->ed_Sum, QStringLiteral("25"));
        QTest::mouseClick(balance->btn_Save, Qt::LeftButton);
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Не заполнено поле \"Машиноместо\"!")});
        // Down in the empty combo selects its first garage. Its balance of 15000 then shows, and
        // its view button turns on.
        QTest::keyClick(balance->cb_GarageName, Qt::Key_Down);
        QCOMPARE(balance->cb_GarageName->currentText(), QStringLiteral("Г-1"));
        QCOMPARE(balance->ed_Balance->Value(), Money::fromKopecks(15000));
        QVERIFY(balance->GarageLookup->sb_View->isEnabled());
        // A row written while the form is open (an accrual run) does not take the new row's id.
        db->exec("INSERT INTO tbl_journal_payments (id, dc, uc, garage_id, order_id, order_date, order_sum, is_del)"
                 " VALUES (4, '2026-03-15', 0, 2, 5, '2026-03-15', 100, 0)");
        QTest::mouseClick(balance->btn_Save, Qt::LeftButton);
    });
    journal->act_BalanceDec->trigger();
    QCOMPARE(dialogs->texts().value(1), QStringLiteral("Баланс успешно изменён!"));
    // 15000 - 2500 = 12500 after the write-off of 25.
    QCOMPARE(balanceKopecks(*db, 1), qint64(12500));
    // The row gets id 5, one past the row 4 inserted while the form was open, with `order_sum` -25
    // for the write-off.
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE id=5 AND garage_id=1 AND order_sum=-25"), 1);
    QCOMPARE(journal->Grid->focusedId(), 5);
    QCOMPARE(journal->MainQuery->field(journal->Grid->focusedRow(), "order_name").toString(), QStringLiteral("Списание с баланса"));
}

// Rows 1 and 2 are the charges of garages 1 and 2, so the operation lands on that garage. Row 3 is
// the cooperative's: there the garage must be chosen first, and no sum is typed.
void PaymentsTest::balanceFormStartsWhereTypingGoes_data()
{
    QTest::addColumn<bool>("journal"); // else the garage form's list, of garage 1
    QTest::addColumn<qint64>("row");   // the journal's focused row
    QTest::addColumn<bool>("writeOff");
    QTest::addColumn<QString>("focus");
    QTest::newRow("journal, a garage's row, top-up") << true << qint64(1) << false << "ed_Sum";
    QTest::newRow("journal, a garage's row, write-off") << true << qint64(2) << true << "ed_Sum";
    QTest::newRow("journal, the cooperative's row") << true << qint64(3) << false << "cb_GarageName";
    QTest::newRow("garage form, top-up") << false << qint64(0) << false << "ed_Sum";
    QTest::newRow("garage form, write-off") << false << qint64(0) << true << "ed_Sum";
}

// The balance form starts in the first field left to fill: keys typed at
// once go into it, and the sum typed is the one saved.
void PaymentsTest::balanceFormStartsWhereTypingGoes()
{
    QFETCH(bool, journal);
    QFETCH(qint64, row);
    QFETCH(bool, writeOff);
    QFETCH(QString, focus);
    QString focused;
    // Types only when focus is already on the sum, so a wrong focus saves nothing. Enter saves.
    const auto typeAtOnce = [&](QWidget *w) {
        auto *balance = as<TPaymentsBalanceForm>(w);
        QVERIFY(balance);
        QWidget *target = QApplication::focusWidget();
        focused = target ? target->objectName() : QString();
        if (target == balance->ed_Sum) {
            typeText(target, QStringLiteral("25"));
            QTest::keyClick(target, Qt::Key_Return);
        }
        if (balance->isVisible())
            QTest::mouseClick(balance->btn_Cancel, Qt::LeftButton);
    };
    if (journal) {
        TPaymentsJournalFrame *frame = openPaymentsJournal();
        QVERIFY(frame->Grid->focusId(row));
        whenModal(typeAtOnce);
        (writeOff ? frame->act_BalanceDec : frame->act_BalanceInc)->trigger();
    } else {
        withPaymentsTab(1, [&](TGaragesJournalEditRecForm *, TGaragesJournalPaymentsFrame *list) {
            whenModal(typeAtOnce);
            (writeOff ? list->act_BalanceDec : list->act_BalanceInc)->trigger();
        });
    }
    QCOMPARE(focused, focus);
    // Row 2 belongs to garage 2. Every other case, the garage form of garage 1 included, works on
    // garage 1.
    const qint64 garage = row == 2 ? 2 : 1;
    // When focus went to the garage field nothing was typed, so there is no row to check.
    if (focus == QLatin1String("ed_Sum"))
        QCOMPARE(scalar(*db, QStringLiteral("SELECT COUNT(*) FROM tbl_journal_payments WHERE garage_id=%1 AND order_id=0 AND order_sum=%2")
                                 .arg(garage)
                                 .arg(writeOff ? -25 : 25)),
                 1);
}

// Every system locale gets the same inputs. "1 500", a point or a leading comma before kopecks,
// and a pasted cell with its newline are taken. Groupings by comma or point, and "1,505", are
// refused. The journal's own text of 1 003,75, typed back, must store 100375.
void PaymentsTest::topUpTypedInEveryLocale_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("input"); // "grid": the journal's text of 1 003,75, typed
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QVariant>("kopecks"); // the top-up stored; null: refused, nothing stored
    const QVariant refused;
    for (const auto &[name, system] : SystemLocales()) {
        const auto row = [&](const char *what) -> QTestData & { return QTest::addRow("%s: %s", name, what) << system; };
        row("1 500") << "1 500" << false << QVariant(qint64(150000));
        row("250.75") << "250.75" << false << QVariant(qint64(25075));
        row(",5") << ",5" << false << QVariant(qint64(50));
        row("1,500.00") << "1,500.00" << false << refused;
        row("1,500") << "1,500" << false << refused;
        row("1.500,00") << "1.500,00" << false << refused;
        row("1,505") << "1,505" << false << refused;
        row("a spreadsheet cell pasted") << "1 500,00\n" << true << QVariant(qint64(150000));
        row("the journal's amount typed") << "grid" << false << QVariant(qint64(100375));
    }
}

// The top-up's «Сумма», under whatever locale the program starts: an amount
// typed as the journal shows amounts is the amount stored; one that would be
// read as another is refused by name at the save, and nothing is stored.
void PaymentsTest::topUpTypedInEveryLocale()
{
    QFETCH(QLocale, system);
    QFETCH(QString, input);
    QFETCH(bool, pasted);
    QFETCH(QVariant, kopecks);
    const LocaleGuard systemLocale(system); // Qt's until the program sets its own
    // The system locale is set first, then the program's own over it, the order in which they
    // apply when the program starts.
    const LocaleGuard programLocale(ProgramLocale()); // as the program sets it at start
    db->exec("UPDATE tbl_journal_payments SET order_sum=1003.75 WHERE id=1");
    TPaymentsJournalFrame *journal = openPaymentsJournal();
    QVERIFY(journal->Grid->focusId(1));
    // The amount's text exactly as the journal grid shows it, so the "grid" case types what a
    // person would copy by eye.
    const QString shown = journal->MainQuery->displayText(journal->Grid->focusedRow(), journal->MainQuery->columnByName(QStringLiteral("col_OrderSum")));
    QCOMPARE(shown, QStringLiteral("1") + QChar(0x00A0) + QStringLiteral("003,75"));
    if (input == QLatin1String("grid"))
        input = shown;
    bool keptOpen = false;
    whenModal([&](QWidget *w) {
        auto *balance = as<TPaymentsBalanceForm>(w);
        QVERIFY(balance);
        if (pasted) {
            QApplication::clipboard()->setText(input);
            QTest::keyClick(balance->ed_Sum, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(balance->ed_Sum, input);
        }
        QTest::mouseClick(balance->btn_Save, Qt::LeftButton);
        // A refused save keeps the form open with focus back on the sum.
        keptOpen = balance->isVisible();
        if (keptOpen) {
            QCOMPARE(QApplication::focusWidget(), balance->ed_Sum);
            QTest::mouseClick(balance->btn_Cancel, Qt::LeftButton);
        }
    });
    journal->act_BalanceInc->trigger();
    const QString topUps = QStringLiteral("SELECT COUNT(*) FROM tbl_journal_payments WHERE garage_id=1 AND order_id=0");
    if (kopecks.isValid()) {
        QVERIFY(!keptOpen);
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Баланс успешно изменён!")});
        QCOMPARE(storedKopecks(*db, "SELECT order_sum FROM tbl_journal_payments WHERE garage_id=1 AND order_id=0"), kopecks.toLongLong());
        // Garage 1 starts at 15000, so "1 500" gives 15000 + 150000.
        QCOMPARE(balanceKopecks(*db, 1), 15000 + kopecks.toLongLong());
    } else {
        QVERIFY(keptOpen);
        // Exactly one message: the refusal, which quotes the input.
        QCOMPARE(dialogs->boxes.size(), 1);
        QVERIFY2(dialogs->texts().first().contains(QStringLiteral("\"1,50")), qPrintable(dialogs->texts().first()));
        QCOMPARE(scalar(*db, topUps), 0);
        QCOMPARE(balanceKopecks(*db, 1), 15000);
    }
}

// Whenever the paste is refused, the typed 250 stays and is stored as 25000. Without select-all
// the paste goes after the cursor: "250" followed by "1 500,00" makes "2501 500,00", refused as a
// whole. With select-all it replaces 250 and stores 150000.
void PaymentsTest::refusedPasteInBalanceForm_data()
{
    QTest::addColumn<bool>("selectAll"); // after 250 is typed; else the cursor stays after it
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("warning"); // empty: taken
    QTest::addColumn<qint64>("saved");    // the top-up stored, in kopecks
    QTest::newRow("negative") << true << "-250,75" << "\"-250,75\" — сумма не может быть отрицательной!" << qint64(25000);
    QTest::newRow("negative, typographic minus") << true << QStringLiteral("\u2212250,75")
                                                 << QStringLiteral("\"\u2212250,75\" — сумма не может быть отрицательной!") << qint64(25000);
    QTest::newRow("with the rouble sign") << true << QStringLiteral("1500,00 \u20bd")
                                          << QStringLiteral("\"1500,00 \u20bd\" не является суммой!") << qint64(25000);
    QTest::newRow("comma grouping") << true << "1,500.00" << "\"1,500.00\" не является суммой!" << qint64(25000);
    QTest::newRow("point grouping") << true << "1.500,00" << "\"1.500,00\" не является суммой!" << qint64(25000);
    QTest::newRow("three decimals") << true << "12,345" << "\"12,345\" — больше двух знаков после запятой!" << qint64(25000);
    QTest::newRow("after the typed digits") << false << "1 500,00"
                                            << "Вставка \"1 500,00\" даёт \"2501 500,00\", что не является суммой!" << qint64(25000);
    QTest::newRow("over the typed digits") << true << "1 500,00" << "" << qint64(150000);
}

// A paste the sum cannot take says why and leaves the typed sum, which is
// the one saved; one it takes is saved silently.
void PaymentsTest::refusedPasteInBalanceForm()
{
    QFETCH(bool, selectAll);
    QFETCH(QString, pasted);
    QFETCH(QString, warning);
    QFETCH(qint64, saved);
    TPaymentsJournalFrame *journal = openPaymentsJournal();
    QVERIFY(journal->Grid->focusId(1));
    QStringList warnings;
    whenModal([&](QWidget *w) {
        auto *balance = as<TPaymentsBalanceForm>(w);
        QVERIFY(balance);
        typeText(balance->ed_Sum, QStringLiteral("250"));
        if (selectAll)
            QTest::keyClick(balance->ed_Sum, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(balance->ed_Sum, Qt::Key_V, Qt::ControlModifier);
        // Read right after the paste, before the save adds its own message.
        warnings = dialogs->texts();
        QTest::mouseClick(balance->btn_Save, Qt::LeftButton);
    });
    journal->act_BalanceInc->trigger();
    QCOMPARE(warnings, warning.isEmpty() ? QStringList() : QStringList{warning});
    QCOMPARE(storedKopecks(*db, "SELECT order_sum FROM tbl_journal_payments WHERE garage_id=1 AND order_id=0"), saved);
    QCOMPARE(balanceKopecks(*db, 1), 15000 + saved);
}

void PaymentsTest::journalCommentEdit()
{
    TPaymentsJournalFrame *journal = openPaymentsJournal();
    QVERIFY(journal->Grid->focusId(2));
    whenModal([&](QWidget *w) {
        auto *form = as<TPaymentsEditRecForm>(w);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Редактирование записи #2"));
        QCOMPARE(form->cb_OrderType->currentText(), QStringLiteral("Приход"));
        QCOMPARE(form->ed_Name->text(), QStringLiteral("Взнос"));
        QCOMPARE(form->cb_PayerName->currentText(), QStringLiteral("Г-2"));
        QCOMPARE(form->cb_OrderFreq->currentText(), QStringLiteral("Ежемесячный"));
        QCOMPARE(form->ed_OrderSum->Value(), Money::fromKopecks(10000));
        // In a payment row only the comment can be edited; the name and charge date are locked.
        QVERIFY(!form->ed_Name->isEnabled() && !form->dt_OrderDate->isEnabled() && form->ed_Comment->isEnabled());
        typeText(form->ed_Comment, QStringLiteral(" в рассрочку "));
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    main->act_RecEdit->trigger();
    // The trimmed comment, updater 3, and the row still unpaid.
    QCOMPARE(scalar(*db, "SELECT COUNT(*) FROM tbl_journal_payments WHERE id=2 AND comment='в рассрочку' AND uu=3 AND NOT is_del"), 1);
    QVERIFY(logTexts().contains(QStringLiteral("PaymentsJournalEditRecForm: Record #2 was edited")));
}

// Rows 4 and 5 are a write-off and a top-up, told apart only by the sign of their sum. Row 6
// refers to charge 99, absent from the catalog, so the form shows no name and no frequency.
void PaymentsTest::rowFormShowsCodesWhereverListed_data()
{
    QTest::addColumn<qint64>("row");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("freq");
    QTest::newRow("income, monthly") << qint64(2) << "Приход" << "Взнос" << "Ежемесячный";
    QTest::newRow("expense, one-time") << qint64(3) << "Расход" << "Свет" << "Разовый";
    QTest::newRow("balance write-off") << qint64(4) << "Баланс" << "Списание с баланса" << "Разовый";
    QTest::newRow("balance top-up") << qint64(5) << "Баланс" << "Пополнение баланса" << "Разовый";
    QTest::newRow("accrual of a charge that is gone") << qint64(6) << "Баланс" << "" << "";
}

// The row's form finds the charge's type, or the balance type, and the
// frequency by their codes when its lists gain an item and move their last
// one up, and names a balance operation by the sign of its sum.
void PaymentsTest::rowFormShowsCodesWhereverListed()
{
    QFETCH(qint64, row);
    QFETCH(QString, type);
    QFETCH(QString, name);
    QFETCH(QString, freq);
    db->exec("INSERT INTO tbl_journal_payments (id, dc, uc, garage_id, order_id, order_date, order_sum, pay_date, pay_sum, is_del)"
             " VALUES (4, '2026-03-15', 0, 1, 0, '2026-03-15', -50, '2026-03-15', -50, 1),"
             " (5, '2026-03-15', 0, 1, 0, '2026-03-15', 50, '2026-03-15', 50, 1),"
             " (6, '2026-03-15', 0, 1, 99, '2026-03-15', 50, NULL, NULL, 0)");
    // The form is built directly in view mode over the chosen row.
    TPaymentsEditRecForm form(main.get(), QStringLiteral("PaymentsJournalEditRecForm"), FormMode::View, row, PaymentsList::Journal);
    ReshuffleChargeLists(form.cb_OrderType, 0, form.cb_OrderFreq); // above the balance type too
    QStringList shown;
    // `exec` runs the form's own loop; the handler reads what the form shows and rejects it.
    whenModal([&](QWidget *) {
        shown = QStringList{form.cb_OrderType->currentText(), form.ed_Name->text(), form.cb_OrderFreq->currentText()};
        form.reject();
    });
    form.exec();
    QCOMPARE(shown, (QStringList{type, name, freq}));
}

void PaymentsTest::journalPaidToggleOwnsCtrlH()
{
    // The main window must be active for the key to reach it.
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    TPaymentsJournalFrame *journal = openPaymentsJournal();
    // While the payments journal is open, the main window's show-deleted action has no shortcut,
    // leaving Ctrl+H to the journal's paid toggle.
    QVERIFY(main->act_RecShowDel->shortcut().isEmpty());
    QVERIFY(!journal->act_RecShowPay->isChecked());
    QCOMPARE(journal->MainQuery->rowCount(), 3);
    // Row 2 is paid behind the list. The toggle must reread: with paid rows shown the count stays
    // 3 and row 2 is marked paid, and hiding them again leaves 2.
    QCOMPARE(PayAccrual(*db, 2, QDate(2026, 3, 2), PayMethod::Cash, {}, QDate(2026, 3, 2), 1), MoneyRefusal::None);
    journal->Grid->setFocus();
    QTest::keyClick(journal->Grid, Qt::Key_H, Qt::ControlModifier);
    QVERIFY(ShowDeleted);
    QVERIFY(journal->act_RecShowPay->isChecked());
    QCOMPARE(journal->MainQuery->rowCount(), 3);
    QVERIFY(journal->MainQuery->isDeleted(journal->MainQuery->rowOfId(2)));
    // The main window's toggle does the same; both check marks follow the rows shown.
    main->act_RecShowDel->trigger();
    QVERIFY(!ShowDeleted);
    QVERIFY(!journal->act_RecShowPay->isChecked());
    QCOMPARE(journal->MainQuery->rowCount(), 2);
    // Closing the journal gives Ctrl+H back to the main window's action.
    main->act_Close->trigger();
    QCOMPARE(main->act_RecShowDel->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
}

void PaymentsTest::journalSelectMergesIntoListReads()
{
    // The list reads the journal's ids and its pages through its SELECT: the
    // engine merges it into them, so neither computes the whole journal.
    const QString select = TPaymentsJournalFrame::JournalSelect(false);
    // `EXPLAIN QUERY PLAN` yields one detail line per step. Joined, the lines can be searched for
    // table names and step kinds.
    const auto plan = [this](const QString &sql) {
        Statement q = db->prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql);
        QStringList steps;
        while (q.step())
            steps << q.text("detail");
        return steps.join(QLatin1Char('\n'));
    };
    // SQLite reports a subquery it does not flatten as a CO-ROUTINE or MATERIALIZE step, so the
    // absence of both means the journal's SELECT was merged into the outer query.
    const auto merged = [](const QString &steps) { return !steps.contains("CO-ROUTINE") && !steps.contains("MATERIALIZE"); };
    // The ids alone need neither the payer nor the charge.
    const QString ids = plan(QStringLiteral("SELECT id FROM (\n%1\n)").arg(select));
    QVERIFY2(merged(ids) && !ids.contains("tbl_catalog"), qPrintable(ids));
    const QString page = plan(QStringLiteral("SELECT * FROM (\n%1\n) WHERE id IN (2, 3)").arg(select));
    // A page read by ids must look the payments up by their integer primary key under the alias
    // `jp`.
    QVERIFY2(merged(page) && page.contains(QRegularExpression("tbl_journal_payments AS jp USING INTEGER PRIMARY KEY")), qPrintable(page));
    // A sort by the payer reads the ids with the payer's name beside them.
    const QString sorted = plan(QStringLiteral("SELECT \"id\", \"garage_name\" FROM (\n%1\n)").arg(select));
    // A sort by payer needs the payer's name but not the charge catalog.
    QVERIFY2(merged(sorted) && !sorted.contains("tbl_catalog_orders"), qPrintable(sorted));
}

namespace {
// The toolbar's shown buttons by their actions' names, "|" for a separator.
QString shownTools(QToolBar *bar)
{
    // Only widgets the bar actually shows count, so actions hidden by access or pushed into the
    // overflow menu are left out.
    QStringList tools;
    for (QAction *action : bar->actions())
        if (QWidget *w = bar->widgetForAction(action); w && w->isVisible())
            tools << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    return tools.join(QLatin1Char(' '));
}
} // namespace

// With limited access the pay button and the separator after it go. The expected strings hold no
// doubled separator and none at either end.
void PaymentsTest::toolBarSeparators_data()
{
    QTest::addColumn<Access>("access");
    QTest::addColumn<bool>("journal");
    QTest::addColumn<QString>("tools");
    QTest::newRow("garage form, full access") << Access::Full << false
        << "act_RecView act_RecEdit | act_RecPay | act_BalanceInc act_BalanceDec | act_CatalogPrint | act_RecSearch act_RecSearchNext";
    QTest::newRow("garage form, limited access") << Access::Limited << false
        << "act_RecView act_RecEdit | act_BalanceInc act_BalanceDec | act_CatalogPrint | act_RecSearch act_RecSearchNext";
    QTest::newRow("journal, full access") << Access::Full << true
        << "act_RecView act_RecEdit | act_RecPay | act_BalanceInc act_BalanceDec | act_CatalogPrint | act_RecSearch act_RecSearchNext";
    QTest::newRow("journal, limited access") << Access::Limited << true
        << "act_RecView act_RecEdit | act_BalanceInc act_BalanceDec | act_CatalogPrint | act_RecSearch act_RecSearchNext";
}

void PaymentsTest::toolBarSeparators()
{
    QFETCH(Access, access);
    QFETCH(bool, journal);
    QFETCH(QString, tools);
    AccessLevel = access;
    main->SetActions();
    if (journal) {
        main->resize(1200, 600); // every button in the bar, none in its overflow menu
        TPaymentsJournalFrame *frame = openPaymentsJournal();
        QVERIFY(frame->Grid->focusId(1));
        QCoreApplication::processEvents();
        QCOMPARE(shownTools(frame->ToolBar), tools);
        return;
    }
    withPaymentsTab(1, [&](TGaragesJournalEditRecForm *, TGaragesJournalPaymentsFrame *list) {
        QVERIFY(list->Grid->focusId(1));
        QCoreApplication::processEvents();
        QCOMPARE(shownTools(list->ToolBar), tools);
    });
}

void PaymentsTest::journalMenuBelowRowsKeepsToolBar_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("balanceOffered");
    QTest::newRow("on a row") << "row" << true;
    QTest::newRow("below the rows") << "below" << false;
}

// Top-up and write-off are offered in the menu over a row only; the toolbar
// keeps their buttons wherever the menu opens.
void PaymentsTest::journalMenuBelowRowsKeepsToolBar()
{
    QFETCH(QString, where);
    QFETCH(bool, balanceOffered);
    main->resize(1200, 600);
    TPaymentsJournalFrame *frame = openPaymentsJournal();
    QVERIFY(frame->Grid->focusId(1));
    QCoreApplication::processEvents();
    const QString tools = shownTools(frame->ToolBar);
    // `inc` and `dec` start opposite to the expectation, so a menu that never opens fails the
    // comparisons below.
    bool inc = !balanceOffered, dec = !balanceOffered;
    QString toolsWhileOpen;
    QVERIFY(withGridContextMenu(frame->Grid, where, 2, [&](QMenu *menu) {
        inc = menu->actions().contains(frame->act_BalanceInc);
        dec = menu->actions().contains(frame->act_BalanceDec);
        toolsWhileOpen = shownTools(frame->ToolBar);
    }));
    QCOMPARE(inc, balanceOffered);
    QCOMPARE(dec, balanceOffered);
    QCOMPARE(toolsWhileOpen, tools);
    QCOMPARE(shownTools(frame->ToolBar), tools);
    // Opening the menu, even below the rows, leaves the focus on row 1.
    QCOMPARE(frame->Grid->focusedId(), 1);
}

void PaymentsTest::moneyOperationRereadsOnlyWhatChanged_data()
{
    QTest::addColumn<bool>("journal");      // the payments journal, else the garage form's list
    QTest::addColumn<QString>("operation"); // pay, cancel, top-up, write-off
    QTest::addColumn<bool>("showPaid");
    // 0 none, 1 by the payer (the charge in the garage form), 2 by a column
    // the operation changes, 3 by the payer descending, then the accrual date descending
    QTest::addColumn<int>("sort");
    QTest::addColumn<bool>("idsRead");      // the list reads all its ids again
    // Makes 56 rows: 2 lists × 7 pairs of operation and shown paid rows × 4 sorts. A top-up in the
    // garage form sorted by pay date expects no reread of the ids. The same top-up in the journal
    // sorted by balance expects one.
    for (bool journal : {true, false})
        for (const QString operation : {"pay", "cancel", "top-up", "write-off"})
            for (bool showPaid : {false, true}) {
                // A paid row to cancel is listed only with the paid rows.
                if (operation == "cancel" && !showPaid)
                    continue;
                const bool balance = operation == "top-up" || operation == "write-off";
                for (int sort : {0, 1, 2, 3}) {
                    // Only a sort by a column the operation changed is read again. The
                    // garage form's list has no balance column: its pay date is changed
                    // by pay and cancel only. The new row of a top-up or write-off joins
                    // a list that shows paid rows in its place: by id when unsorted, by
                    // a search of the sort values when sorted.
                    const bool changedSort = sort == 2 && (journal || !balance);
                    QTest::addRow("%s, %s, paid %s, sort %d", journal ? "journal" : "garage form", qPrintable(operation),
                                  showPaid ? "shown" : "hidden", sort)
                        << journal << operation << showPaid << sort << changedSort;
                }
            }
}

void PaymentsTest::moneyOperationRereadsOnlyWhatChanged()
{
    QFETCH(bool, journal);
    QFETCH(QString, operation);
    QFETCH(bool, showPaid);
    QFETCH(int, sort);
    QFETCH(bool, idsRead);
    // A third garage whose name ties with garage 1's but for case, a charge
    // in lower case, and rows of every kind: unpaid, paid in cash and from
    // the balance, the cooperative's own.
    db->exec("INSERT INTO tbl_catalog_garages VALUES (3, '2026-01-10', 0, NULL, NULL, 'г-1', 1, 0, '', 0);"
             "INSERT INTO tbl_catalog_orders (id, dc, order_type_id, name, order_freq_id, is_del) VALUES"
             " (7, '2026-01-10', 1, 'аренда', 4, 0);"
             "INSERT INTO tbl_journal_payments (id, dc, uc, garage_id, order_id, order_date, order_sum, pay_date, pay_sum,"
             " pay_method, comment, is_del) VALUES"
             " (20, '2026-03-01', 0, 1, 7, '2026-01-01', 40, NULL, NULL, NULL, '', 0),"
             " (21, '2026-03-01', 0, 1, 5, '2026-02-01', 40, NULL, NULL, NULL, '', 0),"
             " (22, '2026-03-01', 0, 1, 7, '2026-02-01', 40, '2026-02-05', 40, 1, 'из баланса', 1),"
             " (23, '2026-03-01', 0, 3, 5, '2026-02-01', 40, NULL, NULL, NULL, '', 0),"
             " (24, '2026-03-01', 0, 1, 7, '2026-03-01', 40, NULL, NULL, NULL, '', 0),"
             " (25, '2026-03-01', 0, 2, 5, '2026-02-01', 40, '2026-02-02', 40, 0, '', 1),"
             " (26, '2026-03-01', 0, 0, 6, '2026-02-01', 10, '2026-02-03', 10, NULL, '', 1),"
             " (27, '2026-03-01', 0, 1, 5, '2026-01-01', 40, '2026-03-01', 40, 0, '', 1),"
             " (28, '2026-03-01', 0, 3, 7, '2026-01-01', 40, NULL, NULL, NULL, '', 0)");
    // Cancel works on row 22, garage 1's charge paid from the balance. Every other operation works
    // on row 21, garage 1's unpaid charge.
    const qint64 target = operation == "cancel" ? 22 : 21;
    const bool balance = operation == "top-up" || operation == "write-off";
    // Runs the operation on `target` through the list's action and its real form.
    const auto run = [&](QAction *pay, QAction *unpay, QAction *inc, QAction *dec) {
        if (operation == "pay") {
            whenModal([&](QWidget *w) {
                auto *form = as<TPaymentsPayForm>(w);
                QVERIFY(form);
                choose(form->rb_Balance);
                QTest::mouseClick(form->btn_Save, Qt::LeftButton);
            });
            pay->trigger();
        } else if (operation == "cancel") {
            unpay->trigger();
        } else {
            whenModal([&](QWidget *w) {
                auto *form = as<TPaymentsBalanceForm>(w);
                QVERIFY(form);
                typeText(form->ed_Sum, QStringLiteral("25"));
                QTest::mouseClick(form->btn_Save, Qt::LeftButton);
            });
            (operation == "top-up" ? inc : dec)->trigger();
        }
        // Each operation must end in an information message, its report of success.
        QCOMPARE(dialogs->boxes.last().kind, MessageKind::Information);
    };
    // The focus the operation leaves, as it always has: after a payment the
    // garage form's list focuses the row at the paid row's place, the
    // journal keeps a paid row that is still listed; a new row is focused
    // when it is listed; otherwise the row stays focused.
    const auto expectedFocus = [&](const Shown &after, int position) -> qint64 {
        // After a payment that drops the row, the row now at its old position is focused, clamped
        // to the last row. For example, paying the row at position 4 of a list that then has 4
        // rows focuses index 3.
        if (operation == "pay" && (!showPaid || !journal))
            return after.rows.value(std::min(position, int(after.rows.size()) - 1)).value(0).toLongLong();
        // With paid rows shown, the new balance row is listed and focused: it has the highest id.
        if (balance && showPaid)
            return scalar(*db, "SELECT MAX(id) FROM tbl_journal_payments");
        return target;
    };

    if (journal) {
        TPaymentsJournalFrame *frame = openPaymentsJournal();
        if (showPaid)
            main->act_RecShowDel->trigger();
        ListModel *rows = frame->MainQuery;
        if (sort == 3)
            rows->setSortColumns({{rows->columnByName("col_GarageName"), Qt::DescendingOrder},
                                  {rows->columnByName("col_OrderDate"), Qt::DescendingOrder}});
        else if (sort > 0)
            rows->setSortColumns({{rows->columnByName(sort == 1 ? "col_GarageName" : "col_GarageBalance"), Qt::AscendingOrder}});
        QVERIFY(frame->Grid->focusId(target));
        frame->UpdateStatusBar(main->statusBar());
        const int position = frame->Grid->focusedRow();
        // `idReads` counts full reads of a list's ids; the operation may add one only when
        // `idsRead` says so.
        const int reads = rows->idReads();
        run(frame->act_RecPay, frame->act_RecUnPay, frame->act_BalanceInc, frame->act_BalanceDec);
        QCOMPARE(rows->idReads() - reads, idsRead ? 1 : 0);
        const Shown after = shownBy(frame->Grid);
        // The captured focus becomes the current record so the full reread restores it; the list
        // must then match the capture row for row.
        CurrentRecordID = int(after.focused);
        frame->ExecuteSQL();
        QCOMPARE(after, shownBy(frame->Grid));
        QCOMPARE(after.focused, expectedFocus(after, position));
        return;
    }
    withPaymentsTab(1, [&](TGaragesJournalEditRecForm *form, TGaragesJournalPaymentsFrame *list) {
        Q_UNUSED(form);
        if (showPaid)
            list->act_RecShow->trigger();
        if (sort == 3)
            list->Query->setSortColumns({{list->Query->columnByName("col_PaymentName"), Qt::DescendingOrder},
                                         {list->Query->columnByName("col_OrderDate"), Qt::DescendingOrder}});
        else if (sort > 0)
            list->Query->setSortColumns({{list->Query->columnByName(sort == 1 ? "col_PaymentName" : "col_PayDate"), Qt::AscendingOrder}});
        // The garages journal behind the form, sorted by name or by balance.
        TGaragesJournalFrame *garagesFrame = TGaragesJournalFrame::GetInstance();
        ListModel *garages = garagesFrame->MainQuery;
        // The garages journal is sorted too. It must reread its ids only when sorted by balance,
        // which every operation here changes.
        if (sort > 0)
            garages->setSortColumns({{garages->columnByName(sort == 2 ? "col_Balance" : "col_Name"), Qt::DescendingOrder}});
        QVERIFY(list->Grid->focusId(target));
        list->UpdateActions();
        const int position = list->Grid->focusedRow();
        const int reads = list->Query->idReads(), garageReads = garages->idReads();
        run(list->act_RecPay, list->act_RecUnPay, list->act_BalanceInc, list->act_BalanceDec);
        QCOMPARE(list->Query->idReads() - reads, idsRead ? 1 : 0);
        QCOMPARE(garages->idReads() - garageReads, sort == 2 ? 1 : 0);
        const Shown after = shownBy(list->Grid);
        list->CurrentID = int(after.focused);
        list->ExecuteSQL();
        QCOMPARE(after, shownBy(list->Grid));
        QCOMPARE(after.focused, expectedFocus(after, position));
        const Shown garagesAfter = shownBy(garagesFrame->Grid);
        CurrentRecordID = int(garagesAfter.focused);
        garagesFrame->ExecuteSQL();
        QCOMPARE(garagesAfter, shownBy(garagesFrame->Grid));
        // Garage 1 stays focused in the garages journal.
        QCOMPARE(garagesAfter.focused, qint64(1));
    });
}

void PaymentsTest::screenshots()
{
    // Pictures of the forms for a person to look at; only when asked for.
    const QString folder = qEnvironmentVariable("TRELLUN_SHOTS");
    if (folder.isEmpty())
        QSKIP("TRELLUN_SHOTS names no folder");
    QIcon::setThemeName(QString::fromLatin1(kIconTheme)); // as the program shows them
    // A top-up and a cash payment give the pictures both kinds of rows.
    QCOMPARE(ChangeGarageBalance(*db, 1, Money::fromKopecks(5000), BalanceOperation::TopUp, QStringLiteral("Касса"), QDate(2026, 3, 2), 1), MoneyRefusal::None);
    QCOMPARE(PayAccrual(*db, 2, QDate(2026, 3, 5), PayMethod::Cash, {}, QDate(2026, 3, 5), 1), MoneyRefusal::None);
    main->resize(1100, 500);
    TPaymentsJournalFrame *journal = openPaymentsJournal();
    main->act_RecShowDel->trigger();
    // Short waits let painting finish before each grab.
    QTest::qWait(100);
    main->grab().save(folder + "/pay_journal.png");
    QVERIFY(journal->Grid->focusId(1));
    whenModal([&](QWidget *w) {
        QTest::qWait(100);
        w->grab().save(folder + "/pay_form.png");
        QTest::mouseClick(as<TPaymentsPayForm>(w)->btn_Cancel, Qt::LeftButton);
    });
    journal->act_RecPay->trigger();
    whenModal([&](QWidget *w) {
        typeText(as<TPaymentsBalanceForm>(w)->ed_Sum, QStringLiteral("250"));
        QTest::qWait(100);
        w->grab().save(folder + "/pay_balance.png");
        QTest::mouseClick(as<TPaymentsBalanceForm>(w)->btn_Cancel, Qt::LeftButton);
    });
    journal->act_BalanceInc->trigger();
    withPaymentsTab(1, [&](TGaragesJournalEditRecForm *form, TGaragesJournalPaymentsFrame *) {
        QTest::qWait(100);
        form->grab().save(folder + "/pay_garage_form.png");
    });
}

// Creates the application object and runs the private slots as test functions, in the order they
// are declared.
QTEST_MAIN(PaymentsTest)
#include "tst_payments.moc"
