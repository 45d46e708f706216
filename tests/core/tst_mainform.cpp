// The main window: placement and options at exit, the exit question, the
// smallest size, the status bar, the close action, the error handler, what
// makes the program speak Russian, and the menus, access rules and reopening
// at start that the program's views declare. Runs under the program's own
// application object, as the program does.

#include "app/Application.h"
#include "core/base/IniFile.h"
#include "core/widgets/About.h"
#include "app/MainForm.h"
#include "catalogs/Catalogs.h"
#include "core/users/UsersCatalogFrame.h"
#include "core/widgets/ProgressForm.h"
#include "core/widgets/ViewFrame.h"
#include "journals/Journals.h"
#include "FakeWebBrowser.h"
#include "EngineWrites.h"
#include "FileModes.h"
#include "TestSupport.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>
#include <QtTest>
#include <sqlcipher/sqlite3.h>
#include <cstdio>
#include <stdexcept>

namespace {
// Puts a message handler in place for one scope.
struct MessageHandlerScope {
    // The handler SetMessageHandler returned when this scope put its own in place; the destructor
    // passes it back, so the replacement lasts only as long as the scope object.
    MessageHandler previous;
    explicit MessageHandlerScope(MessageHandler handler) : previous(SetMessageHandler(std::move(handler))) {}
    ~MessageHandlerScope() { SetMessageHandler(previous); }
};

// Declares every view of the program, as its entry does.
void DeclareProgramViews(TMainForm &main)
{
    // Together these declare every view that the menu, access and reopening tests below expect; a
    // test that skips this call finds the view commands still disabled.
    RegisterUsersViews(&main);
    RegisterCatalogViews(&main);
    RegisterJournalViews(&main);
}

// Object names of a menu's entries, "-" for a separator.
QStringList entriesOf(const QMenu *menu)
{
    // Separators carry no object name, so they are listed as "-" to keep their place visible; the
    // catalogs menu, for example, ends with "-" and then "act_CatalogGSK".
    QStringList names;
    for (const QAction *a : menu->actions())
        names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
    return names;
}

} // namespace

// Each test gets a new ProgramFolder and DialogRecorder in init; cleanup releases them in reverse
// order and then resets the program's global options, because tests change ShowExitDialog,
// ShowDeleted, LastFrame, OpenLastFrame and AccessLevel directly.
class MainFormTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // The program folder comes first, so the recorder is created for a program that already
        // has its folder.
        program = std::make_unique<ProgramFolder>();
        dialogs = std::make_unique<DialogRecorder>();
    }
    void cleanup()
    {
        // The recorder goes before the folder, the reverse of init; ResetVarsToDefaults runs last
        // so the next test starts with the default options whatever this one set.
        dialogs.reset();
        program.reset();
        ResetVarsToDefaults();
    }
    void firstShowOpensDatabaseAndRunsWithFullAccessWithoutUsers();
    void databaseIsCheckedAfterWindowPaints();
    void exitAnsweredNoWritesNothing();
    void exitWhileMaximizedKeepsNormalPlacement();
    void windowHasMinimumSize();
    void closeWithStartPageClearsLastFrame();
    void uncaughtErrorIsLoggedAndEndsProgram();
    void unreadableUsersTableEndsProgram();
    void refusedWriteEndsProgramWithItsCause_data();
    void refusedWriteEndsProgramWithItsCause();
    void storedPlacementOffScreenFallsBack_data();
    void storedPlacementOffScreenFallsBack();
    void statusPanelsDoNotOverlap();
    void programLocale_data();
    void programLocale();
    void standardDialogsSpeakRussian();
    void commandsHaveThemePictures();
    void disabledToolButtonsLookDisabled();
    void aboutBoxClosesInRussian();
    void menusListViewsInOrder();
    void badViewDeclarationFails_data();
    void badViewDeclarationFails();
    void viewCommandsFollowAccessLevel_data();
    void viewCommandsFollowAccessLevel();
    void lastViewReopensAtStart_data();
    void lastViewReopensAtStart();

private:
    // Created in init and released in cleanup, so no test sees another's files.
    std::unique_ptr<ProgramFolder> program;
    // Records every message and question box; its answer field decides what a question box
    // returns, as the exit and start-up tests set it.
    std::unique_ptr<DialogRecorder> dialogs;
};

