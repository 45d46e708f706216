#pragma once
// The form of one program user: login, access level, password (typed twice),
// comment. A stored password is never shown: on edit an empty password box
// keeps it.

#include <QDialog>

class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TUsersCatalogEditRecForm : public QDialog
{
    Q_OBJECT
public:
    // mode: 0 view, 1 edit, 2 add; recordId: the user shown in modes 0 and 1.
    TUsersCatalogEditRecForm(QWidget *owner, int mode, int recordId);

    QGroupBox *GroupBox;
    QLabel *lb_Name, *lb_Access, *lb_Password, *lb_PasswordConfirm, *lb_Comment;
    QLineEdit *ed_Name, *ed_Password, *ed_PasswordConfirm, *ed_Comment;
    QComboBox *cb_Access;
    QPushButton *btn_Save, *btn_Cancel;

    // Closing in any way but a save gives 2 (Cancel).
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void UpdateLabels();
    // A password must be typed: access above guest, and no stored password
    // that already passed that rule (a new user, or a guest being promoted).
    bool PasswordRequired() const;
    bool CheckFields();
    void btn_SaveClick();

    QFormLayout *Fields;
    int m_mode;
    int UsersRecordID;
    int m_storedAccess = -1;
    bool m_shown = false;
};
