#pragma once
// What the lists on the garage form's tabs have in common (its owner links,
// vehicle links, and accruals and payments): the rows of one table that
// belong to the garage form's garage (its GarageContext), read through the list model; the
// list's own toolbar, context menu and actions (not the main window's);
// the record form it opens, with EditMode saved and put back around it; a
// show flag for rows whose is_del is set; and a search text of its own. The
// grid, menus, toggles, search, prints, wrap, settings and delete are the
// list component's. A list states its names, columns, SELECT and record
// form and adds its own actions; everything else is here.

#include "core/base/Vars.h"
#include "core/widgets/ListFrame.h"
#include "journals/GarageContext.h"

#include <QDialog>
#include <cstdint>
#include <memory>

class TGarageDetailListFrame : public TListFrame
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

    // Public for the tests, which read the listed rows through it.
    ListModel *Query = nullptr;
    // The list's commands, public for the garage form (its shortcut that adds
    // an owner link) and for the tests, which trigger them and check their states.
    QAction *act_RecAdd = nullptr, *act_RecView = nullptr, *act_RecEdit = nullptr, *act_RecDelete = nullptr,
            *act_RecInfo = nullptr, *act_RecPrint = nullptr, *act_RecSearch = nullptr, *act_RecSearchNext = nullptr,
            *act_RecShow = nullptr, *act_RecWrapInCell = nullptr;

    // The list's state, reset when it is built.
    // Id of the focused row; the list returns to it after a re-query. Public
    // for the link forms, which set it to the row they saved, and the tests.
    int CurrentID = 0;
    QString ListSearchText; // the list's own last search text; public for the tests

    // The garage form's garage, shared with the other lists and the forms they open.
    GarageContext &Garage() const { return m_garage; }

    // Re-reads the garage's rows and returns to CurrentID.
    void ExecuteSQL() override;
    // Enables the actions by the garage form's mode and the focused row.
    void UpdateActions() override;
    void GridDoubleClick() override;

protected:
    TGarageDetailListFrame(const Names &names, QWidget *garageForm, GarageContext &garage, QWidget *parent);

    QAction *act_CatalogPrint = nullptr;
    bool ShowFlag = false; // rows whose is_del is set are shown too

    // The SELECT up to its FROM and joins; the garage's rows are chosen after
    // it ("(alias.garage_id=:garage_id)"), then those whose is_del is not set unless
    // the show flag is on, then ListSelectEnd.
    virtual QString ListSelect() const = 0;
    virtual QString ListSelectEnd() const { return {}; }
    QString IniSection() const override { return m_names.iniSection; }
    // The record form for EditMode, reading the focused row in view and edit mode.
    virtual std::unique_ptr<QDialog> NewRecordForm(QWidget *owner) = 0;
    // The form act_RecInfo opens for the focused row (the record the link
    // refers to), in edit mode in an editable garage form, else in view mode.
    virtual std::unique_ptr<QDialog> NewInfoForm(QWidget *owner, FormMode mode, int row)
    {
        Q_UNUSED(owner);
        Q_UNUSED(mode);
        Q_UNUSED(row);
        return nullptr;
    }
    // The table a delete updates.
    virtual QString TableName() const = 0;
    // The toolbar's and the context menu's actions in order (nullptr: a
    // separator), and the record items the menu shows only over a row.
    QList<QAction *> ToolBarActions() const override;
    QList<QAction *> PopupActions() const override;
    QList<QAction *> RecordPopupActions() const override;
    QWidget *OwnerForm() const override { return m_garageForm; }
    QString &OwnSearchText() override { return ListSearchText; }
    int CurrentRecord() const override { return CurrentID; }
    QString ListKind() const override { return QStringLiteral("list"); }
    QString PrintTitle() const override;
    QString PrintJobName(PrintKind kind) const override;
    void RowDeleted(qint64 id) override;

    // Builds the grid, the actions and menus, reads the settings and the
    // rows. Run at the end of the list's own constructor.
    void Build();
    // A checkable or plain action of the list, shortcut in the list's window only.
    QAction *NewAction(const QString &name, const QString &caption, const QString &shortcut = {}, const QString &icon = {});
    // Opens the record form in `mode` (kept View in a view-only garage form),
    // EditMode saved and put back, and re-queries afterwards.
    void OpenRecordForm(FormMode mode, const QString &logEvent);
    QWidget *GarageForm() const { return m_garageForm; }

    const Names m_names;

private:
    QMenu *PopupMenu = nullptr;

    void AddRecExecute();
    void ViewRecExecute();
    void EditRecExecute();
    void DeleteRecExecute();
    void InfoExecute();
    void ShowExecute();

    QWidget *m_garageForm;
    GarageContext &m_garage;
};
