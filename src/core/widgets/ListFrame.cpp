/*
 * Builds and drives a list view. BuildList lays out the toolbar, the grid and the popup menu from
 * what the subclass supplies (Columns, ToggledColumns, ToolBarActions, PopupActions); OpenList
 * then reads the stored settings, runs the query and focuses the first row, so it needs Grid from
 * BuildList. Each toggle in m_toggles ties a checkable action to a column's visibility and to its
 * Show_Column_ key, and positions, widths and sort share the same ini section. Search, print and
 * soft-delete commands act on the grid's focused row. The print-data builders and
 * ConfirmSoftDelete at the end are free functions that take the grid or owner as arguments.
 */
#include "core/widgets/ListFrame.h"

#include "core/widgets/BusyCursor.h"
#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/IniFile.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/db/Records.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/SearchDialog.h"

#include <QAction>
#include <QActionEvent>
#include <QFrame>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Keeps a toolbar's separators between shown buttons only: a group whose
// buttons are all hidden (the money actions below full access) leaves no
// double separator, nor one at either end.
class ToolBarSeparators : public QObject
{
public:
    // Parented to the bar, so it is deleted with it; the filter sees every action added to or
    // changed on the bar.
    explicit ToolBarSeparators(QToolBar *bar) : QObject(bar), m_bar(bar) { bar->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // m_updating blocks the ActionChanged events that update's own setVisible calls raise,
        // which would otherwise re-enter update.
        if (!m_updating && (event->type() == QEvent::ActionAdded || event->type() == QEvent::ActionChanged))
            update();
        return QObject::eventFilter(watched, event);
    }

private:
    // Walks the actions in order. A separator after a shown button is held as pending and shown
    // only once another shown button follows it; a second separator before that button, or one
    // before any shown button, is hidden. For example, in [A shown, sep1, B hidden, sep2, C
    // shown], sep1 becomes pending, sep2 is hidden, and C shows sep1.
    void update()
    {
        m_updating = true;
        QAction *pending = nullptr; // a separator shown once a shown button follows it
        bool shownBefore = false;
        for (QAction *action : m_bar->actions()) {
            if (action->isSeparator()) {
                if (shownBefore && !pending)
                    pending = action;
                else
                    action->setVisible(false);
            } else if (action->isVisible()) {
                if (pending)
                    pending->setVisible(true);
                pending = nullptr;
                shownBefore = true;
            }
        }
        // A separator still pending at the end has no shown button after it, so it is hidden.
        if (pending)
            pending->setVisible(false);
        m_updating = false;
    }

    QToolBar *m_bar;
    bool m_updating = false;
};
} // namespace

TListFrame::TListFrame(const QString &name, QWidget *parent) : QWidget(parent) { setObjectName(name); }

TListFrame::~TListFrame() = default;

void TListFrame::Log(const QString &event) const { WriteLog(objectName() + QStringLiteral(": ") + event); }

