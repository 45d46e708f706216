#pragma once
// The form of one owner link of the garage: the owner, the owner and
// responsible marks, the start date and acquisition method, the finish date
// (which ends the link) and a comment. A mark given here is taken from the
// garage's other links in the same transaction as the save.

#include "core/widgets/RecordEditForm.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class TKtDateEdit;
class TGaragesJournalOwnersFrame;
class TLookupList;

class TGaragesJournalOwnersEditRecForm : public TRecordEditForm
{
    Q_OBJECT
public:
    // recordId: the link shown in view and edit mode;
    // ownersFrame: the list that opened the form, which returns to the saved link.
    TGaragesJournalOwnersEditRecForm(QWidget *owner, FormMode mode, int recordId, TGaragesJournalOwnersFrame *ownersFrame);

    QLabel *lb_OwnerName, *lb_IsOwner, *lb_IsResponsible, *lb_StartDate, *lb_MethodName, *lb_FinishDate, *lb_Comment;
    TLookupList *OwnerLookup, *MethodLookup;
    QComboBox *cb_OwnerName, *cb_MethodName;
    QCheckBox *cbx_IsOwner, *cbx_IsResponsible;
    TKtDateEdit *dt_StartDate, *dt_FinishDate;
    QLineEdit *ed_Comment;
    TGaragesJournalOwnersFrame *OwnersFrame;

protected:
    void ReadRecord() override;
    void btn_SaveClick() override;
};
