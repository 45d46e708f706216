#pragma once
// What every list view that the main window hosts has in common: the toolbar
// and context menu carrying the main window's record actions, the grid, the
// optional-column toggles, search, the two prints, the status bar and the
// view's section in the settings file. Catalog, journal and report frames
// derive from it.

#include "core/widgets/DataGrid.h"
#include "core/widgets/ListColumns.h"
#include "core/widgets/Printing.h"

#include <QVariant>
#include <cstdint>
#include <functional>
#include <QWidget>

class QAction;
class QMenu;
class QStatusBar;
class QToolBar;
class IniFile;

// Defines the class-level factory of a view frame: one instance at a time,
// created on first use (settings read, query run) and ended by DestroyFrame.
#define TRELLUN_VIEW_SINGLETON(T)                                               \
public:                                                                         \
    static T *GetInstance()                                                     \
    {                                                                           \
        if (!FInstance) {                                                       \
            FInstance = new T();                                                \
            FInstance->AfterConstruction();                                     \
        }                                                                       \
        return FInstance;                                                       \
    }                                                                           \
    void DestroyFrame() override                                                \
    {                                                                           \
        BaseDestroyFrame();                                                     \
        if (FInstance == this)                                                  \
            FInstance = nullptr;                                                \
        deleteLater();                                                          \
    }                                                                           \
                                                                                \
private:                                                                        \
    static inline T *FInstance = nullptr;

// What a view's toolbar and context menu may hold: the main window's record
// commands, a separator, and the "Колонки" submenu.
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

// A column's check action in the "Колонки" submenu and its settings key
// "Show_Column_" + iniName.
struct GridToggle {
    QString column; // grid column name, e.g. "col_ID"
    QString iniName;
    bool defaultShown;
    QAction *action;
};

class TBaseViewFrame : public QWidget
{
    Q_OBJECT
public:
    enum ViewKind { CatalogView, JournalView, ReportView };

    // A column whose visibility the "Колонки" submenu toggles.
    struct OptionalColumn {
        QString column;  // grid column name, e.g. "col_ID"
        QString iniName; // "ID", "Comment", ...
        QString caption;
        bool defaultShown;
        // The toggle's object name where it is not "act_Show" + the ini
        // name's parts run together.
        QString action = {};
        // The column name the hint gives where it is not the caption.
        QString hintCaption = {};
    };

    ~TBaseViewFrame() override;

    virtual ViewKind GetViewKind() const = 0;
    // Writes the settings section and frees the frame (the next GetInstance
    // builds a fresh one).
    virtual void DestroyFrame() = 0;
    virtual QString GetTitle() const { return QStringLiteral("Trellun"); }
    virtual void CreateEditRecForm() { ExecuteSQL(); }
    virtual void ExecuteSQL() = 0;
    virtual void SetColumnsVisible();
    virtual void ReadIniFile();
    virtual void WriteIniFile();

    // Add, view and edit open the view's edit form (CreateEditRecForm) with
    // EditMode 2, 0, and 1 for full access (else 0), then re-query.
    virtual void AddRecExecute();
    virtual void ViewRecExecute();
    virtual void EditRecExecute();
    virtual void DeleteRecExecute() {}
    virtual void SearchRecExecute();
    virtual void SearchNextRecExecute();
    virtual void PrintRecExecute();
    virtual void PrintTableExecute();
    virtual void ShowDelExecute();
    virtual void WrapInCellExecute();

    virtual bool GetAddRecEnabled() const { return false; }
    virtual bool GetViewRecEnabled() const { return HasCurrentRow(); }
    // A current row that is not soft-deleted.
    virtual bool GetEditRecEnabled() const;
    virtual bool GetDeleteRecEnabled() const;
    virtual bool GetSearchRecEnabled() const { return HasCurrentRow(); }
    virtual bool GetSearchNextRecEnabled() const;
    virtual bool GetPrintEnabled() const { return HasCurrentRow(); }
    virtual bool GetShowDelRecChecked() const;
    virtual bool GetWrapInCellChecked() const;

    virtual void UpdateStatusBar(QStatusBar *statusBar);
    // A double click on a row: a deleted row opens read-only.
    virtual void GridDoubleClick();

    // The record commands the main window binds to this view (all ten unless
    // the view says otherwise); the others stay disabled while it is open.
    virtual QVector<FrameItem> RecordCommands() const;
    bool CarriesCommand(FrameItem command) const { return RecordCommands().contains(command); }

    // Ends a borrow: the frame the main window shows stays; any other is destroyed.
    void ReleaseBorrowed();
    void SetHosted(bool hosted) { m_hosted = hosted; }

