/*
 * Implements the behaviour every list view shares. A process-wide table maps each record command
 * to the main window's action, and BuildFrame hands those actions to the frame's toolbar and
 * context menu. AfterConstruction builds the frame once and opens the list. Add, view and edit all
 * go through OpenEditForm, which records the mode, silences status-bar hints while the edit form
 * is open and restores the scroll position. UpdateStatusBar refreshes CurrentRecordID from the
 * grid's focus, and LoadRows uses that ID to keep the focus after a re-query.
 */
#include "core/widgets/ViewFrame.h"

#include "core/widgets/ViewHost.h"
#include "core/widgets/GridHelpers.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace {
// Filled through SetRecordAction; a later call for the same command replaces the earlier action.
QHash<FrameItem, QAction *> recordActions;
} // namespace

void SetRecordAction(FrameItem command, QAction *action) { recordActions.insert(command, action); }
// nullptr for a command that no action was set for.
QAction *RecordAction(FrameItem command) { return recordActions.value(command); }

TBaseViewFrame::TBaseViewFrame(const QString &name, QWidget *parent) : TListFrame(name, parent) {}

TBaseViewFrame::~TBaseViewFrame() = default;

void TBaseViewFrame::BuildFrame()
{
    // The flag makes repeated calls harmless, so an override that extends this can call it without
    // building twice.
    if (m_built)
        return;
    m_built = true;
    // Walks every FrameItem value from RecAdd to RecWrapInCell; a command without a set action
    // gets nullptr.
    for (int item = int(FrameItem::RecAdd); item <= int(FrameItem::RecWrapInCell); ++item)
        SetListAction(FrameItem(item), RecordAction(FrameItem(item)));
    GridPopupMenu = BuildList({QStringLiteral("GridPopupMenu"), true});
    MainQuery = Grid->model();
    // Picks the toggle actions of the ID and comment columns out of the list's toggles by column
    // name; a view without one leaves its pointer null.
    for (const auto &t : m_toggles) {
        if (t.first.column == QLatin1String("col_ID"))
            act_ShowID = t.second;
        if (t.first.column == QLatin1String("col_Comment"))
            act_ShowComment = t.second;
    }
}

QVector<TListFrame::OptionalColumn> TBaseViewFrame::ToggledColumns() const
{
    // ID always comes first and Comment last, with the view's own optional columns between them.
    QVector<OptionalColumn> toggles{{QStringLiteral("col_ID"), QStringLiteral("ID"), QStringLiteral("Код"), false}};
    toggles += OptionalColumns();
    toggles.append({QStringLiteral("col_Comment"), QStringLiteral("Comment"), QStringLiteral("Примечание"), true});
    return toggles;
}

QList<QAction *> TBaseViewFrame::ItemActions(const QVector<FrameItem> &items) const
{
    QList<QAction *> actions;
    for (FrameItem item : items) {
        if (item == FrameItem::Separator)
            actions << nullptr;
        else if (item == FrameItem::ShowColumns) {
            // The submenu exists once the context menu is built; a toolbar built before it goes without.
            if (QMenu *columns = ColumnsMenu())
                actions << columns->menuAction();
        }
        else if (QAction *action = ListAction(item))
            actions << action;
    }
    return actions;
}

QVector<FrameItem> TBaseViewFrame::ToolBarItems() const
{
    return {FrameItem::RecAdd,       FrameItem::RecView,   FrameItem::RecEdit,         FrameItem::RecDelete, FrameItem::Separator,
            FrameItem::CatalogPrint, FrameItem::Separator, FrameItem::RecSearch, FrameItem::RecSearchNext};
}

QVector<FrameItem> TBaseViewFrame::RecordCommands() const
{
    return {FrameItem::RecAdd,        FrameItem::RecView,  FrameItem::RecEdit,      FrameItem::RecDelete,  FrameItem::RecSearch,
            FrameItem::RecSearchNext, FrameItem::RecPrint, FrameItem::CatalogPrint, FrameItem::RecShowDel, FrameItem::RecWrapInCell};
}

void TBaseViewFrame::AfterConstruction()
{
    // BuildFrame runs first, so the list opens into a built frame.
    BuildFrame();
    OpenList();
}

void TBaseViewFrame::BaseDestroyFrame()
{
    WriteIniFile();
    // A frame without a parent is not hidden here.
    if (parentWidget())
        hide();
}

void TBaseViewFrame::ReleaseBorrowed()
{
    // The hosted frame stays on screen and is only re-queried to show what changed; any other
    // frame is destroyed.
    if (m_hosted)
        ExecuteSQL();
    else
        DestroyFrame();
}