void MainFormTest::firstShowOpensDatabaseAndRunsWithFullAccessWithoutUsers()
{
    TMainForm main;
    // The new program folder has no database file; it is showing and starting the window that
    // creates it.
    QVERIFY(!QFile::exists(DBFilePath));
    QVERIFY(ShowAndStart(main));
    QVERIFY(QFile::exists(DBFilePath));
    // No is the answer to both start-up questions, so neither leads on to another window.
    dialogs->answer = QuestionAnswer::No; // define no user now, fill no details
    main.FormActivate();
    // Exactly two questions, in this order: no user with full access is defined, then the
    // organisation's details are not filled in.
    QCOMPARE(dialogs->texts(), QStringList({QStringLiteral("Не определено ни одного пользователя с полным доступом. Определить?"),
                                            QStringLiteral("Не заполнены реквизиты организации. Заполнить?")}));
    QCOMPARE(main.windowTitle(), QStringLiteral("Trellun"));
    // With no users defined the program runs at full access under user id 0.
    QCOMPARE(AccessLevel, Access::Full);
    QCOMPARE(CurrentUserID, 0);
    QVERIFY(main.act_DBBackup->isEnabled());
    // Full access alone does not enable record commands; they need an open view.
    QVERIFY(!main.act_RecAdd->isEnabled()); // no view open
    QVERIFY(!main.act_Help->isVisible());   // no help file beside the program
    // 3600000 ms is one hour.
    QCOMPARE(main.Timer->interval(), 3600000);
    QVERIFY(main.Timer->isActive());
    // Exiting without the question lets the test end with no box open; the same two lines end most
    // tests that show the window.
    ShowExitDialog = false;
    main.act_ExitExecute();
}

// The window paints, then the check runs under a modal progress dialog
// without buttons that Escape does not close, its bar going up to the end.
void MainFormTest::databaseIsCheckedAfterWindowPaints()
{
    // The recursive query makes 30000 payment rows so that the integrity check runs long enough
    // for the progress bar to report at least ten values; i % 2000 spreads the order dates over
    // 2000 days from 2020-01-01.
    program->db().exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<30000) "
        "INSERT INTO tbl_journal_payments (dc, uc, garage_id, order_id, order_date, order_sum, is_del) "
        "SELECT '2026-01-01', 0, i % 100, i % 7, date('2020-01-01', '+' || (i % 2000) || ' days'), 100, 1 FROM n"));
    // The connection made by the program folder is stopped and an unconnected module put in its
    // place, so ShowAndStart does the connecting and the check itself.
    program->stop();
    program->module = std::make_unique<TMainDataModule>(); // not connected: the start connects
    TMainForm main;
    // An application-wide event filter that notes the main window's first paint and the first
    // progress dialog shown, then follows that dialog's bar value by value.
    struct Watch : QObject {
        TMainForm *main = nullptr;
        bool painted = false, paintedBeforeCheck = false, alwaysModal = true, escapeClosed = false, hasButtons = true;
        Qt::WindowModality modality = Qt::NonModal;
        QString text;
        TProgressForm *form = nullptr; // gone once the check ends
        QList<int> values;
        // It returns false, so every event still reaches its target unchanged.
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (o == main && e->type() == QEvent::Paint)
                painted = true;
            auto *f = qobject_cast<TProgressForm *>(o);
            // The !form test keeps only the first progress dialog shown, so a later one cannot
            // overwrite what was recorded.
            if (f && !form && e->type() == QEvent::Show) {
                form = f;
                paintedBeforeCheck = painted; // it shows just before the check starts
                modality = f->windowModality();
                hasButtons = !f->findChildren<QAbstractButton *>().isEmpty();
                text = f->lb_Text->text();
                connect(f->pb_Progress, &QProgressBar::valueChanged, this, [this](int v) {
                    values << v;
                    // alwaysModal stays true only if the progress dialog was the active modal
                    // widget at every value the bar reported.
                    alwaysModal = alwaysModal && QApplication::activeModalWidget() == form;
                    // Escape is pressed once, at the first value; escapeClosed records whether
                    // that hid the dialog.
                    if (values.size() == 1) {
                        QTest::keyClick(form, Qt::Key_Escape);
                        escapeClosed = !form->isVisible();
                    }
                });
            }
            return false;
        }
    } watch;
    watch.main = &main;
    // Installed on the application, not on the window, because the progress dialog is created
    // during the start and has no filter of its own.
    qApp->installEventFilter(&watch);
    const bool started = ShowAndStart(main);
    // Removed before any QVERIFY can return from the test, so the filter is not left installed.
    qApp->removeEventFilter(&watch);
    QVERIFY(started);
    QVERIFY(MainDataModule->isConnected());
    QVERIFY2(watch.form, "no progress dialog");
    QVERIFY(watch.paintedBeforeCheck);
    QCOMPARE(watch.modality, Qt::ApplicationModal);
    QVERIFY(!watch.hasButtons);
    QCOMPARE(watch.text, QStringLiteral("Проверка целостности базы данных…"));
    QVERIFY(watch.alwaysModal);
    QVERIFY(!watch.escapeClosed);
    // At least ten bar values; on failure the message shows how many came.
    QVERIFY2(watch.values.size() >= 10, qPrintable(QString::number(watch.values.size())));
    // The bar never went back: each value is at least the one before it.
    QVERIFY(std::is_sorted(watch.values.cbegin(), watch.values.cend()));
    QCOMPARE(watch.values.last(), 100);
    ShowExitDialog = false;
    main.act_ExitExecute();
}

