/*
 * The main window of the program. It builds every command from the kActions table, puts them into
 * the menu bar, and recomputes which of them are enabled in SetActions, which runs every 150 ms
 * and after each command. It shows one view frame at a time in the central area: the frame made by
 * a registered factory replaces the BrowserFrame placeholder until it is closed. The record
 * commands go to whichever frame is active when they fire. An hourly timer runs the charge
 * accrual. The first show reads the settings, opens the database and sets the access level, and
 * the exit path writes the settings back before quitting.
 */
#include "core/widgets/MainForm.h"

#include "core/db/Accrual.h"
#include "core/base/BusyCursor.h"
#include "core/base/Clock.h"
#include "core/db/DataModule.h"
#include "core/base/Dialogs.h"
#include "core/base/IniFile.h"
#include "core/base/Log.h"
#include "core/base/Options.h"
#include "core/base/Vars.h"
#include "core/widgets/BackupAction.h"
#include "core/widgets/StartUp.h"
#include "core/widgets/ViewFrame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

// Global handle to the window. The constructor sets it, and the destructor clears it only while it
// still points at that instance.
TMainForm *MainForm = nullptr;

namespace {
// Replaceable chooser for the backup file. While it is empty, act_DBBackupExecute shows its own
// QFileDialog.
TMainForm::SaveDialogFunction saveDBDialog;

const QString kMainWindow = QStringLiteral("Main_Window");
} // namespace

// Installs `f` and returns the chooser it replaced, so a caller can put the old one back by
// calling this again with the returned value.
TMainForm::SaveDialogFunction TMainForm::SetSaveDBDialog(SaveDialogFunction f)
{
    std::swap(f, saveDBDialog);
    return f;
}

// The actions must exist before createMenus and the record bindings, because both of them read the
// act_ members. The central area is built before the timers start because the idle update reads
// BrowserFrame.
TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent)
{
    MainForm = this;
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Trellun"));
    setMinimumSize(500, 375);
    resize(800, 600);

    createActions();
    createMenus();
    ViewActions va;
    va.RecAdd = act_RecAdd;
    va.RecView = act_RecView;
    va.RecEdit = act_RecEdit;
    va.RecDelete = act_RecDelete;
    va.RecSearch = act_RecSearch;
    va.RecSearchNext = act_RecSearchNext;
    va.RecPrint = act_RecPrint;
    va.CatalogPrint = act_CatalogPrint;
    va.RecShowDel = act_RecShowDel;
    va.RecWrapInCell = act_RecWrapInCell;
    SetViewActions(va);
    bindRecordActions();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    BrowserFrame = new QWidget(central);
    BrowserFrame->setObjectName(QStringLiteral("BrowserFrame"));
    layout->addWidget(BrowserFrame);
    setCentralWidget(central);

    StatusPanel0 = new QLabel(this);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFixedWidth(90);
    StatusPanel1->setAlignment(Qt::AlignCenter);
    StatusPanel2 = new QLabel(this);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusPanel2->setFixedWidth(100);
    StatusPanel2->setAlignment(Qt::AlignCenter);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    statusBar()->addWidget(StatusPanel0, 1);
    statusBar()->addPermanentWidget(StatusPanel1);
    statusBar()->addPermanentWidget(StatusPanel2);

    // 60 * 60 * 1000 = 3,600,000 ms, so CheckOrders runs once an hour for as long as the window
    // lives. Exit stops it.
    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(60 * 60 * 1000);
    connect(Timer, &QTimer::timeout, this, &TMainForm::CheckOrders);
    Timer->start();

    // Action states follow the state of the program between events, as an
    // idle-time update would; the work is cheap (no database access).
    auto *idle = new QTimer(this);
    // The tick is skipped while any modal widget is up, so a dialog does not have the states
    // behind it changing under it.
    idle->setInterval(150);
    connect(idle, &QTimer::timeout, this, [this] {
        if (!QApplication::activeModalWidget())
            SetActions();
    });
    idle->start();
    // Sets the first states now, so they are right before the first 150 ms tick.
    SetActions();
}

TMainForm::~TMainForm()
{
    if (MainForm == this)
        MainForm = nullptr;
}

