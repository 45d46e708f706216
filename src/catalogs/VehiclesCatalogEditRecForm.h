#pragma once
// The edit form of one vehicle: registration number, brand, owner, comment.

#include "core/widgets/RecordEditForm.h"

class QComboBox;
class QLineEdit;
class TLookupList;

class TVehiclesCatalogEditRecForm : public TRecordEditForm
{
    Q_OBJECT
public:
    // recordId: the vehicle shown in view and edit mode.
    TVehiclesCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId);

    QLabel *lb_Name, *lb_Brand, *lb_OwnerName, *lb_Comment;
    QLineEdit *ed_Name, *ed_Brand, *ed_Comment;
    TLookupList *OwnerLookup;
    QComboBox *cb_OwnerName;

protected:
    void ReadRecord() override;
    void btn_SaveClick() override;
};
