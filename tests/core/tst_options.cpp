// The options dialog, driven through its real widgets: the options written
// when it closes and read back, the automatic-logon user and password, the
// database encryption with its three password dialogs, and the log tab.
// Also the start with an automatic-logon password edited by hand.

#include "core/base/IniFile.h"
#include "core/base/Options.h"
#include "core/base/Passwords.h"
#include "core/base/UserPasswords.h"
#include "core/db/Users.h"
#include "core/options/OptionsForm.h"
#include "core/options/PasswordForms.h"
#include "core/users/LoginDialogForm.h"
#include "core/base/FileWrites.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "EngineWrites.h"
#include "FileModes.h"
#include "TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>
#include <QProcess>
#include <QScopeGuard>

#include <sqlcipher/sqlite3.h>

namespace {
void addUser(Database &db, int id, const QString &login, const QString &password, int access)
{
    Statement q = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_users VALUES (?1, '2026-01-10', 0, NULL, NULL, ?2, ?3, ?4, '', 0)"));
    q.bindInt(1, id).bindText(2, login).bindText(3, HashUserPassword(password, 1000)).bindInt(4, access).exec();
}

qint64 methodsCount(Database &db)
{
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(*) AS cnt FROM tbl_catalog_methods"));
    return q.step() ? q.integer(QStringLiteral("cnt")) : -1;
}

bool hasPlainHeader(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(16) == QByteArray("SQLite format 3\0", 16);
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString storedOption(const QString &key) { return IniFile(IniFilePath).readString(OptionsSection, key); }

// Automatic logon as user 2 with this password, as a closed dialog left it.
void storeAutomaticLogon(const QString &password)
{
    LogonUserID = 2;
    IniFile ini(IniFilePath);
    ini.writeInteger(OptionsSection, "Logon_User_ID", 2);
    ini.writeString(OptionsSection, "Logon_User_Password", ScramblePassword(password, 2));
}

// The focused edit of the dialog still open after a refused check, or "closed".
struct PasswordAnswer {
    QString focus;
};

// Answers the next database password dialog: types the entries into its
// edits in order and applies; when a check refuses them, notes where the
// focus went and cancels.
void answerPasswordDialog(const QStringList &entries, PasswordAnswer *answer)
{
    whenModal([entries, answer](QWidget *w) {
        auto *d = qobject_cast<TDatabasePasswordForm *>(w);
        QVERIFY2(d, "a database password dialog is up");
        const QList<QLineEdit *> edits = d->findChildren<QLineEdit *>();
        QCOMPARE(edits.size(), entries.size());
        QCOMPARE(d->focusWidget(), edits.first());
        for (int i = 0; i < edits.size(); ++i) {
            QVERIFY(!d->btn_Apply->isEnabled());
            typeText(edits[i], entries[i]);
        }
        QVERIFY(d->btn_Apply->isEnabled());
        QTest::mouseClick(d->btn_Apply, Qt::LeftButton);
        answer->focus = QStringLiteral("closed");
        if (d->isVisible()) {
            answer->focus = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            QTest::mouseClick(d->btn_Cancel, Qt::LeftButton);
        }
    });
}

// The rows of the database tab's buttons "encrypt", "change" and "decrypt",
// each with the box's last line when its change is not made ("notDone").
void addPasswordButtonsNotDone()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("notDone");
    QTest::newRow("encrypt") << "encrypt" << QStringLiteral("Шифрование базы данных не включено.");
    QTest::newRow("change") << "change" << QStringLiteral("Пароль базы данных не изменён.");
    QTest::newRow("decrypt") << "decrypt" << QStringLiteral("Шифрование базы данных не отключено.");
}

// The database tab's button for "encrypt", "change" or "decrypt".
QPushButton *passwordButton(TOptionsForm &form, const QString &button)
{
    return button == QLatin1String("encrypt")  ? form.btn_Encrypt
           : button == QLatin1String("change") ? form.btn_ChangePassword
                                               : form.btn_Decrypt;
}

// Answers the password dialog of `button` ("encrypt", "change" or
// "decrypt") of books whose password is "pass-6", if any, with the new
// password "newpass8"; gives the button.
QPushButton *answerNewPassword(TOptionsForm &form, const QString &button, PasswordAnswer *answer)
{
    if (button == QLatin1String("encrypt"))
        answerPasswordDialog({"newpass8", "newpass8"}, answer);
    else if (button == QLatin1String("change"))
        answerPasswordDialog({"pass-6", "newpass8", "newpass8"}, answer);
    else
        answerPasswordDialog({"pass-6"}, answer);
    return passwordButton(form, button);
}
} // namespace

class OptionsTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        modalHandlers = new QObject;
        program = std::make_unique<ProgramFolder>();
        dialogs = std::make_unique<DialogRecorder>();
        db = &program->db();
        addUser(*db, 1, "admin", "adminpass", 2);
        addUser(*db, 2, "auto", "autopass1", 1);
        CurrentUserID = 1;
        AccessLevel = Access::Full;
        UsersCount = 2;
    }
    void cleanup()
    {
        delete modalHandlers;
        modalHandlers = nullptr;
        dialogs.reset();
        program.reset();
        ResetVarsToDefaults();
    }
    void optionsWrittenAndReadBack();
    void noUsersNoAutomaticLogon();
    void automaticLogonPassword_data();
    void automaticLogonPassword();
    void storedLogonNeverHoldsTheDialog_data();
    void storedLogonNeverHoldsTheDialog();
    void newPasswordRefused_data();
    void newPasswordRefused();
    void encryptChangeDecrypt();
    void passwordChangeRefusedWhenSettingsCannotBeWritten_data();
    void passwordChangeRefusedWhenSettingsCannotBeWritten();
    void passwordChangeRefusedForASecondName_data();
    void passwordChangeRefusedForASecondName();
    void passwordChangeWhoseCopyIsTakenAway_data();
    void passwordChangeWhoseCopyIsTakenAway();
    void passwordChangeThatCannotBeWrittenKeepsTheOldPassword_data();
    void passwordChangeThatCannotBeWrittenKeepsTheOldPassword();
    void databaseTabKeepsTheEngineLocks();
    void logTabShowsTheLog();
    void damagedLogonPasswordSwitchesAutomaticLogonOff_data();
    void damagedLogonPasswordSwitchesAutomaticLogonOff();
    void optionsActionNeedsFullAccess();

private:
    // Books with one payment method, encrypted with the password "pass-6"
    // unless `button` is "encrypt", which finds them plain.
    void booksFor(const QString &button)
    {
        db->exec("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'Покупка', '', 0)");
        if (button != QLatin1String("encrypt"))
            program->module->changeDatabasePassword(QStringLiteral("pass-6"));
    }

    // What a password change that is given up leaves as it found it.
    struct Before {
        QString stored;  // the scrambled password in use
        QString state;   // the tab's encryption line
        QByteArray file; // the books file
    };
    // Shows the options on their database tab and notes what is there now.
    static Before showDatabaseTab(TOptionsForm &form)
    {
        form.show();
        form.PageControl->setCurrentIndex(1);
        return {DatabasePassword, form.lb_CryptVal->text(), fileBytes(DBFilePath)};
    }
    // The books, their folder, the password in use and stored, and the tab
    // are as they were, and the dialog goes on.
    static void checkNothingChanged(const TOptionsForm &form, const Before &before)
    {
        QCOMPARE(fileBytes(DBFilePath), before.file);
        QCOMPARE(QDir(DBDirectory).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(DBFilePath).fileName()});
        QCOMPARE(DatabasePassword, before.stored);
        QCOMPARE(storedOption("Database_Password"), before.stored);
        QCOMPARE(methodsCount(DB()), 1);
        QCOMPARE(form.lb_CryptVal->text(), before.state);
        QVERIFY(form.isVisible());
    }

    std::unique_ptr<ProgramFolder> program;
    std::unique_ptr<DialogRecorder> dialogs;
    Database *db = nullptr;
};

void OptionsTest::optionsWrittenAndReadBack()
{
    LastFrame = 3;
    {
        TOptionsForm form(nullptr);
        form.show();
        QVERIFY(form.cbx_LastFrame->isChecked());
        QVERIFY(form.rb_UseCustomCurrencyFormat->isChecked());
        QCOMPARE(form.ed_CustomCurrencyFormat->text(), QStringLiteral(" руб."));
        QTest::mouseClick(form.cbx_LastFrame, Qt::LeftButton);
        QTest::mouseClick(form.cbx_ShowExitDialog, Qt::LeftButton);
        QTest::mouseClick(form.rb_UseSystemCurrencyFormat, Qt::LeftButton);
        QVERIFY(UseSystemCurrency);
        QVERIFY(!form.ed_CustomCurrencyFormat->isEnabled());
        QTest::mouseClick(form.rb_UseCustomCurrencyFormat, Qt::LeftButton);
        QVERIFY(form.ed_CustomCurrencyFormat->isEnabled());
        form.ed_CustomCurrencyFormat->selectAll();
        typeText(form.ed_CustomCurrencyFormat, QStringLiteral(" грн.xyz")); // at most 5 characters
        QTest::mouseClick(form.cbx_ShowCurrencyInGrid, Qt::LeftButton);
        form.PageControl->setCurrentIndex(2);
        QTest::mouseClick(form.cbx_ClearLog, Qt::LeftButton);
        // The options change at the click.
        QVERIFY(!OpenLastFrame && !ShowExitDialog && !UseSystemCurrency && ShowCurrencyInGrid && !ClearLog);
        QVERIFY(!QFile::exists(IniFilePath));
        QTest::mouseClick(form.btn_Save, Qt::LeftButton);
        QVERIFY(!form.isVisible());
    }
    QCOMPARE(storedOption("Open_Last_Frame"), "0");
    QCOMPARE(storedOption("Last_Frame"), "0"); // the last view is not reopened
    QCOMPARE(storedOption("Show_Exit_Dialog"), "0");
    QCOMPARE(storedOption("Use_System_Currency"), "0");
    QCOMPARE(storedOption("Custom_Currency"), "' грн.'");
    QCOMPARE(storedOption("Show_Currency_In_Grid"), "1");
    QCOMPARE(storedOption("Clear_Log"), "0");
    QCOMPARE(storedOption("Logon_User_ID"), "0");
    QVERIFY(IniFile(IniFilePath).valueExists(OptionsSection, "Logon_User_Password"));
    QVERIFY(!IniFile(IniFilePath).valueExists(OptionsSection, "Database_Password"));

    ResetVarsToDefaults();
    ReadOptions();
    QCOMPARE(CustomCurrency, QStringLiteral(" грн."));
    UsersCount = 2;
    CurrentUserID = 1;
    TOptionsForm form(nullptr);
    form.show();
    QVERIFY(!form.cbx_LastFrame->isChecked());
    QVERIFY(!form.cbx_ShowExitDialog->isChecked());
    QVERIFY(form.rb_UseCustomCurrencyFormat->isChecked());
    QCOMPARE(form.ed_CustomCurrencyFormat->text(), QStringLiteral(" грн."));
    QVERIFY(form.cbx_ShowCurrencyInGrid->isChecked());
    QVERIFY(!form.cbx_ClearLog->isChecked());
    QVERIFY(!form.cbx_AutoLogon->isChecked());
    QVERIFY(!form.cb_AutoLogonUser->isEnabled());
    QCOMPARE(form.cb_AutoLogonUser->currentText(), QStringLiteral("admin")); // the signed-in user is offered
}