// Answering No makes close() return false with the window still shown, the INI file not written
// and the log still open; answering Yes then writes the INI file and closes the log.
void MainFormTest::exitAnsweredNoWritesNothing()
{
    TMainForm main;
    QVERIFY(ShowAndStart(main));
    dialogs->answer = QuestionAnswer::No;
    QVERIFY(!main.close());
    QVERIFY(main.isVisible());
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Вы действительно хотите выйти из программы?")});
    QVERIFY(!QFile::exists(IniFilePath));
    QVERIFY(IsLogOpen());
    dialogs->answer = QuestionAnswer::Yes;
    QVERIFY(main.close());
    QVERIFY(QFile::exists(IniFilePath));
    QVERIFY(!IsLogOpen());
}

void MainFormTest::exitWhileMaximizedKeepsNormalPlacement()
{
    {
        // The inner block ends this IniFile before TMainForm reads the same file.
        IniFile ini(IniFilePath);
        // State 0 with a normal rectangle of 700x500 at (120, 90).
        ini.writeInteger("Main_Window", "Window_State", 0);
        ini.writeInteger("Main_Window", "Window_Left", 120);
        ini.writeInteger("Main_Window", "Window_Top", 90);
        ini.writeInteger("Main_Window", "Window_Width", 700);
        ini.writeInteger("Main_Window", "Window_Height", 500);
    }
    TMainForm main;
    QVERIFY(ShowAndStart(main));
    QCOMPARE(main.size(), QSize(700, 500));
    // Exiting while maximized stores state 2 but keeps the normal rectangle: width stays 700 and
    // left stays 120, not the maximized size.
    main.showMaximized();
    ShowExitDialog = false;
    // These two options come back from the file as Show_Deleted_Records true and Show_Exit_Dialog
    // false.
    ShowDeleted = true;
    main.act_ExitExecute();
    IniFile ini(IniFilePath);
    QCOMPARE(ini.readInteger("Main_Window", "Window_State", -1), 2);
    QCOMPARE(ini.readInteger("Main_Window", "Window_Width", -1), 700);
    QCOMPARE(ini.readInteger("Main_Window", "Window_Left", -1), 120);
    QCOMPARE(ini.readBool("Options", "Show_Deleted_Records", false), true);
    QCOMPARE(ini.readBool("Options", "Show_Exit_Dialog", true), false);
    // The exit writes no database password key into the INI file.
    QVERIFY(!ini.valueExists("Options", "Database_Password"));
}

void MainFormTest::windowHasMinimumSize()
{
    TMainForm main;
    // The window cannot be made smaller than 500x375; statusPanelsDoNotOverlap lays out its panels
    // at this size.
    QCOMPARE(main.minimumSize(), QSize(500, 375));
}

