#include "journals/GarageDetailList.h"

#include "core/base/BusyCursor.h"
#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/IniFile.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/MainForm.h"
#include "core/widgets/SearchDialog.h"
#include "journals/GarageState.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

TGarageDetailListFrame::TGarageDetailListFrame(const Names &names, QWidget *garageForm, QWidget *parent)
    : QWidget(parent), m_names(names), m_garageForm(garageForm)
{
    setObjectName(names.frameName);
}

TGarageDetailListFrame::~TGarageDetailListFrame()
{
    if (Grid)
        WriteIniFile();
}

void TGarageDetailListFrame::Log(const QString &event) const { WriteLog(objectName() + QStringLiteral(": ") + event); }

QAction *TGarageDetailListFrame::NewAction(const QString &name, const QString &caption, const QString &shortcut, const QString &icon)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        action->setShortcuts(QKeySequence::listFromString(shortcut));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    if (!icon.isEmpty())
        action->setIcon(QIcon::fromTheme(icon));
    addAction(action);
    return action;
}

void TGarageDetailListFrame::Build()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar = new QToolBar(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    ToolBar->setIconSize(QSize(16, 16));
    layout->addWidget(ToolBar);
    Grid = new TDataGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Query = Grid->model();
    Grid->setColumns(Columns());
    Grid->setIncrementalSearchColumn(Query->columnByName(m_names.nameColumn));
    layout->addWidget(Grid, 1);

    // Ctrl+Enter is also the keypad's Enter.
    if (m_names.addAndDelete)
        act_RecAdd = NewAction(QStringLiteral("act_RecAdd"), QStringLiteral("&Создать..."), QStringLiteral("Ctrl+Ins"), QStringLiteral("document-new"));
    act_RecView = NewAction(QStringLiteral("act_RecView"), QStringLiteral("Прос&мотреть..."), QStringLiteral("Ctrl+Space"),
                            QStringLiteral("document-preview"));
    act_RecEdit = NewAction(QStringLiteral("act_RecEdit"), QStringLiteral("&Изменить..."), QStringLiteral("Ctrl+Return; Ctrl+Enter"),
                            QStringLiteral("document-edit"));
    if (m_names.addAndDelete)
        act_RecDelete = NewAction(QStringLiteral("act_RecDelete"), QStringLiteral("&Удалить"), QStringLiteral("Ctrl+Del"), QStringLiteral("edit-delete"));
    if (!m_names.infoCaption.isEmpty())
        act_RecInfo = NewAction(QStringLiteral("act_RecInfo"), m_names.infoCaption, QStringLiteral("Ctrl+I"), QStringLiteral("help-about"));
    act_RecPrint = NewAction(QStringLiteral("act_RecPrint"), QStringLiteral("&Печать..."), QStringLiteral("Ctrl+Shift+P"),
                             QStringLiteral("document-print-preview"));
    act_CatalogPrint = NewAction(QStringLiteral("act_CatalogPrint"), QStringLiteral("&Печать..."), QStringLiteral("Ctrl+P"),
                                 QStringLiteral("document-print"));
    act_RecSearch = NewAction(QStringLiteral("act_RecSearch"), QStringLiteral("&Найти..."), QStringLiteral("Ctrl+F"), QStringLiteral("edit-find"));
    act_RecSearchNext = NewAction(QStringLiteral("act_RecSearchNext"), QStringLiteral("Найти &далее"), QStringLiteral("F3"),
                                  QStringLiteral("go-down-search"));
    act_RecShow = NewAction(m_names.showName, m_names.showCaption, QStringLiteral("Ctrl+H"), QStringLiteral("view-hidden"));
    act_RecShow->setCheckable(true);
    act_RecWrapInCell = NewAction(QStringLiteral("act_RecWrapInCell"), QStringLiteral("Перено&с"), QStringLiteral("Ctrl+W"), QStringLiteral("text-wrap"));
    act_RecWrapInCell->setCheckable(true);

    if (act_RecAdd)
        connect(act_RecAdd, &QAction::triggered, this, &TGarageDetailListFrame::AddRecExecute);
    connect(act_RecView, &QAction::triggered, this, &TGarageDetailListFrame::ViewRecExecute);
    connect(act_RecEdit, &QAction::triggered, this, &TGarageDetailListFrame::EditRecExecute);
    if (act_RecDelete)
        connect(act_RecDelete, &QAction::triggered, this, &TGarageDetailListFrame::DeleteRecExecute);
    if (act_RecInfo)
        connect(act_RecInfo, &QAction::triggered, this, &TGarageDetailListFrame::InfoExecute);
    connect(act_RecPrint, &QAction::triggered, this, &TGarageDetailListFrame::PrintRecExecute);
    connect(act_CatalogPrint, &QAction::triggered, this, &TGarageDetailListFrame::PrintListExecute);
    connect(act_RecSearch, &QAction::triggered, this, &TGarageDetailListFrame::SearchRecExecute);
    connect(act_RecSearchNext, &QAction::triggered, this, &TGarageDetailListFrame::SearchNextRecExecute);
    connect(act_RecShow, &QAction::triggered, this, &TGarageDetailListFrame::ShowExecute);
    connect(act_RecWrapInCell, &QAction::triggered, this, &TGarageDetailListFrame::WrapInCellExecute);

    for (const Toggle &t : Toggles()) {
        auto *action = new QAction(t.caption, this);
        action->setObjectName(!t.action.isEmpty() ? t.action
                                                  : QStringLiteral("act_Show") + t.iniName.split(QLatin1Char('_')).join(QString()));
        action->setCheckable(true);
        connect(action, &QAction::triggered, this, &TGarageDetailListFrame::SetColumnsVisible);
        m_toggles.append({t, action});
    }

    for (QAction *action : ToolBarActions()) {
        if (action)
            ToolBar->addAction(action);
        else
            ToolBar->addSeparator();
    }
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    auto *columns = new QMenu(QStringLiteral("Колонки"), PopupMenu);
    columns->setObjectName(QStringLiteral("pm_ShowColumns"));
    for (const auto &t : m_toggles)
        columns->addAction(t.second);
    for (QAction *action : PopupActions()) {
        if (action)
            PopupMenu->addAction(action);
        else
            PopupMenu->addSeparator();
    }
    // The "Колонки" submenu goes before the last group (wrap and show).
    PopupMenu->insertMenu(act_RecWrapInCell, columns);
    PopupMenu->insertSeparator(act_RecWrapInCell);

    connect(Grid, &TDataGrid::contextMenuAt, this, &TGarageDetailListFrame::ShowPopup);
    connect(Grid, &TDataGrid::rowDoubleClicked, this, &TGarageDetailListFrame::GridDoubleClick);
    connect(Grid, &TDataGrid::keyPressed, this, &TGarageDetailListFrame::SetCellSelect);
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        SetCellSelect();
        UpdateActions();
    });

    // Leaving the list ends the cell selection a search left.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (old && isAncestorOf(old) && !(now && isAncestorOf(now)))
            SetCellSelect();
    });

    CellSelectActive = false;
    ReadIniFile();
    FocusedRowIndex = 0;
    CurrentID = 0;
    ShowFlag = ShowDeleted;
    act_RecShow->setChecked(ShowFlag);
    ListSearchText.clear();
    ExecuteSQL();
    Grid->focusRow(0);
    Grid->setCellSelect(false);
    ApplyWrapInCell();
    UpdateActions();
}

