#include "core/widgets/ViewFrame.h"

#include "core/base/BusyCursor.h"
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
    GridView = Grid;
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
            act->setObjectName(QStringLiteral("act_Show") + t.iniName.split(QLatin1Char('_')).join(QString()));
        act->setCheckable(true);
        act->setChecked(t.defaultShown);
        const QString hint = QStringLiteral("Настроить отображение колонки \"%1\"").arg(t.caption);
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

void TBaseViewFrame::LoadRows(const QString &selectSql, const QVector<QVariant> &params)
{
    BusyCursor busy;
    Grid->beginUpdate();
    MainQuery->setQuery(DB(), selectSql, params);
    if (!Grid->focusId(CurrentRecordID))
        Grid->focusRow(0);
    Grid->endUpdate();
}

void TBaseViewFrame::SetColumnsVisible()
{
    for (const auto &t : m_toggles) {
        const int c = MainQuery->columnByName(t.first.column);
        if (c >= 0)
            Grid->setColumnVisible(c, t.second->isChecked());
    }
}

void TBaseViewFrame::ReadIniFile()
{
    IniFile ini(IniFilePath);
    const QString section = IniSection();
    for (const auto &t : m_toggles)
        t.second->setChecked(ini.readBool(section, QStringLiteral("Show_Column_") + t.first.iniName, t.first.defaultShown));
    const auto &cols = MainQuery->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (!cols[c].fixed && !cols[c].iniName.isEmpty()) {
            const int pos = ini.readInteger(section, QStringLiteral("Position_Column_") + cols[c].iniName, Grid->columnPosition(c));
            Grid->moveColumnTo(c, pos); // a position past the last column is ignored
        }
    for (int c = 0; c < cols.size(); ++c)
        if (!cols[c].fixed && !cols[c].iniName.isEmpty()) {
            const int w = ini.readInteger(section, QStringLiteral("Width_Column_") + cols[c].iniName, cols[c].width);
            if (w > 0 && w < 10000)
                Grid->setStoredColumnWidth(c, w);
        }
    LoadGridSortFromIni(ini, Grid, section);
    SetColumnsVisible();
}

void TBaseViewFrame::WriteIniFile()
{
    IniFile ini(IniFilePath);
    const QString section = IniSection();
    for (const auto &t : m_toggles)
        ini.writeBool(section, QStringLiteral("Show_Column_") + t.first.iniName, t.second->isChecked());
    const auto &cols = MainQuery->columns();
    for (int c = 0; c < cols.size(); ++c)
        if (!cols[c].fixed && !cols[c].iniName.isEmpty())
            ini.writeInteger(section, QStringLiteral("Position_Column_") + cols[c].iniName, Grid->columnPosition(c));
    for (int c = 0; c < cols.size(); ++c)
        if (!cols[c].fixed && !cols[c].iniName.isEmpty())
            ini.writeInteger(section, QStringLiteral("Width_Column_") + cols[c].iniName, Grid->storedColumnWidth(c));
    SaveGridSortToIni(ini, Grid, section);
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
    PrintTableData data;
    data.title = GetTitle();
    const int isDel = MainQuery->columnByName(QStringLiteral("col_IsDel"));
    QVector<int> shown;
    for (int c : Grid->columnsInDisplayOrder())
        if (c != isDel && !Grid->isColumnHidden(c))
            shown.append(c);
    const auto &cols = MainQuery->columns();
    for (int c : shown) {
        data.captions << (cols[c].altCaption.isEmpty() ? cols[c].caption : cols[c].altCaption);
        data.widths << Grid->columnWidth(c);
        data.alignments << cols[c].alignment;
    }
    // Every row in display order; the model reads them page by page.
    for (int r = 0; r < MainQuery->rowCount(); ++r) {
        QStringList row;
        for (int c : shown)
            row << MainQuery->displayText(r, c);
        data.rows.append(row);
    }
    if (!PrintTable(data, GetTitle(), OwnerForm()))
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
    PrintCardData data;
    data.title = GetTitle() + QStringLiteral(" - Запись #%1").arg(id);
    const int isDel = MainQuery->columnByName(QStringLiteral("col_IsDel"));
    const auto &cols = MainQuery->columns();
    for (int c : Grid->columnsInDisplayOrder())
        if (c != isDel)
            data.rows.append({cols[c].altCaption.isEmpty() ? cols[c].caption : cols[c].altCaption,
                              MainQuery->displayText(row, c)});
    const QString caption = window() ? window()->windowTitle() : QStringLiteral("Trellun");
    if (!PrintCard(data, caption + QStringLiteral(" - Запись #%1").arg(id), OwnerForm()))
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
