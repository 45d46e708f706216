#pragma once
// The edit form of one owner: personal and passport data and the privilege.

#include "core/widgets/RecordEditForm.h"

class QComboBox;
class QLineEdit;
class TKtDateEdit;
class TLookupList;

class TOwnersCatalogEditRecForm : public TRecordEditForm
{
    Q_OBJECT
public:
    // recordId: the owner shown in view and edit mode.
    TOwnersCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId);

    QLabel *lb_Name, *lb_BirthDate, *lb_Address, *lb_TelHome, *lb_TelMob, *lb_Email, *lb_PassNum, *lb_PassDate, *lb_PassIssue,
        *lb_Privileges, *lb_Comment;
    QLineEdit *ed_Name, *ed_Address, *ed_TelHome, *ed_TelMob, *ed_Email, *ed_PassNum, *ed_PassIssue, *ed_Comment;
    TKtDateEdit *dt_BirthDate, *dt_PassDate;
    QGroupBox *PassportGroupBox;
    TLookupList *PrivilegeLookup;
    QComboBox *cb_PrivilegeName;

protected:
    void ReadRecord() override;
    void btn_SaveClick() override;
};