QMenu *TListFrame::BuildList(const ListLook &look)
{
    auto *layout = new QVBoxLayout(this);
    // No margins or spacing, so the toolbar sits flush against the grid or its panel.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setIconSize(QSize(16, 16));
    // Installed before any action is added, so each addAction below reaches the filter.
    new ToolBarSeparators(ToolBar);
    layout->addWidget(ToolBar);

    QWidget *gridParent = this;
    QVBoxLayout *gridLayout = layout;
    // A framed list puts the grid in a styled panel with a one-pixel margin; the panel then takes
    // the frame's stretch and the grid inside it none.
    if (look.framed) {
        auto *panel = new QFrame(this);
        panel->setObjectName(QStringLiteral("GridPanel"));
        panel->setFrameShape(QFrame::StyledPanel);
        gridLayout = new QVBoxLayout(panel);
        gridLayout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(panel, 1);
        gridParent = panel;
    }
    Grid = new DataGrid(gridParent);
    Grid->setObjectName(QStringLiteral("Grid"));
    gridLayout->addWidget(Grid, look.framed ? 0 : 1);
    Grid->setColumns(Columns());

    for (const OptionalColumn &t : ToggledColumns()) {
        auto *action = new QAction(t.caption, this);
        // Without an explicit action name, the name is act_Show plus iniName with its underscores
        // removed: iniName "Pay_Date" gives act_ShowPayDate.
        action->setObjectName(!t.action.isEmpty() ? t.action
                                                  : QStringLiteral("act_Show") + t.iniName.split(QLatin1Char('_')).join(QString()));
        action->setCheckable(true);
        // This checked state is only the default; ReadIniFile overwrites it from the stored
        // settings when the list opens.
        action->setChecked(t.defaultShown);
        if (look.framed) {
            const QString hint =
                QStringLiteral("Настроить отображение колонки \"%1\"").arg(t.hintCaption.isEmpty() ? t.caption : t.hintCaption);
            action->setToolTip(hint);
            action->setStatusTip(hint);
        }
        // Any toggle reapplies the visibility of every toggled column, not only its own.
        connect(action, &QAction::triggered, this, [this] { SetColumnsVisible(); });
        m_toggles.append({t, action});
    }

    // A null entry in ToolBarActions stands for a separator; the same holds for PopupActions
    // below.
    for (QAction *action : ToolBarActions()) {
        if (action)
            ToolBar->addAction(action);
        else
            ToolBar->addSeparator();
    }

    auto *popupMenu = new QMenu(this);
    popupMenu->setObjectName(look.popupName);
    m_columnsMenu = new QMenu(QStringLiteral("Колонки"), popupMenu);
    m_columnsMenu->setObjectName(QStringLiteral("pm_ShowColumns"));
    if (look.framed)
        m_columnsMenu->menuAction()->setStatusTip(QStringLiteral("Настроить отображаемые в таблице колонки"));
    // The Columns submenu holds the toggle actions themselves, so checking one there checks the
    // same action everywhere it appears.
    for (const auto &t : m_toggles)
        m_columnsMenu->addAction(t.second);
    const QList<QAction *> popup = PopupActions();
    for (QAction *action : popup) {
        if (action)
            popupMenu->addAction(action);
        else
            popupMenu->addSeparator();
    }
    // When the subclass's popup list does not place the Columns submenu itself, it goes just
    // before the wrap-in-cell item, with a separator between the two.
    if (!popup.contains(m_columnsMenu->menuAction())) {
        QAction *wrap = ListAction(FrameItem::RecWrapInCell);
        popupMenu->insertMenu(wrap, m_columnsMenu);
        popupMenu->insertSeparator(wrap);
    }

    // The popup menu is captured once, so the same menu is reused for every right click on the
    // grid.
    connect(Grid, &DataGrid::contextMenuAt, this, [this, popupMenu](const QPoint &gridPos) { ShowPopup(popupMenu, gridPos); });
    connect(Grid, &DataGrid::rowDoubleClicked, this, [this] { GridDoubleClick(); });
    // Any key in the grid, and any move of the current cell, leaves cell-select mode if it is on.
    connect(Grid, &DataGrid::keyPressed, this, [this] { SetCellSelect(); });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        SetCellSelect();
        UpdateActions();
    });
    return popupMenu;
}

void TListFrame::OpenList()
{
    // The order matters: the toggles and stored column settings are applied before ExecuteSQL
    // loads the rows, and only then is the first row focused and cell-select turned off.
    CellSelectActive = false;
    ReadIniFile();
    ExecuteSQL();
    Grid->focusRow(0);
    Grid->setCellSelect(false);
    ApplyWrapInCell();
    UpdateActions();
}

QList<QAction *> TListFrame::RecordPopupActions() const
{
    QList<QAction *> actions;
    // Only the items the subclass provides are included, since ListAction may return null for an
    // item the list lacks.
    for (FrameItem item : {FrameItem::RecView, FrameItem::RecEdit, FrameItem::RecDelete, FrameItem::RecPrint})
        if (QAction *action = ListAction(item))
            actions << action;
    return actions;
}