void OptionsTest::noUsersNoAutomaticLogon()
{
    UsersCount = 0;
    LogonUserID = 2;
    TOptionsForm form(nullptr);
    form.show();
    QVERIFY(!form.cbx_AutoLogon->isEnabled());
    QVERIFY(!form.cbx_AutoLogon->isChecked());
    QVERIFY(!form.cb_AutoLogonUser->isEnabled());
    QVERIFY(!form.ed_AutoLogonPassword->isEnabled());
    QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    QCOMPARE(LogonUserID, 0);
    QCOMPARE(storedOption("Logon_User_ID"), "0");
}

void OptionsTest::automaticLogonPassword_data()
{
    QTest::addColumn<bool>("wasOn");      // automatic logon for user 2 when the dialog opens
    QTest::addColumn<bool>("clickBox");   // the box is clicked
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("storedId");
    QTest::addColumn<QString>("storedPassword"); // in clear
    QTest::newRow("switched on, right password") << false << true << "autopass1" << true << 2 << "autopass1";
    QTest::newRow("switched on, wrong password") << false << true << "autopass2" << false << 0 << "";
    QTest::newRow("switched on, no password") << false << true << "" << false << 0 << "";
    QTest::newRow("kept, not retyped") << true << false << "" << true << 2 << "autopass1";
    QTest::newRow("kept, wrong password retyped") << true << false << "adminpass" << false << 2 << "autopass1";
    QTest::newRow("switched off") << true << true << "" << true << 0 << "";
}

// Stored user passwords are hashes: what is typed is checked against the
// user's hash and kept, scrambled, for the automatic logon at start-up.
void OptionsTest::automaticLogonPassword()
{
    QFETCH(bool, wasOn);
    QFETCH(bool, clickBox);
    QFETCH(QString, typed);
    QFETCH(bool, closes);
    QFETCH(int, storedId);
    QFETCH(QString, storedPassword);
    if (wasOn)
        storeAutomaticLogon("autopass1");
    TOptionsForm form(nullptr);
    form.show();
    QCOMPARE(form.cbx_AutoLogon->isChecked(), wasOn);
    QCOMPARE(form.cb_AutoLogonUser->isEnabled(), wasOn);
    if (clickBox)
        QTest::mouseClick(form.cbx_AutoLogon, Qt::LeftButton);
    if (form.cb_AutoLogonUser->isEnabled())
        form.cb_AutoLogonUser->setCurrentIndex(form.cb_AutoLogonUser->findData(2));
    typeText(form.ed_AutoLogonPassword, typed);
    QTest::mouseClick(form.btn_Save, Qt::LeftButton);

    QCOMPARE(!form.isVisible(), closes);
    if (!closes) {
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Неверный пароль пользователя!")});
        QCOMPARE(form.focusWidget(), form.ed_AutoLogonPassword);
    } else {
        QVERIFY(dialogs->boxes.isEmpty());
    }
    QCOMPARE(LogonUserID, storedId);
    QCOMPARE(IniFile(IniFilePath).readInteger(OptionsSection, "Logon_User_ID", 0), storedId);
    const QString stored = storedOption("Logon_User_Password");
    QCOMPARE(UnscramblePassword(stored, 2), storedPassword);
    if (storedId > 0) // the start-up signs the user in with it
        QVERIFY(SignInUserById(*db, storedId, UnscramblePassword(stored, 2)));
}

void OptionsTest::storedLogonNeverHoldsTheDialog_data()
{
    QTest::addColumn<int>("user");        // chosen for the automatic logon
    QTest::addColumn<QString>("typed");   // into its password box
    QTest::addColumn<QString>("wayOut");  // "button", "Esc" or "close box"
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("storedId");
    QTest::addColumn<QString>("storedPassword"); // in clear
    QTest::newRow("untouched, button") << 2 << "" << "button" << true << 2 << "oldpass1";
    QTest::newRow("untouched, Esc") << 2 << "" << "Esc" << true << 2 << "oldpass1";
    QTest::newRow("untouched, close box") << 2 << "" << "close box" << true << 2 << "oldpass1";
    QTest::newRow("wrong password, button") << 2 << "adminpass" << "button" << false << 2 << "oldpass1";
    QTest::newRow("wrong password, Esc") << 2 << "adminpass" << "Esc" << true << 2 << "oldpass1";
    QTest::newRow("wrong password, close box") << 2 << "adminpass" << "close box" << true << 2 << "oldpass1";
    QTest::newRow("another user, no password, button") << 1 << "" << "button" << false << 2 << "oldpass1";
    QTest::newRow("another user, no password, Esc") << 1 << "" << "Esc" << true << 2 << "oldpass1";
    QTest::newRow("new password, button") << 2 << "autopass1" << "button" << true << 2 << "autopass1";
    QTest::newRow("new password, Esc") << 2 << "autopass1" << "Esc" << true << 2 << "autopass1";
}

