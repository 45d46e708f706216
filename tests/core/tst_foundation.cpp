// Program-wide state, settings file, log, scrambled passwords and SQL literals.

#include "core/base/FileWrites.h"
#include "core/base/IniFile.h"
#include "core/base/Options.h"
#include "core/base/Passwords.h"
#include "core/base/ProgramLock.h"
#include "core/base/SqlFormat.h"
#include "core/db/PaymentsSql.h"
#include "core/db/Schema.h"
#include "app/StartUp.h"
#include "FileModes.h"
#include "ProgramProcess.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <pwd.h>
#include <sys/wait.h>
#include <cstring>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray fileContents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// A start of the program from exe in a process of its own (this test run as
// "--start-worker"): the program's start up to its main window, made when
// go() is called, and what it took held until the process ends.
struct StartProcess {
    QProcess process;
    explicit StartProcess(const QString &exe, bool noFileSize = false)
    {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Held to the files' modes as any user is, root too.
        process.setChildProcessModifier([noFileSize] {
            HoldChildToFileModes();
            if (!noFileSize)
                return;
            std::signal(SIGXFSZ, SIG_IGN); // as the program has it: a write past the limit fails
            const struct rlimit limit{0, 0};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--start-worker"), exe});
    }
    ~StartProcess()
    {
        process.kill();
        process.waitForFinished();
    }
    bool started() { return process.waitForStarted(); }
    void go() { process.write("go\n"); }
    // "running" when the start went on to the main window, else the text of
    // the box that refused it; empty when the process said nothing.
    QString outcome()
    {
        while (!process.canReadLine())
            if (!process.waitForReadyRead(60000))
                return {};
        return QString::fromUtf8(process.readLine()).chopped(1);
    }
};

// The books of a program folder as a start names them: its DB/trellun.sdb at
// the end of its links.
QString booksOf(const QString &folder)
{
    return FinalLinkTarget(QDir(folder).filePath(QStringLiteral("DB/trellun.sdb")));
}

// A box's text on one line, as a start worker prints it.
QString oneLine(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral(" / ")); }

// What a start refused by a copy running with the books of `folder` says.
QString alreadyRunning(const QString &folder) { return oneLine(RunningCopyText(booksOf(folder))); }

// Makes an empty file.
void touchFile(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// Writes a lock file as a copy of the program could have left it, last
// changed `age` seconds ago.
void leaveLockFile(const QString &path, const QByteArray &contents, qint64 age)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(contents), contents.size());
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime));
}

// Every name under a folder, its subfolders' included, sorted.
QStringList entriesUnder(const QString &folder)
{
    const QDir dir(folder);
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << dir.relativeFilePath(it.next());
    names.sort();
    return names;
}

// Locks a file at once from a descriptor of its own, and lets it go; 0 or
// the errno of the lock.
int LockNowOn(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int rc = ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    ::close(fd);
    return rc;
}
} // namespace


class FoundationTest : public QObject
{
    Q_OBJECT
private slots:
    void paths_data();
    void paths();
    void optionsMissingFileGivesDefaults();
    void optionsRoundTrip();
    void currencyKeepsLeadingBlank_data();
    void currencyKeepsLeadingBlank();
    void settingsFileIsPrivate();
    void finalLinkTarget_data();
    void finalLinkTarget();
    void settingsFileBehindLinksIsWrittenWhereTheyLead();
    void refusedSettingsWriteLeavesOldFile_data();
    void refusedSettingsWriteLeavesOldFile();
    void killedSettingsWriteIsCleanedUpAtNextStart_data();
    void killedSettingsWriteIsCleanedUpAtNextStart();
    void failedFlushToDiskKeepsOldSettings();
    void settingsWriteReachesTheDisk();
    void unreadableSettingsFileIsNeverWritten();
    void unreadableSettingsFileEndsStartUp_data();
    void unreadableSettingsFileEndsStartUp();
    void logLineFormat();
    void logStartsEmptyAndIsDeletedOnlyOnNormalExit();
    void logErrorsAreSwallowed();
    void databaseDirectoryThatCannotBeCreatedEndsStartUp_data();
    void databaseDirectoryThatCannotBeCreatedEndsStartUp();
    void oneRunningCopyPerBooksFile();
    void folderThatCannotBeWrittenIsNotARunningCopy();
    void readOnlyProgramFolderRunsWithoutLogOrMessage();
    void leftoverLockFileNeverRefusesAStart_data();
    void leftoverLockFileNeverRefusesAStart();
    void runningCopyIsSeenWhateverItsLockFile_data();
    void runningCopyIsSeenWhateverItsLockFile();
    void twentyStartsAtOnceRunOneCopy();
    void twoProgramFoldersOnOneBooksFileRunOneCopy_data();
    void twoProgramFoldersOnOneBooksFileRunOneCopy();
    void changedFolderRightsRunOneCopy();
    void passwordChangeKeepsTheBooksLocked();
    void databaseLinksThatLeadNowhereAreNamedAtStart_data();
    void databaseLinksThatLeadNowhereAreNamedAtStart();
    void linkToBooksNotMadeYetIsCheckedWhereTheyWillBe();
    void programStartedByARunningCopyHoldsNoLock();
    void databaseThatCannotBeWrittenIsNamedAtStart_data();
    void databaseThatCannotBeWrittenIsNamedAtStart();
    void programThatCannotWriteItsDatabaseSaysSoBeforeItsWindow_data();
    void programThatCannotWriteItsDatabaseSaysSoBeforeItsWindow();
    void refusedStartLeavesTheRunningCopysLogAlone_data();
    void refusedStartLeavesTheRunningCopysLogAlone();
    void lockFileThatCannotBeOpenedIsNamed_data();
    void lockFileThatCannotBeOpenedIsNamed();
    void linkInPlaceOfTheLockFileIsRefused_data();
    void linkInPlaceOfTheLockFileIsRefused();
    void journalLinkBesideTheBooksIsRefused_data();
    void journalLinkBesideTheBooksIsRefused();
    void rootStartRefusesAnotherAccountsBooks_data();
    void rootStartRefusesAnotherAccountsBooks();
    void lockFileReplacedBeforeItsLockIsNotHeld();
    void newBooksAreLockedBeforeASecondNameReachesThem();
    void lockThatCannotBeRetakenUndoesThePasswordChange();
    void logIsPrivate();
    void scrambleFixedVector();
    void scrambleRoundTrips();
    void scrambleKeepsOrRefuses_data();
    void scrambleKeepsOrRefuses();
    void unscrambleRefusesHandEditedText_data();
    void unscrambleRefusesHandEditedText();
    void moneyToSql_data();
    void moneyToSql();
    void kopecksSql_data();
    void kopecksSql();
    void namesByCodeFollowTheCodes();
    void shortDateParsing();
};

void FoundationTest::paths_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("stem"); // the program name without the extension it had
    QTest::newRow("extension replaced") << "X.bin" << "X";
    QTest::newRow("no extension") << "trellun" << "trellun";
    QTest::newRow("last dot only") << "a.b.exe" << "a.b";
}

void FoundationTest::paths()
{
    QFETCH(QString, exe);
    QFETCH(QString, stem);
    ComputePaths(QStringLiteral("/opt/gsk/") + exe);
    QCOMPARE(ProgramDirectory, QStringLiteral("/opt/gsk/"));
    QCOMPARE(IniFilePath, QStringLiteral("/opt/gsk/%1.ini").arg(stem));
    QCOMPARE(LogFilePath, QStringLiteral("/opt/gsk/%1.log").arg(stem));
    QCOMPARE(HelpFilePath, QStringLiteral("/opt/gsk/%1.chm").arg(stem));
    QCOMPARE(DBDirectory, QStringLiteral("/opt/gsk/DB/"));
    QCOMPARE(DBFilePath, QStringLiteral("/opt/gsk/DB/%1.sdb").arg(stem));
}

void FoundationTest::optionsMissingFileGivesDefaults()
{
    const VarsGuard restore;
    QTemporaryDir dir;
    ShowDeleted = true;
    WrapInCell = false;
    LastFrame = 7;
    CustomCurrency = QStringLiteral("$");
    ClearLog = false;
    ReadOptions(IniFile(dir.filePath(QStringLiteral("none.ini"))));
    QCOMPARE(ShowDeleted, false);
    QCOMPARE(WrapInCell, true);
    QCOMPARE(OpenLastFrame, true);
    QCOMPARE(LastFrame, 0);
    QCOMPARE(DatabasePassword, QString());
    QCOMPARE(LogonUserID, 0);
    QCOMPARE(UseSystemCurrency, false);
    QCOMPARE(CustomCurrency, QStringLiteral(" руб."));
    QCOMPARE(ShowCurrencyInGrid, false);
    QCOMPARE(ShowExitDialog, true);
    QCOMPARE(ClearLog, true);
}

void FoundationTest::optionsRoundTrip()
{
    const VarsGuard restore;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.ini"));
    ShowDeleted = true;
    WrapInCell = false;
    OpenLastFrame = false;
    LastFrame = 12;
    UseSystemCurrency = true;
    CustomCurrency = QStringLiteral(" it's");
    ShowCurrencyInGrid = true;
    ShowExitDialog = false;
    ClearLog = false;
    {
        IniFile ini(path);
        WriteOptions(ini);
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QVERIFY(text.startsWith(QStringLiteral("[Options]\n")));
    QVERIFY(text.contains(QStringLiteral("Show_Deleted_Records=1\n")));
    QVERIFY(text.contains(QStringLiteral("Wrap_In_Cell=0\n")));
    QVERIFY(text.contains(QStringLiteral("Custom_Currency=' it''s'\n")));

    ResetVarsToDefaults();
    ReadOptions(IniFile(path));
    QCOMPARE(ShowDeleted, true);
    QCOMPARE(WrapInCell, false);
    QCOMPARE(OpenLastFrame, false);
    QCOMPARE(LastFrame, 12);
    QCOMPARE(UseSystemCurrency, true);
    QCOMPARE(CustomCurrency, QStringLiteral(" it's"));
    QCOMPARE(ShowCurrencyInGrid, true);
    QCOMPARE(ShowExitDialog, false);
    QCOMPARE(ClearLog, false);
}

void FoundationTest::currencyKeepsLeadingBlank_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("value");
    QTest::newRow("quoted blank") << "' руб.'" << " руб.";
    QTest::newRow("unquoted is trimmed") << " руб." << "руб.";
    QTest::newRow("empty reads default") << "''" << " руб.";
    QTest::newRow("blank reads default") << "'   '" << " руб.";
    QTest::newRow("doubled quote") << "'a''b'" << "a'b";
}

void FoundationTest::currencyKeepsLeadingBlank()
{
    QFETCH(QString, stored);
    QFETCH(QString, value);
    const VarsGuard restore;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("c.ini"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write((QStringLiteral("[Options]\nCustom_Currency=") + stored + QStringLiteral("\n")).toUtf8());
    }
    ReadOptions(IniFile(path));
    QCOMPARE(CustomCurrency, value);
}

