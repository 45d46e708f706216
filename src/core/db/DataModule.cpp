#include "core/db/DataModule.h"

#include "core/base/Causes.h"
#include "core/base/FileWrites.h"
#include "core/base/IniFile.h"
#include "core/base/Log.h"
#include "core/base/Options.h"
#include "core/base/Passwords.h"
#include "core/base/ProgramLock.h"
#include "core/base/SqlFormat.h"
#include "core/db/CipherCheck.h"
#include "core/db/Schema.h"
#include "core/base/Vars.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

TMainDataModule *MainDataModule = nullptr;
bool DatabaseExisted = false;

DbOpenError::DbOpenError(Kind kind, const QString &message, int code, int systemError)
    : DbError(message, code, systemError), m_kind(kind)
{
}

PasswordChangeRefused::PasswordChangeRefused(Cause cause, const QString &message, const QString &path, int systemError)
    : DbError(message, 0, systemError), m_cause(cause), m_path(path)
{
}

namespace {
constexpr mode_t kOwnerOnly = S_IRUSR | S_IWUSR;

PasswordChangeFault passwordChangeFault;

void PasswordChangeStep(const char *step)
{
    if (passwordChangeFault)
        passwordChangeFault(step);
}

bool IsBusy(const DbError &e) { return e.code() == SQLITE_BUSY || e.code() == SQLITE_LOCKED; }

// Runs a read of one row: SQLITE_OK when it runs, else the engine's error.
// A hot journal that a read-only look cannot roll back, or a lock held
// elsewhere, throws.
int ReadResult(Database &db, const QString &sql)
{
    try {
        Statement q = db.prepare(sql);
        q.step();
        return SQLITE_OK;
    } catch (const DbError &e) {
        if (e.code() == SQLITE_READONLY || IsBusy(e))
            throw;
        return e.code() == SQLITE_OK ? SQLITE_ERROR : e.code();
    }
}

bool ReadsSchema(Database &db) { return ReadResult(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) == SQLITE_OK; }

// Whether the key decodes the file's first page. A key that does is the
// file's key, whatever the rest of the file holds: the engine then calls a
// file cut short or damaged further on malformed, where a wrong key leaves
// the first page undecoded ("not a database"). Reads the header only.
bool OpensFirstPage(Database &db)
{
    const int rc = ReadResult(db, QStringLiteral("PRAGMA schema_version"));
    return rc == SQLITE_OK || rc == SQLITE_CORRUPT;
}

QString CipherName(Database &db)
{
    try {
        Statement q = db.prepare(QStringLiteral("PRAGMA cipher"));
        if (q.step() && q.columnCount() > 0) {
            const QString name = q.value(0).toString();
            if (!name.isEmpty())
                return name;
        }
    } catch (const DbError &) {
    }
    return QStringLiteral("aes-256-cbc");
}

// An empty file beside target, readable by its owner only before any data
// goes in, for writing a new database before it is renamed into place. The
// engine takes an empty file for a new database and keeps its mode.
QString TemporaryBeside(const QString &target)
{
    QString why;
    const QString name = CreateProgramTemporary(QFileInfo(target).absolutePath(), &why);
    if (name.isEmpty())
        throw DbError(why);
    return name;
}

[[noreturn]] void ThrowCopyTakenAway(const QString &copy)
{
    throw PasswordChangeRefused(PasswordChangeRefused::Cause::CopyTakenAway,
                                QStringLiteral("the new database file %1 was removed or replaced by another program").arg(copy), copy);
}

void ReplaceFile(const QString &from, const QString &to)
{
    QString why;
    if (!RenameIntoPlace(from, to, &why))
        throw DbError(why);
}

// The password in clear of a stored (scrambled) one; nullopt when the text
// is not a scrambled password (edited by hand).
std::optional<QString> Unscrambled(const QString &scrambled) { return UnscrambledPassword(scrambled, 1); }

// How much of the file the integrity check maps into memory (the engine's
// own limit is 2 GiB).
constexpr qint64 kCheckMapBytes = qint64(2) << 30;

// Engine instructions between two progress reports of the integrity check:
// about a thousand reports a second.
constexpr int kCheckStepInstructions = 10000;

// Calls `tick` every `instructions` engine instructions while it lives.
class EngineProgress
{
public:
    EngineProgress(Database &db, int instructions, std::function<void()> tick) : m_db(db), m_tick(std::move(tick))
    {
        sqlite3_progress_handler(m_db.handle(), instructions, &EngineProgress::step, this);
    }
    ~EngineProgress() { sqlite3_progress_handler(m_db.handle(), 0, nullptr, nullptr); }
    EngineProgress(const EngineProgress &) = delete;
    EngineProgress &operator=(const EngineProgress &) = delete;

private:
    static int step(void *self)
    {
        static_cast<EngineProgress *>(self)->m_tick();
        return 0;
    }
    Database &m_db;
    std::function<void()> m_tick;
};

// Engine instructions the integrity check takes on db, to a hundred.
qint64 CountIntegrityCheckInstructions(Database &db)
{
    constexpr int kCountStep = 100;
    qint64 steps = 0;
    EngineProgress counter(db, kCountStep, [&steps] { ++steps; });
    Statement q = db.prepare(QStringLiteral("PRAGMA integrity_check"));
    while (q.step()) {
    }
    return steps * kCountStep;
}

// How many progress reports (kCheckStepInstructions each) the integrity
// check of db makes. After walking every page, the check visits each row of
// each table and looks it up in the table's indexes, at the same number of
// engine instructions for every row of a table; that number is counted on an
// empty copy of the file's tables and indexes in memory, with some rows put
// in one table at a time. A table's rows are taken as its largest rowid.
qint64 IntegrityCheckSteps(Database &db)
{
    struct Table {
        QString name;
        QStringList columns;
        qint64 rows = 0;
    };
    std::vector<Table> tables;
    Database copy;
    copy.open(QStringLiteral(":memory:"));
    {
        Statement schema = db.prepare(QStringLiteral(
            "SELECT type, name, sql FROM sqlite_master WHERE (type IN ('table', 'index'))AND(sql IS NOT NULL)AND(name NOT LIKE 'sqlite!_%' ESCAPE '!') "
            "ORDER BY type DESC"));
        while (schema.step()) {
            copy.exec(schema.text(QStringLiteral("sql")));
            if (schema.text(QStringLiteral("type")) == QLatin1String("table"))
                tables.push_back({schema.text(QStringLiteral("name")), {}, 0});
        }
    }
    for (Table &t : tables) {
        Statement rows = db.prepare(QStringLiteral("SELECT IFNULL(MAX(rowid), 0) FROM ") + QuotedIdentifier(t.name));
        rows.step();
        t.rows = rows.value(0).toLongLong();
        Statement columns = copy.prepare(QStringLiteral("PRAGMA table_info(") + QuotedIdentifier(t.name) + QLatin1Char(')'));
        while (columns.step())
            t.columns << QuotedIdentifier(columns.text(QStringLiteral("name")));
    }
    const qint64 empty = CountIntegrityCheckInstructions(copy);
    constexpr int kSampleRows = 500;
    qint64 instructions = empty;
    for (const Table &t : tables) {
        if (t.rows == 0 || t.columns.isEmpty())
            continue;
        // Every column of sample row i holds i: unique where a column must
        // be, true for a partial index's condition.
        QStringList values;
        for (qsizetype c = 0; c < t.columns.size(); ++c)
            values << QStringLiteral(":row");
        Statement insert = copy.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(QuotedIdentifier(t.name), t.columns.join(QLatin1Char(',')), values.join(QLatin1Char(','))));
        {
            Transaction rows(copy);
            for (int i = 1; i <= kSampleRows; ++i) {
                insert.reset();
                insert.bind(":row", i).exec();
            }
            rows.commit();
        }
        const qint64 perRow = (CountIntegrityCheckInstructions(copy) - empty) / kSampleRows;
        copy.exec(QStringLiteral("DELETE FROM ") + QuotedIdentifier(t.name));
        instructions += perRow * t.rows;
    }
    return std::max<qint64>(1, instructions / kCheckStepInstructions);
}
} // namespace

