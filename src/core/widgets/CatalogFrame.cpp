/*
 * Implements the behaviour shared by catalog views on top of the hooks a concrete catalog
 * supplies. ExecuteSQL builds the list query from ListSelect, adds ActiveRowsFilter unless
 * ShowDeleted is set, and loads the rows. Add, view and edit open the catalog's own form and then
 * hand over to the base frame. Deleting needs Full access and an enabled delete, and passes
 * TableName and BeforeSoftDelete to SoftDeleteRow.
 */
#include "core/widgets/CatalogFrame.h"

#include "core/db/DataModule.h"
#include "core/base/Vars.h"


QVector<ListColumn> TBaseCatalogFrame::BaseColumns(const QString &nameCaption, const QVector<ListColumn> &own)
{
    return FrameColumns(QVector<ListColumn>{GridColumn(QStringLiteral("col_Name"), QStringLiteral("name"), nameCaption, {}, 128, 64,
                                                       QStringLiteral("Name"))}
                        + own);
}

QVector<FrameItem> TBaseCatalogFrame::PopupItems() const
{
    return {FrameItem::RecAdd,      FrameItem::RecView,   FrameItem::RecEdit,       FrameItem::RecDelete,
            FrameItem::RecPrint,    FrameItem::Separator, FrameItem::ShowColumns,   FrameItem::Separator,
            FrameItem::RecWrapInCell, FrameItem::RecShowDel};
}

void TBaseCatalogFrame::ExecuteSQL()
{
    QString sql = ListSelect();
    if (!ShowDeleted)
        sql += QLatin1Char('\n') + ActiveRowsFilter();
    LoadRows(sql);
}

void TBaseCatalogFrame::CreateEditRecForm()
{
    // A null form skips straight to the base frame's handling.
    if (std::unique_ptr<QDialog> form = NewEditForm(OwnerForm(), EditMode, CurrentRecordID))
        form->exec();
    TBaseViewFrame::CreateEditRecForm();
}

void TBaseCatalogFrame::DeleteRecExecute()
{
    if (AccessLevel < Access::Full || !GetDeleteRecEnabled())
        return;
    SoftDelete();
}

void TBaseCatalogFrame::SoftDelete()
{
    SoftDeleteRow(TableName(), [this](qint64 id) { BeforeSoftDelete(id); });
}
