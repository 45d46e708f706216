#include "core/widgets/ViewFrame.h"

#include "core/base/BusyCursor.h"
#include "core/base/Clock.h"
#include "core/widgets/MainForm.h"
#include "core/db/DataModule.h"
#include "core/base/Dialogs.h"
#include "core/widgets/GridHelpers.h"
#include "core/base/IniFile.h"
#include "core/base/Log.h"
#include "core/widgets/Printing.h"
#include "core/widgets/SearchDialog.h"
#include "core/base/Vars.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QHash<FrameItem, QAction *> recordActions;
} // namespace

void SetRecordAction(FrameItem command, QAction *action) { recordActions.insert(command, action); }
QAction *RecordAction(FrameItem command) { return recordActions.value(command); }

TBaseViewFrame::TBaseViewFrame(const QString &name, QWidget *parent) : QWidget(parent)
{
    setObjectName(name);
}

TBaseViewFrame::~TBaseViewFrame() = default;

void TBaseViewFrame::Log(const QString &event) const { WriteLog(objectName() + QStringLiteral(": ") + event); }

void TBaseViewFrame::BuildFrame()
{
    if (m_built)
        return;
    m_built = true;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setIconSize(QSize(16, 16));
    ToolBar->setFixedHeight(24);
    AddItems(ToolBar, ToolBarItems(), nullptr);
    layout->addWidget(ToolBar);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("GridPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    Grid = new TDataGrid(panel);
    Grid->setObjectName(QStringLiteral("Grid"));
    MainQuery = Grid->model();
    panelLayout->addWidget(Grid);
    layout->addWidget(panel, 1);
    Grid->setColumns(Columns());

    act_ShowID = new QAction(QStringLiteral("Код"), this);
    act_ShowID->setObjectName(QStringLiteral("act_ShowID"));
    act_ShowComment = new QAction(QStringLiteral("Примечание"), this);
    act_ShowComment->setObjectName(QStringLiteral("act_ShowComment"));
    QVector<OptionalColumn> toggles{{QStringLiteral("col_ID"), QStringLiteral("ID"), QStringLiteral("Код"), false}};
    toggles += OptionalColumns();
    toggles.append({QStringLiteral("col_Comment"), QStringLiteral("Comment"), QStringLiteral("Примечание"), true});
    for (const OptionalColumn &t : toggles) {
        QAction *act = t.column == QLatin1String("col_ID")        ? act_ShowID
                       : t.column == QLatin1String("col_Comment") ? act_ShowComment
                                                                  : new QAction(t.caption, this);
        if (act->objectName().isEmpty())
            act->setObjectName(!t.action.isEmpty() ? t.action
                                                   : QStringLiteral("act_Show") + t.iniName.split(QLatin1Char('_')).join(QString()));
        act->setCheckable(true);
        act->setChecked(t.defaultShown);
        const QString hint =
            QStringLiteral("Настроить отображение колонки \"%1\"").arg(t.hintCaption.isEmpty() ? t.caption : t.hintCaption);
        act->setToolTip(hint);
        act->setStatusTip(hint);
        connect(act, &QAction::triggered, this, [this] { SetColumnsVisible(); });
        m_toggles.append({t, act});
    }

    GridPopupMenu = new QMenu(this);
    GridPopupMenu->setObjectName(QStringLiteral("GridPopupMenu"));
    auto *columns = new QMenu(QStringLiteral("Колонки"), GridPopupMenu);
    columns->setObjectName(QStringLiteral("pm_ShowColumns"));
    columns->menuAction()->setStatusTip(QStringLiteral("Настроить отображаемые в таблице колонки"));
    for (const auto &t : m_toggles)
        columns->addAction(t.second);
    AddItems(GridPopupMenu, PopupItems(), columns);

    connect(Grid, &TDataGrid::contextMenuAt, this, &TBaseViewFrame::ShowPopup);
    connect(Grid, &TDataGrid::rowDoubleClicked, this, [this] { GridDoubleClick(); });
    connect(Grid, &TDataGrid::keyPressed, this, [this] { SetCellSelect(); });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { SetCellSelect(); });
}

