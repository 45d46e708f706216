/*
 * Edits one program user. ReadRecord fills the controls from the database, UpdateLabels keeps the
 * "*" marks of the still-missing required fields current on each change of login, password or
 * access, CheckFields checks in a fixed order, and btn_SaveClick hashes the password and hands the
 * record to SaveUser. m_storedAccess holds the level read from the database, so PasswordRequired
 * can tell a user who already has a password above guest from a new or promoted one. When a user
 * is added while no active user has full access, the level is fixed at full and locked.
 */
#include "core/users/UsersCatalogEditRecForm.h"

#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/UserPasswords.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/db/Users.h"
#include "core/widgets/CodeCombo.h"
#include "core/widgets/GridHelpers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace {
void FocusAndSelect(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
}
} // namespace

TUsersCatalogEditRecForm::TUsersCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId)
    : TRecordEditForm(QStringLiteral("UsersCatalogEditRecForm"), QStringLiteral(" Информация о пользователе "),
                      QStringLiteral("tbl_catalog_users"), owner, mode, recordId)
{
    setWindowTitle(QStringLiteral("Информация о пользователе"));
    // The mark is there from the start; UpdateLabels removes it once a login is typed.
    lb_Name = NewLabel(GroupBox, QStringLiteral("lb_Name"), QStringLiteral("Логин*"));
    // The login column and the sign-in box take 32 characters.
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 32);
    ed_Name->setMinimumWidth(240);
    lb_Access = NewLabel(GroupBox, QStringLiteral("lb_Access"), QStringLiteral("Доступ*"));
    cb_Access = new QComboBox(GroupBox);
    cb_Access->setObjectName(QStringLiteral("cb_Access"));
    AddCodeItems(cb_Access, AccessNames());
    // No level is chosen until the user picks one or ReadRecord selects the stored one; until then
    // ChosenAccess is empty.
    cb_Access->setCurrentIndex(-1);
    lb_Password = NewLabel(GroupBox, QStringLiteral("lb_Password"), QStringLiteral("Пароль"));
    ed_Password = NewEdit(GroupBox, QStringLiteral("ed_Password"), 32);
    ed_Password->setEchoMode(QLineEdit::Password);
    lb_PasswordConfirm = NewLabel(GroupBox, QStringLiteral("lb_PasswordConfirm"), QStringLiteral("Подтверждение"));
    ed_PasswordConfirm = NewEdit(GroupBox, QStringLiteral("ed_PasswordConfirm"), 32);
    ed_PasswordConfirm->setEchoMode(QLineEdit::Password);
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    m_fields->addRow(lb_Name, ed_Name);
    m_fields->addRow(lb_Access, cb_Access);
    m_fields->addRow(lb_Password, ed_Password);
    m_fields->addRow(lb_PasswordConfirm, ed_PasswordConfirm);
    m_fields->addRow(lb_Comment, ed_Comment);

    connect(ed_Name, &QLineEdit::textChanged, this, &TUsersCatalogEditRecForm::UpdateLabels);
    connect(ed_Password, &QLineEdit::textChanged, this, &TUsersCatalogEditRecForm::UpdateLabels);
    connect(cb_Access, &QComboBox::currentIndexChanged, this, &TUsersCatalogEditRecForm::UpdateLabels);
}

void TUsersCatalogEditRecForm::ReadRecord()
{
    // The first user with full access must be able to manage the others.
    if (m_mode == FormMode::Add && CountActiveFullAccessUsers(DB()) == 0) {
        SelectCode(cb_Access, Access::Full);
        // Locked, so the first full-access user cannot be given a lower level.
        SetControlEnabled(cb_Access, false);
    }
    // Nothing is read in Add mode; if ReadUser finds no record, the controls stay empty and
    // m_storedAccess stays unset.
    if (const std::optional<UserRecord> user = m_mode == FormMode::Add ? std::nullopt : ReadUser(DB(), m_recordId)) {
        ed_Name->setText(user->name);
        m_storedAccess = user->accessId;
        // A level the program does not know is no level: the form asks for one.
        SelectCode(cb_Access, *m_storedAccess);
        ed_Comment->setText(user->comment);
    }
    if (m_mode == FormMode::Edit)
        ed_Password->setPlaceholderText(QStringLiteral("без изменений"));
    if (m_mode == FormMode::View) {
        // Nothing to show there: a stored password is never read back.
        m_fields->setRowVisible(ed_Password, false);
        m_fields->setRowVisible(ed_PasswordConfirm, false);
    }
}