// The settings file reached through two links: a write goes beside the file
// at their end and replaces it, and both links stay. Whether a write can be
// made is told of that file's folder, for root as well.
void FoundationTest::settingsFileBehindLinksIsWrittenWhereTheyLead()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("kept/settings"))));
    const QString file = dir.filePath(QStringLiteral("kept/settings/p.ini"));
    const QString middle = dir.filePath(QStringLiteral("kept/current.ini"));
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Options]\nClear_Log=1\n");
    }
    QCOMPARE(::symlink("settings/p.ini", QFile::encodeName(middle).constData()), 0);
    QCOMPARE(::symlink("kept/current.ini", QFile::encodeName(path).constData()), 0);
    QCOMPARE(FinalLinkTarget(path), QFileInfo(file).canonicalFilePath());
    QVERIFY(SettingsFileWritable(path));
    {
        IniFile ini(path);
        ini.writeBool(QStringLiteral("Options"), QStringLiteral("Clear_Log"), false);
        QVERIFY(ini.updateFile());
    }
    QCOMPARE(QFileInfo(path).symLinkTarget(), middle);
    QCOMPARE(QFileInfo(middle).symLinkTarget(), file);
    QVERIFY(!IniFile(file).readBool(QStringLiteral("Options"), QStringLiteral("Clear_Log"), true));
    QCOMPARE(QDir(dir.filePath(QStringLiteral("kept/settings"))).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("p.ini")});

    const FolderMode readOnly(dir.filePath(QStringLiteral("kept/settings")), 0555);
    const FileModesApply modes;
    QString why;
    QVERIFY(!SettingsFileWritable(path, &why));
    QVERIFY2(why.contains(QFileInfo(dir.filePath(QStringLiteral("kept/settings"))).canonicalFilePath()), qPrintable(why));
}

void FoundationTest::finalLinkTarget_data()
{
    QTest::addColumn<QString>("make");     // links made in the folder, "name>target" each, ";" between
    QTest::addColumn<QString>("expected"); // the file named, relative to the folder
    QTest::addColumn<int>("error");
    QTest::newRow("no link") << "" << "x/file" << 0;
    QTest::newRow("missing file") << "" << "x/none" << 0;
    QTest::newRow("absolute link") << "p>@/x/file" << "x/file" << 0;
    QTest::newRow("link to a missing file") << "p>x/none" << "x/none" << 0;
    // A relative link is read in the folder it is in, as the system reaches
    // it: "in" is a link to x/y, so ".." from there is x.
    QTest::newRow("relative link in a linked folder") << "in>x/y;x/y/p>../none" << "x/none" << 0;
    QTest::newRow("link in a linked folder to a file") << "in>x/y;x/y/p>../file" << "x/file" << 0;
    QTest::newRow("two links in a row") << "p>q;q>x/file" << "x/file" << 0;
    // As many links as the system follows, and one more.
    QString chain;
    for (int i = 0; i < 40; ++i)
        chain += QStringLiteral("%1>%2;").arg(i == 0 ? QStringLiteral("p") : QStringLiteral("l%1").arg(i), i == 39 ? QStringLiteral("x/file") : QStringLiteral("l%1").arg(i + 1));
    QTest::newRow("three links in a row") << "p>q;q>r;r>x/file" << "x/file" << 0;
    QTest::newRow("forty links in a row") << chain << "x/file" << 0;
    QTest::newRow("forty-one links in a row") << QString(chain).replace(QStringLiteral("l39>x/file"), QStringLiteral("l39>l40;l40>x/file")) << "" << int(ELOOP);
    QTest::newRow("loop of two links") << "p>q;q>p" << "" << int(ELOOP);
    QTest::newRow("link to itself") << "p>p" << "" << int(ELOOP);
    QTest::newRow("link into a missing folder") << "p>gone/file" << "gone/file" << int(ENOENT);
    QTest::newRow("link through a file") << "p>x/file/file" << "x/file/file" << int(ENOTDIR);
}

// The one name the program gives a file it reaches through links.
void FoundationTest::finalLinkTarget()
{
    QFETCH(QString, make);
    QFETCH(QString, expected);
    QFETCH(int, error);
    QTemporaryDir tmp;
    const QDir dir(QFileInfo(tmp.path()).canonicalFilePath());
    QVERIFY(dir.mkpath(QStringLiteral("x/y")));
    touchFile(dir.filePath(QStringLiteral("x/file")));
    QString path = dir.filePath(QStringLiteral("p"));
    if (make.isEmpty())
        path = dir.filePath(expected);
    for (const QString &link : make.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList parts = link.split(QLatin1Char('>'));
        QString target = parts[1];
        target.replace(QStringLiteral("@/"), dir.path() + QLatin1Char('/'));
        QCOMPARE(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(dir.filePath(parts[0])).constData()), 0);
    }
    if (make.contains(QStringLiteral("in>")))
        path = dir.filePath(QStringLiteral("in/p"));
    int got = -1;
    const QString named = FinalLinkTarget(path, &got);
    QCOMPARE(got, error);
    if (!expected.isEmpty())
        QCOMPARE(named, dir.filePath(expected));
}

void FoundationTest::settingsFileIsPrivate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    {
        IniFile ini(path);
        ini.writeString(QStringLiteral("Options"), QStringLiteral("Database_Password"), QStringLiteral("ABC"));
    }
    const auto perms = QFile(path).permissions();
    QVERIFY(perms.testFlag(QFileDevice::ReadOwner));
    QVERIFY(!perms.testFlag(QFileDevice::ReadGroup));
    QVERIFY(!perms.testFlag(QFileDevice::ReadOther));

    // A file an older build left readable by all is made private at start,
    // before anything writes it, and keeps its text.
    const VarsGuard vars;
    const QString exe = dir.filePath(QStringLiteral("trellun"));
    ComputePaths(exe);
    QVERIFY(QFile::copy(path, IniFilePath));
    QCOMPARE(::chmod(QFile::encodeName(IniFilePath).constData(), 0644), 0);
    QVERIFY(InitializeVars(exe));
    QCOMPARE(fileMode(IniFilePath), 0600);
    QCOMPARE(fileContents(IniFilePath), fileContents(path));
    CloseLogFile(false);
}

void FoundationTest::refusedSettingsWriteLeavesOldFile_data()
{
    // "file-size limit": a write runs out of room; "folder gone": the
    // temporary file cannot be made; else the named call fails with an I/O
    // error (flush to disk, close, rename).
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("cause"); // the warning's, after "Причина: "
    QTest::newRow("file-size limit") << "file-size limit" << QStringLiteral("файл слишком велик");
    QTest::newRow("folder gone") << "folder gone" << QStringLiteral("файла или папки нет");
    QTest::newRow("full disk") << "write" << QStringLiteral("на диске нет места");
    for (const char *failure : {"sync", "close", "rename"})
        QTest::newRow(failure) << failure << QStringLiteral("ошибка ввода-вывода");
}

// A write that fails at any point leaves the old file byte for byte; the
// failure is logged each time and the user is warned once, with its cause.
void FoundationTest::refusedSettingsWriteLeavesOldFile()
{
    QFETCH(QString, failure);
    QFETCH(QString, cause);
    VarsGuard vars;
    QTemporaryDir dir;
    ComputePaths(dir.filePath(QStringLiteral("trellun")));
    OpenLogFile();
    const QString sub = dir.filePath(QStringLiteral("conf"));
    QVERIFY(QDir().mkdir(sub));
    const QString path = sub + QStringLiteral("/p.ini");
    {
        IniFile ini(path);
        ini.writeString(QStringLiteral("Options"), QStringLiteral("Database_Password"), QStringLiteral("ABC"));
        ini.writeString(QStringLiteral("Options"), QStringLiteral("Logon_User_Password"), QStringLiteral("DEF"));
        QVERIFY(ini.updateFile());
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();

    DialogRecorder dialogs;
    struct rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    const QString moved = dir.filePath(QStringLiteral("moved"));
    for (int attempt = 0; attempt < 2; ++attempt) {
        IniFile ini(path);
        ini.writeString(QStringLiteral("Options"), QStringLiteral("Show_Exit_Dialog"), QString(3000, QLatin1Char('1')));
        bool written = true;
        if (failure == QLatin1String("file-size limit")) {
            struct rlimit small = saved;
            small.rlim_cur = 1000; // room for the log's lines, not for the new settings
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
            written = ini.updateFile();
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &saved), 0);
        } else if (failure == QLatin1String("folder gone")) {
            QVERIFY(QFile::rename(sub, moved));
            written = ini.updateFile();
            QVERIFY(QFile::rename(moved, sub));
        } else {
            const FileCallFault previous = SetFileCallFault([&failure](const char *call, const QString &) {
                return failure != QLatin1String(call) ? 0 : failure == QLatin1String("write") ? ENOSPC : EIO;
            });
            written = ini.updateFile();
            SetFileCallFault(previous);
        }
        QVERIFY(!written);
    }
    std::signal(SIGXFSZ, previousHandler);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QCOMPARE(QDir(sub).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("p.ini")});
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, MessageKind::Warning);
    QCOMPARE(dialogs.boxes[0].text, QStringLiteral("Не удаётся сохранить настройки в файл\r\n") + path + QStringLiteral("!\r\nПричина: ") + cause
                                        + QStringLiteral(".\r\nИзменения настроек не сохранены."));
    QCOMPARE(logTexts(LogFilePath).filter(QStringLiteral("Settings file cannot be written: ")).size(), 2);
    CloseLogFile(false);
}

void FoundationTest::killedSettingsWriteIsCleanedUpAtNextStart_data()
{
    QTest::addColumn<QString>("killAt"); // the call of the write before which the writer is killed
    QTest::addColumn<bool>("written");   // whether the new text is in place after it
    for (const char *call : {"write", "sync", "close", "rename"})
        QTest::newRow(call) << call << false;
    QTest::newRow("none") << "" << true;
}

