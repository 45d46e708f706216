#pragma once
// The main window: the menus and every command, action states by access level
// and by the open view's answers, one hosted view at a time, the status bar,
// the hourly accrual, backup, help and exit.

#include "core/widgets/FirstShowWindow.h"
#include "core/widgets/ViewHost.h"
#include "core/widgets/ViewRegistry.h"

#include <QHash>
#include <QSet>
#include <QKeySequence>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTimer;
class TBaseViewFrame;
class TBrowserFrame;

class TMainForm : public TFirstShowWindow<QMainWindow>, public ViewHost
{
    Q_OBJECT
public:
    using FrameFactory = std::function<TBaseViewFrame *()>;

    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    void SetActions() override;
    // Does nothing while a run is already in progress.
    void CheckOrders() override;
    QWidget *hostWindow() override { return this; }
    bool IsGSKInfo();
    int GetUsersCount();
    int GetRootUsersCount();

    // True once the first showing has run to its end: the window painted,
    // the database checked and opened, the due charges accrued.
    bool IsFirstShowDone() const { return m_firstShowDone; }

    // The second step of the start-up, after the first showing: sign-in (or
    // the automatic logon, or full access while no full-access user exists),
    // the offer of the missing details and the reopening of the last view.
    // The program entry runs it once the window is up; later calls do nothing.
    // Cancelling the sign-in ends the program.
    void FormActivate();

    // The command goes into its menu by position and, when its access rule
    // allows, sets LastFrame to the view's code and opens the frame the
    // factory returns. Commands nobody declared stay disabled.
    void declareView(const ViewDeclaration &view) override;
    void declareCommand(const QString &command, std::function<void()> execute) override;
    const ViewRegistry &Views() const { return m_views; }
    // Opens the view of a LastFrame code, when one is declared.
    bool OpenViewByCode(int lastFrameCode);
    void OpenView(const FrameFactory &factory);
    void CloseView();
    TBaseViewFrame *activeFrame() const override { return m_activeFrame; }

    // The exit action; returns true when the program is ending.
    bool act_ExitExecute();

signals:
    // The first showing has run to its end (IsFirstShowDone).
    void FirstShowDone();

public:

    QAction *act_RecAdd, *act_RecView, *act_RecEdit, *act_RecDelete, *act_RecSearch, *act_RecSearchNext, *act_RecPrint,
        *act_CatalogPrint, *act_RecShowDel, *act_RecWrapInCell;
    QAction *act_CatalogGarages, *act_CatalogVehicles, *act_CatalogOwners, *act_CatalogOrders, *act_CatalogPrivileges,
        *act_CatalogGaragesTypes, *act_CatalogMethods, *act_CatalogUsers, *act_CatalogGSK;
    QAction *act_JournalGarages, *act_JournalPayments, *act_ReportPayments;
    QAction *act_DBBackup, *act_Options, *act_ChangeUser, *act_NewUser, *act_Close, *act_Exit, *act_Help, *act_About;
    QMenu *mm_File, *mm_Catalogs, *mm_Journals, *mm_Reports, *mm_Help;
    QLabel *StatusPanel0, *StatusPanel1, *StatusPanel2;
    TBrowserFrame *BrowserFrame;
    QTimer *Timer;

    // The save dialog of the backup: folder and proposed name in, chosen path
    // out ("" when cancelled). Replaceable for tests.
    using SaveDialogFunction = std::function<QString(QWidget *owner, const QString &folder, const QString &name)>;
    static SaveDialogFunction SetSaveDBDialog(SaveDialogFunction f);

protected:
    bool event(QEvent *event) override;
    void beginStatusHintsOff() override;
    void endStatusHintsOff() override;
    void closeEvent(QCloseEvent *event) override;

private:
    QAction *MakeAction(const QString &name, const QString &caption, const QString &tooltip, const QString &status,
                        const QList<QKeySequence> &shortcuts, const QString &iconName);
    void CreateActions();
    void CreateMenus();
    QAction *Command(const QString &name) const;
    // The command a view or a subsystem declares; std::logic_error when the window has none.
    QAction *DeclaredCommand(const QString &name) const;
    QMenu *Menu(ViewMenu menu) const;
    void PlaceInMenu(const ViewDeclaration &view, QAction *action);
    void BindRecordActions();
    void RunRecordAction(QAction *action, void (TBaseViewFrame::*op)());
    void FormShow() override;
    void StartAfterFirstPaint();
    void FormFirstPaint();
    void ReadWindowPlacement();
    void WriteWindowPlacement();
    void act_CloseExecute();
    void act_ChangeUserExecute();
    void act_NewUserExecute();
    // Shows the sign-in dialog with the status hints off; true when a user signed in.
    bool ShowLoginDialog();
    void act_DBBackupExecute();
    void act_OptionsExecute();
    void act_HelpExecute();
    void act_AboutExecute();
    void HideWebBrowser();

    TBaseViewFrame *m_activeFrame = nullptr;
    // Shortcuts of the window's actions that the open view's own actions
    // use; given back when the view closes.
    QHash<QAction *, QList<QKeySequence>> m_lentShortcuts;
    ViewRegistry m_views;
    // Subsystem commands that are not views, once declared.
    QSet<QAction *> m_commands;
    // Where the views of each menu end (the details command follows the catalogs).
    QHash<QMenu *, QAction *> m_menuEnds;
    bool m_startScheduled = false;
    bool m_firstShowDone = false;
    bool m_activated = false;
    bool m_checkingOrders = false;
    bool m_exiting = false;
    int m_hintsOff = 0;
};

extern TMainForm *MainForm;
