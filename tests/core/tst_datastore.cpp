// The data store: schema on a new file, the password and integrity checks
// before connecting, password changes, backups and bound values.

#include "core/base/Passwords.h"
#include "core/db/Schema.h"
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtTest>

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

// Makes an encrypted database file under the given password at DBFilePath.
void makeEncryptedDatabase(const QString &password)
{
    TMainDataModule module;
    Database &db = module.Connection();
    db.exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'Покупка', '', 0)"));
    module.ChangeDatabasePassword(password);
}
} // namespace

class DataStoreTest : public QObject
{
    Q_OBJECT
private slots:
    void newFileGetsWholeSchemaOnce();
    void emptyFileIsTreatedAsNew();
    void textsAreStoredVerbatim();
    void wrongPasswordEndsProgramAndLeavesFileUntouched_data();
    void wrongPasswordEndsProgramAndLeavesFileUntouched();
    void encryptedFileOpensWithStoredPassword();
    void storedPasswordOnPlainFileIsIgnored();
    void damagedFileEndsProgram();
    void hotJournalIsNotCorruption();
    void passwordCanBeChangedAndRemoved();
    void backupOfEncryptedFileNeedsItsKey();
    void backupRefusesLiveFileAndReplacesOthers();
    void toDateReadsShortDates();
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
    program.module.reset();

    // The second start finds the file and keeps its rows.
    Database &again = program.db();
    QVERIFY(DatabaseExisted);
    QCOMPARE(count(again, QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    QCOMPARE(namesOf(again, QStringLiteral("table")).size(), 13);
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

void DataStoreTest::wrongPasswordEndsProgramAndLeavesFileUntouched_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("wrong password") << "wrong-pass-1";
    QTest::newRow("no password") << "";
}

void DataStoreTest::wrongPasswordEndsProgramAndLeavesFileUntouched()
{
    QFETCH(QString, stored);
    ProgramFolder program;
    makeEncryptedDatabase(QStringLiteral("right_pass_42"));
    const QByteArray before = fileHash(DBFilePath);
    DatabasePassword = ScramblePassword(stored, 1);
    DialogRecorder dialogs;
    TMainDataModule module;
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, module.Connection());
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Неверный пароль базы данных!")});
    QCOMPARE(dialogs.boxes[0].kind, 3);
    QVERIFY(!module.IsConnected());
    QCOMPARE(fileHash(DBFilePath), before);
    QFile log(LogFilePath);
    QVERIFY(log.open(QIODevice::ReadOnly)); // kept on a fatal path
    const QString text = QString::fromUtf8(log.readAll());
    QVERIFY(text.contains(QStringLiteral("\tIncorrect database password\n")));
    QVERIFY(text.trimmed().endsWith(QStringLiteral("LogFile: Close")));
    QVERIFY(!text.contains(QStringLiteral("right_pass_42")));
}

void DataStoreTest::encryptedFileOpensWithStoredPassword()
{
    ProgramFolder program;
    makeEncryptedDatabase(QStringLiteral("right_pass_42"));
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
    program.module.reset();
    QCOMPARE(CheckDatabasePassword(DBFilePath, QStringLiteral("whatever")), kUnencrypted);
    DatabasePassword = ScramblePassword(QStringLiteral("whatever"), 1);
    DialogRecorder dialogs;
    Database &db = program.db();
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    QVERIFY(dialogs.boxes.isEmpty());
    QVERIFY(program.module->ConnectionPassword().isEmpty());
}

void DataStoreTest::damagedFileEndsProgram()
{
    ProgramFolder program;
    {
        Database &db = program.db();
        Transaction t(db);
        Statement ins = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (NULL, '2026-01-01', 0, NULL, NULL, ?1, '', 0)"));
        for (int i = 0; i < 2000; ++i) {
            ins.reset();
            ins.bindText(1, QStringLiteral("method %1 with some padding text").arg(i)).exec();
        }
        t.commit();
        program.module.reset();
    }
    // Overwrite a page in the middle of the file: the header stays readable.
    QFile f(DBFilePath);
    QVERIFY(f.open(QIODevice::ReadWrite));
    const qint64 size = f.size();
    QVERIFY(size > 20 * 4096);
    f.seek((size / 4096 / 2) * 4096);
    f.write(QByteArray(4096, '\x5a'));
    f.close();
    DialogRecorder dialogs;
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, program.db());
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Целостность базы данных нарушена!")});
}

void DataStoreTest::hotJournalIsNotCorruption()
{
    ProgramFolder program;
    program.db();
    program.module.reset();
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
    DialogRecorder dialogs;
    Database &db = program.db();
    QVERIFY(dialogs.boxes.isEmpty());
    QCOMPARE(count(db, QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 0);
}

void DataStoreTest::passwordCanBeChangedAndRemoved()
{
    ProgramFolder program;
    makeEncryptedDatabase(QStringLiteral("first_pass_1234567890"));
    program.db();
    program.module->ChangeDatabasePassword(QStringLiteral("second-pass-abcdefghijklmnopqrstu"));
    QVERIFY(CheckDatabasePassword(DBFilePath, QStringLiteral("first_pass_1234567890")) == kEncrypted);
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    program.module->ChangeDatabasePassword(QString());
    QCOMPARE(CheckDatabasePassword(DBFilePath, QString()), kUnencrypted);
    QVERIFY(DatabasePassword.isEmpty());
    program.module.reset();
    QCOMPARE(count(program.db(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
}

void DataStoreTest::backupOfEncryptedFileNeedsItsKey()
{
    ProgramFolder program;
    makeEncryptedDatabase(QStringLiteral("backup_key_77"));
    program.db();
    const QString target = program.path(QStringLiteral("copy.sdb"));
    QVERIFY(program.module->Backup(target));
    QCOMPARE(CheckDatabasePassword(target, QString()), kEncrypted);
    QCOMPARE(CheckDatabasePassword(target, QStringLiteral("other")), kEncrypted);
    Database copy;
    copy.open(target, QStringLiteral("backup_key_77"), Database::ReadOnly);
    QCOMPARE(count(copy, QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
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

    // The live file, even through another spelling of its path, is refused.
    const QString otherSpelling = DBDirectory + QStringLiteral("../DB/trellun.sdb");
    QVERIFY(!RunDBBackup([&](const QString &, const QString &) { return otherSpelling; }, nullptr));
    QCOMPARE(dialogs.texts(), QStringList{QStringLiteral("Неверное имя файла!")});
    QCOMPARE(dialogs.boxes[0].kind, 2);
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
    copy.open(target, {}, Database::ReadOnly);
    QCOMPARE(count(copy, QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    QFile log(LogFilePath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(log.readAll()).count(QStringLiteral("MainForm: DB Backup execute")), 2);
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

QTEST_GUILESS_MAIN(DataStoreTest)
#include "tst_datastore.moc"
