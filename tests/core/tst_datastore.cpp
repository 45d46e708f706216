// The data store: schema on a new file, the password and integrity checks
// before connecting, password changes, backups and bound values.

#include "core/base/Causes.h"
#include "core/base/FileWrites.h"
#include "core/base/IniFile.h"
#include "core/base/Options.h"
#include "core/base/Passwords.h"
#include "core/db/CipherCheck.h"
#include "core/db/Schema.h"
#include "core/db/WriteRefusal.h"
#include "app/BackupAction.h"
#include "app/StartUp.h"
#include "EngineWrites.h"
#include "FileModes.h"
#include "ProgramProcess.h"
#include "TestSupport.h"

#include <sqlcipher/sqlite3.h>

#include <QCryptographicHash>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QtTest>

#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <optional>
#include <csignal>
#include <cstdio>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList namesOf(Database &db, const QString &type)
{
    Statement q = db.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type=?1 AND name NOT LIKE 'sqlite_%' ORDER BY rowid"));
    q.bindText(1, type);
    QStringList names;
    while (q.step())
        names << q.text(QStringLiteral("name"));
    return names;
}

qint64 count(Database &db, const QString &sql)
{
    Statement q = db.prepare(sql);
    return q.step() ? q.value(0).toLongLong() : -1;
}

// Makes a database file at DBFilePath with one row in it, encrypted under
// the password when one is given; the run that made it has ended.
void makeDatabase(ProgramFolder &program, const QString &password)
{
    program.db().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'Покупка', '', 0)"));
    if (!password.isEmpty())
        program.module->changeDatabasePassword(password);
    program.stop();
}

// A database of a few thousand rows, closed, with a page in the middle
// overwritten: the header stays readable, the integrity check fails.
void makeDamagedDatabase(ProgramFolder &program)
{
    {
        Database &db = program.db();
        Transaction t(db);
        Statement ins = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (NULL, '2026-01-01', 0, NULL, NULL, ?1, '', 0)"));
        for (int i = 0; i < 2000; ++i) {
            ins.reset();
            ins.bindText(1, QStringLiteral("method %1 with some padding text").arg(i)).exec();
        }
        t.commit();
        program.stop();
    }
    QFile f(DBFilePath);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    QVERIFY(size > 20 * 4096);
    f.seek((size / 4096 / 2) * 4096);
    f.write(QByteArray(4096, '\x5a'));
}

// What opening the program's connection fails with; -1 when it opens.
int openErrorKind(ProgramFolder &program)
{
    try {
        program.db();
        return -1;
    } catch (const DbOpenError &e) {
        return int(e.kind());
    }
}

QString logText()
{
    QFile log(LogFilePath);
    return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
}

// The engine's own error log, where it reports what it meets during the checks
// (a page that does not decode, a damaged page): whether the busy cursor was up then.
QList<bool> engineReportsUnderBusyCursor;
void recordEngineReport(void *, int, const char *)
{
    const QCursor *c = QGuiApplication::overrideCursor();
    engineReportsUnderBusyCursor << (c && c->shape() == Qt::WaitCursor);
}
// A failure hook for the password changes of one scope.
struct FaultScope {
    PasswordChangeFault previous;
    explicit FaultScope(PasswordChangeFault f) : previous(SetPasswordChangeFault(std::move(f))) {}
    ~FaultScope() { SetPasswordChangeFault(previous); }
};
// A failure hook for the program's own file calls in one scope.
struct FileFaultScope {
    FileCallFault previous;
    explicit FileFaultScope(FileCallFault f) : previous(SetFileCallFault(std::move(f))) {}
    ~FileFaultScope() { SetFileCallFault(previous); }
};

// The files in a folder, hidden ones too, by name.
QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

bool startsAsPlainDatabase(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Makes empty files of these names in dir.
void touchFiles(const QString &dir, const QStringList &names)
{
    for (const QString &name : names) {
        QFile f(QDir(dir).filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}
// Answers the password prompts as they come: each Apply takes the next text
// of `typed` ("" clicks Cancel instead); counts the prompts.
void answerPasswordPrompts(QStringList &typed, int &prompts)
{
    whenModal([&typed, &prompts](QWidget *w) {
        ++prompts;
        QCOMPARE(w->objectName(), QStringLiteral("EnterPasswordForm"));
        auto *edit = w->findChild<QLineEdit *>(QStringLiteral("ed_Password"));
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
        while (!typed.isEmpty() && w->isVisible()) {
            const QString text = typed.takeFirst();
            if (text.isEmpty()) {
                QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn_Cancel")), Qt::LeftButton);
                break;
            }
            edit->clear();
            typeText(edit, text);
            QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("btn_Apply")), Qt::LeftButton);
        }
        if (!typed.isEmpty())
            answerPasswordPrompts(typed, prompts);
    });
}

// Overwrites `length` bytes of a file from `offset` on.
void overwrite(const QString &path, qint64 offset, qint64 length)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(offset));
    QCOMPARE(f.write(QByteArray(length, '\x5a')), length);
}

// The size of a page of an encrypted file, as the engine says.
qint64 encryptedPageSize()
{
    Database memory;
    memory.open(QStringLiteral(":memory:"));
    Statement q = memory.prepare(QStringLiteral("PRAGMA cipher_default_page_size"));
    return q.step() ? q.value(0).toLongLong() : -1;
}

// Where moveBehindLinks puts the database file, and the link between.
QString booksFolder(ProgramFolder &program) { return program.path(QStringLiteral("books")); }
QString linkedFile(ProgramFolder &program) { return booksFolder(program) + QStringLiteral("/gsk.sdb"); }
QString middleLink(ProgramFolder &program) { return booksFolder(program) + QStringLiteral("/current.sdb"); }

// Books kept elsewhere: the database file moved into a folder of its own,
// reached from its place through two relative links, DB/trellun.sdb ->
// ../books/current.sdb -> gsk.sdb.
void moveBehindLinks(ProgramFolder &program)
{
    QVERIFY(QDir().mkdir(booksFolder(program)));
    QVERIFY(QFile::rename(DBFilePath, linkedFile(program)));
    QCOMPARE(::symlink("gsk.sdb", QFile::encodeName(middleLink(program)).constData()), 0);
    QCOMPARE(::symlink("../books/current.sdb", QFile::encodeName(DBFilePath).constData()), 0);
    LocateBooks(); // as the next start finds them
}

// Both links as moveBehindLinks made them, and nothing else beside them.
void checkLinksStand(ProgramFolder &program)
{
    QCOMPARE(QFileInfo(DBFilePath).symLinkTarget(), middleLink(program));
    QCOMPARE(QFileInfo(middleLink(program)).symLinkTarget(), linkedFile(program));
    QCOMPARE(filesIn(DBDirectory), QStringList{QFileInfo(DBFilePath).fileName()});
    QCOMPARE(filesIn(booksFolder(program)), (QStringList{QStringLiteral("current.sdb"), QStringLiteral("gsk.sdb")}));
}
} // namespace

class DataStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void newFileGetsWholeSchemaOnce();
    void newFileBehindALinkIsOwnerOnly();
    void emptyFileIsTreatedAsNew();
    void textsAreStoredVerbatim();
    void wrongPasswordIsRefusedAndLeavesFileUntouched_data();
    void wrongPasswordIsRefusedAndLeavesFileUntouched();
    void encryptedFileOpensWithStoredPassword();
    void storedPasswordOnPlainFileIsIgnored();
    void handEditedPasswordOnPlainFileIsDropped_data();
    void handEditedPasswordOnPlainFileIsDropped();
    void damagedFileIsRefused();
    void integrityCheckReportsItsSteps();
    void damagedFileEndsStartOnceProgressIsGone();
    void lockedFileIsBusyNotDamaged_data();
    void lockedFileIsBusyNotDamaged();
    void hotJournalIsNotCorruption();
    void openErrorsEndTheProgramWithTheirMessage_data();
    void openErrorsEndTheProgramWithTheirMessage();
    void refusedWriteAtStartNamesItsCause();
    void refusedWriteCauses_data();
    void refusedWriteCauses();
    void causesAreRussianInEveryLocale_data();
    void causesAreRussianInEveryLocale();
    void startUpChecksRunUnderBusyCursor();
    void damagedBooksBehindALinkAreNamedByTheirFile();
    void oneDataModule();
    void passwordCanBeChangedAndRemoved();
    void passwordThatCannotBeStoredIsRefused();
    void failedPasswordChangeKeepsOldFileAndPassword_data();
    void failedPasswordChangeKeepsOldFileAndPassword();
    void databaseFilesAreOwnerOnly_data();
    void databaseFilesAreOwnerOnly();
    void killedPasswordChangeSettlesAtNextStart_data();
    void killedPasswordChangeSettlesAtNextStart();
    void leftoverCopiesAreRemovedOnceTheFileOpens();
    void oldFileThatCannotBeRemovedIsLogged();
    void refusedWriteLeavesNoTemporary_data();
    void refusedWriteLeavesNoTemporary();
    void killedBackupIsCleanedUpByTheNextBackup();
    void programUnderFileSizeLimitReportsTheRefusedWrite();
    void passwordCanBeTypedWhenTheStoredOneFails_data();
    void passwordCanBeTypedWhenTheStoredOneFails();
    void damagedEncryptedFileIsNamedDamaged_data();
    void damagedEncryptedFileIsNamedDamaged();
    void firstPageDamageIsToldFromAWrongPassword_data();
    void firstPageDamageIsToldFromAWrongPassword();
    void fileBytesTellTheKeyAndAPlainLayout();
    void passwordChangeThroughLinksRewritesTheFileTheyName_data();
    void passwordChangeThroughLinksRewritesTheFileTheyName();
    void passwordChangeRefusedBeforeAnythingIsWritten_data();
    void passwordChangeRefusedBeforeAnythingIsWritten();
    void pathThatIsNotAReadableFileNamesTheCause_data();
    void pathThatIsNotAReadableFileNamesTheCause();
    void backupOfEncryptedFileNeedsItsKey();
    void backupThatCannotBeWrittenNamesItsCause_data();
    void backupThatCannotBeWrittenNamesItsCause();
    void backupRefusesLiveFileAndReplacesOthers();
    void backupRefusesTheLiveFileByAnyName_data();
    void backupRefusesTheLiveFileByAnyName();
    void toDateReadsShortDates();

