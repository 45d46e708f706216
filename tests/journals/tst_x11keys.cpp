// Keys of the payments lists pressed on a real X server (Xvfb with openbox,
// keys sent by xdotool through XTest), so that they go through the
// platform's key mapping as a keyboard's do: Ctrl with the keypad's plus and
// minus opens the top-up and write-off forms, with and without NumLock, in
// the payments journal and on the garage form's payments tab; the main
// keyboard's Ctrl+-, Ctrl+= and Ctrl++ open nothing; the Menu key and
// Shift+F10 open the list's context menu on the focused row.

#include "journals/GaragesJournalEditRecForm.h"
#include "journals/GaragesJournalFrame.h"
#include "journals/GaragesJournalPaymentsList.h"
#include "journals/PaymentsJournalFrame.h"
#include "JournalTestSupport.h"
#include "RealXServer.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QTabWidget>
#include <QtTest>

namespace {
QString noXServer; // why there is none, when there is none

// The native modifier state of the last key press of the keypad's plus or
// minus, as the X server reported it.
class KeypadKeyWatch : public QObject
{
public:
    KeypadKeyWatch() { qApp->installEventFilter(this); }
    quint32 nativeModifiers = 0;
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->modifiers() & Qt::KeypadModifier && (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) {
                nativeModifiers = key->nativeModifiers();
                seen = true;
            }
        }
        return false;
    }
};

constexpr quint32 NumLockMask = 0x10; // Mod2, NumLock in the X server's default keymap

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
    void menuKeysOpenContextMenu_data();
    void menuKeysOpenContextMenu();

private:
    TPaymentsJournalFrame *openPaymentsJournal();
    // Sends `keys`, NumLock on around them when asked, and gives the title
    // of the form they opened (empty: none within the wait).
    QString formOpenedBy(const QStringList &keys, bool numLock);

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
    QStringList sent = keys;
    if (numLock)
        sent = QStringList{QStringLiteral("Num_Lock")} + keys + QStringList{QStringLiteral("Num_Lock")};
    const bool keysSent = RealXServer::keys(sent);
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
    QApplication app(argc, argv);
    X11KeysTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11keys.moc"
