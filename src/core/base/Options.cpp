#include "core/base/Options.h"

#include "core/base/IniFile.h"
#include "core/base/Vars.h"

namespace {
const QString kDefaultCurrency = QStringLiteral(" руб.");
}

QString QuoteCurrency(const QString &value)
{
    QString inner = value;
    inner.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + inner + QLatin1Char('\'');
}

QString UnquoteCurrency(const QString &stored)
{
    QString value = stored;
    if (value.size() >= 2 && value.startsWith(QLatin1Char('\'')) && value.endsWith(QLatin1Char('\''))) {
        value = value.mid(1, value.size() - 2);
        value.replace(QStringLiteral("''"), QStringLiteral("'"));
    }
    return value.trimmed().isEmpty() ? kDefaultCurrency : value;
}

void ReadOptions(const IniFile &ini)
{
    const QString &s = OptionsSection;
    ShowDeleted = ini.readBool(s, QStringLiteral("Show_Deleted_Records"), false);
    WrapInCell = ini.readBool(s, QStringLiteral("Wrap_In_Cell"), true);
    OpenLastFrame = ini.readBool(s, QStringLiteral("Open_Last_Frame"), true);
    LastFrame = ini.readInteger(s, QStringLiteral("Last_Frame"), 0);
    DatabasePassword = ini.readString(s, QStringLiteral("Database_Password"));
    LogonUserID = ini.readInteger(s, QStringLiteral("Logon_User_ID"), 0);
    UseSystemCurrency = ini.readBool(s, QStringLiteral("Use_System_Currency"), false);
    CustomCurrency = UnquoteCurrency(ini.readString(s, QStringLiteral("Custom_Currency"), QuoteCurrency(kDefaultCurrency)));
    ShowCurrencyInGrid = ini.readBool(s, QStringLiteral("Show_Currency_In_Grid"), false);
    ShowExitDialog = ini.readBool(s, QStringLiteral("Show_Exit_Dialog"), true);
    ClearLog = ini.readBool(s, QStringLiteral("Clear_Log"), true);
    const QString webPage = ini.readString(s, QStringLiteral("Web_Page_URL")).trimmed();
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
    ini.writeBool(s, QStringLiteral("Use_System_Currency"), UseSystemCurrency);
    ini.writeString(s, QStringLiteral("Custom_Currency"), QuoteCurrency(CustomCurrency));
    ini.writeBool(s, QStringLiteral("Show_Currency_In_Grid"), ShowCurrencyInGrid);
    ini.writeBool(s, QStringLiteral("Show_Exit_Dialog"), ShowExitDialog);
    ini.writeBool(s, QStringLiteral("Clear_Log"), ClearLog);
}
} // namespace

void WriteOptions(IniFile &ini)
{
    const QString &s = OptionsSection;
    ini.writeBool(s, QStringLiteral("Show_Deleted_Records"), ShowDeleted);
    ini.writeBool(s, QStringLiteral("Wrap_In_Cell"), WrapInCell);
    ini.writeBool(s, QStringLiteral("Open_Last_Frame"), OpenLastFrame);
    ini.writeInteger(s, QStringLiteral("Last_Frame"), LastFrame);
    WriteDisplayAndExitOptions(ini);
}

void WriteDialogOptions(IniFile &ini, const QString &logonUserPassword)
{
    const QString &s = OptionsSection;
    ini.writeBool(s, QStringLiteral("Open_Last_Frame"), OpenLastFrame);
    ini.writeInteger(s, QStringLiteral("Last_Frame"), OpenLastFrame ? LastFrame : 0);
    ini.writeInteger(s, QStringLiteral("Logon_User_ID"), LogonUserID);
    ini.writeString(s, QStringLiteral("Logon_User_Password"), LogonUserID > 0 ? logonUserPassword : QString());
    WriteDisplayAndExitOptions(ini);
}

QString StoredLogonUserPassword()
{
    return IniFile(IniFilePath).readString(OptionsSection, QStringLiteral("Logon_User_Password"));
}

void WriteOptions()
{
    IniFile ini(IniFilePath);
    WriteOptions(ini);
}

namespace {
const QString kDatabasePasswordKey = QStringLiteral("Database_Password");
const QString kPendingPasswordKey = QStringLiteral("Database_Password_Pending");
} // namespace

bool RecordPendingDatabasePassword(const QString &scrambled)
{
    IniFile ini(IniFilePath);
    ini.writeString(OptionsSection, kPendingPasswordKey, scrambled);
    return ini.updateFile();
}

bool SaveDatabasePassword(const QString &scrambled)
{
    IniFile ini(IniFilePath);
    ini.writeString(OptionsSection, kDatabasePasswordKey, scrambled);
    ini.deleteKey(OptionsSection, kPendingPasswordKey);
    return ini.updateFile();
}

std::optional<QString> PendingDatabasePassword()
{
    const IniFile ini(IniFilePath);
    if (!ini.valueExists(OptionsSection, kPendingPasswordKey))
        return std::nullopt;
    return ini.readString(OptionsSection, kPendingPasswordKey);
}