PasswordChangeFault SetPasswordChangeFault(PasswordChangeFault fault)
{
    std::swap(fault, passwordChangeFault);
    return fault;
}

QString CheckDatabasePassword(const QString &path, const QString &password)
{
    if (!QFileInfo::exists(path) || HasPlainHeader(path))
        return kUnencrypted;
    if (password.isEmpty())
        return kEncrypted;
    for (Database::OpenMode mode : {Database::OpenMode::ReadOnly, Database::OpenMode::ReadWrite}) {
        Database db;
        try {
            db.open(path, password, mode);
            if (!OpensFirstPage(db))
                return kEncrypted;
            return CipherName(db);
        } catch (const DbError &e) {
            if (IsBusy(e))
                throw;
            if (e.code() != SQLITE_READONLY)
                return kEncrypted;
        }
    }
    return kEncrypted;
}

bool CheckDatabaseIntegrity(Database &db, const ProgressCallback &progress)
{
    try {
        qint64 total = 0, done = 0;
        std::optional<EngineProgress> ticks;
        if (progress) {
            total = IntegrityCheckSteps(db);
            progress(0, total);
            ticks.emplace(db, kCheckStepInstructions, [&] { progress(std::min(++done, total), total); });
        }
        Statement q = db.prepare(QStringLiteral("PRAGMA integrity_check"));
        int rows = 0;
        bool ok = true;
        while (q.step()) {
            ++rows;
            ok = ok && q.value(0).toString() == QLatin1String("ok");
        }
        if (progress)
            progress(total, total);
        return rows == 0 || (rows == 1 && ok);
    } catch (const DbError &e) {
        if (IsBusy(e))
            throw;
        return false;
    }
}

