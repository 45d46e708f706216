#pragma once
// The small dialogs of the database password: create one, change it,
// confirm the current one before it is removed, and type the password of a
// file the stored one does not open. Each closes with 1 only when its checks
// pass; the caller then uses the password.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// What the three have in common: masked edits of at most 32 characters,
// "&Применить" (default, enabled while every edit is filled) and "&Отмена".
class TDatabasePasswordForm : public QDialog
{
    Q_OBJECT
public:
    QPushButton *btn_Apply, *btn_Cancel;

    void reject() override;

protected:
    TDatabasePasswordForm(QWidget *owner, const QString &name, const QString &caption);
    QLineEdit *AddEdit(const QString &name, const QString &label);
    void showEvent(QShowEvent *event) override;
    // Shows the warning, moves the focus there and returns false.
    bool Refuse(QLineEdit *focus, const QString &message);
    // The checks of a new password and its repetition.
    bool CheckNewPassword(QLineEdit *password, QLineEdit *repeated);
    // Latin letters and digits only, the characters the settings file can keep.
    bool CheckCharacters(QLineEdit *password);
    // Whether the entry is the database's current password.
    bool IsCurrentPassword(QLineEdit *entry);
    virtual bool Check() = 0;

private:
    void UpdateApply();
    void btn_ApplyClick();

    QList<QLineEdit *> m_edits;
    class QGridLayout *m_fields;
};

class TNewPasswordForm : public TDatabasePasswordForm
{
    Q_OBJECT
public:
    explicit TNewPasswordForm(QWidget *owner);
    QLineEdit *ed_Password, *ed_RePassword;
    QString NewPassword() const;

protected:
    bool Check() override;
};

class TChangePasswordForm : public TDatabasePasswordForm
{
    Q_OBJECT
public:
    explicit TChangePasswordForm(QWidget *owner);
    QLineEdit *ed_OldPassword, *ed_NewPassword, *ed_RePassword;
    QString NewPassword() const;

protected:
    bool Check() override;
};

class TDisablePasswordForm : public TDatabasePasswordForm
{
    Q_OBJECT
public:
    explicit TDisablePasswordForm(QWidget *owner);
    QLineEdit *ed_Password;

protected:
    bool Check() override;
};

// Asked at start-up when no stored password opens the encrypted database.
class TEnterPasswordForm : public TDatabasePasswordForm
{
    Q_OBJECT
public:
    explicit TEnterPasswordForm(QWidget *owner);
    QLineEdit *ed_Password;

protected:
    bool Check() override;
};
