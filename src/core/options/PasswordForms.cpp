/*
 * Builds the database-password dialogs on one base. The constructor lays out an empty grid and the
 * two buttons, each subclass adds its masked edits through AddEdit, and its Check() decides
 * whether Apply closes the dialog with Accepted. UpdateApply runs on every text change and enables
 * Apply only while every added edit has text. Cancel, Esc and the close box all go through reject,
 * which closes with 2 rather than QDialog's Rejected (0). Checks against the current password use
 * the unscrambled DatabasePassword global, and a refusal always leaves the dialog open with the
 * focus on the edit at fault.
 */
#include "core/options/PasswordForms.h"

#include "core/base/Dialogs.h"
#include "core/base/Passwords.h"
#include "core/base/UserPasswords.h"
#include "core/base/Vars.h"
#include "core/widgets/TextLimit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDatabasePasswordForm::TDatabasePasswordForm(QWidget *owner, const QString &name, const QString &caption) : QDialog(owner)
{
    setObjectName(name);
    setWindowTitle(caption);
    // A fixed-size dialog with only a title and a close box: no resizing and no help button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    btn_Apply = new QPushButton(QStringLiteral("&Применить"), this);
    btn_Apply->setObjectName(QStringLiteral("btn_Apply"));
    btn_Apply->setDefault(true);
    // Off at first because the edits start empty; UpdateApply turns it on.
    btn_Apply->setEnabled(false);
    btn_Cancel = new QPushButton(QStringLiteral("&Отмена"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    // Focusing Cancel does not make it the default, so Enter in any edit still means Apply.
    btn_Cancel->setAutoDefault(false);

    m_fields = new QGridLayout;
    // Column 1, the edits, takes any spare width; the labels keep their own width in column 0.
    m_fields->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_Apply);
    buttons->addWidget(btn_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_fields);
    layout->addStretch();
    layout->addLayout(buttons);
    // The dialog is held at the layout's size hint, so it grows with each row AddEdit adds and
    // cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btn_Apply, &QPushButton::clicked, this, &TDatabasePasswordForm::btn_ApplyClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &TDatabasePasswordForm::reject);
}

QLineEdit *TDatabasePasswordForm::AddEdit(const QString &name, const QString &label)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    // 32 characters at most, the same limit as the sign-in dialog's boxes.
    SetMaxChars(edit, 32);
    edit->setMinimumWidth(170);
    auto *caption = new QLabel(label, this);
    // The label's name comes from the edit's name with its first three characters replaced:
    // "ed_Password" gives "lb_Password".
    caption->setObjectName(QStringLiteral("lb_") + name.mid(3));
    caption->setBuddy(edit);
    // Each call appends a row below those already added, so the edits appear in the order the
    // subclass adds them.
    const int row = m_fields->rowCount();
    m_fields->addWidget(caption, row, 0);
    m_fields->addWidget(edit, row, 1);
    m_edits << edit;
    connect(edit, &QLineEdit::textChanged, this, &TDatabasePasswordForm::UpdateApply);
    return edit;
}

// 2 lets a caller tell a cancel from Accepted (1).
void TDatabasePasswordForm::reject() { done(2); }

void TDatabasePasswordForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first edit added takes the focus at every showing.
    if (!m_edits.isEmpty())
        m_edits.first()->setFocus();
}

void TDatabasePasswordForm::UpdateApply()
{
    bool filled = true;
    // `filled` stays true only if no edit is empty; with no edits at all it stays true.
    for (const QLineEdit *e : std::as_const(m_edits))
        filled = filled && !e->text().isEmpty();
    btn_Apply->setEnabled(filled);
}

void TDatabasePasswordForm::btn_ApplyClick()
{
    // Check runs only while every edit is filled; if it refuses, the dialog stays open.
    if (btn_Apply->isEnabled() && Check())
        done(Accepted);
}

bool TDatabasePasswordForm::Refuse(QLineEdit *focus, const QString &message)
{
    ShowMessageDialog(this, MessageKind::Warning, message);
    focus->setFocus();
    return false;
}