bool CheckDatabaseAtStart(Database &db, const ProgressCallback &progress)
{
    // Mapping the file spares the check a copy of each page it reads, a
    // fifth to a third of its time on a plain file (an encrypted file is
    // read page by page whatever this says); a larger page cache saved
    // less and would hold its memory. The mapped pages count as the
    // program's resident memory until the check ends, but they are the
    // file's own clean pages in the system's cache, which it takes back
    // when it needs them.
    db.exec(QStringLiteral("PRAGMA mmap_size=%1").arg(kCheckMapBytes));
    const bool sound = CheckDatabaseIntegrity(db, progress);
    db.exec(QStringLiteral("PRAGMA mmap_size=0"));
    return sound;
}

QString WriteRekeyedCopy(Database &source, const QString &newPassword)
{
    const QString tmp = TemporaryBeside(FinalLinkTarget(source.path()));
    try {
        Statement attach = source.prepare(QStringLiteral("ATTACH DATABASE :path AS rekeyed KEY :key"));
        attach.bind(":path", tmp).bind(":key", newPassword).exec();
        attach = source.prepare(QStringLiteral("SELECT 1")); // finalizes the ATTACH before DETACH
        try {
            try {
                source.prepare(QStringLiteral("SELECT sqlcipher_export('rekeyed')")).exec();
            } catch (const DbError &e) {
                // The export reports a failed write of the copy as a plain
                // error; the system's refusal (a file-size limit) is what the
                // user needs to hear. A full disk leaves no system error, only
                // the engine's text for it.
                if ((e.code() & 0xff) != SQLITE_ERROR)
                    throw;
                const QString message = QString::fromUtf8(e.what());
                if (const int refused = sqlite3_system_errno(source.handle()))
                    throw DbError(message, SQLITE_IOERR, refused);
                if (message == QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)))
                    throw DbError(message, SQLITE_FULL);
                throw;
            }
            qint64 v = 0;
            {
                Statement version = source.prepare(QStringLiteral("PRAGMA main.user_version"));
                v = version.step() ? version.value(0).toLongLong() : 0;
            }
            source.exec(QStringLiteral("PRAGMA rekeyed.user_version = %1").arg(v));
        } catch (...) {
            source.exec(QStringLiteral("DETACH DATABASE rekeyed"));
            throw;
        }
        source.exec(QStringLiteral("DETACH DATABASE rekeyed"));
        PasswordChangeStep("written");
        VerifyDatabaseFile(tmp, newPassword);
        PasswordChangeStep("verified");
    } catch (...) {
        const bool lost = ProgramTemporaryLost(tmp);
        RemoveProgramTemporary(tmp);
        if (lost)
            ThrowCopyTakenAway(tmp);
        throw;
    }
    return tmp;
}

