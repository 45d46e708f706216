#pragma once
// The keys of the settings section "Options" and the program-wide variables
// they carry.

#include <QString>
#include <optional>

class IniFile;

inline const QString OptionsSection = QStringLiteral("Options");
// The keys of the section, each written once here: the code that reads,
// writes or looks for a key names it by its constant.
namespace OptionKey {
inline const QString ShowDeletedRecords = QStringLiteral("Show_Deleted_Records");
inline const QString WrapInCell = QStringLiteral("Wrap_In_Cell");
inline const QString OpenLastFrame = QStringLiteral("Open_Last_Frame");
inline const QString LastFrame = QStringLiteral("Last_Frame");
inline const QString DatabasePassword = QStringLiteral("Database_Password");
inline const QString DatabasePasswordPending = QStringLiteral("Database_Password_Pending");
inline const QString LogonUserID = QStringLiteral("Logon_User_ID");
inline const QString LogonUserPassword = QStringLiteral("Logon_User_Password");
inline const QString UseSystemCurrency = QStringLiteral("Use_System_Currency");
inline const QString CustomCurrency = QStringLiteral("Custom_Currency");
inline const QString ShowCurrencyInGrid = QStringLiteral("Show_Currency_In_Grid");
inline const QString ShowExitDialog = QStringLiteral("Show_Exit_Dialog");
inline const QString ClearLog = QStringLiteral("Clear_Log");
inline const QString WebPageURL = QStringLiteral("Web_Page_URL");
} // namespace OptionKey

// Reads every option into the program-wide variables; a missing key keeps
// its default.
void ReadOptions(const IniFile &ini);
void ReadOptions(); // from IniFilePath
// Writes every option held by the program-wide variables; "Logon_User_Password"
// and "Database_Password" are written only by their own dialogs.
void WriteOptions(IniFile &ini);
void WriteOptions(); // to IniFilePath
// What the options dialog writes when it closes: its own keys, "Last_Frame"
// as 0 while the last view is not reopened, "Logon_User_ID" from LogonUserID
// and "Logon_User_Password" (scrambled, mode 2; empty while LogonUserID is 0).
void WriteDialogOptions(IniFile &ini, const QString &logonUserPassword);
// "Logon_User_Password" as the settings file holds it (scrambled).
QString StoredLogonUserPassword();
// Switches the automatic logon off in the settings: "Logon_User_ID" 0 and an
// empty "Logon_User_Password", written together at once. False, the file
// left as it was, when it cannot be written.
bool SaveAutomaticLogonOff();

// A change of the database password spans two files, the database and the
// settings. The new password is first recorded as pending
// ("Database_Password_Pending", scrambled like "Database_Password"; present
// and empty when the password is being removed), then the file changes, then
// SaveDatabasePassword makes it the stored one. Whatever instant the program
// is killed at, start-up finds the file's key among the stored and the
// pending password and settles the settings on it.
//
// Each writes the settings file at once and returns false, leaving it as it
// was, when the file cannot be written.
bool RecordPendingDatabasePassword(const QString &scrambled);
// Writes "Database_Password" (the scrambled form) and drops the pending one.
bool SaveDatabasePassword(const QString &scrambled);
// The pending password (scrambled) when one is recorded.
std::optional<QString> PendingDatabasePassword();

// "Custom_Currency" is kept in single quotes (inner quotes doubled) so its
// leading blank survives; an empty value reads as the default.
QString QuoteCurrency(const QString &value);
QString UnquoteCurrency(const QString &stored);
