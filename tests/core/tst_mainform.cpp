// The main window without views: placement and options at exit, the exit
// question, the smallest size, the close action, and the error handler.

#include "core/widgets/Application.h"
#include "core/base/IniFile.h"
#include "core/widgets/MainForm.h"
#include "TestSupport.h"

#include <QAction>
#include <QFile>
#include <QtTest>

class MainFormTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        program = std::make_unique<ProgramFolder>();
        dialogs = std::make_unique<DialogRecorder>();
    }
    void cleanup()
    {
        dialogs.reset();
        program.reset();
        ResetVarsToDefaults();
    }
    void firstShowOpensDatabaseAndRunsWithFullAccessWithoutUsers();
    void exitAnsweredNoWritesNothing();
    void exitWhileMaximizedKeepsNormalPlacement();
    void windowHasMinimumSize();
    void closeWithStartPageClearsLastFrame();
    void uncaughtErrorIsLoggedAndEndsProgram();

private:
    std::unique_ptr<ProgramFolder> program;
    std::unique_ptr<DialogRecorder> dialogs;
};

void MainFormTest::firstShowOpensDatabaseAndRunsWithFullAccessWithoutUsers()
{
    TMainForm main;
    QVERIFY(!QFile::exists(DBFilePath));
    main.show();
    QVERIFY(QFile::exists(DBFilePath));
    QCOMPARE(main.windowTitle(), QStringLiteral("Trellun"));
    QCOMPARE(AccessLevel, 2);
    QVERIFY(main.act_DBBackup->isEnabled());
    QVERIFY(!main.act_RecAdd->isEnabled()); // no view open
    QVERIFY(!main.act_Help->isVisible());   // no help file beside the program
    QCOMPARE(main.Timer->interval(), 3600000);
    QVERIFY(main.Timer->isActive());
    ShowExitDialog = false;
    main.act_ExitExecute();
}

void MainFormTest::exitAnsweredNoWritesNothing()
{
    TMainForm main;
    main.show();
    dialogs->answer = 2;
    QVERIFY(!main.close());
    QVERIFY(main.isVisible());
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Вы действительно хотите выйти из программы?")});
    QVERIFY(!QFile::exists(IniFilePath));
    QVERIFY(IsLogOpen());
    dialogs->answer = 1;
    QVERIFY(main.close());
    QVERIFY(QFile::exists(IniFilePath));
    QVERIFY(!IsLogOpen());
}

void MainFormTest::exitWhileMaximizedKeepsNormalPlacement()
{
    {
        IniFile ini(IniFilePath);
        ini.writeInteger("Main_Window", "Window_State", 0);
        ini.writeInteger("Main_Window", "Window_Left", 120);
        ini.writeInteger("Main_Window", "Window_Top", 90);
        ini.writeInteger("Main_Window", "Window_Width", 700);
        ini.writeInteger("Main_Window", "Window_Height", 500);
    }
    TMainForm main;
    main.show();
    QCOMPARE(main.size(), QSize(700, 500));
    main.showMaximized();
    ShowExitDialog = false;
    ShowDeleted = true;
    main.act_ExitExecute();
    IniFile ini(IniFilePath);
    QCOMPARE(ini.readInteger("Main_Window", "Window_State", -1), 2);
    QCOMPARE(ini.readInteger("Main_Window", "Window_Width", -1), 700);
    QCOMPARE(ini.readInteger("Main_Window", "Window_Left", -1), 120);
    QCOMPARE(ini.readBool("Options", "Show_Deleted_Records", false), true);
    QCOMPARE(ini.readBool("Options", "Show_Exit_Dialog", true), false);
    QVERIFY(!ini.valueExists("Options", "Database_Password"));
}

void MainFormTest::windowHasMinimumSize()
{
    TMainForm main;
    QCOMPARE(main.minimumSize(), QSize(500, 375));
}

void MainFormTest::closeWithStartPageClearsLastFrame()
{
    TMainForm main;
    main.show();
    LastFrame = 7;
    main.act_Close->trigger(); // disabled: nothing is open
    QCOMPARE(LastFrame, 7);
    main.BrowserFrame->setProperty("pageShown", true);
    main.SetActions();
    main.act_Close->trigger();
    QCOMPARE(LastFrame, 0);
    QVERIFY(!main.act_Close->isEnabled());
    ShowExitDialog = false;
    main.act_ExitExecute();
}

void MainFormTest::uncaughtErrorIsLoggedAndEndsProgram()
{
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, HandleFatalException(QStringLiteral("database is locked")));
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Приложение будет закрыто!")});
    QCOMPARE(dialogs->boxes[0].kind, 3);
    QFile log(LogFilePath);
    QVERIFY(log.open(QIODevice::ReadOnly)); // a fatal path keeps the log
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains(QStringLiteral("\tMainForm: database is locked\n")));
    QVERIFY(text.trimmed().endsWith(QStringLiteral("LogFile: Close")));
    QVERIFY(!QFile::exists(IniFilePath)); // none of the exit's writes
}

QTEST_MAIN(MainFormTest)
#include "tst_mainform.moc"
