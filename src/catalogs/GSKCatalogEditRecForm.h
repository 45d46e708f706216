#pragma once
// The cooperative's own details: one row of tbl_catalog_gsk, always id 1,
// added by the first save and edited from then on.

#include "catalogs/records/CatalogRecords.h"
#include "core/widgets/RecordEditForm.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class TLookupList;
class ViewHost;

class TGSKCatalogEditRecForm : public TRecordEditForm
{
    Q_OBJECT
public:
    // mode: View or Edit (turns to Add while the row does not exist).
    TGSKCatalogEditRecForm(QWidget *owner, FormMode mode);

    QLabel *lb_Name, *lb_Address, *lb_TelGor, *lb_TelMob, *lb_Email, *lb_INN, *lb_KPP, *lb_Bank, *lb_BossName,
        *lb_AccountantName, *lb_Comment;
    QLineEdit *ed_Name, *ed_Address, *ed_TelGor, *ed_TelMob, *ed_Email, *ed_INN, *ed_KPP, *ed_Comment;
    QPlainTextEdit *mem_Bank;
    TLookupList *BossLookup, *AccountantLookup;
    QComboBox *cb_BossName, *cb_AccountantName;

protected:
    // Reads row 1 itself: the details have no id to allocate or show.
    void FormShow() override;
    // Fills the fields from the details read on show.
    void ReadRecord() override;
    void btn_SaveClick() override;

private:
    std::optional<GskRecord> m_read;
};

// The main window's details command: shows the form (view mode below full
// access), then refreshes the hosted view so that changed names show.
void act_CatalogGSKExecute(ViewHost *host);