bool TBaseViewFrame::GetEditRecEnabled() const { return CurrentRowLive(); }

bool TBaseViewFrame::GetDeleteRecEnabled() const { return CurrentRowLive(); }

void TBaseViewFrame::OpenEditForm(FormMode mode, const QString &logEvent)
{
    Log(logEvent);
    EditMode = mode;
    // Only view and edit restore the scroll position; after Add the re-query alone places the
    // grid.
    const bool keepTop = mode != FormMode::Add;
    const int top = Grid->topRowIndex();
    // Hints stay off until OpenEditForm returns, covering the form CreateEditRecForm opens.
    StatusHintsOff hintsOff;
    SetCellSelect();
    CreateEditRecForm();
    if (keepTop)
        Grid->setTopRowIndex(top);
}

void TBaseViewFrame::AddRecExecute()
{
    // Without full access Add does nothing, unlike edit, which falls back to view.
    if (AccessLevel < Access::Full)
        return;
    OpenEditForm(FormMode::Add, QStringLiteral("Add record execute"));
}

void TBaseViewFrame::ViewRecExecute()
{
    if (!HasCurrentRow())
        return;
    // Storing the focused ID lets the re-query afterwards keep the focus on this record.
    CurrentRecordID = int(Grid->focusedId());
    OpenEditForm(FormMode::View, QStringLiteral("View record #%1 execute").arg(CurrentRecordID));
}

void TBaseViewFrame::EditRecExecute()
{
    if (!HasCurrentRow())
        return;
    CurrentRecordID = int(Grid->focusedId());
    // Without full access the record opens read-only.
    OpenEditForm(AccessLevel == Access::Full ? FormMode::Edit : FormMode::View, QStringLiteral("Edit record #%1 execute").arg(CurrentRecordID));
}

void TBaseViewFrame::GridDoubleClick()
{
    // A deleted row opens read-only; a live one goes through edit, which still checks access.
    if (CurrentRowDeleted())
        ViewRecExecute();
    else
        EditRecExecute();
}

void TBaseViewFrame::RowDeleted(qint64 id)
{
    WriteLog(QStringLiteral("MainQuery: Record %1 deleted").arg(id));
    emit RecordsChanged();
}

void TBaseViewFrame::LoadRows(const QString &selectSql, const SqlParams &params)
{
    // CurrentRecordID becomes the row the inherited overload refocuses.
    LoadRows(selectSql, params, CurrentRecordID);
}

bool TBaseViewFrame::GetSearchNextRecEnabled() const { return !SearchText.isEmpty(); }
bool TBaseViewFrame::GetShowDelRecChecked() const { return ShowDeleted; }
bool TBaseViewFrame::GetWrapInCellChecked() const { return WrapInCell; }

void TBaseViewFrame::ShowDelExecute()
{
    // The query runs again at once, so deleted rows appear or vanish as soon as the option is
    // toggled.
    ShowDeleted = !ShowDeleted;
    ExecuteSQL();
}

QString &TBaseViewFrame::OwnSearchText() { return SearchText; }

int TBaseViewFrame::CurrentRecord() const { return CurrentRecordID; }

QString TBaseViewFrame::ListKind() const
{
    switch (GetViewKind()) {
    case ViewKind::Catalog: return QStringLiteral("catalog");
    case ViewKind::Journal: return QStringLiteral("journal");
    // Report breaks out to the shared return below, so every path returns a string.
    case ViewKind::Report: break;
    }
    return QStringLiteral("report");
}

// A card prints under the window's title, a list under the view's title.
QString TBaseViewFrame::PrintJobName(PrintKind kind) const { return kind == PrintKind::Card ? window()->windowTitle() : GetTitle(); }

void TBaseViewFrame::UpdateStatusBar(QStatusBar *statusBar)
{
    // Kept in step with the grid's focus so the next re-query refocuses the row last stood on; 0
    // without a current row.
    CurrentRecordID = int(HasCurrentRow() ? Grid->focusedId() : 0);
    // -1 on an empty grid, so panel 2 shows "0:0"; with 5 rows and the third focused (row index 2)
    // it shows "3:5".
    const int focused = Grid->recordCount() > 0 ? Grid->focusedRow() : -1;
    // The record ID above is updated even when there is no status bar to draw on.
    if (!statusBar)
        return;
    // Panels are found by object name; a missing one is skipped.
    if (auto *panel = statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        panel->setText(ShowDeleted ? QStringLiteral("Все") : QStringLiteral("Акт"));
    if (auto *panel = statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel2")))
        panel->setText(QStringLiteral("%1:%2").arg(focused + 1).arg(Grid->recordCount()));
}
