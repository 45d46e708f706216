// Keys pressed on a real X server (Xvfb with openbox, keys sent by xdotool
// through XTest), so that they go through the platform's key mapping as a
// keyboard's do: Ctrl with the keypad's plus and minus opens the top-up and
// write-off forms, with and without NumLock, in the payments journal and on
// the garage form's payments tab; the main keyboard's Ctrl+-, Ctrl+= and
// Ctrl++ open nothing; Ctrl or Alt with a keypad key types nothing into a
// form's field and, outside the lists that own it, opens nothing; Enter on
// the privilege form's discount grid does not save the form; the Menu key
// and Shift+F10 open the list's context menu on the focused row.

#include "app/Application.h"
#include "catalogs/OrdersCatalogEditRecForm.h"
#include "catalogs/PrivilegesCatalogEditRecForm.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "journals/GaragesJournalEditRecForm.h"
#include "journals/GaragesJournalFrame.h"
#include "journals/GaragesJournalPaymentsList.h"
#include "journals/PaymentForms.h"
#include "journals/PaymentsJournalFrame.h"
#include "JournalTestSupport.h"
#include "RealXServer.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

namespace {
QString noXServer; // why there is none, when there is none

// The native modifier state of the last key press from the keypad
// (NumLock's own aside), as the X server reported it, and the release of
// Shift that ends the keys sent by sendKeys.
class KeypadKeyWatch : public QObject
{
public:
    KeypadKeyWatch() { qApp->installEventFilter(this); }
    quint32 nativeModifiers = 0;
    bool seen = false;
    bool shiftReleased = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::KeyPress && type != QEvent::KeyRelease) || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (type == QEvent::KeyPress && key->modifiers() & Qt::KeypadModifier && key->key() != Qt::Key_NumLock) {
            nativeModifiers = key->nativeModifiers();
            seen = true;
        }
        if (type == QEvent::KeyRelease && key->key() == Qt::Key_Shift)
            shiftReleased = true;
        return false;
    }
};

constexpr quint32 NumLockMask = 0x10; // Mod2, NumLock in the X server's default keymap

// `keys` with NumLock on around them when asked.
QStringList withNumLock(const QStringList &keys, bool numLock)
{
    return numLock ? QStringList{QStringLiteral("Num_Lock")} + keys + QStringList{QStringLiteral("Num_Lock")} : keys;
}

// Sends `keys` (NumLock on around them when asked) and returns once the
// application has had every one of them: Shift, pressed and released after
// them, is through. Empty when they went as asked (a keypad key among them
// with NumLock as asked), else what went wrong.
QString sendKeys(const QStringList &keys, bool numLock)
{
    KeypadKeyWatch watch;
    if (!RealXServer::keys(withNumLock(keys, numLock) + QStringList{QStringLiteral("shift")}))
        return QStringLiteral("xdotool failed");
    if (!QTest::qWaitFor([&] { return watch.shiftReleased; }, 10000))
        return QStringLiteral("the keys did not come through");
    if ((numLock && !watch.seen) || (watch.seen && bool(watch.nativeModifiers & NumLockMask) != numLock))
        return QStringLiteral("NumLock was not %1").arg(QLatin1String(numLock ? "on" : "off"));
    return {};
}

// A click of the left button at the middle of a table's cell.
void clickCell(QTableWidget *grid, int row, int column)
{
    const QRect cell = grid->visualItemRect(grid->item(row, column));
    QVERIFY(RealXServer::click(grid->viewport()->mapToGlobal(cell.center())));
}

QString queryText(Database &db, const QString &sql)
{
    Statement q = db.prepare(sql);
    return q.step() ? q.text(q.columnName(0)) : QStringLiteral("no row");
}

// The fields of the table of keys typed into forms.
enum class Field { GarageName, ChargeName, ChargeSum, ChargeDate, TopUpSum };

// Runs f on the next popup menu once it is up, then closes it. Gives up
// after five seconds.
void whenPopup(std::function<void(QMenu *)> f)
{
    auto *timer = new QTimer(modalHandlers);
    timer->setInterval(10);
    auto waited = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, f, waited] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        *waited += timer->interval();
        if (!menu && *waited < 5000)
            return;
        timer->stop();
        timer->deleteLater();
        if (!menu)
            return;
        f(menu);
        menu->close();
    });
    timer->start();
}
} // namespace