// Builds one owned action. An empty tooltip keeps Qt's default, and an empty shortcut sets none.
// The shortcut is application-wide, so it also works while focus is in another window of the
// program. A negative icon means no picture; any other value is taken as a QStyle standard pixmap.
QAction *TMainForm::makeAction(const QString &name, const QString &caption, const QString &tooltip, const QString &status,
                               const QKeySequence &shortcut, int icon)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    if (!tooltip.isEmpty())
        a->setToolTip(tooltip);
    a->setStatusTip(status);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    if (icon >= 0)
        a->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    addAction(a); // shortcuts work even for actions in no menu
    return a;
}

namespace {
// Every command of the main window: member, caption, tooltip, status-bar text,
// shortcut, picture.
struct ActionSpec {
    // Pointer to the member the built action is stored in. This is how createActions fills every
    // act_ field from one loop.
    QAction *TMainForm::*member;
    const char *name, *caption, *tooltip, *status, *shortcut;
    int icon;
};

// Order matters only for creation. The menus are laid out separately in createMenus. An empty
// shortcut string gives an empty QKeySequence, and -1 gives no icon.
const ActionSpec kActions[] = {
    {&TMainForm::act_RecAdd, "act_RecAdd", "&Создать...", "Создать запись", "Создать новую запись", "Ctrl+Ins", QStyle::SP_FileIcon},
    {&TMainForm::act_RecView, "act_RecView", "Прос&мотреть...", "Просмотреть запись", "Просмотреть текущую запись", "Ctrl+Space", QStyle::SP_FileDialogContentsView},
    {&TMainForm::act_RecEdit, "act_RecEdit", "&Изменить...", "Изменить запись", "Изменить текущую запись", "Ctrl+Return", QStyle::SP_FileDialogDetailedView},
    {&TMainForm::act_RecDelete, "act_RecDelete", "&Удалить", "Удалить запись", "Удалить текущую запись", "Ctrl+Del", QStyle::SP_TrashIcon},
    {&TMainForm::act_RecSearch, "act_RecSearch", "&Найти...", "Найти запись", "Найти запись", "Ctrl+F", QStyle::SP_FileDialogInfoView},
    {&TMainForm::act_RecSearchNext, "act_RecSearchNext", "Найти &далее", "Найти далее", "Найти следующую запись", "F3", QStyle::SP_ArrowForward},
    {&TMainForm::act_RecPrint, "act_RecPrint", "&Печать записи...", "Печатать запись", "Распечатать текущую запись", "Ctrl+Shift+P", QStyle::SP_FileDialogListView},
    {&TMainForm::act_CatalogPrint, "act_CatalogPrint", "&Печать таблицы...", "Печатать справочник", "Печатать текущий справочник", "Ctrl+P", QStyle::SP_DialogSaveButton},
    {&TMainForm::act_RecShowDel, "act_RecShowDel", "Уд&алённые", "Показывать удалённые", "Показывать удалённые записи в таблице", "Ctrl+H", -1},
    {&TMainForm::act_RecWrapInCell, "act_RecWrapInCell", "Перено&с", "Перенос слов", "Переносить по словам содержимое ячеек таблицы", "Ctrl+W", -1},
    {&TMainForm::act_CatalogGarages, "act_CatalogGarages", "&Машиноместа", "Справочник машиномест", "Справочник машиномест", "Ctrl+Alt+1", QStyle::SP_DirIcon},
    {&TMainForm::act_CatalogVehicles, "act_CatalogVehicles", "&Транспортные средства", "Справочник транспортных средств", "Справочник транспортных средств", "Ctrl+Alt+2", QStyle::SP_DirIcon},
    {&TMainForm::act_CatalogOwners, "act_CatalogOwners", "&Владельцы", "Справочник владельцев", "Справочник владельцев", "Ctrl+Alt+3", QStyle::SP_DirIcon},
    {&TMainForm::act_CatalogOrders, "act_CatalogOrders", "Плате&жи", "Справочник платежей", "Справочник платежей", "Ctrl+Alt+4", QStyle::SP_DirIcon},
    {&TMainForm::act_CatalogPrivileges, "act_CatalogPrivileges", "&Льготы", "Справочник льгот", "Справочник льгот", "Ctrl+Alt+5", QStyle::SP_DirIcon},
    {&TMainForm::act_CatalogGaragesTypes, "act_CatalogGaragesTypes", "Типы ма&шиномест", "Справочник типов машиномест", "Справочник типов машиномест", "Ctrl+Alt+6", QStyle::SP_DirIcon},
    {&TMainForm::act_CatalogMethods, "act_CatalogMethods", "&Способы приобретения", "Справочник способов приобретения машиномест", "Справочник способов приобретения машиномест", "Ctrl+Alt+7", QStyle::SP_DirIcon},
    {&TMainForm::act_CatalogUsers, "act_CatalogUsers", "Польз&ователи", "Справочник пользователей программы", "Справочник пользователей программы", "Ctrl+Alt+8", QStyle::SP_DirIcon},
    {&TMainForm::act_CatalogGSK, "act_CatalogGSK", "&Реквизиты организации...", "Реквизиты организации", "Реквизиты организации", "Ctrl+Alt+0", QStyle::SP_DirHomeIcon},
    {&TMainForm::act_JournalGarages, "act_JournalGarages", "&Машиноместа", "Журнал операций с машиноместами", "Журнал операций с машиноместами", "Ctrl+1", QStyle::SP_FileDialogDetailedView},
    {&TMainForm::act_JournalPayments, "act_JournalPayments", "&Платежи", "Журнал платежей и начислений", "Журнал платежей и начислений", "Ctrl+2", QStyle::SP_FileDialogDetailedView},
    {&TMainForm::act_ReportPayments, "act_ReportPayments", "&Платежи", "Отчёт по платежам и начислениям", "Отчёт по платежам и начислениям", "Ctrl+Shift+1", QStyle::SP_FileDialogListView},
    {&TMainForm::act_DBBackup, "act_DBBackup", "&Сохранить БД", "Сохранить резервную копию базы данных", "Сохранить резервную копию базы данных", "", QStyle::SP_DriveHDIcon},
    {&TMainForm::act_Options, "act_Options", "&Настройки...", "Настройки программы", "Настройки программы", "", QStyle::SP_ComputerIcon},
    {&TMainForm::act_ChangeUser, "act_ChangeUser", "Сменить &пользователя", "Сменить текущего пользователя программы", "Сменить текущего пользователя программы", "Ctrl+U", QStyle::SP_BrowserReload},
    {&TMainForm::act_NewUser, "act_NewUser", "", "", "", "", -1},
    {&TMainForm::act_Close, "act_Close", "&Закрыть", "Закрыть текущий каталог", "Закрыть текущий каталог", "Ctrl+F4", QStyle::SP_DialogCloseButton},
    {&TMainForm::act_Exit, "act_Exit", "Вы&ход", "Выход из программы", "Выход из программы", "", QStyle::SP_DialogCancelButton},
    {&TMainForm::act_Help, "act_Help", "&Справка", "", "", "F1", QStyle::SP_DialogHelpButton},
    {&TMainForm::act_About, "act_About", "&О программе", "Информация о программе", "Информация о программе", "", QStyle::SP_MessageBoxInformation},
};
} // namespace