void VerifyDatabaseFile(const QString &path, const QString &password)
{
    const QString answer = CheckDatabasePassword(path, password);
    if (answer == kEncrypted || (answer == kUnencrypted) != password.isEmpty())
        throw DbError(QStringLiteral("the new database file does not open with its password"));
    Database db;
    db.open(path, password, Database::OpenMode::ReadOnly);
    if (!CheckDatabaseIntegrity(db))
        throw DbError(QStringLiteral("the new database file failed the integrity check"));
}

void BackupDatabase(Database &source, const QString &target, const QString &key)
{
    // A target that is a link gets the backup in the file it names, so the
    // link stays.
    const QString file = FinalLinkTarget(target);
    // A backup killed before its rename left its temporary here, with a plain
    // database a plaintext copy; this is the first time the program is back.
    RemoveLeftoverTemporaries(QFileInfo(file).absolutePath());
    const QString tmp = TemporaryBeside(file);
    try {
        Database dest;
        dest.open(tmp, key, Database::OpenMode::ReadWriteCreate);
        sqlite3_backup *b = sqlite3_backup_init(dest.handle(), "main", source.handle(), "main");
        if (!b)
            throw DbError(QString::fromUtf8(sqlite3_errmsg(dest.handle())));
        sqlite3_backup_step(b, -1);
        const int rc = sqlite3_backup_finish(b);
        // The copy's connection keeps the system's refusal of a write (a
        // file-size limit): the user hears that, not a plain I/O error.
        if (rc != SQLITE_OK)
            throw DbError(QString::fromUtf8(sqlite3_errstr(rc)), rc,
                          (rc & 0xff) == SQLITE_IOERR ? sqlite3_system_errno(dest.handle()) : 0);
    } catch (...) {
        RemoveProgramTemporary(tmp);
        throw;
    }
    ReplaceFile(tmp, file);
}

TMainDataModule::TMainDataModule()
{
    if (MainDataModule)
        throw std::logic_error("the program has a data module already");
    MainDataModule = this;
}

TMainDataModule::~TMainDataModule()
{
    if (MainDataModule == this)
        MainDataModule = nullptr;
}

Database &TMainDataModule::connection(const ProgressCallback &checkProgress)
{
    // The check's progress may let events run; none of them may reach the
    // connection half opened.
    if (m_opening)
        throw DbError(QStringLiteral("the database is being opened"));
    if (!m_db.isOpen()) {
        QScopedValueRollback<bool> opening(m_opening, true);
        try {
            beforeConnect(checkProgress);
            afterConnect();
        } catch (const DbOpenError &) {
            m_db.close();
            throw;
        } catch (const DbError &e) {
            m_db.close();
            if (IsBusy(e))
                throw DbOpenError(DbOpenError::Kind::Busy, QString::fromUtf8(e.what()), e.code());
            throw DbOpenError(DbOpenError::Kind::CannotOpen, QString::fromUtf8(e.what()), e.code(), e.systemError());
        }
        settleStoredPassword();
        removeLeftoverCopies();
    }
    return m_db;
}

