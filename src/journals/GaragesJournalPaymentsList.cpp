/*
 * The payments tab of the garage form: the garage's accruals and balance rows, with no add or
 * delete. Pay, cancel payment, balance top-up and write-off are handed to a PaymentActions helper,
 * which calls back for the garage id and to prepare the grid before its forms. Each time a money
 * operation finishes, moneyRefresh refreshes the changed rows and reads balance and debt again
 * into the GarageContext shared with the garage form. It then redraws the form's money through the
 * context's callback and updates the garage's row in the garages journal when that journal is the
 * active frame.
 */
#include "journals/GaragesJournalPaymentsList.h"

#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/KeypadShortcut.h"
#include "core/widgets/ViewHost.h"
#include "core/db/GarageRecords.h"
#include "journals/GaragesJournalEditRecForm.h"
#include "journals/GaragesJournalFrame.h"
#include "journals/PaymentColumns.h"
#include "journals/PaymentForms.h"
#include "core/db/PaymentOperations.h"
#include "core/db/PaymentsSql.h"

#include <QAction>

namespace {
// addAndDelete is false, so no add or delete actions are built, and infoCaption is empty, so no
// info action is either. The show toggle is act_RecShowPay with the caption for paid rows.
const TGarageDetailListFrame::Names kPaymentsNames{
    .frameName = QStringLiteral("frm_Payments"),
    .alias = QStringLiteral("jp"),
    .iniSection = QStringLiteral("Garage_Payments_List"),
    .printTitle = QStringLiteral("Журнал машиномест - Платежи машиноместа #"),
    .printSuffix = QStringLiteral(" - Платежи машиноместа #"),
    .showCaption = QStringLiteral("Опл&аченные"),
    .showName = QStringLiteral("act_RecShowPay"),
    .nameColumn = QStringLiteral("col_PaymentName"),
    .addAndDelete = false,
    .infoCaption = QString(),
};
} // namespace

TGaragesJournalPaymentsFrame::TGaragesJournalPaymentsFrame(QWidget *garageForm, GarageContext &garage, QWidget *parent)
    : TGarageDetailListFrame(kPaymentsNames, garageForm, garage, parent)
{
    // Pay and cancel have Ctrl+Backspace and Ctrl+Alt+Backspace as shortcuts; the balance actions
    // have none here and get keypad keys below.
    act_RecPay = NewAction(QStringLiteral("act_RecPay"), QStringLiteral("&Оплатить..."), QStringLiteral("Ctrl+Backspace"),
                           QStringLiteral("wallet-open"));
    act_RecUnPay = NewAction(QStringLiteral("act_RecUnPay"), QStringLiteral("О&тменить платёж"), QStringLiteral("Ctrl+Alt+Backspace"),
                             QStringLiteral("edit-undo"));
    act_BalanceInc = NewAction(QStringLiteral("act_BalanceInc"), QStringLiteral("&Пополнить баланс"), {}, QStringLiteral("list-add"));
    act_BalanceDec = NewAction(QStringLiteral("act_BalanceDec"), QStringLiteral("&Списать с баланса"), {}, QStringLiteral("list-remove"));
    // The keypad plus and minus keys top up and write off, bound to this frame.
    SetKeypadShortcut(act_BalanceInc, Qt::Key_Plus, this);
    SetKeypadShortcut(act_BalanceDec, Qt::Key_Minus, this);
    // The helper holds the four money actions and is created before Build(). UpdateActions returns
    // early while it is still null.
    m_money = new PaymentActions(this, {act_RecPay, act_RecUnPay, act_BalanceInc, act_BalanceDec}, QStringLiteral("GaragesJournalPayments"),
                                  PaymentsList::Garage, this);
    Build();
}

QString TGaragesJournalPaymentsFrame::ListSelect() const
{
    // A balance row (charge 0) meets no charge: its name comes from the sign of its sum.
    return QStringLiteral("SELECT\n"
                          "  jp.id AS id,\n"
                          "  jp.dc AS dc,\n"
                          "  jp.order_id AS order_id,\n"
                          "  co.order_type_id AS order_type_id,\n"
                          "  %1 AS order_name,\n"
                          "  co.order_freq_id AS order_freq_id,\n"
                          "  jp.order_date AS order_date,\n"
                          "  jp.order_sum AS order_sum,\n"
                          "  IFNULL(cg.name, '') AS garage_name,\n"
                          "  jp.pay_date AS pay_date,\n"
                          "  jp.pay_sum AS pay_sum,\n"
                          "  jp.pay_method AS pay_method,\n"
                          "  jp.comment AS comment,\n"
                          "  jp.is_del AS is_del\n"
                          "FROM\n"
                          "  tbl_journal_payments jp\n"
                          "LEFT OUTER JOIN\n"
                          "  tbl_catalog_garages cg ON (jp.garage_id=cg.id)\n"
                          "LEFT OUTER JOIN\n"
                          "  tbl_catalog_orders co ON (jp.order_id=co.id)")
        .arg(PaymentOrderNameSql(QStringLiteral("co.name")));
}