bool TUsersCatalogEditRecForm::PasswordRequired() const
{
    const std::optional<Access> access = ChosenAccess();
    // Examples: Add with "limited" requires one; Edit of a stored limited user kept limited does
    // not; Edit of a stored guest raised to limited does; guest access never requires one. An
    // unset m_storedAccess counts like a stored guest.
    return access && *access > Access::Guest && (m_mode == FormMode::Add || !m_storedAccess || *m_storedAccess <= Access::Guest);
}

std::optional<Access> TUsersCatalogEditRecForm::ChosenAccess() const
{
    return CurrentCode<Access>(cb_Access);
}

void TUsersCatalogEditRecForm::UpdateLabels()
{
    lb_Name->setText(ed_Name->text().isEmpty() ? QStringLiteral("Логин*") : QStringLiteral("Логин"));
    // The access mark goes as soon as any level is chosen.
    lb_Access->setText(ChosenAccess() ? QStringLiteral("Доступ") : QStringLiteral("Доступ*"));
    // The password mark shows only while a password is required and the box is still empty.
    lb_Password->setText(PasswordRequired() && ed_Password->text().isEmpty() ? QStringLiteral("Пароль*")
                                                                             : QStringLiteral("Пароль"));
}

bool TUsersCatalogEditRecForm::CheckFields()
{
    // View mode never saves.
    if (m_mode == FormMode::View)
        return false;
    const auto refuse = [this](const QString &message, QWidget *focus) {
        ShowMessageDialog(this, MessageKind::Warning, message);
        // A line edit also gets its text selected, so that typing replaces it; the combo only
        // takes the focus.
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            FocusAndSelect(edit);
        else
            focus->setFocus();
        return false;
    };
    const QString password = ed_Password->text();
    const std::optional<Access> access = ChosenAccess();
    // The login is checked for emptiness before its characters, so an empty login gets its own
    // message.
    if (ed_Name->text().isEmpty())
        return refuse(QStringLiteral("Не заполнено поле \"Логин\"!"), ed_Name);
    if (!IsValidLoginText(ed_Name->text()))
        return refuse(QStringLiteral("Логин должен состоять из латинских букв и цифр!"), ed_Name);
    if (!access)
        return refuse(QStringLiteral("Не заполнено поле \"Доступ\"!"), cb_Access);
    // The access of the first user is fixed and takes no focus: the password is typed next.
    if (password.isEmpty() && PasswordRequired())
        return refuse(QStringLiteral("Не заполнено поле \"Пароль\"!"),
                      cb_Access->isEnabled() ? static_cast<QWidget *>(cb_Access) : ed_Password);
    // The length rule applies only to a typed password above guest: "abc" passes for a guest but
    // is refused for a limited user, and an empty box skips the rule.
    if (!password.isEmpty() && password.size() <= 5 && *access > Access::Guest)
        return refuse(QStringLiteral("Пароль должен быть больше 5 символов!"), ed_Password);
    // Runs on every password, the empty one included.
    if (!IsValidLoginText(password))
        return refuse(QStringLiteral("Пароль должен состоять из латинских букв и цифр!"), ed_Password);
    // The confirmation must equal the password even when both are empty.
    if (ed_PasswordConfirm->text() != password)
        return refuse(QStringLiteral("Пароль и подтверждение не совпадают!"), ed_PasswordConfirm);
    // Only Edit mode checks a lowered level against IsLastFullAccessUser; an added user is never
    // tested here.
    if (m_mode == FormMode::Edit && *access < Access::Full && IsLastFullAccessUser(DB(), m_recordId))
        return refuse(QStringLiteral("Это единственный пользователь с полным доступом: пока есть другие пользователи, "
                                     "его доступ нельзя понизить!"),
                      cb_Access);
    return true;
}

void TUsersCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    // An empty box on edit keeps the stored password.
    const bool newPassword = m_mode == FormMode::Add || !ed_Password->text().isEmpty();
    // In Add mode the password is hashed even when the box is empty.
    const UserRecord user{m_recordId, ed_Name->text(), newPassword ? HashUserPassword(ed_Password->text()) : QString(),
                          *ChosenAccess(), ed_Comment->text()};
    // SaveUser is told whether this is an addition and gets today's date and the signed-in user's
    // id.
    SaveUser(DB(), user, m_mode == FormMode::Add, Today(), CurrentUserID);
    // Saved() runs only after SaveUser returns.
    Saved();
}