class X11KeysTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keypadKeysInPaymentsJournal_data();
    void keypadKeysInPaymentsJournal();
    void keypadKeysOnGaragePaymentsTab_data();
    void keypadKeysOnGaragePaymentsTab();
    void keypadKeysTypeNothingInFields_data();
    void keypadKeysTypeNothingInFields();
    void enterOnDiscountGridKeepsPrivilegeForm_data();
    void enterOnDiscountGridKeepsPrivilegeForm();
    void menuKeysOpenContextMenu_data();
    void menuKeysOpenContextMenu();

private:
    TPaymentsJournalFrame *openPaymentsJournal();
    // Sends `keys`, NumLock on around them when asked, and gives the title
    // of the form they opened (empty: none within the wait).
    QString formOpenedBy(const QStringList &keys, bool numLock);
    // Focuses `field` of the form up now, types `typed` into it and then
    // `keys`; gives the field's text after them, or what went wrong.
    QString typeIntoField(QWidget *field, const QString &typed, const QStringList &keys, bool numLock);

    std::unique_ptr<JournalTestWindow> fixture;
    std::unique_ptr<LocaleGuard> locale;
};

void X11KeysTest::init()
{
    if (!noXServer.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no X server for real keys: ") + noXServer));
    locale = std::make_unique<LocaleGuard>(QLocale(QLocale::Russian, QLocale::Russia));
    fixture = std::make_unique<JournalTestWindow>();
    CurrentUserID = 3;
    AddPaymentsFixture(fixture->db);
    fixture->main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(fixture->main.get()));
}

void X11KeysTest::cleanup()
{
    fixture.reset();
    locale.reset();
}

TPaymentsJournalFrame *X11KeysTest::openPaymentsJournal()
{
    fixture->main->act_JournalPayments->trigger();
    TPaymentsJournalFrame *journal = TPaymentsJournalFrame::GetInstance();
    journal->Grid->setFocus();
    return journal;
}

QString X11KeysTest::formOpenedBy(const QStringList &keys, bool numLock)
{
    KeypadKeyWatch watch;
    // The form is the next modal window over the one open now (the garage
    // form, on its tab).
    auto title = std::make_shared<QString>();
    whenModal(
        [title](QWidget *w) {
            *title = w->windowTitle().section(QLatin1Char('#'), 0, 0);
            closeModal(w);
        },
        5000, QApplication::activeModalWidget());
    const bool keysSent = RealXServer::keys(withNumLock(keys, numLock));
    // Every key sent is through once a form has come and gone, or the wait ends.
    const bool opened = keysSent && QTest::qWaitFor([&] { return !title->isEmpty(); });
    if (!keysSent)
        return QStringLiteral("xdotool failed");
    if (!opened)
        return {};
    if (!watch.seen || bool(watch.nativeModifiers & NumLockMask) != numLock)
        return QStringLiteral("NumLock was not %1").arg(QLatin1String(numLock ? "on" : "off"));
    return *title;
}

QString X11KeysTest::typeIntoField(QWidget *field, const QString &typed, const QStringList &keys, bool numLock)
{
    field->setFocus();
    if (!QTest::qWaitFor([&] { return field->hasFocus(); }))
        return QStringLiteral("the field did not take the focus");
    auto *edit = qobject_cast<QLineEdit *>(field);
    if (!edit)
        edit = field->findChild<QLineEdit *>();
    if (!RealXServer::type(typed))
        return QStringLiteral("xdotool failed");
    if (!QTest::qWaitFor([&] { return edit->text() == typed; }))
        return QStringLiteral("typed \"%1\", the field shows \"%2\"").arg(typed, edit->text());
    const QString sent = sendKeys(keys, numLock);
    if (!sent.isEmpty())
        return sent;
    return edit->text();
}