// The user's password was changed after the automatic logon was stored, and
// the dialog is opened for something else: it closes every way without a
// word and keeps the stored logon, which the start then finds stale. Only a
// logon changed in this opening is checked: "Закрыть" waits for it to be
// right, Esc and the close box close and keep the stored one.
void OptionsTest::storedLogonNeverHoldsTheDialog()
{
    QFETCH(int, user);
    QFETCH(QString, typed);
    QFETCH(QString, wayOut);
    QFETCH(bool, closes);
    QFETCH(int, storedId);
    QFETCH(QString, storedPassword);
    storeAutomaticLogon("oldpass1");
    TOptionsForm form(nullptr);
    form.show();
    QVERIFY(form.cbx_AutoLogon->isChecked());
    form.cb_AutoLogonUser->setCurrentIndex(form.cb_AutoLogonUser->findData(user));
    typeText(form.ed_AutoLogonPassword, typed);
    form.PageControl->setCurrentIndex(1);
    if (wayOut == QLatin1String("button"))
        QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    else if (wayOut == QLatin1String("Esc"))
        QTest::keyClick(&form, Qt::Key_Escape);
    else
        form.close();

    QCOMPARE(!form.isVisible(), closes);
    if (closes) {
        QVERIFY(dialogs->boxes.isEmpty());
    } else {
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Неверный пароль пользователя!")});
        QCOMPARE(form.PageControl->currentIndex(), 0);
        QCOMPARE(form.focusWidget(), form.ed_AutoLogonPassword);
    }
    QCOMPARE(LogonUserID, storedId);
    QCOMPARE(IniFile(IniFilePath).readInteger(OptionsSection, "Logon_User_ID", 0), storedId);
    QCOMPARE(UnscramblePassword(storedOption("Logon_User_Password"), 2), storedPassword);
}

void OptionsTest::newPasswordRefused_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeated");
    QTest::addColumn<QString>("message");
    QTest::newRow("entries differ") << "abcdef1" << "abcdef2" << "Введёные пароли не совпадают!";
    QTest::newRow("5 characters") << "abcde" << "abcde" << "Пароль должен быть больше 5 символов!";
    QTest::newRow("a blank") << "abc def" << "abc def" << "Пароль должен состоять из латинских букв и цифр!";
    QTest::newRow("Cyrillic") << "пароль12" << "пароль12" << "Пароль должен состоять из латинских букв и цифр!";
}

void OptionsTest::newPasswordRefused()
{
    QFETCH(QString, password);
    QFETCH(QString, repeated);
    QFETCH(QString, message);
    TOptionsForm form(nullptr);
    form.show();
    PasswordAnswer answer;
    answerPasswordDialog({password, repeated}, &answer);
    QTest::mouseClick(form.btn_Encrypt, Qt::LeftButton);
    QCOMPARE(answer.focus, QStringLiteral("ed_Password"));
    QCOMPARE(dialogs->texts(), QStringList{message});
    QCOMPARE(dialogs->boxes[0].kind, MessageKind::Warning);
    QVERIFY(hasPlainHeader(DBFilePath));
    QVERIFY(DatabasePassword.isEmpty());
    QCOMPARE(form.lb_CryptVal->text(), QStringLiteral("Отключено"));
}