void MainFormTest::closeWithStartPageClearsLastFrame()
{
    // network.browsers gives the test the browser objects the window creates, so Loaded can be
    // called on the first one below.
    FakeNetwork network(true);
    TMainForm main;
    QVERIFY(ShowAndStart(main));
    // LastFrame is set to 7 to show whether closing touches it; with nothing open act_Close is
    // disabled, its trigger does nothing and 7 stays.
    LastFrame = 7;
    main.act_Close->trigger(); // disabled: nothing is open
    QCOMPARE(LastFrame, 7);
    // Home shows the start page; Loaded(false, false) ends its load, and the "100%" text with
    // SetActions gives Close something to clear and enables it.
    main.BrowserFrame->act_Home->trigger();
    network.browsers.value(0)->Loaded(false, false);
    main.StatusPanel2->setText(QStringLiteral("100%"));
    main.SetActions();
    // Closing the start page sets LastFrame to 0, hides the page, empties panel 2, restores the
    // panel border and disables Favorites and Close.
    main.act_Close->trigger();
    QCOMPARE(LastFrame, 0);
    QVERIFY(!main.BrowserFrame->IsPageShown());
    QVERIFY(main.StatusPanel2->text().isEmpty());
    QCOMPARE(main.BrowserFrame->BrowserPanel->frameShape(), QFrame::StyledPanel); // its border is back
    QVERIFY(!main.BrowserFrame->act_Favorites->isEnabled());
    QVERIFY(!main.act_Close->isEnabled());
    ShowExitDialog = false;
    main.act_ExitExecute();
}

void MainFormTest::uncaughtErrorIsLoggedAndEndsProgram()
{
    // HandleFatalException shows one error box and then throws ProgramEnded; the log gets a
    // "\tMainForm: " line with the error text and ends with "LogFile: Close", while the INI file
    // stays unwritten.
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, HandleFatalException(QStringLiteral("database is locked")));
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Приложение будет закрыто!")});
    QCOMPARE(dialogs->boxes[0].kind, MessageKind::Error);
    QFile log(LogFilePath);
    QVERIFY(log.open(QIODevice::ReadOnly)); // a fatal path keeps the log
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains(QStringLiteral("\tMainForm: database is locked\n")));
    QVERIFY(text.trimmed().endsWith(QStringLiteral("LogFile: Close")));
    QVERIFY(!QFile::exists(IniFilePath)); // none of the exit's writes
}

void MainFormTest::unreadableUsersTableEndsProgram()
{
    // Without the users table the start-up's count of users fails.
    program->db().exec(QStringLiteral("DROP TABLE tbl_catalog_users"));
    QObject *owner = nullptr;
    QStringList boxes;
    // Every message box shown while this scope lives is recorded here with its owner and text; the
    // previous handler is back when the test returns.
    MessageHandlerScope recorder([&](QObject *o, MessageKind, const QString &text) {
        owner = o;
        boxes << text;
    });
    TMainForm main;
    QVERIFY(ShowAndStart(main));
    // The start-up counts the users; the error reaches the application's
    // handler instead of counting as "no users yet". The program entry runs
    // that step as a queued call, as here.
    QMetaObject::invokeMethod(&main, &TMainForm::FormActivate, Qt::QueuedConnection);
    // sendPostedEvents delivers only the queued meta-call to the window, so FormActivate runs
    // inside it and the ProgramEnded it ends with comes out of this call.
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, QCoreApplication::sendPostedEvents(&main, QEvent::MetaCall));
    QCOMPARE(boxes, QStringList{QStringLiteral("Приложение будет закрыто!")});
    QCOMPARE(owner, &main);
    // The failed count does not leave the program at full access.
    QVERIFY(AccessLevel != Access::Full);
    QFile log(LogFilePath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(log.readAll()).contains(QStringLiteral("MainForm: no such table: tbl_catalog_users")));
}

void MainFormTest::refusedWriteEndsProgramWithItsCause_data()
{
    // Names how the write is refused; the test body picks its setup by this text.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("why"); // under "Приложение будет закрыто!"; %1 the database file, %2 its folder
    // Lines are joined by \r\n; %1 is later replaced by DBFileTarget and %2 by DBDirectory.
    const QString file = QStringLiteral("Не удаётся записать в файл базы данных\r\n%1\r\nПричина: ");
    QTest::newRow("database file read-only") << "file mode" << file + QStringLiteral("нет прав на запись.");
    QTest::newRow("database folder read-only")
        << "folder mode" << QStringLiteral("Не удаётся записать в папку базы данных\r\n%2\r\nПричина: нет прав на запись.");
    // Size-limit, disk-full and I/O rows expect only the cause line under the heading, naming
    // neither the file nor the folder.
    QTest::newRow("file-size limit") << "size limit" << "Причина: файл слишком велик.";
    QTest::newRow("disk full") << "ENOSPC" << "Причина: на диске нет места.";
    QTest::newRow("failing disk") << "EIO" << "Причина: ошибка ввода-вывода.";
    // Replacement and renaming give the same message.
    const QString moved = file + QStringLiteral("файл базы данных заменён или перемещён другой программой.");
    QTest::newRow("file replaced by another program") << "replaced" << moved;
    QTest::newRow("file renamed by another program") << "renamed" << moved;
}