void X11KeysTest::keypadKeysInPaymentsJournal_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("numLock");
    QTest::addColumn<QString>("form");
    const QString topUp = QStringLiteral(" Пополнение баланса ");
    const QString writeOff = QStringLiteral(" Списание с баланса ");
    QTest::newRow("Ctrl+Num+") << QStringList{"ctrl+KP_Add"} << false << topUp;
    QTest::newRow("Ctrl+Num-") << QStringList{"ctrl+KP_Subtract"} << false << writeOff;
    QTest::newRow("Ctrl+Num+, NumLock on") << QStringList{"ctrl+KP_Add"} << true << topUp;
    QTest::newRow("Ctrl+Num-, NumLock on") << QStringList{"ctrl+KP_Subtract"} << true << writeOff;
    // The main keyboard's keys come first: a form they opened would be the one seen.
    QTest::newRow("main keyboard's Ctrl+-, Ctrl+=, Ctrl++ open nothing")
        << QStringList{"ctrl+minus", "ctrl+equal", "ctrl+plus", "ctrl+KP_Subtract"} << false << writeOff;
}

void X11KeysTest::keypadKeysInPaymentsJournal()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, numLock);
    QFETCH(QString, form);
    TPaymentsJournalFrame *journal = openPaymentsJournal();
    QVERIFY(journal->Grid->focusId(1));
    QTRY_VERIFY(journal->Grid->hasFocus());
    QCOMPARE(formOpenedBy(keys, numLock), form);
}

void X11KeysTest::keypadKeysOnGaragePaymentsTab_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("form");
    QTest::newRow("Ctrl+Num+") << QStringList{"ctrl+KP_Add"} << QStringLiteral(" Пополнение баланса ");
    QTest::newRow("Ctrl+Num-, after the main keyboard's Ctrl+-") << QStringList{"ctrl+minus", "ctrl+KP_Subtract"}
                                                                 << QStringLiteral(" Списание с баланса ");
}

void X11KeysTest::keypadKeysOnGaragePaymentsTab()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, form);
    fixture->main->act_JournalGarages->trigger();
    QVERIFY(TGaragesJournalFrame::GetInstance()->Grid->focusId(1));
    QString opened;
    bool ran = false;
    whenModal([&](QWidget *w) {
        auto *garage = qobject_cast<TGaragesJournalEditRecForm *>(w);
        QVERIFY(garage);
        ran = true;
        garage->PageControl->setCurrentWidget(garage->tab_Payments);
        garage->frm_Payments->Grid->setFocus();
        QTRY_VERIFY(garage->frm_Payments->Grid->hasFocus());
        opened = formOpenedBy(keys, false);
        garage->done(2);
    });
    fixture->main->act_RecEdit->trigger();
    QVERIFY(ran);
    QCOMPARE(opened, form);
}

void X11KeysTest::keypadKeysTypeNothingInFields_data()
{
    QTest::addColumn<int>("fieldCode");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("numLock");
    QTest::addColumn<QString>("stored");
    const struct {
        Field field;
        const char *name;
        const char *typed;
        const char *stored;
    } fields[] = {
        // The garage form holds the payments list whose Ctrl+Num+ is a
        // top-up, shown on its tab below the field.
        {Field::GarageName, "garage form's «Машиноместо»", "17", "17"},
        {Field::ChargeName, "new charge's «Наименование»", "abc", "abc"},
        {Field::ChargeSum, "new charge's «Сумма платежа»", "12", "1200"},
        {Field::ChargeDate, "new charge's «Дата платежа»", "15.06.2026", "2026-06-15"},
        {Field::TopUpSum, "top-up's «Сумма»", "12", "1200"},
    };
    for (const auto &f : fields)
        for (const char *key : {"ctrl+KP_Add", "ctrl+KP_Subtract"})
            for (bool numLock : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2%3").arg(QString::fromUtf8(f.name), QLatin1String(key),
                                                                        QLatin1String(numLock ? ", NumLock on" : ""))))
                    << int(f.field) << QString::fromLatin1(f.typed) << QStringList{QString::fromLatin1(key)} << numLock
                    << QString::fromLatin1(f.stored);
    // The other keypad keys that type with NumLock on, and Alt.
    for (const char *key : {"ctrl+KP_1", "ctrl+KP_Decimal", "alt+KP_Add", "alt+KP_5"})
        QTest::newRow(qPrintable(QStringLiteral("new charge's «Наименование», %1, NumLock on").arg(QLatin1String(key))))
            << int(Field::ChargeName) << QStringLiteral("abc") << QStringList{QString::fromLatin1(key)} << true << QStringLiteral("abc");
    QTest::newRow("new charge's «Сумма платежа», ctrl+KP_Decimal, NumLock on")
        << int(Field::ChargeSum) << QStringLiteral("12") << QStringList{QStringLiteral("ctrl+KP_Decimal")} << true << QStringLiteral("1200");
}