QVector<ListColumn> TGaragesJournalPaymentsFrame::Columns() const
{
    QVector<ListColumn> columns = QVector<ListColumn>{IdColumn("col_PaymentID"), DcColumn("col_PaymentDC"),
                                                      GridColumn("col_PaymentName", "order_name", QStringLiteral("Наименование"),
                                                                 QStringLiteral("Наименование платежа"), 128, 64, "Payment_Name")}
                                  + PaymentDateSumColumns()
                                  + QVector<ListColumn>{GridColumn("col_PaymentComment", "comment", QStringLiteral("Примечание"), {}, 72, 72,
                                                                   "Payment_Comment"),
                                                        IsDelColumn("col_IsDel")};
    // Here money columns get their display format once, when the columns are built, not at each
    // re-query as in the garages journal.
    for (ListColumn &c : columns)
        if (c.kind == ListColumn::Kind::Money)
            SetBCDFieldFormat(c);
    return columns;
}

QVector<TGarageDetailListFrame::OptionalColumn> TGaragesJournalPaymentsFrame::OptionalColumns() const
{
    // Pay date and pay sum are hidden at first and are each also tied to a named show action.
    return {{QStringLiteral("col_PaymentID"), QStringLiteral("Payment_ID"), QStringLiteral("Код")},
            {QStringLiteral("col_PayDate"), QStringLiteral("Pay_Date"), QStringLiteral("Дата оплаты"), false,
             QStringLiteral("act_ShowPaymentPayDate")},
            {QStringLiteral("col_PaySum"), QStringLiteral("Pay_Sum"), QStringLiteral("Сумма оплаты"), false,
             QStringLiteral("act_ShowPaymentPaySum")},
            {QStringLiteral("col_PaymentComment"), QStringLiteral("Payment_Comment"), QStringLiteral("Примечание")}};
}

QList<QAction *> TGaragesJournalPaymentsFrame::ToolBarActions() const
{
    // The toolbar has no add or delete, matching addAndDelete being false.
    return {act_RecView, act_RecEdit, nullptr, act_RecPay, act_RecUnPay, nullptr, act_BalanceInc, act_BalanceDec, nullptr,
            act_CatalogPrint, nullptr, act_RecSearch, act_RecSearchNext};
}

QList<QAction *> TGaragesJournalPaymentsFrame::PopupActions() const
{
    return {act_RecView, act_RecEdit,    act_RecPrint,   nullptr, act_RecPay,        act_RecUnPay, nullptr,
            act_BalanceInc, act_BalanceDec, nullptr, act_RecWrapInCell, act_RecShow};
}

QList<QAction *> TGaragesJournalPaymentsFrame::RecordPopupActions() const
{
    // Pay and cancel keep the visibility their states give them.
    return {act_RecView, act_RecEdit, act_RecPrint, act_BalanceInc, act_BalanceDec};
}

void TGaragesJournalPaymentsFrame::UpdateActions()
{
    TGarageDetailListFrame::UpdateActions();
    if (!m_money)
        return;
    // Money actions need full access and edit mode. Pay and balance operations also need the
    // garage to have both an owner and a responsible person in the shared context.
    const bool editable = AccessLevel == Access::Full && EditMode == FormMode::Edit;
    const bool row = HasCurrentRow();
    // A row counts as paid when its pay_sum is not NULL, and only unpaid rows can be edited.
    const bool paid = row && !Query->field(Grid->focusedRow(), QStringLiteral("pay_sum")).isNull();
    const bool people = Garage().hasOwner && Garage().hasResponsible;
    m_money->setStates({.allowed = editable, .row = row, .payReady = people, .balanceReady = people});
    act_RecEdit->setEnabled(editable && row && !paid);
}

std::unique_ptr<QDialog> TGaragesJournalPaymentsFrame::NewRecordForm(QWidget *owner)
{
    return std::make_unique<TPaymentsEditRecForm>(owner, QStringLiteral("GaragesJournalPaymentsEditRecForm"), EditMode, CurrentID, PaymentsList::Garage);
}

// Money operations always use the shared context's garage id, which in add mode is the id taken
// before the form opened.
int TGaragesJournalPaymentsFrame::moneyGarageId() const { return Garage().garageId; }

void TGaragesJournalPaymentsFrame::prepareMoneyForm()
{
    // Before a money form opens, the grid gets the focus and is switched to cell selection.
    Grid->setFocus();
    SetCellSelect();
}

void TGaragesJournalPaymentsFrame::moneyRefresh(qint64 rowId, const QStringList &fields, qint64 focusId)
{
    // A focusId of 0 leaves the list focused on its current row.
    if (focusId != 0)
        CurrentID = int(focusId);
    RefreshRows(rowId, fields, CurrentID);
    UpdateActions();
    GarageContext &garage = Garage();
    // When no balance can be read the context keeps the balance it holds; the debt, by contrast,
    // is always replaced with what is read.
    if (const std::optional<Money> balance = ReadGarageBalance(DB(), garage.garageId))
        garage.balance = *balance;
    garage.debt = ReadGarageDebt(DB(), garage.garageId);
    // The context's money callback may be unset, and it is called only when it has a target.
    if (garage.showMoney)
        garage.showMoney();
    // The garages journal's row of the garage: its balance and its debt.
    if (CurrentViewHost())
        if (auto *journal = qobject_cast<TGaragesJournalFrame *>(CurrentViewHost()->activeFrame()))
            journal->RefreshRow(garage.garageId, {QStringLiteral("balance"), QStringLiteral("debt")});
}
