#pragma once
// The options dialog: start-up and currency options, the encryption of the
// database file, and the event log. The options change as their controls are
// clicked; the settings file gets them when the dialog closes. The database
// password is stored at once by each encryption step.

#include "core/widgets/FirstShowWindow.h"
#include "core/widgets/RecordCombo.h"

#include <QDialog>

class PasswordChangeRefused;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class TOptionsForm : public TFirstShowWindow<QDialog>
{
    Q_OBJECT
public:
    explicit TOptionsForm(QWidget *owner);

    QTabWidget *PageControl;
    // "Общие"
    QCheckBox *cbx_LastFrame, *cbx_AutoLogon, *cbx_ShowExitDialog, *cbx_ShowCurrencyInGrid;
    QComboBox *cb_AutoLogonUser;
    QLabel *lb_AutoLogonPassword;
    QLineEdit *ed_AutoLogonPassword;
    QRadioButton *rb_UseSystemCurrencyFormat, *rb_UseCustomCurrencyFormat;
    QLineEdit *ed_CustomCurrencyFormat;
    // "База данных"
    QLabel *lb_DriverVal, *lb_StringVal, *lb_CryptVal;
    QPushButton *btn_Encrypt, *btn_Decrypt, *btn_ChangePassword;
    // "Журнал"
    QPlainTextEdit *mem_Log;
    QCheckBox *cbx_ClearLog;

    QPushButton *btn_Save;

    // Closing (the button, Esc, the close box) stores the options. An
    // automatic logon changed in this opening (another user, or a password
    // typed) is checked: the button is refused, with a warning, while the
    // password does not sign the chosen user in; Esc and the close box close
    // and keep the logon that was stored.
    void done(int result) override;

private:
    void FormShow() override;
    // closeButton: closed by "Закрыть", which waits for a changed logon to be right.
    bool FormClose(bool closeButton);
    // The user the dialog sets for the automatic logon; 0: none.
    int ChosenLogonUser() const;
    void FillUsersCombo(WantedRecord wanted);
    void UpdateAutoLogonControls();
    void ReadLog();
    void RefreshDatabaseInfo();
    // Says why a password change is refused, then `notDone`; logged.
    void RefusePasswordChange(const PasswordChangeRefused &refusal, const QString &notDone);
    // Whether a password change can be made now (the settings file and the
    // database's folder can be written); if not, refuses it before anything
    // is asked or written.
    bool PasswordChangePossible(const QString &notDone);
    // Sets the database key (empty: no encryption) under a busy cursor, then
    // shows the new state and `doneMessage`; a change refused before it
    // could stand is told with `notDone`, and the dialog goes on.
    void ChangeDatabaseKey(const QString &password, const QString &doneMessage, const QString &notDone);
    void btn_EncryptClick();
    void btn_ChangePasswordClick();
    void btn_DecryptClick();
    // The automatic-logon password to store (scrambled, mode 2) for the
    // chosen user; false, with a warning when `warn`, when what was typed
    // does not sign that user in.
    bool LogonPasswordToStore(int userId, bool warn, QString &scrambled);

    int m_openedLogonUser = 0; // ChosenLogonUser() when the dialog was shown
};
