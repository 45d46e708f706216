#pragma once
// The form of one program user: login, access level, password (typed twice),
// comment. A stored password is never shown: on edit an empty password box
// keeps it.

#include "core/base/Vars.h"
#include "core/widgets/RecordEditForm.h"

#include <optional>

class QComboBox;

class TUsersCatalogEditRecForm : public TRecordEditForm
{
    Q_OBJECT
public:
    // recordId: the user shown in view and edit mode.
    TUsersCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId);

    QLabel *lb_Name, *lb_Access, *lb_Password, *lb_PasswordConfirm, *lb_Comment;
    QLineEdit *ed_Name, *ed_Password, *ed_PasswordConfirm, *ed_Comment;
    QComboBox *cb_Access;

protected:
    void ReadRecord() override;
    // The password's mark follows the access level, so the marks are set here
    // rather than by required fields.
    void UpdateLabels() override;
    // The checks run in a fixed order, each with its own message.
    bool CheckFields() override;
    void btn_SaveClick() override;

private:
    // A password must be typed: access above guest, and no stored password
    // that already passed that rule (a new user, or a guest being promoted).
    bool PasswordRequired() const;
    // The level chosen in cb_Access; none while no item is.
    std::optional<Access> ChosenAccess() const;

    std::optional<Access> m_storedAccess;
};