// Only the show-deleted and wrap actions are checkable, since SetActions mirrors the active view's
// state into their check marks. Exit goes through a lambda so that act_ExitExecute's bool result
// is simply dropped.
void TMainForm::createActions()
{
    for (const ActionSpec &a : kActions)
        this->*a.member = makeAction(QString::fromUtf8(a.name), QString::fromUtf8(a.caption), QString::fromUtf8(a.tooltip),
                                     QString::fromUtf8(a.status), QKeySequence(QString::fromLatin1(a.shortcut)), a.icon);
    act_RecShowDel->setCheckable(true);
    act_RecWrapInCell->setCheckable(true);

    connect(act_Close, &QAction::triggered, this, &TMainForm::act_CloseExecute);
    connect(act_Exit, &QAction::triggered, this, [this] { act_ExitExecute(); });
    connect(act_DBBackup, &QAction::triggered, this, &TMainForm::act_DBBackupExecute);
    connect(act_Help, &QAction::triggered, this, &TMainForm::act_HelpExecute);
    connect(act_About, &QAction::triggered, this, &TMainForm::act_AboutExecute);
}

// Each menu gets an object name and a status tip on its menu action. Its items show their
// tooltips. The Journals and Reports menus are enabled later by SetActions according to the access
// level.
void TMainForm::createMenus()
{
    auto menu = [this](const QString &name, const QString &caption, const QString &hint) {
        QMenu *m = menuBar()->addMenu(caption);
        m->setObjectName(name);
        m->menuAction()->setStatusTip(hint);
        m->setToolTipsVisible(true);
        return m;
    };
    mm_File = menu(QStringLiteral("mm_File"), QStringLiteral("&Файл"), QStringLiteral("Операции с файлами"));
    mm_File->addAction(act_DBBackup);
    mm_File->addSeparator();
    mm_File->addAction(act_Options);
    mm_File->addSeparator();
    mm_File->addAction(act_ChangeUser);
    mm_File->addSeparator();
    mm_File->addAction(act_Close);
    mm_File->addSeparator();
    mm_File->addAction(act_Exit);
    mm_Catalogs = menu(QStringLiteral("mm_Catalogs"), QStringLiteral("&Справочники"), QStringLiteral("Операции со справочниками данных"));
    for (QAction *a : {act_CatalogGarages, act_CatalogVehicles, act_CatalogOwners, act_CatalogOrders, act_CatalogPrivileges,
                       act_CatalogGaragesTypes, act_CatalogMethods, act_CatalogUsers})
        mm_Catalogs->addAction(a);
    mm_Catalogs->addSeparator();
    mm_Catalogs->addAction(act_CatalogGSK);
    mm_Journals = menu(QStringLiteral("mm_Journals"), QStringLiteral("&Журналы"), QStringLiteral("Операции с журналами"));
    mm_Journals->addAction(act_JournalGarages);
    mm_Journals->addAction(act_JournalPayments);
    mm_Reports = menu(QStringLiteral("mm_Reports"), QStringLiteral("&Отчёты"), QStringLiteral("Операции с отчётами"));
    mm_Reports->addAction(act_ReportPayments);
    mm_Help = menu(QStringLiteral("mm_Help"), QStringLiteral("&Помощь"), QStringLiteral("Помощь"));
    mm_Help->addAction(act_Help);
    mm_Help->addSeparator();
    mm_Help->addAction(act_About);
}

