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
    void sizes();
    void questionAnswers_data();
    void questionAnswers();
    void messageClosesWithEscOrEnter();
};

void MessageDialogTest::captions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::newRow("information") << 0 << "Информация!";
    QTest::newRow("question") << 1 << "Внимание!";
    QTest::newRow("warning") << 2 << "Внимание!";
    QTest::newRow("error") << 3 << "Ошибка!";
    QTest::newRow("other") << 7 << "Внимание!";
}

void MessageDialogTest::captions()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    TMessageDialogForm form;
    form.Prepare(kind, QStringLiteral("Текст"), false);
    QCOMPARE(form.windowTitle(), caption);
    QCOMPARE(form.im_Info->isVisibleTo(&form), kind == 0);
    QCOMPARE(form.im_Question->isVisibleTo(&form), kind == 1);
    QCOMPARE(form.im_Warning->isVisibleTo(&form), kind == 2);
    QCOMPARE(form.im_Error->isVisibleTo(&form), kind == 3);
    QCOMPARE(form.btn_Yes->text(), QStringLiteral("&Закрыть"));
    QVERIFY(!form.btn_No->isVisibleTo(&form));
}

void MessageDialogTest::sizes()
{
    TMessageDialogForm one;
    one.Prepare(0, QStringLiteral("Коротко"), false);
    QCOMPARE(one.height(), 105);
    QCOMPARE(one.width(), 297);
    QCOMPARE(one.btn_Yes->y(), 105 - 55);
    QCOMPARE(one.btn_Yes->x(), 297 - 95);

    TMessageDialogForm three;
    three.Prepare(1, QStringLiteral("один\nдва\nтри"), true);
    QCOMPARE(three.height(), three.lb_Message->height() + 82);
    QCOMPARE(three.lb_Message->y(), 8);
    QCOMPARE(three.btn_No->x(), three.width() - 95);
    QCOMPARE(three.btn_Yes->x(), three.width() - 184);
    QCOMPARE(three.btn_Yes->text(), QStringLiteral("&Да"));

    TMessageDialogForm wide;
    wide.Prepare(2, QString(80, QLatin1Char('W')), false);
    QVERIFY(wide.lb_Message->width() > 233);
    QCOMPARE(wide.width(), wide.lb_Message->width() + 70);
    QCOMPARE(wide.btn_Yes->x(), wide.width() - 95);
}

void MessageDialogTest::questionAnswers_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter is yes") << int(Qt::Key_Return) << 1;
    QTest::newRow("Esc is no") << int(Qt::Key_Escape) << 2;
}

void MessageDialogTest::questionAnswers()
{
    QFETCH(int, key);
    QFETCH(int, result);
    pressInModal(key);
    QCOMPARE(ShowQuestionDialog(nullptr, 1, QStringLiteral("Выйти?")), result);
}

void MessageDialogTest::messageClosesWithEscOrEnter()
{
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
        pressInModal(key);
        ShowMessageDialog(nullptr, 0, QStringLiteral("Готово"));
        QVERIFY(!QApplication::activeModalWidget());
    }
}

QTEST_MAIN(MessageDialogTest)
#include "tst_messagedialog.moc"
