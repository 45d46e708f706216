#include "core/widgets/CatalogFrame.h"

#include "core/base/Clock.h"
#include "core/db/DataModule.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/widgets/MainForm.h"

#include <QHeaderView>
#include <QStatusBar>

int CatalogFocusedRowIndex = -1;

QVector<ListColumn> TBaseCatalogFrame::BaseColumns(const QString &nameCaption, const QVector<ListColumn> &own)
{
    QVector<ListColumn> cols;
    ListColumn id;
    id.name = QStringLiteral("col_ID");
    id.field = QStringLiteral("id");
    id.caption = QStringLiteral("Код");
    id.kind = ListColumn::Integer;
    id.visible = false;
    id.width = id.minWidth = 44;
    id.fixed = true;
    id.alignment = Qt::AlignRight | Qt::AlignVCenter;
    cols << id;
    ListColumn dc;
    dc.name = QStringLiteral("col_DC");
    dc.field = QStringLiteral("dc");
    dc.caption = QStringLiteral("Дата созд.");
    dc.altCaption = QStringLiteral("Дата создания");
    dc.kind = ListColumn::Date;
    dc.visible = false;
    dc.width = dc.minWidth = 60;
    dc.fixed = true;
    dc.alignment = Qt::AlignCenter;
    cols << dc;
    ListColumn name;
    name.name = QStringLiteral("col_Name");
    name.field = QStringLiteral("name");
    name.caption = nameCaption;
    name.width = 128;
    name.minWidth = 64;
    name.iniName = QStringLiteral("Name");
    cols << name;
    cols += own;
    ListColumn comment;
    comment.name = QStringLiteral("col_Comment");
    comment.field = QStringLiteral("comment");
    comment.caption = QStringLiteral("Примечание");
    comment.width = 128;
    comment.minWidth = 72;
    comment.iniName = QStringLiteral("Comment");
    cols << comment;
    ListColumn isDel;
    isDel.name = QStringLiteral("col_IsDel");
    isDel.field = QStringLiteral("is_del");
    isDel.kind = ListColumn::Bool;
    isDel.visible = false;
    isDel.fixed = true;
    cols << isDel;
    return cols;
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

bool TBaseCatalogFrame::CurrentRowDeleted() const { return HasCurrentRow() && MainQuery->isDeleted(Grid->focusedRow()); }

bool TBaseCatalogFrame::GetEditRecEnabled() const { return HasCurrentRow() && !CurrentRowDeleted(); }

bool TBaseCatalogFrame::GetDeleteRecEnabled() const { return HasCurrentRow() && !CurrentRowDeleted(); }

void TBaseCatalogFrame::OpenEditForm(std::uint8_t mode, const QString &logEvent)
{
    Log(logEvent);
    EditMode = mode;
    const bool keepTop = mode != 2;
    const int top = Grid->topRowIndex();
    StatusHintsOff hintsOff;
    SetCellSelect();
    CreateEditRecForm();
    if (keepTop)
        Grid->setTopRowIndex(top);
}

void TBaseCatalogFrame::AddRecExecute()
{
    if (AccessLevel < 2)
        return;
    OpenEditForm(2, QStringLiteral("Add record execute"));
}

void TBaseCatalogFrame::ViewRecExecute()
{
    if (!HasCurrentRow())
        return;
    CurrentRecordID = int(Grid->focusedId());
    OpenEditForm(0, QStringLiteral("View record #%1 execute").arg(CurrentRecordID));
}

void TBaseCatalogFrame::EditRecExecute()
{
    if (!HasCurrentRow())
        return;
    CurrentRecordID = int(Grid->focusedId());
    // Without full access the record opens read-only.
    OpenEditForm(AccessLevel == 2 ? 1 : 0, QStringLiteral("Edit record #%1 execute").arg(CurrentRecordID));
}

void TBaseCatalogFrame::DeleteRecExecute()
{
    if (AccessLevel < 2 || !GetDeleteRecEnabled())
        return;
    SoftDelete();
}

void TBaseCatalogFrame::SoftDelete()
{
    const qint64 id = Grid->focusedId();
    const int focused = Grid->focusedRow();
    Log(QStringLiteral("Delete record %1 execute").arg(id));
    SetCellSelect();
    if (ShowQuestionDialog(OwnerForm(), mkQuestion, QStringLiteral("Вы действительно хотите удалить текущую запись?")) != 1)
        return;
    const int top = Grid->topRowIndex();
    {
        // The record and the rows that go with it leave together or not at all.
        Database &db = DB();
        Transaction transaction(db);
        BeforeSoftDelete(id);
        Statement upd = db.prepare(QStringLiteral("UPDATE %1 SET\ndu=?1,\nuu=?2,\nis_del=1\nWHERE id=?3").arg(TableName()));
        upd.bindDate(1, Today()).bindInt(2, CurrentUserID).bindInt(3, id).exec();
        transaction.commit();
    }
    ExecuteSQL();
    WriteLog(QStringLiteral("MainQuery: Record %1 deleted").arg(id));
    Grid->setTopRowIndex(top);
    Grid->focusRow(focused < Grid->recordCount() ? focused : Grid->recordCount() - 1);
    emit RecordsChanged();
    ShowMessageDialog(OwnerForm(), mkInformation, QStringLiteral("Запись успешно удалена!"));
}

void TBaseCatalogFrame::GridDoubleClick()
{
    if (CurrentRowDeleted())
        ViewRecExecute();
    else
        EditRecExecute();
}

void TBaseCatalogFrame::UpdateStatusBar(QStatusBar *statusBar)
{
    TBaseViewFrame::UpdateStatusBar(statusBar);
    CatalogFocusedRowIndex = Grid->recordCount() > 0 ? Grid->focusedRow() : -1;
}
