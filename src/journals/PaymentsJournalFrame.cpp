/*
 * The payments journal's list view. It selects every payer's rows together with that payer's
 * balance, defines the columns, toolbar and menus, and adds pay, cancel, top-up and write-off
 * actions that a PaymentActions object drives. JournalSelect expects :cooperative_balance_kopecks
 * to be bound, and JournalParams supplies it; ListParams rebinds it for each query, and
 * moneyRefresh rebinds it before a row refresh. UpdatePaymentActions sets the money actions'
 * states from the focused row whenever the current row changes, the status bar updates or the list
 * re-queries. The money* methods give the dialog owner, the focused row and garage, and the
 * refresh that follows an operation.
 */
#include "journals/PaymentsJournalFrame.h"

#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/SqlFormat.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/KeypadShortcut.h"
#include "core/widgets/ViewHost.h"
#include "journals/PaymentColumns.h"
#include "journals/PaymentForms.h"
#include "core/db/PaymentOperations.h"
#include "core/db/PaymentsSql.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMenu>
#include <QToolBar>

// The bound balance arrives in kopecks and is divided by 100.0, so 123456 becomes 1234.56. The
// garage balance is multiplied by 1.0 so that both CASE branches yield a float.
QString TPaymentsJournalFrame::JournalSelect(bool showDeleted)
{
    // Plain outer joins, so that the engine merges this SELECT into the
    // list's id and page reads. The payer's balance: the garage's, or the
    // cooperative's, the same on all of its rows, which JournalParams reads
    // once and binds in kopecks, so that no page read sums the journal.
    QString sql = QStringLiteral("SELECT\n"
                                 "  jp.id AS id,\n"
                                 "  jp.dc AS dc,\n")
                  + PaymentTypeNameColumn() + QStringLiteral("  jp.garage_id AS garage_id,\n") + PaymentPayerNameLookupColumn(QStringLiteral("garage_name"))
                  + QStringLiteral("  CASE\n"
                                   "    WHEN (jp.garage_id=0) THEN :cooperative_balance_kopecks / 100.0\n"
                                   "    ELSE cg.balance * 1.0\n"
                                   "  END AS garage_balance,\n")
                  + PaymentOrderColumns()
                  + QStringLiteral("  jp.order_date AS order_date,\n"
                                   "  jp.order_sum AS order_sum,\n"
                                   "  jp.pay_date AS pay_date,\n"
                                   "  jp.pay_sum AS pay_sum,\n"
                                   "  jp.pay_method AS pay_method,\n"
                                   "  jp.comment AS comment,\n"
                                   "  jp.is_del AS is_del\n")
                  + PaymentsPlainFrom();
    // Rows with is_del set stay out unless showDeleted is true. The "paid" action toggles that
    // flag through ShowDelExecute.
    if (!showDeleted)
        sql += QStringLiteral("\nWHERE (NOT jp.is_del)");
    return sql;
}

// Each call reads the cooperative's balance from the database once. The value goes in as qint64
// kopecks, which keeps the figure exact until the SQL divides it.
SqlParams TPaymentsJournalFrame::JournalParams(Database &db)
{
    return {{QStringLiteral(":cooperative_balance_kopecks"), QVariant::fromValue<qint64>(ReadCooperativeBalance(db).kopecks())}};
}

// Uses the frame's own database, so every re-query binds the balance as it stands at that moment.
SqlParams TPaymentsJournalFrame::ListParams() const { return JournalParams(DB()); }

QVector<ListColumn> TPaymentsJournalFrame::Columns() const
{
    // The journal-specific columns come first, and the shared date and sum columns from
    // PaymentDateSumColumns follow them.
    QVector<ListColumn> columns = FrameColumns(
        QVector<ListColumn>{GridColumn("col_OrderTypeName", "order_type_name", QStringLiteral("Тип"), QStringLiteral("Тип платежа"), 44, 44, "Order_Type"),
         GridColumn("col_Name", "order_name", QStringLiteral("Наименование"), QStringLiteral("Наименование платежа"), 128, 64, "Name"),
         GridColumn("col_OrderFreqName", "order_freq_name", QStringLiteral("Периодичность"), QStringLiteral("Периодичность платежа"),
                    48, 48, "Order_Freq"),
         GridColumn("col_GarageName", "garage_name", QStringLiteral("Плательщик"), {}, 128, 64, "Payer_Name"),
         GridColumn("col_GarageBalance", "garage_balance", QStringLiteral("Баланс"), {}, 70, 64, "Payer_Balance", ListColumn::Kind::Money)}
        + PaymentDateSumColumns());
    // The comment column is one of the shared columns, so its width is narrowed only after the
    // list has been assembled.
    NamedColumn(columns, QStringLiteral("col_Comment")).width = 72;
    return columns;
}

