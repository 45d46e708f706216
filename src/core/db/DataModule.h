#pragma once
// The one connection to the database file and the services that work on that
// file: the password check, the integrity check, the schema of a new file,
// password changes and the online backup.

#include "core/base/Progress.h"
#include "core/db/Database.h"

#include <QString>
#include <functional>
#include <optional>

// A check before the first connection failed. The data layer only says what
// went wrong; the program's start-up turns it into the user's message.
class DbOpenError : public DbError
{
public:
    enum class Kind {
        WrongPassword,    // the file is encrypted and no password at hand decodes its first page
        Damaged,          // the integrity check found faults, or an encrypted file is not a whole number of pages
        DamagedFirstPage, // no password at hand opens the file, yet it is the file's key, or the
                          // file is a plain database without its header (CipherCheck.h)
        Busy,             // another program holds a lock on the file
        NotAFile,         // the database path is a folder or another non-file
        Unreadable,       // the file exists and cannot be read
        CannotOpen,       // the file cannot be opened, read or given its schema otherwise
    };
    DbOpenError(Kind kind, const QString &message, int code = 0, int systemError = 0);
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// What the password service answers for a file and a password.
inline const QString kUnencrypted = QStringLiteral("<unencrypted>");
inline const QString kEncrypted = QStringLiteral("<encrypted>");

// "<unencrypted>" for a plain (or missing, or empty) file, "<encrypted>" when
// the file is encrypted and the password does not decode its first page,
// otherwise the name of the cipher, also when the rest of the file is
// damaged (the integrity check tells that). Never writes to the file. A file locked by another program
// cannot be told apart from a wrong password: that throws DbError (SQLITE_BUSY).
// Opens and closes the file: for the books the connection has open, ask
// TMainDataModule::encryption().
QString CheckDatabasePassword(const QString &path, const QString &password);
// Sound when the engine's integrity check returns no row or one row "ok".
// A file locked by another program throws DbError (SQLITE_BUSY) rather than
// pass for damaged. With `progress`, reports (0, total) before the check,
// then steps as it goes, and (total, total) when it ends sound or not.
bool CheckDatabaseIntegrity(Database &db, const ProgressCallback &progress = {});
// The integrity check as the program's start runs it on the file it opens:
// with the file mapped into memory while the check reads it, unmapped after.
bool CheckDatabaseAtStart(Database &db, const ProgressCallback &progress = {});
// Copies the open database into a new temporary file beside it, readable by
// its owner only, under another password ("" = not encrypted), and checks that
// the copy opens with that password and is sound. Returns the copy's path;
// on failure nothing is left behind.
QString WriteRekeyedCopy(Database &source, const QString &newPassword);
// Throws DbError unless the file opens with exactly this password (plain when
// it is empty) and passes the integrity check.
void VerifyDatabaseFile(const QString &path, const QString &password);

// A password change refused before anything was written: the settings file
// cannot be written to keep the new password, the database file cannot be
// replaced where it lies (the file a link names included), or the file has
// other names (hard links), which would keep its old content. Or one given
// up because another program removed or replaced the copy under the new
// password before it was put in place (`path`), with the old file put back.
// The file, the stored password and the connection stay as they were.
class PasswordChangeRefused : public DbError
{
public:
    enum class Cause { SettingsNotWritable, FileNotReplaceable, FileHasOtherNames, CopyTakenAway };
    // `systemError`: the system's refusal behind it, when one is known.
    PasswordChangeRefused(Cause cause, const QString &message, const QString &path = {}, int systemError = 0);
    Cause cause() const { return m_cause; }
    const QString &path() const { return m_path; }

private:
    Cause m_cause;
    QString m_path;
};

// Called with the name of each step of a password change as it completes
// ("pending", "written", "verified", "renamed", "reopened", then "stored"
// and "done" once the change stands), so that a test can make one fail by
// throwing, or end the process there. Returns the hook it replaces.
using PasswordChangeFault = std::function<void(const char *step)>;
PasswordChangeFault SetPasswordChangeFault(PasswordChangeFault fault);
// Copies the open database into target with the online backup, encrypted with
// key when it is not empty; written to a temporary file readable by its owner
// only and renamed into place (over the file a link names, so the link
// stays). Temporaries that an earlier backup left in that file's folder go
// first; a failed backup leaves none.
void BackupDatabase(Database &source, const QString &target, const QString &key);

// The program's one data module: made once by the program entry (a second
// one while it lives is refused), reachable through MainDataModule and DB().
class TMainDataModule
{
public:
    TMainDataModule();
    ~TMainDataModule();
    TMainDataModule(const TMainDataModule &) = delete;
    TMainDataModule &operator=(const TMainDataModule &) = delete;

    // The connection, opened on first use after the checks; a failed check
    // throws DbOpenError and leaves the connection closed. The file's key is
    // looked for among the stored password, the pending one of a change cut
    // short and the one entered (setEnteredPassword); a stored text that does
    // not unscramble counts as no password. Once the file opens the settings
    // keep the key that opened it, and temporary copies left beside the file
    // by a killed run are removed. The file is made, or created,
    // readable by its owner only. The integrity check of an existing file
    // reports to `checkProgress`; a call from inside that report throws DbError.
    Database &connection(const ProgressCallback &checkProgress = {});
    // A password the user typed, tried after the stored ones at the next
    // connection attempt.
    void setEnteredPassword(const QString &password);
    bool isConnected() const { return m_db.isOpen(); }
    // The password in clear that the connection was opened with.
    QString connectionPassword() const;

    // Throws PasswordChangeRefused when a password change could not be made
    // now: the database file (the file a link names) has more than one name,
    // the settings file cannot be written, or no file can be made and given a
    // second name beside the database file. Writes nothing.
    void checkPasswordChange() const;
    // Sets, changes or removes the database password ("" removes it) and
    // stores it, scrambled, in DatabasePassword and in the settings file's
    // "Database_Password". After checkPasswordChange, the new password is
    // recorded as pending; then a verified copy under it is written beside
    // the file (beside the file a link names, so that the link stays),
    // renamed into place and reopened, and the password stored. The settings
    // file refusing either write throws PasswordChangeRefused once the old
    // state is back. A failure at any step
    // leaves the old file, the old stored password and an open connection,
    // and throws; a kill at any instant leaves what the next connection
    // settles by itself. The old file is removed last; when that fails the
    // change still stands, the failure is logged, and the next start removes
    // it. A password that the settings file cannot keep
    // (CanScramblePassword) is refused with std::invalid_argument before the
    // file is touched.
    void changeDatabasePassword(const QString &newPassword);

    // Backs the live database up into target. Returns false, copying
    // nothing, when target is the live file itself, by whatever name: through
    // links of the file or of its folders, or another name (hard link) of it.
    bool backup(const QString &target);

    // The password service's answer for the open file (CheckDatabasePassword),
    // told by the connection itself: no second descriptor of the file is
    // opened and closed, which would end the engine's locks on it.
    QString encryption();

private:
    void beforeConnect(const ProgressCallback &checkProgress);
    void afterConnect();
    void settleStoredPassword();
    void removeLeftoverCopies();
    void reopen(const QString &password);

    Database m_db;
    QString m_password;
    QString m_keyScrambled; // the key that opened the file, as the settings keep it
    bool m_pendingRecorded = false;
    bool m_storedMalformed = false; // the stored password was not a scrambled text
    bool m_opening = false;
    std::optional<QString> m_entered;
};

extern TMainDataModule *MainDataModule;
extern bool DatabaseExisted;

// The connection of the program's one data module; throws DbError while
// there is none.
Database &DB();
