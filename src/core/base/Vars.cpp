#include "core/base/Vars.h"

#include "core/base/Dialogs.h"
#include "core/base/FileWrites.h"
#include "core/base/IniFile.h"
#include "core/base/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

int CurrentUserID = 0;
Access AccessLevel = Access::Guest;
FormMode EditMode = FormMode::View;
int CurrentRecordID = 0;
QString SearchText;
bool CellSelectActive = false;
bool ShowDeleted = false;
bool WrapInCell = true;
int UsersCount = 0;
int LastFrame = 0;
bool OpenLastFrame = true;
int LogonUserID = 0;
QString DatabasePassword;
bool UseSystemCurrency = false;
QString CustomCurrency = QStringLiteral(" руб.");
bool ShowCurrencyInGrid = false;
bool ShowExitDialog = true;
bool ClearLog = true;
const QString DefaultWebPageURL = QStringLiteral("https://trellun.example.org/");
QString WebPageURL = DefaultWebPageURL;
NavigateFlagSet NavigateFlags = NavigateFlag::NoReadFromCache | NavigateFlag::NoWriteToCache;

QString ProgramDirectory;
QString ProgramName;
QString IniFilePath;
QString HelpFilePath;
QString LogFilePath;
QString DBDirectory;
QString DBFilePath;

void ResetVarsToDefaults()
{
    CurrentUserID = 0;
    AccessLevel = Access::Guest;
    EditMode = FormMode::View;
    CurrentRecordID = 0;
    SearchText.clear();
    CellSelectActive = false;
    DatabasePassword.clear();
    ShowDeleted = false;
    OpenLastFrame = true;
    LastFrame = 0;
    LogonUserID = 0;
    UsersCount = 0;
    UseSystemCurrency = false;
    ShowCurrencyInGrid = false;
    CustomCurrency = QStringLiteral(" руб.");
    WrapInCell = true;
    ShowExitDialog = true;
    ClearLog = true;
    WebPageURL = DefaultWebPageURL;
    NavigateFlags = NavigateFlag::NoReadFromCache | NavigateFlag::NoWriteToCache;
    ResetSettingsWriteWarning();
}

QString ChangeFileExt(const QString &fileName, const QString &ext)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return (dot < 0 ? fileName : fileName.left(dot)) + ext;
}

void ComputePaths(const QString &executablePath)
{
    const QFileInfo exe(executablePath);
    ProgramDirectory = QDir::toNativeSeparators(exe.absolutePath());
    if (!ProgramDirectory.endsWith(QDir::separator()))
        ProgramDirectory += QDir::separator();
    ProgramName = exe.fileName();
    IniFilePath = ProgramDirectory + ChangeFileExt(ProgramName, QStringLiteral(".ini"));
    HelpFilePath = ProgramDirectory + ChangeFileExt(ProgramName, QStringLiteral(".chm"));
    LogFilePath = ProgramDirectory + ChangeFileExt(ProgramName, QStringLiteral(".log"));
    DBDirectory = ProgramDirectory + kDBFolderName + QDir::separator();
    DBFilePath = DBDirectory + ChangeFileExt(ProgramName, QStringLiteral(".sdb"));
}

namespace {
// How old a lock file that names no running copy must be to be taken for
// the leftover of a copy killed between making it and writing into it, and
// not for one that another copy is writing this moment.
constexpr qint64 kUnnamedLockSeconds = 10;

// Takes the lock at path; a lock file that a killed start left empty (or
// that holds no copy's name) is taken over once it is that old: without a
// name in it, it would refuse every later start.
std::unique_ptr<QLockFile> TryLock(const QString &path, QLockFile::LockError *error)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0); // a long run is no sign of a dead copy; a dead process is
    bool locked = lock->tryLock(0);
    qint64 pid = 0;
    QString host, application;
    if (!locked && lock->error() == QLockFile::LockFailedError && !lock->getLockInfo(&pid, &host, &application)
        && qAbs(QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime())) > kUnnamedLockSeconds
        && lock->removeStaleLockFile())
        locked = lock->tryLock(0);
    *error = lock->error();
    return locked ? std::move(lock) : nullptr;
}
} // namespace

std::unique_ptr<QLockFile> LockProgramFolder(const QString &executablePath, QLockFile::LockError *error)
{
    const QFileInfo exe(executablePath);
    const QString name = ChangeFileExt(exe.fileName(), QStringLiteral(".lock"));
    // Beside the executable; in a program folder that cannot be written
    // (installed read-only), beside the database, where every copy started
    // from that folder looks next.
    QLockFile::LockError why = QLockFile::UnknownError;
    for (const QString &folder : {exe.absolutePath(), exe.absolutePath() + QLatin1Char('/') + kDBFolderName}) {
        std::unique_ptr<QLockFile> lock = TryLock(folder + QLatin1Char('/') + name, &why);
        if (lock || why == QLockFile::LockFailedError) {
            if (error)
                *error = why;
            return lock;
        }
    }
    if (error)
        *error = why;
    return nullptr;
}

namespace {
// A start-up check failed: logged, the log kept, the user told.
bool RefuseStart(const QString &logEntry, const QString &message)
{
    WriteLog(logEntry);
    CloseLogFile(false);
    ShowMessageDialog(nullptr, MessageKind::Error, message);
    return false;
}
} // namespace

bool InitializeVars(const QString &executablePath)
{
    ResetVarsToDefaults();
    ComputePaths(executablePath);
    const QString dbFile = DBFilePath;
    DBFilePath.clear(); // known only once the directory exists
    OpenLogFile();
    if (!QFileInfo(DBDirectory).isDir() && !QDir().mkdir(DBDirectory))
        return RefuseStart(QStringLiteral("Can't create ") + DBDirectory,
                           QStringLiteral("Не удаётся создать директорию\r\n") + DBDirectory + QStringLiteral("!"));
    DBFilePath = dbFile;
    // Written over, an unreadable settings file would lose the stored passwords.
    if (!SettingsFileReadable(IniFilePath))
        return RefuseStart(QStringLiteral("Can't read ") + IniFilePath,
                           QStringLiteral("Не удаётся прочитать файл настроек\r\n") + IniFilePath + QStringLiteral("!"));
    // The settings keep the scrambled database password: an older file
    // readable by others is made private now, not at the next write, and the
    // temporaries of a settings write that a killed run left go.
    QString why;
    if (!MakeOwnerOnly(IniFilePath, &why))
        WriteLog(QStringLiteral("Settings file cannot be made private: ") + why);
    RemoveLeftoverTemporaries(ProgramDirectory);
    return true;
}

void FinalizeVars()
{
    SearchText.clear();
    NavigateFlags = {};
}
