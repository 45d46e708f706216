/*
 * Signs a user in: the button is enabled while the login box has text, and a click passes the
 * login and password to SignInUser against the database. On success the user's id and access level
 * go into the CurrentUserID and AccessLevel globals and the dialog closes with Accepted. On
 * failure a warning is shown, the globals keep their values, and the dialog stays open for another
 * try.
 */
#include "core/users/LoginDialogForm.h"

#include "core/base/Dialogs.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/db/Users.h"
#include "core/widgets/TextLimit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLoginDialogForm::TLoginDialogForm(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("LoginDialogForm"));
    setWindowTitle(QStringLiteral("Вход"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    lb_Login = new QLabel(QStringLiteral("Введите логин"), this);
    lb_Login->setObjectName(QStringLiteral("lb_Login"));
    ed_Login = new QLineEdit(this);
    ed_Login->setObjectName(QStringLiteral("ed_Login"));
    // The login column and this box both take 32 characters.
    SetMaxChars(ed_Login, 32);
    ed_Login->setMinimumWidth(170);
    lb_Login->setBuddy(ed_Login);
    lb_Password = new QLabel(QStringLiteral("Введите пароль"), this);
    lb_Password->setObjectName(QStringLiteral("lb_Password"));
    ed_Password = new QLineEdit(this);
    ed_Password->setObjectName(QStringLiteral("ed_Password"));
    // Only the password is masked; the login is shown as typed.
    ed_Password->setEchoMode(QLineEdit::Password);
    SetMaxChars(ed_Password, 32);
    lb_Password->setBuddy(ed_Password);

    btn_OK = new QPushButton(QStringLiteral("&Войти"), this);
    btn_OK->setObjectName(QStringLiteral("btn_OK"));
    btn_OK->setDefault(true);
    btn_OK->setEnabled(false);
    btn_Cancel = new QPushButton(QStringLiteral("&Отмена"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    btn_Cancel->setAutoDefault(false);

    auto *fields = new QGridLayout;
    fields->addWidget(lb_Login, 0, 0);
    fields->addWidget(ed_Login, 0, 1);
    fields->addWidget(lb_Password, 1, 0);
    fields->addWidget(ed_Password, 1, 1);
    fields->setColumnStretch(1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btn_OK);
    buttons->addWidget(btn_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumSize(297, 123);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ed_Login, &QLineEdit::textChanged, this, &TLoginDialogForm::ed_LoginChange);
    // Both boxes drive the same handler, but only the login decides the button: an empty password
    // can still be sent.
    connect(ed_Password, &QLineEdit::textChanged, this, &TLoginDialogForm::ed_LoginChange);
    connect(btn_OK, &QPushButton::clicked, this, &TLoginDialogForm::btn_OKClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &TLoginDialogForm::reject);
}

// Cancelling closes with 2, not QDialog's Rejected (0).
void TLoginDialogForm::reject() { done(2); }

void TLoginDialogForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // At every showing the focus goes to the login, even when it already has text.
    ed_Login->setFocus();
}

// Blanks count: a login of blanks enables the button and then fails.
bool TLoginDialogForm::IsInputFilled() const { return !ed_Login->text().isEmpty(); }

void TLoginDialogForm::ed_LoginChange() { btn_OK->setEnabled(IsInputFilled()); }

void TLoginDialogForm::btn_OKClick()
{
    // Guards the call when the button is activated with an empty login.
    if (!IsInputFilled())
        return;
    // Whether the pair is right is decided by SignInUser alone; the dialog does no checks of its
    // own on the text.
    const std::optional<SignedInUser> user = SignInUser(DB(), ed_Login->text(), ed_Password->text());
    if (!user) {
        ShowMessageDialog(this, MessageKind::Warning, QStringLiteral("Неверный логин или пароль!"));
        // The login is selected, so that typing it again replaces it instead
        // of adding to it.
        ed_Login->setFocus();
        ed_Login->selectAll();
        return;
    }
    // The globals change only here, after a successful sign-in.
    CurrentUserID = user->id;
    AccessLevel = user->accessLevel;
    done(Accepted);
}