// A run killed while it writes the settings leaves its temporary (with the
// scrambled passwords in it) beside the file: the next start removes it and
// says so, and leaves the user's own files alone. The file is the old one or
// the new one, whole.
void FoundationTest::killedSettingsWriteIsCleanedUpAtNextStart()
{
    QFETCH(QString, killAt);
    QFETCH(bool, written);
    const VarsGuard vars;
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("trellun"));
    ComputePaths(exe);
    {
        IniFile ini(IniFilePath);
        ini.writeString(OptionsSection, QStringLiteral("Database_Password"), QStringLiteral("OLD"));
    }
    const QByteArray before = fileContents(IniFilePath);
    const QStringList userFiles{QStringLiteral("trellun.ini.backup"), QStringLiteral(".trellun-notes.tmp"),
                                QStringLiteral(".trellun-Ab12Cd.tmp.old")};
    for (const QString &name : userFiles) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

    QProcess writer;
    writer.setProcessChannelMode(QProcess::ForwardedChannels);
    writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--settings-worker"), IniFilePath, killAt});
    QVERIFY(writer.waitForFinished(60000));
    QCOMPARE(writer.exitStatus(), killAt.isEmpty() ? QProcess::NormalExit : QProcess::CrashExit);
    QStringList left = QDir(dir.path()).entryList({QStringLiteral(".trellun-*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : userFiles)
        left.removeOne(name);
    QCOMPARE(left.size(), killAt.isEmpty() ? 0 : 1);

    QVERIFY(InitializeVars(exe));
    const QString text = QString::fromUtf8(fileContents(IniFilePath));
    if (written)
        QVERIFY(text.contains(QStringLiteral("Database_Password=NEW\n")));
    else
        QCOMPARE(fileContents(IniFilePath), before);
    QStringList expected = userFiles + QStringList{QStringLiteral("trellun.ini"), QStringLiteral("trellun.log")};
    expected.sort();
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    QStringList removed;
    for (const QString &name : left)
        removed << QStringLiteral("Leftover temporary file removed: ") + dir.filePath(name);
    QCOMPARE(logTexts(LogFilePath).filter(QStringLiteral("Leftover")), removed);
    CloseLogFile(false);
}

// The system's own flush to disk fails (not the program's hook before it):
// the settings write is refused, the old file stays byte for byte with no
// temporary beside it, and the user is warned with the reason logged.
void FoundationTest::failedFlushToDiskKeepsOldSettings()
{
    const VarsGuard vars;
    QTemporaryDir dir;
    ComputePaths(dir.filePath(QStringLiteral("trellun")));
    {
        IniFile ini(IniFilePath);
        ini.writeString(OptionsSection, QStringLiteral("Database_Password"), QStringLiteral("OLD"));
    }
    const QByteArray before = fileContents(IniFilePath);

    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(DISK_CALLS_LIBRARY));
    env.insert(QStringLiteral("TRELLUN_FDATASYNC_ERRNO"), QString::number(EIO));
    writer.setProcessEnvironment(env);
    writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--settings-worker"), IniFilePath, QString()});
    QVERIFY(writer.waitForFinished(60000));
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 3); // the write said it failed
    QVERIFY(QString::fromLocal8Bit(writer.readAllStandardError()).contains(QStringLiteral("Не удаётся сохранить настройки в файл")));
    QCOMPARE(fileContents(IniFilePath), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{QStringLiteral("trellun.ini"), QStringLiteral("trellun.log")}));
    const QStringList logged = logTexts(LogFilePath).filter(QStringLiteral("Settings file cannot be written: "));
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged[0].startsWith(QStringLiteral("Settings file cannot be written: cannot flush "))
                 && logged[0].endsWith(QString::fromLocal8Bit(std::strerror(EIO))),
             qPrintable(logged[0]));
}

// The calls the settings write makes on the disk, recorded in a child
// process: the temporary is flushed before it is renamed over the file, and
// the folder after the rename, so that the new name survives a power cut.
void FoundationTest::settingsWriteReachesTheDisk()
{
    const VarsGuard vars;
    QTemporaryDir dir, traceDir;
    ComputePaths(dir.filePath(QStringLiteral("trellun")));
    const QString trace = traceDir.filePath(QStringLiteral("calls.txt"));
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(DISK_CALLS_LIBRARY));
    env.insert(QStringLiteral("TRELLUN_DISK_CALLS"), trace);
    writer.setProcessEnvironment(env);
    writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--settings-worker"), IniFilePath, QString()});
    QVERIFY(writer.waitForFinished(60000));
    QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
    QCOMPARE(writer.exitCode(), 0);
    QVERIFY(QString::fromUtf8(fileContents(IniFilePath)).contains(QStringLiteral("Database_Password=NEW")));

    const QStringList calls = QString::fromUtf8(fileContents(trace)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString ini = QFileInfo(IniFilePath).canonicalFilePath();
    qsizetype renamed = -1;
    QString temporary;
    for (qsizetype i = 0; i < calls.size() && renamed < 0; ++i) {
        const QStringList call = calls[i].split(QLatin1Char('\t'));
        if (call.value(0) == QLatin1String("rename") && QFileInfo(call.value(2)).canonicalFilePath() == ini) {
            renamed = i;
            temporary = QFileInfo(call.value(1)).fileName();
        }
    }
    QVERIFY2(renamed >= 0, qPrintable(calls.join(QLatin1Char('\n'))));
    QVERIFY(IsProgramTemporaryName(temporary));
    const QString flushed = QStringLiteral("fdatasync\t") + QFileInfo(dir.path()).canonicalFilePath() + QLatin1Char('/') + temporary;
    QVERIFY2(calls.mid(0, renamed).contains(flushed), qPrintable(calls.join(QLatin1Char('\n'))));
    const QString folder = QStringLiteral("fsync\t") + QFileInfo(dir.path()).canonicalFilePath();
    QVERIFY2(calls.mid(renamed + 1).contains(folder), qPrintable(calls.join(QLatin1Char('\n'))));
}

// Taken as empty, such a file would lose the stored passwords at the next
// write: it is never written over.
void FoundationTest::unreadableSettingsFileIsNeverWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.ini"));
    QVERIFY(QDir().mkdir(path)); // exists, cannot be read as a file
    QVERIFY(!SettingsFileReadable(path));
    QVERIFY(SettingsFileReadable(dir.filePath(QStringLiteral("missing.ini"))));
    DialogRecorder dialogs;
    {
        IniFile ini(path);
        QVERIFY(!ini.isReadable());
        ini.writeString(QStringLiteral("Options"), QStringLiteral("Clear_Log"), QStringLiteral("0"));
        QVERIFY(!ini.updateFile());
    }
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(dialogs.boxes.size(), 1);
}

void FoundationTest::unreadableSettingsFileEndsStartUp_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause");
    QTest::newRow("a folder in its place") << "folder" << QStringLiteral("на его месте папка");
    QTest::newRow("no right to read") << "unreadable" << QStringLiteral("нет прав на чтение");
    QTest::newRow("a pipe in its place") << "pipe" << QStringLiteral("это не обычный файл");
    // Left by a start with sudo: the user must learn whose the file is, as
    // no chmod of theirs can mend it.
    QTest::newRow("another account's file") << "other owner" << QStringLiteral("файл принадлежит другой учётной записи (nobody)");
}

// The refusal says why, so that the user knows what to mend.
void FoundationTest::unreadableSettingsFileEndsStartUp()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    VarsGuard vars;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("trellun.ini"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(ini));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0600), 0);
    } else {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Options]\nClear_Log=0\n");
        file.close();
        QVERIFY(QFile::setPermissions(ini, QFileDevice::WriteOwner));
        if (kind == QLatin1String("other owner")) {
            QVERIFY(::getpwnam("nobody"));
            if (!giveToNobody(ini))
                QSKIP("only root can give a file to another account; the suite's run as root covers this row");
        }
    }
    FileModesApply modes;
    DialogRecorder dialogs;
    QVERIFY(!InitializeVars(dir.filePath(QStringLiteral("trellun"))));
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Не удаётся прочитать файл настроек\r\n") + IniFilePath
                                          + QStringLiteral("!\r\nПричина: ") + cause + QLatin1Char('.')});
    QCOMPARE(dialogs.boxes[0].kind, MessageKind::Error);
    QCOMPARE(logTexts(LogFilePath), (QStringList{"LogFile: Create", QStringLiteral("Can't read ") + IniFilePath, "LogFile: Close"}));
}

void FoundationTest::logIsPrivate()
{
    VarsGuard vars;
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("trellun"));
    ComputePaths(exe);
    for (bool existed : {false, true}) {
        if (existed) {
            CloseLogFile(false);
            QVERIFY(QFile(LogFilePath).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                                      | QFileDevice::ReadOther));
        }
        QVERIFY(InitializeVars(exe));
        const auto perms = QFile(LogFilePath).permissions();
        QVERIFY(perms.testFlag(QFileDevice::ReadOwner));
        QVERIFY(!perms.testFlag(QFileDevice::ReadGroup));
        QVERIFY(!perms.testFlag(QFileDevice::ReadOther));
    }
    CloseLogFile(false);
}

void FoundationTest::logLineFormat()
{
    const LocaleGuard russian(QLocale(QLocale::Russian, QLocale::Russia));
    const QDateTime when(QDate(2026, 3, 5), QTime(19, 7, 3));
    QCOMPARE(FormatLogLine(when, QStringLiteral("MainForm: Show")), QStringLiteral("05.03.2026\t19:07:03\tMainForm: Show"));
}

void FoundationTest::logStartsEmptyAndIsDeletedOnlyOnNormalExit()
{
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("gsk.bin"));
    {
        QFile old(dir.filePath(QStringLiteral("gsk.log")));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("left by a crash\n");
    }
    QVERIFY(InitializeVars(exe));
    WriteLog(QStringLiteral("Test: one"));
    // Every entry is on disk as soon as it is written.
    QCOMPARE(logTexts(LogFilePath), (QStringList{"LogFile: Create", "Test: one"}));

    CloseLogFile(false); // a fatal path keeps the log
    QCOMPARE(logTexts(LogFilePath), (QStringList{"LogFile: Create", "Test: one", "LogFile: Close"}));
    WriteLog(QStringLiteral("after close")); // writes nothing
    QCOMPARE(logTexts(LogFilePath).size(), 3);

    QVERIFY(InitializeVars(exe));
    ClearLog = false;
    CloseLogFile();
    QCOMPARE(logTexts(LogFilePath), (QStringList{"LogFile: Create", "LogFile: Close"}));

    QVERIFY(InitializeVars(exe));
    ClearLog = true;
    CloseLogFile();
    QVERIFY(!QFile::exists(LogFilePath));
}

void FoundationTest::logErrorsAreSwallowed()
{
    ComputePaths(QStringLiteral("/nonexistent-dir/trellun"));
    OpenLogFile();
    QVERIFY(!IsLogOpen());
    WriteLog(QStringLiteral("nowhere"));
    CloseLogFile();
}

void FoundationTest::databaseDirectoryThatCannotBeCreatedEndsStartUp_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("cause"); // %1: the folder the link names
    QTest::newRow("a file in its place") << "file" << QStringLiteral("\r\nПричина: на её месте файл.");
    // The books' folder on a disk that is not connected.
    QTest::newRow("a link to a folder that is gone")
        << "link" << QStringLiteral("\r\nПричина: ссылка ведёт в папку, которой нет:\r\n%1\r\nПодключите диск с этой папкой или исправьте ссылку и запустите программу снова.");
    QTest::newRow("links in a loop") << "loop" << QStringLiteral("\r\nПричина: ссылки на неё ведут по кругу.\r\nИсправьте ссылку и запустите программу снова.");
    QTest::newRow("a program folder that may not be written") << "locked" << QStringLiteral("\r\nПричина: нет прав на запись.");
}

