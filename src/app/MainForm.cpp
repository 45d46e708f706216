/*
 * The main window hosts at most one view frame at a time, or the browser page in its place. Its
 * commands are built from the kCommands table. Their enabled states are recomputed by SetActions
 * on a 150 ms idle timer and after each command, using the global access level and the open view.
 * Subsystems add views and commands at run time through declareView and declareCommand, which
 * anchor them to the existing actions by object name. Start-up runs in a set order: FormShow reads
 * placement and options; the first paint queues FormFirstPaint, which opens the database and
 * accrues charges; FormActivate signs the user in. Exit saves placement and ends the event loop.
 */
#include "app/MainForm.h"

#include "core/db/Accrual.h"
#include "core/widgets/BusyCursor.h"
#include "core/base/Clock.h"
#include "core/db/DataModule.h"
#include "core/db/Records.h"
#include "core/db/Users.h"
#include "core/base/Dialogs.h"
#include "core/base/IniFile.h"
#include "core/base/Log.h"
#include "core/base/Options.h"
#include "core/base/Passwords.h"
#include "core/base/Vars.h"
#include "core/widgets/About.h"
#include "app/BackupAction.h"
#include "core/widgets/Browser.h"
#include "app/StartUp.h"
#include "core/widgets/ProgressForm.h"
#include "core/widgets/ViewFrame.h"
#include "core/options/OptionsForm.h"
#include "core/users/LoginDialogForm.h"
#include "core/users/UsersCatalogEditRecForm.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <stdexcept>

// Set by the constructor. The destructor clears it only while it still points at that window.
TMainForm *MainForm = nullptr;

namespace {
// When set, it replaces the file dialog that asks for the backup target.
TMainForm::SaveDialogFunction saveDBDialog;

const QString kMainWindow = QStringLiteral("Main_Window");
// Work that ends within this shows no progress dialog.
constexpr int kLongWorkAfterMs = 500;
} // namespace

// Installs f and hands back the function that was installed before, so a caller can restore it by
// passing the returned value back in.
TMainForm::SaveDialogFunction TMainForm::SetSaveDBDialog(SaveDialogFunction f)
{
    std::swap(f, saveDBDialog);
    return f;
}

