#include "core/base/Vars.h"

#include "core/base/Causes.h"
#include "core/base/Dialogs.h"
#include "core/base/FileWrites.h"
#include "core/base/IniFile.h"
#include "core/base/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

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
QString DBFileTarget;
int DBFileTargetError = 0;
bool DBDirectoryMadeAtStart = false;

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
// Why the database folder is not there to be made, most often a link to a
// folder on a disk that is not connected: with the cause under the message,
// and what to do.
QString DatabaseFolderMissingCause()
{
    const QString folder = QDir::cleanPath(DBDirectory);
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir())
        return QStringLiteral("\r\nПричина: на её месте файл.");
    if (!info.isSymLink())
        return {};
    int error = 0;
    const QString target = QDir::toNativeSeparators(QDir::cleanPath(FinalLinkTarget(folder, &error)));
    return BrokenLinkCause(error == 0 ? ENOENT : error, target, QStringLiteral("неё"));
}
} // namespace

bool InitializeVars(const QString &executablePath, const StartChecks &checks)
{
    ResetVarsToDefaults();
    ComputePaths(executablePath);
    const QString dbFile = DBFilePath;
    DBFilePath.clear(); // known only once the directory exists
    DBFileTarget.clear();
    DBFileTargetError = 0;
    DBDirectoryMadeAtStart = false;
    if (QFileInfo(DBDirectory).isDir()) {
        DBFilePath = dbFile;
        LocateBooks();
    }
    if (checks.beforeWrite && !checks.beforeWrite())
        return false;
    // The folder is made before the log is opened, so that where the books
    // are is known before a copy that runs with them is looked for. Another
    // start making it at the same instant is no failure. A start that cannot
    // make it holds no lock, and leaves the log to a copy that may run.
    int refused = 0;
    if (!QFileInfo(DBDirectory).isDir()) {
        DBDirectoryMadeAtStart = ::mkdir(QFile::encodeName(DBDirectory).constData(), 0777) == 0;
        refused = DBDirectoryMadeAtStart ? 0 : errno;
    }
    if (!QFileInfo(DBDirectory).isDir()) {
        const QString message = QStringLiteral("Не удаётся создать директорию\r\n") + DBDirectory + QLatin1Char('!');
        const QString missing = DatabaseFolderMissingCause();
        ShowMessageDialog(nullptr, MessageKind::Error, missing.isEmpty() ? WithCause(message, ErrorCause(refused)) : message + missing);
        return false;
    }
    // Books in a folder that was there already were located before the
    // checks above, which hold for them: they are not looked for again.
    if (DBFilePath.isEmpty()) {
        DBFilePath = dbFile;
        LocateBooks();
    }
    if (checks.beforeLog && !checks.beforeLog())
        return false;
    OpenLogFile();
    // Written over, an unreadable settings file would lose the stored passwords.
    if (!SettingsFileReadable(IniFilePath))
        return RefuseStart(QStringLiteral("Can't read ") + IniFilePath,
                           WithCause(QStringLiteral("Не удаётся прочитать файл настроек\r\n") + IniFilePath + QLatin1Char('!'),
                                     FileUnreadableCause(IniFilePath)));
    // The settings keep the scrambled database password: an older file
    // readable by others is made private now, not at the next write, and the
    // temporaries of a settings write that a killed run left go.
    QString why;
    if (!MakeOwnerOnly(IniFilePath, &why))
        WriteLog(QStringLiteral("Settings file cannot be made private: ") + why);
    RemoveLeftoverTemporaries(ProgramDirectory);
    return true;
}

void LocateBooks()
{
    DBFileTargetError = 0;
    DBFileTarget = FinalLinkTarget(DBFilePath, &DBFileTargetError);
}

void FinalizeVars()
{
    SearchText.clear();
    NavigateFlags = {};
}
