/*
 * A fixed-size settings dialog with three tabs: start and currency options, database encryption,
 * and the program log. Most checkboxes write straight into global option variables as they are
 * clicked. FormShow loads those globals into the controls, fills the automatic-logon user list and
 * remembers which logon it showed. Each encryption button first asks the data module whether a
 * password change can be made, then opens a password dialog, then calls ChangeDatabaseKey, which
 * refreshes the database labels whatever the outcome. Every close passes through done into
 * FormClose, which checks a newly chosen automatic logon before writing the dialog's options to
 * the settings file.
 */
#include "core/options/OptionsForm.h"

#include "core/db/WriteRefusal.h"

#include "core/widgets/BusyCursor.h"
#include "core/base/Causes.h"
#include "core/base/Dialogs.h"
#include "core/base/IniFile.h"
#include "core/base/Log.h"
#include "core/base/Options.h"
#include "core/base/Passwords.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/db/Users.h"
#include "core/options/PasswordForms.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/RecordCombo.h"
#include "core/widgets/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// The placeholder text stays until RefreshDatabaseInfo sets the value. The text can be selected so
// it can be copied.
QLabel *ValueLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(QStringLiteral("Нет данных"), parent);
    label->setObjectName(name);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// autoDefault is off so that Enter on this tab reaches btn_Save, the dialog's default button,
// rather than the focused action button.
QPushButton *Button(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setMinimumWidth(110);
    return b;
}

template <class Control> Control *Named(Control *control, const QString &name)
{
    control->setObjectName(name);
    return control;
}
} // namespace