// SetActions runs again after the call, so a change the operation made (a deleted row, a toggled
// option) shows in the action states at once.
void TMainForm::runRecordAction(QAction *action, void (TBaseViewFrame::*op)())
{
    // The action checks its state itself: a shortcut or a stale menu item
    // must not run what the access level or the view does not allow, and an
    // action of a view that was closed does nothing.
    SetActions();
    if (!FActiveFrame || !action->isEnabled())
        return;
    (FActiveFrame->*op)();
    SetActions();
}

// Each record action is connected once for the life of the window. The frame it acts on is looked
// up through FActiveFrame when it fires, so opening another view needs no rebinding.
void TMainForm::bindRecordActions()
{
    const QList<QPair<QAction *, void (TBaseViewFrame::*)()>> bindings{
        {act_RecAdd, &TBaseViewFrame::AddRecExecute},         {act_RecView, &TBaseViewFrame::ViewRecExecute},
        {act_RecEdit, &TBaseViewFrame::EditRecExecute},       {act_RecDelete, &TBaseViewFrame::DeleteRecExecute},
        {act_RecSearch, &TBaseViewFrame::SearchRecExecute},   {act_RecSearchNext, &TBaseViewFrame::SearchNextRecExecute},
        {act_RecPrint, &TBaseViewFrame::PrintRecExecute},     {act_CatalogPrint, &TBaseViewFrame::PrintTableExecute},
        {act_RecShowDel, &TBaseViewFrame::ShowDelExecute},    {act_RecWrapInCell, &TBaseViewFrame::WrapInCellExecute},
    };
    for (const auto &b : bindings) {
        QAction *action = b.first;
        auto op = b.second;
        connect(action, &QAction::triggered, this, [this, action, op] { runRecordAction(action, op); });
    }
}