void TListFrame::ShowPopup(QMenu *popup, const QPoint &gridPos)
{
    // Actions are updated first, so the menu shows them enabled or disabled for the current row.
    UpdateActions();
    const auto hit = Grid->hitTest(gridPos);
    const bool onHeader = hit == DataGrid::HitArea::ColumnHeader || hit == DataGrid::HitArea::IndicatorHeader;
    const bool onRow = hit == DataGrid::HitArea::DataCell || hit == DataGrid::HitArea::RowIndicator;
    // Add is offered anywhere but on a header; the record items only on a
    // row. Items not offered leave the menu while it is open rather than
    // being hidden: the actions are on the toolbar too, and its buttons stay.
    QList<QAction *> notOffered;
    if (QAction *add = ListAction(FrameItem::RecAdd); add && onHeader)
        notOffered << add;
    if (!onRow)
        for (QAction *action : RecordPopupActions())
            if (action)
                notOffered << action;
    // The full item list is taken before any removal, so the original order can be rebuilt after
    // exec.
    const QList<QAction *> items = popup->actions();
    for (QAction *action : std::as_const(notOffered))
        popup->removeAction(action);
    // exec runs a nested event loop in which the menu may be destroyed; the guarded pointer tells
    // whether it still exists before it is touched again.
    const QPointer<QMenu> menu(popup);
    popup->exec(Grid->mapToGlobal(gridPos));
    if (!menu)
        return;
    // Every item back in its place for the next time.
    for (QAction *action : items)
        popup->removeAction(action);
    popup->addActions(items);
}

// False before BuildList has made the grid, on an empty list, or when no row is focused.
bool TListFrame::HasCurrentRow() const { return Grid && Grid->recordCount() > 0 && Grid->focusedRow() >= 0; }

bool TListFrame::CurrentRowDeleted() const { return HasCurrentRow() && Grid->model()->isDeleted(Grid->focusedRow()); }

// Turns cell-select off only when CellSelectActive says it is on, and clears that flag.
void TListFrame::SetCellSelect()
{
    if (CellSelectActive) {
        Grid->setCellSelect(false);
        CellSelectActive = false;
    }
}

void TListFrame::ApplyWrapInCell() { Grid->setWrapInCell(WrapInCell); }

QWidget *TListFrame::OwnerForm() const { return GetParentForm(const_cast<TListFrame *>(this)); }

// Reloads the whole query between beginUpdate and endUpdate; when focusId is not among the new
// rows, the first row is focused instead.
void TListFrame::LoadRows(const QString &selectSql, const SqlParams &params, qint64 focusId)
{
    BusyCursor busy;
    Grid->beginUpdate();
    Grid->model()->setQuery(DB(), selectSql, params);
    if (!Grid->focusId(focusId))
        Grid->focusRow(0);
    Grid->endUpdate();
}

// Refreshes only the listed fields of one record, then applies the same focus rule as LoadRows.
void TListFrame::RefreshRows(qint64 id, const QStringList &fields, qint64 focusId)
{
    BusyCursor busy;
    Grid->beginUpdate();
    Grid->model()->refreshRow(id, fields);
    if (!Grid->focusId(focusId))
        Grid->focusRow(0);
    Grid->endUpdate();
}

bool TListFrame::SoftDeleteRow(const QString &table, const std::function<void(qint64)> &beforeUpdate)
{
    // The id, row and top row are taken before confirming, because ExecuteSQL reloads the list.
    // Afterwards the same row index is focused, or the last row when the list got shorter: with
    // row 9 focused and 9 rows after the reload, row 8 is focused.
    const qint64 id = Grid->focusedId();
    const int focused = Grid->focusedRow();
    Log(QStringLiteral("Delete record %1 execute").arg(id));
    SetCellSelect();
    const int top = Grid->topRowIndex();
    // The refusal check is asked both before the question and again inside the transaction;
    // beforeUpdate receives the record's id just before the update.
    if (!ConfirmSoftDelete(OwnerForm(), table, id, DeleteQuestion(id), [this, id] { return DeleteRefusal(id); },
                           [&beforeUpdate, id] {
                               if (beforeUpdate)
                                   beforeUpdate(id);
                           }))
        return false;
    ExecuteSQL();
    Grid->setTopRowIndex(top);
    Grid->focusRow(focused < Grid->recordCount() ? focused : Grid->recordCount() - 1);
    RowDeleted(id);
    ShowMessageDialog(OwnerForm(), MessageKind::Information, QStringLiteral("Запись успешно удалена!"));
    return true;
}