// A write the database refuses while the program runs ends it through the
// application's handler, as before; the box says why under its text, naming
// the file or the folder refused where the refusal is the database's own.
void MainFormTest::refusedWriteEndsProgramWithItsCause()
{
    QFETCH(QString, refusal);
    QFETCH(QString, why);
    // A 200000-byte blob gives the file a real size; the 400000-byte insert below has to grow it,
    // which a limit set at the current size refuses.
    program->db().exec(QStringLiteral("CREATE TABLE padding (data)"));
    program->db().exec(QStringLiteral("INSERT INTO padding VALUES (zeroblob(200000))"));
    std::optional<FolderMode> mode;
    // For the file row the program's connection is stopped before the file gets mode 0444; the
    // folder row keeps it running and makes the folder 0555.
    if (refusal == QLatin1String("file mode")) { // the file was read-only when the program opened it
        program->stop();
        mode.emplace(DBFilePath, 0444);
    } else if (refusal == QLatin1String("folder mode")) {
        mode.emplace(DBDirectory, 0555);
    }
    const FileModesApply modes;
    std::optional<FileSizeLimit> limit;
    if (refusal == QLatin1String("size limit"))
        limit.emplace(rlim_t(QFileInfo(DBFilePath).size()));
    std::optional<EngineWritesFail> fails;
    if (refusal.startsWith(QLatin1Char('E')))
        fails.emplace(refusal == QLatin1String("EIO") ? EIO : ENOSPC);
    // The reference is taken before the file is copied over or renamed, so the write below uses
    // the connection as it stood before the move.
    Database &db = program->db();
    // Another program puts a copy of the file in its place, or moves it
    // away, while this one has it open.
    const QString movedTo = DBFilePath + QStringLiteral(".moved");
    if (refusal == QLatin1String("replaced")) {
        QVERIFY(QFile::copy(DBFilePath, movedTo));
        // The copy is renamed over the original name: that name now leads to a different file than
        // the one the connection holds.
        QCOMPARE(std::rename(QFile::encodeName(movedTo).constData(), QFile::encodeName(DBFilePath).constData()), 0);
    } else if (refusal == QLatin1String("renamed")) {
        // The database file moves to movedTo and DBFilePath no longer exists.
        QCOMPARE(std::rename(QFile::encodeName(DBFilePath).constData(), QFile::encodeName(movedTo).constData()), 0);
    }
    QObject receiver;
    // The refused insert runs as a queued call on a plain receiver, reaching the database from the
    // event loop, so its ProgramEnded comes out of sendPostedEvents.
    QMetaObject::invokeMethod(
        &receiver, [&db] { db.exec(QStringLiteral("INSERT INTO padding VALUES (zeroblob(400000))")); }, Qt::QueuedConnection);
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, QCoreApplication::sendPostedEvents(&receiver, QEvent::MetaCall));
    // Write failures and the size limit end here, before the checks below read the log and, for
    // the moved rows, open the database again.
    fails.reset();
    limit.reset();
    // %1 becomes DBFileTarget and %2 DBDirectory, so the box must name the file or folder that was
    // refused.
    why.replace(QStringLiteral("%1"), DBFileTarget).replace(QStringLiteral("%2"), DBDirectory);
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Приложение будет закрыто!\r\n") + why});
    QCOMPARE(dialogs->boxes[0].kind, MessageKind::Error);
    // Closing the log is the last thing written to it.
    QCOMPARE(logTexts().last(), QStringLiteral("LogFile: Close"));
    if (refusal == QLatin1String("replaced") || refusal == QLatin1String("renamed")) {
        // The refused write went nowhere: the file where the books now are
        // holds what was committed, whole.
        program->stop();
        // For renaming the committed file is at movedTo, for replacement at DBFilePath; either way
        // it holds only the first padding row and passes the integrity check.
        Database books;
        books.open(refusal == QLatin1String("renamed") ? movedTo : DBFilePath);
        Statement rows = books.prepare(QStringLiteral("SELECT COUNT(*) FROM padding"));
        QVERIFY(rows.step());
        QCOMPARE(rows.value(0).toLongLong(), 1);
        QVERIFY(CheckDatabaseIntegrity(books));
    }
}

