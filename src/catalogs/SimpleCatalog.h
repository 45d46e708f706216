#pragma once
// The catalog list that refuses to delete a row still in use (acquisition
// methods, garage types, privileges, vehicles); the edit form of a row's name
// and comment (acquisition methods, garage types, and privileges, which add
// their discount rows); and the catalogs that hold a name and a comment and
// nothing else (acquisition methods, garage types), each made of one
// NameCommentCatalog declaration (NameCommentCatalogs.h).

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

// What a catalog of a name and a comment and nothing else is made of.
struct NameCommentCatalog {
    const char *frameName;    // the list's object name, "MethodsCatalogFrame"
    const char *formName;     // the edit form's object name
    const char *title;        // GetTitle
    const char *groupCaption; // the edit form's group box
    const char *table;
    const char *alias;        // the table's alias in the list SELECT
    const char *iniSection;
    int lastFrameCode;        // the main window's LastFrame code of the list
    CatalogUse inUse;         // the rows that keep a record from being deleted
    const char *inUseWarning;
};

template <const NameCommentCatalog &C>
class TNameCommentCatalogEditRecForm final : public TSimpleCatalogEditRecForm
{
public:
    // mode: 0 view, 1 edit, 2 add; recordId: the row shown in modes 0 and 1.
    TNameCommentCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId)
        : TSimpleCatalogEditRecForm(QString::fromUtf8(C.formName), QString::fromUtf8(C.groupCaption), QString::fromUtf8(C.table),
                                    owner, mode, recordId)
    {
    }
};

template <const NameCommentCatalog &C>
class TNameCommentCatalogFrame final : public TSimpleCatalogFrame
{
    TRELLUN_VIEW_SINGLETON(TNameCommentCatalogFrame)
public:
    static constexpr int LastFrameCode = C.lastFrameCode;

    QString GetTitle() const override { return QString::fromUtf8(C.title); }

protected:
    QString IniSection() const override { return QString::fromUtf8(C.iniSection); }
    QString TableName() const override { return QString::fromUtf8(C.table); }
    QString ListSelect() const override
    {
        return QStringLiteral("SELECT * FROM %1 %2").arg(QString::fromUtf8(C.table), QString::fromUtf8(C.alias));
    }
    QString ActiveRowsFilter() const override { return QStringLiteral("WHERE (NOT %1.is_del)").arg(QString::fromUtf8(C.alias)); }
    std::unique_ptr<QDialog> NewEditForm(QWidget *owner, FormMode mode, int recordId) override
    {
        return std::make_unique<TNameCommentCatalogEditRecForm<C>>(owner, mode, recordId);
    }
    CatalogUse InUse() const override { return C.inUse; }
    QString InUseWarning() const override { return QString::fromUtf8(C.inUseWarning); }

private:
    TNameCommentCatalogFrame() : TSimpleCatalogFrame(QString::fromUtf8(C.frameName)) {}
};