private:
    // What one row of the slot of that name checks; the slot runs it.
    void failedPasswordChangeKeepsOldFileAndPasswordRow();
    void killedPasswordChangeSettlesAtNextStartRow();
};

void DataStoreTest::newFileGetsWholeSchemaOnce()
{
    ProgramFolder program;
    QVERIFY(!QFile::exists(DBFilePath));
    Database &db = program.db();
    QVERIFY(!DatabaseExisted);
    const QStringList tables{"tbl_catalog_garages", "tbl_catalog_garages_types", "tbl_catalog_gsk",
                             "tbl_catalog_methods", "tbl_catalog_orders", "tbl_catalog_owners",
                             "tbl_catalog_privileges", "tbl_catalog_privileges_orders", "tbl_catalog_users",
                             "tbl_catalog_vehicles", "tbl_journal_garages_owners", "tbl_journal_garages_vehicles",
                             "tbl_journal_payments"};
    QCOMPARE(namesOf(db, QStringLiteral("table")), tables);
    QCOMPARE(namesOf(db, QStringLiteral("view")),
             (QStringList{"v_garages_owners_names", "v_garages_responsibles_names", "v_vehicles_owners_names"}));
    // Column order is part of the stored format: forms insert by position.
    Statement cols = db.prepare(QStringLiteral("SELECT * FROM tbl_journal_payments"));
    QStringList names;
    for (int i = 0; i < cols.columnCount(); ++i)
        names << cols.columnName(i);
    QCOMPARE(names, (QStringList{"id", "dc", "uc", "du", "uu", "garage_id", "order_id", "order_date", "order_sum",
                                 "pay_date", "pay_sum", "pay_method", "comment", "is_del"}));
    db.exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'x', '', 0)"));
    program.stop();

    // The second start finds the file and keeps its rows.
    Database &again = program.db();
    QVERIFY(DatabaseExisted);
    QCOMPARE(count(again, QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    QCOMPARE(namesOf(again, QStringLiteral("table")).size(), 13);
}

// A first start whose database is a link to a file not made yet (books
// kept on another disk) makes that file readable by its owner only.
void DataStoreTest::newFileBehindALinkIsOwnerOnly()
{
    ProgramFolder program;
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("books.sdb"));
    QVERIFY(QFile::link(target, DBFilePath));
    LocateBooks(); // as the start finds them
    const mode_t previous = ::umask(022);
    program.db();
    ::umask(previous);
    QCOMPARE(QFileInfo(DBFilePath).symLinkTarget(), target);
    QCOMPARE(fileMode(target), 0600);
}

void DataStoreTest::emptyFileIsTreatedAsNew()
{
    ProgramFolder program;
    QFile f(DBFilePath);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    DialogRecorder dialogs;
    Database &db = program.db();
    QVERIFY(DatabaseExisted);
    QCOMPARE(namesOf(db, QStringLiteral("table")).size(), 13);
    QVERIFY(dialogs.boxes.isEmpty());
}

void DataStoreTest::textsAreStoredVerbatim()
{
    ProgramFolder program;
    Database &db = program.db();
    const QString nasty = QStringLiteral("O'Brien \"Ltd\"'); DROP TABLE tbl_catalog_methods; --");
    Statement ins = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (?1, ?2, ?3, NULL, NULL, ?4, ?5, ?6)"));
    ins.bindInt(1, 1).bindDate(2, Today()).bindInt(3, 0).bindText(4, nasty).bindText(5, QString()).bindBool(6, false).exec();
    Statement q = db.prepare(QStringLiteral("SELECT name, dc FROM tbl_catalog_methods WHERE name=?1"));
    q.bindText(1, nasty);
    QVERIFY(q.step());
    QCOMPARE(q.text(QStringLiteral("name")), nasty);
    QCOMPARE(q.text(QStringLiteral("dc")), QStringLiteral("2026-03-15"));
    QCOMPARE(namesOf(db, QStringLiteral("table")).size(), 13);
}

void DataStoreTest::initTestCase()
{
    // The engine's error log can only be set up while it is not initialized.
    sqlite3_shutdown();
    QCOMPARE(sqlite3_config(SQLITE_CONFIG_LOG, recordEngineReport, nullptr), SQLITE_OK);
    sqlite3_initialize();
}

void DataStoreTest::wrongPasswordIsRefusedAndLeavesFileUntouched_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("wrong password") << "wrong-pass-1";
    QTest::newRow("no password") << "";
}

void DataStoreTest::wrongPasswordIsRefusedAndLeavesFileUntouched()
{
    QFETCH(QString, stored);
    ProgramFolder program;
    makeDatabase(program, QStringLiteral("right_pass_42"));
    const QByteArray before = fileHash(DBFilePath);
    DatabasePassword = ScramblePassword(stored, 1);
    DialogRecorder dialogs;
    QCOMPARE(openErrorKind(program), int(DbOpenError::Kind::WrongPassword));
    QVERIFY(dialogs.boxes.isEmpty()); // the data layer shows nothing
    QVERIFY(!program.module->isConnected());
    QCOMPARE(fileHash(DBFilePath), before);
}

void DataStoreTest::encryptedFileOpensWithStoredPassword()
{
    ProgramFolder program;
    makeDatabase(program, QStringLiteral("right_pass_42"));
    QVERIFY(CheckDatabasePassword(DBFilePath, QString()) == kEncrypted);
    QVERIFY(CheckDatabasePassword(DBFilePath, QStringLiteral("nope")) == kEncrypted);
    const QString cipher = CheckDatabasePassword(DBFilePath, QStringLiteral("right_pass_42"));
    QVERIFY(cipher != kEncrypted && cipher != kUnencrypted && !cipher.isEmpty());
    // The stored (scrambled) password was updated by the change; a restart opens the file with it.
    QCOMPARE(UnscramblePassword(DatabasePassword, 1), QStringLiteral("right_pass_42"));
    DialogRecorder dialogs;
    Database &db = program.db();
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    QVERIFY(dialogs.boxes.isEmpty());
}

void DataStoreTest::storedPasswordOnPlainFileIsIgnored()
{
    ProgramFolder program;
    program.db().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'x', '', 0)"));
    program.stop();
    QCOMPARE(CheckDatabasePassword(DBFilePath, QStringLiteral("whatever")), kUnencrypted);
    DatabasePassword = ScramblePassword(QStringLiteral("whatever"), 1);
    DialogRecorder dialogs;
    Database &db = program.db();
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    QVERIFY(dialogs.boxes.isEmpty());
    QVERIFY(program.module->connectionPassword().isEmpty());
}

void DataStoreTest::handEditedPasswordOnPlainFileIsDropped_data()
{
    QTest::addColumn<bool>("fileKept");
    QTest::newRow("plain file") << true;
    // The missing file's question is answered "Да": new books.
    QTest::newRow("new file") << false;
}

// A stored password edited by hand into something that is no scrambled text
// does not stop the start on a plain file, nor on new books, which it cannot
// key: the file opens (or is made) plain and the value goes.
void DataStoreTest::handEditedPasswordOnPlainFileIsDropped()
{
    QFETCH(bool, fileKept);
    ProgramFolder program;
    program.db().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'x', '', 0)"));
    program.stop();
    if (!fileKept)
        QVERIFY(QFile::remove(DBFilePath));
    IniFile(IniFilePath).writeString(OptionsSection, QStringLiteral("Database_Password"), QStringLiteral("not-a-scrambled-text"));
    ReadOptions();
    program.module = std::make_unique<TMainDataModule>();
    DialogRecorder dialogs;
    QCOMPARE(count(OpenDatabaseOrEnd(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), fileKept ? 1 : 0);
    QCOMPARE(dialogs.boxes.size(), fileKept ? 0 : 1); // the missing file's question only
    QVERIFY(DatabasePassword.isEmpty());
    const IniFile ini(IniFilePath);
    QVERIFY(ini.valueExists(OptionsSection, QStringLiteral("Database_Password")));
    QVERIFY(ini.readString(OptionsSection, QStringLiteral("Database_Password")).isEmpty());
    QVERIFY(logTexts().contains(QStringLiteral("Stored database password is not in its scrambled form: replaced")));
    QCOMPARE(CheckDatabasePassword(DBFilePath, QString()), kUnencrypted);
}

void DataStoreTest::damagedFileIsRefused()
{
    ProgramFolder program;
    makeDamagedDatabase(program);
    QCOMPARE(openErrorKind(program), int(DbOpenError::Kind::Damaged));
    QVERIFY(!program.module->isConnected());
}

// From none to all, one report per step of the engine, as many steps as
// were told at the start give or take what the rows' values change.
void DataStoreTest::integrityCheckReportsItsSteps()
{
    ProgramFolder program;
    Database &db = program.db();
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20000) "
        "INSERT INTO tbl_journal_payments (dc, uc, garage_id, order_id, order_date, order_sum, pay_date, pay_sum, is_del) "
        "SELECT '2026-01-01', 0, i % 100, i % 7, date('2020-01-01', '+' || (i % 2000) || ' days'), 100, "
        "CASE WHEN i % 2 = 1 THEN '2026-02-01' END, CASE WHEN i % 2 = 1 THEN 100 END, i % 2 FROM n"));
    QList<QPair<qint64, qint64>> reports;
    QVERIFY(CheckDatabaseIntegrity(db, [&](qint64 done, qint64 total) { reports.append({done, total}); }));
    const qint64 total = reports.first().second;
    QCOMPARE(reports.first().first, 0);
    QCOMPARE(reports.last(), qMakePair(total, total));
    for (qsizetype i = 1; i < reports.size(); ++i)
        QVERIFY(reports[i].first >= reports[i - 1].first);
    const qint64 steps = reports.size() - 2;
    QVERIFY2(steps > 20 && qAbs(steps - total) * 10 <= total, qPrintable(QStringLiteral("%1 of %2").arg(steps).arg(total)));
}