void FoundationTest::databaseDirectoryThatCannotBeCreatedEndsStartUp()
{
    QFETCH(QString, kind);
    QFETCH(QString, cause);
    QTemporaryDir dir, disk;
    const QString db = dir.filePath(QStringLiteral("DB"));
    const QString gone = disk.filePath(QStringLiteral("Trellun/DB"));
    if (kind == QLatin1String("file")) {
        QFile blocker(db);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (kind == QLatin1String("link")) {
        QVERIFY(QFile::link(gone, db));
    } else if (kind == QLatin1String("loop")) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("DB2")), db));
        QVERIFY(QFile::link(db, dir.filePath(QStringLiteral("DB2"))));
    }
    std::optional<FolderMode> locked;
    if (kind == QLatin1String("locked"))
        locked.emplace(dir.path(), 0555);
    const FileModesApply modes;
    DialogRecorder dialogs;
    QVERIFY(!InitializeVars(dir.filePath(QStringLiteral("trellun"))));
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, MessageKind::Error);
    QCOMPARE(dialogs.boxes[0].text, QStringLiteral("Не удаётся создать директорию\r\n") + DBDirectory + QLatin1Char('!')
                                        + cause.arg(QDir::toNativeSeparators(gone)));
    // No lock could be taken: a copy's log may be there, and is left alone.
    QVERIFY(!QFileInfo::exists(LogFilePath));
    QVERIFY(!QFileInfo::exists(gone)); // nothing made where the link points
}

void FoundationTest::oneRunningCopyPerBooksFile()
{
    QTemporaryDir dir, other;
    const QString books = dir.filePath(QStringLiteral("trellun.sdb"));
    auto first = std::make_unique<ProgramLock>();
    QCOMPARE(first->take(books), ProgramLock::Outcome::Taken);
    QCOMPARE(first->path(), dir.filePath(QStringLiteral("trellun.sdb.lock")));
    QVERIFY(QFile::exists(first->path()));
    ProgramLock second;
    QCOMPARE(second.take(books), ProgramLock::Outcome::HeldByRunningCopy);
    QVERIFY(!second.isHeld());
    // Other books are another program.
    ProgramLock elsewhere;
    QCOMPARE(elsewhere.take(other.filePath(QStringLiteral("trellun.sdb"))), ProgramLock::Outcome::Taken);
    // Taking the lock makes the lock file and nothing else: no books.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("trellun.sdb.lock")});
    first.reset();
    QCOMPARE(second.take(books), ProgramLock::Outcome::Taken);
}

// A folder where the lock file cannot be made is not "another copy running":
// the lock says why.
void FoundationTest::folderThatCannotBeWrittenIsNotARunningCopy()
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("trellun.sdb"));
    ProgramLock nowhere;
    QCOMPARE(nowhere.take(dir.filePath(QStringLiteral("missing/trellun.sdb"))), ProgramLock::Outcome::NoPlace);
    QCOMPARE(nowhere.error(), ENOENT);
    QVERIFY(!nowhere.isHeld());
    {
        const FolderMode readOnly(dir.path(), 0555);
        const FileModesApply modes;
        ProgramLock refused;
        QCOMPARE(refused.take(books), ProgramLock::Outcome::NoPlace);
        QCOMPARE(refused.error(), EACCES);
    }
    ProgramLock first, second;
    QCOMPARE(first.take(books), ProgramLock::Outcome::Taken);
    QCOMPARE(second.take(books), ProgramLock::Outcome::HeldByRunningCopy);
}

// A program folder that cannot be written (installed read-only) with a
// database folder that can: the program starts without a log and without a
// message, its database works, and a second copy from the same folder is
// still refused, the lock being beside the database.
void FoundationTest::readOnlyProgramFolderRunsWithoutLogOrMessage()
{
    const VarsGuard vars;
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("DB")));
    const QString exe = dir.filePath(QStringLiteral("trellun"));
    const QString lockFile = booksOf(dir.path()) + QStringLiteral(".lock");
    leaveLockFile(lockFile, "4242\ntrellun\nother-host\n", 3600);
    const FolderMode readOnly(dir.path(), 0555);
    const FileModesApply modes;
    QVERIFY(!QFile(dir.filePath(QStringLiteral("probe"))).open(QIODevice::WriteOnly)); // the folder is read-only for this test too
    DialogRecorder dialogs;
    ProgramLock first;
    QVERIFY(PrepareStart(exe, first));
    QVERIFY(first.isHeld());
    QCOMPARE(first.path(), lockFile);
    QVERIFY(!IsLogOpen());
    ProgramLock second;
    QCOMPARE(second.take(DBFileTarget), ProgramLock::Outcome::HeldByRunningCopy);
    {
        TMainDataModule module;
        module.connection().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'x', '', 0)"));
    }
    QVERIFY(dialogs.boxes.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

void FoundationTest::leftoverLockFileNeverRefusesAStart_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<qint64>("age"); // seconds since the file was last changed
    QTest::addColumn<int>("mode");
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    pid_t dead = ::fork();
    if (dead == 0)
        ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    QTest::newRow("naming another machine") << QByteArray("4242\ntrellun\nother-host\n0f3c5a\n") << qint64(0) << 0644;
    QTest::newRow("naming a process that ended") << QByteArray::number(dead) + "\ntrellun\n" + host + "\n" << qint64(0) << 0644;
    QTest::newRow("naming a live process of another program")
        << QByteArray::number(QCoreApplication::applicationPid()) + "\n" + QCoreApplication::applicationName().toUtf8()
               + "\n" + host + "\n"
        << qint64(0) << 0644;
    QTest::newRow("empty, made this moment") << QByteArray() << qint64(0) << 0644;
    QTest::newRow("ten years old") << QByteArray("4242\ntrellun\n") + host + "\n" << qint64(10) * 365 * 86400 << 0644;
    // Left by another user of the folder, or by root.
    QTest::newRow("that this user may not write") << QByteArray("4242\ntrellun\n") + host + "\n" << qint64(0) << 0444;
}

// Whatever a lock file left behind names and however old it is, it refuses
// no start: only a running copy holds the lock. The file stays, and the copy
// that took it is seen by the next.
void FoundationTest::leftoverLockFileNeverRefusesAStart()
{
    QFETCH(QByteArray, contents);
    QFETCH(qint64, age);
    QFETCH(int, mode);
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("trellun.sdb"));
    leaveLockFile(dir.filePath(QStringLiteral("trellun.sdb.lock")), contents, age);
    const FolderMode fileMode(dir.filePath(QStringLiteral("trellun.sdb.lock")), mode);
    const FileModesApply modes;
    ProgramLock lock;
    QCOMPARE(lock.take(books), ProgramLock::Outcome::Taken);
    QCOMPARE(lock.path(), dir.filePath(QStringLiteral("trellun.sdb.lock")));
    ProgramLock second;
    QCOMPARE(second.take(books), ProgramLock::Outcome::HeldByRunningCopy);
}

void FoundationTest::runningCopyIsSeenWhateverItsLockFile_data()
{
    QTest::addColumn<QByteArray>("contents"); // written over the running copy's lock file
    QTest::addColumn<qint64>("age");
    QTest::addColumn<bool>("noFileSize"); // both copies run under a file-size limit of 0
    QTest::newRow("as the copy left it") << QByteArray("<as made>") << qint64(0) << false;
    QTest::newRow("empty, a day old") << QByteArray() << qint64(86400) << false;
    QTest::newRow("naming another machine, ten years old") << QByteArray("4242\ntrellun\nother-host\n")
                                                           << qint64(10) * 365 * 86400 << false;
    QTest::newRow("under a file-size limit of 0") << QByteArray("<as made>") << qint64(0) << true;
}

// A copy that runs is always seen, whatever its lock file says and however
// old it is, also when no file could be written; once it ends, killed or
// not, the next start takes the lock.
void FoundationTest::runningCopyIsSeenWhateverItsLockFile()
{
    QFETCH(QByteArray, contents);
    QFETCH(qint64, age);
    QFETCH(bool, noFileSize);
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("trellun"));
    auto first = std::make_unique<StartProcess>(exe, noFileSize);
    QVERIFY(first->started());
    first->go();
    QCOMPARE(first->outcome(), QStringLiteral("running"));
    if (contents != "<as made>")
        leaveLockFile(booksOf(dir.path()) + QStringLiteral(".lock"), contents, age);
    StartProcess second(exe, noFileSize);
    QVERIFY(second.started());
    second.go();
    QCOMPARE(second.outcome(), alreadyRunning(dir.path()));
    first.reset(); // killed
    ProgramLock lock;
    QCOMPARE(lock.take(booksOf(dir.path())), ProgramLock::Outcome::Taken);
}

// Twenty copies started from one new folder at the same instant: one runs,
// every other says that it runs.
void FoundationTest::twentyStartsAtOnceRunOneCopy()
{
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("trellun"));
    std::vector<std::unique_ptr<StartProcess>> starts;
    for (int i = 0; i < 20; ++i)
        starts.push_back(std::make_unique<StartProcess>(exe));
    for (const auto &start : starts)
        QVERIFY(start->started());
    for (const auto &start : starts)
        start->go();
    QStringList outcomes;
    for (const auto &start : starts)
        outcomes << start->outcome();
    QCOMPARE(outcomes.count(QStringLiteral("running")), 1);
    QCOMPARE(outcomes.count(alreadyRunning(dir.path())), 19);
}

void FoundationTest::twoProgramFoldersOnOneBooksFileRunOneCopy_data()
{
    QTest::addColumn<QString>("how"); // how each folder's DB/trellun.sdb reaches disk/books/trellun.sdb
    QTest::newRow("absolute link") << "absolute link";
    QTest::newRow("relative link") << "relative link";
    QTest::newRow("two links in a row") << "link chain";
    QTest::newRow("database folder a link") << "folder link";
    QTest::newRow("link to books not made yet") << "link to missing";
    QTest::newRow("second name of the file (hard link)") << "hard link";
}

// Two program folders whose books are one file, however their links reach
// it: while a copy runs from one, a start from the other is refused and names
// the books; killed, the copy holds nothing, and the other starts at once.
void FoundationTest::twoProgramFoldersOnOneBooksFileRunOneCopy()
{
    QFETCH(QString, how);
    QTemporaryDir tmp;
    const QDir dir(tmp.path());
    QVERIFY(dir.mkpath(QStringLiteral("disk/books")) && dir.mkdir(QStringLiteral("A")) && dir.mkdir(QStringLiteral("B")));
    const QString books = dir.filePath(QStringLiteral("disk/books/trellun.sdb"));
    if (how != QLatin1String("link to missing"))
        touchFile(books);
    if (how == QLatin1String("link chain"))
        QCOMPARE(::symlink("books/trellun.sdb", QFile::encodeName(dir.filePath(QStringLiteral("disk/current.sdb"))).constData()), 0);
    for (const QString &folder : {QStringLiteral("A"), QStringLiteral("B")}) {
        const QByteArray db = QFile::encodeName(dir.filePath(folder + QStringLiteral("/DB")));
        const QByteArray file = db + "/trellun.sdb";
        if (how == QLatin1String("folder link")) {
            QCOMPARE(::symlink("../disk/books", db.constData()), 0);
            continue;
        }
        QCOMPARE(::mkdir(db.constData(), 0755), 0);
        if (how == QLatin1String("relative link"))
            QCOMPARE(::symlink("../../disk/books/trellun.sdb", file.constData()), 0);
        else if (how == QLatin1String("link chain"))
            QCOMPARE(::symlink("../../disk/current.sdb", file.constData()), 0);
        else if (how == QLatin1String("hard link"))
            QCOMPARE(::link(QFile::encodeName(books).constData(), file.constData()), 0);
        else
            QCOMPARE(::symlink(QFile::encodeName(books).constData(), file.constData()), 0);
    }
    auto first = std::make_unique<StartProcess>(dir.filePath(QStringLiteral("A/trellun")));
    QVERIFY(first->started());
    first->go();
    QCOMPARE(first->outcome(), QStringLiteral("running"));
    StartProcess second(dir.filePath(QStringLiteral("B/trellun")));
    QVERIFY(second.started());
    second.go();
    QCOMPARE(second.outcome(), alreadyRunning(dir.filePath(QStringLiteral("B"))));
    first.reset(); // killed
    StartProcess third(dir.filePath(QStringLiteral("B/trellun")));
    QVERIFY(third.started());
    third.go();
    QCOMPARE(third.outcome(), QStringLiteral("running"));
}