void OptionsTest::encryptChangeDecrypt()
{
    db->exec("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'Покупка', '', 0)");
    TOptionsForm form(nullptr);
    form.show();
    form.PageControl->setCurrentIndex(1);
    QCOMPARE(form.lb_DriverVal->text(), QStringLiteral("SQLite"));
    QCOMPARE(form.lb_StringVal->text(), QStringLiteral("Unicode"));
    QCOMPARE(form.lb_CryptVal->text(), QStringLiteral("Отключено"));
    QVERIFY(form.btn_Encrypt->isEnabled() && !form.btn_Decrypt->isEnabled() && !form.btn_ChangePassword->isEnabled());

    // Six characters are enough.
    PasswordAnswer answer;
    answerPasswordDialog({"pass-6", "pass-6"}, &answer);
    QTest::mouseClick(form.btn_Encrypt, Qt::LeftButton);
    QCOMPARE(answer.focus, QStringLiteral("closed"));
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Шифрование базы данных включено!")});
    QVERIFY(!hasPlainHeader(DBFilePath));
    QVERIFY(form.lb_CryptVal->text() != QStringLiteral("Отключено"));
    QVERIFY(!form.btn_Encrypt->isEnabled() && form.btn_Decrypt->isEnabled() && form.btn_ChangePassword->isEnabled());
    QCOMPARE(UnscramblePassword(storedOption("Database_Password"), 1), QStringLiteral("pass-6"));
    QCOMPARE(methodsCount(DB()), 1);

    // The next start opens the file with the stored password.
    program->stop();
    DatabasePassword.clear();
    ReadOptions();
    QCOMPARE(methodsCount(program->db()), 1);

    dialogs->boxes.clear();
    answerPasswordDialog({"pass-7", "newpass8", "newpass8"}, &answer);
    QTest::mouseClick(form.btn_ChangePassword, Qt::LeftButton);
    QCOMPARE(answer.focus, QStringLiteral("ed_OldPassword"));
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Введён неверный текущий пароль!")});
    QCOMPARE(UnscramblePassword(storedOption("Database_Password"), 1), QStringLiteral("pass-6"));

    dialogs->boxes.clear();
    answerPasswordDialog({"pass-6", "newpass8", "newpass8"}, &answer);
    QTest::mouseClick(form.btn_ChangePassword, Qt::LeftButton);
    QCOMPARE(answer.focus, QStringLiteral("closed"));
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Пароль базы данных изменён!")});
    QCOMPARE(CheckDatabasePassword(DBFilePath, "pass-6"), kEncrypted);
    QCOMPARE(CheckDatabasePassword(DBFilePath, "newpass8"), form.lb_CryptVal->text());
    QCOMPARE(UnscramblePassword(storedOption("Database_Password"), 1), QStringLiteral("newpass8"));

    dialogs->boxes.clear();
    answerPasswordDialog({"pass-6"}, &answer);
    QTest::mouseClick(form.btn_Decrypt, Qt::LeftButton);
    QCOMPARE(answer.focus, QStringLiteral("ed_Password"));
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Введён неверный текущий пароль!")});

    dialogs->boxes.clear();
    answerPasswordDialog({"newpass8"}, &answer);
    QTest::mouseClick(form.btn_Decrypt, Qt::LeftButton);
    QCOMPARE(answer.focus, QStringLiteral("closed"));
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Шифрование базы данных отключено!")});
    QVERIFY(hasPlainHeader(DBFilePath));
    QVERIFY(DatabasePassword.isEmpty());
    QVERIFY(storedOption("Database_Password").isEmpty());
    QCOMPARE(form.lb_CryptVal->text(), QStringLiteral("Отключено"));
    QCOMPARE(methodsCount(DB()), 1);
}

void OptionsTest::passwordChangeRefusedWhenSettingsCannotBeWritten_data()
{
    QTest::addColumn<QString>("button");  // "encrypt", "change" or "decrypt"
    QTest::addColumn<QString>("notDone"); // the box's last line
    QTest::addColumn<bool>("atTheEnd");   // the settings file becomes a folder once the new file is in place
    const QString notEncrypted = QStringLiteral("Шифрование базы данных не включено.");
    QTest::newRow("encrypt, read-only folder") << "encrypt" << notEncrypted << false;
    QTest::newRow("change, read-only folder") << "change" << QStringLiteral("Пароль базы данных не изменён.") << false;
    QTest::newRow("decrypt, read-only folder") << "decrypt" << QStringLiteral("Шифрование базы данных не отключено.") << false;
    QTest::newRow("encrypt, settings refused at the end") << "encrypt" << notEncrypted << true;
}

// The program's folder cannot be written (for root as well): the click is
// refused at once, with a word that the password could not be kept and no
// password asked for; nothing is written and the dialog goes on. A settings
// file that refuses the password only once the new file is in place gets
// the same word after its own warning, and the old file is back.
void OptionsTest::passwordChangeRefusedWhenSettingsCannotBeWritten()
{
    QFETCH(QString, button);
    QFETCH(QString, notDone);
    QFETCH(bool, atTheEnd);
    booksFor(button);
    TOptionsForm form(nullptr);
    form.show();
    form.PageControl->setCurrentIndex(1);
    const QString state = form.lb_CryptVal->text();
    const QByteArray settings = fileBytes(IniFilePath), file = fileBytes(DBFilePath);
    // A folder that refuses the settings at once says why; at the end, the
    // settings' own warning has said it.
    const QString refusal = QStringLiteral("Файл настроек\r\n") + IniFilePath
                            + QStringLiteral("\r\nнедоступен для записи: пароль базы данных не может быть в нём сохранён.\r\n")
                            + (atTheEnd ? QString() : QStringLiteral("Причина: нет прав на запись.\r\n")) + notDone;
    QStringList boxes{refusal};
    std::optional<FolderMode> readOnly;
    std::optional<FileModesApply> modes;
    PasswordChangeFault previous;
    PasswordAnswer answer;
    if (atTheEnd) {
        answerPasswordDialog({"pass-7", "pass-7"}, &answer);
        previous = SetPasswordChangeFault([](const char *step) {
            if (qstrcmp(step, "reopened") == 0) {
                QVERIFY(QFile::remove(IniFilePath));
                QVERIFY(QDir().mkdir(IniFilePath));
            }
        });
        boxes.prepend(QStringLiteral("Не удаётся сохранить настройки в файл\r\n") + IniFilePath
                      + QStringLiteral("!\r\nПричина: на его месте папка.\r\nИзменения настроек не сохранены."));
    } else {
        readOnly.emplace(program->dir.path(), 0555);
        modes.emplace();
    }
    QPushButton *clicked = passwordButton(form, button);
    QVERIFY(clicked->isEnabled());
    QTest::mouseClick(clicked, Qt::LeftButton);
    modes.reset();
    readOnly.reset();
    if (atTheEnd) {
        SetPasswordChangeFault(previous);
        QVERIFY(QDir().rmdir(IniFilePath));
    } else {
        QCOMPARE(fileBytes(IniFilePath), settings);
    }
    QCOMPARE(dialogs->texts(), boxes);
    QCOMPARE(dialogs->boxes.last().kind, MessageKind::Warning);
    QCOMPARE(fileBytes(DBFilePath), file);
    QCOMPARE(QDir(DBDirectory).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(DBFilePath).fileName()});
    QVERIFY(form.isVisible());
    QCOMPARE(form.lb_CryptVal->text(), state);
    QCOMPARE(methodsCount(DB()), 1);
    QVERIFY(logTexts().filter(QStringLiteral("OptionsForm: Database password change refused: cannot write the settings file")).size() == 1);
}

