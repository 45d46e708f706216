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

// "Custom_Currency" is kept in single quotes (inner quotes doubled) so its
// leading blank survives; an empty value reads as the default.
QString QuoteCurrency(const QString &value);
QString UnquoteCurrency(const QString &stored);