// The progress shown over the window is gone before the box, and the
// connection stays closed.
void DataStoreTest::damagedFileEndsStartOnceProgressIsGone()
{
    ProgramFolder program;
    makeDamagedDatabase(program);
    program.module = std::make_unique<TMainDataModule>();
    DialogRecorder dialogs;
    QWidget owner;
    QWidget *modalAtMessage = &owner;
    const MessageHandler recorder = SetMessageHandler([&](QObject *, MessageKind, const QString &) { modalAtMessage = QApplication::activeModalWidget(); });
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, OpenDatabaseOrEnd(&owner));
    SetMessageHandler(recorder);
    QCOMPARE(modalAtMessage, nullptr);
    QVERIFY(!program.module->isConnected());
    QVERIFY(logText().contains(QStringLiteral("\tDatabase is corrupt\n")));
}

void DataStoreTest::lockedFileIsBusyNotDamaged_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("plain file") << "";
    QTest::newRow("encrypted file") << "lock_test_key_9";
}

// Another program writing to the file (here a second connection holding an
// exclusive lock) makes the checks fail, but the file is sound.
void DataStoreTest::lockedFileIsBusyNotDamaged()
{
    QFETCH(QString, password);
    ProgramFolder program;
    if (password.isEmpty()) {
        program.db();
        program.stop();
    } else {
        makeDatabase(program, password);
    }
    {
        Database other;
        other.open(DBFilePath, password, Database::OpenMode::ReadWrite);
        other.exec(QStringLiteral("BEGIN EXCLUSIVE"));
        QCOMPARE(openErrorKind(program), int(DbOpenError::Kind::Busy));
        other.exec(QStringLiteral("ROLLBACK"));
    }
    // Once the other program lets go, the same file opens.
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), password.isEmpty() ? 0 : 1);
}

void DataStoreTest::hotJournalIsNotCorruption()
{
    ProgramFolder program;
    program.db();
    program.stop();
    // Leave a hot journal as a crash in the middle of a write would: copy the
    // file and its journal while a transaction has spilled pages to disk.
    QTemporaryDir crashed;
    const QString copy = crashed.filePath(QStringLiteral("trellun.sdb"));
    {
        Database writer;
        writer.open(DBFilePath);
        writer.exec(QStringLiteral("PRAGMA cache_size=2"));
        writer.exec(QStringLiteral("BEGIN IMMEDIATE"));
        writer.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
                                   "INSERT INTO tbl_catalog_methods SELECT NULL,'2026-01-01',0,NULL,NULL,'m'||i||hex(randomblob(40)),'',0 FROM n"));
        QVERIFY(QFile::exists(DBFilePath + QStringLiteral("-journal")));
        QVERIFY(QFile::copy(DBFilePath, copy));
        QVERIFY(QFile::copy(DBFilePath + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
        writer.exec(QStringLiteral("ROLLBACK"));
    }
    QVERIFY(QFile::remove(DBFilePath));
    QVERIFY(QFile::copy(copy, DBFilePath));
    QVERIFY(QFile::copy(copy + QStringLiteral("-journal"), DBFilePath + QStringLiteral("-journal")));
    Database &db = program.db();
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 0);
}

void DataStoreTest::openErrorsEndTheProgramWithTheirMessage_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("logEntry");
    QTest::addColumn<QString>("message");
    QTest::newRow("wrong password") << int(DbOpenError::Kind::WrongPassword) << "Incorrect database password"
                                    << "Неверный пароль базы данных!";
    QTest::newRow("damaged") << int(DbOpenError::Kind::Damaged) << "Database is corrupt" << "damaged"; // IntegrityFailedText
    QTest::newRow("busy") << int(DbOpenError::Kind::Busy) << "Database is in use by another program"
                          << "База данных занята другой программой. Повторите попытку позже.";
    QTest::newRow("other") << int(DbOpenError::Kind::CannotOpen) << "MainForm: unable to open database file"
                           << "Приложение будет закрыто!";
}

void DataStoreTest::openErrorsEndTheProgramWithTheirMessage()
{
    QFETCH(int, kind);
    QFETCH(QString, logEntry);
    QFETCH(QString, message);
    ProgramFolder program;
    DialogRecorder dialogs;
    const DbOpenError error(DbOpenError::Kind(kind), QStringLiteral("unable to open database file"));
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, EndProgramOnOpenError(error));
    QCOMPARE(dialogs.texts(), QStringList{message == QLatin1String("damaged") ? IntegrityFailedText() : message});
    QCOMPARE(dialogs.boxes[0].kind, MessageKind::Error);
    const QString log = logText(); // kept on a fatal path
    QVERIFY(log.contains(QLatin1Char('\t') + logEntry + QLatin1Char('\n')));
    QVERIFY(log.trimmed().endsWith(QStringLiteral("LogFile: Close")));
}

// A new database that outgrows a file-size limit at the start: the start
// ends with "Приложение будет закрыто!" and the cause under it.
void DataStoreTest::refusedWriteAtStartNamesItsCause()
{
    ProgramFolder program;
    DialogRecorder dialogs;
    {
        const FileSizeLimit limit(8192);
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, OpenDatabaseOrEnd());
    }
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Приложение будет закрыто!\r\nПричина: файл слишком велик.")});
}

void DataStoreTest::refusedWriteCauses_data()
{
    QTest::addColumn<int>("error"); // the errno of the refused system call
    QTest::addColumn<int>("code");  // the engine's extended result code
    QTest::addColumn<QString>("text"); // under "Приложение будет закрыто!"; %1 the database file
    const QString noRight = QStringLiteral("нет прав на запись"), full = QStringLiteral("Причина: на диске нет места.");
    const QString file = QStringLiteral("Не удаётся записать в файл базы данных\r\n%1\r\nПричина: ");
    QTest::newRow("write on a read-only medium") << EROFS << SQLITE_IOERR_WRITE << "Причина: диск доступен только для чтения.";
    QTest::newRow("flush refused by a full disk") << ENOSPC << SQLITE_IOERR_FSYNC << full;
    QTest::newRow("I/O error without an errno") << 0 << SQLITE_IOERR_READ << "Причина: ошибка ввода-вывода.";
    QTest::newRow("I/O error of an errno without words of its own") << EPROTO << SQLITE_IOERR_READ
                                                                    << "Причина: системная ошибка 71 (EPROTO).";
    QTest::newRow("disk full") << 0 << SQLITE_FULL << full;
    QTest::newRow("file replaced or moved while open")
        << 0 << SQLITE_READONLY_DBMOVED << file + QStringLiteral("файл базы данных заменён или перемещён другой программой.");
    QTest::newRow("read-only, file and folder writable") << 0 << SQLITE_READONLY << file + noRight + QLatin1Char('.');
    QTest::newRow("damaged file") << 0 << SQLITE_CORRUPT << QString();
}

// Each cause of a refused write has its own words: a read-only medium is
// never told as missing rights, nor a file another program replaced; the
// file is named where the refusal is the database's own.
void DataStoreTest::refusedWriteCauses()
{
    QFETCH(int, error);
    QFETCH(int, code);
    QFETCH(QString, text);
    QTemporaryDir dir; // a database path whose folder can be written, for the engine's own refusals
    const QString path = dir.filePath(QStringLiteral("trellun.sdb"));
    const DbError refused(QStringLiteral("refused"), code & 0xff, error, code);
    QCOMPARE(RefusedWriteText(refused, path), text.replace(QStringLiteral("%1"), path));
}

void DataStoreTest::causesAreRussianInEveryLocale_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("reading");
    QTest::addColumn<QString>("cause");
    const QString noRight = QStringLiteral("нет прав на запись"), full = QStringLiteral("на диске нет места");
    QTest::newRow("EACCES") << EACCES << false << noRight;
    QTest::newRow("EPERM") << EPERM << false << noRight;
    QTest::newRow("EACCES on reading") << EACCES << true << QStringLiteral("нет прав на чтение");
    QTest::newRow("EROFS") << EROFS << false << QStringLiteral("диск доступен только для чтения");
    QTest::newRow("ENOSPC") << ENOSPC << false << full;
    QTest::newRow("EDQUOT") << EDQUOT << false << full;
    QTest::newRow("EFBIG") << EFBIG << false << QStringLiteral("файл слишком велик");
    QTest::newRow("EIO") << EIO << false << QStringLiteral("ошибка ввода-вывода");
    QTest::newRow("ENOENT") << ENOENT << false << QStringLiteral("файла или папки нет");
    QTest::newRow("ENOTDIR") << ENOTDIR << false << QStringLiteral("на месте папки файл");
    QTest::newRow("ELOOP") << ELOOP << false << QStringLiteral("ссылки ведут по кругу");
    QTest::newRow("EAGAIN") << EAGAIN << false << QStringLiteral("файл занят другой программой");
    QTest::newRow("ENOLCK") << ENOLCK << false << QStringLiteral("файловая система этого не позволяет");
    QTest::newRow("EMFILE") << EMFILE << false << QStringLiteral("открыто слишком много файлов");
    QTest::newRow("ESTALE") << ESTALE << false << QStringLiteral("диск недоступен");
    QTest::newRow("any other") << EPROTO << false << QStringLiteral("системная ошибка 71 (EPROTO)");
    QTest::newRow("none") << 0 << false << QString();
}

// The system's own text of an errno follows the locale (English under en_US
// and C); a cause never does: every one the boxes show is Russian.
void DataStoreTest::causesAreRussianInEveryLocale()
{
    QFETCH(int, error);
    QFETCH(bool, reading);
    QFETCH(QString, cause);
    const QByteArray previous = ::setlocale(LC_ALL, nullptr);
    const auto restore = qScopeGuard([&previous] { ::setlocale(LC_ALL, previous.constData()); });
    for (const char *locale : {"C", "en_US.UTF-8", "C.UTF-8"}) {
        ::setlocale(LC_ALL, locale);
        const QString got = ErrorCause(error, reading ? FileUse::Read : FileUse::Write);
        QCOMPARE(got, cause);
        if (error != 0)
            QVERIFY2(!got.contains(QString::fromLocal8Bit(std::strerror(error))), locale);
    }
}