void OptionsTest::passwordChangeRefusedForASecondName_data() { addPasswordButtonsNotDone(); }

// The database file has a second name (a hard link): the new file would get
// only the one name, and the other would keep the old content, the whole
// plain file after an encryption. The click is refused at once with a word
// naming the file and what to do; no password is asked for and nothing is
// written, the settings included.
void OptionsTest::passwordChangeRefusedForASecondName()
{
    QFETCH(QString, button);
    QFETCH(QString, notDone);
    booksFor(button);
    const QString secondName = program->path(QStringLiteral("books-copy.sdb"));
    QCOMPARE(::link(QFile::encodeName(DBFilePath).constData(), QFile::encodeName(secondName).constData()), 0);
    TOptionsForm form(nullptr);
    form.show();
    form.PageControl->setCurrentIndex(1);
    const QString state = form.lb_CryptVal->text();
    const QByteArray settings = fileBytes(IniFilePath), file = fileBytes(DBFilePath);
    QPushButton *clicked = passwordButton(form, button);
    QVERIFY(clicked->isEnabled());
    QTest::mouseClick(clicked, Qt::LeftButton); // an unexpected password dialog fails the test
    QCOMPARE(dialogs->texts(),
             QStringList{QStringLiteral("У файла базы данных\r\n") + DBFilePath
                         + QStringLiteral("\r\nесть другие имена (жёсткие ссылки): под ними осталось бы прежнее содержимое файла.\r\n"
                                          "Удалите другие имена этого файла и повторите.\r\n")
                         + notDone});
    QCOMPARE(dialogs->boxes.last().kind, MessageKind::Warning);
    QCOMPARE(fileBytes(IniFilePath), settings);
    QCOMPARE(fileBytes(DBFilePath), file);
    QCOMPARE(fileBytes(secondName), file);
    QCOMPARE(QDir(DBDirectory).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(DBFilePath).fileName()});
    QCOMPARE(form.lb_CryptVal->text(), state);
    QCOMPARE(methodsCount(DB()), 1);
    QCOMPARE(logTexts().filter(QStringLiteral("OptionsForm: Database password change refused: the database file ")).size(), 1);
}

void OptionsTest::passwordChangeWhoseCopyIsTakenAway_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("step");   // the step of the change after which it happens
    QTest::addColumn<bool>("cleanUp");   // another start's clean-up of leftovers; else a removal by another program
    QTest::addColumn<QString>("told");   // the last box
    const QString unchanged = QStringLiteral("Пароль базы данных не изменён.");
    QTest::newRow("change: copy removed before its check") << "change" << "written" << false << unchanged;
    QTest::newRow("change: copy removed before its rename") << "change" << "verified" << false << unchanged;
    QTest::newRow("encrypt: copy removed before its check") << "encrypt" << "written" << false
                                                             << QStringLiteral("Шифрование базы данных не включено.");
    QTest::newRow("decrypt: copy removed before its check") << "decrypt" << "written" << false
                                                             << QStringLiteral("Шифрование базы данных не отключено.");
    // Another copy of the program started on other books in the same folder
    // removes the leftovers of killed runs there: a copy in use is none.
    QTest::newRow("change: another start's clean-up") << "change" << "verified" << true << QStringLiteral("Пароль базы данных изменён!");
    QTest::newRow("encrypt: another start's clean-up") << "encrypt" << "written" << true
                                                        << QStringLiteral("Шифрование базы данных включено!");
}

