#pragma once
// The base of every catalog view: the list from the SELECT its catalog
// supplies, add / view / edit through the catalog's edit form, soft delete,
// and the state queries the main window combines with the access level.

#include "core/widgets/ViewFrame.h"

#include <QDialog>
#include <memory>

class TBaseCatalogFrame : public TBaseViewFrame
{
    Q_OBJECT
public:
    ViewKind GetViewKind() const override { return ViewKind::Catalog; }

    // Shows the catalog's edit form for EditMode and CurrentRecordID, then
    // re-queries (also after a cancel or a view).
    void CreateEditRecForm() override;
    void ExecuteSQL() override;
    void DeleteRecExecute() override;

    bool GetAddRecEnabled() const override { return true; }

    // The base columns: id, creation date, name, comment, is-deleted; derived
    // frames insert theirs between name and comment.
    static QVector<ListColumn> BaseColumns(const QString &nameCaption = QStringLiteral("Наименование"),
                                           const QVector<ListColumn> &own = {});

protected:
    using TBaseViewFrame::TBaseViewFrame;
    QVector<ListColumn> Columns() const override { return BaseColumns(); }
    QVector<FrameItem> PopupItems() const override;

    // The catalog's table, which the soft delete updates.
    virtual QString TableName() const = 0;
    // The list SELECT without the soft-delete filter, and that filter (a
    // WHERE or AND line), added while deleted rows are hidden.
    virtual QString ListSelect() const = 0;
    virtual QString ActiveRowsFilter() const = 0;
    // The catalog's edit form, given its mode and the
    // id of the record it shows.
    virtual std::unique_ptr<QDialog> NewEditForm(QWidget *owner, FormMode mode, int recordId) = 0;

    // The soft delete itself, after the catalog's own checks.
    void SoftDelete();
    // Removes rows that go with the record, after the yes and before the
    // update, inside the delete's transaction.
    virtual void BeforeSoftDelete(qint64 id) { Q_UNUSED(id); }
};