// An access level of 2 is full access, and 1 or more is limited access. With level 1 and a catalog
// open, Add, Edit and Delete are off while View, Search and Print follow the view. With level 0
// the journal and report menus are off as well. catalogOrJournal is true only with a frame, so the
// v-> calls behind it run only when a view is open.
void TMainForm::SetActions()
{
    TBaseViewFrame *v = FActiveFrame;
    const bool full = AccessLevel == 2;
    const bool limited = AccessLevel >= 1;
    const bool catalogOrJournal = v && v->GetViewKind() != TBaseViewFrame::ReportView;
    const bool report = v && v->GetViewKind() == TBaseViewFrame::ReportView;

    act_RecAdd->setEnabled(full && catalogOrJournal && v->GetAddRecEnabled());
    act_RecView->setEnabled(v && v->GetViewRecEnabled());
    act_RecEdit->setEnabled(full && catalogOrJournal && v->GetEditRecEnabled());
    act_RecDelete->setEnabled(full && catalogOrJournal && v->GetDeleteRecEnabled());
    act_RecSearch->setEnabled(v && v->GetSearchRecEnabled());
    act_RecSearchNext->setEnabled(v && v->GetSearchNextRecEnabled());
    act_RecPrint->setEnabled(v && v->GetPrintEnabled());
    act_CatalogPrint->setEnabled(v && v->GetPrintEnabled());
    // Show-deleted is unchecked whenever no catalog or journal is active, so the menu never shows
    // a stale check.
    act_RecShowDel->setEnabled(catalogOrJournal && !report);
    act_RecShowDel->setChecked(catalogOrJournal && v->GetShowDelRecChecked());
    act_RecWrapInCell->setEnabled(v != nullptr);
    act_RecWrapInCell->setChecked(v && v->GetWrapInCellChecked());

    act_DBBackup->setEnabled(full);
    // A command counts as available only after RegisterViewAction or SetCommandAvailable has put
    // it in m_available. Commands never registered stay disabled.
    const auto available = [this](QAction *a) { return m_available.contains(a); };
    act_Options->setEnabled(full && available(act_Options));
    act_CatalogUsers->setEnabled(full && available(act_CatalogUsers));
    mm_Journals->setEnabled(limited);
    act_JournalGarages->setEnabled(limited && available(act_JournalGarages));
    act_JournalPayments->setEnabled(limited && available(act_JournalPayments));
    mm_Reports->setEnabled(limited);
    mm_Reports->menuAction()->setEnabled(limited);
    mm_Journals->menuAction()->setEnabled(limited);
    act_ReportPayments->setEnabled(limited && available(act_ReportPayments));
    act_ChangeUser->setEnabled(UsersCount > 1 && available(act_ChangeUser));
    // Close stays enabled while the placeholder carries the "pageShown" property, even when no
    // view is open.
    act_Close->setEnabled(v != nullptr || (BrowserFrame && BrowserFrame->property("pageShown").toBool()));
    for (QAction *a : {act_CatalogGarages, act_CatalogVehicles, act_CatalogOwners, act_CatalogOrders, act_CatalogPrivileges,
                       act_CatalogGaragesTypes, act_CatalogMethods, act_CatalogGSK})
        a->setEnabled(available(a));

    // The view's status-bar text is refreshed last, once every state is settled.
    if (v)
        v->UpdateStatusBar(statusBar());
}

// Maps the action to its frame code and factory and makes it available. When triggered, it checks
// its state again, so a disabled entry reached by shortcut does nothing. It records the code in
// LastFrame before opening the view.
void TMainForm::RegisterViewAction(QAction *action, int lastFrameCode, FrameFactory factory)
{
    m_views.insert(action, {lastFrameCode, factory});
    m_available.insert(action);
    connect(action, &QAction::triggered, this, [this, action] {
        SetActions();
        if (!action->isEnabled())
            return;
        const auto entry = m_views.value(action);
        LastFrame = entry.first;
        OpenView(entry.second);
    });
    SetActions();
}

// Adds the command to the set SetActions consults, or removes it, and then recomputes the states
// at once.
void TMainForm::SetCommandAvailable(QAction *action, bool available)
{
    if (available)
        m_available.insert(action);
    else
        m_available.remove(action);
    SetActions();
}

// Finds the registered action with that code and triggers it, so the same enabled check applies.
// It returns false when no registered code matches. If several actions share a code, the first in
// hash order wins.
bool TMainForm::OpenViewByCode(int lastFrameCode)
{
    for (auto it = m_views.cbegin(); it != m_views.cend(); ++it)
        if (it.value().first == lastFrameCode) {
            it.key()->trigger();
            return true;
        }
    return false;
}

