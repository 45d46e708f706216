/*
 * Base of the detail lists on the garage form's tabs. Build makes the list's actions, gives them
 * to the list component and reads the first rows. ExecuteSQL re-reads the rows filtered by the
 * shared garage id and the show flag, then calls UpdateActions, which sets each action's enabled
 * state from EditMode and the focused row. Each command handler first calls UpdateActions and
 * returns if its action is now disabled. OpenRecordForm and InfoExecute change EditMode around a
 * modal form and re-query when it closes. m_garage is the garage form's GarageContext, held by
 * reference and read at every query.
 */
#include "journals/GarageDetailList.h"

#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/ViewHost.h"

#include <QAction>
#include <QApplication>
#include <QIcon>

TGarageDetailListFrame::TGarageDetailListFrame(const Names &names, QWidget *garageForm, GarageContext &garage, QWidget *parent)
    : TListFrame(names.frameName, parent), m_names(names), m_garageForm(garageForm), m_garage(garage)
{
}

TGarageDetailListFrame::~TGarageDetailListFrame()
{
    if (Grid)
        WriteIniFile();
}

QAction *TGarageDetailListFrame::NewAction(const QString &name, const QString &caption, const QString &shortcut, const QString &icon)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    if (!shortcut.isEmpty()) {
        // listFromString splits on "; ", so "Ctrl+Return; Ctrl+Enter" gives two key sequences.
        action->setShortcuts(QKeySequence::listFromString(shortcut));
        // The lists on the garage form all make actions with the same keys. Limiting the shortcut
        // to this frame and its children lets only the list that holds focus answer.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    if (!icon.isEmpty())
        action->setIcon(QIcon::fromTheme(icon));
    // Adding the action to the frame makes its shortcut work within the frame.
    addAction(action);
    return action;
}

void TGarageDetailListFrame::Build()
{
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
    // Unlike the other actions, this one takes its object name from m_names, so it differs between
    // lists.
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
    connect(act_CatalogPrint, &QAction::triggered, this, &TGarageDetailListFrame::PrintTableExecute);
    connect(act_RecSearch, &QAction::triggered, this, &TGarageDetailListFrame::SearchRecExecute);
    connect(act_RecSearchNext, &QAction::triggered, this, &TGarageDetailListFrame::SearchNextRecExecute);
    connect(act_RecShow, &QAction::triggered, this, &TGarageDetailListFrame::ShowExecute);
    connect(act_RecWrapInCell, &QAction::triggered, this, &TGarageDetailListFrame::WrapInCellExecute);

    // Pairs the list component's items with this list's actions. A missing action is passed on as
    // null.
    const QVector<QPair<FrameItem, QAction *>> table{
        {FrameItem::RecAdd, act_RecAdd},         {FrameItem::RecView, act_RecView},
        {FrameItem::RecEdit, act_RecEdit},       {FrameItem::RecDelete, act_RecDelete},
        {FrameItem::RecSearch, act_RecSearch},   {FrameItem::RecSearchNext, act_RecSearchNext},
        {FrameItem::RecPrint, act_RecPrint},     {FrameItem::CatalogPrint, act_CatalogPrint},
        {FrameItem::RecShowDel, act_RecShow},    {FrameItem::RecWrapInCell, act_RecWrapInCell}};
    for (const auto &entry : table)
        SetListAction(entry.first, entry.second);
    PopupMenu = BuildList({QStringLiteral("PopupMenu"), false});
    Query = Grid->model();
    // The column is looked up by name in the model, so nameColumn must be a column name of the
    // list's SELECT.
    Grid->setIncrementalSearchColumn(Query->columnByName(m_names.nameColumn));

    // Leaving the list ends the cell selection a search left.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Fires only when focus leaves the list for somewhere outside it. Moves inside the list,
        // or from outside into it, keep the selection.
        if (old && isAncestorOf(old) && !(now && isAncestorOf(now)))
            SetCellSelect();
    });

    CurrentID = 0;
    // The show flag starts from ShowDeleted, and the toggle's tick is set to match before the
    // first query.
    ShowFlag = ShowDeleted;
    act_RecShow->setChecked(ShowFlag);
    ListSearchText.clear();
    // Rows are read last, after Query, the search column and the flags are set.
    OpenList();
}