TMainForm::TMainForm(QWidget *parent) : TFirstShowWindow(parent)
{
    MainForm = this;
    SetCurrentViewHost(this);
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Trellun"));
    setMinimumSize(500, 375);
    resize(800, 600);

    // The menus and the record bindings use the act_ members, so CreateActions must run first.
    CreateActions();
    CreateMenus();
    BindRecordActions();

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("ClientArea"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    BrowserFrame = new TBrowserFrame(central);
    layout->addWidget(BrowserFrame);
    setCentralWidget(central);

    // Panel 0 takes what panels 1 and 2 leave; a long text there is cut,
    // never pushed over them.
    StatusPanel0 = new QLabel(this);
    StatusPanel0->setObjectName(QStringLiteral("StatusPanel0"));
    // An Ignored horizontal policy lets the label shrink below its text's width, which is what
    // keeps panels 1 and 2 intact.
    StatusPanel0->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusPanel1 = new QLabel(this);
    StatusPanel1->setObjectName(QStringLiteral("StatusPanel1"));
    StatusPanel1->setFixedWidth(100);
    StatusPanel1->setAlignment(Qt::AlignCenter);
    // The row position ("1000000:1000000") widens its panel rather than
    // being cut.
    StatusPanel2 = new QLabel(this);
    StatusPanel2->setObjectName(QStringLiteral("StatusPanel2"));
    StatusPanel2->setMinimumWidth(100);
    StatusPanel2->setAlignment(Qt::AlignCenter);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Stretch 1 gives panel 0 all the spare width; permanent widgets sit at the right and are not
    // covered by temporary messages.
    statusBar()->addWidget(StatusPanel0, 1);
    statusBar()->addPermanentWidget(StatusPanel1);
    statusBar()->addPermanentWidget(StatusPanel2);
    connect(BrowserFrame, &TBrowserFrame::StatusText, StatusPanel0, &QLabel::setText);
    connect(BrowserFrame, &TBrowserFrame::ProgressText, StatusPanel2, &QLabel::setText);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    // 60 * 60 * 1000 = 3,600,000 ms, so charges are accrued again every hour while the program
    // runs, not only at start-up.
    Timer->setInterval(60 * 60 * 1000);
    connect(Timer, &QTimer::timeout, this, &TMainForm::CheckOrders);
    Timer->start();

    // Action states follow the state of the program between events, as an
    // idle-time update would; the work is cheap (no database access). It
    // waits while a form of the view is open, up to the re-query after it:
    // between the form's close and that re-query the view still focuses the
    // old row, and the update would take its id as CurrentRecordID in place
    // of the record the form saved.
    auto *idle = new QTimer(this);
    idle->setObjectName(QStringLiteral("IdleTimer"));
    idle->setInterval(150);
    connect(idle, &QTimer::timeout, this, [this] {
        // m_hintsOff is above zero while a StatusHintsOff dialog is open; that covers the view's
        // forms up to the re-query described above.
        if (!QApplication::activeModalWidget() && m_hintsOff == 0)
            SetActions();
    });
    idle->start();
    // Sets the initial states right away, so they are correct before the first tick 150 ms later.
    SetActions();
}

TMainForm::~TMainForm()
{
    // Another window may have taken over these globals; only a pointer to this window is cleared.
    if (MainForm == this)
        MainForm = nullptr;
    if (CurrentViewHost() == this)
        SetCurrentViewHost(nullptr);
}

// Creates one command. An empty tooltip keeps Qt's default, taken from the caption. An
// application-wide shortcut context lets the key work while any window of the program is active.
// Each action is parented to this window, and Command later finds it by its object name.
QAction *TMainForm::MakeAction(const QString &name, const QString &caption, const QString &tooltip, const QString &status,
                               const QList<QKeySequence> &shortcuts, const QString &iconName)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(name);
    if (!tooltip.isEmpty())
        a->setToolTip(tooltip);
    a->setStatusTip(status);
    if (!shortcuts.isEmpty()) {
        a->setShortcuts(shortcuts);
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    if (!iconName.isEmpty())
        a->setIcon(QIcon::fromTheme(iconName));
    addAction(a); // shortcuts work even for actions in no menu
    return a;
}

namespace {
// Every command of the main window: member, object name, caption, tooltip,
// status-bar text, shortcuts ("; " between two), icon-theme picture.
struct CommandDescription {
    // A pointer to member, so the loop in CreateActions can store each new action in its own
    // field.
    QAction *TMainForm::*member;
    const char *name, *caption, *tooltip, *status, *shortcuts, *icon;
};

// Ctrl+Enter is also the keypad's Enter.
const CommandDescription kCommands[] = {
    {&TMainForm::act_RecAdd, "act_RecAdd", "&Создать...", "Создать запись", "Создать новую запись", "Ctrl+Ins", "document-new"},
    {&TMainForm::act_RecView, "act_RecView", "Прос&мотреть...", "Просмотреть запись", "Просмотреть текущую запись", "Ctrl+Space", "document-preview"},
    {&TMainForm::act_RecEdit, "act_RecEdit", "&Изменить...", "Изменить запись", "Изменить текущую запись", "Ctrl+Return; Ctrl+Enter", "document-edit"},
    {&TMainForm::act_RecDelete, "act_RecDelete", "&Удалить", "Удалить запись", "Удалить текущую запись", "Ctrl+Del", "edit-delete"},
    {&TMainForm::act_RecSearch, "act_RecSearch", "&Найти...", "Найти запись", "Найти запись", "Ctrl+F", "edit-find"},
    {&TMainForm::act_RecSearchNext, "act_RecSearchNext", "Найти &далее", "Найти далее", "Найти следующую запись", "F3", "go-down-search"},
    {&TMainForm::act_RecPrint, "act_RecPrint", "&Печать записи...", "Печатать запись", "Распечатать текущую запись", "Ctrl+Shift+P", "document-print-preview"},
    {&TMainForm::act_CatalogPrint, "act_CatalogPrint", "&Печать таблицы...", "Печатать справочник", "Печатать текущий справочник", "Ctrl+P", "document-print"},
    {&TMainForm::act_RecShowDel, "act_RecShowDel", "Уд&алённые", "Показывать удалённые", "Показывать удалённые записи в таблице", "Ctrl+H", "view-hidden"},
    {&TMainForm::act_RecWrapInCell, "act_RecWrapInCell", "Перено&с", "Перенос слов", "Переносить по словам содержимое ячеек таблицы", "Ctrl+W", "text-wrap"},
    {&TMainForm::act_CatalogGarages, "act_CatalogGarages", "&Машиноместа", "Справочник машиномест", "Справочник машиномест", "Ctrl+Alt+1", "folder-documents"},
    {&TMainForm::act_CatalogVehicles, "act_CatalogVehicles", "&Транспортные средства", "Справочник транспортных средств", "Справочник транспортных средств", "Ctrl+Alt+2", "folder-documents"},
    {&TMainForm::act_CatalogOwners, "act_CatalogOwners", "&Владельцы", "Справочник владельцев", "Справочник владельцев", "Ctrl+Alt+3", "x-office-address-book"},
    {&TMainForm::act_CatalogOrders, "act_CatalogOrders", "Плате&жи", "Справочник платежей", "Справочник платежей", "Ctrl+Alt+4", "folder-documents"},
    {&TMainForm::act_CatalogPrivileges, "act_CatalogPrivileges", "&Льготы", "Справочник льгот", "Справочник льгот", "Ctrl+Alt+5", "folder-documents"},
    {&TMainForm::act_CatalogGaragesTypes, "act_CatalogGaragesTypes", "Типы ма&шиномест", "Справочник типов машиномест", "Справочник типов машиномест", "Ctrl+Alt+6", "folder-documents"},
    {&TMainForm::act_CatalogMethods, "act_CatalogMethods", "&Способы приобретения", "Справочник способов приобретения машиномест", "Справочник способов приобретения машиномест", "Ctrl+Alt+7", "folder-documents"},
    {&TMainForm::act_CatalogUsers, "act_CatalogUsers", "Польз&ователи", "Справочник пользователей программы", "Справочник пользователей программы", "Ctrl+Alt+8", "user-identity"},
    {&TMainForm::act_CatalogGSK, "act_CatalogGSK", "&Реквизиты организации...", "Реквизиты организации", "Реквизиты организации", "Ctrl+Alt+0", "go-home"},
    {&TMainForm::act_JournalGarages, "act_JournalGarages", "&Машиноместа", "Журнал операций с машиноместами", "Журнал операций с машиноместами", "Ctrl+1", "view-list-details"},
    {&TMainForm::act_JournalPayments, "act_JournalPayments", "&Платежи", "Журнал платежей и начислений", "Журнал платежей и начислений", "Ctrl+2", "view-list-details"},
    {&TMainForm::act_ReportPayments, "act_ReportPayments", "&Платежи", "Отчёт по платежам и начислениям", "Отчёт по платежам и начислениям", "Ctrl+Shift+1", "office-report"},
    {&TMainForm::act_DBBackup, "act_DBBackup", "&Сохранить БД", "Сохранить резервную копию базы данных", "Сохранить резервную копию базы данных", "", "document-save"},
    {&TMainForm::act_Options, "act_Options", "&Настройки...", "Настройки программы", "Настройки программы", "", "configure"},
    {&TMainForm::act_ChangeUser, "act_ChangeUser", "Сменить &пользователя", "Сменить текущего пользователя программы", "Сменить текущего пользователя программы", "Ctrl+U", "system-switch-user"},
    {&TMainForm::act_NewUser, "act_NewUser", "", "", "", "", ""},
    {&TMainForm::act_Close, "act_Close", "&Закрыть", "Закрыть текущий каталог", "Закрыть текущий каталог", "Ctrl+F4", "window-close"},
    {&TMainForm::act_Exit, "act_Exit", "Вы&ход", "Выход из программы", "Выход из программы", "", "application-exit"},
    {&TMainForm::act_Help, "act_Help", "&Справка", "", "", "F1", "help-contents"},
    {&TMainForm::act_About, "act_About", "&О программе", "Информация о программе", "Информация о программе", "", "help-about"},
};
} // namespace

void TMainForm::CreateActions()
{
    // listFromString splits the "; "-separated list: "" gives no shortcut, and "Ctrl+Return;
    // Ctrl+Enter" gives two. An empty icon name leaves the action without a picture.
    for (const CommandDescription &c : kCommands)
        this->*c.member = MakeAction(QString::fromUtf8(c.name), QString::fromUtf8(c.caption), QString::fromUtf8(c.tooltip),
                                     QString::fromUtf8(c.status), QKeySequence::listFromString(QString::fromLatin1(c.shortcuts)),
                                     QString::fromLatin1(c.icon));
    // These two are toggles; SetActions copies each view's checked state into them.
    act_RecShowDel->setCheckable(true);
    act_RecWrapInCell->setCheckable(true);

    connect(act_Close, &QAction::triggered, this, &TMainForm::act_CloseExecute);
    connect(act_Exit, &QAction::triggered, this, [this] { act_ExitExecute(); });
    connect(act_DBBackup, &QAction::triggered, this, &TMainForm::act_DBBackupExecute);
    connect(act_Help, &QAction::triggered, this, &TMainForm::act_HelpExecute);
    connect(act_About, &QAction::triggered, this, &TMainForm::act_AboutExecute);
    connect(act_ChangeUser, &QAction::triggered, this, &TMainForm::act_ChangeUserExecute);
    connect(act_NewUser, &QAction::triggered, this, &TMainForm::act_NewUserExecute);
    connect(act_Options, &QAction::triggered, this, &TMainForm::act_OptionsExecute);
    // Each command waits for SetActions or for the subsystem that declares
    // it; these four are always there.
    for (QAction *a : actions())
        a->setEnabled(false);
    for (QAction *a : {act_NewUser, act_Exit, act_Help, act_About})
        a->setEnabled(true);
}

void TMainForm::CreateMenus()
{
    // setToolTipsVisible makes the menus show each action's tooltip when the pointer hovers over
    // an item.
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
    // The views' commands come in as their subsystems declare them.
    mm_Catalogs = menu(QStringLiteral("mm_Catalogs"), QStringLiteral("&Справочники"), QStringLiteral("Операции со справочниками данных"));
    // The separator marks the end of the declared views. PlaceInMenu inserts catalogs above it,
    // and the organisation-details item stays below it.
    m_menuEnds.insert(mm_Catalogs, mm_Catalogs->addSeparator());
    mm_Catalogs->addAction(act_CatalogGSK);
    mm_Journals = menu(QStringLiteral("mm_Journals"), QStringLiteral("&Журналы"), QStringLiteral("Операции с журналами"));
    mm_Reports = menu(QStringLiteral("mm_Reports"), QStringLiteral("&Отчёты"), QStringLiteral("Операции с отчётами"));
    mm_Help = menu(QStringLiteral("mm_Help"), QStringLiteral("&Помощь"), QStringLiteral("Помощь"));
    mm_Help->addAction(act_Help);
    mm_Help->addSeparator();
    mm_Help->addAction(act_About);
}

void TMainForm::RunRecordAction(QAction *action, void (TBaseViewFrame::*op)())
{
    // The action checks its state itself: a shortcut or a stale menu item
    // must not run what the access level or the view does not allow, and an
    // action of a view that was closed does nothing.
    SetActions();
    if (!m_activeFrame || !action->isEnabled())
        return;
    (m_activeFrame->*op)();
    // A second pass so the states reflect what the operation changed, for example a toggled flag
    // or a deleted row.
    SetActions();
}

// Binds each record command to its frame method. The action and the method pointer are copied into
// the lambda because the bindings array is local and gone once this returns.
void TMainForm::BindRecordActions()
{
    const struct {
        FrameItem command;
        QAction *action;
        void (TBaseViewFrame::*op)();
    } bindings[] = {
        {FrameItem::RecAdd, act_RecAdd, &TBaseViewFrame::AddRecExecute},
        {FrameItem::RecView, act_RecView, &TBaseViewFrame::ViewRecExecute},
        {FrameItem::RecEdit, act_RecEdit, &TBaseViewFrame::EditRecExecute},
        {FrameItem::RecDelete, act_RecDelete, &TBaseViewFrame::DeleteRecExecute},
        {FrameItem::RecSearch, act_RecSearch, &TBaseViewFrame::SearchRecExecute},
        {FrameItem::RecSearchNext, act_RecSearchNext, &TBaseViewFrame::SearchNextRecExecute},
        {FrameItem::RecPrint, act_RecPrint, &TBaseViewFrame::PrintRecExecute},
        {FrameItem::CatalogPrint, act_CatalogPrint, &TBaseViewFrame::PrintTableExecute},
        {FrameItem::RecShowDel, act_RecShowDel, &TBaseViewFrame::ShowDelExecute},
        {FrameItem::RecWrapInCell, act_RecWrapInCell, &TBaseViewFrame::WrapInCellExecute},
    };
    for (const auto &b : bindings) {
        SetRecordAction(b.command, b.action);
        QAction *action = b.action;
        auto op = b.op;
        connect(action, &QAction::triggered, this, [this, action, op] { RunRecordAction(action, op); });
    }
}

// Recomputes every command's state. For example, with Limited access and a view that allows
// editing, Edit stays disabled because full is false, while View and Search follow the view. The
// journal and report menus need Limited or higher. The comparisons rely on the Access enum's
// ordering.
void TMainForm::SetActions()
{
    TBaseViewFrame *v = m_activeFrame;
    const bool full = AccessLevel == Access::Full;
    const bool limited = AccessLevel >= Access::Limited;
    // A command the open view does not carry stays disabled.
    const auto carries = [v](FrameItem command) { return v && v->CarriesCommand(command); };

    // && stops early: carries() is false with no view, so v is never dereferenced when it is null.
    act_RecAdd->setEnabled(full && carries(FrameItem::RecAdd) && v->GetAddRecEnabled());
    act_RecView->setEnabled(carries(FrameItem::RecView) && v->GetViewRecEnabled());
    act_RecEdit->setEnabled(full && carries(FrameItem::RecEdit) && v->GetEditRecEnabled());
    act_RecDelete->setEnabled(full && carries(FrameItem::RecDelete) && v->GetDeleteRecEnabled());
    act_RecSearch->setEnabled(carries(FrameItem::RecSearch) && v->GetSearchRecEnabled());
    act_RecSearchNext->setEnabled(carries(FrameItem::RecSearchNext) && v->GetSearchNextRecEnabled());
    act_RecPrint->setEnabled(carries(FrameItem::RecPrint) && v->GetPrintEnabled());
    act_CatalogPrint->setEnabled(carries(FrameItem::CatalogPrint) && v->GetPrintEnabled());
    act_RecShowDel->setEnabled(carries(FrameItem::RecShowDel));
    act_RecShowDel->setChecked(carries(FrameItem::RecShowDel) && v->GetShowDelRecChecked());
    act_RecWrapInCell->setEnabled(carries(FrameItem::RecWrapInCell));
    act_RecWrapInCell->setChecked(carries(FrameItem::RecWrapInCell) && v->GetWrapInCellChecked());

    act_DBBackup->setEnabled(full);
    act_Options->setEnabled(full);
    mm_Journals->setEnabled(limited);
    mm_Reports->setEnabled(limited);
    mm_Reports->menuAction()->setEnabled(limited);
    mm_Journals->menuAction()->setEnabled(limited);
    act_ChangeUser->setEnabled(UsersCount > 1);
    // Close has something to close when a view is open or the browser shows a page.
    act_Close->setEnabled(v != nullptr || BrowserFrame->IsPageShown());
    // A declared view's command is enabled only when the access level reaches the view's
    // minAccessLevel.
    for (const ViewDeclaration &view : m_views.views())
        if (QAction *a = Command(view.command))
            a->setEnabled(AccessLevel >= view.minAccessLevel);
    // Runs after the view loop, so a command declared through declareCommand is always enabled,
    // whatever the access level.
    for (QAction *a : std::as_const(m_commands))
        a->setEnabled(true);

    // The open view fills the status bar itself.
    if (v)
        v->UpdateStatusBar(statusBar());
    BrowserFrame->BrowserActionListUpdate();
}

QAction *TMainForm::Command(const QString &name) const
{
    // Only direct children are searched; every action from MakeAction is parented to this window,
    // so kCommands names resolve here.
    return findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

QMenu *TMainForm::Menu(ViewMenu menu) const
{
    switch (menu) {
    case ViewMenu::Catalogs:
        return mm_Catalogs;
    case ViewMenu::Journals:
        return mm_Journals;
    case ViewMenu::Reports:
        return mm_Reports;
    }
    // Reached only for a value outside the three cases.
    return nullptr;
}

// Keeps views in menuPosition order. The menu's items are scanned, and the first one whose
// declared view has a larger position becomes the insertion point. For example, with positions 1
// and 3 placed, a view at 2 goes before 3. With no such item, the view goes before the end
// separator, or at the end when the menu has none (a null before appends).
void TMainForm::PlaceInMenu(const ViewDeclaration &view, QAction *action)
{
    QMenu *menu = Menu(view.menu);
    QAction *before = m_menuEnds.value(menu);
    for (QAction *placed : menu->actions()) {
        // The action being placed is skipped, so a re-declared view never picks its own item as
        // the anchor.
        const ViewDeclaration *other = placed == action ? nullptr : m_views.find(placed->objectName());
        if (other && other->menuPosition > view.menuPosition) {
            before = placed;
            break;
        }
    }
    menu->insertAction(before, action);
}

QAction *TMainForm::DeclaredCommand(const QString &name) const
{
    QAction *action = Command(name);
    // A subsystem that names a command missing from kCommands fails at declaration time rather
    // than silently having no menu item.
    if (!action)
        throw std::logic_error(QStringLiteral("the main window has no command %1").arg(name).toStdString());
    return action;
}

// Declares a view and places its command in the menu. A repeated declaration returns added false
// and adds no second connection, so one trigger opens the view once. The lambda looks the
// declaration up by name when triggered, so a later declaration under the same command is the one
// used.
void TMainForm::declareView(const ViewDeclaration &view)
{
    QAction *action = DeclaredCommand(view.command);
    const bool added = m_views.declare(view);
    PlaceInMenu(view, action);
    if (added)
        connect(action, &QAction::triggered, this, [this, action] {
            SetActions();
            const ViewDeclaration *declared = m_views.find(action->objectName());
            if (!action->isEnabled() || !declared)
                return;
            // Stores the view's code before opening it; FormActivate uses LastFrame to reopen the
            // view at the next start.
            LastFrame = declared->lastFrameCode;
            OpenView(declared->factory);
        });
    SetActions();
}

// Each call adds another connection to the action. Recording the action in m_commands keeps it
// enabled in SetActions.
void TMainForm::declareCommand(const QString &command, std::function<void()> execute)
{
    QAction *action = DeclaredCommand(command);
    m_commands.insert(action);
    connect(action, &QAction::triggered, this, std::move(execute));
    SetActions();
}

bool TMainForm::OpenViewByCode(int lastFrameCode)
{
    const ViewDeclaration *view = m_views.findByCode(lastFrameCode);
    if (!view)
        return false;
    // Triggering, rather than calling OpenView directly, runs the access check in the declared
    // lambda. The action exists because declareView resolved it through DeclaredCommand.
    Command(view->command)->trigger();
    return true;
}

// Opens a view. The previous view is closed first, and the search text and the current record are
// reset so nothing from the old view carries over. The title becomes "Trellun - " plus the view's
// title, since CloseView resets it to "Trellun".
void TMainForm::OpenView(const FrameFactory &factory)
{
    CloseView();
    SearchText.clear();
    CurrentRecordID = 0;
    TBaseViewFrame *frame = factory();
    BrowserFrame->hide();
    WriteLog(frame->objectName() + QStringLiteral(": Activate"));
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + frame->GetTitle());
    m_activeFrame = frame;
    frame->SetHosted(true);
    // A key that two actions of one window claim fires neither: the view's
    // own action takes it while the view is open.
    for (QAction *own : frame->actions())
        for (QAction *action : {act_RecAdd, act_RecView, act_RecEdit, act_RecDelete, act_RecSearch, act_RecSearchNext, act_RecPrint,
                                act_CatalogPrint, act_RecShowDel, act_RecWrapInCell})
            if (!own->shortcut().isEmpty() && action->shortcuts().contains(own->shortcut()) && !m_lentShortcuts.contains(action)) {
                // The contains() check keeps the saved list from being overwritten with the
                // emptied one when a second action of the view claims the same key. Only the view
                // action's primary shortcut is compared.
                m_lentShortcuts.insert(action, action->shortcuts());
                action->setShortcuts({});
            }
    // Record changes in the view refresh the command states at once, without waiting for the idle
    // timer.
    connect(frame, &TBaseViewFrame::RecordsChanged, this, &TMainForm::SetActions);
    centralWidget()->layout()->addWidget(frame);
    frame->show();
    // Gives the grid keyboard focus, so the record shortcuts and navigation work without a click.
    frame->Grid->setFocus();
    SetActions();
}

// m_activeFrame is cleared first, so the SetActions calls from here on see no view. The borrowed
// shortcuts are restored before the frame is detached from the window and destroyed.
void TMainForm::CloseView()
{
    if (!m_activeFrame)
        return;
    TBaseViewFrame *frame = m_activeFrame;
    WriteLog(frame->objectName() + QStringLiteral(": Deactivate"));
    m_activeFrame = nullptr;
    for (auto it = m_lentShortcuts.cbegin(); it != m_lentShortcuts.cend(); ++it)
        it.key()->setShortcuts(it.value());
    m_lentShortcuts.clear();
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

void TMainForm::HideWebBrowser()
{
    // When no page was shown, the panels keep their text.
    if (!BrowserFrame->HidePage())
        return;
    StatusPanel1->clear();
    StatusPanel2->clear();
}

void TMainForm::act_CloseExecute()
{
    CloseView();
    HideWebBrowser();
    WriteLog(objectName() + QStringLiteral(": Close execute"));
    // Zero means no view, so nothing reopens at the next start.
    LastFrame = 0;
    SetActions();
}

bool TMainForm::IsGSKInfo()
{
    // A failure only means the details are offered for filling.
    try {
        return HasCooperativeDetails(DB());
    } catch (const DbError &) {
        return false;
    }
}

// The user counts decide the access level: a failed query is not a zero
// (which would grant full access) but an error for the application handler.
int TMainForm::GetUsersCount() { return CountActiveUsers(DB()); }

int TMainForm::GetRootUsersCount() { return CountActiveFullAccessUsers(DB()); }

// Accrues the charges that are due as of today, under the current user. A progress dialog appears
// only when the work lasts past kLongWorkAfterMs (500 ms). It is shown over the dialog that is
// open, if any, so it is not hidden behind a modal window.
void TMainForm::CheckOrders()
{
    // The hourly timer keeps firing inside modal loops; never nest two runs.
    if (m_checkingOrders)
        return;
    QScopedValueRollback<bool> running(m_checkingOrders, true);
    WriteLog(objectName() + QStringLiteral(": Check orders"));
    Database &db = DB(); // the first call opens the connection
    BusyCursor busy;
    // A year's backlog of a large cooperative is more than a million rows.
    QWidget *owner = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    TProgressForm progress(owner, QStringLiteral("Начисление платежей…"), kLongWorkAfterMs);
    AccrueDueCharges(db, Today(), CurrentUserID, progress.Callback());
}

// For a window that is not minimized, start-up is reached from event() on the first paint.
void TMainForm::FormShow()
{
    // Placement and options before the window reaches the screen.
    WriteLog(objectName() + QStringLiteral(": Show"));
    ReadWindowPlacement();
    ReadOptions();
    // The database is checked once the window has painted; a minimized
    // window paints nothing, so it does not wait.
    if (isMinimized())
        StartAfterFirstPaint();
}

void TMainForm::StartAfterFirstPaint()
{
    // Every paint calls this; the flag makes the start run once.
    if (m_startScheduled)
        return;
    m_startScheduled = true;
    // Queued: the window's painting finishes and reaches the screen first.
    QMetaObject::invokeMethod(this, &TMainForm::FormFirstPaint, Qt::QueuedConnection);
}

void TMainForm::FormFirstPaint()
{
    // The database must be open before accruing. The help item is shown only when its file exists,
    // and FirstShowDone is emitted only after all of this.
    OpenDatabaseOrEnd(this);
    CheckOrders();
    act_Help->setVisible(QFileInfo::exists(HelpFilePath));
    SetActions();
    m_firstShowDone = true;
    emit FirstShowDone();
}

void TMainForm::FormActivate()
{
    // Activation recurs each time the window regains focus; sign-in happens once.
    if (m_activated)
        return;
    m_activated = true;
    WriteLog(objectName() + QStringLiteral(": Activate"));
    Database &db = DB();
    // A failed count throws to the application handler: it never means "nobody".
    if (GetRootUsersCount() == 0) {
        // Until a user with full access exists the program runs with full access.
        CurrentUserID = 0;
        AccessLevel = Access::Full;
        if (ShowQuestionDialog(this, MessageKind::Question, QStringLiteral("Не определено ни одного пользователя с полным доступом. Определить?"), QuestionAnswer::Yes) == QuestionAnswer::Yes)
            act_NewUserExecute();
    } else {
        bool signedIn = false;
        // The stored password is read only for a user that exists: a value
        // edited by hand for an id that names nobody leads to the sign-in.
        if (LogonUserID > 0 && UserExists(db, LogonUserID)) {
            if (const std::optional<QString> password = StoredLogonPasswordOrLogonOff(this)) {
                if (const std::optional<SignedInUser> user = SignInUserById(db, LogonUserID, *password)) {
                    CurrentUserID = user->id;
                    AccessLevel = user->accessLevel;
                    signedIn = true;
                }
            }
        }
        if (!signedIn && !ShowLoginDialog()) {
            WriteLog(objectName() + QStringLiteral(": Cancelled by user while login"));
            // An ordinary end of the program: the log goes when the option says so.
            CloseLogFile();
            // Ends the process with code 0, as a normal exit; the log was closed above.
            EndProgram(0);
        }
    }
    // The details action is registered by the catalogs; it also sets LastFrame.
    if (AccessLevel == Access::Full && !IsGSKInfo()
        && ShowQuestionDialog(this, MessageKind::Question, QStringLiteral("Не заполнены реквизиты организации. Заполнить?"), QuestionAnswer::Yes) == QuestionAnswer::Yes)
        act_CatalogGSK->trigger();
    // Counted after a possible first user or sign-in, so Change user is enabled only when there
    // are at least two users.
    UsersCount = GetUsersCount();
    SetActions();
    // Reopens the view saved in LastFrame, when the option is on and m_views allows it for this
    // access level.
    if (OpenLastFrame && m_views.reopensAtStart(LastFrame, AccessLevel))
        OpenViewByCode(LastFrame);
}

bool TMainForm::ShowLoginDialog()
{
    // Status-bar hints are held off while the dialog is open, and resume when hintsOff goes out of
    // scope.
    StatusHintsOff hintsOff;
    TLoginDialogForm dialog(this);
    return dialog.exec() == QDialog::Accepted;
}

void TMainForm::act_ChangeUserExecute()
{
    SetActions();
    if (!act_ChangeUser->isEnabled())
        return;
    WriteLog(objectName() + QStringLiteral(": Change user execute"));
    // Cancelled: the previous user stays signed in and the view stays open.
    if (ShowLoginDialog())
        act_CloseExecute();
    SetActions();
}

void TMainForm::act_NewUserExecute()
{
    // Also reachable from FormActivate and from the action itself; anyone below full access gets
    // nothing.
    if (AccessLevel < Access::Full)
        return;
    WriteLog(objectName() + QStringLiteral(": New user execute"));
    EditMode = FormMode::Add;
    StatusHintsOff hintsOff;
    TUsersCatalogEditRecForm form(this, FormMode::Add, 0);
    form.exec();
}

namespace {
// A placement is usable when its top-left corner, where the title bar starts,
// lies in the available area of a screen with a fair part of the width on it.
bool OnAvailableScreen(const QRect &placement)
{
    const auto screens = QGuiApplication::screens();
    for (const QScreen *screen : screens) {
        const QRect area = screen->availableGeometry();
        if (area.contains(placement.topLeft()) && area.intersected(placement).width() >= qMin(placement.width(), 100))
            return true;
    }
    return false;
}

// The window's state as Window_State stores it.
enum class StoredWindowState { Normal = 0, Minimized = 1, Maximized = 2 };
} // namespace

void TMainForm::ReadWindowPlacement()
{
    const IniFile ini(IniFilePath);
    // A stored value other than 0, 1 or 2 matches no branch, and the window keeps the
    // constructor's 800x600.
    const auto state = StoredWindowState(ini.readInteger(kMainWindow, QStringLiteral("Window_State"), int(StoredWindowState::Normal)));
    if (state == StoredWindowState::Normal) {
        // Clamped to the minimum size set in the constructor, 500x375.
        const int w = qMax(500, ini.readInteger(kMainWindow, QStringLiteral("Window_Width"), 800));
        const int h = qMax(375, ini.readInteger(kMainWindow, QStringLiteral("Window_Height"), 600));
        const QRect stored(ini.readInteger(kMainWindow, QStringLiteral("Window_Left"), 100),
                           ini.readInteger(kMainWindow, QStringLiteral("Window_Top"), 100), w, h);
        // A placement off every screen (another monitor, a hand-edited file)
        // would leave the window out of reach.
        setGeometry(OnAvailableScreen(stored) ? stored : QRect(100, 100, 800, 600));
    } else if (state == StoredWindowState::Maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else if (state == StoredWindowState::Minimized) {
        setWindowState(windowState() | Qt::WindowMinimized);
    }
}

void TMainForm::WriteWindowPlacement()
{
    IniFile ini(IniFilePath);
    // Maximized is tested first, so a window that reports both states is stored as maximized.
    const StoredWindowState state = isMaximized()   ? StoredWindowState::Maximized
                                    : isMinimized() ? StoredWindowState::Minimized
                                                    : StoredWindowState::Normal;
    ini.writeInteger(kMainWindow, QStringLiteral("Window_State"), int(state));
    // The coordinates are saved only in the normal state; a maximized or minimized exit leaves the
    // previous normal placement in the file.
    if (state == StoredWindowState::Normal) {
        ini.writeInteger(kMainWindow, QStringLiteral("Window_Left"), geometry().x());
        ini.writeInteger(kMainWindow, QStringLiteral("Window_Top"), geometry().y());
        ini.writeInteger(kMainWindow, QStringLiteral("Window_Width"), width());
        ini.writeInteger(kMainWindow, QStringLiteral("Window_Height"), height());
    }
    WriteOptions(ini);
}

// Returns false when the user declines, which makes closeEvent keep the window. The placement is
// written before the view is destroyed. m_exiting is set before quit(), so a close event that
// follows accepts without asking again.
bool TMainForm::act_ExitExecute()
{
    if (m_exiting)
        return true;
    WriteLog(objectName() + QStringLiteral(": Exit execute"));
    if (ShowExitDialog
        && ShowQuestionDialog(this, MessageKind::Question, QStringLiteral("Вы действительно хотите выйти из программы?"), QuestionAnswer::Yes) != QuestionAnswer::Yes)
        return false;
    WriteWindowPlacement();
    if (m_activeFrame) {
        TBaseViewFrame *frame = m_activeFrame;
        m_activeFrame = nullptr;
        frame->DestroyFrame();
    }
    WriteLog(objectName() + QStringLiteral(": Exit executed"));
    CloseLogFile();
    m_exiting = true;
    Timer->stop();
    QCoreApplication::quit();
    return true;
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // The window goes away only when the exit action has completed.
    if (m_exiting || act_ExitExecute())
        event->accept();
    else
        event->ignore();
}

bool TMainForm::event(QEvent *event)
{
    // Swallowing the status tip keeps menu and action hints from writing into panel 0 while a
    // dialog is open.
    if (event->type() == QEvent::StatusTip && m_hintsOff > 0)
        return true;
    const bool handled = QMainWindow::event(event);
    // WasShown() keeps a paint from before the window was shown from starting the database work.
    if (event->type() == QEvent::Paint && WasShown())
        StartAfterFirstPaint();
    return handled;
}

void TMainForm::beginStatusHintsOff()
{
    // A counter rather than a flag, so nested dialogs turn hints back on only when the last one
    // closes. Clearing panel 0 removes a hint left over from the menu that opened the dialog.
    ++m_hintsOff;
    StatusPanel0->clear();
    statusBar()->clearMessage();
}

void TMainForm::endStatusHintsOff() { --m_hintsOff; }

void TMainForm::act_DBBackupExecute()
{
    if (AccessLevel < Access::Full)
        return;
    RunDBBackup(
        [this](const QString &folder, const QString &name) {
            // An installed function replaces the file dialog entirely; an empty result counts as a
            // cancel.
            if (saveDBDialog)
                return saveDBDialog(this, folder, name);
            QFileDialog dialog(this, QStringLiteral("Сохранить резервную копию БД..."), folder, QStringLiteral("SQLite (*.sdb)"));
            dialog.setAcceptMode(QFileDialog::AcceptSave);
            dialog.setDefaultSuffix(QStringLiteral("sdb"));
            // With this option the dialog accepts an existing file without asking before it is
            // overwritten.
            dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
            dialog.selectFile(name);
            // value(0) gives an empty string when nothing was selected, which RunDBBackup treats
            // as a cancel.
            return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
        },
        this);
}

void TMainForm::act_OptionsExecute()
{
    if (AccessLevel < Access::Full)
        return;
    WriteLog(objectName() + QStringLiteral(": Options execute"));
    {
        StatusHintsOff hintsOff;
        TOptionsForm form(this);
        form.exec();
    }
    // Money formats and the rows shown may have changed.
    if (m_activeFrame) {
        BusyCursor busy;
        m_activeFrame->ExecuteSQL();
    }
    SetActions();
}

void TMainForm::act_HelpExecute()
{
    WriteLog(objectName() + QStringLiteral(": Help execute"));
    // Opens the local help file with the desktop's default handler for it.
    QDesktopServices::openUrl(QUrl::fromLocalFile(HelpFilePath));
}

void TMainForm::act_AboutExecute()
{
    WriteLog(objectName() + QStringLiteral(": About execute"));
    StatusHintsOff hintsOff;
    TAboutForm form(this);
    form.exec();
}