bool TDatabasePasswordForm::CheckNewPassword(QLineEdit *password, QLineEdit *repeated)
{
    const QString text = password->text();
    // Order of the checks: match first, then length, then characters. "abcde" (5 characters) is
    // refused, "abcdef" passes the length rule; every refusal focuses the first edit, not the
    // repetition.
    if (text != repeated->text())
        return Refuse(password, QStringLiteral("Введёные пароли не совпадают!"));
    if (text.size() <= 5)
        return Refuse(password, QStringLiteral("Пароль должен быть больше 5 символов!"));
    return CheckCharacters(password);
}

bool TDatabasePasswordForm::CheckCharacters(QLineEdit *password)
{
    if (!IsValidLoginText(password->text()))
        return Refuse(password, QStringLiteral("Пароль должен состоять из латинских букв и цифр!"));
    return true;
}

bool TDatabasePasswordForm::IsCurrentPassword(QLineEdit *entry)
{
    // DatabasePassword is kept scrambled in mode 1, so the entry is compared with its unscrambled
    // text.
    return entry->text() == UnscramblePassword(DatabasePassword, 1);
}

TNewPasswordForm::TNewPasswordForm(QWidget *owner)
    : TDatabasePasswordForm(owner, QStringLiteral("NewPasswordForm"), QStringLiteral("Создание пароля"))
{
    ed_Password = AddEdit(QStringLiteral("ed_Password"), QStringLiteral("Введите пароль"));
    ed_RePassword = AddEdit(QStringLiteral("ed_RePassword"), QStringLiteral("Повторите пароль"));
}

QString TNewPasswordForm::NewPassword() const { return ed_Password->text(); }

bool TNewPasswordForm::Check() { return CheckNewPassword(ed_Password, ed_RePassword); }

TChangePasswordForm::TChangePasswordForm(QWidget *owner)
    : TDatabasePasswordForm(owner, QStringLiteral("ChangePasswordForm"), QStringLiteral("Смена пароля"))
{
    ed_OldPassword = AddEdit(QStringLiteral("ed_OldPassword"), QStringLiteral("Введите текущий пароль"));
    ed_NewPassword = AddEdit(QStringLiteral("ed_NewPassword"), QStringLiteral("Введите новый пароль"));
    ed_RePassword = AddEdit(QStringLiteral("ed_RePassword"), QStringLiteral("Повторите новый пароль"));
}

QString TChangePasswordForm::NewPassword() const { return ed_NewPassword->text(); }

bool TChangePasswordForm::Check()
{
    // A wrong current password is reported before anything about the new one is checked.
    if (!IsCurrentPassword(ed_OldPassword))
        return Refuse(ed_OldPassword, QStringLiteral("Введён неверный текущий пароль!"));
    return CheckNewPassword(ed_NewPassword, ed_RePassword);
}

TDisablePasswordForm::TDisablePasswordForm(QWidget *owner)
    : TDatabasePasswordForm(owner, QStringLiteral("DisablePasswordForm"), QStringLiteral("Сброс пароля"))
{
    ed_Password = AddEdit(QStringLiteral("ed_Password"), QStringLiteral("Введите текущий пароль"));
}

bool TDisablePasswordForm::Check()
{
    // Only equality with the current password counts; length and characters are not checked here.
    if (!IsCurrentPassword(ed_Password))
        return Refuse(ed_Password, QStringLiteral("Введён неверный текущий пароль!"));
    return true;
}

TEnterPasswordForm::TEnterPasswordForm(QWidget *owner)
    : TDatabasePasswordForm(owner, QStringLiteral("EnterPasswordForm"), QStringLiteral("Пароль базы данных"))
{
    ed_Password = AddEdit(QStringLiteral("ed_Password"), QStringLiteral("Введите пароль базы данных"));
}

// Only the characters are checked: no length rule and no comparison with DatabasePassword.
bool TEnterPasswordForm::Check() { return CheckCharacters(ed_Password); }
