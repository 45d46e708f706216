// The message and question box: captions, sizes, buttons and results.

#include "core/base/Dialogs.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/MessageDialog.h"

#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTimer>
#include <QtTest>

namespace {
// Presses a key in the next modal box once it is up, where the keyboard
// sends it: to the widget with the focus.
void pressInModal(int key)
{
    QTimer::singleShot(0, [key] {
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY(w);
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key(key));
    });
}

// Checks the box that is up: it lies on its screen, with its text and its
// button inside it, then closes it. `text` receives the text it shows.
void checkBoxFitsTheScreen(QString *text)
{
    QTimer::singleShot(0, [text] {
        auto *box = qobject_cast<TMessageDialogForm *>(QApplication::activeModalWidget());
        QVERIFY(box);
        const auto close = qScopeGuard([box] { box->btn_Yes->click(); }); // a failed check ends no test in a box that stays up
        *text = box->lb_Message->text();
        const QRect screen = box->screen()->availableGeometry();
        const QRect inside = box->rect();
        QVERIFY2(box->frameGeometry().width() <= screen.width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(box->frameGeometry().width()).arg(screen.width())));
        QVERIFY(box->frameGeometry().height() <= screen.height());
        QVERIFY(inside.contains(box->lb_Message->geometry()));
        QVERIFY(inside.contains(box->btn_Yes->geometry()));
    });
}

// Every question names the answer Enter gives where it is asked: a question
// that leaves it out does not build, so none says «Да» to Enter by being
// forgotten.
template <typename... Args>
constexpr bool AsksWith = requires(Args... args) { ShowQuestionDialog(args...); };
template <typename... Args>
constexpr bool PreparesWith = requires(TMessageDialogForm &form, Args... args) { form.Prepare(args...); };
static_assert(AsksWith<QObject *, MessageKind, QString, QuestionAnswer>);
static_assert(!AsksWith<QObject *, MessageKind, QString>);
static_assert(PreparesWith<MessageKind, QString, bool, QuestionAnswer>);
static_assert(!PreparesWith<MessageKind, QString, bool>);
} // namespace

class MessageDialogTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallMessageDialogs(); }
    void captions_data();
    void captions();
    void questionAnswers_data();
    void questionAnswers();
    void messageClosesWithEscOrEnter();
    void longRefusedPasteFitsTheScreen();
    void longLineWrapsToTheScreen();
};

void MessageDialogTest::captions_data()
{
    QTest::addColumn<MessageKind>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("information") << MessageKind::Information << "Информация!";
    QTest::newRow("question") << MessageKind::Question << "Внимание!";
    QTest::newRow("warning") << MessageKind::Warning << "Внимание!";
    QTest::newRow("error") << MessageKind::Error << "Ошибка!";
    QTest::newRow("other") << MessageKind(7) << "Внимание!";
}

void MessageDialogTest::captions()
{
    QFETCH(MessageKind, kind);
    QFETCH(QString, caption);
    TMessageDialogForm form;
    form.Prepare(kind, QStringLiteral("Текст"), false, QuestionAnswer::Yes);
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(form.im_Info->isVisibleTo(&form), kind == MessageKind::Information);
    QCOMPARE(form.im_Question->isVisibleTo(&form), kind == MessageKind::Question);
    QCOMPARE(form.im_Warning->isVisibleTo(&form), kind == MessageKind::Warning);
    QCOMPARE(form.im_Error->isVisibleTo(&form), kind == MessageKind::Error);
    QCOMPARE(form.btn_Yes->text(), QStringLiteral("&Закрыть"));
    QVERIFY(!form.btn_No->isVisibleTo(&form));
}

void MessageDialogTest::questionAnswers_data()
{
    QTest::addColumn<QuestionAnswer>("byDefault");
    QTest::addColumn<int>("key");
    QTest::addColumn<QuestionAnswer>("result");
    QTest::newRow("Enter is yes") << QuestionAnswer::Yes << int(Qt::Key_Return) << QuestionAnswer::Yes;
    QTest::newRow("keypad Enter is yes") << QuestionAnswer::Yes << int(Qt::Key_Enter) << QuestionAnswer::Yes;
    QTest::newRow("Esc is no") << QuestionAnswer::Yes << int(Qt::Key_Escape) << QuestionAnswer::No;
    // A question whose yes makes or removes something.
    QTest::newRow("no by default: Enter is no") << QuestionAnswer::No << int(Qt::Key_Return) << QuestionAnswer::No;
    QTest::newRow("no by default: keypad Enter is no") << QuestionAnswer::No << int(Qt::Key_Enter) << QuestionAnswer::No;
    QTest::newRow("no by default: Space is no") << QuestionAnswer::No << int(Qt::Key_Space) << QuestionAnswer::No;
    QTest::newRow("no by default: Esc is no") << QuestionAnswer::No << int(Qt::Key_Escape) << QuestionAnswer::No;
}

void MessageDialogTest::questionAnswers()
{
    QFETCH(QuestionAnswer, byDefault);
    QFETCH(int, key);
    QFETCH(QuestionAnswer, result);
    pressInModal(key);
    QCOMPARE(ShowQuestionDialog(nullptr, MessageKind::Question, QStringLiteral("Выйти?"), byDefault), result);
}

void MessageDialogTest::messageClosesWithEscOrEnter()
{
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        pressInModal(key);
        ShowMessageDialog(nullptr, MessageKind::Information, QStringLiteral("Готово"));
        QVERIFY(!QApplication::activeModalWidget());
    }
}

// 10,000 digits pasted into an amount: the box names the start of them and
// stays on the screen.
void MessageDialogTest::longRefusedPasteFitsTheScreen()
{
    QWidget form;
    auto *money = new TKtCurrencyEdit(&form);
    money->SetAllowNegativeValues(false);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    money->setFocus();
    QApplication::clipboard()->setText(QString(10000, QLatin1Char('9')));
    QString shown;
    checkBoxFitsTheScreen(&shown);
    QTest::keyClick(money, Qt::Key_V, Qt::ControlModifier);
    QVERIFY2(shown.startsWith(QLatin1Char('"') + QString(39, QLatin1Char('9')) + QStringLiteral("…\"")), qPrintable(shown));
    QVERIFY(money->text().isEmpty());
}

// A message line wider than the screen is wrapped between its words.
void MessageDialogTest::longLineWrapsToTheScreen()
{
    QStringList words;
    for (int i = 0; i < 300; ++i)
        words << QStringLiteral("слово%1").arg(i);
    QString shown;
    checkBoxFitsTheScreen(&shown);
    ShowMessageDialog(nullptr, MessageKind::Warning, words.join(QLatin1Char(' ')));
    QCOMPARE(shown, words.join(QLatin1Char(' ')));
}

QTEST_MAIN(MessageDialogTest)
#include "tst_messagedialog.moc"