// The start-up path: the checks run under the busy cursor, the box comes
// after it, and a damaged file gets exactly the integrity message, which
// names the file and how to restore it, as the box of a damaged first page
// does.
void DataStoreTest::startUpChecksRunUnderBusyCursor()
{
    ProgramFolder program;
    makeDamagedDatabase(program);
    program.module = std::make_unique<TMainDataModule>();
    engineReportsUnderBusyCursor.clear();
    DialogRecorder dialogs;
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, OpenDatabaseOrEnd());
    QVERIFY(!engineReportsUnderBusyCursor.isEmpty());
    QVERIFY(!engineReportsUnderBusyCursor.contains(false));
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(dialogs.texts(), QStringList{IntegrityFailedText()});
    QVERIFY(IntegrityFailedText().startsWith(QStringLiteral("Целостность базы данных нарушена!\r\nФайл базы данных:\r\n") + DBFilePath
                                             + QStringLiteral("\r\n")));
    QVERIFY(IntegrityFailedText().endsWith(DamagedDatabaseText().mid(DamagedDatabaseText().indexOf(QStringLiteral("\r\n\r\n")))));
    QVERIFY(IntegrityFailedText().contains(QStringLiteral("\r\n\r\nВосстановите базу данных из резервной копии:\r\n1. Скопируйте")));
}

// The damaged file is the one the link leads to: the box names it, and the
// link the user knows it by under it.
void DataStoreTest::damagedBooksBehindALinkAreNamedByTheirFile()
{
    ProgramFolder program;
    QTemporaryDir elsewhere;
    const QString books = QFileInfo(elsewhere.path()).canonicalFilePath() + QStringLiteral("/books.sdb");
    QVERIFY(QFile::link(books, DBFilePath));
    LocateBooks();
    makeDamagedDatabase(program);
    program.module = std::make_unique<TMainDataModule>();
    DialogRecorder dialogs;
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, OpenDatabaseOrEnd());
    QCOMPARE(dialogs.texts(), QStringList{IntegrityFailedText()});
    QVERIFY(IntegrityFailedText().startsWith(QStringLiteral("Целостность базы данных нарушена!\r\nФайл базы данных:\r\n") + books
                                             + QStringLiteral("\r\n(по ссылке ") + DBFilePath + QStringLiteral(")\r\n\r\n")));
}

void DataStoreTest::oneDataModule()
{
    ProgramFolder program;
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TMainDataModule());
    QCOMPARE(&DB(), &program.db());
    program.stop();
    QVERIFY_THROWS_EXCEPTION(DbError, DB());
}

void DataStoreTest::passwordCanBeChangedAndRemoved()
{
    ProgramFolder program;
    makeDatabase(program, QStringLiteral("first_pass_1234567890"));
    program.db();
    program.module->changeDatabasePassword(QStringLiteral("second-pass-abcdefghijklmnopqrstu"));
    QVERIFY(CheckDatabasePassword(DBFilePath, QStringLiteral("first_pass_1234567890")) == kEncrypted);
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    program.module->changeDatabasePassword(QString());
    QCOMPARE(CheckDatabasePassword(DBFilePath, QString()), kUnencrypted);
    QVERIFY(DatabasePassword.isEmpty());
    program.stop();
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
}

void DataStoreTest::passwordThatCannotBeStoredIsRefused()
{
    ProgramFolder program;
    program.db().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'x', '', 0)"));
    const QByteArray before = fileHash(DBFilePath);
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, program.module->changeDatabasePassword(QStringLiteral("пароль123")));
    QVERIFY(DatabasePassword.isEmpty());
    QCOMPARE(fileHash(DBFilePath), before);
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
}

void DataStoreTest::failedPasswordChangeKeepsOldFileAndPassword_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    // "settings": the settings file cannot be written from the start;
    // "settings at the end": it can no longer be written once the new file is
    // in place; "damaged": the new copy's first page is overwritten, so that
    // its verification fails.
    QTest::addColumn<QString>("failingStep");
    for (const char *step : {"pending", "written", "damaged", "verified", "renamed", "reopened", "settings", "settings at the end"}) {
        QTest::addRow("encrypt, %s", step) << QString() << "new_pass_123" << step;
        QTest::addRow("decrypt, %s", step) << "old_pass_123" << QString() << step;
        QTest::addRow("change, %s", step) << "old_pass_123" << "new_pass_123" << step;
    }
}

// Whatever step fails, the file still opens with the old password, that
// password is still the stored one, the connection works and no temporary
// file is left beside the database. What the reopening throws (a wrong key,
// a stored password not in its scrambled form) fails its row alone: Qt Test
// would end the whole program on it.
void DataStoreTest::failedPasswordChangeKeepsOldFileAndPassword()
{
    QVERIFY_THROWS_NO_EXCEPTION(failedPasswordChangeKeepsOldFileAndPasswordRow());
}

void DataStoreTest::failedPasswordChangeKeepsOldFileAndPasswordRow()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, failingStep);
    ProgramFolder program;
    makeDatabase(program, oldPassword);
    program.db();
    const QString storedBefore = DatabasePassword;
    if (failingStep == QLatin1String("settings")) {
        QVERIFY(!QFile::exists(IniFilePath) || QFile::remove(IniFilePath));
        QVERIFY(QDir().mkdir(IniFilePath));
    } else {
        QVERIFY(oldPassword.isEmpty() || IniFile(IniFilePath).readString("Options", "Database_Password") == storedBefore);
    }
    QStringList steps;
    const bool settingsFail = failingStep.startsWith(QLatin1String("settings"));
    DialogRecorder dialogs;
    const FaultScope fault([&](const char *step) {
        steps << QString::fromLatin1(step);
        if (failingStep == QLatin1String(step))
            throw DbError(QStringLiteral("injected failure"));
        if (failingStep == QLatin1String("settings at the end") && steps.last() == QLatin1String("reopened")) {
            QVERIFY(QFile::remove(IniFilePath));
            QVERIFY(QDir().mkdir(IniFilePath));
        }
        if (failingStep == QLatin1String("damaged") && steps.last() == QLatin1String("written"))
            for (const QString &name : QDir(DBDirectory).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden)) {
                QFile copy(QDir(DBDirectory).filePath(name));
                QVERIFY(copy.open(QIODevice::ReadWrite));
                copy.write(QByteArray(4096, 'x'));
            }
    });
    QVERIFY_THROWS_EXCEPTION(DbError, program.module->changeDatabasePassword(newPassword));
    const QString lastStep = failingStep == QLatin1String("damaged")               ? QStringLiteral("written")
                             : failingStep == QLatin1String("settings at the end") ? QStringLiteral("reopened")
                                                                                   : failingStep;
    QVERIFY2(failingStep == QLatin1String("settings") || steps.last() == lastStep, qPrintable(steps.join(' ')));
    // The settings file's own warning, when a write of it was tried: a
    // settings file that cannot be written at all refuses the change first.
    QCOMPARE(dialogs.boxes.size(), failingStep == QLatin1String("settings at the end") ? 1 : 0);

    QCOMPARE(DatabasePassword, storedBefore);
    if (!settingsFail) {
        const IniFile ini(IniFilePath);
        QCOMPARE(ini.readString("Options", "Database_Password"), storedBefore);
        QVERIFY(!ini.valueExists("Options", "Database_Password_Pending"));
    }
    QCOMPARE(CheckDatabasePassword(DBFilePath, oldPassword) == kUnencrypted, oldPassword.isEmpty());
    QVERIFY(CheckDatabasePassword(DBFilePath, oldPassword) != kEncrypted);
    QCOMPARE(program.module->connectionPassword(), oldPassword);
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    QCOMPARE(QDir(DBDirectory).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(DBFilePath).fileName()});
    program.stop(); // the next start opens the file with the stored password
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
}

void DataStoreTest::databaseFilesAreOwnerOnly_data()
{
    QTest::addColumn<int>("mode"); // of the file an older run left; 0: a new file
    QTest::newRow("new file") << 0;
    QTest::newRow("readable by all") << 0644;
    QTest::newRow("group reads") << 0640;
}

// The database, the temporary copy of a password change, the file after it
// and a backup are readable by their owner only.
void DataStoreTest::databaseFilesAreOwnerOnly()
{
    QFETCH(int, mode);
    ProgramFolder program;
    if (mode) {
        program.db();
        program.stop();
        QCOMPARE(::chmod(QFile::encodeName(DBFilePath).constData(), mode_t(mode)), 0);
    }
    program.db();
    QCOMPARE(fileMode(DBFilePath), 0600);
    QList<int> copyModes;
    {
        const FaultScope fault([&](const char *step) {
            if (qstrcmp(step, "pending") == 0 || qstrcmp(step, "written") == 0)
                for (const QString &name : QDir(DBDirectory).entryList({QStringLiteral(".trellun-*")}, QDir::Files | QDir::Hidden))
                    copyModes << fileMode(QDir(DBDirectory).filePath(name));
        });
        program.module->changeDatabasePassword(QStringLiteral("mode_key_31"));
    }
    QCOMPARE(copyModes, QList<int>{0600});
    QCOMPARE(fileMode(DBFilePath), 0600);
    const QString target = program.path(QStringLiteral("copy.sdb"));
    QVERIFY(program.module->backup(target));
    QCOMPARE(fileMode(target), 0600);
}