// The text stays as typed, the save stores it, and no form opens on the way
// (the tests' guard fails on any modal window nobody waits for).
void X11KeysTest::keypadKeysTypeNothingInFields()
{
    QFETCH(int, fieldCode);
    QFETCH(QString, typed);
    QFETCH(QStringList, keys);
    QFETCH(bool, numLock);
    QFETCH(QString, stored);
    const auto field = Field(fieldCode);
    Database &db = fixture->db;
    QString shown;
    bool ran = false;
    auto saved = [&](QWidget *w, QPushButton *save) {
        QTest::mouseClick(save, Qt::LeftButton);
        QVERIFY2(!w->isVisible(), "the form did not close with its save");
    };
    if (field == Field::GarageName) {
        fixture->main->act_JournalGarages->trigger();
        QVERIFY(TGaragesJournalFrame::GetInstance()->Grid->focusId(1));
        whenModal([&](QWidget *w) {
            auto *garage = qobject_cast<TGaragesJournalEditRecForm *>(w);
            QVERIFY(garage);
            ran = true;
            // With the payments tab open its top-up and write-off are enabled.
            garage->PageControl->setCurrentWidget(garage->tab_Payments);
            QVERIFY(garage->frm_Payments->act_BalanceInc->isEnabled());
            garage->ed_Name->clear();
            shown = typeIntoField(garage->ed_Name, typed, keys, numLock);
            saved(w, garage->btn_Save);
        });
        fixture->main->act_RecEdit->trigger();
        QVERIFY(ran);
        QCOMPARE(shown, typed);
        QCOMPARE(queryText(db, "SELECT name FROM tbl_catalog_garages WHERE id=1"), stored);
        return;
    }
    if (field == Field::TopUpSum) {
        TPaymentsJournalFrame *journal = openPaymentsJournal();
        QVERIFY(journal->Grid->focusId(1));
        whenModal([&](QWidget *w) {
            auto *topUp = qobject_cast<TPaymentsBalanceForm *>(w);
            QVERIFY(topUp);
            ran = true;
            shown = typeIntoField(topUp->ed_Sum, typed, keys, numLock);
            saved(w, topUp->btn_Save);
        });
        journal->act_BalanceInc->trigger();
        QVERIFY(ran);
        QCOMPARE(shown, typed);
        QCOMPARE(queryText(db, "SELECT CAST(ROUND(order_sum * 100) AS INTEGER) || ' ' || garage_id FROM tbl_journal_payments "
                               "WHERE order_id=0"),
                 stored + QStringLiteral(" 1"));
        return;
    }
    TOrdersCatalogEditRecForm charge(fixture->main.get(), FormMode::Add, 0);
    whenModal([&](QWidget *) {
        ran = true;
        // The fields not under test hold a charge that saves.
        charge.cb_OrderType->setCurrentIndex(0);
        charge.ed_Name->setText(QStringLiteral("Сбор"));
        charge.cb_OrderFreq->setCurrentIndex(0);
        charge.dt_OrderDate->SetValue(QDate(2026, 6, 1));
        charge.ed_OrderSum->SetValue(Money::fromKopecks(10000));
        QWidget *typedInto = nullptr;
        switch (field) {
        case Field::ChargeName:
            charge.ed_Name->clear();
            typedInto = charge.ed_Name;
            break;
        case Field::ChargeSum:
            charge.ed_OrderSum->SetValue(std::nullopt);
            typedInto = charge.ed_OrderSum;
            break;
        default:
            charge.dt_OrderDate->SetValue(QVariant());
            typedInto = charge.dt_OrderDate;
            break;
        }
        shown = typeIntoField(typedInto, typed, keys, numLock);
        saved(&charge, charge.btn_Save);
    });
    charge.exec();
    QVERIFY(ran);
    QCOMPARE(shown, typed);
    const char *column = field == Field::ChargeName ? "name"
                         : field == Field::ChargeSum ? "CAST(ROUND(order_sum * 100) AS INTEGER)"
                                                     : "order_date";
    QCOMPARE(queryText(db, QStringLiteral("SELECT %1 FROM tbl_catalog_orders WHERE id=(SELECT MAX(id) FROM tbl_catalog_orders)")
                               .arg(QLatin1String(column))),
             stored);
}

