// The message and question box: captions, sizes, buttons and results.

#include "core/base/Dialogs.h"
#include "core/widgets/MessageDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

namespace {
// Presses a key in the next modal box once it is up.
void pressInModal(int key)
{
    QTimer::singleShot(0, [key] {
        QWidget *w = QApplication::activeModalWidget();
        QVERIFY(w);
        QTest::keyClick(w, Qt::Key(key));
    });
}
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
    form.Prepare(kind, QStringLiteral("Текст"), false);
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
    QTest::addColumn<int>("key");
    QTest::addColumn<QuestionAnswer>("result");
    QTest::newRow("Enter is yes") << int(Qt::Key_Return) << QuestionAnswer::Yes;
    QTest::newRow("Esc is no") << int(Qt::Key_Escape) << QuestionAnswer::No;
}

void MessageDialogTest::questionAnswers()
{
    QFETCH(int, key);
    QFETCH(QuestionAnswer, result);
    pressInModal(key);
    QCOMPARE(ShowQuestionDialog(nullptr, MessageKind::Question, QStringLiteral("Выйти?")), result);
}

void MessageDialogTest::messageClosesWithEscOrEnter()
{
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        pressInModal(key);
        ShowMessageDialog(nullptr, MessageKind::Information, QStringLiteral("Готово"));
        QVERIFY(!QApplication::activeModalWidget());
    }
}

QTEST_MAIN(MessageDialogTest)
#include "tst_messagedialog.moc"