    TDataGrid *Grid = nullptr;
    ListModel *MainQuery = nullptr; // the rows of the list query
    QToolBar *ToolBar = nullptr;
    QMenu *GridPopupMenu = nullptr;
    QAction *act_ShowID = nullptr;
    QAction *act_ShowComment = nullptr;

    bool HasCurrentRow() const;
    bool CurrentRowDeleted() const;

    // Runs once right after construction: settings, first query, first row.
    void AfterConstruction();

signals:
    // Rows were deleted: the main window recomputes its actions.
    void RecordsChanged();

protected:
    explicit TBaseViewFrame(const QString &name, QWidget *parent = nullptr);

    // The grid's columns in declared order; the is-deleted column last.
    virtual QVector<ListColumn> Columns() const = 0;
    // Toggled columns besides "Код" and "Примечание", in key order.
    virtual QVector<OptionalColumn> OptionalColumns() const { return {}; }
    virtual QString IniSection() const = 0;
    // The toolbar's buttons and the context menu's items, in order.
    virtual QVector<FrameItem> ToolBarItems() const;
    virtual QVector<FrameItem> PopupItems() const = 0;
    // Builds the grid, the toolbar and the menus, once, at the start of
    // AfterConstruction; a base that adds panels extends it.
    virtual void BuildFrame();
    void BaseDestroyFrame();
    // Shows the rows of the list SELECT (no ORDER BY; positional parameters
    // ?1..?n), sorted as the grid is, keeping the focus on CurrentRecordID
    // when it is among them.
    void LoadRows(const QString &selectSql, const QVector<QVariant> &params = {});
    void SetCellSelect();
    void ApplyWrapInCell();
    // The shared add / view / edit steps around CreateEditRecForm.
    void OpenEditForm(std::uint8_t mode, const QString &logEvent);
    // The soft delete of the focused row of `table` after DeleteQuestion, with
    // DeleteRefusal checked before it and inside the delete (ConfirmSoftDelete);
    // `beforeUpdate` removes rows that go with it, in the same transaction.
    // Returns false when nothing was deleted.
    bool SoftDeleteRow(const QString &table, const std::function<void(qint64)> &beforeUpdate = {});
    // Why the record may not be deleted now (empty: it may be).
    virtual QString DeleteRefusal(qint64 id) { Q_UNUSED(id); return {}; }
    // The question asked before a delete.
    virtual QString DeleteQuestion(qint64 id)
    {
        Q_UNUSED(id);
        return QStringLiteral("Вы действительно хотите удалить текущую запись?");
    }
    QWidget *OwnerForm() const;
    void Log(const QString &event) const;

    QVector<QPair<OptionalColumn, QAction *>> m_toggles;
    QVector<GridToggle> Toggles() const;

private:
    void ShowPopup(const QPoint &gridPos);
    void AddItems(QWidget *target, const QVector<FrameItem> &items, QMenu *columns);
    bool m_hosted = false;
    bool m_built = false;
};

// A grid's layout in a settings section: the toggles' check states, then
// the position and width of each movable column, then the sort keys. A
// list reads back exactly the keys it writes.
void ReadGridLayout(IniFile &ini, const QString &section, TDataGrid *grid, const QVector<GridToggle> &toggles);
void WriteGridLayout(IniFile &ini, const QString &section, TDataGrid *grid, const QVector<GridToggle> &toggles);

// The soft delete of row `id` of `table` (is_del, du and uu set) after
// `question` is answered yes. `refusal` is asked before the question and
// again inside the delete's transaction, since the state may change while
// the question is open (the hourly accrual runs in modal loops); a refusal
// either time is shown as a warning and nothing changes. `beforeUpdate`
// removes rows that go with the record, in the same transaction. True when
// the row was deleted.
bool ConfirmSoftDelete(QWidget *owner, const QString &table, qint64 id, const QString &question,
                       const std::function<QString()> &refusal, const std::function<void()> &beforeUpdate = {});
// Shows each toggled column while its action is checked.
void ShowToggledColumns(TDataGrid *grid, const QVector<GridToggle> &toggles);

// What the two prints of a grid show: the table (shown columns in their
// order, long captions, every row) and the card of one row (every column
// but the is-deleted flag, hidden ones included).
PrintTableData GridTablePrintData(const TDataGrid *grid, const QString &title);
PrintCardData GridCardPrintData(const TDataGrid *grid, int row, const QString &title);

// The main window's action behind each record command; the toolbars and
// context menus of the views carry these actions.
void SetRecordAction(FrameItem command, QAction *action);
QAction *RecordAction(FrameItem command);