// The copy under the new password is taken away before it replaces the
// books: the change is given up with the old file and password in place,
// the box says what happened and that the password is unchanged, and the
// program goes on. Another start's clean-up of leftovers never takes it.
void OptionsTest::passwordChangeWhoseCopyIsTakenAway()
{
    QFETCH(QString, button);
    QFETCH(QString, step);
    QFETCH(bool, cleanUp);
    QFETCH(QString, told);
    booksFor(button);
    TOptionsForm form(nullptr);
    const Before before = showDatabaseTab(form);
    QString copy;
    const PasswordChangeFault previous = SetPasswordChangeFault([&](const char *at) {
        if (step != QLatin1String(at))
            return;
        if (cleanUp) {
            RemoveLeftoverTemporaries(DBDirectory);
            return;
        }
        const QStringList names = QDir(DBDirectory).entryList({QStringLiteral(".trellun-*.tmp")}, QDir::Files | QDir::Hidden);
        QCOMPARE(names.size(), 1);
        copy = QDir(DBDirectory).filePath(names[0]);
        QCOMPARE(::unlink(QFile::encodeName(copy).constData()), 0);
    });
    const auto restore = qScopeGuard([&previous] { SetPasswordChangeFault(previous); });
    PasswordAnswer answer;
    QPushButton *clicked = answerNewPassword(form, button, &answer);
    QTest::mouseClick(clicked, Qt::LeftButton);
    QCOMPARE(answer.focus, QStringLiteral("closed"));
    QCOMPARE(QDir(DBDirectory).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(DBFilePath).fileName()});
    QCOMPARE(methodsCount(DB()), 1);
    if (cleanUp) {
        QCOMPARE(dialogs->texts(), QStringList{told});
        QVERIFY(fileBytes(DBFilePath) != before.file);
        QCOMPARE(UnscramblePassword(storedOption("Database_Password"), 1), QStringLiteral("newpass8"));
        return;
    }
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Другая программа удалила или заменила временный файл\r\n") + copy
                                           + QStringLiteral("\r\nс новой копией базы данных.\r\n"
                                                            "Файл базы данных и его пароль остались прежними.\r\n")
                                           + told});
    QCOMPARE(dialogs->boxes.last().kind, MessageKind::Warning);
    checkNothingChanged(form, before);
}

void OptionsTest::passwordChangeThatCannotBeWrittenKeepsTheOldPassword_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("notDone");
    QTest::addColumn<bool>("fullDisk"); // else a file-size limit
    QTest::addColumn<QString>("cause");
    const QString tooLarge = QStringLiteral("Причина: файл слишком велик.");
    const QString noSpace = QStringLiteral("Причина: на диске нет места.");
    const QString encrypt = QStringLiteral("Шифрование базы данных не включено.");
    const QString change = QStringLiteral("Пароль базы данных не изменён.");
    const QString decrypt = QStringLiteral("Шифрование базы данных не отключено.");
    QTest::newRow("encrypt, size limit") << "encrypt" << encrypt << false << tooLarge;
    QTest::newRow("change, size limit") << "change" << change << false << tooLarge;
    QTest::newRow("decrypt, size limit") << "decrypt" << decrypt << false << tooLarge;
    QTest::newRow("encrypt, full disk") << "encrypt" << encrypt << true << noSpace;
    QTest::newRow("change, full disk") << "change" << change << true << noSpace;
    QTest::newRow("decrypt, full disk") << "decrypt" << decrypt << true << noSpace;
}

// The copy under the new password cannot be written whole (a file-size
// limit, or a full disk, of which the engine keeps no system error): the
// change is undone, the box names the file and the cause and says that the
// password is unchanged, and the program goes on with the books as they were.
void OptionsTest::passwordChangeThatCannotBeWrittenKeepsTheOldPassword()
{
    QFETCH(QString, button);
    QFETCH(QString, notDone);
    QFETCH(bool, fullDisk);
    QFETCH(QString, cause);
    booksFor(button);
    TOptionsForm form(nullptr);
    const Before before = showDatabaseTab(form);
    PasswordAnswer answer;
    QPushButton *clicked = answerNewPassword(form, button, &answer);
    if (fullDisk) {
        const EngineWritesFail full(ENOSPC);
        QTest::mouseClick(clicked, Qt::LeftButton);
    } else {
        const FileSizeLimit limit(16384);
        QTest::mouseClick(clicked, Qt::LeftButton);
    }
    QCOMPARE(answer.focus, QStringLiteral("closed"));
    QCOMPARE(dialogs->boxes.size(), 1);
    QCOMPARE(dialogs->boxes.last().kind, MessageKind::Warning);
    QCOMPARE(dialogs->texts().last(), QStringLiteral("Новую копию файла базы данных\r\n") + DBFileTarget
                                          + QStringLiteral("\r\nне удалось записать: файл и его пароль остались прежними.\r\n")
                                          + cause + QStringLiteral("\r\n") + notDone);
    checkNothingChanged(form, before);
}

// Reading the encryption for the database tab opens and closes no second
// descriptor of the open books: that would end every lock the engine holds
// on them in this process, and another program could write into a
// transaction of this one.
void OptionsTest::databaseTabKeepsTheEngineLocks()
{
    db->exec(QStringLiteral("BEGIN IMMEDIATE"));
    const auto rollback = qScopeGuard([this] { db->exec(QStringLiteral("ROLLBACK")); });
    const auto writerIsKeptOut = [] {
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--write-lock-worker"), DBFilePath});
        return writer.waitForFinished(60000) && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0;
    };
    QVERIFY(writerIsKeptOut());
    TOptionsForm form(nullptr);
    form.show();
    QCOMPARE(form.lb_CryptVal->text(), QStringLiteral("Отключено"));
    QVERIFY(writerIsKeptOut());
}