// One program folder whose rights change between two starts: the first copy
// started while the folder could not be written, the second after it could.
// Both look for the lock beside the books, so the second is refused.
void FoundationTest::changedFolderRightsRunOneCopy()
{
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("trellun"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("DB")));
    std::unique_ptr<StartProcess> first;
    {
        const FolderMode readOnly(dir.path(), 0555);
        first = std::make_unique<StartProcess>(exe);
        QVERIFY(first->started());
        first->go();
        QCOMPARE(first->outcome(), QStringLiteral("running"));
    }
    StartProcess second(exe);
    QVERIFY(second.started());
    second.go();
    QCOMPARE(second.outcome(), alreadyRunning(dir.path()));
}

// The books' lock outlasts a password change, which renames a new books file
// over the old one: a start from another folder on the same books is refused
// at every step. After it, the new file is locked as the old one was: a
// start through a second name given to it (a hard link) is refused too.
void FoundationTest::passwordChangeKeepsTheBooksLocked()
{
    const VarsGuard vars;
    QTemporaryDir tmp;
    const QDir dir(QFileInfo(tmp.path()).canonicalFilePath());
    for (const QString &folder : {QStringLiteral("A/DB"), QStringLiteral("B/DB"), QStringLiteral("C/DB"), QStringLiteral("disk")})
        QVERIFY(dir.mkpath(folder));
    const QString books = dir.filePath(QStringLiteral("disk/trellun.sdb"));
    QVERIFY(QFile::link(books, dir.filePath(QStringLiteral("A/DB/trellun.sdb"))));
    QVERIFY(QFile::link(books, dir.filePath(QStringLiteral("B/DB/trellun.sdb"))));
    DialogRecorder dialogs;
    ProgramLock lock;
    QVERIFY(PrepareStart(dir.filePath(QStringLiteral("A/trellun")), lock));
    {
        TMainDataModule module;
        module.connection().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'x', '', 0)"));
        QStringList outcomes, expected;
        SetPasswordChangeFault([&](const char *step) {
            StartProcess other(dir.filePath(QStringLiteral("B/trellun")));
            other.started();
            other.go();
            outcomes << QString::fromLatin1(step) + QStringLiteral(": ") + other.outcome();
            expected << QString::fromLatin1(step) + QStringLiteral(": ") + alreadyRunning(dir.filePath(QStringLiteral("B")));
        });
        module.changeDatabasePassword(QStringLiteral("books_pass_1"));
        SetPasswordChangeFault({});
        QCOMPARE(outcomes.size(), 7);
        QCOMPARE(outcomes, expected);
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("A/DB/trellun.sdb"))).isSymLink());
        QCOMPARE(::link(QFile::encodeName(books).constData(), QFile::encodeName(dir.filePath(QStringLiteral("C/DB/trellun.sdb"))).constData()), 0);
        StartProcess throughSecondName(dir.filePath(QStringLiteral("C/trellun")));
        QVERIFY(throughSecondName.started());
        throughSecondName.go();
        QCOMPARE(throughSecondName.outcome(), alreadyRunning(dir.filePath(QStringLiteral("C"))));
    }
    CloseLogFile(false);
    QVERIFY(dialogs.boxes.isEmpty());
}

void FoundationTest::databaseLinksThatLeadNowhereAreNamedAtStart_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("cause"); // after "Причина: "; %1 the folder that is gone
    const QString loop = QStringLiteral("ссылки на него ведут по кругу.\r\nИсправьте ссылку и запустите программу снова.");
    const QString gone = QStringLiteral("ссылка ведёт в папку, которой нет:\r\n%1\r\nПодключите диск с этой папкой или исправьте ссылку и запустите программу снова.");
    QTest::newRow("two links round in a loop") << "loop" << loop;
    QTest::newRow("a link to itself") << "self" << loop;
    QTest::newRow("a link into a folder that is gone") << "gone" << gone;
    QTest::newRow("a link through a file as a folder") << "file" << gone;
    // Named in Russian, not in the system's words for the errno.
    QTest::newRow("a link through a folder that may not be entered")
        << "locked" << QStringLiteral("нет прав на вход в одну из папок, куда ведёт ссылка.");
}

// Database links that lead to no file, at start: named with the path and
// the cause, the start ended; nothing is made, no lock taken, and so no log
// written. The program itself does the same and waits at its box.
void FoundationTest::databaseLinksThatLeadNowhereAreNamedAtStart()
{
    QFETCH(QString, make);
    QFETCH(QString, cause);
    const VarsGuard vars;
    QTemporaryDir tmp;
    const QDir dir(QFileInfo(tmp.path()).canonicalFilePath());
    QVERIFY(dir.mkdir(QStringLiteral("DB")));
    touchFile(dir.filePath(QStringLiteral("plain")));
    const QString database = dir.filePath(QStringLiteral("DB/trellun.sdb"));
    QString target = dir.filePath(QStringLiteral("gone/books.sdb"));
    if (make == QLatin1String("loop")) {
        QVERIFY(QFile::link(QStringLiteral("other.sdb"), database));
        QVERIFY(QFile::link(QStringLiteral("trellun.sdb"), dir.filePath(QStringLiteral("DB/other.sdb"))));
    } else if (make == QLatin1String("self")) {
        QVERIFY(QFile::link(QStringLiteral("trellun.sdb"), database));
    } else {
        if (make == QLatin1String("file"))
            target = dir.filePath(QStringLiteral("plain/books.sdb"));
        if (make == QLatin1String("locked")) {
            QVERIFY(dir.mkpath(QStringLiteral("locked/inner")));
            target = dir.filePath(QStringLiteral("locked/inner/books.sdb"));
        }
        QVERIFY(QFile::link(target, database));
    }
    std::optional<FolderMode> locked;
    if (make == QLatin1String("locked"))
        locked.emplace(dir.filePath(QStringLiteral("locked")), 0);
    const FileModesApply modes;
    const QString folder = QFileInfo(target).absolutePath();
    // Every name in the program's folder and in DB/.
    const auto entries = [&dir] {
        QStringList names;
        QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            names << dir.relativeFilePath(it.next());
        names.sort();
        return names;
    };
    QStringList before = entries();

    DialogRecorder dialogs;
    ProgramLock lock;
    QVERIFY(!PrepareStart(dir.filePath(QStringLiteral("trellun")), lock));
    QVERIFY(!lock.isHeld());
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, MessageKind::Error);
    QCOMPARE(dialogs.boxes[0].text, QStringLiteral("Не удаётся найти файл базы данных\r\n") + database + QStringLiteral("\r\nПричина: ")
                                        + cause.replace(QStringLiteral("%1"), folder));
    // No lock without books: the box alone, no log.
    QCOMPARE(entries(), before);

    // The program itself.
    const QString exe = dir.filePath(QStringLiteral("trellun"));
    QVERIFY(QFile::copy(QStringLiteral(TRELLUN_PROGRAM), exe));
    before = entries();
    QProcess running;
    running.setChildProcessModifier(HoldChildToFileModes);
    const QString how = waitForErrorBoxOnScreen(running, exe);
    if (how.startsWith(QLatin1String("skip: ")))
        QSKIP(qPrintable(how));
    QVERIFY2(how.isEmpty(), qPrintable(how));
    QCOMPARE(entries(), before);
}

// A link to books not made yet: the write check asks about the folder where
// the program will make them, as the data module then does: refused where
// that folder cannot be written, and made there where it can, even when DB/
// cannot be written.
void FoundationTest::linkToBooksNotMadeYetIsCheckedWhereTheyWillBe()
{
    const VarsGuard vars;
    QTemporaryDir tmp;
    const QDir dir(QFileInfo(tmp.path()).canonicalFilePath());
    QVERIFY(dir.mkdir(QStringLiteral("DB")) && dir.mkdir(QStringLiteral("books")));
    const QString database = dir.filePath(QStringLiteral("DB/trellun.sdb"));
    const QString books = dir.filePath(QStringLiteral("books/trellun.sdb"));
    QVERIFY(QFile::link(QStringLiteral("../books/trellun.sdb"), database));
    {
        const FolderMode readOnly(dir.filePath(QStringLiteral("books")), 0555);
        const FileModesApply modes;
        DialogRecorder dialogs;
        ProgramLock lock;
        QVERIFY(!PrepareStart(dir.filePath(QStringLiteral("trellun")), lock));
        CloseLogFile(false);
        QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Не удаётся записать в папку базы данных\r\n") + dir.filePath(QStringLiteral("books/"))
                                              + QStringLiteral("\r\nПричина: нет прав на запись.")});
    }
    const FolderMode readOnly(dir.filePath(QStringLiteral("DB")), 0555);
    const FileModesApply modes;
    DialogRecorder dialogs;
    ProgramLock lock;
    QVERIFY(PrepareStart(dir.filePath(QStringLiteral("trellun")), lock));
    QCOMPARE(lock.path(), books + QStringLiteral(".lock"));
    {
        TMainDataModule module;
        QVERIFY(!DatabaseHasNoTables(module.connection()));
    }
    CloseLogFile(false);
    QVERIFY(dialogs.boxes.isEmpty());
    QVERIFY(QFileInfo(database).isSymLink());
    QCOMPARE(fileMode(books), 0600);
}

// A program that a running copy starts (a browser for a link, say) may
// outlive it; it does not hold the lock on after the copy has ended.
void FoundationTest::programStartedByARunningCopyHoldsNoLock()
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("trellun.sdb"));
    touchFile(books);
    auto running = std::make_unique<ProgramLock>();
    QCOMPARE(running->take(books), ProgramLock::Outcome::Taken);
    QProcess started;
    started.start(QStringLiteral("sleep"), {QStringLiteral("600")});
    QVERIFY(started.waitForStarted());
    running.reset();
    ProgramLock next;
    QCOMPARE(next.take(books), ProgramLock::Outcome::Taken);
    started.kill();
    started.waitForFinished();
}