void X11KeysTest::enterOnDiscountGridKeepsPrivilegeForm_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Enter") << "Return";
    QTest::newRow("keypad's Enter") << "KP_Enter";
}

// Enter on the charge's name in the discount grid (a cell that cannot be
// edited, reached by a click) neither saves nor closes the form.
void X11KeysTest::enterOnDiscountGridKeepsPrivilegeForm()
{
    QFETCH(QString, key);
    Database &db = fixture->db;
    db.exec("INSERT INTO tbl_catalog_privileges_orders (dc, uc, privilege_id, order_id, discount) VALUES ('2026-01-10', 0, 1, 5, 30)");
    TPrivilegesCatalogEditRecForm form(fixture->main.get(), FormMode::Edit, 1);
    bool openAfterEnter = false;
    whenModal([&](QWidget *) {
        clickCell(form.Grid, 0, 0);
        QTRY_VERIFY(form.Grid->hasFocus());
        QCOMPARE(form.Grid->currentColumn(), 0);
        const QString sent = sendKeys({key}, false);
        QVERIFY2(sent.isEmpty(), qPrintable(sent));
        openAfterEnter = form.isVisible();
        if (form.isVisible())
            QTest::mouseClick(form.btn_Cancel, Qt::LeftButton);
    });
    QCOMPARE(form.exec(), 2);
    QVERIFY(openAfterEnter);
    QCOMPARE(queryText(db, "SELECT IFNULL(du, 'not saved') FROM tbl_catalog_privileges WHERE id=1"), QStringLiteral("not saved"));
}

void X11KeysTest::menuKeysOpenContextMenu_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Menu") << "Menu";
    QTest::newRow("Shift+F10") << "shift+F10";
}

// The menu opens over the focused row and offers the record's items, the
// top-up and write-off among them.
void X11KeysTest::menuKeysOpenContextMenu()
{
    QFETCH(QString, key);
    TPaymentsJournalFrame *journal = openPaymentsJournal();
    QVERIFY(journal->Grid->focusId(2));
    QTRY_VERIFY(journal->Grid->hasFocus());
    const QRect row = journal->Grid->visualRect(journal->Grid->currentIndex());
    const QRect rowOnScreen(journal->Grid->viewport()->mapToGlobal(row.topLeft()), row.size());
    QString menuName;
    QList<QAction *> offered;
    QPoint at;
    whenPopup([&](QMenu *menu) {
        menuName = menu->objectName();
        offered = menu->actions();
        at = menu->pos();
    });
    QVERIFY(RealXServer::keys({key}));
    QTRY_VERIFY(!menuName.isEmpty());
    QCOMPARE(menuName, journal->GridPopupMenu->objectName());
    QVERIFY(offered.contains(journal->act_BalanceInc));
    QVERIFY(offered.contains(journal->act_BalanceDec));
    QVERIFY(offered.contains(journal->act_RecPay));
    QVERIFY2(at.y() >= rowOnScreen.top() && at.y() <= rowOnScreen.bottom(),
             qPrintable(QStringLiteral("menu at y %1, row from %2 to %3").arg(at.y()).arg(rowOnScreen.top()).arg(rowOnScreen.bottom())));
}

int main(int argc, char *argv[])
{
    RealXServer server;
    noXServer = server.start();
    if (!noXServer.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    X11KeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11keys.moc"
