// The test harness itself: a dialog nobody expects ends its test at once
// with a failure that names it, instead of holding the test program until
// ctest's timeout. Each planted case runs in a child run of this program
// ("--planted <case>"), whose failures and end the test reads.

#include "TestSupport.h"

#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

// A dialog as a program's form would be, with a caption, a text and a close button.
class PlantedDialog : public QDialog
{
    Q_OBJECT
public:
    QPushButton *btn_Close;
    PlantedDialog()
    {
        setObjectName(QStringLiteral("PlantedForm"));
        setWindowTitle(QStringLiteral("Посторонняя форма"));
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Текст формы"), this));
        btn_Close = new QPushButton(QStringLiteral("Закрыть"), this);
        layout->addWidget(btn_Close);
        connect(btn_Close, &QPushButton::clicked, this, &QDialog::accept);
    }
};

// The planted cases; each prints "went on" when the code after its dialog ran.
class PlantedCases : public QObject
{
    Q_OBJECT
private slots:
    void init() { handlers = std::make_unique<ModalHandlersScope>(); }
    void cleanup() { handlers.reset(); }

    void windowNobodyWaitsFor()
    {
        PlantedDialog().exec();
        qInfo("went on");
    }

    void handlerCheckFailsWithItsWindowOpen()
    {
        whenModal([](QWidget *w) { QCOMPARE(w->objectName(), QStringLiteral("OtherForm")); });
        PlantedDialog().exec();
        qInfo("went on");
    }

    void handlerLeavesItsWindowOpen()
    {
        DialogRecorder dialogs;
        whenModal([](QWidget *) { ShowMessageDialog(nullptr, MessageKind::Warning, QStringLiteral("Сохранение отклонено")); });
        PlantedDialog().exec();
        qInfo("went on");
    }

    void nestedWindowNobodyWaitsFor()
    {
        PlantedDialog outer;
        outer.setObjectName(QStringLiteral("OuterForm"));
        whenModal([&](QWidget *) {
            PlantedDialog().exec();
            QTest::mouseClick(outer.btn_Close, Qt::LeftButton);
        });
        QCOMPARE(outer.exec(), int(QDialog::Accepted));
        qInfo("went on");
    }

    void messageBoxNobodyAnswers()
    {
        PlantedDialog owner;
        ShowMessageDialog(&owner, MessageKind::Error, QStringLiteral("Ошибка записи"));
        QCOMPARE(ShowQuestionDialog(nullptr, MessageKind::Question, QStringLiteral("Удалить запись?"), QuestionAnswer::No), QuestionAnswer::No);
        qInfo("went on");
    }

    void expectedWindowPasses()
    {
        whenModal([](QWidget *w) { QTest::mouseClick(static_cast<PlantedDialog *>(w)->btn_Close, Qt::LeftButton); });
        QCOMPARE(PlantedDialog().exec(), int(QDialog::Accepted));
        qInfo("went on");
    }

private:
    std::unique_ptr<ModalHandlersScope> handlers;
};

class HarnessTest : public QObject
{
    Q_OBJECT
private slots:
    void plantedDialogFailsAtOnce_data();
    void plantedDialogFailsAtOnce();
};

void HarnessTest::plantedDialogFailsAtOnce_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<QStringList>("failures"); // what the failure lines name, one entry per line
    const QString form = QStringLiteral("\"PlantedForm\" titled \"Посторонняя форма\" showing \"Текст формы\"");
    QTest::newRow("a window nobody waits for") << "windowNobodyWaitsFor" << QStringList{"unexpected modal window PlantedDialog " + form};
    QTest::newRow("a handler's check fails") << "handlerCheckFailsWithItsWindowOpen" << QStringList{"Compared values are not the same"};
    QTest::newRow("a handler leaves its window open")
        << "handlerLeavesItsWindowOpen"
        << QStringList{"modal window PlantedDialog " + form + " is still open after its handler; message boxes meanwhile: \"Сохранение отклонено\""};
    QTest::newRow("a nested window nobody waits for")
        << "nestedWindowNobodyWaitsFor" << QStringList{"unexpected modal window PlantedDialog " + form};
    QTest::newRow("message and question boxes nobody answers")
        << "messageBoxNobodyAnswers"
        << QStringList{"unexpected message box (error) over PlantedDialog \"PlantedForm\": \"Ошибка записи\"",
                       "unexpected question box (question) over no window: \"Удалить запись?\""};
    QTest::newRow("an expected window") << "expectedWindowPasses" << QStringList{};
}

void HarnessTest::plantedDialogFailsAtOnce()
{
    QFETCH(QString, planted);
    QFETCH(QStringList, failures);
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--planted"), planted});
    // A dialog left waiting would hold the child until killed; it ends in about a second.
    QVERIFY2(child.waitForFinished(60000), "the planted dialog still holds the test after a minute");
    const QString output = QString::fromUtf8(child.readAll());
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QStringList failed;
    for (const QString &line : output.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("FAIL!")))
            failed << line;
    QVERIFY2(failed.size() == failures.size(), qPrintable(output));
    for (int i = 0; i < failures.size(); ++i)
        QVERIFY2(failed[i].contains(failures[i]), qPrintable(output));
    QCOMPARE(child.exitCode(), failures.isEmpty() ? 0 : 1); // one failed test function
    QVERIFY2(output.contains(QLatin1String("went on")), qPrintable(output));
}

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--planted") == 0) {
        PlantedCases planted;
        return QTest::qExec(&planted, {QString::fromLocal8Bit(argv[0]), QString::fromLocal8Bit(argv[2])});
    }
    HarnessTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_harness.moc"
