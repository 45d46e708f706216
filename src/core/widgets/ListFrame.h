#pragma once
// One list of records: the grid, its toolbar and context menu, the
// "Колонки" toggles, search, the two prints, wrapping, the list's section in
// the settings file, the soft delete of the focused row and the re-query
// that keeps the focus. The views the main window hosts carry the main
// window's record actions; the garage form's lists make their own. Either
// way the list finds them in its table FrameItem -> QAction.

#include "core/widgets/DataGrid.h"
#include "core/widgets/ListColumns.h"
#include "core/widgets/Printing.h"

#include <QHash>
#include <QVariant>
#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QToolBar;

// The record commands a list's toolbar and context menu may hold, a
// separator, and the "Колонки" submenu.
// The two prints of a list: the whole table, or the card of one record.
enum class PrintKind { Table, Card };

enum class FrameItem {
    RecAdd,
    RecView,
    RecEdit,
    RecDelete,
    RecSearch,
    RecSearchNext,
    RecPrint,
    CatalogPrint,
    RecShowDel,
    RecWrapInCell,
    Separator,
    ShowColumns
};

class TListFrame : public QWidget
{
    Q_OBJECT
public:
    // A column whose visibility the "Колонки" submenu toggles.
    struct OptionalColumn {
        QString column;  // grid column name, e.g. "col_ID"
        QString iniName; // "ID", "Comment", ...
        QString caption;
        bool defaultShown = false;
        // The toggle's object name where it is not "act_Show" + the ini
        // name's parts run together.
        QString action = {};
        // The column name the hint gives where it is not the caption.
        QString hintCaption = {};
    };

    ~TListFrame() override;

    DataGrid *Grid = nullptr;
    QToolBar *ToolBar = nullptr;

    // Re-reads the rows, keeping the focus on the record it was on.
    virtual void ExecuteSQL() = 0;
    // Sets the enabled and checked states of the list's own actions.
    virtual void UpdateActions() {}
    // Shows each toggled column while its action is checked.
    virtual void SetColumnsVisible();
    // The list's layout in its settings section: the toggles' check states,
    // then the position and width of each movable column, then the sort
    // keys. A list reads back exactly the keys it writes.
    virtual void ReadIniFile();
    virtual void WriteIniFile();
    virtual void SearchRecExecute();
    virtual void SearchNextRecExecute();
    virtual void PrintRecExecute();
    virtual void PrintTableExecute();
    virtual void WrapInCellExecute();
    // A double click on a row.
    virtual void GridDoubleClick() {}

    bool HasCurrentRow() const;
    bool CurrentRowDeleted() const;
    // A row is focused and it is not deleted.
    bool CurrentRowLive() const { return HasCurrentRow() && !CurrentRowDeleted(); }
    // Ends the cell selection a search left.
    void SetCellSelect();
    // Rows grow to their wrapped text while WrapInCell is set.
    void ApplyWrapInCell();

protected:
    // How the two kinds of list look: the context menu's object name, and
    // whether the grid sits in a panel with hints on the column toggles.
    struct ListLook {
        QString popupName;
        bool framed;
    };

    TListFrame(const QString &name, QWidget *parent);

    // The grid's columns in declared order; the is-deleted column last.
    virtual QVector<ListColumn> Columns() const = 0;
    // The columns the "Колонки" submenu toggles, in submenu order.
    virtual QVector<OptionalColumn> ToggledColumns() const { return OptionalColumns(); }
    virtual QVector<OptionalColumn> OptionalColumns() const { return {}; }
    virtual QString IniSection() const = 0;
    // The toolbar's and the context menu's actions in order (nullptr: a
    // separator), and the record items the menu shows only over a row. A
    // menu that leaves out the "Колонки" submenu gets it before its wrap
    // item, after a separator.
    virtual QList<QAction *> ToolBarActions() const = 0;
    virtual QList<QAction *> PopupActions() const = 0;
    virtual QList<QAction *> RecordPopupActions() const;
    // The form the list's messages and dialogs belong to.
    virtual QWidget *OwnerForm() const;
    // The search text the list searches with.
    virtual QString &OwnSearchText() = 0;
    // The id of the record a card print shows.
    virtual int CurrentRecord() const = 0;
    // What the prints name: the list in the log ("catalog", "list", ...),
    // the title above both prints, and the print job's name (the card's is
    // followed by the record).
    virtual QString ListKind() const = 0;
    virtual QString PrintTitle() const = 0;
    virtual QString PrintJobName(PrintKind kind) const = 0;
    // Why the record may not be deleted now (empty: it may be).
    virtual QString DeleteRefusal(qint64 id) { Q_UNUSED(id); return {}; }
    // The question asked before a delete.
    virtual QString DeleteQuestion(qint64 id)
    {
        Q_UNUSED(id);
        return QStringLiteral("Вы действительно хотите удалить текущую запись?");
    }
    // After a row was deleted and the rows read again.
    virtual void RowDeleted(qint64 id) = 0;

    // Builds the toolbar, the grid, the toggles and the context menu once
    // the actions are in the table; returns the context menu.
    QMenu *BuildList(const ListLook &look);
    // Settings, first query, first row.
    void OpenList();
    void SetListAction(FrameItem item, QAction *action) { m_actions.insert(item, action); }
    QAction *ListAction(FrameItem item) const { return m_actions.value(item); }
    QMenu *ColumnsMenu() const { return m_columnsMenu; }
    // Shows the rows of `selectSql` (no ORDER BY; its named parameters bound
    // from `params`), sorted as the grid is, the focus on `focusId` when it
    // is among them, else on the first row.
    void LoadRows(const QString &selectSql, const SqlParams &params, qint64 focusId);
    // After an operation wrote the row `id` (or added it) and may have
    // changed the result columns `fields` of any row: shows the rows as they
    // are now, reading again only what changed (ListModel::refreshRow), the
    // focus on `focusId` when it is among them, else on the first row.
    void RefreshRows(qint64 id, const QStringList &fields, qint64 focusId);
    // The soft delete of the focused row of `table` after DeleteQuestion, with
    // DeleteRefusal checked before it and inside the delete (ConfirmSoftDelete);
    // `beforeUpdate` removes rows that go with it, in the same transaction.
    // Returns false when nothing was deleted.
    bool SoftDeleteRow(const QString &table, const std::function<void(qint64)> &beforeUpdate = {});
    void Log(const QString &event) const;

    QVector<QPair<OptionalColumn, QAction *>> m_toggles;

private:
    void ShowPopup(QMenu *popup, const QPoint &gridPos);

    QHash<FrameItem, QAction *> m_actions;
    QMenu *m_columnsMenu = nullptr;
};

// The soft delete of row `id` of `table` (is_del, du and uu set) after
// `question` is answered yes (Enter answers no). `refusal` is asked before the question and
// again inside the delete's transaction, since the state may change while
// the question is open (the hourly accrual runs in modal loops); a refusal
// either time is shown as a warning and nothing changes. `beforeUpdate`
// removes rows that go with the record, in the same transaction. True when
// the row was deleted.
bool ConfirmSoftDelete(QWidget *owner, const QString &table, qint64 id, const QString &question,
                       const std::function<QString()> &refusal, const std::function<void()> &beforeUpdate = {});

// What the two prints of a grid show: the table (shown columns in their
// order, long captions, every row) and the card of one row (every column
// but the is-deleted flag, hidden ones included).
PrintTableData GridTablePrintData(const DataGrid *grid, const QString &title);
PrintCardData GridCardPrintData(const DataGrid *grid, int row, const QString &title);