namespace {
// The actions that exist; nullptr entries stay as separators.
QList<QAction *> Existing(std::initializer_list<QAction *const *> entries)
{
    QList<QAction *> list;
    for (QAction *const *slot : entries)
        if (!slot || *slot)
            list << (slot ? *slot : nullptr);
    return list;
}
} // namespace

QList<QAction *> TGarageDetailListFrame::ToolBarActions() const
{
    return Existing({&act_RecAdd, &act_RecView, &act_RecEdit, &act_RecDelete, &act_RecInfo, nullptr, &act_CatalogPrint, nullptr,
                     &act_RecSearch, &act_RecSearchNext});
}

QList<QAction *> TGarageDetailListFrame::PopupActions() const
{
    return Existing({&act_RecAdd, &act_RecView, &act_RecEdit, &act_RecDelete, &act_RecPrint, nullptr, &act_RecWrapInCell, &act_RecShow});
}

QList<QAction *> TGarageDetailListFrame::RecordPopupActions() const
{
    return {act_RecView, act_RecEdit, act_RecDelete, act_RecInfo, act_RecPrint};
}

bool TGarageDetailListFrame::HasRow() const { return Grid->recordCount() > 0 && Grid->focusedRow() >= 0; }

bool TGarageDetailListFrame::FocusedRowLive() const { return HasRow() && !Query->isDeleted(Grid->focusedRow()); }