QString TMainDataModule::connectionPassword() const { return m_password; }

void TMainDataModule::setEnteredPassword(const QString &password) { m_entered = password; }

void TMainDataModule::beforeConnect(const ProgressCallback &checkProgress)
{
    // The file the database path's links name, worked out at start: what the
    // lock covers is what is opened, whatever the links say meanwhile.
    const QString path = DBFileTarget;
    const QFileInfo file(path);
    DatabaseExisted = file.exists();
    if (DatabaseExisted && !file.isFile())
        throw DbOpenError(DbOpenError::Kind::NotAFile, QStringLiteral("the database path is not a file"));
    if (DatabaseExisted) {
        // Before the engine has the file open: closing this descriptor ends
        // no lock of its. The log has the system's text of the error, as the
        // start's other refusals log it, not Qt's translation.
        const int probe = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (probe < 0)
            throw DbOpenError(DbOpenError::Kind::Unreadable, SystemErrorText(errno));
        ::close(probe);
    }

    // The file's key is the stored password, or the pending one of a change
    // that was cut short, or one the user typed. A stored text that does not
    // unscramble (edited by hand) counts as no password, and gives way to the
    // file's key once the file opens.
    struct Candidate {
        QString password, scrambled;
    };
    std::vector<Candidate> candidates;
    m_storedMalformed = false;
    if (const std::optional<QString> stored = Unscrambled(DatabasePassword))
        candidates.push_back({*stored, DatabasePassword});
    else
        m_storedMalformed = true;
    m_pendingRecorded = false;
    if (const std::optional<QString> pending = PendingDatabasePassword()) {
        m_pendingRecorded = true;
        if (const std::optional<QString> password = Unscrambled(*pending))
            candidates.push_back({*password, *pending});
    }
    if (m_entered)
        candidates.push_back({*m_entered, ScramblePassword(*m_entered, 1)});
    const bool plainFile = DatabaseExisted && file.size() > 0 && HasPlainHeader(path);
    // An encrypted file shorter than a page or ending inside one was cut
    // short: no key can make a database of it.
    if (DatabaseExisted && file.size() > 0 && !plainFile) {
        // The engine's own page size: the program never sets another.
        const qint64 page = EngineCipherFormat().pageSize;
        if (file.size() < page || file.size() % page != 0)
            throw DbOpenError(DbOpenError::Kind::Damaged, QStringLiteral("the encrypted file is not a whole number of pages"));
    }
    std::optional<Candidate> key;
    if (plainFile) {
        if (!m_pendingRecorded && !m_storedMalformed && !DatabasePassword.isEmpty())
            WriteLog(QStringLiteral("Database is not encrypted: the stored password is not used"));
        key = Candidate{};
    } else {
        for (const Candidate &c : candidates)
            if (CheckDatabasePassword(path, c.password) != kEncrypted) {
                key = c;
                break;
            }
        // New books with no password that unscrambles (the stored one edited
        // by hand): nothing to key them with, so they are made plain, and the
        // value goes as on a plain file.
        if (!key && candidates.empty() && (!DatabaseExisted || file.size() == 0))
            key = Candidate{};
    }
    if (!key) {
        // Told apart from a wrong password by the file's bytes: a plain
        // database that lost its header, or an encrypted file whose key is
        // at hand and which the engine refuses all the same.
        const auto fits = [&path](const Candidate &c) { return PasswordFitsEncryptedFile(path, c.password); };
        if (IsLaidOutAsPlainDatabase(path) || std::any_of(candidates.begin(), candidates.end(), fits))
            throw DbOpenError(DbOpenError::Kind::DamagedFirstPage, QStringLiteral("the first page of the database file is damaged"));
        throw DbOpenError(DbOpenError::Kind::WrongPassword, QStringLiteral("the password does not open the database"));
    }
    m_password = key->password;
    m_keyScrambled = key->scrambled;

    if (DatabaseExisted) {
        QString why;
        if (!MakeOwnerOnly(path, &why))
            WriteLog(QStringLiteral("Database file cannot be made private: ") + why);
    } else {
        // Created owner-only before anything goes in; the engine takes an
        // empty file for a new database, and its journals take its mode. A
        // link to a missing file gets that file where the link leads.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kOwnerOnly);
        if (fd >= 0)
            ::close(fd);
        // Locked before the engine opens it, as the books found at start
        // were: another name given to the new file meanwhile (a hard link)
        // must not let a second copy run on it.
        if (!RetakeBooksFileLock()) {
            if (ProgramLock::lockedElsewhere(path))
                throw DbOpenError(DbOpenError::Kind::Busy, QStringLiteral("another process holds the new database file"));
            throw DbOpenError(DbOpenError::Kind::CannotOpen, QStringLiteral("the new database file cannot be locked"));
        }
    }
    m_db.open(path, m_password, Database::OpenMode::ReadWriteCreate);
    if (DatabaseExisted) {
        if (!CheckDatabaseAtStart(m_db, checkProgress))
            throw DbOpenError(DbOpenError::Kind::Damaged, QStringLiteral("the integrity check failed"));
    }
}

