#include "core/users/UsersCatalogEditRecForm.h"

#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/SqlFormat.h"
#include "core/base/UserPasswords.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/db/Users.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/TextLimit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *MakeLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QLineEdit *MakeEdit(const QString &name, int maxChars, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    SetMaxChars(edit, maxChars);
    return edit;
}

void FocusAndSelect(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
}
} // namespace

TUsersCatalogEditRecForm::TUsersCatalogEditRecForm(QWidget *owner, int mode, int recordId)
    : QDialog(owner), m_mode(mode), UsersRecordID(recordId)
{
    setObjectName(QStringLiteral("UsersCatalogEditRecForm"));
    setWindowTitle(QStringLiteral("Информация о пользователе"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    GroupBox = new QGroupBox(QStringLiteral(" Информация о пользователе "), this);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    Fields = new QFormLayout(GroupBox);
    auto *form = Fields;

    lb_Name = MakeLabel(QStringLiteral("lb_Name"), QStringLiteral("Логин*"), GroupBox);
    // The login column and the sign-in box take 32 characters.
    ed_Name = MakeEdit(QStringLiteral("ed_Name"), 32, GroupBox);
    ed_Name->setMinimumWidth(240);
    lb_Access = MakeLabel(QStringLiteral("lb_Access"), QStringLiteral("Доступ*"), GroupBox);
    cb_Access = new QComboBox(GroupBox);
    cb_Access->setObjectName(QStringLiteral("cb_Access"));
    cb_Access->addItems({QStringLiteral("Гостевой"), QStringLiteral("Ограниченный"), QStringLiteral("Полный")});
    cb_Access->setCurrentIndex(-1);
    lb_Password = MakeLabel(QStringLiteral("lb_Password"), QStringLiteral("Пароль"), GroupBox);
    ed_Password = MakeEdit(QStringLiteral("ed_Password"), 32, GroupBox);
    ed_Password->setEchoMode(QLineEdit::Password);
    lb_PasswordConfirm = MakeLabel(QStringLiteral("lb_PasswordConfirm"), QStringLiteral("Подтверждение"), GroupBox);
    ed_PasswordConfirm = MakeEdit(QStringLiteral("ed_PasswordConfirm"), 32, GroupBox);
    ed_PasswordConfirm->setEchoMode(QLineEdit::Password);
    lb_Comment = MakeLabel(QStringLiteral("lb_Comment"), QStringLiteral("Примечание"), GroupBox);
    ed_Comment = MakeEdit(QStringLiteral("ed_Comment"), 256, GroupBox);
    form->addRow(lb_Name, ed_Name);
    form->addRow(lb_Access, cb_Access);
    form->addRow(lb_Password, ed_Password);
    form->addRow(lb_PasswordConfirm, ed_PasswordConfirm);
    form->addRow(lb_Comment, ed_Comment);
    layout->addWidget(GroupBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btn_Save = new QPushButton(QStringLiteral("&Сохранить"), this);
    btn_Save->setObjectName(QStringLiteral("btn_Save"));
    btn_Save->setDefault(true);
    btn_Save->setAutoDefault(false);
    btn_Cancel = new QPushButton(QStringLiteral("&Отмена"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    btn_Cancel->setAutoDefault(false);
    buttons->addWidget(btn_Save);
    buttons->addWidget(btn_Cancel);
    layout->addLayout(buttons);

    connect(ed_Name, &QLineEdit::textChanged, this, &TUsersCatalogEditRecForm::UpdateLabels);
    connect(ed_Password, &QLineEdit::textChanged, this, &TUsersCatalogEditRecForm::UpdateLabels);
    connect(cb_Access, &QComboBox::currentIndexChanged, this, &TUsersCatalogEditRecForm::UpdateLabels);
    connect(btn_Save, &QPushButton::clicked, this, &TUsersCatalogEditRecForm::btn_SaveClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &TUsersCatalogEditRecForm::reject);
}

void TUsersCatalogEditRecForm::reject() { done(2); }

void TUsersCatalogEditRecForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TUsersCatalogEditRecForm::FormShow()
{
    Database &db = DB();
    if (m_mode == 2) {
        setWindowTitle(QStringLiteral("Ввод новой записи"));
        // The first user with full access must be able to manage the others.
        if (CountActiveFullAccessUsers(db) == 0) {
            cb_Access->setCurrentIndex(2);
            SetControlEnabled(cb_Access, false);
        }
        Statement q = db.prepare(QStringLiteral("SELECT IFNULL(MAX(id), 0) AS last_id\nFROM tbl_catalog_users"));
        UsersRecordID = q.step() ? int(q.integer(QStringLiteral("last_id"))) + 1 : 1;
    } else {
        setWindowTitle(m_mode == 1 ? QStringLiteral("Редактирование записи") : QStringLiteral("Просмотр записи"));
        Statement q = db.prepare(QStringLiteral("SELECT name, access_id, comment FROM tbl_catalog_users WHERE id=?1"));
        q.bindInt(1, UsersRecordID);
        if (q.step()) {
            ed_Name->setText(q.text(QStringLiteral("name")));
            m_storedAccess = int(q.integer(QStringLiteral("access_id")));
            cb_Access->setCurrentIndex(m_storedAccess >= 0 && m_storedAccess <= 2 ? m_storedAccess : -1);
            ed_Comment->setText(q.text(QStringLiteral("comment")));
        }
    }
    if (m_mode == 1)
        ed_Password->setPlaceholderText(QStringLiteral("без изменений"));
    if (m_mode == 0) {
        // Nothing to show there: a stored password is never read back.
        Fields->setRowVisible(ed_Password, false);
        Fields->setRowVisible(ed_PasswordConfirm, false);
        DisableEditControls(this);
        btn_Save->hide();
        btn_Cancel->setText(QStringLiteral("&Закрыть"));
        btn_Cancel->setDefault(true);
        btn_Cancel->setFocus();
    } else {
        ed_Name->setFocus();
    }
    UpdateLabels();
    setWindowTitle(windowTitle() + QStringLiteral(" #%1").arg(UsersRecordID));
}

bool TUsersCatalogEditRecForm::PasswordRequired() const
{
    return cb_Access->currentIndex() > 0 && (m_mode == 2 || m_storedAccess <= 0);
}

void TUsersCatalogEditRecForm::UpdateLabels()
{
    lb_Name->setText(ed_Name->text().isEmpty() ? QStringLiteral("Логин*") : QStringLiteral("Логин"));
    lb_Access->setText(cb_Access->currentIndex() < 0 ? QStringLiteral("Доступ*") : QStringLiteral("Доступ"));
    lb_Password->setText(PasswordRequired() && ed_Password->text().isEmpty() ? QStringLiteral("Пароль*")
                                                                             : QStringLiteral("Пароль"));
}

bool TUsersCatalogEditRecForm::CheckFields()
{
    if (m_mode == 0)
        return false;
    const auto refuse = [this](const QString &message, QWidget *focus) {
        ShowMessageDialog(this, mkWarning, message);
        if (auto *edit = qobject_cast<QLineEdit *>(focus))
            FocusAndSelect(edit);
        else
            focus->setFocus();
        return false;
    };
    const QString password = ed_Password->text();
    const int access = cb_Access->currentIndex();
    if (ed_Name->text().isEmpty())
        return refuse(QStringLiteral("Не заполнено поле \"Логин\"!"), ed_Name);
    if (!IsValidLoginText(ed_Name->text()))
        return refuse(QStringLiteral("Логин должен состоять из латинских букв и цифр!"), ed_Name);
    if (access < 0)
        return refuse(QStringLiteral("Не заполнено поле \"Доступ\"!"), cb_Access);
    if (password.isEmpty() && PasswordRequired())
        return refuse(QStringLiteral("Не заполнено поле \"Пароль\"!"), ed_Password);
    if (!password.isEmpty() && password.size() <= 5 && access > 0)
        return refuse(QStringLiteral("Пароль должен быть больше 5 символов!"), ed_Password);
    if (!IsValidLoginText(password))
        return refuse(QStringLiteral("Пароль должен состоять из латинских букв и цифр!"), ed_Password);
    if (ed_PasswordConfirm->text() != password)
        return refuse(QStringLiteral("Пароль и подтверждение не совпадают!"), ed_PasswordConfirm);
    if (m_mode == 1 && access < 2 && IsLastFullAccessUser(DB(), UsersRecordID))
        return refuse(QStringLiteral("Это единственный пользователь с полным доступом: пока есть другие пользователи, "
                                     "его доступ нельзя понизить!"),
                      cb_Access);
    return true;
}

void TUsersCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    Database &db = DB();
    const QString name = TrimSQLText(ed_Name->text());
    const QString comment = TrimSQLText(ed_Comment->text());
    const int access = cb_Access->currentIndex();
    // An empty box on edit keeps the stored password.
    const bool newPassword = m_mode == 2 || !ed_Password->text().isEmpty();
    const QString password = newPassword ? HashUserPassword(ed_Password->text()) : QString();
    if (m_mode == 1) {
        Statement q = db.prepare(newPassword ? QStringLiteral("UPDATE tbl_catalog_users SET\ndu=?1,\nuu=?2,\nname=?3,\n"
                                                              "access_id=?4,\ncomment=?5,\npassword=?7\nWHERE id=?6")
                                             : QStringLiteral("UPDATE tbl_catalog_users SET\ndu=?1,\nuu=?2,\nname=?3,\n"
                                                              "access_id=?4,\ncomment=?5\nWHERE id=?6"));
        q.bindDate(1, Today()).bindInt(2, CurrentUserID).bindText(3, name).bindInt(4, access).bindText(5, comment).bindInt(6, UsersRecordID);
        if (newPassword)
            q.bindText(7, password);
        q.exec();
    } else {
        Statement q = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_users VALUES (\n?1, ?2,\n?3, NULL, NULL,\n?4,\n?5,\n?6,\n?7, 0)"));
        q.bindInt(1, UsersRecordID).bindDate(2, Today()).bindInt(3, CurrentUserID).bindText(4, name).bindText(5, password);
        q.bindInt(6, access).bindText(7, comment).exec();
    }
    CurrentRecordID = UsersRecordID;
    WriteLog(objectName() + QStringLiteral(": Record #%1 was %2").arg(UsersRecordID).arg(m_mode == 1 ? QStringLiteral("edited") : QStringLiteral("added")));
    done(1);
}