void TGarageDetailListFrame::ExecuteSQL()
{
    BusyCursor busy;
    const int wanted = CurrentID; // the focus moves while the rows are replaced
    Grid->beginUpdate();
    QString sql = ListSelect() + QStringLiteral("\nWHERE\n(%1.garage_id=?1)").arg(m_names.alias);
    if (!ShowFlag)
        sql += QStringLiteral("\nAND(NOT %1.is_del)").arg(m_names.alias);
    sql += ListSelectEnd();
    Query->setQuery(DB(), sql, {CurrentGarageID});
    if (!Grid->focusId(wanted))
        Grid->focusRow(0);
    Grid->endUpdate();
    UpdateActions();
}

void TGarageDetailListFrame::UpdateActions()
{
    CurrentID = HasRow() ? int(Grid->focusedId()) : 0;
    FocusedRowIndex = Grid->recordCount() > 0 ? Grid->focusedRow() : -1;
    const bool editable = EditMode != 0;
    if (act_RecAdd)
        act_RecAdd->setEnabled(editable);
    for (QAction *action : {act_RecView, act_RecPrint, act_CatalogPrint, act_RecSearch, act_RecInfo})
        if (action)
            action->setEnabled(HasRow());
    act_RecEdit->setEnabled(editable && FocusedRowLive());
    if (act_RecDelete)
        act_RecDelete->setEnabled(editable && FocusedRowLive());
    act_RecSearchNext->setEnabled(HasRow() && !ListSearchText.isEmpty());
    act_RecWrapInCell->setChecked(WrapInCell);
}

void TGarageDetailListFrame::ApplyWrapInCell() { Grid->setWrapInCell(WrapInCell); }

void TGarageDetailListFrame::SetCellSelect()
{
    if (CellSelectActive) {
        Grid->setCellSelect(false);
        CellSelectActive = false;
    }
}

void TGarageDetailListFrame::OpenRecordForm(int mode, const QString &logEvent)
{
    Log(logEvent);
    SavedEditMode = EditMode;
    EditMode = std::uint8_t(mode);
    const bool keepTop = mode != 2;
    const int top = Grid->topRowIndex();
    Grid->setFocus();
    SetCellSelect();
    if (std::unique_ptr<QDialog> form = NewRecordForm(m_garageForm))
        form->exec();
    EditMode = SavedEditMode;
    ExecuteSQL();
    if (keepTop)
        Grid->setTopRowIndex(top);
}

void TGarageDetailListFrame::AddRecExecute()
{
    UpdateActions();
    if (!act_RecAdd || !act_RecAdd->isEnabled())
        return;
    OpenRecordForm(EditMode != 0 ? 2 : 0, QStringLiteral("Add record execute"));
}

void TGarageDetailListFrame::ViewRecExecute()
{
    UpdateActions();
    if (!HasRow())
        return;
    OpenRecordForm(0, QStringLiteral("View record #%1 execute").arg(CurrentID));
}

void TGarageDetailListFrame::EditRecExecute()
{
    UpdateActions();
    if (!act_RecEdit->isEnabled())
        return;
    OpenRecordForm(EditMode != 0 && AccessLevel == 2 ? 1 : 0, QStringLiteral("Edit record #%1 execute").arg(CurrentID));
}

void TGarageDetailListFrame::GridDoubleClick()
{
    if (!HasRow())
        return;
    if (EditMode == 0 || Query->isDeleted(Grid->focusedRow()))
        ViewRecExecute();
    else
        EditRecExecute();
}

void TGarageDetailListFrame::DeleteRecExecute()
{
    UpdateActions();
    if (!act_RecDelete || !act_RecDelete->isEnabled())
        return;
    const qint64 id = Grid->focusedId();
    const int focused = Grid->focusedRow();
    Log(QStringLiteral("Delete record %1 execute").arg(id));
    SetCellSelect();
    const int top = Grid->topRowIndex();
    if (!ConfirmSoftDelete(m_garageForm, TableName(), id, QStringLiteral("Вы действительно хотите удалить текущую запись?"),
                           [this, id] { return DeleteRefusal(id); }))
        return;
    ExecuteSQL();
    Grid->setTopRowIndex(top);
    Grid->focusRow(focused < Grid->recordCount() ? focused : Grid->recordCount() - 1);
    UpdateActions();
    if (MainForm)
        MainForm->SetActions();
    Log(QStringLiteral("Record %1 deleted").arg(id));
    ShowMessageDialog(m_garageForm, mkInformation, QStringLiteral("Запись успешно удалена!"));
}