QVector<TBaseViewFrame::OptionalColumn> TPaymentsJournalFrame::OptionalColumns() const
{
    return {{QStringLiteral("col_OrderTypeName"), QStringLiteral("Order_Type"), QStringLiteral("Тип платежа"), false,
             QStringLiteral("act_ShowOrderTypeName")},
            {QStringLiteral("col_OrderFreqName"), QStringLiteral("Order_Freq"), QStringLiteral("Периодичность"), false,
             QStringLiteral("act_ShowOrderFreqName"), QStringLiteral("Периодичность платежа")},
            {QStringLiteral("col_GarageBalance"), QStringLiteral("Payer_Balance"), QStringLiteral("Баланс"), true,
             QStringLiteral("act_ShowGarageBalance"), QStringLiteral("Баланс плательщика")},
            {QStringLiteral("col_PayDate"), QStringLiteral("Pay_Date"), QStringLiteral("Дата оплаты"), false},
            {QStringLiteral("col_PaySum"), QStringLiteral("Pay_Sum"), QStringLiteral("Сумма оплаты"), false}};
}

QVector<FrameItem> TPaymentsJournalFrame::ToolBarItems() const
{
    return {FrameItem::RecView,      FrameItem::RecEdit,   FrameItem::Separator, FrameItem::CatalogPrint,
            FrameItem::Separator,    FrameItem::RecSearch, FrameItem::RecSearchNext};
}

QVector<FrameItem> TPaymentsJournalFrame::PopupItems() const
{
    return {FrameItem::RecView,   FrameItem::RecEdit,     FrameItem::RecPrint,      FrameItem::Separator,
            FrameItem::ShowColumns, FrameItem::Separator, FrameItem::RecWrapInCell};
}

// WidgetWithChildrenShortcut keeps the key active only while focus is inside this frame. The icon
// is set only when a theme name is given. Adding the action to the frame is what makes its
// shortcut live.
QAction *TPaymentsJournalFrame::NewAction(const QString &name, const QString &caption, const QString &tooltip, const QString &status,
                                       const QKeySequence &shortcut, const QString &icon)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(name);
    action->setToolTip(tooltip);
    action->setStatusTip(status);
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (!icon.isEmpty())
        action->setIcon(QIcon::fromTheme(icon));
    addAction(action);
    return action;
}

void TPaymentsJournalFrame::BuildFrame()
{
    // The base builds ToolBar, GridPopupMenu and Grid, and the insertions below rely on all three
    // existing.
    TBaseJournalFrame::BuildFrame();
    act_RecPay = NewAction(QStringLiteral("act_RecPay"), QStringLiteral("&Оплатить..."), QStringLiteral("Оплатить"),
                        QStringLiteral("Зачесть текущий платёж"), QKeySequence(Qt::CTRL | Qt::Key_Backspace), QStringLiteral("wallet-open"));
    act_RecUnPay = NewAction(QStringLiteral("act_RecUnPay"), QStringLiteral("О&тменить платёж"), QStringLiteral("Отменить платёж"),
                          QStringLiteral("Отменить оплату текущего платежа"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Backspace),
                          QStringLiteral("edit-undo"));
    act_BalanceInc = NewAction(QStringLiteral("act_BalanceInc"), QStringLiteral("&Пополнить баланс"), QStringLiteral("Пополнить баланс"),
                            QStringLiteral("Пополнить баланс машиноместа"), {}, QStringLiteral("list-add"));
    act_BalanceDec = NewAction(QStringLiteral("act_BalanceDec"), QStringLiteral("&Списать с баланса"), QStringLiteral("Списать с баланса"),
                            QStringLiteral("Списать сумму с баланса машиноместа"), {}, QStringLiteral("list-remove"));
    SetKeypadShortcut(act_BalanceInc, Qt::Key_Plus, this);
    SetKeypadShortcut(act_BalanceDec, Qt::Key_Minus, this);
    // The main window gives up its Ctrl+H while this view is open (one action per key).
    act_RecShowPay = NewAction(QStringLiteral("act_RecShowPay"), QStringLiteral("Опл&аченные"), QStringLiteral("Показывать оплаченные"),
                            QStringLiteral("Показывать погашенные платежи"), QKeySequence(Qt::CTRL | Qt::Key_H), QStringLiteral("view-hidden"));
    act_RecShowPay->setCheckable(true);
    // This overrides the widget-level context that NewAction set, so Ctrl+H works anywhere in the
    // window.
    act_RecShowPay->setShortcutContext(Qt::WindowShortcut);
    // The four actions are passed in pay, cancel, top-up, write-off order.
    m_money = new PaymentActions(this, {act_RecPay, act_RecUnPay, act_BalanceInc, act_BalanceDec}, QStringLiteral("PaymentsJournal"),
                                 PaymentsList::Journal, this);
    connect(act_RecShowPay, &QAction::triggered, this, &TPaymentsJournalFrame::ShowDelExecute);

    // Toolbar: view, edit | pay, cancel | top-up, write-off | print | search.
    const QList<QAction *> tools = ToolBar->actions();
    // This is the third toolbar action, the separator after view and edit. If the toolbar has
    // fewer actions, value() returns null and insertActions appends at the end.
    QAction *beforePrint = tools.value(2);
    // Each call makes a new separator because a widget holds an action only once. Reusing one
    // separator would move it instead of adding another.
    auto separator = [this] {
        auto *s = new QAction(this);
        s->setSeparator(true);
        return s;
    };
    // The list component hides the separator after pay and cancel while both are.
    ToolBar->insertActions(beforePrint, {separator(), act_RecPay, act_RecUnPay, separator(), act_BalanceInc, act_BalanceDec});

    // Context menu: view, edit, print | pay, cancel | top-up, write-off | columns | wrap, paid rows.
    QAction *columns = ColumnsMenu()->menuAction();
    // The money actions are placed ahead of the columns submenu.
    GridPopupMenu->insertActions(columns, {act_RecPay, act_RecUnPay, separator(), act_BalanceInc, act_BalanceDec, separator()});
    GridPopupMenu->addAction(act_RecShowPay);
    // The keys of the money actions follow the focused row at once.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdatePaymentActions(); });
    // Without a settings file the comment column starts hidden.
    for (auto &toggle : m_toggles)
        if (toggle.first.column == QLatin1String("col_Comment"))
            toggle.first.defaultShown = false;
}

