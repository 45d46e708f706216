#pragma once
// Catalogs that hold a name and a comment only (acquisition methods, garage
// types): the list that refuses to delete a row still in use, and the edit
// form that adds, edits or shows one row.

#include "catalogs/records/NamedRecords.h"
#include "core/widgets/RecordEditForm.h"
#include "core/widgets/CatalogFrame.h"

class TSimpleCatalogFrame : public TBaseCatalogFrame
{
    Q_OBJECT
public:
    void DeleteRecExecute() override;

protected:
    using TBaseCatalogFrame::TBaseCatalogFrame;
    // The rows in use that point to the record and keep it.
    virtual CatalogUse InUse() const = 0;
    virtual QString InUseWarning() const = 0;
};

class TSimpleCatalogEditRecForm : public TRecordEditForm
{
    Q_OBJECT
public:
    QLabel *lb_Name, *lb_Comment;
    QLineEdit *ed_Name, *ed_Comment;

protected:
    // recordId: the row shown in view and edit mode.
    TSimpleCatalogEditRecForm(const QString &name, const QString &groupCaption, const QString &table, QWidget *owner,
                              FormMode mode, int recordId);

    // A form with rows of its own beside the record loads them once the
    // record id is known (also in add mode), and saves them with the record
    // in one transaction.
    virtual void LoadDetails() {}
    virtual void SaveRecord(const NamedRecord &record);

    void ReadRecord() override;
    void btn_SaveClick() override;
};