void DataStoreTest::backupOfEncryptedFileNeedsItsKey()
{
    ProgramFolder program;
    makeDatabase(program, QStringLiteral("backup_key_77"));
    program.db();
    const QString target = program.path(QStringLiteral("copy.sdb"));
    QVERIFY(program.module->backup(target));
    QCOMPARE(CheckDatabasePassword(target, QString()), kEncrypted);
    QCOMPARE(CheckDatabasePassword(target, QStringLiteral("other")), kEncrypted);
    Database copy;
    copy.open(target, QStringLiteral("backup_key_77"), Database::OpenMode::ReadOnly);
    QCOMPARE(count(copy, QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
}

void DataStoreTest::backupThatCannotBeWrittenNamesItsCause_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("fullDisk"); // else a file-size limit
    QTest::addColumn<QString>("cause");
    QTest::newRow("plain, size limit") << QString() << false << QStringLiteral("Причина: файл слишком велик.");
    QTest::newRow("encrypted, size limit") << QStringLiteral("backup_key_77") << false << QStringLiteral("Причина: файл слишком велик.");
    QTest::newRow("plain, full disk") << QString() << true << QStringLiteral("Причина: на диске нет места.");
}

// A backup that cannot be written whole (a file-size limit, a full disk)
// fails with the system's refusal as its cause, leaves no file behind, and
// the books stay as they were.
void DataStoreTest::backupThatCannotBeWrittenNamesItsCause()
{
    QFETCH(QString, password);
    QFETCH(bool, fullDisk);
    QFETCH(QString, cause);
    ProgramFolder program;
    if (!password.isEmpty())
        makeDatabase(program, password);
    program.db().exec(QStringLiteral("CREATE TABLE padding (data)"));
    program.db().exec(QStringLiteral("INSERT INTO padding VALUES (zeroblob(100000))"));
    const QByteArray live = fileHash(DBFilePath);
    const QStringList beside = QDir(DBDirectory).entryList(QDir::Files | QDir::Hidden);
    const QString target = DBDirectory + QStringLiteral("copy.sdb");
    QString told;
    try {
        std::optional<FileSizeLimit> limit;
        std::optional<EngineWritesFail> full;
        if (fullDisk)
            full.emplace(ENOSPC);
        else
            limit.emplace(rlim_t(16384));
        program.module->backup(target);
    } catch (const DbError &e) {
        told = RefusedWriteText(e, DBFileTarget);
    }
    QCOMPARE(told, cause);
    QVERIFY(!QFileInfo::exists(target));
    QCOMPARE(QDir(DBDirectory).entryList(QDir::Files | QDir::Hidden), beside);
    QCOMPARE(fileHash(DBFilePath), live);
}

void DataStoreTest::backupRefusesLiveFileAndReplacesOthers()
{
    ProgramFolder program(QDate(2026, 4, 9));
    program.db().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'x', '', 0)"));
    const QByteArray live = fileHash(DBFilePath);

    QString proposedFolder, proposedName;
    DialogRecorder dialogs;
    // Cancelled: nothing happens, nothing is logged.
    QVERIFY(!RunDBBackup([&](const QString &folder, const QString &name) {
        proposedFolder = folder;
        proposedName = name;
        return QString();
    }, nullptr));
    QCOMPARE(proposedFolder, DBDirectory);
    QCOMPARE(proposedName, QStringLiteral("Trellun_20260409.sdb"));

    // The live file, even through another spelling of its path, is refused:
    // by the data module without a word, by the action with the warning.
    const QString otherSpelling = DBDirectory + QStringLiteral("../DB/trellun.sdb");
    QVERIFY(!program.module->backup(otherSpelling));
    QVERIFY(dialogs.boxes.isEmpty());
    QVERIFY(!RunDBBackup([&](const QString &, const QString &) { return otherSpelling; }, nullptr));
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Неверное имя файла!")});
    QCOMPARE(dialogs.boxes[0].kind, MessageKind::Warning);
    QCOMPARE(fileHash(DBFilePath), live);

    // An existing other file is replaced without a question.
    const QString target = DBDirectory + proposedName;
    {
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    QVERIFY(RunDBBackup([&](const QString &, const QString &) { return target; }, nullptr));
    QCOMPARE(dialogs.boxes.size(), 1);
    Database copy;
    copy.open(target, {}, Database::OpenMode::ReadOnly);
    QCOMPARE(count(copy, QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    QFile log(LogFilePath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("MainForm: DB Backup execute")), 2);

    // A backup chosen under a link (backups kept on another disk) goes to the
    // file the link names; the link stays, and nothing is left beside it.
    QTemporaryDir elsewhere;
    const QString kept = elsewhere.filePath(QStringLiteral("backup.sdb"));
    {
        QFile old(kept);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    const QString link = DBDirectory + QStringLiteral("latest.sdb");
    QVERIFY(QFile::link(kept, link));
    const QStringList beside = QDir(DBDirectory).entryList(QDir::Files | QDir::Hidden);
    QVERIFY(RunDBBackup([&](const QString &, const QString &) { return link; }, nullptr));
    QCOMPARE(QFileInfo(link).symLinkTarget(), kept);
    Database behindLink;
    behindLink.open(kept, {}, Database::OpenMode::ReadOnly);
    QCOMPARE(count(behindLink, QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    QCOMPARE(QDir(DBDirectory).entryList(QDir::Files | QDir::Hidden), beside);
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("backup.sdb")});
}

void DataStoreTest::backupRefusesTheLiveFileByAnyName_data()
{
    QTest::addColumn<QString>("books"); // how the program reaches its books
    QTest::addColumn<QString>("chosen"); // the backup's target; @ the folder elsewhere
    QTest::newRow("the database path, a link to the books") << "file link" << "DB/trellun.sdb";
    QTest::newRow("the books' real path, DB/ a link to their folder") << "folder link" << "@/real/trellun.sdb";
    QTest::newRow("the books' real path, DB/ a link and the file a relative link in it")
        << "folder link, relative file link" << "@/books.sdb";
    QTest::newRow("another name (hard link) of the books") << "hard link" << "DB/other.sdb";
}

// The live file is refused whatever name the backup is given, as the lock
// knows it: the same file however named, so the open books are never
// written over.
void DataStoreTest::backupRefusesTheLiveFileByAnyName()
{
    QFETCH(QString, books);
    QFETCH(QString, chosen);
    ProgramFolder program;
    QTemporaryDir elsewhere;
    const QString outside = QFileInfo(elsewhere.path()).canonicalFilePath();
    if (books == QLatin1String("file link")) {
        QVERIFY(QFile::link(outside + QStringLiteral("/books.sdb"), DBFilePath));
    } else if (books.startsWith(QLatin1String("folder link"))) {
        QVERIFY(QDir().mkdir(outside + QStringLiteral("/real")));
        QVERIFY(QDir().rmdir(DBDirectory));
        QVERIFY(QFile::link(outside + QStringLiteral("/real"), QDir::cleanPath(DBDirectory)));
        if (books.endsWith(QLatin1String("relative file link")))
            QVERIFY(QFile::link(QStringLiteral("../books.sdb"), DBFilePath));
    }
    LocateBooks(); // as the start finds them
    program.db().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'x', '', 0)"));
    if (books == QLatin1String("hard link"))
        QCOMPARE(::link(QFile::encodeName(DBFilePath).constData(), QFile::encodeName(DBDirectory + QStringLiteral("other.sdb")).constData()), 0);
    const QString target = chosen.startsWith(QLatin1Char('@')) ? outside + chosen.mid(1) : program.path(chosen);
    QVERIFY(QFileInfo::exists(target));
    const QByteArray live = fileHash(DBFileTarget);
    const QStringList besideBooks = filesIn(QFileInfo(DBFileTarget).absolutePath());
    DialogRecorder dialogs;
    QVERIFY(!RunDBBackup([&](const QString &, const QString &) { return target; }, nullptr));
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Неверное имя файла!")});
    QCOMPARE(fileHash(DBFileTarget), live);
    QCOMPARE(filesIn(QFileInfo(DBFileTarget).absolutePath()), besideBooks);
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
}

void DataStoreTest::toDateReadsShortDates()
{
    const LocaleGuard russian(QLocale(QLocale::Russian, QLocale::Russia));
    ProgramFolder program;
    Statement q = program.db().prepare(QStringLiteral("SELECT TO_DATE(\"05.03.2026\") AS d, TO_DATE(NULL) AS n"));
    QVERIFY(q.step());
    QCOMPARE(q.text(QStringLiteral("d")), QStringLiteral("2026-03-05"));
    QVERIFY(q.isNull(QStringLiteral("n")));
}


void DataStoreTest::killedPasswordChangeSettlesAtNextStart_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("killAt");    // the step after which the worker is killed; "" none
    QTest::addColumn<int>("fileSizeLimit"); // bytes the worker's files may grow to; 0 no limit
    QTest::addColumn<bool>("changed");      // whether the file ends under the new password
    QTest::addColumn<bool>("throughLinks"); // the database is links to a file elsewhere (moveBehindLinks)
    const struct {
        const char *name, *oldPassword, *newPassword;
    } operations[] = {{"set", "", "new_pass_123"}, {"change", "old_pass_123", "new_pass_123"}, {"remove", "old_pass_123", ""}};
    for (const auto &op : operations) {
        int index = 0;
        for (const char *step : {"pending", "written", "verified", "renamed", "reopened", "stored", "done"})
            QTest::addRow("%s, killed after %s", op.name, step)
                << op.oldPassword << op.newPassword << step << 0 << (index++ >= 3) << false;
        // The settings file cannot take the pending password; then the copy cannot be written.
        QTest::addRow("%s, settings refused", op.name) << op.oldPassword << op.newPassword << "" << 100 << false << false;
        QTest::addRow("%s, copy refused", op.name) << op.oldPassword << op.newPassword << "" << 20000 << false << false;
    }
    int index = 0;
    for (const char *step : {"pending", "written", "verified", "renamed", "reopened", "stored", "done"})
        QTest::addRow("set through links, killed after %s", step) << "" << "new_pass_123" << step << 0 << (index++ >= 3) << true;
}

// A process changing the password is killed after each step, or refused a
// write: the next start opens the file without anybody typing, the stored
// password is the file's key, nothing is pending and no copy is left. What
// the next start throws fails its row alone, as above.
void DataStoreTest::killedPasswordChangeSettlesAtNextStart()
{
    QVERIFY_THROWS_NO_EXCEPTION(killedPasswordChangeSettlesAtNextStartRow());
}

void DataStoreTest::killedPasswordChangeSettlesAtNextStartRow()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, killAt);
    QFETCH(int, fileSizeLimit);
    QFETCH(bool, changed);
    QFETCH(bool, throughLinks);
    ProgramFolder program;
    program.db().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'Покупка', '', 0)"));
    if (!oldPassword.isEmpty())
        program.module->changeDatabasePassword(oldPassword);
    program.stop();
    if (throughLinks)
        moveBehindLinks(program);
    CloseLogFile(false);

    QProcess worker;
    worker.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    worker.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--password-worker"), program.path(QStringLiteral("trellun")), newPassword, killAt,
                  QString::number(fileSizeLimit)});
    QVERIFY(worker.waitForFinished(120000));
    if (killAt.isEmpty()) {
        QCOMPARE(worker.exitStatus(), QProcess::NormalExit);
        QCOMPARE(worker.exitCode(), 3); // the change failed and said so
    } else {
        QCOMPARE(worker.exitStatus(), QProcess::CrashExit);
    }

    // The next start.
    QVERIFY(InitializeVars(program.path(QStringLiteral("trellun"))));
    ReadOptions();
    DialogRecorder dialogs;
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    QVERIFY(dialogs.boxes.isEmpty());
    const QString key = changed ? newPassword : oldPassword;
    QCOMPARE(program.module->connectionPassword(), key);
    QCOMPARE(UnscramblePassword(DatabasePassword, 1), key);
    const IniFile ini(IniFilePath);
    QCOMPARE(UnscramblePassword(ini.readString("Options", "Database_Password"), 1), key);
    QVERIFY(!ini.valueExists("Options", "Database_Password_Pending"));
    const QString answer = CheckDatabasePassword(DBFilePath, key);
    QVERIFY(answer != kEncrypted);
    QCOMPARE(answer == kUnencrypted, key.isEmpty());
    QCOMPARE(QDir(DBDirectory).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(DBFilePath).fileName()});
    if (throughLinks)
        checkLinksStand(program);
}