void TMainDataModule::afterConnect()
{
    RegisterSqlFunctions(m_db);
    if (!DatabaseExisted || DatabaseHasNoTables(m_db))
        CreateSchema(m_db);
    m_db.exec(CreateIndexesScript());
}

void TMainDataModule::settleStoredPassword()
{
    const bool typed = m_entered.has_value();
    m_entered.reset();
    if (!m_pendingRecorded && !typed && !m_storedMalformed)
        return;
    // A change cut short is finished or undone, whichever the file says; a
    // typed password that opened the file is kept for the next start; a
    // stored text that was no password gives way to the file's key.
    if (m_storedMalformed)
        WriteLog(QStringLiteral("Stored database password is not in its scrambled form: replaced"));
    if (m_pendingRecorded || typed)
        WriteLog(typed ? QStringLiteral("Database password entered by the user is stored")
                       : QStringLiteral("Interrupted database password change settled"));
    DatabasePassword = m_keyScrambled;
    m_pendingRecorded = false;
    m_storedMalformed = false;
    SaveDatabasePassword(m_keyScrambled); // a failure is reported by the settings file; the next start settles again
}

void TMainDataModule::removeLeftoverCopies()
{
    // Copies of a password change or a backup that a killed run left in the
    // database folder, and beside the file when the database is a link to
    // it; some may hold the data unencrypted.
    const QString folder = QFileInfo(DBFilePath).absolutePath();
    RemoveLeftoverTemporaries(folder);
    const QString fileFolder = QFileInfo(DBFileTarget).absolutePath();
    if (QFileInfo(fileFolder) != QFileInfo(folder))
        RemoveLeftoverTemporaries(fileFolder);
}

void TMainDataModule::checkPasswordChange() const
{
    // The file is replaced by a new one under its name: any other name it
    // has (a hard link made by hand or by a backup tool) would go on holding
    // the old content, in plain text after a first password.
    const QString &file = DBFileTarget;
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) == 0 && st.st_nlink > 1)
        throw PasswordChangeRefused(PasswordChangeRefused::Cause::FileHasOtherNames,
                                    QStringLiteral("the database file %1 has %2 names (hard links)").arg(file).arg(st.st_nlink));
    QString why;
    int refused = 0;
    if (!SettingsFileWritable(IniFilePath, &why, &refused))
        throw PasswordChangeRefused(PasswordChangeRefused::Cause::SettingsNotWritable, QStringLiteral("cannot write the settings file: ") + why, {},
                                    refused);
    if (!CanReplaceKeepingOld(DBFileTarget, &why))
        throw PasswordChangeRefused(PasswordChangeRefused::Cause::FileNotReplaceable,
                                    QStringLiteral("cannot replace the database file: ") + why);
}