// The previous view is closed first. The shared search text and current record id are reset, so
// the new view starts with neither. The frame's RecordsChanged signal recomputes the states, and
// focus goes to its grid so keyboard use starts there.
void TMainForm::OpenView(const FrameFactory &factory)
{
    CloseView();
    SearchText.clear();
    CurrentRecordID = 0;
    TBaseViewFrame *frame = factory();
    BrowserFrame->hide();
    WriteLog(frame->objectName() + QStringLiteral(": Activate"));
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + frame->GetTitle());
    FActiveFrame = frame;
    frame->SetHosted(true);
    connect(frame, &TBaseViewFrame::RecordsChanged, this, &TMainForm::SetActions);
    centralWidget()->layout()->addWidget(frame);
    frame->show();
    frame->Grid->setFocus();
    SetActions();
}

// FActiveFrame is cleared before teardown, so an action or tick during DestroyFrame no longer
// reaches the frame. The frame is taken out of the layout and off its parent before it is
// destroyed, and the title goes back to the bare program name.
void TMainForm::CloseView()
{
    if (!FActiveFrame)
        return;
    TBaseViewFrame *frame = FActiveFrame;
    WriteLog(frame->objectName() + QStringLiteral(": Deactivate"));
    FActiveFrame = nullptr;
    centralWidget()->layout()->removeWidget(frame);
    frame->hide();
    frame->setParent(nullptr);
    frame->SetHosted(false);
    frame->DestroyFrame();
    setWindowTitle(QStringLiteral("Trellun"));
    StatusPanel1->clear();
    StatusPanel2->clear();
    BrowserFrame->show();
    SetActions();
}

// Unlike a plain CloseView, this also drops the placeholder's "pageShown" flag and sets LastFrame
// to 0. With no view left and no page shown, Close disables itself.
void TMainForm::act_CloseExecute()
{
    CloseView();
    BrowserFrame->setProperty("pageShown", false);
    StatusPanel1->clear();
    StatusPanel2->clear();
    WriteLog(objectName() + QStringLiteral(": Close execute"));
    LastFrame = 0;
    SetActions();
}

// Reads the "cnt" column of the first row. No row, or any DbError, gives 0.
int TMainForm::countQuery(const QString &sql)
{
    try {
        Statement q = DB().prepare(sql);
        return q.step() ? int(q.integer(QStringLiteral("cnt"))) : 0;
    } catch (const DbError &) {
        return 0; // a failed query never grants anything
    }
}