// Copies a killed run left beside the database go once the live file has
// opened, not before (a wrong password leaves them), and nothing else goes.
void DataStoreTest::leftoverCopiesAreRemovedOnceTheFileOpens()
{
    ProgramFolder program;
    makeDatabase(program, QStringLiteral("right_pass_42"));
    const QStringList leftovers{QStringLiteral(".trellun-Ab12Cd.tmp"), QStringLiteral(".trellun-Ab12Cd.tmp-journal")};
    for (const QString &name : leftovers + QStringList{QStringLiteral("Trellun_20260301.sdb")}) {
        QFile f(DBDirectory + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("SQLite format 3");
    }
    const QString stored = DatabasePassword;
    DatabasePassword = ScramblePassword(QStringLiteral("wrong_pass_1"), 1);
    QCOMPARE(openErrorKind(program), int(DbOpenError::Kind::WrongPassword));
    QVERIFY(QFile::exists(DBDirectory + leftovers[0]));
    DatabasePassword = stored;
    program.db();
    QCOMPARE(QDir(DBDirectory).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             (QStringList{QStringLiteral("Trellun_20260301.sdb"), QFileInfo(DBFilePath).fileName()}));
    QVERIFY(logText().contains(QStringLiteral("Leftover temporary file removed: ") + DBDirectory + leftovers[0] + QLatin1Char('\n')));
}

void DataStoreTest::passwordCanBeTypedWhenTheStoredOneFails_data()
{
    QTest::addColumn<QString>("stored");    // "Database_Password" as the settings hold it
    QTest::addColumn<QStringList>("typed"); // one entry per Apply; "" clicks Cancel
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<bool>("opens");
    const QString wrong = QStringLiteral("Неверный пароль базы данных!");
    const QString latin = QStringLiteral("Пароль должен состоять из латинских букв и цифр!");
    QTest::newRow("none stored, right") << "" << QStringList{"right_pass_42"} << QStringList{wrong} << true;
    QTest::newRow("wrong stored, wrong then right")
        << ScramblePassword("stale_pass_7", 1) << QStringList{"wrong_pass_1", "right_pass_42"} << QStringList{wrong, wrong} << true;
    QTest::newRow("cyrillic refused, then right")
        << "" << QStringList{QStringLiteral("пароль_42"), "right_pass_42"} << QStringList{wrong, latin} << true;
    QTest::newRow("wrong then cancel") << "" << QStringList{"wrong_pass_1", ""} << QStringList{wrong, wrong} << false;
    QTest::newRow("hand-edited stored, right")
        << "not-a-scrambled-text" << QStringList{"right_pass_42"} << QStringList{wrong} << true;
}

// Settings lost or moved: a user who knows the password can still open the
// file, and the password is kept for the next start.
void DataStoreTest::passwordCanBeTypedWhenTheStoredOneFails()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, boxes);
    QFETCH(bool, opens);
    const ModalHandlersScope handlers;
    ProgramFolder program;
    makeDatabase(program, QStringLiteral("right_pass_42"));
    QVERIFY(QFile::remove(IniFilePath));
    DatabasePassword = stored;
    program.module = std::make_unique<TMainDataModule>();
    DialogRecorder dialogs;

    int prompts = 0;
    answerPasswordPrompts(typed, prompts);
    if (opens) {
        QCOMPARE(count(OpenDatabaseOrEnd(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
        QCOMPARE(UnscramblePassword(DatabasePassword, 1), QStringLiteral("right_pass_42"));
        QCOMPARE(UnscramblePassword(IniFile(IniFilePath).readString("Options", "Database_Password"), 1),
                 QStringLiteral("right_pass_42"));
    } else {
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, OpenDatabaseOrEnd());
        QVERIFY(!program.module->isConnected());
        QVERIFY(!QFile::exists(IniFilePath));
    }
    QVERIFY(typed.isEmpty());
    QCOMPARE(prompts, boxes.count(QStringLiteral("Неверный пароль базы данных!")));
    QCOMPARE(dialogs.texts(), boxes);
    QCOMPARE(logTexts().count(QStringLiteral("Incorrect database password")), prompts);
}

void DataStoreTest::damagedEncryptedFileIsNamedDamaged_data()
{
    QTest::addColumn<QString>("damage");    // "whole pages": cut to half its pages; "inside a page": cut
                                            // in the middle of one; "under a page": cut to 500 bytes;
                                            // "page overwritten": one page in the middle
    QTest::addColumn<bool>("storedRight");  // the settings hold the file's password, else none
    QTest::addColumn<QStringList>("typed"); // at the prompts
    QTest::addColumn<QStringList>("boxes");
    const QString wrong = QStringLiteral("Неверный пароль базы данных!");
    const QString damaged = QStringLiteral("damaged"); // IntegrityFailedText
    QTest::newRow("whole pages, stored") << "whole pages" << true << QStringList{} << QStringList{damaged};
    QTest::newRow("inside a page, stored") << "inside a page" << true << QStringList{} << QStringList{damaged};
    QTest::newRow("under a page, stored") << "under a page" << true << QStringList{} << QStringList{damaged};
    QTest::newRow("page overwritten, stored") << "page overwritten" << true << QStringList{} << QStringList{damaged};
    QTest::newRow("inside a page, none stored") << "inside a page" << false << QStringList{} << QStringList{damaged};
    QTest::newRow("under a page, none stored") << "under a page" << false << QStringList{} << QStringList{damaged};
    QTest::newRow("whole pages, none stored, right typed")
        << "whole pages" << false << QStringList{"right_pass_42"} << QStringList{wrong, damaged};
    QTest::newRow("page overwritten, none stored, right typed")
        << "page overwritten" << false << QStringList{"right_pass_42"} << QStringList{wrong, damaged};
}

// An encrypted file that its password still decodes the start of, but that
// is cut short or damaged further on, is named damaged and ends the start as
// a damaged plain file does: the password is not asked for again. A file that
// cannot be whole pages is damaged whatever the key. The file stays as it was.
void DataStoreTest::damagedEncryptedFileIsNamedDamaged()
{
    QFETCH(QString, damage);
    QFETCH(bool, storedRight);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, boxes);
    const ModalHandlersScope handlers;
    ProgramFolder program;
    makeDatabase(program, QStringLiteral("right_pass_42"));
    {
        QFile f(DBFilePath);
        QVERIFY(f.open(QIODevice::ReadWrite));
        const qint64 half = f.size() / 2 / 4096 * 4096; // whole pages of any size up to 4096
        QVERIFY(half >= 4 * 4096);
        if (damage == QLatin1String("whole pages"))
            QVERIFY(f.resize(half));
        else if (damage == QLatin1String("inside a page"))
            QVERIFY(f.resize(half + 1000));
        else if (damage == QLatin1String("under a page"))
            QVERIFY(f.resize(500));
        else if (f.seek(half))
            QCOMPARE(f.write(QByteArray(4096, '\x5a')), 4096);
    }
    const QByteArray before = fileHash(DBFilePath);
    if (!storedRight)
        DatabasePassword.clear();
    program.module = std::make_unique<TMainDataModule>();
    DialogRecorder dialogs;
    int prompts = 0;
    answerPasswordPrompts(typed, prompts);
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, OpenDatabaseOrEnd());
    QVERIFY(typed.isEmpty());
    QCOMPARE(prompts, boxes.count(QStringLiteral("Неверный пароль базы данных!")));
    boxes.replace(boxes.indexOf(QStringLiteral("damaged")), IntegrityFailedText());
    QCOMPARE(dialogs.texts(), boxes);
    QVERIFY(!program.module->isConnected());
    QCOMPARE(logTexts().filter(QStringLiteral("Database is corrupt")).size(), 1);
    QCOMPARE(fileHash(DBFilePath), before);
}

