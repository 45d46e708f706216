/*
 * Supplies the shared journal behaviour: its popup menu, a full read from the subclass's SELECT
 * and parameters, and a delete that soft-deletes into the subclass's table or else refuses.
 */
#include "core/widgets/JournalFrame.h"

#include "core/base/Dialogs.h"
#include "core/base/Vars.h"

QVector<FrameItem> TBaseJournalFrame::PopupItems() const
{
    return {FrameItem::RecView,   FrameItem::RecEdit,     FrameItem::RecPrint,     FrameItem::Separator,
            FrameItem::ShowColumns, FrameItem::Separator, FrameItem::RecWrapInCell};
}

void TBaseJournalFrame::ExecuteSQL()
{
    const QString sql = ListSelect(ShowDeleted);
    // An empty SELECT clears the query without running anything, so the journal lists no rows.
    if (sql.isEmpty()) {
        MainQuery->clear();
        return;
    }
    LoadRows(sql, ListParams());
}

void TBaseJournalFrame::DeleteRecExecute()
{
    // Below full access, or with deletes off, nothing happens and no warning is shown.
    if (AccessLevel < Access::Full || !GetDeleteRecEnabled())
        return;
    if (const QString table = DeletedTable(); !table.isEmpty()) {
        SoftDeleteRow(table);
        return;
    }
    // No soft-delete table: logs the focused row's id and refuses with a warning.
    Log(QStringLiteral("Delete record %1 execute").arg(Grid->focusedId()));
    ShowMessageDialog(OwnerForm(), MessageKind::Warning, QStringLiteral("Удаление записи невозможно!"));
}