void TListFrame::SetColumnsVisible()
{
    // Visibility follows each toggle's checked state; column order and widths are left as they
    // are.
    for (const auto &t : std::as_const(m_toggles))
        Grid->setColumnVisible(Grid->model()->columnByName(t.first.column), t.second->isChecked());
}

void TListFrame::ReadIniFile()
{
    // Toggles, then positions, then widths, then sort are read from the list's own section; fixed
    // columns and columns with an empty iniName keep their place and width.
    IniFile ini(IniFilePath);
    const QString section = IniSection();
    for (const auto &t : std::as_const(m_toggles))
        t.second->setChecked(ini.readBool(section, QStringLiteral("Show_Column_") + t.first.iniName, t.first.defaultShown));
    const auto &cols = Grid->model()->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (!cols[c].fixed && !cols[c].iniName.isEmpty()) {
            // The default is the column's current position, so a missing key leaves the column
            // where it is.
            const int pos = ini.readInteger(section, QStringLiteral("Position_Column_") + cols[c].iniName, Grid->columnPosition(c));
            Grid->moveColumnTo(c, pos); // a position past the last column is ignored
        }
    for (int c = 0; c < cols.size(); ++c)
        if (!cols[c].fixed && !cols[c].iniName.isEmpty()) {
            const int w = ini.readInteger(section, QStringLiteral("Width_Column_") + cols[c].iniName, cols[c].width);
            // A stored width outside 1..9999 is ignored, and the column keeps the width it has.
            if (w > 0 && w < 10000)
                Grid->setStoredColumnWidth(c, w);
        }
    LoadGridSortFromIni(ini, Grid, section);
    // Visibility is applied last, from the checked states just read.
    SetColumnsVisible();
}

void TListFrame::WriteIniFile()
{
    // Writes the same keys that ReadIniFile reads, from the current checked states, positions and
    // stored widths.
    IniFile ini(IniFilePath);
    const QString section = IniSection();
    for (const auto &t : std::as_const(m_toggles))
        ini.writeBool(section, QStringLiteral("Show_Column_") + t.first.iniName, t.second->isChecked());
    const auto &cols = Grid->model()->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (!cols[c].fixed && !cols[c].iniName.isEmpty())
            ini.writeInteger(section, QStringLiteral("Position_Column_") + cols[c].iniName, Grid->columnPosition(c));
    for (int c = 0; c < cols.size(); ++c)
        if (!cols[c].fixed && !cols[c].iniName.isEmpty())
            ini.writeInteger(section, QStringLiteral("Width_Column_") + cols[c].iniName, Grid->storedColumnWidth(c));
    SaveGridSortToIni(ini, Grid, section);
}

void TListFrame::SearchRecExecute()
{
    Log(QStringLiteral("Search record execute"));
    Grid->setFocus();
    // A list with a search text of its own lends it to the dialog, which
    // edits the program's SearchText, and gives the program's back after.
    QString &text = OwnSearchText();
    const QString programText = SearchText;
    SearchText = text;
    // Only a result of 1 starts the search, using the text as the dialog left it.
    if (TSearchDialogForm::Execute(OwnerForm()) == 1)
        SearchInGrid(OwnerForm(), Grid, SearchText);
    if (&text != &SearchText) {
        text = SearchText;
        SearchText = programText;
    }
    UpdateActions();
}

void TListFrame::SearchNextRecExecute()
{
    Log(QStringLiteral("Search next record execute"));
    // Searches again with the list's own text, without opening the dialog.
    SearchInGrid(OwnerForm(), Grid, OwnSearchText());
}

void TListFrame::WrapInCellExecute()
{
    WrapInCell = !WrapInCell;
    ApplyWrapInCell();
    UpdateActions();
}

void TListFrame::PrintTableExecute()
{
    const QString kind = ListKind();
    Log(QStringLiteral("Print %1 execute").arg(kind));
    Grid->setFocus();
    SetCellSelect();
    // When PrintTable returns false, the print is not logged as done.
    if (!PrintTable(GridTablePrintData(Grid, PrintTitle()), PrintJobName(PrintKind::Table), OwnerForm()))
        return;
    // The first letter of the list kind is upper-cased for the log line.
    Log(kind.left(1).toUpper() + kind.mid(1) + QStringLiteral(" was printed"));
}