void TBaseViewFrame::AddItems(QWidget *target, const QVector<FrameItem> &items, QMenu *columns)
{
    for (FrameItem item : items) {
        if (item == FrameItem::Separator) {
            auto *separator = new QAction(target);
            separator->setSeparator(true);
            target->addAction(separator);
        } else if (item == FrameItem::ShowColumns) {
            if (columns)
                target->addAction(columns->menuAction());
        } else if (QAction *action = RecordAction(item)) {
            target->addAction(action);
        }
    }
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

void TBaseViewFrame::ShowPopup(const QPoint &gridPos)
{
    const auto hit = Grid->hitTest(gridPos);
    const bool onHeader = hit == TDataGrid::HitColumnHeader || hit == TDataGrid::HitIndicatorHeader;
    const bool onRow = hit == TDataGrid::HitDataCell || hit == TDataGrid::HitRowIndicator;
    // Add is offered anywhere but on a header; the record commands only on a row.
    const QVector<QPair<FrameItem, bool>> shown{{FrameItem::RecAdd, !onHeader}, {FrameItem::RecView, onRow},
                                               {FrameItem::RecEdit, onRow},    {FrameItem::RecDelete, onRow},
                                               {FrameItem::RecPrint, onRow}};
    const QList<QAction *> items = GridPopupMenu->actions();
    for (const auto &s : shown)
        if (QAction *action = RecordAction(s.first); action && items.contains(action))
            action->setVisible(s.second);
    GridPopupMenu->exec(Grid->mapToGlobal(gridPos));
    for (const auto &s : shown)
        if (QAction *action = RecordAction(s.first))
            action->setVisible(true);
}

void TBaseViewFrame::AfterConstruction()
{
    BuildFrame();
    CellSelectActive = false;
    ReadIniFile();
    ExecuteSQL();
    Grid->focusRow(0);
    Grid->setCellSelect(false);
    ApplyWrapInCell();
}

void TBaseViewFrame::BaseDestroyFrame()
{
    WriteIniFile();
    if (parentWidget())
        hide();
}

void TBaseViewFrame::ReleaseBorrowed()
{
    if (m_hosted)
        ExecuteSQL();
    else
        DestroyFrame();
}

bool TBaseViewFrame::HasCurrentRow() const { return Grid && Grid->recordCount() > 0 && Grid->focusedRow() >= 0; }

bool TBaseViewFrame::CurrentRowDeleted() const { return HasCurrentRow() && MainQuery->isDeleted(Grid->focusedRow()); }

bool TBaseViewFrame::GetEditRecEnabled() const { return HasCurrentRow() && !CurrentRowDeleted(); }

bool TBaseViewFrame::GetDeleteRecEnabled() const { return HasCurrentRow() && !CurrentRowDeleted(); }

void TBaseViewFrame::OpenEditForm(std::uint8_t mode, const QString &logEvent)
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

void TBaseViewFrame::AddRecExecute()
{
    if (AccessLevel < 2)
        return;
    OpenEditForm(2, QStringLiteral("Add record execute"));
}

void TBaseViewFrame::ViewRecExecute()
{
    if (!HasCurrentRow())
        return;
    CurrentRecordID = int(Grid->focusedId());
    OpenEditForm(0, QStringLiteral("View record #%1 execute").arg(CurrentRecordID));
}

void TBaseViewFrame::EditRecExecute()
{
    if (!HasCurrentRow())
        return;
    CurrentRecordID = int(Grid->focusedId());
    // Without full access the record opens read-only.
    OpenEditForm(AccessLevel == 2 ? 1 : 0, QStringLiteral("Edit record #%1 execute").arg(CurrentRecordID));
}

void TBaseViewFrame::GridDoubleClick()
{
    if (CurrentRowDeleted())
        ViewRecExecute();
    else
        EditRecExecute();
}

bool TBaseViewFrame::SoftDeleteRow(const QString &table, const std::function<void(qint64)> &beforeUpdate)
{
    const qint64 id = Grid->focusedId();
    const int focused = Grid->focusedRow();
    Log(QStringLiteral("Delete record %1 execute").arg(id));
    SetCellSelect();
    const int top = Grid->topRowIndex();
    if (!ConfirmSoftDelete(OwnerForm(), table, id, DeleteQuestion(id), [this, id] { return DeleteRefusal(id); },
                           [&beforeUpdate, id] {
                               if (beforeUpdate)
                                   beforeUpdate(id);
                           }))
        return false;
    ExecuteSQL();
    WriteLog(QStringLiteral("MainQuery: Record %1 deleted").arg(id));
    Grid->setTopRowIndex(top);
    Grid->focusRow(focused < Grid->recordCount() ? focused : Grid->recordCount() - 1);
    emit RecordsChanged();
    ShowMessageDialog(OwnerForm(), mkInformation, QStringLiteral("Запись успешно удалена!"));
    return true;
}

void TBaseViewFrame::LoadRows(const QString &selectSql, const QVector<QVariant> &params)
{
    BusyCursor busy;
    Grid->beginUpdate();
    MainQuery->setQuery(DB(), selectSql, params);
    if (!Grid->focusId(CurrentRecordID))
        Grid->focusRow(0);
    Grid->endUpdate();
}

void ReadGridLayout(IniFile &ini, const QString &section, TDataGrid *grid, const QVector<GridToggle> &toggles)
{
    for (const GridToggle &t : toggles)
        t.action->setChecked(ini.readBool(section, QStringLiteral("Show_Column_") + t.iniName, t.defaultShown));
    const auto &cols = grid->model()->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (!cols[c].fixed && !cols[c].iniName.isEmpty()) {
            const int pos = ini.readInteger(section, QStringLiteral("Position_Column_") + cols[c].iniName, grid->columnPosition(c));
            grid->moveColumnTo(c, pos); // a position past the last column is ignored
        }
    for (int c = 0; c < cols.size(); ++c)
        if (!cols[c].fixed && !cols[c].iniName.isEmpty()) {
            const int w = ini.readInteger(section, QStringLiteral("Width_Column_") + cols[c].iniName, cols[c].width);
            if (w > 0 && w < 10000)
                grid->setStoredColumnWidth(c, w);
        }
    LoadGridSortFromIni(ini, grid, section);
}

void WriteGridLayout(IniFile &ini, const QString &section, TDataGrid *grid, const QVector<GridToggle> &toggles)
{
    for (const GridToggle &t : toggles)
        ini.writeBool(section, QStringLiteral("Show_Column_") + t.iniName, t.action->isChecked());
    const auto &cols = grid->model()->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (!cols[c].fixed && !cols[c].iniName.isEmpty())
            ini.writeInteger(section, QStringLiteral("Position_Column_") + cols[c].iniName, grid->columnPosition(c));
    for (int c = 0; c < cols.size(); ++c)
        if (!cols[c].fixed && !cols[c].iniName.isEmpty())
            ini.writeInteger(section, QStringLiteral("Width_Column_") + cols[c].iniName, grid->storedColumnWidth(c));
    SaveGridSortToIni(ini, grid, section);
}

void ShowToggledColumns(TDataGrid *grid, const QVector<GridToggle> &toggles)
{
    for (const GridToggle &t : toggles) {
        const int c = grid->model()->columnByName(t.column);
        if (c >= 0)
            grid->setColumnVisible(c, t.action->isChecked());
    }
}

namespace {
// The hidden is-deleted column, which neither print shows.
int IsDeletedColumn(const ListModel &model)
{
    const auto &cols = model.columns();
    for (int c = 0; c < cols.size(); ++c)
        if (cols[c].field == QLatin1String("is_del"))
            return c;
    return -1;
}
} // namespace

PrintTableData GridTablePrintData(const TDataGrid *grid, const QString &title)
{
    PrintTableData data;
    data.title = title;
    const ListModel *model = grid->model();
    const int isDel = IsDeletedColumn(*model);
    QVector<int> shown;
    for (int c : grid->columnsInDisplayOrder())
        if (c != isDel && !grid->isColumnHidden(c))
            shown.append(c);
    const auto &cols = model->columns();
    for (int c : shown) {
        data.captions << (cols[c].altCaption.isEmpty() ? cols[c].caption : cols[c].altCaption);
        data.widths << grid->columnWidth(c);
        data.alignments << cols[c].alignment;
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

PrintCardData GridCardPrintData(const TDataGrid *grid, int row, const QString &title)
{
    PrintCardData data;
    data.title = title;
    const ListModel *model = grid->model();
    const int isDel = IsDeletedColumn(*model);
    const auto &cols = model->columns();
    for (int c : grid->columnsInDisplayOrder())
        if (c != isDel)
            data.rows.append({cols[c].altCaption.isEmpty() ? cols[c].caption : cols[c].altCaption, model->displayText(row, c)});
    return data;
}

QVector<GridToggle> TBaseViewFrame::Toggles() const
{
    QVector<GridToggle> toggles;
    for (const auto &t : m_toggles)
        toggles.append({t.first.column, t.first.iniName, t.first.defaultShown, t.second});
    return toggles;
}

void TBaseViewFrame::SetColumnsVisible() { ShowToggledColumns(Grid, Toggles()); }

void TBaseViewFrame::ReadIniFile()
{
    IniFile ini(IniFilePath);
    ReadGridLayout(ini, IniSection(), Grid, Toggles());
    SetColumnsVisible();
}

void TBaseViewFrame::WriteIniFile()
{
    IniFile ini(IniFilePath);
    WriteGridLayout(ini, IniSection(), Grid, Toggles());
}

void TBaseViewFrame::SetCellSelect()
{
    if (CellSelectActive) {
        Grid->setCellSelect(false);
        CellSelectActive = false;
    }
}

void TBaseViewFrame::ApplyWrapInCell() { Grid->setWrapInCell(WrapInCell); }

QWidget *TBaseViewFrame::OwnerForm() const { return GetParentForm(const_cast<TBaseViewFrame *>(this)); }

void TBaseViewFrame::SearchRecExecute()
{
    Log(QStringLiteral("Search record execute"));
    if (TSearchDialogForm::Execute(OwnerForm()) == 1)
        SearchInGrid(OwnerForm(), Grid, SearchText);
}

void TBaseViewFrame::SearchNextRecExecute()
{
    Log(QStringLiteral("Search next record execute"));
    SearchInGrid(OwnerForm(), Grid, SearchText);
}

bool TBaseViewFrame::GetSearchNextRecEnabled() const { return !SearchText.isEmpty(); }
bool TBaseViewFrame::GetShowDelRecChecked() const { return ShowDeleted; }
bool TBaseViewFrame::GetWrapInCellChecked() const { return WrapInCell; }

void TBaseViewFrame::ShowDelExecute()
{
    ShowDeleted = !ShowDeleted;
    ExecuteSQL();
}

void TBaseViewFrame::WrapInCellExecute()
{
    WrapInCell = !WrapInCell;
    ApplyWrapInCell();
}

void TBaseViewFrame::PrintTableExecute()
{
    Log(GetViewKind() == CatalogView   ? QStringLiteral("Print catalog execute")
        : GetViewKind() == JournalView ? QStringLiteral("Print journal execute")
                                       : QStringLiteral("Print report execute"));
    Grid->setFocus();
    SetCellSelect();
    if (!PrintTable(GridTablePrintData(Grid, GetTitle()), GetTitle(), OwnerForm()))
        return;
    Log(GetViewKind() == CatalogView   ? QStringLiteral("Catalog was printed")
        : GetViewKind() == JournalView ? QStringLiteral("Journal was printed")
                                       : QStringLiteral("Report was printed"));
}

void TBaseViewFrame::PrintRecExecute()
{
    const qint64 id = CurrentRecordID;
    Log(QStringLiteral("Print record %1 execute").arg(id));
    Grid->setFocus();
    SetCellSelect();
    const int row = Grid->focusedRow();
    if (row < 0)
        return;
    const QString caption = window() ? window()->windowTitle() : QStringLiteral("Trellun");
    if (!PrintCard(GridCardPrintData(Grid, row, GetTitle() + QStringLiteral(" - Запись #%1").arg(id)),
                   caption + QStringLiteral(" - Запись #%1").arg(id), OwnerForm()))
        return;
    Log(QStringLiteral("Record %1 was printed").arg(id));
}

void TBaseViewFrame::UpdateStatusBar(QStatusBar *statusBar)
{
    CurrentRecordID = int(HasCurrentRow() ? Grid->focusedId() : 0);
    const int focused = Grid->recordCount() > 0 ? Grid->focusedRow() : -1;
    if (!statusBar)
        return;
    if (auto *panel = statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
        panel->setText(ShowDeleted ? QStringLiteral("Все") : QStringLiteral("Акт"));
    if (auto *panel = statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel2")))
        panel->setText(QStringLiteral("%1:%2").arg(focused + 1).arg(Grid->recordCount()));
}

bool ConfirmSoftDelete(QWidget *owner, const QString &table, qint64 id, const QString &question,
                       const std::function<QString()> &refusal, const std::function<void()> &beforeUpdate)
{
    QString refused = refusal();
    if (refused.isEmpty()) {
        if (ShowQuestionDialog(owner, mkQuestion, question) != 1)
            return false;
        Database &db = DB();
        Transaction transaction(db);
        refused = refusal();
        if (refused.isEmpty()) {
            if (beforeUpdate)
                beforeUpdate();
            Statement upd = db.prepare(QStringLiteral("UPDATE %1 SET\ndu=?1,\nuu=?2,\nis_del=1\nWHERE id=?3").arg(table));
            upd.bindDate(1, Today()).bindInt(2, CurrentUserID).bindInt(3, id).exec();
            transaction.commit();
        }
    }
    // Shown once the transaction has ended.
    if (!refused.isEmpty())
        ShowMessageDialog(owner, mkWarning, refused);
    return refused.isEmpty();
}