void DataStoreTest::firstPageDamageIsToldFromAWrongPassword_data()
{
    QTest::addColumn<QString>("damage");    // "at 200": 100 bytes from offset 200; "first page": all of it
                                            // after the salt; "salt": its first 16 bytes; "plain header":
                                            // the first 100 bytes of a file never encrypted
    QTest::addColumn<QString>("stored");    // the password the settings hold
    QTest::addColumn<QStringList>("typed"); // at the prompts; "" cancels
    QTest::addColumn<QStringList>("boxes"); // "wrong", "wrong or damaged", "damaged"
    const QString right = QStringLiteral("right_pass_42");
    const QStringList wrong{QStringLiteral("wrong")};
    const QStringList damaged{QStringLiteral("damaged")};
    const QString either = QStringLiteral("wrong or damaged");
    QTest::newRow("at 200, stored") << "at 200" << right << QStringList{} << damaged;
    QTest::newRow("at 200, typed") << "at 200" << "" << QStringList{right} << wrong + damaged;
    QTest::newRow("at 200, wrong typed") << "at 200" << "" << QStringList{"wrong_pass_1", ""} << wrong + wrong;
    QTest::newRow("first page, stored") << "first page" << right << QStringList{} << damaged;
    QTest::newRow("first page, typed") << "first page" << "" << QStringList{right} << wrong + damaged;
    QTest::newRow("salt, stored") << "salt" << right << QStringList{right, right, ""} << wrong + wrong + QStringList{either};
    QTest::newRow("salt, typed") << "salt" << "" << QStringList{right, "wrong_pass_1", right, ""}
                                 << wrong + wrong + QStringList{either, either};
    QTest::newRow("plain header, none stored") << "plain header" << "" << QStringList{} << damaged;
    QTest::newRow("plain header, stale stored") << "plain header" << "stale_pass_7" << QStringList{} << damaged;
}

// A file whose first page is damaged (the rest whole) is named damaged, with
// the way to restore a backup, when the password at hand is its key, stored
// or typed, or when it is a plain database that lost its header: never asked
// for a password again and again. Where the bytes cannot tell (the salt
// overwritten), the second typed password refused gets a box that says the
// password is wrong or the file damaged. The file stays as it was.
void DataStoreTest::firstPageDamageIsToldFromAWrongPassword()
{
    QFETCH(QString, damage);
    QFETCH(QString, stored);
    QFETCH(QStringList, typed);
    QFETCH(QStringList, boxes);
    const ModalHandlersScope handlers;
    ProgramFolder program;
    if (damage == QLatin1String("plain header")) {
        program.db().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'Покупка', '', 0)"));
        program.stop();
        overwrite(DBFilePath, 0, 100);
    } else {
        makeDatabase(program, QStringLiteral("right_pass_42"));
        if (damage == QLatin1String("at 200"))
            overwrite(DBFilePath, 200, 100);
        else if (damage == QLatin1String("first page"))
            overwrite(DBFilePath, 16, encryptedPageSize() - 16);
        else
            overwrite(DBFilePath, 0, 16);
    }
    const QByteArray before = fileHash(DBFilePath);
    DatabasePassword = ScramblePassword(stored, 1);
    program.module = std::make_unique<TMainDataModule>();
    DialogRecorder dialogs;
    int prompts = 0;
    answerPasswordPrompts(typed, prompts);
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, OpenDatabaseOrEnd());
    QVERIFY(typed.isEmpty());
    QStringList expected;
    for (const QString &box : boxes)
        expected << (box == QLatin1String("wrong")     ? QStringLiteral("Неверный пароль базы данных!")
                     : box == QLatin1String("damaged") ? DamagedDatabaseText()
                                                       : WrongPasswordOrDamagedText());
    QCOMPARE(dialogs.texts(), expected);
    QCOMPARE(prompts, boxes.size() - boxes.count(QStringLiteral("damaged")));
    QVERIFY(DamagedDatabaseText().contains(DBFilePath) && DamagedDatabaseText().contains(QStringLiteral("резервной копии")));
    QVERIFY(WrongPasswordOrDamagedText().contains(QStringLiteral("повреждён")));
    QCOMPARE(logTexts().count(QStringLiteral("Database file is damaged and cannot be opened")), boxes.count(QStringLiteral("damaged")));
    QVERIFY(!program.module->isConnected());
    QCOMPARE(fileHash(DBFilePath), before);
}

// What the file's bytes tell matches the engine on whole files: the key of
// an encrypted file fits it and another password does not; a plain file is
// laid out as one, an encrypted one is not.
void DataStoreTest::fileBytesTellTheKeyAndAPlainLayout()
{
    ProgramFolder program;
    program.db();
    program.stop();
    const QString plain = program.path(QStringLiteral("plain.sdb"));
    QVERIFY(QFile::copy(DBFilePath, plain));
    makeDatabase(program, QStringLiteral("right_pass_42"));
    QVERIFY(!startsAsPlainDatabase(DBFilePath));
    QVERIFY(PasswordFitsEncryptedFile(DBFilePath, QStringLiteral("right_pass_42")));
    QVERIFY(!PasswordFitsEncryptedFile(DBFilePath, QStringLiteral("right_pass_43")));
    QVERIFY(!PasswordFitsEncryptedFile(DBFilePath, QString()));
    QVERIFY(!PasswordFitsEncryptedFile(plain, QStringLiteral("right_pass_42")));
    QVERIFY(!IsLaidOutAsPlainDatabase(DBFilePath));
    QVERIFY(IsLaidOutAsPlainDatabase(plain));
    QCOMPARE(EngineCipherFormat().pageSize, encryptedPageSize());
}

void DataStoreTest::passwordChangeThroughLinksRewritesTheFileTheyName_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::newRow("set") << "" << "new_pass_123";
    QTest::newRow("change") << "old_pass_123" << "new_pass_123";
    QTest::newRow("remove") << "old_pass_123" << "";
}

// The database is a chain of links to a file kept elsewhere: setting,
// changing and removing the password rewrite that file, and the links stay.
// No copy is left anywhere, plaintext or not, and the next start opens the
// file through the links.
void DataStoreTest::passwordChangeThroughLinksRewritesTheFileTheyName()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    ProgramFolder program;
    makeDatabase(program, oldPassword);
    moveBehindLinks(program);
    program.db();
    program.module->changeDatabasePassword(newPassword);
    checkLinksStand(program);
    const QString file = linkedFile(program);
    QCOMPARE(startsAsPlainDatabase(file), newPassword.isEmpty());
    QCOMPARE(CheckDatabasePassword(file, newPassword) == kUnencrypted, newPassword.isEmpty());
    QVERIFY(CheckDatabasePassword(file, newPassword) != kEncrypted);
    QCOMPARE(fileMode(file), 0600);
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    program.stop();
    ReadOptions();
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    QCOMPARE(program.module->connectionPassword(), newPassword);
    checkLinksStand(program);
}

void DataStoreTest::passwordChangeRefusedBeforeAnythingIsWritten_data()
{
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    // "settings a folder": a folder where the settings file should be;
    // "program folder": the folder of the program and its settings cannot
    // be written; "linked file's folder": that of the file the database
    // links to cannot be written; "second name": the database file has a
    // second hard link, which would keep the old content.
    QTest::addColumn<QString>("unwritable");
    QTest::addColumn<int>("cause");
    using Cause = PasswordChangeRefused::Cause;
    for (const char *what : {"settings a folder", "program folder", "linked file's folder", "second name"}) {
        const Cause cause = qstrcmp(what, "linked file's folder") == 0 ? Cause::FileNotReplaceable
                            : qstrcmp(what, "second name") == 0        ? Cause::FileHasOtherNames
                                                                       : Cause::SettingsNotWritable;
        QTest::addRow("set, %s", what) << "" << "new_pass_123" << what << int(cause);
        QTest::addRow("remove, %s", what) << "old_pass_123" << "" << what << int(cause);
    }
    QTest::addRow("change, second name") << "old_pass_123" << "new_pass_123" << "second name" << int(Cause::FileHasOtherNames);
}

// Where the new password could not be kept, or the file could not be
// replaced where it lies, the change is refused before anything is written:
// the settings, the file and the folders stay as they were, the connection
// goes on under the old password. Modes hold for root as well.
void DataStoreTest::passwordChangeRefusedBeforeAnythingIsWritten()
{
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, unwritable);
    QFETCH(int, cause);
    ProgramFolder program;
    makeDatabase(program, oldPassword);
    const bool linked = unwritable == QLatin1String("linked file's folder");
    if (linked) {
        program.stop();
        moveBehindLinks(program);
    }
    program.db();
    if (unwritable == QLatin1String("settings a folder")) {
        QVERIFY(!QFile::exists(IniFilePath) || QFile::remove(IniFilePath));
        QVERIFY(QDir().mkdir(IniFilePath));
    }
    const QString secondName = program.path(QStringLiteral("books-also.sdb"));
    const bool twoNames = unwritable == QLatin1String("second name");
    if (twoNames)
        QCOMPARE(::link(QFile::encodeName(DBFilePath).constData(), QFile::encodeName(secondName).constData()), 0);
    const QString storedBefore = DatabasePassword;
    const QByteArray settingsBefore = fileHash(IniFilePath), fileBefore = fileHash(DBFilePath);
    const QStringList programFiles = QDir(program.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    DialogRecorder dialogs;
    {
        std::optional<FolderMode> readOnly;
        if (unwritable != QLatin1String("settings a folder") && !twoNames)
            readOnly.emplace(linked ? booksFolder(program) : program.dir.path(), 0555);
        const FileModesApply modes;
        try {
            program.module->changeDatabasePassword(newPassword);
            QFAIL("the change was made");
        } catch (const PasswordChangeRefused &e) {
            QCOMPARE(int(e.cause()), cause);
        } catch (const DbError &e) {
            QFAIL(qPrintable(QStringLiteral("failed instead of refused: ") + QString::fromUtf8(e.what())));
        }
    }
    QVERIFY(dialogs.boxes.isEmpty()); // the data layer shows nothing
    QCOMPARE(DatabasePassword, storedBefore);
    QCOMPARE(fileHash(IniFilePath), settingsBefore);
    QCOMPARE(fileHash(DBFilePath), fileBefore);
    if (twoNames)
        QCOMPARE(fileHash(secondName), fileBefore);
    QCOMPARE(QDir(program.dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), programFiles);
    if (linked)
        checkLinksStand(program);
    else
        QCOMPARE(filesIn(DBDirectory), QStringList{QFileInfo(DBFilePath).fileName()});
    QCOMPARE(program.module->connectionPassword(), oldPassword);
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
}