void TListFrame::PrintRecExecute()
{
    UpdateActions();
    if (!HasCurrentRow())
        return;
    // id 42, for example, gives the title and job-name suffix " - Запись #42".
    const int id = CurrentRecord();
    Log(QStringLiteral("Print record %1 execute").arg(id));
    Grid->setFocus();
    SetCellSelect();
    const QString record = QStringLiteral(" - Запись #%1").arg(id);
    if (!PrintCard(GridCardPrintData(Grid, Grid->focusedRow(), PrintTitle() + record), PrintJobName(PrintKind::Card) + record, OwnerForm()))
        return;
    Log(QStringLiteral("Record %1 was printed").arg(id));
}

namespace {
// The hidden is-deleted column, which neither print shows.
int IsDeletedColumn(const ListModel &model)
{
    // Returns -1 when the model has no is_del field; that matches no column, so nothing is skipped
    // for it.
    const auto &cols = model.columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field == QLatin1String("is_del"))
            return c;
    return -1;
}
} // namespace

PrintTableData GridTablePrintData(const DataGrid *grid, const QString &title)
{
    PrintTableData data;
    data.title = title;
    const ListModel *model = grid->model();
    const int isDel = IsDeletedColumn(*model);
    QVector<int> shown;
    // Columns in the user's display order; hidden columns and the is-deleted column are left out.
    for (int c : grid->columnsInDisplayOrder())
        if (c != isDel && !grid->isColumnHidden(c))
            shown.append(c);
    const auto &cols = model->columns();
    for (int c : shown) {
        // altCaption is preferred when set, for example "Дата создания" rather than "Дата созд.".
        data.captions << (cols[c].altCaption.isEmpty() ? cols[c].caption : cols[c].altCaption);
        data.widths << grid->columnWidth(c);
        data.alignments << cols[c].alignment;
        // Amounts, dates, numbers and flags never break; text wraps.
        data.wraps << (cols[c].kind == ListColumn::Kind::Text ? ColumnWrap::Words : ColumnWrap::OneLine);
    }
    // Every row in display order; the model reads them page by page.
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList row;
        for (int c : shown)
            row << model->displayText(r, c);
        data.rows.append(row);
    }
    return data;
}

PrintCardData GridCardPrintData(const DataGrid *grid, int row, const QString &title)
{
    PrintCardData data;
    data.title = title;
    const ListModel *model = grid->model();
    const int isDel = IsDeletedColumn(*model);
    const auto &cols = model->columns();
    // Unlike the table, the card lists hidden columns too; only the is-deleted column is skipped.
    for (int c : grid->columnsInDisplayOrder()) {
        if (c == isDel)
            continue;
        data.rows.append({cols[c].altCaption.isEmpty() ? cols[c].caption : cols[c].altCaption, model->displayText(row, c)});
        // amounts runs parallel to rows and marks the values that are money.
        data.amounts << (cols[c].kind == ListColumn::Kind::Money);
    }
    return data;
}

bool ConfirmSoftDelete(QWidget *owner, const QString &table, qint64 id, const QString &question,
                       const std::function<QString()> &refusal, const std::function<void()> &beforeUpdate)
{
    // The refusal is checked first without a transaction, so a refused record never shows the
    // question.
    QString refused = refusal();
    if (refused.isEmpty()) {
        if (ShowQuestionDialog(owner, MessageKind::Question, question, QuestionAnswer::No) != QuestionAnswer::Yes)
            return false;
        Database &db = DB();
        // The refusal is checked again inside the transaction, just before the update, so a reason
        // that arises after the answer still stops the deletion; commit is then never called.
        Transaction transaction(db);
        refused = refusal();
        if (refused.isEmpty()) {
            if (beforeUpdate)
                beforeUpdate();
            SoftDeleteRecord(db, table, id, Today(), CurrentUserID);
            transaction.commit();
        }
    }
    // Shown once the transaction has ended.
    if (!refused.isEmpty())
        ShowMessageDialog(owner, MessageKind::Warning, refused);
    // False also when the question is not answered Yes; in that case no warning is shown.
    return refused.isEmpty();
}
