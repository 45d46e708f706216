// A refused amount or date left by real keys and clicks through an X server
// with a window manager: the warning box takes the window's activation while
// it is open, the release of a click that opened it never reaches the form,
// and the form is activated again when it closes. Each attempt to leave the
// field warns once, and a save button clicked neither saves nor warns twice.

#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "RealMessageBoxes.h"
#include "RealXServer.h"
#include "TestSupport.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
QString noXServer;

// A left click at the middle of `widget`, through the X server.
bool clickThroughXServer(QWidget *widget) { return RealXServer::click(widget->mapToGlobal(widget->rect().center())); }

// A form with an amount that cannot be negative, the field after it, a
// default button that saves once the amount's entry is checked, and a date.
struct EntryForm : QDialog {
    TKtCurrencyEdit *amount = new TKtCurrencyEdit(this);
    QLineEdit *next = new QLineEdit(this);
    QPushButton *save = new QPushButton(QStringLiteral("Сохранить"), this);
    TKtDateEdit *date = new TKtDateEdit(this);
    int saves = 0;
    EntryForm()
    {
        amount->SetAllowNegativeValues(false);
        date->SetMinDate(QDate(1980, 1, 1));
        date->SetMaxDate(QDate(2100, 12, 31));
        next->move(0, 40);
        save->move(0, 80);
        date->move(0, 120);
        save->setDefault(true);
        resize(300, 200);
        connect(save, &QPushButton::clicked, this, [this] {
            if (amount->CheckEntry())
                ++saves;
        });
    }
};
} // namespace

class X11EntryTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void refusedEntryWarnsAtEveryAttempt_data();
    void refusedEntryWarnsAtEveryAttempt();
};

void X11EntryTest::init()
{
    if (!noXServer.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no X server for real keys: ") + noXServer));
}

void X11EntryTest::refusedEntryWarnsAtEveryAttempt_data()
{
    QTest::addColumn<bool>("date"); // else the amount
    // Attempts, one after another: keys as xdotool names them, "click" (into
    // the next field) or "save" (a click on the save button).
    QTest::addColumn<QStringList>("attempts");
    for (const bool date : {false, true}) {
        const char *field = date ? "date" : "amount";
        QTest::addRow("%s: Tab three times", field) << date << QStringList{"Tab", "Tab", "Tab"};
        QTest::addRow("%s: Shift+Tab twice", field) << date << QStringList{"shift+Tab", "shift+Tab"};
        QTest::addRow("%s: Enter, then a click elsewhere", field) << date << QStringList{"Return", "click", "click"};
        QTest::addRow("%s: save twice, then Tab", field) << date << QStringList{"save", "save", "Tab"};
        QTest::addRow("%s: Tab, save, Enter", field) << date << QStringList{"Tab", "save", "Return"};
    }
}

// Every attempt to leave a refused field warns once, the focus coming back
// to it; a click on the save button saves nothing.
void X11EntryTest::refusedEntryWarnsAtEveryAttempt()
{
    QFETCH(bool, date);
    QFETCH(QStringList, attempts);
    const ModalHandlersScope handlers;
    EntryForm form;
    QWidget *field = date ? static_cast<QWidget *>(form.date) : form.amount;
    const QString typed = date ? QStringLiteral("31.02.2026") : QStringLiteral("1,505");
    const QString warning = date ? QStringLiteral("Неверная дата \"31.02.2026\"! Введите дату с 01.01.1980 по 31.12.2100.")
                                 : QStringLiteral("\"1,505\" — больше двух знаков после запятой!");
    QStringList warnings;
    whenModal([&](QWidget *) {
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        QVERIFY(RealXServer::type(typed));
        // Each closed by Return pressed through the X server.
        RealMessageBoxes boxes([] { return RealXServer::keys({QStringLiteral("Return")}); });
        // The last Tab tells that no box came late for the attempts before it.
        const QStringList all = attempts + QStringList{QStringLiteral("Tab")};
        for (int i = 0; i < all.size(); ++i) {
            const QString &attempt = all.at(i);
            if (attempt == QLatin1String("click"))
                QVERIFY(clickThroughXServer(form.next));
            else if (attempt == QLatin1String("save"))
                QVERIFY(clickThroughXServer(form.save));
            else
                QVERIFY(RealXServer::keys({attempt}));
            QTRY_COMPARE(boxes.texts.size(), i + 1);
            QTRY_VERIFY(QApplication::activeWindow() == &form && field->hasFocus());
            warnings = boxes.texts;
            QCOMPARE(boxes.texts, QStringList(i + 1, warning));
        }
        form.reject();
    });
    form.exec();
    QCOMPARE(warnings.size(), attempts.size() + 1);
    QCOMPARE(form.saves, 0);
    QVERIFY(form.next->text().isEmpty());
    QVERIFY(form.amount->IsNull());
    QVERIFY(form.date->Value().isNull());
}

int main(int argc, char *argv[])
{
    RealXServer server;
    noXServer = server.start();
    if (!noXServer.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    X11EntryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_x11entry.moc"