// True when at least one organisation record that is not soft-deleted exists.
bool TMainForm::IsGSKInfo()
{
    return countQuery(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_gsk\nWHERE (NOT is_del)")) > 0;
}

int TMainForm::GetUsersCount()
{
    return countQuery(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_users\nWHERE (NOT is_del)"));
}

int TMainForm::GetRootUsersCount()
{
    // Counts only live users with access_id 2. FormFirstShow uses this count to decide the access
    // level.
    return countQuery(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_users\nWHERE (NOT is_del)AND(access_id=2)"));
}

// Accrues the charges due up to today on behalf of the current user. The rollback clears the flag
// on any exit, including an exception, so a failed run does not block later ones.
void TMainForm::CheckOrders()
{
    // The hourly timer keeps firing inside modal loops; never nest two runs.
    if (m_checkingOrders)
        return;
    QScopedValueRollback<bool> running(m_checkingOrders, true);
    WriteLog(objectName() + QStringLiteral(": Check orders"));
    Database &db = DB(); // the first call opens the connection
    BusyCursor busy;
    AccrueDueCharges(db, Today(), CurrentUserID);
}

// FormFirstShow runs on the first show only. At that point the window exists as a parent for the
// dialogs that opening the database may bring up.
void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormFirstShow();
    }
}

// The placement and options are read before the database is opened, and the database is opened
// before the accrual and the user counts, which query it. UsersCount feeds the Change User rule in
// SetActions, which needs more than one user. Help is visible only when its file exists.
void TMainForm::FormFirstShow()
{
    WriteLog(objectName() + QStringLiteral(": Show"));
    ReadWindowPlacement();
    ReadOptions();
    OpenDatabaseOrEnd();
    CheckOrders();
    // Until a user with full access exists the program runs with full access.
    if (GetRootUsersCount() == 0)
        AccessLevel = 2;
    UsersCount = GetUsersCount();
    act_Help->setVisible(QFileInfo::exists(HelpFilePath));
    SetActions();
}

// Window_State 0 is a normal window, 1 is minimized and 2 is maximized; any other value leaves the
// window as it is. The size is clamped to the minimum size, so a stored width of 300 becomes 500.
void TMainForm::ReadWindowPlacement()
{
    const IniFile ini(IniFilePath);
    const int state = ini.readInteger(kMainWindow, QStringLiteral("Window_State"), 0);
    if (state == 0) {
        const int w = qMax(500, ini.readInteger(kMainWindow, QStringLiteral("Window_Width"), 800));
        const int h = qMax(375, ini.readInteger(kMainWindow, QStringLiteral("Window_Height"), 600));
        setGeometry(ini.readInteger(kMainWindow, QStringLiteral("Window_Left"), 100),
                    ini.readInteger(kMainWindow, QStringLiteral("Window_Top"), 100), w, h);
    } else if (state == 2) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else if (state == 1) {
        setWindowState(windowState() | Qt::WindowMinimized);
    }
}

// The geometry is written only for a normal window, so a maximized exit keeps the last normal size
// in the file. The options go into the same settings file.
void TMainForm::WriteWindowPlacement()
{
    IniFile ini(IniFilePath);
    const int state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    ini.writeInteger(kMainWindow, QStringLiteral("Window_State"), state);
    if (state == 0) {
        ini.writeInteger(kMainWindow, QStringLiteral("Window_Left"), geometry().x());
        ini.writeInteger(kMainWindow, QStringLiteral("Window_Top"), geometry().y());
        ini.writeInteger(kMainWindow, QStringLiteral("Window_Width"), width());
        ini.writeInteger(kMainWindow, QStringLiteral("Window_Height"), height());
    }
    WriteOptions(ini);
}

// Returns true when the program is quitting and false when the user declines the question. Any
// answer other than 1 counts as declining. The m_exiting check makes a second call (for example,
// the close event quit brings) return true at once. The frame is destroyed directly without the
// layout steps of CloseView, and the log is closed after the last entry is written.
bool TMainForm::act_ExitExecute()
{
    if (m_exiting)
        return true;
    WriteLog(objectName() + QStringLiteral(": Exit execute"));
    if (ShowExitDialog
        && ShowQuestionDialog(this, mkQuestion, QStringLiteral("Вы действительно хотите выйти из программы?")) != 1)
        return false;
    WriteWindowPlacement();
    if (FActiveFrame) {
        TBaseViewFrame *frame = FActiveFrame;
        FActiveFrame = nullptr;
        frame->DestroyFrame();
    }
    WriteLog(objectName() + QStringLiteral(": Exit executed"));
    CloseLogFile();
    m_exiting = true;
    Timer->stop();
    QCoreApplication::quit();
    return true;
}

// When the exit is declined, the event is ignored and the window stays open.
void TMainForm::closeEvent(QCloseEvent *event)
{
    // The window goes away only when the exit action has completed.
    if (m_exiting || act_ExitExecute())
        event->accept();
    else
        event->ignore();
}

// The two fixed panels take 90 + 100 = 190 px, so the first panel gets the width minus 200. An 800
// px window gives it 600, and qMax keeps it from going below 0.
void TMainForm::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    StatusPanel0->setFixedWidth(qMax(0, width() - 200));
}

// The access check repeats the rule SetActions applies, in case the command is reached while it is
// disabled. The chooser returns the chosen path, or an empty string on cancel. The file dialog
// adds the sdb suffix and does not ask about overwriting.
void TMainForm::act_DBBackupExecute()
{
    if (AccessLevel < 2)
        return;
    RunDBBackup(
        [this](const QString &folder, const QString &name) {
            if (saveDBDialog)
                return saveDBDialog(this, folder, name);
            QFileDialog dialog(this, QStringLiteral("Сохранить резервную копию БД..."), folder, QStringLiteral("SQLite (*.sdb)"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(QStringLiteral("sdb"));
            dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
            dialog.selectFile(name);
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        },
        this);
}

// Opens the help file with the system's handler for local files.
void TMainForm::act_HelpExecute()
{
    WriteLog(objectName() + QStringLiteral(": Help execute"));
    QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFilePath));
}

// The status text is cleared first, so the hint of the menu item is not left showing behind the
// box.
void TMainForm::act_AboutExecute()
{
    WriteLog(objectName() + QStringLiteral(": About execute"));
    StatusPanel0->clear();
    QMessageBox::about(this, QStringLiteral("О программе"),
                       QStringLiteral("Trellun\nУчёт платежей гаражно-строительного кооператива"));
}