void TGarageDetailListFrame::InfoExecute()
{
    UpdateActions();
    if (!HasRow())
        return;
    Log(QStringLiteral("View information about record #%1 execute").arg(CurrentID));
    Grid->setFocus();
    SetCellSelect();
    const int top = Grid->topRowIndex();
    SavedEditMode = EditMode;
    if (EditMode != 0)
        EditMode = 1;
    if (std::unique_ptr<QDialog> form = NewInfoForm(m_garageForm, EditMode, Grid->focusedRow()))
        form->exec();
    EditMode = SavedEditMode;
    // What was changed in that form shows at once.
    ExecuteSQL();
    Grid->setTopRowIndex(top);
}

void TGarageDetailListFrame::SearchRecExecute()
{
    Log(QStringLiteral("Search record execute"));
    Grid->setFocus();
    // The list keeps a search text of its own; the main window's view keeps its own.
    const QString viewText = SearchText;
    SearchText = ListSearchText;
    if (TSearchDialogForm::Execute(m_garageForm) == 1)
        SearchInGrid(m_garageForm, Grid, SearchText);
    ListSearchText = SearchText;
    SearchText = viewText;
    UpdateActions();
}

void TGarageDetailListFrame::SearchNextRecExecute()
{
    Log(QStringLiteral("Search next record execute"));
    SearchInGrid(m_garageForm, Grid, ListSearchText);
}

void TGarageDetailListFrame::PrintListExecute()
{
    Log(QStringLiteral("Print list execute"));
    Grid->setFocus();
    SetCellSelect();
    const QString title = m_names.printTitle + QString::number(CurrentGarageID);
    const QString caption = MainForm ? MainForm->windowTitle() : QStringLiteral("Trellun");
    if (!PrintTable(GridTablePrintData(Grid, title), caption + m_names.printSuffix + QString::number(CurrentGarageID), m_garageForm))
        return;
    Log(QStringLiteral("List was printed"));
}

void TGarageDetailListFrame::PrintRecExecute()
{
    UpdateActions();
    if (!HasRow())
        return;
    const int id = CurrentID;
    Log(QStringLiteral("Print record %1 execute").arg(id));
    Grid->setFocus();
    SetCellSelect();
    const QString record = QStringLiteral("%1 - Запись #%2").arg(CurrentGarageID).arg(id);
    const QString caption = MainForm ? MainForm->windowTitle() : QStringLiteral("Trellun");
    if (!PrintCard(GridCardPrintData(Grid, Grid->focusedRow(), m_names.printTitle + record), caption + m_names.printSuffix + record,
                   m_garageForm))
        return;
    Log(QStringLiteral("Record %1 was printed").arg(id));
}

void TGarageDetailListFrame::ShowExecute()
{
    ShowFlag = !ShowFlag;
    act_RecShow->setChecked(ShowFlag);
    ExecuteSQL();
}

void TGarageDetailListFrame::WrapInCellExecute()
{
    WrapInCell = !WrapInCell;
    ApplyWrapInCell();
    UpdateActions();
}

void TGarageDetailListFrame::ShowPopup(const QPoint &gridPos)
{
    UpdateActions();
    const auto hit = Grid->hitTest(gridPos);
    const bool onHeader = hit == TDataGrid::HitColumnHeader || hit == TDataGrid::HitIndicatorHeader;
    const bool onRow = hit == TDataGrid::HitDataCell || hit == TDataGrid::HitRowIndicator;
    const QList<QAction *> record = RecordPopupActions();
    if (act_RecAdd)
        act_RecAdd->setVisible(!onHeader);
    for (QAction *action : record)
        if (action)
            action->setVisible(onRow);
    PopupMenu->exec(Grid->mapToGlobal(gridPos));
    if (act_RecAdd)
        act_RecAdd->setVisible(true);
    for (QAction *action : record)
        if (action)
            action->setVisible(true);
}

QVector<GridToggle> TGarageDetailListFrame::GridToggles() const
{
    QVector<GridToggle> toggles;
    for (const auto &t : m_toggles)
        toggles.append({t.first.column, t.first.iniName, false, t.second});
    return toggles;
}

void TGarageDetailListFrame::SetColumnsVisible() { ShowToggledColumns(Grid, GridToggles()); }

void TGarageDetailListFrame::ReadIniFile()
{
    IniFile ini(IniFilePath);
    ReadGridLayout(ini, m_names.iniSection, Grid, GridToggles());
    SetColumnsVisible();
}

void TGarageDetailListFrame::WriteIniFile()
{
    IniFile ini(IniFilePath);
    WriteGridLayout(ini, m_names.iniSection, Grid, GridToggles());
}