void FoundationTest::databaseThatCannotBeWrittenIsNamedAtStart_data()
{
    QTest::addColumn<QString>("readOnly"); // in the program's folder
    QTest::addColumn<QString>("message");  // the box's first line
    QTest::addColumn<QString>("named");    // the path the box names
    QTest::newRow("database folder") << "DB" << "Не удаётся записать в папку базы данных" << "DB/";
    QTest::newRow("database file") << "DB/trellun.sdb" << "Не удаётся записать в файл базы данных" << "DB/trellun.sdb";
    // The engine writes its journal beside the file a link names.
    QTest::newRow("folder of the file the link names") << "books" << "Не удаётся записать в папку базы данных" << "books/";
}

// A database that cannot be written is named at start, with the cause,
// before the main window: logged, the log kept, the box up, the start ended;
// nothing is written.
void FoundationTest::databaseThatCannotBeWrittenIsNamedAtStart()
{
    QFETCH(QString, readOnly);
    QFETCH(QString, message);
    QFETCH(QString, named);
    const VarsGuard vars;
    QTemporaryDir tmp;
    const QDir dir(QFileInfo(tmp.path()).canonicalFilePath());
    QVERIFY(dir.mkdir(QStringLiteral("DB")) && dir.mkdir(QStringLiteral("books")));
    const QString database = dir.filePath(QStringLiteral("DB/trellun.sdb"));
    if (readOnly == QLatin1String("books")) {
        touchFile(dir.filePath(QStringLiteral("books/trellun.sdb")));
        QVERIFY(QFile::link(QStringLiteral("../books/trellun.sdb"), database));
    } else {
        touchFile(database);
    }
    const FolderMode mode(dir.filePath(readOnly), QFileInfo(dir.filePath(readOnly)).isDir() ? 0555 : 0444);
    const FileModesApply modes;
    DialogRecorder dialogs;
    ProgramLock lock;
    QVERIFY(!PrepareStart(dir.filePath(QStringLiteral("trellun")), lock));
    CloseLogFile(false);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, MessageKind::Error);
    QCOMPARE(dialogs.boxes[0].text, message + QStringLiteral("\r\n") + dir.filePath(named)
                                        + QStringLiteral("\r\nПричина: нет прав на запись."));
    // Logged only by a start that holds the lock: one that cannot make its
    // lock file leaves the log to a copy that may run.
    const QStringList log = logTexts();
    if (lock.isHeld()) {
        QCOMPARE(log.size(), 3);
        QCOMPARE(log[0], QStringLiteral("LogFile: Create"));
        QCOMPARE(log[1], QStringLiteral("Can't write ") + dir.filePath(named) + QStringLiteral(": ")
                             + QString::fromLocal8Bit(std::strerror(EACCES)));
        QCOMPARE(log[2], QStringLiteral("LogFile: Close"));
    } else {
        QVERIFY(!QFileInfo::exists(LogFilePath));
    }
    QCOMPARE(lock.isHeld(), readOnly == QLatin1String("DB/trellun.sdb"));
    // The lock file aside, where the folder of the books could hold one.
    QStringList made{QStringLiteral("trellun.sdb")};
    if (lock.isHeld() && QFileInfo(lock.path()).absolutePath() == dir.filePath(QStringLiteral("DB")))
        made << QStringLiteral("trellun.sdb.lock");
    QCOMPARE(QDir(dir.filePath(QStringLiteral("DB"))).entryList(QDir::Files | QDir::System | QDir::Hidden), made);
    QCOMPARE(QFileInfo(database).size(), 0);
}

void FoundationTest::programThatCannotWriteItsDatabaseSaysSoBeforeItsWindow_data()
{
    QTest::addColumn<bool>("programFolderWritable");
    QTest::newRow("database folder read-only") << true;
    QTest::newRow("neither folder writable") << false;
}

// The program itself, started where its database folder cannot be written:
// it names that folder and the cause before its main window and waits at
// the box to end, having made nothing. No lock file can be made beside the
// books there, and that is no sign of a running copy: the start goes on to
// the refusal, also where its own folder cannot be written. Holding no
// lock, it leaves the log alone.
void FoundationTest::programThatCannotWriteItsDatabaseSaysSoBeforeItsWindow()
{
    QFETCH(bool, programFolderWritable);
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("trellun"));
    const QString log = dir.filePath(QStringLiteral("trellun.log"));
    QVERIFY(QFile::copy(QStringLiteral(TRELLUN_PROGRAM), exe));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("DB")));
    touchFile(log);
    const FolderMode database(dir.filePath(QStringLiteral("DB")), 0555);
    const FolderMode program(dir.path(), programFolderWritable ? 0755 : 0555);
    QProcess running;
    running.setChildProcessModifier(HoldChildToFileModes);
    const QString how = waitForErrorBoxOnScreen(running, exe);
    if (how.startsWith(QLatin1String("skip: ")))
        QSKIP(qPrintable(how));
    QVERIFY2(how.isEmpty(), qPrintable(how));
    QCOMPARE(fileContents(log), QByteArray()); // no lock, so the log is not touched
    QCOMPARE(QDir(dir.filePath(QStringLiteral("DB"))).entryList(QDir::Files | QDir::System | QDir::Hidden), QStringList{});
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
             (QStringList{QStringLiteral("trellun"), QStringLiteral("trellun.log")}));
}

void FoundationTest::refusedStartLeavesTheRunningCopysLogAlone_data()
{
    QTest::addColumn<bool>("books"); // the running copy has made its books
    QTest::addColumn<QString>("told"); // the refused start's box; %1 the books, %2 the database folder
    QTest::newRow("no books yet") << false << QStringLiteral("Не удаётся записать в папку базы данных / %2 / Причина: нет прав на запись.");
    QTest::newRow("books made") << true << QStringLiteral("Программа уже запущена с этой базой данных: / %1 / Перейдите в её окно (она может быть запущена и из другой папки).");
}

// A copy runs and has logged; its lock file is removed and the database
// folder made read-only, so a second start can make no lock file. That start
// is refused in its box alone: the running copy's log is as it was, byte for
// byte, and no lock file is made. A copy that holds its books is named as
// running, though its lock file is gone.
void FoundationTest::refusedStartLeavesTheRunningCopysLogAlone()
{
    QFETCH(bool, books);
    QFETCH(QString, told);
    const VarsGuard vars;
    QTemporaryDir tmp;
    const QDir dir(QFileInfo(tmp.path()).canonicalFilePath());
    const QString exe = dir.filePath(QStringLiteral("trellun"));
    DialogRecorder dialogs;
    ProgramLock lock;
    QVERIFY(PrepareStart(exe, lock));
    std::unique_ptr<TMainDataModule> module;
    if (books) {
        module = std::make_unique<TMainDataModule>();
        module->connection();
    }
    WriteLog(QStringLiteral("Test: the running copy works"));
    const QByteArray log = fileContents(LogFilePath);
    QVERIFY(QFile::remove(lock.path()));
    {
        const FolderMode readOnly(DBDirectory, 0555);
        StartProcess second(exe);
        QVERIFY(second.started());
        second.go();
        QCOMPARE(second.outcome(), QString(told).replace(QStringLiteral("%1"), DBFileTarget).replace(QStringLiteral("%2"), DBDirectory));
    }
    QCOMPARE(fileContents(LogFilePath), log);
    QVERIFY(!QFileInfo::exists(lock.path()));
    module.reset();
    CloseLogFile(false);
    QVERIFY(dialogs.boxes.isEmpty());
}

void FoundationTest::lockFileThatCannotBeOpenedIsNamed_data()
{
    QTest::addColumn<bool>("otherAccount"); // the lock file is nobody's, mode 0600; else this account's, mode 0
    QTest::addColumn<bool>("running");      // a copy runs with the books
    QTest::newRow("no right to open it") << false << false;
    QTest::newRow("no right to open it, a copy running") << false << true;
    QTest::newRow("another account's") << true << false;
    QTest::newRow("another account's, a copy running") << true << true;
}

// A lock file this start may not open: a copy that holds it is named as
// running whatever the file's owner; with none, the file and its owner (or
// the missing right) are named, not the folder, which can be written. The
// start is refused in its box alone, and goes no further.
void FoundationTest::lockFileThatCannotBeOpenedIsNamed()
{
    QFETCH(bool, otherAccount);
    QFETCH(bool, running);
    const VarsGuard vars;
    QTemporaryDir tmp;
    const QDir dir(QFileInfo(tmp.path()).canonicalFilePath());
    const QString exe = dir.filePath(QStringLiteral("trellun"));
    QVERIFY(dir.mkdir(QStringLiteral("DB")));
    const QString books = booksOf(dir.path());
    const QString lockFile = books + QStringLiteral(".lock");
    std::unique_ptr<StartProcess> copy;
    if (running) {
        copy = std::make_unique<StartProcess>(exe);
        QVERIFY(copy->started());
        copy->go();
        QCOMPARE(copy->outcome(), QStringLiteral("running"));
    } else {
        touchFile(lockFile);
    }
    if (otherAccount) {
        QVERIFY(::chmod(QFile::encodeName(lockFile).constData(), 0600) == 0);
        if (!giveToNobody(lockFile))
            QSKIP("only root can give a file to another account; the suite's run as root covers this row");
    } else {
        QVERIFY(::chmod(QFile::encodeName(lockFile).constData(), 0) == 0);
    }
    const QByteArray log = fileContents(dir.filePath(QStringLiteral("trellun.log")));
    const FileModesApply modes;
    DialogRecorder dialogs;
    ProgramLock lock;
    QVERIFY(!PrepareStart(exe, lock));
    QVERIFY(!lock.isHeld());
    const QString cause = otherAccount ? QStringLiteral("файл принадлежит другой учётной записи (nobody)") : QStringLiteral("нет прав на чтение");
    QCOMPARE(dialogs.texts(), QStringList{running ? RunningCopyText(books)
                                                  : QStringLiteral("Не удаётся открыть файл блокировки\r\n") + lockFile
                                                        + QStringLiteral("\r\nПричина: ") + cause + QLatin1Char('.')});
    QCOMPARE(fileContents(dir.filePath(QStringLiteral("trellun.log"))), log);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("DB"))).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("trellun.sdb.lock")});
}

void FoundationTest::linkInPlaceOfTheLockFileIsRefused_data()
{
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("a link to a missing file") << false;
    QTest::newRow("a link to a file") << true;
}

// The lock file is never reached through a link: a link in its place
// refuses the start, named in the box alone; the file it names is neither
// made nor locked nor changed.
void FoundationTest::linkInPlaceOfTheLockFileIsRefused()
{
    QFETCH(bool, targetExists);
    const VarsGuard vars;
    QTemporaryDir tmp, elsewhere;
    const QDir dir(QFileInfo(tmp.path()).canonicalFilePath());
    QVERIFY(dir.mkdir(QStringLiteral("DB")));
    const QString lockFile = booksOf(dir.path()) + QStringLiteral(".lock");
    const QString target = elsewhere.filePath(QStringLiteral("named.lock"));
    if (targetExists)
        touchFile(target);
    QVERIFY(QFile::link(target, lockFile));
    const QStringList before = entriesUnder(dir.path());
    DialogRecorder dialogs;
    ProgramLock lock;
    QVERIFY(!PrepareStart(dir.filePath(QStringLiteral("trellun")), lock));
    QVERIFY(!lock.isHeld());
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("На месте файла блокировки ссылка:\r\n") + lockFile
                                          + QStringLiteral("\r\nПрограмма не открывает файл блокировки через ссылку.\r\n"
                                                           "Удалите ссылку и запустите программу снова.")});
    QCOMPARE(entriesUnder(dir.path()), before);
    QCOMPARE(QFileInfo::exists(target), targetExists);
    if (targetExists)
        QCOMPARE(LockNowOn(target), 0); // nothing holds the file the link names
}