TOptionsForm::TOptionsForm(QWidget *owner) : TFirstShowWindow(owner)
{
    setObjectName(QStringLiteral("OptionsForm"));
    setWindowTitle(QStringLiteral("Настройки"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    PageControl = Named(new QTabWidget(this), QStringLiteral("PageControl"));

    // "Общие"
    auto *general = Named(new QWidget, QStringLiteral("ts_General"));
    auto *startGroup = Named(new QGroupBox(QStringLiteral(" Запуск "), general), QStringLiteral("gb_Start"));
    cbx_LastFrame = Named(new QCheckBox(QStringLiteral("Открывать последний открытый справочник или журнал"), startGroup),
                          QStringLiteral("cbx_LastFrame"));
    cbx_AutoLogon = Named(new QCheckBox(QStringLiteral("Запускать программу от имени:"), startGroup), QStringLiteral("cbx_AutoLogon"));
    cb_AutoLogonUser = Named(new QComboBox(startGroup), QStringLiteral("cb_AutoLogonUser"));
    cb_AutoLogonUser->setMinimumWidth(150);
    // UpdateAutoLogonControls later enables the combo from the checkbox state.
    cb_AutoLogonUser->setEnabled(false);
    lb_AutoLogonPassword = Named(new QLabel(QStringLiteral("Пароль этого пользователя:"), startGroup), QStringLiteral("lb_AutoLogonPassword"));
    ed_AutoLogonPassword = Named(new QLineEdit(startGroup), QStringLiteral("ed_AutoLogonPassword"));
    ed_AutoLogonPassword->setEchoMode(QLineEdit::Password);
    // An empty field means keep the stored password, which LogonPasswordToStore tries first.
    ed_AutoLogonPassword->setToolTip(QStringLiteral("Оставьте пустым, чтобы сохранить прежний пароль"));
    SetMaxChars(ed_AutoLogonPassword, 32);
    lb_AutoLogonPassword->setBuddy(ed_AutoLogonPassword);
    cbx_ShowExitDialog = Named(new QCheckBox(QStringLiteral("Запрашивать подтверждение выхода из программы"), startGroup),
                               QStringLiteral("cbx_ShowExitDialog"));
    auto *logonRow = new QGridLayout;
    logonRow->addWidget(cbx_AutoLogon, 0, 0);
    logonRow->addWidget(cb_AutoLogonUser, 0, 1);
    logonRow->addWidget(lb_AutoLogonPassword, 1, 0, Qt::AlignRight);
    logonRow->addWidget(ed_AutoLogonPassword, 1, 1);
    logonRow->setColumnStretch(2, 1);
    auto *startLayout = new QVBoxLayout(startGroup);
    startLayout->addWidget(cbx_LastFrame);
    startLayout->addLayout(logonRow);
    startLayout->addWidget(cbx_ShowExitDialog);

    auto *currencyGroup = Named(new QGroupBox(QStringLiteral(" Валюта "), general), QStringLiteral("gb_Currency"));
    rb_UseSystemCurrencyFormat = Named(new QRadioButton(QStringLiteral("Использовать системные настройки денежных единиц"), currencyGroup),
                                       QStringLiteral("rb_UseSystemCurrencyFormat"));
    rb_UseCustomCurrencyFormat = Named(new QRadioButton(QStringLiteral("Использовать пользовательский формат:"), currencyGroup),
                                       QStringLiteral("rb_UseCustomCurrencyFormat"));
    // This text is only an initial value: FormShow overwrites it with CustomCurrency.
    ed_CustomCurrencyFormat = Named(new QLineEdit(QStringLiteral(" руб."), currencyGroup), QStringLiteral("ed_CustomCurrencyFormat"));
    SetMaxChars(ed_CustomCurrencyFormat, 5);
    ed_CustomCurrencyFormat->setFixedWidth(70);
    cbx_ShowCurrencyInGrid = Named(new QCheckBox(QStringLiteral("Показывать денежные единицы в таблицах"), currencyGroup),
                                   QStringLiteral("cbx_ShowCurrencyInGrid"));
    auto *customRow = new QHBoxLayout;
    customRow->addWidget(rb_UseCustomCurrencyFormat);
    customRow->addWidget(ed_CustomCurrencyFormat);
    customRow->addStretch();
    auto *currencyLayout = new QVBoxLayout(currencyGroup);
    currencyLayout->addWidget(rb_UseSystemCurrencyFormat);
    currencyLayout->addLayout(customRow);
    currencyLayout->addWidget(cbx_ShowCurrencyInGrid);

    auto *generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(startGroup);
    generalLayout->addWidget(currencyGroup);
    generalLayout->addStretch();
    PageControl->addTab(general, QStringLiteral("Общие"));

    // "База данных"
    auto *database = Named(new QWidget, QStringLiteral("ts_Database"));
    auto *title = Named(new QLabel(QStringLiteral("Настройка шифрования базы данных"), database), QStringLiteral("lb_Title"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    lb_DriverVal = ValueLabel(database, QStringLiteral("lb_DriverVal"));
    lb_StringVal = ValueLabel(database, QStringLiteral("lb_StringVal"));
    lb_CryptVal = ValueLabel(database, QStringLiteral("lb_CryptVal"));
    auto *info = new QGridLayout;
    info->addWidget(new QLabel(QStringLiteral("Драйвер:"), database), 0, 0);
    info->addWidget(lb_DriverVal, 0, 1);
    info->addWidget(new QLabel(QStringLiteral("Формат строк:"), database), 1, 0);
    info->addWidget(lb_StringVal, 1, 1);
    info->addWidget(new QLabel(QStringLiteral("Шифрование:"), database), 2, 0);
    info->addWidget(lb_CryptVal, 2, 1);
    info->setColumnStretch(1, 1);
    btn_Encrypt = Button(database, QStringLiteral("btn_Encrypt"), QStringLiteral("&Зашифровать"));
    btn_Decrypt = Button(database, QStringLiteral("btn_Decrypt"), QStringLiteral("&Расшифровать"));
    btn_ChangePassword = Button(database, QStringLiteral("btn_ChangePassword"), QStringLiteral("&Сменить пароль"));
    auto *actions = new QGridLayout;
    actions->addWidget(btn_Encrypt, 0, 0);
    actions->addWidget(new QLabel(QStringLiteral("Включить шифрование базы данных"), database), 0, 1);
    actions->addWidget(btn_Decrypt, 1, 0);
    actions->addWidget(new QLabel(QStringLiteral("Отключить шифрование базы данных"), database), 1, 1);
    actions->addWidget(btn_ChangePassword, 2, 0);
    actions->addWidget(new QLabel(QStringLiteral("Сменить пароль базы данных"), database), 2, 1);
    actions->setColumnStretch(1, 1);
    auto *databaseLayout = new QVBoxLayout(database);
    databaseLayout->addWidget(title);
    databaseLayout->addSpacing(6);
    databaseLayout->addLayout(info);
    databaseLayout->addSpacing(12);
    databaseLayout->addLayout(actions);
    databaseLayout->addStretch();
    PageControl->addTab(database, QStringLiteral("База данных"));

    // "Журнал"
    auto *log = Named(new QWidget, QStringLiteral("ts_Log"));
    mem_Log = Named(new QPlainTextEdit(log), QStringLiteral("mem_Log"));
    mem_Log->setReadOnly(true);
    mem_Log->setLineWrapMode(QPlainTextEdit::NoWrap);
    mem_Log->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mem_Log->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cbx_ClearLog = Named(new QCheckBox(QStringLiteral("Стирать журнал при выходе из программы"), log), QStringLiteral("cbx_ClearLog"));
    auto *logLayout = new QVBoxLayout(log);
    logLayout->addWidget(mem_Log, 1);
    logLayout->addWidget(cbx_ClearLog);
    PageControl->addTab(log, QStringLiteral("Журнал"));

    // A click accepts the dialog, and done passes that to FormClose as closeButton true.
    btn_Save = Named(new QPushButton(QStringLiteral("&Закрыть"), this), QStringLiteral("btn_Save"));
    btn_Save->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_Save);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addLayout(buttons);
    // Fixed, but never smaller than its contents need in the font it shows.
    setFixedSize(sizeHint().expandedTo(QSize(520, 400)));

    // These handlers use clicked rather than toggled, so the setChecked calls in FormShow load the
    // controls without writing the globals back; only the user's clicks change the options, and
    // they take effect at once.
    connect(cbx_LastFrame, &QCheckBox::clicked, this, [this] { OpenLastFrame = cbx_LastFrame->isChecked(); });
    connect(cbx_AutoLogon, &QCheckBox::clicked, this, &TOptionsForm::UpdateAutoLogonControls);
    connect(cbx_ShowExitDialog, &QCheckBox::clicked, this, [this] { ShowExitDialog = cbx_ShowExitDialog->isChecked(); });
    // Both radio buttons share one handler, which reads the state after the click. The custom
    // format field is editable only while the custom button is chosen.
    for (QRadioButton *rb : {rb_UseSystemCurrencyFormat, rb_UseCustomCurrencyFormat})
        connect(rb, &QRadioButton::clicked, this, [this] {
            UseSystemCurrency = rb_UseSystemCurrencyFormat->isChecked();
            ed_CustomCurrencyFormat->setEnabled(rb_UseCustomCurrencyFormat->isChecked());
        });
    connect(cbx_ShowCurrencyInGrid, &QCheckBox::clicked, this, [this] { ShowCurrencyInGrid = cbx_ShowCurrencyInGrid->isChecked(); });
    connect(cbx_ClearLog, &QCheckBox::clicked, this, [this] { ClearLog = cbx_ClearLog->isChecked(); });
    connect(btn_Encrypt, &QPushButton::clicked, this, &TOptionsForm::btn_EncryptClick);
    connect(btn_Decrypt, &QPushButton::clicked, this, &TOptionsForm::btn_DecryptClick);
    connect(btn_ChangePassword, &QPushButton::clicked, this, &TOptionsForm::btn_ChangePasswordClick);
    connect(btn_Save, &QPushButton::clicked, this, &TOptionsForm::accept);
}

void TOptionsForm::FormShow()
{
    cbx_LastFrame->setChecked(OpenLastFrame);
    // Automatic logon is offered only when at least one user exists. A disabled checkbox is also
    // shown unchecked.
    cbx_AutoLogon->setEnabled(UsersCount > 0);
    cbx_AutoLogon->setChecked(LogonUserID > 0 && cbx_AutoLogon->isEnabled());
    // While nobody is signed in (no user with full access yet) the first user is offered.
    const int userId = CurrentUserID != 0 ? (LogonUserID > 0 ? LogonUserID : CurrentUserID) : 1;
    FillUsersCombo(WantedRecord::Id(userId));
    // This must follow the setChecked call above, because it reads the checkbox state.
    UpdateAutoLogonControls();
    // This is taken after the combo is filled, so FormClose can tell whether the user changed the
    // logon during this opening.
    m_openedLogonUser = ChosenLogonUser();

    ed_CustomCurrencyFormat->setText(CustomCurrency);
    (UseSystemCurrency ? rb_UseSystemCurrencyFormat : rb_UseCustomCurrencyFormat)->setChecked(true);
    ed_CustomCurrencyFormat->setEnabled(!UseSystemCurrency);
    cbx_ShowCurrencyInGrid->setChecked(ShowCurrencyInGrid);
    cbx_ShowExitDialog->setChecked(ShowExitDialog);
    cbx_ClearLog->setChecked(ClearLog);

    // The log and the database labels are read fresh at each showing.
    ReadLog();
    RefreshDatabaseInfo();
}

void TOptionsForm::FillUsersCombo(WantedRecord wanted)
{
    Statement rows = UserNameRows(DB());
    // The wanted record selects which row becomes current after the combo is filled.
    FillRecordCombo(cb_AutoLogonUser, rows, wanted);
}

void TOptionsForm::UpdateAutoLogonControls()
{
    // A disabled checkbox counts as off even if it is checked.
    const bool on = cbx_AutoLogon->isEnabled() && cbx_AutoLogon->isChecked();
    SetControlEnabled(cb_AutoLogonUser, on);
    SetControlEnabled(ed_AutoLogonPassword, on);
    lb_AutoLogonPassword->setEnabled(on);
}

void TOptionsForm::ReadLog()
{
    QStringList lines = ReadLogLines();
    for (QString &line : lines)
        line.replace(QLatin1Char('\t'), QStringLiteral("  "));
    mem_Log->setPlainText(lines.join(QLatin1Char('\n')));
}

void TOptionsForm::RefreshDatabaseInfo()
{
    lb_DriverVal->setText(QStringLiteral("SQLite"));
    lb_StringVal->setText(QStringLiteral("Unicode"));
    const QString answer = MainDataModule->encryption();
    // Any answer other than kUnencrypted is shown as it stands. Encrypt is offered only for an
    // unencrypted file; decrypt and change password only for an encrypted one.
    const bool encrypted = answer != kUnencrypted;
    lb_CryptVal->setText(encrypted ? answer : QStringLiteral("Отключено"));
    btn_Encrypt->setEnabled(!encrypted);
    btn_Decrypt->setEnabled(encrypted);
    btn_ChangePassword->setEnabled(encrypted);
}

void TOptionsForm::RefusePasswordChange(const PasswordChangeRefused &refusal, const QString &notDone)
{
    // The technical reason goes to the log, while the box shows a text chosen by the refusal's
    // cause.
    WriteLog(objectName() + QStringLiteral(": Database password change refused: ") + QString::fromUtf8(refusal.what()));
    QString why;
    switch (refusal.cause()) {
    case PasswordChangeRefused::Cause::SettingsNotWritable:
        why = WithCause(QStringLiteral("Файл настроек\r\n") + IniFilePath
                            + QStringLiteral("\r\nнедоступен для записи: пароль базы данных не может быть в нём сохранён."),
                        ErrorCause(refusal.systemError()));
        break;
    case PasswordChangeRefused::Cause::FileNotReplaceable:
        why = QStringLiteral("Файл базы данных\r\n") + DBFileTarget
              + QStringLiteral("\r\nне может быть заменён в папке, где он находится:\r\nнет права на запись "
                               "в неё, или её файловая система этого не позволяет.");
        break;
    case PasswordChangeRefused::Cause::CopyTakenAway:
        why = QStringLiteral("Другая программа удалила или заменила временный файл\r\n") + refusal.path()
              + QStringLiteral("\r\nс новой копией базы данных.\r\nФайл базы данных и его пароль остались прежними.");
        break;
    case PasswordChangeRefused::Cause::FileHasOtherNames:
        why = QStringLiteral("У файла базы данных\r\n") + DBFileTarget
              + QStringLiteral("\r\nесть другие имена (жёсткие ссылки): под ними осталось бы прежнее содержимое файла.\r\n"
                               "Удалите другие имена этого файла и повторите.");
        break;
    }
    // The cause text comes first and notDone last, on a line of its own.
    ShowMessageDialog(this, MessageKind::Warning, why + QStringLiteral("\r\n") + notDone);
}

bool TOptionsForm::PasswordChangePossible(const QString &notDone)
{
    try {
        // This check runs before any password dialog opens, so the user never types a password for
        // a change that would be refused.
        MainDataModule->checkPasswordChange();
        return true;
    } catch (const PasswordChangeRefused &refusal) {
        RefusePasswordChange(refusal, notDone);
        return false;
    }
}

void TOptionsForm::ChangeDatabaseKey(const QString &password, const QString &doneMessage, const QString &notDone)
{
    try {
        // The busy cursor lasts until the try block ends, including while an exception leaves it.
        BusyCursor busy;
        DB();
        MainDataModule->changeDatabasePassword(password);
    } catch (const PasswordChangeRefused &refusal) {
        // The labels are re-read so they show what the data module reports after the refusal.
        RefreshDatabaseInfo();
        RefusePasswordChange(refusal, notDone);
        return;
    } catch (const DbError &failure) {
        // The data module has put the old file and password back and opened
        // it again; where it could not, the program cannot go on.
        if (!MainDataModule->isConnected())
            throw;
        RefreshDatabaseInfo();
        WriteLog(objectName() + QStringLiteral(": Database password change failed: ") + QString::fromUtf8(failure.what()));
        // An empty cause is left out, so the box then shows only the failure line and notDone.
        const QString cause = RefusedWriteText(failure, DBFileTarget);
        ShowMessageDialog(this, MessageKind::Warning,
                          QStringLiteral("Новую копию файла базы данных\r\n") + DBFileTarget
                              + QStringLiteral("\r\nне удалось записать: файл и его пароль остались прежними.")
                              + (cause.isEmpty() ? QString() : QStringLiteral("\r\n") + cause) + QStringLiteral("\r\n") + notDone);
        return;
    }
    // This is reached only when the change succeeded.
    RefreshDatabaseInfo();
    ShowMessageDialog(this, MessageKind::Information, doneMessage);
}

void TOptionsForm::btn_EncryptClick()
{
    const QString notDone = QStringLiteral("Шифрование базы данных не включено.");
    if (!PasswordChangePossible(notDone))
        return;
    TNewPasswordForm form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    ChangeDatabaseKey(form.NewPassword(), QStringLiteral("Шифрование базы данных включено!"), notDone);
}

void TOptionsForm::btn_ChangePasswordClick()
{
    const QString notDone = QStringLiteral("Пароль базы данных не изменён.");
    if (!PasswordChangePossible(notDone))
        return;
    TChangePasswordForm form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    ChangeDatabaseKey(form.NewPassword(), QStringLiteral("Пароль базы данных изменён!"), notDone);
}

void TOptionsForm::btn_DecryptClick()
{
    const QString notDone = QStringLiteral("Шифрование базы данных не отключено.");
    if (!PasswordChangePossible(notDone))
        return;
    TDisablePasswordForm form(this);
    if (form.exec() != QDialog::Accepted)
        return;
    // An empty password asks the data module to remove encryption.
    ChangeDatabaseKey(QString(), QStringLiteral("Шифрование базы данных отключено!"), notDone);
}

int TOptionsForm::ChosenLogonUser() const
{
    // Automatic logon with no user chosen counts as off.
    if (cbx_AutoLogon->isEnabled() && cbx_AutoLogon->isChecked() && cb_AutoLogonUser->currentIndex() >= 0)
        return cb_AutoLogonUser->currentData().toInt();
    return 0;
}

bool TOptionsForm::LogonPasswordToStore(int userId, bool warn, QString &scrambled)
{
    const QString typed = ed_AutoLogonPassword->text();
    // Passwords are stored as hashes: the one kept for the automatic logon
    // cannot be read back from the user's record, so it stays unless retyped,
    // as long as it still signs the user in.
    if (typed.isEmpty() && userId == LogonUserID) {
        // This is the scrambled form from the settings. It is unscrambled only to check that it
        // still signs the user in.
        scrambled = StoredLogonUserPassword();
        const std::optional<QString> stored = UnscrambledPassword(scrambled, 2);
        // If the stored password fails, control falls through to check the typed text, which is
        // empty here, so it fails unless the user's password is empty.
        if (!scrambled.isEmpty() && stored && SignInUserById(DB(), userId, *stored))
            return true;
    }
    if (!SignInUserById(DB(), userId, typed)) {
        // Only the button asks for a retry, moving to the first tab and selecting the field. Other
        // closes fail silently.
        if (warn) {
            PageControl->setCurrentIndex(0);
            ShowMessageDialog(this, MessageKind::Warning, QStringLiteral("Неверный пароль пользователя!"));
            ed_AutoLogonPassword->setFocus();
            ed_AutoLogonPassword->selectAll();
        }
        return false;
    }
    // The password is stored only after it has signed the user in.
    scrambled = ScramblePassword(typed, 2);
    return true;
}

bool TOptionsForm::FormClose(bool closeButton)
{
    int logonId = ChosenLogonUser();
    QString logonPassword;
    // With no logon chosen, logonId stays 0 and an empty password is written, which turns
    // automatic logon off.
    if (logonId > 0) {
        // Only a logon set in this opening is checked: one stored before
        // stays as it is, even when its password no longer signs the user
        // in (the start then asks), so a dialog opened for anything else
        // never holds the user.
        const bool changed = logonId != m_openedLogonUser || !ed_AutoLogonPassword->text().isEmpty();
        // For example, if the dialog opened with user 3 and closes with user 3 and a blank field,
        // the stored logon and password are kept unchecked.
        if (!changed) {
            logonId = LogonUserID;
            logonPassword = StoredLogonUserPassword();
        } else if (!LogonPasswordToStore(logonId, closeButton, logonPassword)) {
            // The button waits for the right password; Esc and the close
            // box close, keeping the logon that was stored.
            if (closeButton)
                return false;
            // The logon stored before this opening is kept, with its password.
            logonId = LogonUserID;
            logonPassword = StoredLogonUserPassword();
        }
    }
    // LogonUserID is updated only once a close is certain, so a refused button click leaves it
    // unchanged.
    LogonUserID = logonId;
    CustomCurrency = ed_CustomCurrencyFormat->text();
    IniFile ini(IniFilePath);
    // The settings file is written on every close, including Esc and the close box.
    WriteDialogOptions(ini, logonPassword);
    return true;
}

void TOptionsForm::done(int result)
{
    // Accept, reject and the close box all come here. Returning without calling QDialog::done
    // keeps the dialog open for another try.
    if (!FormClose(result == QDialog::Accepted))
        return;
    QDialog::done(result);
}
