#pragma once
// The form of one vehicle link of the garage: the vehicle, the day it was
// put in, the day the place was vacated (which ends the link) and a comment.

#include "core/widgets/RecordEditForm.h"

class QComboBox;
class QLineEdit;
class TKtDateEdit;
class TGaragesJournalVehiclesFrame;
class TLookupList;

class TGaragesJournalVehiclesEditRecForm : public TRecordEditForm
{
    Q_OBJECT
public:
    // recordId: the link shown in view and edit mode;
    // vehiclesFrame: the list that opened the form, which returns to the saved link.
    TGaragesJournalVehiclesEditRecForm(QWidget *owner, FormMode mode, int recordId, TGaragesJournalVehiclesFrame *vehiclesFrame);

    QLabel *lb_VehicleName, *lb_StartDate, *lb_FinishDate, *lb_Comment;
    TLookupList *VehicleLookup;
    QComboBox *cb_VehicleName;
    TKtDateEdit *dt_StartDate, *dt_FinishDate;
    QLineEdit *ed_Comment;
    TGaragesJournalVehiclesFrame *VehiclesFrame;

protected:
    void ReadRecord() override;
    void btn_SaveClick() override;
};