// A folder, or a file that cannot be read, where the database should be is
// named as such, not as a wrong password.
void DataStoreTest::pathThatIsNotAReadableFileNamesTheCause_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text"); // %1 the database file
    const QString unreadable = QStringLiteral("Не удаётся прочитать файл базы данных\r\n%1!\r\nПричина: ");
    QTest::newRow("a folder in its place") << "folder" << QStringLiteral("База данных\r\n%1\r\nне является файлом!");
    QTest::newRow("no right to read") << "unreadable" << unreadable + QStringLiteral("нет прав на чтение.");
    // Books that root encrypted in the user's folder became root's: the user
    // learns whose the file is, as the settings file of the same start says.
    QTest::newRow("another account's file") << "other owner"
                                            << unreadable + QStringLiteral("файл принадлежит другой учётной записи (nobody).");
}

void DataStoreTest::pathThatIsNotAReadableFileNamesTheCause()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    ProgramFolder program;
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(DBFilePath));
    } else {
        program.db();
        program.stop();
        QCOMPARE(::chmod(QFile::encodeName(DBFilePath).constData(), kind == QLatin1String("unreadable") ? 0200 : 0600), 0);
        if (kind == QLatin1String("other owner")) {
            QVERIFY(::getpwnam("nobody"));
            if (!giveToNobody(DBFilePath))
                QSKIP("only root can give a file to another account; the suite's run as root covers this row");
        }
        program.module = std::make_unique<TMainDataModule>();
    }
    const FileModesApply modes;
    DialogRecorder dialogs;
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, OpenDatabaseOrEnd());
    QCOMPARE(dialogs.texts(), QStringList{text.replace(QStringLiteral("%1"), DBFilePath)});
}

// The new password stands when the old file cannot be removed at the end of
// the change; the failure is logged, and the next start removes the file.
void DataStoreTest::oldFileThatCannotBeRemovedIsLogged()
{
    ProgramFolder program;
    program.db().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'x', '', 0)"));
    bool stored = false;
    QString refused;
    {
        const FaultScope steps([&stored](const char *step) { stored = stored || qstrcmp(step, "stored") == 0; });
        const FileFaultScope files([&](const char *call, const QString &path) {
            if (!stored || qstrcmp(call, "remove") != 0)
                return 0;
            refused = path;
            return EIO;
        });
        program.module->changeDatabasePassword(QStringLiteral("new_pass_123"));
    }
    QCOMPARE(QFileInfo(refused).absolutePath(), QFileInfo(DBFilePath).absolutePath());
    QVERIFY(startsAsPlainDatabase(refused)); // the file before the password
    QCOMPARE(UnscramblePassword(IniFile(IniFilePath).readString(OptionsSection, "Database_Password"), 1),
             QStringLiteral("new_pass_123"));
    const QStringList failures = logTexts().filter(QStringLiteral("Old database file cannot be removed: "));
    QCOMPARE(failures.size(), 1);
    QVERIFY(failures[0].contains(refused));
    program.stop();
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    QCOMPARE(filesIn(DBDirectory), QStringList{QFileInfo(DBFilePath).fileName()});
}

void DataStoreTest::refusedWriteLeavesNoTemporary_data()
{
    QTest::addColumn<bool>("backup"); // else a password is set
    QTest::newRow("backup outside the database folder") << true;
    QTest::newRow("password change") << false;
}

// A copy that runs out of room (a full disk, a file-size limit) leaves neither
// its temporary nor the engine's journal of it, beside a backup or in the
// database folder, and the database goes on.
void DataStoreTest::refusedWriteLeavesNoTemporary()
{
    QFETCH(bool, backup);
    ProgramFolder program;
    // More than the engine caches: the copy spills pages to disk before its
    // end, so that the failed copy has a journal to roll back.
    program.db().exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
                                     "INSERT INTO tbl_catalog_methods SELECT NULL,'2026-01-01',0,NULL,NULL,"
                                     "'m'||i||hex(randomblob(500)),'',0 FROM n"));
    const QString folder = program.path(QStringLiteral("copies"));
    QVERIFY(QDir().mkdir(folder));
    DialogRecorder dialogs;
    struct rlimit saved;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
    struct rlimit small = saved;
    small.rlim_cur = 200000; // room for the settings and the log, not for a copy
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool threw = false;
    try {
        if (backup)
            program.module->backup(folder + QStringLiteral("/copy.sdb"));
        else
            program.module->changeDatabasePassword(QStringLiteral("new_pass_123"));
    } catch (const DbError &) {
        threw = true;
    }
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);
    QVERIFY(threw);
    QCOMPARE(filesIn(folder), QStringList{});
    QCOMPARE(filesIn(DBDirectory), QStringList{QFileInfo(DBFilePath).fileName()});
    QVERIFY(dialogs.boxes.isEmpty());
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 3000);
}

// A backup killed before its rename leaves a whole copy, plaintext for a plain
// database, under a temporary name beside the target: the next backup into
// that folder removes it and says so, and leaves the user's files alone.
void DataStoreTest::killedBackupIsCleanedUpByTheNextBackup()
{
    ProgramFolder program;
    program.db().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'x', '', 0)"));
    program.stop();
    CloseLogFile(false);
    const QString folder = program.path(QStringLiteral("copies"));
    QVERIFY(QDir().mkdir(folder));
    const QStringList userFiles{QStringLiteral(".trellun-notes.tmp"), QStringLiteral("Trellun_20260301.sdb")};
    touchFiles(folder, userFiles);

    QProcess worker;
    worker.setProcessChannelMode(QProcess::ForwardedChannels);
    worker.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--backup-worker"), program.path(QStringLiteral("trellun")),
                  folder + QStringLiteral("/Trellun_20260315.sdb"), QStringLiteral("rename")});
    QVERIFY(worker.waitForFinished(60000));
    QCOMPARE(worker.exitStatus(), QProcess::CrashExit);
    QStringList left = filesIn(folder);
    for (const QString &name : userFiles)
        left.removeOne(name);
    QCOMPARE(left.size(), 1);
    QVERIFY(startsAsPlainDatabase(QDir(folder).filePath(left[0])));

    QVERIFY(InitializeVars(program.path(QStringLiteral("trellun"))));
    ReadOptions();
    QVERIFY(QFile::exists(QDir(folder).filePath(left[0]))); // a start does not look into backup folders
    program.db();
    QVERIFY(program.module->backup(folder + QStringLiteral("/Trellun_20260316.sdb")));
    QCOMPARE(filesIn(folder), userFiles + QStringList{QStringLiteral("Trellun_20260316.sdb")});
    QCOMPARE(logTexts().filter(QStringLiteral("Leftover")),
             QStringList{QStringLiteral("Leftover temporary file removed: ") + QDir(folder).filePath(left[0])});
}

// The program itself started from a shell with a file-size limit ("ulimit
// -f") that its new database outgrows: the write is refused rather than the
// program killed, and it ends the start with its error (logged, the log
// closed, the box up). The next start without the limit makes the database
// whole; nothing else was left but the lock file.
void DataStoreTest::programUnderFileSizeLimitReportsTheRefusedWrite()
{
    QTemporaryDir dir;
    const QString exe = dir.filePath(QStringLiteral("trellun"));
    QVERIFY(QFile::copy(QStringLiteral(TRELLUN_PROGRAM), exe));
    QProcess running;
    running.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL); // as a shell leaves it, whatever this test does
        const struct rlimit limit{16384, 16384};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    const QString log = dir.filePath(QStringLiteral("trellun.log"));
    QString how;
    QVERIFY2(waitsAtItsErrorBox(running, exe, log, &how), qPrintable(how));
    const QStringList texts = logTexts(log);
    QCOMPARE(texts.size(), 4);
    QCOMPARE(texts[1], QStringLiteral("MainForm: Show"));
    QVERIFY(texts[2].startsWith(QStringLiteral("MainForm: "))); // the engine's error, then "Приложение будет закрыто!"
    QCOMPARE(texts[3], QStringLiteral("LogFile: Close"));

    QVERIFY(InitializeVars(exe));
    {
        TMainDataModule module;
        QVERIFY(!DatabaseHasNoTables(module.connection()));
    }
    CloseLogFile(false);
    // The books and their lock file, which the program leaves for the next start.
    QCOMPARE(filesIn(DBDirectory), (QStringList{QFileInfo(DBFilePath).fileName(), QFileInfo(DBFilePath).fileName() + QStringLiteral(".lock")}));
}

namespace {
// Run as "--password-worker <program path> <new password> <step> <size limit>":
// one run of the program that changes the database password, killed after
// the step (none when empty), its files limited to the size (none when 0).
// Exits 3 when the change fails.
int passwordWorker(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString killAt = args[4];
    const rlim_t sizeLimit = args[5].toULongLong();
    InitializeVars(args[2]);
    ReadOptions();
    TMainDataModule module;
    SetPasswordChangeFault([killAt](const char *step) {
        if (killAt == QLatin1String(step))
            ::raise(SIGKILL);
    });
    try {
        module.connection();
        if (sizeLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
            const struct rlimit limit{sizeLimit, sizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        module.changeDatabasePassword(args[3]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "password worker: %s\n", e.what());
        return 3;
    }
    return 0;
}

// Run as "--backup-worker <program path> <target> <call>": one run of the
// program that backs the database up into target, killed just before the
// named call of the program's own file calls (none when empty).
int backupWorker(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString killAt = args[4];
    InitializeVars(args[2]);
    ReadOptions();
    TMainDataModule module;
    SetFileCallFault([killAt](const char *call, const QString &) {
        if (killAt == QLatin1String(call))
            ::raise(SIGKILL);
        return 0;
    });
    try {
        module.backup(args[3]);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "backup worker: %s\n", e.what());
        return 3;
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc == 6 && qstrcmp(argv[1], "--password-worker") == 0)
        return passwordWorker(argc, argv);
    if (argc == 5 && qstrcmp(argv[1], "--backup-worker") == 0)
        return backupWorker(argc, argv);
    QApplication app(argc, argv);
    DataStoreTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_datastore.moc"
