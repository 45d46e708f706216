#pragma once
// The keys of the settings section "Options" and the program-wide variables
// they carry.

#include <QString>

class IniFile;

inline const QString OptionsSection = QStringLiteral("Options");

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

// Writes "Database_Password" (the scrambled form) into the settings file at
// once; false, leaving the stored value as it was, when the file cannot be
// written.
bool SaveDatabasePassword(const QString &scrambled);

// "Custom_Currency" is kept in single quotes (inner quotes doubled) so its
// leading blank survives; an empty value reads as the default.
QString QuoteCurrency(const QString &value);
QString UnquoteCurrency(const QString &stored);
