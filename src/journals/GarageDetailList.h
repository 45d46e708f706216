#pragma once
// What the lists on the garage form's tabs have in common (its owner links,
// vehicle links, and accruals and payments): the rows of one table that
// belong to the garage CurrentGarageID, read through the list model; the
// list's own toolbar, context menu and actions (not the main window's);
// the record form it opens, with EditMode saved and put back around it; a
// show flag for rows whose is_del is set; a search text of its own; the two
// prints; wrapping; and the grid layout in a settings section of its own.
// A list states its names, columns, SELECT and record form and adds its own
// actions; everything else is here.

#include "core/widgets/ViewFrame.h"

#include <QDialog>
#include <QWidget>
#include <cstdint>
#include <memory>

class QAction;
class QMenu;
class QToolBar;

class TGarageDetailListFrame : public QWidget
{
    Q_OBJECT
public:
    // The names in which the lists differ.
    struct Names {
        QString frameName;    // "frm_Owners": the list's name in the log
        QString alias;        // alias of the table in the SELECT, e.g. "jgo"
        QString iniSection;   // "Garage_Owners_List"
        QString printTitle;   // title of both prints, followed by the garage id
        QString printSuffix;  // after the main window's caption in the print job's name
        QString showCaption;  // caption of the show flag's action
        QString showName;     // its name: act_RecShowDel or act_RecShowPay
        QString nameColumn;   // the incremental-search column
        bool addAndDelete;    // the list adds and deletes rows
        QString infoCaption;  // caption of act_RecInfo; empty: no such action
    };

    ~TGarageDetailListFrame() override;

    TDataGrid *Grid = nullptr;
    ListModel *Query = nullptr;
    QToolBar *ToolBar = nullptr;
    QMenu *PopupMenu = nullptr;
    QAction *act_RecAdd = nullptr, *act_RecView = nullptr, *act_RecEdit = nullptr, *act_RecDelete = nullptr,
            *act_RecInfo = nullptr, *act_RecPrint = nullptr, *act_CatalogPrint = nullptr, *act_RecSearch = nullptr,
            *act_RecSearchNext = nullptr, *act_RecShow = nullptr, *act_RecWrapInCell = nullptr;

    // The list's state, reset when it is built.
    int CurrentID = 0;         // id of the focused row; the list returns to it after a re-query
    int FocusedRowIndex = 0;   // index of the focused row, restored after a delete
    bool ShowFlag = false;     // rows whose is_del is set are shown too
    QString ListSearchText;    // the list's own last search text
    std::uint8_t SavedEditMode = 0;

    // Re-reads the garage's rows and returns to CurrentID.
    void ExecuteSQL();
    // Enables the actions by the garage form's mode and the focused row.
    virtual void UpdateActions();
    // Rows grow to their wrapped text while WrapInCell is set.
    void ApplyWrapInCell();
    void SetCellSelect();
    bool HasRow() const;
    bool FocusedRowLive() const;

protected:
    TGarageDetailListFrame(const Names &names, QWidget *garageForm, QWidget *parent);

    // The SELECT up to its FROM and joins; the garage's rows are chosen after
    // it ("(alias.garage_id=?1)"), then those whose is_del is not set unless
    // the show flag is on, then ListSelectEnd.
    virtual QString ListSelect() const = 0;
    virtual QString ListSelectEnd() const { return {}; }
    virtual QVector<ListColumn> Columns() const = 0;
    // The "Колонки" submenu: (column, ini name, caption) of each toggled column,
    // and the toggle's object name where it is not "act_Show" + the ini name's
    // parts run together.
    struct Toggle {
        QString column, iniName, caption;
        QString action = {};
    };
    virtual QVector<Toggle> Toggles() const = 0;
    // The record form for EditMode, reading the focused row in modes 0 and 1.
    virtual std::unique_ptr<QDialog> NewRecordForm(QWidget *owner) = 0;
    // The form act_RecInfo opens for the focused row (the record the link
    // refers to), in mode 1 in an editable garage form, else in mode 0.
    virtual std::unique_ptr<QDialog> NewInfoForm(QWidget *owner, int mode, int row)
    {
        Q_UNUSED(owner);
        Q_UNUSED(mode);
        Q_UNUSED(row);
        return nullptr;
    }
    // Why the row may not be deleted now (empty: it may be). Asked before the
    // delete question and again inside the delete's transaction.
    virtual QString DeleteRefusal(qint64 id) { Q_UNUSED(id); return {}; }
    // The table a delete updates.
    virtual QString TableName() const = 0;
    // The toolbar's and the context menu's actions in order (nullptr: a
    // separator), and the record items the menu shows only over a row.
    virtual QList<QAction *> ToolBarActions() const;
    virtual QList<QAction *> PopupActions() const;
    virtual QList<QAction *> RecordPopupActions() const;

    // Builds the grid, the actions and menus, reads the settings and the
    // rows. Run at the end of the list's own constructor.
    void Build();
    // A checkable or plain action of the list, shortcut in the list's window only.
    QAction *NewAction(const QString &name, const QString &caption, const QString &shortcut = {}, const QString &icon = {});
    // Opens the record form in `mode` (kept 0 in a view-only garage form),
    // EditMode saved and put back, and re-queries afterwards.
    void OpenRecordForm(int mode, const QString &logEvent);
    void Log(const QString &event) const;
    QWidget *GarageForm() const { return m_garageForm; }

    const Names m_names;

private:
    void AddRecExecute();
    void ViewRecExecute();
    void EditRecExecute();
    void DeleteRecExecute();
    void InfoExecute();
    void SearchRecExecute();
    void SearchNextRecExecute();
    void PrintListExecute();
    void PrintRecExecute();
    void ShowExecute();
    void WrapInCellExecute();
    void GridDoubleClick();
    void ShowPopup(const QPoint &gridPos);
    void ReadIniFile();
    void WriteIniFile();
    void SetColumnsVisible();
    QVector<GridToggle> GridToggles() const;

    QWidget *m_garageForm;
    QVector<QPair<Toggle, QAction *>> m_toggles;
};