QList<QAction *> TPaymentsJournalFrame::RecordPopupActions() const
{
    // The record menu gets top-up and write-off on top of the base actions.
    return TBaseJournalFrame::RecordPopupActions() << act_BalanceInc << act_BalanceDec;
}

void TPaymentsJournalFrame::ExecuteSQL()
{
    // The money display follows the options as they are at each re-query.
    for (const QString &name : {QStringLiteral("col_OrderSum"), QStringLiteral("col_PaySum")})
        SetBCDFieldFormat(MainQuery->column(MainQuery->columnByName(name)));
    // The balance is a float column, unlike the sums, and so gets the float format.
    SetFloatFieldFormat(MainQuery->column(MainQuery->columnByName(QStringLiteral("col_GarageBalance"))));
    TBaseJournalFrame::ExecuteSQL();
    // ExecuteSQL can run before BuildFrame has created the actions, and the null check skips the
    // update in that case.
    if (act_RecPay)
        UpdatePaymentActions();
}

void TPaymentsJournalFrame::ShowDelExecute()
{
    TBaseJournalFrame::ShowDelExecute();
    // Keeps the checkable action in step with the flag the base toggled.
    act_RecShowPay->setChecked(ShowDeleted);
}

void TPaymentsJournalFrame::UpdateStatusBar(QStatusBar *statusBar)
{
    TBaseJournalFrame::UpdateStatusBar(statusBar);
    UpdatePaymentActions();
}

// There is no row when payer is -1, so covered is false. A garage row (payer 5) is always covered.
// For the cooperative (payer 0), a 500.00 accrual against a 450.00 balance is not covered, and pay
// stays off. Money comparison is exact in kopecks. Top-up and write-off are always ready, and
// every action needs full access.
void TPaymentsJournalFrame::UpdatePaymentActions()
{
    const bool row = HasCurrentRow();
    const int r = row ? Grid->focusedRow() : -1;
    const int payer = row ? MainQuery->field(r, QStringLiteral("garage_id")).toInt() : -1;
    // The cooperative pays only what its balance covers; compared in kopecks.
    const bool covered = payer > 0
                         || (payer == 0
                             && MainQuery->field(r, QStringLiteral("order_sum")).value<Money>()
                                    <= MainQuery->field(r, QStringLiteral("garage_balance")).value<Money>());
    m_money->setStates({.allowed = AccessLevel == Access::Full, .row = row, .payReady = covered, .balanceReady = true});
    act_RecShowPay->setChecked(ShowDeleted);
}

// The form sits in its own block so it is destroyed before the base handler runs.
void TPaymentsJournalFrame::CreateEditRecForm()
{
    {
        TPaymentsEditRecForm form(OwnerForm(), QStringLiteral("PaymentsJournalEditRecForm"), EditMode, CurrentRecordID, PaymentsList::Journal);
        form.exec();
    }
    TBaseJournalFrame::CreateEditRecForm();
}

QWidget *TPaymentsJournalFrame::moneyDialogOwner() const { return OwnerForm(); }

void TPaymentsJournalFrame::prepareMoneyForm()
{
    // Focus returns to the grid with cell selection before a money form opens.
    Grid->setFocus();
    SetCellSelect();
}

qint64 TPaymentsJournalFrame::moneyRowId() const { return Grid->focusedId(); }

// qMax turns any negative garage_id into 0, which means no garage is chosen.
int TPaymentsJournalFrame::moneyGarageId() const
{
    // The focused row's garage is chosen at first; none for the cooperative or an empty journal.
    return HasCurrentRow() ? qMax(0, MainQuery->field(Grid->focusedRow(), QStringLiteral("garage_id")).toInt()) : 0;
}

bool TPaymentsJournalFrame::showsPaidRows() const { return ShowDeleted; }

// A focusId of 0 keeps the current record. Otherwise the id is narrowed to int for
// CurrentRecordID. Only the given fields of rowId are reread.
void TPaymentsJournalFrame::moneyRefresh(qint64 rowId, const QStringList &fields, qint64 focusId)
{
    if (focusId != 0)
        CurrentRecordID = int(focusId);
    // The cooperative's balance as the operation left it: kept, not summed again.
    MainQuery->setParameters(ListParams());
    RefreshRow(rowId, fields);
}