void TMainDataModule::changeDatabasePassword(const QString &newPassword)
{
    if (!CanScramblePassword(newPassword, 1))
        throw std::invalid_argument("the password has characters that cannot be stored");
    connection();
    checkPasswordChange();
    const QString scrambled = ScramblePassword(newPassword, 1);
    const QString old = m_password;
    const QString oldScrambled = DatabasePassword;
    // A link stays: the file it names is the one replaced, by a copy
    // written beside it.
    const QString file = DBFileTarget;
    // First the settings learn the new password as pending, so that a start
    // after a kill at any later instant finds the key the file has.
    if (!RecordPendingDatabasePassword(scrambled))
        throw PasswordChangeRefused(PasswordChangeRefused::Cause::SettingsNotWritable, QStringLiteral("cannot write the settings file"));
    QString copy, kept;
    bool replaced = false;
    try {
        PasswordChangeStep("pending");
        copy = WriteRekeyedCopy(m_db, newPassword);
        // The old file stays reachable under a second name until the new one
        // is in use and its password stored; a failure before then puts it back.
        kept = LinkProgramTemporary(file);
        if (kept.isEmpty())
            throw DbError(QStringLiteral("cannot keep the old database file while it is replaced"));
        m_db.close();
        if (ProgramTemporaryLost(copy))
            ThrowCopyTakenAway(copy);
        ReplaceFile(copy, file);
        copy.clear();
        replaced = true;
        // The new file is not written to unless it is locked as the old one
        // was: the change is undone instead.
        if (!RetakeBooksFileLock())
            throw DbError(QStringLiteral("the new database file cannot be locked"));
        PasswordChangeStep("renamed");
        reopen(newPassword);
        PasswordChangeStep("reopened");
        if (!SaveDatabasePassword(scrambled))
            throw PasswordChangeRefused(PasswordChangeRefused::Cause::SettingsNotWritable, QStringLiteral("cannot write the settings file"));
    } catch (...) {
        m_db.close();
        if (!copy.isEmpty())
            RemoveProgramTemporary(copy);
        if (replaced) {
            std::rename(QFile::encodeName(kept).constData(), QFile::encodeName(file).constData());
            ForgetProgramTemporary(kept);
            SyncDirectory(QFileInfo(file).absolutePath());
            RetakeBooksFileLock(); // the old file, still held: logged when it is not
        } else if (!kept.isEmpty()) {
            RemoveFile(kept);
        }
        reopen(old);
        SaveDatabasePassword(oldScrambled); // drops the pending password; a start would do it as well
        throw;
    }
    m_password = newPassword;
    DatabasePassword = scrambled;
    PasswordChangeStep("stored");
    // The change stands; the old file (plaintext after a first password) is
    // removed at the next start when it cannot be now.
    QString why;
    if (!RemoveFile(kept, &why))
        WriteLog(QStringLiteral("Old database file cannot be removed: ") + why);
    PasswordChangeStep("done");
}

void TMainDataModule::reopen(const QString &password)
{
    m_db.open(DBFileTarget, password, Database::OpenMode::ReadWrite);
    RegisterSqlFunctions(m_db);
    if (!ReadsSchema(m_db))
        throw DbError(QStringLiteral("the database does not open with its password"));
}

bool TMainDataModule::backup(const QString &target)
{
    Database &db = connection();
    // The same file as the lock knows it, whatever the names lead to it.
    struct stat live, chosen;
    if (::stat(QFile::encodeName(DBFileTarget).constData(), &live) == 0
        && ::stat(QFile::encodeName(FinalLinkTarget(target)).constData(), &chosen) == 0 && SameFile(live, chosen))
        return false;
    BackupDatabase(db, target, m_password);
    return true;
}

QString TMainDataModule::encryption()
{
    Database &db = connection();
    return m_password.isEmpty() ? kUnencrypted : CipherName(db);
}

Database &DB()
{
    if (!MainDataModule)
        throw DbError(QStringLiteral("the program has no data module"));
    return MainDataModule->connection();
}