void FoundationTest::journalLinkBesideTheBooksIsRefused_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("rollback journal") << "-journal";
    QTest::newRow("write-ahead log") << "-wal";
    QTest::newRow("shared memory") << "-shm";
}

// A journal beside the books that is a link refuses the start, by name,
// before the engine opens the books: it would write through it. The file
// the link names stays as it was.
void FoundationTest::journalLinkBesideTheBooksIsRefused()
{
    QFETCH(QString, suffix);
    const VarsGuard vars;
    QTemporaryDir tmp, elsewhere;
    const QDir dir(QFileInfo(tmp.path()).canonicalFilePath());
    QVERIFY(dir.mkdir(QStringLiteral("DB")));
    const QString books = booksOf(dir.path());
    {
        Database db;
        db.open(books);
        CreateSchema(db);
    }
    const QString target = elsewhere.filePath(QStringLiteral("private"));
    {
        QFile f(target);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("private\n");
    }
    QVERIFY(::chmod(QFile::encodeName(target).constData(), 0600) == 0);
    const QString journal = books + suffix;
    QVERIFY(QFile::link(target, journal));
    DialogRecorder dialogs;
    ProgramLock lock;
    QVERIFY(!PrepareStart(dir.filePath(QStringLiteral("trellun")), lock));
    CloseLogFile(false);
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Рядом с файлом базы данных на месте журнала ссылка:\r\n") + journal
                                          + QStringLiteral("\r\nПрограмма не пишет журнал через ссылку.\r\n"
                                                           "Удалите ссылку и запустите программу снова.")});
    QVERIFY(logTexts().contains(QStringLiteral("Database journal is a link: ") + journal));
    QCOMPARE(fileContents(target), QByteArray("private\n"));
    QCOMPARE(fileMode(target), 0600);
}

void FoundationTest::rootStartRefusesAnotherAccountsBooks_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("what");  // the box's name of the file or folder; empty: the start goes on
    QTest::addColumn<QString>("named"); // relative to the program folder, or "disk/…"
    QTest::addColumn<QString>("cause");
    const QString file = QStringLiteral("файл принадлежит другой учётной записи (nobody)");
    const QString folder = QStringLiteral("папка принадлежит другой учётной записи (nobody)");
    const QString writable = QStringLiteral("в неё могут записывать другие учётные записи");
    QTest::newRow("books of another account") << "books nobody" << "Файл базы данных" << "disk/trellun.sdb" << file;
    QTest::newRow("books others may write") << "books 0666" << "Файл базы данных" << "disk/trellun.sdb"
                                            << QStringLiteral("в него могут записывать другие учётные записи");
    QTest::newRow("their folder of another account") << "disk nobody" << "Папка файла базы данных" << "disk" << folder;
    QTest::newRow("their folder writable by the group") << "disk 0775" << "Папка файла базы данных" << "disk" << writable;
    QTest::newRow("their folder writable by all") << "disk 1777" << "Папка файла базы данных" << "disk" << writable;
    QTest::newRow("settings of another account") << "settings nobody" << "Файл настроек" << "trellun.ini" << file;
    QTest::newRow("program folder of another account") << "program nobody" << "Папка программы" << "" << folder;
    QTest::newRow("database folder of another account") << "DB nobody" << "Папка базы данных" << "DB/" << folder;
    QTest::newRow("database folder a link to another account's folder") << "DB link" << "Папка базы данных" << "DB/" << folder;
    QTest::newRow("a link of another account to root's books") << "link nobody" << "" << "" << "";
}

// A start as root on books, settings or a folder holding them that another
// account owns or may write is refused before anything is made or written:
// the box names the file or folder and its owner (a link's target counts,
// not the link), and there is no log, lock file, database folder or
// settings file afterwards.
void FoundationTest::rootStartRefusesAnotherAccountsBooks()
{
    QFETCH(QString, make);
    QFETCH(QString, what);
    QFETCH(QString, named);
    QFETCH(QString, cause);
    if (::geteuid() != 0)
        QSKIP("only a start as root is refused so; the suite's run as root covers it");
    const VarsGuard vars;
    QTemporaryDir tmp, other;
    const QDir dir(QFileInfo(tmp.path()).canonicalFilePath());
    QVERIFY(dir.mkdir(QStringLiteral("disk")));
    const QString disk = dir.filePath(QStringLiteral("disk"));
    const QString books = dir.filePath(QStringLiteral("disk/trellun.sdb"));
    {
        Database db;
        db.open(books);
        CreateSchema(db);
    }
    QVERIFY(::chmod(QFile::encodeName(books).constData(), 0600) == 0);
    const QString program = dir.filePath(QStringLiteral("program"));
    QVERIFY(dir.mkdir(QStringLiteral("program")));
    const QString db = program + QStringLiteral("/DB");
    if (make == QLatin1String("DB link")) {
        const QString theirs = QFileInfo(other.path()).canonicalFilePath();
        QVERIFY(QFile::link(theirs, db));
        QVERIFY(giveToNobody(theirs));
    } else {
        QVERIFY(QDir().mkdir(db));
        QVERIFY(QFile::link(books, db + QStringLiteral("/trellun.sdb")));
    }
    const QString ini = program + QStringLiteral("/trellun.ini");
    if (make == QLatin1String("settings nobody")) {
        touchFile(ini);
        QVERIFY(giveToNobody(ini));
    } else if (make == QLatin1String("books nobody")) {
        QVERIFY(giveToNobody(books));
    } else if (make == QLatin1String("books 0666")) {
        QVERIFY(::chmod(QFile::encodeName(books).constData(), 0666) == 0);
    } else if (make == QLatin1String("disk nobody")) {
        QVERIFY(giveToNobody(disk));
    } else if (make.startsWith(QLatin1String("disk 0"))) {
        QVERIFY(::chmod(QFile::encodeName(disk).constData(), mode_t(make.mid(5).toInt(nullptr, 8))) == 0);
    } else if (make == QLatin1String("program nobody")) {
        QVERIFY(giveToNobody(program));
    } else if (make == QLatin1String("DB nobody")) {
        QVERIFY(giveToNobody(db));
    } else if (make == QLatin1String("link nobody")) {
        QVERIFY(giveToNobody(db + QStringLiteral("/trellun.sdb")));
    }
    if (make == QLatin1String("disk 1777"))
        QVERIFY(::chmod(QFile::encodeName(disk).constData(), 01777) == 0);
    const QStringList before = entriesUnder(dir.path());
    DialogRecorder dialogs;
    ProgramLock lock;
    const bool started = PrepareStart(program + QStringLiteral("/trellun"), lock);
    CloseLogFile(false);
    if (what.isEmpty()) {
        QVERIFY(started);
        QVERIFY(dialogs.boxes.isEmpty());
        return;
    }
    QVERIFY(!started);
    QVERIFY(!lock.isHeld());
    const QString path = named.startsWith(QLatin1String("disk")) ? dir.filePath(named) : program + QLatin1Char('/') + named;
    const QString advice = cause.startsWith(QStringLiteral("в н")) ? QStringLiteral("Запретите им запись (chmod go-w) и запустите программу снова.")
                                                                   : QStringLiteral("Запустите программу из этой учётной записи, не от имени root.");
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Программа запущена от имени root и не работает с файлами других учётных записей.\r\n") + what
                                          + QStringLiteral(":\r\n") + path + QStringLiteral("\r\nПричина: ") + cause + QStringLiteral(".\r\n") + advice});
    QCOMPARE(entriesUnder(dir.path()), before);
}

// A declined start removes its lock file between the opening and the lock
// of another start's: that start must not run on the file no longer under
// the name, which a third start would not see. Made certain by the hook
// between the opening and the lock.
void FoundationTest::lockFileReplacedBeforeItsLockIsNotHeld()
{
    QTemporaryDir dir;
    const QString books = dir.filePath(QStringLiteral("trellun.sdb"));
    auto declined = std::make_unique<ProgramLock>();
    QCOMPARE(declined->take(books), ProgramLock::Outcome::Taken);
    int opened = 0;
    SetLockFileOpenedHook([&](const QString &) {
        if (++opened == 1) {
            RemoveLockFileOfDeclinedStart(); // the declined start made it, and ends
            declined.reset();
        }
    });
    ProgramLock next;
    const ProgramLock::Outcome outcome = next.take(books);
    SetLockFileOpenedHook({});
    QCOMPARE(outcome, ProgramLock::Outcome::Taken);
    ProgramLock third;
    QCOMPARE(third.take(books), ProgramLock::Outcome::HeldByRunningCopy);
    QVERIFY(opened >= 2); // the file under the name was opened again
}

// New books made by a running copy are locked at once: a start through a
// second name given to them (a hard link) in another folder is refused.
void FoundationTest::newBooksAreLockedBeforeASecondNameReachesThem()
{
    const VarsGuard vars;
    QTemporaryDir tmp;
    const QDir dir(QFileInfo(tmp.path()).canonicalFilePath());
    QVERIFY(dir.mkpath(QStringLiteral("C/DB")) && dir.mkdir(QStringLiteral("A")));
    DialogRecorder dialogs;
    ProgramLock lock;
    QVERIFY(PrepareStart(dir.filePath(QStringLiteral("A/trellun")), lock));
    QVERIFY(!QFileInfo::exists(DBFileTarget));
    TMainDataModule module;
    module.connection();
    QCOMPARE(::link(QFile::encodeName(DBFileTarget).constData(), QFile::encodeName(dir.filePath(QStringLiteral("C/DB/trellun.sdb"))).constData()), 0);
    StartProcess second(dir.filePath(QStringLiteral("C/trellun")));
    QVERIFY(second.started());
    second.go();
    QCOMPARE(second.outcome(), alreadyRunning(dir.filePath(QStringLiteral("C"))));
    CloseLogFile(false);
    QVERIFY(dialogs.boxes.isEmpty());
}

