/*
 * Moves the "Options" section of the settings file to and from the program-wide variables.
 * Functions that take an IniFile leave saving to the caller, while those that call updateFile save
 * at once and pass on its result. The full write and the dialog's write share one helper for the
 * currency and exit keys. The database password goes through a pending key before it becomes the
 * stored one.
 */
#include "core/base/Options.h"

#include "core/base/IniFile.h"
#include "core/base/Vars.h"

namespace {
// The leading blank keeps the currency apart from the number, as the suffix is appended as it
// stands.
const QString kDefaultCurrency = QStringLiteral(" руб.");
}

QString QuoteCurrency(const QString &value)
{
    QString inner = value;
    // Inner quotes are doubled: "O'K" is stored as "'O''K'".
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString UnquoteCurrency(const QString &stored)
{
    QString value = stored;
    // Only a value quoted at both ends is unwrapped; any other text is taken as it stands.
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))) {
        value = value.mid(1, value.size() - 2);
        value.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    // A value of blanks only, quoted or not, gives the default.
    return value.trimmed().isEmpty() ? kDefaultCurrency : value;
}

void ReadOptions(const IniFile &ini)
{
    const QString &s = OptionsSection;
    ShowDeleted = ini.readBool(s, OptionKey::ShowDeletedRecords, false);
    WrapInCell = ini.readBool(s, OptionKey::WrapInCell, true);
    OpenLastFrame = ini.readBool(s, OptionKey::OpenLastFrame, true);
    LastFrame = ini.readInteger(s, OptionKey::LastFrame, 0);
    DatabasePassword = ini.readString(s, OptionKey::DatabasePassword);
    LogonUserID = ini.readInteger(s, OptionKey::LogonUserID, 0);
    UseSystemCurrency = ini.readBool(s, OptionKey::UseSystemCurrency, false);
    // The default is passed in quoted so that it goes through the same unquoting as a stored
    // value.
    CustomCurrency = UnquoteCurrency(ini.readString(s, OptionKey::CustomCurrency, QuoteCurrency(kDefaultCurrency)));
    ShowCurrencyInGrid = ini.readBool(s, OptionKey::ShowCurrencyInGrid, false);
    ShowExitDialog = ini.readBool(s, OptionKey::ShowExitDialog, true);
    ClearLog = ini.readBool(s, OptionKey::ClearLog, true);
    const QString webPage = ini.readString(s, OptionKey::WebPageURL).trimmed();
    // A key holding only blanks also gives DefaultWebPageURL.
    WebPageURL = webPage.isEmpty() ? DefaultWebPageURL : webPage;
}

void ReadOptions()
{
    const IniFile ini(IniFilePath);
    ReadOptions(ini);
}

namespace {
// The keys the options dialog edits, except "Open_Last_Frame" and "Last_Frame".
void WriteDisplayAndExitOptions(IniFile &ini)
{
    const QString &s = OptionsSection;
    ini.writeBool(s, OptionKey::UseSystemCurrency, UseSystemCurrency);
    ini.writeString(s, OptionKey::CustomCurrency, QuoteCurrency(CustomCurrency));
    ini.writeBool(s, OptionKey::ShowCurrencyInGrid, ShowCurrencyInGrid);
    ini.writeBool(s, OptionKey::ShowExitDialog, ShowExitDialog);
    ini.writeBool(s, OptionKey::ClearLog, ClearLog);
}
} // namespace

// "Web_Page_URL", "Logon_User_ID" and the password keys are left as the file has them.
void WriteOptions(IniFile &ini)
{
    const QString &s = OptionsSection;
    ini.writeBool(s, OptionKey::ShowDeletedRecords, ShowDeleted);
    ini.writeBool(s, OptionKey::WrapInCell, WrapInCell);
    ini.writeBool(s, OptionKey::OpenLastFrame, OpenLastFrame);
    ini.writeInteger(s, OptionKey::LastFrame, LastFrame);
    WriteDisplayAndExitOptions(ini);
}

void WriteDialogOptions(IniFile &ini, const QString &logonUserPassword)
{
    const QString &s = OptionsSection;
    ini.writeBool(s, OptionKey::OpenLastFrame, OpenLastFrame);
    ini.writeInteger(s, OptionKey::LastFrame, OpenLastFrame ? LastFrame : 0);
    ini.writeInteger(s, OptionKey::LogonUserID, LogonUserID);
    ini.writeString(s, OptionKey::LogonUserPassword, LogonUserID > 0 ? logonUserPassword : QString());
    WriteDisplayAndExitOptions(ini);
}

QString StoredLogonUserPassword()
{
    return IniFile(IniFilePath).readString(OptionsSection, OptionKey::LogonUserPassword);
}

bool SaveAutomaticLogonOff()
{
    IniFile ini(IniFilePath);
    ini.writeInteger(OptionsSection, OptionKey::LogonUserID, 0);
    ini.writeString(OptionsSection, OptionKey::LogonUserPassword, QString());
    return ini.updateFile();
}

void WriteOptions()
{
    IniFile ini(IniFilePath);
    WriteOptions(ini);
}

bool RecordPendingDatabasePassword(const QString &scrambled)
{
    IniFile ini(IniFilePath);
    ini.writeString(OptionsSection, OptionKey::DatabasePasswordPending, scrambled);
    return ini.updateFile();
}

bool SaveDatabasePassword(const QString &scrambled)
{
    IniFile ini(IniFilePath);
    ini.writeString(OptionsSection, OptionKey::DatabasePassword, scrambled);
    // Both changes go out in one updateFile, so the stored and pending keys change together.
    ini.deleteKey(OptionsSection, OptionKey::DatabasePasswordPending);
    return ini.updateFile();
}

std::optional<QString> PendingDatabasePassword()
{
    const IniFile ini(IniFilePath);
    // Presence is tested apart from the value: an empty pending password means removal, while a
    // missing key means none is pending.
    if (!ini.valueExists(OptionsSection, OptionKey::DatabasePasswordPending))
        return std::nullopt;
    return ini.readString(OptionsSection, OptionKey::DatabasePasswordPending);
}
