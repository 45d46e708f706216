#pragma once
// Program-wide state shared by every window: who is signed in, the mode of the
// edit form about to open, the focused record, the options and the file paths.
// Plain globals on the one UI thread; nothing here is locked.

#include <QFlags>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>

// The mode of an edit form: it shows a record, changes it, or adds one.
enum class FormMode : std::uint8_t { View, Edit, Add };

// What a user may do: open the catalogs only (not the users), also the
// journals and the report, or everything. The access_id codes of
// tbl_catalog_users, in rising order.
enum class Access { Guest, Limited, Full };

extern int CurrentUserID;
extern Access AccessLevel;
extern FormMode EditMode;        // the mode of the record form opening or open; the garage form's lists read their form's
extern int CurrentRecordID;
extern QString SearchText;
extern bool CellSelectActive;
extern bool ShowDeleted;
extern bool WrapInCell;
extern int UsersCount;
extern int LastFrame;
extern bool OpenLastFrame;
extern int LogonUserID;
extern QString DatabasePassword; // scrambled, mode 1; empty = not encrypted
extern bool UseSystemCurrency;
extern QString CustomCurrency;
extern bool ShowCurrencyInGrid;
extern bool ShowExitDialog;
extern bool ClearLog;
extern QString WebPageURL;       // the program's web page, option "Web_Page_URL"
extern const QString DefaultWebPageURL;
// The start page's browser navigates with these: not read from and not
// written to the browser's cache.
enum class NavigateFlag { NoReadFromCache = 4, NoWriteToCache = 8 };
Q_DECLARE_FLAGS(NavigateFlagSet, NavigateFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(NavigateFlagSet)
extern NavigateFlagSet NavigateFlags;

extern QString ProgramDirectory; // with trailing separator
extern QString ProgramName;
extern QString IniFilePath;
extern QString HelpFilePath;
extern QString LogFilePath;
extern QString DBDirectory;      // with trailing separator
extern QString DBFilePath;
// The file DBFilePath finally names, its links followed (FinalLinkTarget),
// worked out once at start: the one name under which the lock, the checks,
// the connection, a password change and the backup know the books.
extern QString DBFileTarget;
// Why DBFilePath's links name no file (FinalLinkTarget's error); 0 when they do.
extern int DBFileTargetError;
// InitializeVars made the database directory, which did not exist before.
extern bool DBDirectoryMadeAtStart;

// The database folder's name inside the program folder.
inline const QString kDBFolderName = QStringLiteral("DB");

// The checks a start makes at their moments of InitializeVars; each returns
// false to end the start, having told the user (with a box alone: nothing
// of the program's is written before the log is opened).
struct StartChecks {
    // With the paths known, and the books when the database folder is
    // there, before anything is made or written.
    std::function<bool()> beforeWrite;
    // With the database folder made and the books located, before the log
    // is opened (and emptied).
    std::function<bool()> beforeLog;
};

// Sets the defaults, derives the paths from the executable, makes sure the
// database directory exists and works out DBFileTarget, opens the log, and
// checks that the settings file, if there is one, can be read. Returns false
// when the directory cannot be created (told in a box alone, the log not
// opened) or the settings file cannot be read (logged and shown), or a check
// refuses; the caller must end the program then.
bool InitializeVars(const QString &executablePath, const StartChecks &checks = {});
void FinalizeVars();

// Resets the state to the initial values (no paths, no log); used by tests.
void ResetVarsToDefaults();

// Replaces the extension of a file name (from its last dot on), or appends it.
QString ChangeFileExt(const QString &fileName, const QString &ext);
// Derives every path from the full path of the executable.
void ComputePaths(const QString &executablePath);
// Works out DBFileTarget and DBFileTargetError from DBFilePath as the links
// stand now; InitializeVars does it once at start.
void LocateBooks();
