#pragma once
// What every list view that the main window hosts has in common: the toolbar
// and context menu carrying the main window's record actions, the grid, the
// optional-column toggles, search, the two prints, the status bar and the
// view's section in the settings file. Catalog, journal and report frames
// derive from it.

#include "core/base/Vars.h"
#include "core/widgets/ListFrame.h"

#include <cstdint>

class QStatusBar;

// Defines the class-level factory of a view frame: one instance at a time,
// created on first use (settings read, query run) and ended by DestroyFrame.
#define TRELLUN_VIEW_SINGLETON(T)                                               \
public:                                                                         \
    static T *GetInstance()                                                     \
    {                                                                           \
        if (!m_instance) {                                                      \
            m_instance = new T();                                               \
            m_instance->AfterConstruction();                                    \
        }                                                                       \
        return m_instance;                                                      \
    }                                                                           \
    void DestroyFrame() override                                                \
    {                                                                           \
        BaseDestroyFrame();                                                     \
        if (m_instance == this)                                                 \
            m_instance = nullptr;                                               \
        deleteLater();                                                          \
    }                                                                           \
                                                                                \
private:                                                                        \
    static inline T *m_instance = nullptr;

class TBaseViewFrame : public TListFrame
{
    Q_OBJECT
public:
    enum class ViewKind { Catalog, Journal, Report };

    ~TBaseViewFrame() override;

    virtual ViewKind GetViewKind() const = 0;
    // Writes the settings section and frees the frame (the next GetInstance
    // builds a fresh one).
    virtual void DestroyFrame() = 0;
    virtual QString GetTitle() const { return QStringLiteral("Trellun"); }
    virtual void CreateEditRecForm() { ExecuteSQL(); }

    // Add, view and edit open the view's edit form (CreateEditRecForm) with
    // EditMode Add, View, and Edit for full access (else View), then re-query.
    virtual void AddRecExecute();
    virtual void ViewRecExecute();
    virtual void EditRecExecute();
    virtual void DeleteRecExecute() {}
    virtual void ShowDelExecute();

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
    void GridDoubleClick() override;

    // The record commands the main window binds to this view (all ten unless
    // the view says otherwise); the others stay disabled while it is open.
    virtual QVector<FrameItem> RecordCommands() const;
    bool CarriesCommand(FrameItem command) const { return RecordCommands().contains(command); }

    // After an operation wrote row `id` of the list (or added it), changing
    // the result columns `fields`: shows the rows as they are now, reading
    // again only what changed, the focus kept on CurrentRecordID.
    void RefreshRow(qint64 id, const QStringList &fields) { RefreshRows(id, fields, CurrentRecord()); }

    // Ends a borrow: the frame the main window shows stays; any other is destroyed.
    void ReleaseBorrowed();
    void SetHosted(bool hosted) { m_hosted = hosted; }

    ListModel *MainQuery = nullptr; // the rows of the list query
    QMenu *GridPopupMenu = nullptr;
    QAction *act_ShowID = nullptr;
    QAction *act_ShowComment = nullptr;

    // Runs once right after construction: settings, first query, first row.
    void AfterConstruction();

signals:
    // Rows were deleted: the main window recomputes its actions.
    void RecordsChanged();

protected:
    explicit TBaseViewFrame(const QString &name, QWidget *parent = nullptr);

    // "Код", the view's OptionalColumns, then "Примечание".
    QVector<OptionalColumn> ToggledColumns() const override;
    // The toolbar's buttons and the context menu's items, in order.
    virtual QVector<FrameItem> ToolBarItems() const;
    virtual QVector<FrameItem> PopupItems() const = 0;
    QList<QAction *> ToolBarActions() const override { return ItemActions(ToolBarItems()); }
    QList<QAction *> PopupActions() const override { return ItemActions(PopupItems()); }
    // Builds the grid, the toolbar and the menus, once, at the start of
    // AfterConstruction; a base that adds panels extends it.
    virtual void BuildFrame();
    void BaseDestroyFrame();
    // Shows the rows of the list SELECT (no ORDER BY; its named parameters
    // bound from `params`), sorted as the grid is, keeping the focus on
    // CurrentRecordID when it is among them.
    using TListFrame::LoadRows;
    void LoadRows(const QString &selectSql, const SqlParams &params = {});
    // The shared add / view / edit steps around CreateEditRecForm.
    void OpenEditForm(FormMode mode, const QString &logEvent);

    QString &OwnSearchText() override;
    int CurrentRecord() const override;
    QString ListKind() const override;
    QString PrintTitle() const override { return GetTitle(); }
    QString PrintJobName(PrintKind kind) const override;
    // The main window recomputes its actions.
    void RowDeleted(qint64 id) override;

private:
    // The main window's actions of `items`; a separator is nullptr, the
    // "Колонки" submenu its menu action.
    QList<QAction *> ItemActions(const QVector<FrameItem> &items) const;
    bool m_hosted = false;
    bool m_built = false;
};

// The main window's action behind each record command; the toolbars and
// context menus of the views carry these actions.
void SetRecordAction(FrameItem command, QAction *action);
QAction *RecordAction(FrameItem command);
