#pragma once
// The edit form of one garage place: its name, type and comment. The
// balance is shown nowhere here; a new garage starts with the balance its
// record carries (0 here) and an edit never writes it: only money
// operations change it.

#include "catalogs/records/CatalogRecords.h"
#include "core/widgets/RecordEditForm.h"

class QComboBox;
class QLineEdit;
class TLookupList;

class TGaragesCatalogEditRecForm : public TRecordEditForm
{
    Q_OBJECT
public:
    // recordId: the garage shown in view and edit mode.
    TGaragesCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId);

    QLabel *lb_Name, *lb_GaragesTypes, *lb_Comment;
    QLineEdit *ed_Name, *ed_Comment;
    TLookupList *GarageTypeLookup;
    QComboBox *cb_GarageTypeName;

protected:
    void ReadRecord() override;
    // Writes the garage the form hands back (Record) once CheckFields passes.
    void btn_SaveClick() override;
    // The garage as the fields hold it; a new garage starts at a balance of 0.
    virtual GarageRecord Record() const;
    // The garages' own rule (NextGarageId), the same as the garages journal's.
    int NextRecordId() const override;
};