// The new file of a password change that cannot be locked (another process
// holds it) is not used: the log says so, the change is undone, and the
// books keep their old password and stay locked.
void FoundationTest::lockThatCannotBeRetakenUndoesThePasswordChange()
{
    const VarsGuard vars;
    QTemporaryDir tmp;
    const QDir dir(QFileInfo(tmp.path()).canonicalFilePath());
    DialogRecorder dialogs;
    ProgramLock lock;
    QVERIFY(PrepareStart(dir.filePath(QStringLiteral("trellun")), lock));
    int holder = -1;
    {
        TMainDataModule module;
        module.connection().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'x', '', 0)"));
        SetPasswordChangeFault([&](const char *step) {
            if (qstrcmp(step, "verified") != 0)
                return;
            // Another process takes the new file before it is renamed into place.
            for (const QString &name : QDir(DBDirectory).entryList({QStringLiteral(".trellun-*.tmp")}, QDir::Files | QDir::Hidden)) {
                holder = ::open(QFile::encodeName(DBDirectory + name).constData(), O_RDONLY | O_CLOEXEC);
                QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);
            }
        });
        QVERIFY_THROWS_EXCEPTION(DbError, module.changeDatabasePassword(QStringLiteral("books_pass_1")));
        SetPasswordChangeFault({});
        QVERIFY(holder >= 0);
        QVERIFY(logTexts().contains(QStringLiteral("Database file cannot be locked: ") + DBFileTarget + QStringLiteral(": another process holds it")));
        QCOMPARE(module.connectionPassword(), QString());
        Statement q = module.connection().prepare(QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods"));
        QVERIFY(q.step());
        QCOMPARE(q.value(0).toInt(), 1);
    }
    ::close(holder);
    StartProcess second(dir.filePath(QStringLiteral("trellun")));
    QVERIFY(second.started());
    second.go();
    QCOMPARE(second.outcome(), alreadyRunning(dir.path()));
    CloseLogFile(false);
}

void FoundationTest::scrambleFixedVector()
{
    // Before reversal: "C2" + "A60" (r=0) + "B763" (r=1, digit 7): the password "ab" in mode 1.
    const QString text = QStringLiteral("367B06A2C");
    QCOMPARE(UnscramblePassword(text, 1), QStringLiteral("ab"));
    QCOMPARE(UnscramblePassword(text, 2), QStringLiteral("_d"));
    QCOMPARE(UnscramblePassword(QString(), 1), QString());
    QCOMPARE(ScramblePassword(QString(), 1), QString());
}

void FoundationTest::scrambleRoundTrips()
{
    const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_");
    const QRegularExpression hexOnly(QStringLiteral("^[0-9A-F]+$"));
    auto *rng = QRandomGenerator::global();
    for (int round = 0; round < 300; ++round) {
        const int len = 1 + int(rng->bounded(32));
        QString password;
        for (int i = 0; i < len; ++i)
            password += alphabet.at(int(rng->bounded(alphabet.size())));
        for (int mode : {1, 2}) {
            const QString a = ScramblePassword(password, mode);
            const QString b = ScramblePassword(password, mode);
            QVERIFY2(a.size() >= 200, qPrintable(a));
            QVERIFY2(hexOnly.match(a).hasMatch(), qPrintable(a));
            QCOMPARE(UnscramblePassword(a, mode), password);
            QCOMPARE(UnscramblePassword(b, mode), password);
        }
    }
}

void FoundationTest::scrambleKeepsOrRefuses_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("kept");
    QTest::newRow("Latin-1 letters") << QStringLiteral("Grüße-Ø") << 1 << true;
    QTest::newRow("code 1 first") << QStringLiteral("\x01x") << 2 << true;
    const QChar y(0xFF);
    QTest::newRow("code 255 early") << y + QStringLiteral("ab") << 1 << true;
    QTest::newRow("code 255 sixth, mode 1") << QStringLiteral("abcde") + y << 1 << false;
    QTest::newRow("code 255 sixth, mode 2") << QStringLiteral("abcde") + y << 2 << true;
    QTest::newRow("Cyrillic") << QStringLiteral("пароль") << 1 << false;
    QTest::newRow("Cyrillic, mode 2") << QStringLiteral("Пароль12") << 2 << false;
}

// A password is either stored so that it reads back exactly, or refused.
void FoundationTest::scrambleKeepsOrRefuses()
{
    QFETCH(QString, password);
    QFETCH(int, mode);
    QFETCH(bool, kept);
    QCOMPARE(CanScramblePassword(password, mode), kept);
    if (!kept) {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ScramblePassword(password, mode));
        return;
    }
    for (int round = 0; round < 50; ++round)
        QCOMPARE(UnscramblePassword(ScramblePassword(password, mode), mode), password);
}

void FoundationTest::unscrambleRefusesHandEditedText_data()
{
    QTest::addColumn<QString>("text");
    // "367B06A2C" is "ab" in mode 1 (scrambleFixedVector).
    QTest::newRow("a plain password") << "secret_pass";
    QTest::newRow("digits only") << "1234567890";
    QTest::newRow("header letter out of range") << "367B06A2G";
    QTest::newRow("no length") << "367B06A2";
    QTest::newRow("group letter out of range") << "367G06A2C";
    QTest::newRow("group cut short") << "7B06A2C";
    QTest::newRow("not a hex digit") << "3Z7B06A2C";
    QTest::newRow("length zero") << "A0C";
}

// A value edited by hand never turns into some other password.
void FoundationTest::unscrambleRefusesHandEditedText()
{
    QFETCH(QString, text);
    for (int mode : {1, 2})
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, UnscramblePassword(text, mode));
}

void FoundationTest::moneyToSql_data()
{
    QTest::addColumn<qint64>("kopecks");
    QTest::addColumn<QString>("text");
    QTest::newRow("integer") << qint64(150000) << "1500.00";
    QTest::newRow("fraction") << qint64(123450) << "1234.50";
    QTest::newRow("tenth") << qint64(10) << "0.10";
    QTest::newRow("negative") << qint64(-2025) << "-20.25";
    QTest::newRow("negative kopecks") << qint64(-7) << "-0.07";
}

void FoundationTest::moneyToSql()
{
    QFETCH(qint64, kopecks);
    QFETCH(QString, text);
    const LocaleGuard russian(QLocale(QLocale::Russian, QLocale::Russia));
    QCOMPARE(MoneyToSQL(Money::fromKopecks(kopecks)), text);
}

void FoundationTest::kopecksSql_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<qint64>("kopecks");
    QTest::newRow("0.29, held a little below") << "0.29" << qint64(29);
    QTest::newRow("1.005, half a kopeck") << "1.005" << qint64(101);
    QTest::newRow("-0.015, half a kopeck below zero") << "-0.015" << qint64(-2);
    QTest::newRow("-1.005, half a kopeck below zero") << "-1.005" << qint64(-101);
    QTest::newRow("the column's largest") << "99999999.99" << qint64(9999999999);
}

// The kopecks expression over what a money column holds: whole kopecks,
// half away from zero, against literal values.
void FoundationTest::kopecksSql()
{
    QFETCH(QString, stored);
    QFETCH(qint64, kopecks);
    ProgramFolder program;
    Database &db = program.db();
    db.prepare("INSERT INTO tbl_catalog_garages VALUES (1, '2026-01-10', 0, NULL, NULL, 'Г-1', 1, ?1, '', 0)").bindText(1, stored).exec();
    Statement q = db.prepare(QStringLiteral("SELECT typeof(balance) AS type, %1 AS kopecks FROM tbl_catalog_garages").arg(KopecksSql("balance")));
    QVERIFY(q.step());
    QCOMPARE(q.text("type"), QStringLiteral("real"));
    QCOMPARE(q.integer("kopecks"), kopecks);
    // The program's own read of the column agrees.
    Statement read = db.prepare(QStringLiteral("SELECT balance FROM tbl_catalog_garages"));
    QVERIFY(read.step());
    QCOMPARE(read.money("balance").kopecks(), kopecks);
}

// The SQL that names the codes gives each its own name whatever the order
// of the list, and NULL to a code it does not know.
void FoundationTest::namesByCodeFollowTheCodes()
{
    ProgramFolder program;
    QVector<NamedCode<ChargeFrequency>> reordered = ChargeFrequencyNames();
    std::reverse(reordered.begin(), reordered.end());
    Statement q = program.db().prepare(QStringLiteral("SELECT %1 AS monthly, %2 AS unknown")
                                           .arg(NamesByCodeSql(QStringLiteral(":monthly"), reordered),
                                                NamesByCodeSql(QStringLiteral(":unknown"), reordered)));
    q.bind(":monthly", ToSql(ChargeFrequency::Monthly)).bind(":unknown", 0);
    QVERIFY(q.step());
    QCOMPARE(q.text("monthly"), QStringLiteral("Ежемесячный"));
    QVERIFY(q.isNull("unknown"));
}

void FoundationTest::shortDateParsing()
{
    const LocaleGuard russian(QLocale(QLocale::Russian, QLocale::Russia));
    const QDate today(2026, 6, 1);
    QCOMPARE(ParseShortDate(QStringLiteral("05.03.2026"), today), QDate(2026, 3, 5));
    QCOMPARE(ParseShortDate(QStringLiteral("05/03/26"), today), QDate(2026, 3, 5));
    QCOMPARE(ParseShortDate(QStringLiteral("05.03.80"), today), QDate(1980, 3, 5));
    // A two-digit year: from 80 years before this year to 19 after it.
    QCOMPARE(ParseShortDate(QStringLiteral("05.03.45"), today), QDate(2045, 3, 5));
    QCOMPARE(ParseShortDate(QStringLiteral("05.03.46"), today), QDate(1946, 3, 5));
    QVERIFY(!ParseShortDate(QStringLiteral("31.02.2026"), today).isValid());
    QCOMPARE(SQLDateToDate(QStringLiteral("2026-02-28")), QDate(2026, 2, 28));
    QVERIFY(!SQLDateToDate(QStringLiteral("28.02.2026")).isValid());
}

namespace {
// Run as "--settings-worker <settings file> <call>": writes a new password
// into the settings file, killed just before the named call of that write
// (not killed when it is empty), with the log of a program beside the file.
int settingsWorker(const QString &path, const QString &killAt)
{
    ComputePaths(ChangeFileExt(path, QString()));
    OpenLogFile();
    SetFileCallFault([killAt](const char *call, const QString &) {
        if (killAt == QLatin1String(call))
            ::raise(SIGKILL);
        return 0;
    });
    IniFile ini(path);
    ini.writeString(OptionsSection, QStringLiteral("Database_Password"), QStringLiteral("NEW"));
    return ini.updateFile() ? 0 : 3;
}
} // namespace

namespace {
// Run as "--start-worker <program path>": one start of the program from that
// path up to its main window, made when "go" comes on the standard input.
// Prints "running" when the start would go on to the main window, else the
// text of the box that refused it, and holds what it took until its input
// ends.
int startWorker(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QString box;
    SetMessageHandler([&box](QObject *, MessageKind, const QString &text) { box = text; });
    std::string line;
    std::getline(std::cin, line);
    ProgramLock lock;
    const bool running = PrepareStart(QString::fromLocal8Bit(argv[2]), lock);
    std::printf("%s\n", running ? "running" : oneLine(box).toUtf8().constData());
    std::fflush(stdout);
    while (std::cin.get() != EOF) {
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--start-worker") == 0)
        return startWorker(argc, argv);
    if (argc == 4 && qstrcmp(argv[1], "--settings-worker") == 0)
        return settingsWorker(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    QCoreApplication app(argc, argv);
    FoundationTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_foundation.moc"