void MainFormTest::storedPlacementOffScreenFallsBack_data()
{
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<QRect>("shown");
    // Placement used when the stored one is unusable: 800x600 at (100, 100).
    const QRect fallback(100, 100, 800, 600);
    QTest::newRow("on screen") << QRect(120, 90, 600, 400) << QRect(120, 90, 600, 400);
    QTest::newRow("far left") << QRect(-99999, 90, 600, 400) << fallback;
    QTest::newRow("far down") << QRect(120, 99999, 600, 400) << fallback;
    // Left -590 with width 600 leaves only 10 pixels on screen, still too little, so the fallback
    // is used.
    QTest::newRow("only the right edge on screen") << QRect(-590, 90, 600, 400) << fallback;
}

void MainFormTest::storedPlacementOffScreenFallsBack()
{
    QFETCH(QRect, stored);
    QFETCH(QRect, shown);
    {
        IniFile ini(IniFilePath);
        ini.writeInteger("Main_Window", "Window_Left", stored.x());
        ini.writeInteger("Main_Window", "Window_Top", stored.y());
        ini.writeInteger("Main_Window", "Window_Width", stored.width());
        ini.writeInteger("Main_Window", "Window_Height", stored.height());
    }
    TMainForm main;
    QVERIFY(ShowAndStart(main));
    // The whole rectangle is compared: either the stored one unchanged or the fallback.
    QCOMPARE(main.geometry(), shown);
    ShowExitDialog = false;
    main.act_ExitExecute();
}

void MainFormTest::statusPanelsDoNotOverlap()
{
    TMainForm main;
    QVERIFY(ShowAndStart(main));
    // At the smallest size, a 200-character text in panel 0 must not push panel 1 or 2 into
    // overlap or past the status bar's edge.
    main.resize(500, 375);
    main.StatusPanel0->setText(QString(200, QLatin1Char('x')));
    main.StatusPanel1->setText(QStringLiteral("Акт"));
    // Waits in a loop, because the status bar lays out its panels only after events are processed.
    QTRY_VERIFY(main.StatusPanel1->isVisible());
    QVERIFY(main.StatusPanel0->geometry().right() < main.StatusPanel1->geometry().left());
    QVERIFY(main.StatusPanel1->geometry().right() < main.StatusPanel2->geometry().left());
    QVERIFY(main.StatusPanel2->geometry().right() <= main.statusBar()->width());
    ShowExitDialog = false;
    main.act_ExitExecute();
}

void MainFormTest::programLocale_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::addColumn<QString>("date");
    // Whatever the system locale, C included, the program's short date comes out as day.month.year
    // with dots.
    QTest::newRow("bare C locale: Russian formats") << QLocale::c() << "12.12.2026";
    QTest::newRow("Russian") << QLocale(QLocale::Russian, QLocale::Russia) << "12.12.2026";
    QTest::newRow("German: the same formats") << QLocale(QLocale::German, QLocale::Germany) << "12.12.2026";
    QTest::newRow("English: the same formats") << QLocale(QLocale::English, QLocale::UnitedStates) << "12.12.2026";
}

void MainFormTest::programLocale()
{
    QFETCH(QLocale, system);
    QFETCH(QString, date);
    const LocaleGuard systemLocale(system); // Qt's until the program sets its own
    // 12 December 2026 is used so that day and month have the same number and two digits each.
    QCOMPARE(ProgramLocale().toString(QDate(2026, 12, 12), QLocale::ShortFormat), date);
}

