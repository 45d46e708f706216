#include "core/widgets/CatalogFrame.h"

#include "core/db/DataModule.h"
#include "core/base/Vars.h"

#include <QHeaderView>
#include <QStatusBar>

int CatalogFocusedRowIndex = -1;

QVector<ListColumn> TBaseCatalogFrame::BaseColumns(const QString &nameCaption, const QVector<ListColumn> &own)
{
    ListColumn name;
    name.name = QStringLiteral("col_Name");
    name.field = QStringLiteral("name");
    name.caption = nameCaption;
    name.width = 128;
    name.minWidth = 64;
    name.iniName = QStringLiteral("Name");
    return FrameColumns(QVector<ListColumn>{name} + own);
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
    if (std::unique_ptr<QDialog> form = NewEditForm(OwnerForm(), EditMode, CurrentRecordID))
        form->exec();
    TBaseViewFrame::CreateEditRecForm();
}

void TBaseCatalogFrame::DeleteRecExecute()
{
    if (AccessLevel < 2 || !GetDeleteRecEnabled())
        return;
    SoftDelete();
}

void TBaseCatalogFrame::SoftDelete()
{
    SoftDeleteRow(TableName(), [this](qint64 id) { BeforeSoftDelete(id); });
}

void TBaseCatalogFrame::UpdateStatusBar(QStatusBar *statusBar)
{
    TBaseViewFrame::UpdateStatusBar(statusBar);
    CatalogFocusedRowIndex = Grid->recordCount() > 0 ? Grid->focusedRow() : -1;
}