namespace {
// The actions that exist; nullptr entries stay as separators.
QList<QAction *> Existing(std::initializer_list<QAction *const *> entries)
{
    // entries holds the addresses of member slots. A nullptr entry is a separator and is kept; a
    // slot that holds no action is dropped. Example: for a list without addAndDelete,
    // {&act_RecAdd, &act_RecView, nullptr} gives [act_RecView, nullptr].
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

void TGarageDetailListFrame::ExecuteSQL()
{
    const int wanted = CurrentID; // the focus moves while the rows are replaced
    // With alias "jgo" this appends "WHERE\n(jgo.garage_id=:garage_id)".
    QString sql = ListSelect() + QStringLiteral("\nWHERE\n(%1.garage_id=:garage_id)").arg(m_names.alias);
    // Example: "\nAND(NOT jgo.is_del)" hides rows whose is_del is set unless the show flag is on.
    if (!ShowFlag)
        sql += QStringLiteral("\nAND(NOT %1.is_del)").arg(m_names.alias);
    sql += ListSelectEnd();
    // The garage id is bound on each call, so the list follows the current value in the shared
    // context.
    LoadRows(sql, {{QStringLiteral(":garage_id"), m_garage.garageId}}, wanted);
    // UpdateActions then takes CurrentID from the row the grid focuses after the reload.
    UpdateActions();
}

void TGarageDetailListFrame::UpdateActions()
{
    // CurrentID becomes 0 when no row is focused.
    CurrentID = HasCurrentRow() ? int(Grid->focusedId()) : 0;
    const bool editable = EditMode != FormMode::View;
    if (act_RecAdd)
        act_RecAdd->setEnabled(editable);
    // act_RecInfo is null for a list with no info caption; the check skips it.
    for (QAction *action : {act_RecView, act_RecPrint, act_CatalogPrint, act_RecSearch, act_RecInfo})
        if (action)
            action->setEnabled(HasCurrentRow());
    // Edit and delete also need CurrentRowLive, while view, print and search need only a focused
    // row.
    act_RecEdit->setEnabled(editable && CurrentRowLive());
    if (act_RecDelete)
        act_RecDelete->setEnabled(editable && CurrentRowLive());
    // "Find next" needs a focused row and a search text left by an earlier search.
    act_RecSearchNext->setEnabled(HasCurrentRow() && !ListSearchText.isEmpty());
    act_RecWrapInCell->setChecked(WrapInCell);
}

void TGarageDetailListFrame::OpenRecordForm(FormMode mode, const QString &logEvent)
{
    Log(logEvent);
    // EditMode is set for the form that NewRecordForm builds and is restored after it closes,
    // whether the form was made or not.
    const FormMode savedMode = EditMode;
    EditMode = mode;
    const bool keepTop = mode != FormMode::Add;
    const int top = Grid->topRowIndex();
    Grid->setFocus();
    SetCellSelect();
    if (std::unique_ptr<QDialog> form = NewRecordForm(m_garageForm))
        form->exec();
    EditMode = savedMode;
    // The list is re-read whatever the form's result, since exec's return value is not checked.
    ExecuteSQL();
    // After an add the grid keeps the scroll position LoadRows left; view and edit restore the old
    // top row.
    if (keepTop)
        Grid->setTopRowIndex(top);
}

void TGarageDetailListFrame::AddRecExecute()
{
    // UpdateActions is recomputed first so that a shortcut acts on the current row and mode, not
    // on the enabled state left from an earlier update.
    UpdateActions();
    if (!act_RecAdd || !act_RecAdd->isEnabled())
        return;
    OpenRecordForm(EditMode != FormMode::View ? FormMode::Add : FormMode::View, QStringLiteral("Add record execute"));
}

void TGarageDetailListFrame::ViewRecExecute()
{
    UpdateActions();
    if (!HasCurrentRow())
        return;
    OpenRecordForm(FormMode::View, QStringLiteral("View record #%1 execute").arg(CurrentID));
}

void TGarageDetailListFrame::EditRecExecute()
{
    UpdateActions();
    if (!act_RecEdit->isEnabled())
        return;
    // A user below Access::Full gets the record form in view mode, even from an editable garage
    // form.
    OpenRecordForm(EditMode != FormMode::View && AccessLevel == Access::Full ? FormMode::Edit : FormMode::View, QStringLiteral("Edit record #%1 execute").arg(CurrentID));
}

void TGarageDetailListFrame::GridDoubleClick()
{
    if (!HasCurrentRow())
        return;
    // Rows with is_del set open for viewing, even in an editable garage form.
    if (EditMode == FormMode::View || Query->isDeleted(Grid->focusedRow()))
        ViewRecExecute();
    else
        EditRecExecute();
}

void TGarageDetailListFrame::DeleteRecExecute()
{
    UpdateActions();
    if (!act_RecDelete || !act_RecDelete->isEnabled())
        return;
    SoftDeleteRow(TableName());
}

void TGarageDetailListFrame::RowDeleted(qint64 id)
{
    // Recomputes the list's own actions, then asks the view host, when there is one, to recompute
    // its actions.
    UpdateActions();
    if (CurrentViewHost())
        CurrentViewHost()->SetActions();
    Log(QStringLiteral("Record %1 deleted").arg(id));
}

void TGarageDetailListFrame::InfoExecute()
{
    UpdateActions();
    if (!HasCurrentRow())
        return;
    Log(QStringLiteral("View information about record #%1 execute").arg(CurrentID));
    Grid->setFocus();
    SetCellSelect();
    const int top = Grid->topRowIndex();
    const FormMode savedMode = EditMode;
    // Any editable mode, Add included, becomes Edit for the info form.
    if (EditMode != FormMode::View)
        EditMode = FormMode::Edit;
    if (std::unique_ptr<QDialog> form = NewInfoForm(m_garageForm, EditMode, Grid->focusedRow()))
        form->exec();
    EditMode = savedMode;
    // What was changed in that form shows at once.
    ExecuteSQL();
    // Unlike OpenRecordForm, this always restores the old top row.
    Grid->setTopRowIndex(top);
}

// Example: for garage 17 the title is printTitle followed by "17".
QString TGarageDetailListFrame::PrintTitle() const { return m_names.printTitle + QString::number(m_garage.garageId); }

QString TGarageDetailListFrame::PrintJobName(PrintKind kind) const
{
    // Both kinds of print share one job name.
    Q_UNUSED(kind);
    // Without a view host, a fixed caption stands in for the main window's title.
    const QString caption = CurrentViewHost() ? CurrentViewHost()->hostWindow()->windowTitle() : QStringLiteral("Trellun");
    return caption + m_names.printSuffix + QString::number(m_garage.garageId);
}

void TGarageDetailListFrame::ShowExecute()
{
    // The action is checkable, so Qt has already toggled its tick; it is set again from ShowFlag
    // so the two stay in step.
    ShowFlag = !ShowFlag;
    act_RecShow->setChecked(ShowFlag);
    ExecuteSQL();
}