void MainFormTest::standardDialogsSpeakRussian()
{
    // The application object installed Qt's own translations.
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Qt's translations turn Cancel into Russian; OK keeps its text.
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    QCOMPARE(box.button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
}

void MainFormTest::commandsHaveThemePictures()
{
    // The application object set the named icon theme; each listed command must get an icon that
    // renders at 16x16.
    QCOMPARE(QIcon::themeName(), QString::fromLatin1(kIconTheme));
    TMainForm main;
    for (QAction *a : {main.act_RecAdd, main.act_RecView, main.act_RecEdit, main.act_RecDelete, main.act_RecSearch,
                       main.act_RecSearchNext, main.act_RecPrint, main.act_CatalogPrint, main.act_DBBackup, main.act_Exit})
        QVERIFY2(!a->icon().isNull() && !a->icon().pixmap(16, 16).isNull(), qPrintable(a->objectName()));
}

// The darkest grey of a theme picture on a tool button, enabled or not.
static int darkestGrey(bool enabled, const QString &icon)
{
    // An auto-raised tool button is drawn off screen and its darkest pixel taken; darkest starts
    // at 255, white, and falls to the lowest qGray over every pixel.
    QToolButton button;
    button.setIcon(QIcon::fromTheme(icon));
    button.setAutoRaise(true);
    button.setEnabled(enabled);
    const QImage image = button.grab().toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            darkest = qMin(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// The balance and lookup buttons a user below full access sees disabled: the
// platform style's greying alone moves the theme's dark grey pictures only
// half as far from the enabled ones.
void MainFormTest::disabledToolButtonsLookDisabled()
{
    for (const QString &icon : {QStringLiteral("document-new"), QStringLiteral("list-add"), QStringLiteral("list-remove")}) {
        const int enabled = darkestGrey(true, icon), disabled = darkestGrey(false, icon);
        // Disabled must be at least 120 grey levels lighter than enabled: a darkest grey of 40
        // enabled needs 160 or more disabled.
        QVERIFY2(disabled - enabled >= 120, qPrintable(QStringLiteral("%1: %2 enabled, %3 disabled").arg(icon).arg(enabled).arg(disabled)));
    }
}

void MainFormTest::aboutBoxClosesInRussian()
{
    TMainForm main;
    QVERIFY(ShowAndStart(main));
    QStringList buttons;
    // The handler lists the About box's buttons, then closes it with Escape; the box must have
    // only one, "&Закрыть".
    whenModal([&](QWidget *box) {
        for (auto *b : box->findChildren<QPushButton *>())
            buttons << b->text();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    main.act_About->trigger();
    QCOMPARE(buttons, QStringList{QStringLiteral("&Закрыть")});
    ShowExitDialog = false;
    main.act_ExitExecute();
}

void MainFormTest::menusListViewsInOrder()
{
    TMainForm main;
    DeclareProgramViews(main);
    // The order of entries in each menu, with one separator in the catalogs menu.
    QCOMPARE(entriesOf(main.mm_Catalogs),
             QStringList({"act_CatalogGarages", "act_CatalogVehicles", "act_CatalogOwners", "act_CatalogOrders", "act_CatalogPrivileges",
                          "act_CatalogGaragesTypes", "act_CatalogMethods", "act_CatalogUsers", "-", "act_CatalogGSK"}));
    QCOMPARE(entriesOf(main.mm_Journals), QStringList({"act_JournalGarages", "act_JournalPayments"}));
    QCOMPARE(entriesOf(main.mm_Reports), QStringList({"act_ReportPayments"}));
}

void MainFormTest::badViewDeclarationFails_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    // The first row names an action the window does not have; the second gives act_CatalogMethods
    // code 6, which act_CatalogGaragesTypes already holds.
    QTest::newRow("command the window lacks") << "act_CatalogNoSuch" << 99;
    QTest::newRow("LastFrame code of another view") << "act_CatalogMethods" << 6;
}

void MainFormTest::badViewDeclarationFails()
{
    QFETCH(QString, command);
    QFETCH(int, code);
    TMainForm main;
    DeclareProgramViews(main);
    const QStringList menu = entriesOf(main.mm_Catalogs);
    // Both rows throw std::logic_error from declareView.
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             main.declareView({command, ViewMenu::Catalogs, 1, Access::Guest, code, Access::Guest, [] { return nullptr; }}));
    // Nothing was declared: the menu and the code's view are as they were.
    QCOMPARE(entriesOf(main.mm_Catalogs), menu);
    // After the refusal code 6 still belongs to garage types and act_CatalogMethods keeps code 7.
    QCOMPARE(main.Views().findByCode(6)->command, QStringLiteral("act_CatalogGaragesTypes"));
    QCOMPARE(main.Views().find(QStringLiteral("act_CatalogMethods"))->lastFrameCode, 7);
}

void MainFormTest::viewCommandsFollowAccessLevel_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("openFor");   // access levels at which the command is enabled
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QString>("reopenFor"); // access levels at which it comes back at start
    // Each digit of "012" is an access level, 0 to 2; the journals, for example, are enabled at 1
    // and 2 but reopen at start only at 2.
    QTest::newRow("garages") << "act_CatalogGarages" << "012" << 1 << "GaragesCatalogFrame" << "012";
    QTest::newRow("vehicles") << "act_CatalogVehicles" << "012" << 2 << "VehiclesCatalogFrame" << "012";
    QTest::newRow("owners") << "act_CatalogOwners" << "012" << 3 << "OwnersCatalogFrame" << "012";
    QTest::newRow("orders") << "act_CatalogOrders" << "012" << 4 << "OrdersCatalogFrame" << "012";
    QTest::newRow("privileges") << "act_CatalogPrivileges" << "012" << 5 << "PrivilegesCatalogFrame" << "012";
    QTest::newRow("garage types") << "act_CatalogGaragesTypes" << "012" << 6 << "GaragesTypesCatalogFrame" << "012";
    QTest::newRow("methods") << "act_CatalogMethods" << "012" << 7 << "MethodsCatalogFrame" << "012";
    QTest::newRow("users") << "act_CatalogUsers" << "2" << 8 << "UsersCatalogFrame" << "2";
    QTest::newRow("garages journal") << "act_JournalGarages" << "12" << 11 << "GaragesJournalFrame" << "2";
    QTest::newRow("payments journal") << "act_JournalPayments" << "12" << 12 << "PaymentsJournalFrame" << "2";
    QTest::newRow("payments report") << "act_ReportPayments" << "12" << 21 << "PaymentsReportFrame" << "2";
}

void MainFormTest::viewCommandsFollowAccessLevel()
{
    QFETCH(QString, command);
    QFETCH(QString, openFor);
    QFETCH(int, code);
    QFETCH(QString, frame);
    QFETCH(QString, reopenFor);
    TMainForm main;
    // The action exists on the window before any view is declared, but stays disabled until one
    // is.
    auto *action = main.findChild<QAction *>(command);
    QVERIFY(action);
    QVERIFY(!action->isEnabled()); // nothing declared yet
    DeclareProgramViews(main);
    QVERIFY(ShowAndStart(main));
    for (int level = 0; level <= 2; ++level) {
        // Each level is set directly and SetActions reapplies it before the command's state and
        // reopening are read.
        AccessLevel = Access(level);
        main.SetActions();
        QCOMPARE(action->isEnabled(), openFor.contains(QString::number(level)));
        QCOMPARE(main.Views().reopensAtStart(code, Access(level)), reopenFor.contains(QString::number(level)));
    }
    // The loop leaves AccessLevel at 2, where every row's command is enabled, so the trigger opens
    // the view.
    action->trigger();
    // Opening a view stores its code in LastFrame, and its frame becomes the active one.
    QCOMPARE(LastFrame, code);
    QVERIFY(main.activeFrame());
    QCOMPARE(main.activeFrame()->objectName(), frame);
    ShowExitDialog = false;
    main.act_ExitExecute();
}

void MainFormTest::lastViewReopensAtStart_data()
{
    QTest::addColumn<bool>("reopen");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("frame"); // "" when none opens
    QTest::newRow("catalog") << true << 3 << "OwnersCatalogFrame";
    QTest::newRow("journal") << true << 12 << "PaymentsJournalFrame";
    // Code 9 belongs to no declared view, so nothing opens even with reopening on.
    QTest::newRow("details are no view") << true << 9 << "";
    // With reopening off nothing opens, even for a journal's valid code.
    QTest::newRow("reopening off") << false << 12 << "";
}

void MainFormTest::lastViewReopensAtStart()
{
    QFETCH(bool, reopen);
    QFETCH(int, code);
    QFETCH(QString, frame);
    TMainForm main;
    DeclareProgramViews(main);
    QVERIFY(ShowAndStart(main));
    // Set after the start but before FormActivate, the step that reopens the last view.
    OpenLastFrame = reopen;
    LastFrame = code;
    dialogs->answer = QuestionAnswer::No; // no users yet, so full access: define none now, fill no details
    main.FormActivate();
    QCOMPARE(main.activeFrame() ? main.activeFrame()->objectName() : QString(), frame);
    ShowExitDialog = false;
    main.act_ExitExecute();
}

int main(int argc, char *argv[])
{
    // The program's own application object, so the tests run with what it sets up: Qt's
    // translations and the icon theme.
    Application app(argc, argv);
    MainFormTest test;
    // Sets the source path that QFINDTESTDATA uses before the tests run.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_mainform.moc"