void OptionsTest::logTabShowsTheLog()
{
    WriteLog(QStringLiteral("Test: one\ttwo"));
    TOptionsForm form(nullptr);
    form.show();
    const QString shown = form.mem_Log->toPlainText();
    QVERIFY(shown.contains(QStringLiteral("LogFile: Create")));
    QVERIFY(shown.contains(QStringLiteral("Test: one  two")));
    QVERIFY(!shown.contains(QLatin1Char('\t')));
    QVERIFY(form.mem_Log->isReadOnly());
    // Logging goes on after the log was read.
    WriteLog(QStringLiteral("Test: after"));
    const QStringList texts = logTexts();
    QVERIFY(texts.contains(QStringLiteral("LogFile: Create")));
    QVERIFY(texts.contains(QStringLiteral("Test: after")));
}

void OptionsTest::damagedLogonPasswordSwitchesAutomaticLogonOff_data()
{
    QTest::addColumn<bool>("writable"); // the settings file can be written
    QTest::newRow("settings written") << true;
    QTest::newRow("settings cannot be written") << false;
}

// An automatic-logon password edited by hand or damaged, so that it does not
// unscramble, can never sign anybody in. The start goes on: the value goes
// from the settings with the automatic logon (both keys written together,
// the rest kept), the user is told once and signs in in the sign-in box, and
// the log has one line. Settings that cannot be written keep the file as it
// was; the automatic logon is off for this run and the warning says the
// password is not used. (A hand-edited database password is taken as no
// password: the data store's tests show the file still opening.)
void OptionsTest::damagedLogonPasswordSwitchesAutomaticLogonOff()
{
    QFETCH(bool, writable);
    {
        IniFile ini(IniFilePath);
        ini.writeInteger(OptionsSection, "Logon_User_ID", 2);
        ini.writeString(OptionsSection, "Logon_User_Password", "my-password-7");
        ini.writeBool(OptionsSection, "Show_Exit_Dialog", false);
    }
    const QByteArray settings = fileBytes(IniFilePath);
    program->stop();
    program->module = std::make_unique<TMainDataModule>(); // not connected: the start-up connects
    CurrentUserID = 0;
    AccessLevel = Access::Guest;
    QString signInBox;
    whenModal([&signInBox](QWidget *w) {
        auto *d = qobject_cast<TLoginDialogForm *>(w);
        QVERIFY2(d, "the sign-in dialog is up");
        signInBox = d->objectName();
        typeText(d->ed_Login, "admin");
        typeText(d->ed_Password, "adminpass");
        QTest::mouseClick(d->btn_OK, Qt::LeftButton);
    });
    TMainForm main;
    {
        const FileCallFault previous = SetFileCallFault([writable](const char *call, const QString &) {
            return !writable && qstrcmp(call, "write") == 0 ? ENOSPC : 0;
        });
        QVERIFY(ShowAndStart(main));
        main.FormActivate();
        SetFileCallFault(previous);
    }
    QCOMPARE(signInBox, QStringLiteral("LoginDialogForm"));
    QCOMPARE(CurrentUserID, 1);
    QCOMPARE(LogonUserID, 0);
    const QString told = QStringLiteral("Сохранённый в настройках пароль автоматического входа повреждён")
                         + (writable ? QStringLiteral(" и удалён.") : QStringLiteral(" и не используется."))
                         + QStringLiteral("\r\nАвтоматический вход отключён: войдите в программу сами.\r\n"
                                          "Чтобы включить его снова: Файл → Настройки → Общие → Запускать программу от имени.");
    QCOMPARE(dialogs->texts().filter(QStringLiteral("автоматического входа")), QStringList{told});
    QCOMPARE(dialogs->boxes[dialogs->texts().indexOf(told)].kind, MessageKind::Warning);
    QCOMPARE(logTexts().filter(QStringLiteral("automatic logon password")),
             QStringList{writable ? QStringLiteral("Damaged automatic logon password dropped from the settings")
                                  : QStringLiteral("Damaged automatic logon password cannot be dropped from the settings")});
    if (!writable) {
        QCOMPARE(fileBytes(IniFilePath), settings);
        return;
    }
    QCOMPARE(storedOption("Logon_User_ID"), "0");
    QVERIFY(IniFile(IniFilePath).valueExists(OptionsSection, "Logon_User_Password"));
    QCOMPARE(storedOption("Logon_User_Password"), QString());
    QCOMPARE(storedOption("Show_Exit_Dialog"), "0"); // the rest stays
}

void OptionsTest::optionsActionNeedsFullAccess()
{
    TMainForm main;
    main.SetActions();
    QVERIFY(main.act_Options->isEnabled());
    bool shown = false;
    whenModal([&shown](QWidget *w) {
        auto *form = qobject_cast<TOptionsForm *>(w);
        QVERIFY2(form, "the options dialog is up");
        shown = true;
        QTest::keyClick(form, Qt::Key_Escape); // closes it like the button
    });
    main.act_Options->trigger();
    QVERIFY(shown);
    QVERIFY(logTexts().contains(QStringLiteral("MainForm: Options execute")));
    QCOMPARE(storedOption("Logon_User_ID"), "0");

    AccessLevel = Access::Limited;
    main.SetActions();
    QVERIFY(!main.act_Options->isEnabled());
}

// Run as "--write-lock-worker <database>": exits with 0 when another
// program holds the database so that no write can begin, 1 when one can.
int WriteLockWorker(const char *path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path, &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return 2;
    const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_BUSY ? 0 : 1;
}

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "--write-lock-worker") == 0)
        return WriteLockWorker(argv[2]);
    Application app(argc, argv);
    OptionsTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_options.moc"
