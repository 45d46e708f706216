#include "journals/GaragesJournalPaymentsList.h"

#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/MainForm.h"
#include "core/db/GarageRecords.h"
#include "journals/GarageState.h"
#include "journals/GaragesJournalEditRecForm.h"
#include "journals/GaragesJournalFrame.h"
#include "journals/PaymentForms.h"
#include "core/db/PaymentOperations.h"

#include <QAction>

namespace {
const TGarageDetailListFrame::Names kPaymentsNames{
    QStringLiteral("frm_Payments"),
    QStringLiteral("jp"),
    QStringLiteral("Garage_Payments_List"),
    QStringLiteral("Журнал машиномест - Платежи машиноместа #"),
    QStringLiteral(" - Платежи машиноместа #"),
    QStringLiteral("Опл&аченные"),
    QStringLiteral("act_RecShowPay"),
    QStringLiteral("col_PaymentName"),
    false,
    QString(),
};
} // namespace

TGaragesJournalPaymentsFrame::TGaragesJournalPaymentsFrame(QWidget *garageForm, QWidget *parent)
    : TGarageDetailListFrame(kPaymentsNames, garageForm, parent)
{
    act_RecPay = NewAction(QStringLiteral("act_RecPay"), QStringLiteral("&Оплатить..."), QStringLiteral("Ctrl+Backspace"),
                           QStringLiteral("wallet-open"));
    act_RecUnPay = NewAction(QStringLiteral("act_RecUnPay"), QStringLiteral("О&тменить платёж"), QStringLiteral("Ctrl+Alt+Backspace"),
                             QStringLiteral("edit-undo"));
    act_BalanceInc = NewAction(QStringLiteral("act_BalanceInc"), QStringLiteral("&Пополнить баланс"), {}, QStringLiteral("list-add"));
    act_BalanceDec = NewAction(QStringLiteral("act_BalanceDec"), QStringLiteral("&Списать с баланса"), {}, QStringLiteral("list-remove"));
    // The keypad's plus and minus.
    act_BalanceInc->setShortcut(QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus));
    act_BalanceDec->setShortcut(QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus));
    act_BalanceInc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    act_BalanceDec->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(act_RecPay, &QAction::triggered, this, &TGaragesJournalPaymentsFrame::PayExecute);
    connect(act_RecUnPay, &QAction::triggered, this, &TGaragesJournalPaymentsFrame::UnPayExecute);
    connect(act_BalanceInc, &QAction::triggered, this, [this] { BalanceExecute(false); });
    connect(act_BalanceDec, &QAction::triggered, this, [this] { BalanceExecute(true); });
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
                          "  CASE\n"
                          "    WHEN (jp.order_id=0)and(jp.pay_sum>0) THEN 'Пополнение баланса'\n"
                          "    WHEN (jp.order_id=0)and(jp.pay_sum<0) THEN 'Списание с баланса'\n"
                          "    ELSE co.name\n"
                          "  END AS order_name,\n"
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
                          "  tbl_catalog_orders co ON (jp.order_id=co.id)");
}

QVector<ListColumn> TGaragesJournalPaymentsFrame::Columns() const
{
    const auto column = [](const char *name, const char *field, const QString &caption, const QString &alt, int width, int minWidth,
                           const char *ini, ListColumn::Kind kind = ListColumn::Text) {
        ListColumn c = GridColumn(name, field, caption, alt, width, minWidth, ini, kind);
        if (kind == ListColumn::Money)
            SetBCDFieldFormat(c);
        return c;
    };
    return {IdColumn("col_PaymentID"),
            DcColumn("col_PaymentDC"),
            column("col_PaymentName", "order_name", QStringLiteral("Наименование"), QStringLiteral("Наименование платежа"), 128, 64,
                   "Payment_Name"),
            column("col_OrderDate", "order_date", QStringLiteral("Дата плат."), QStringLiteral("Дата платежа"), 64, 64, "Order_Date",
                   ListColumn::Date),
            column("col_OrderSum", "order_sum", QStringLiteral("Сумма плат."), QStringLiteral("Сумма платежа"), 90, 64, "Order_Sum",
                   ListColumn::Money),
            column("col_PayDate", "pay_date", QStringLiteral("Дата опл."), QStringLiteral("Дата оплаты"), 64, 64, "Pay_Date",
                   ListColumn::Date),
            column("col_PaySum", "pay_sum", QStringLiteral("Сумма опл."), QStringLiteral("Сумма оплаты"), 90, 64, "Pay_Sum",
                   ListColumn::Money),
            column("col_PaymentComment", "comment", QStringLiteral("Примечание"), {}, 72, 72, "Payment_Comment"),
            IsDelColumn("col_IsDel")};
}

QVector<TGarageDetailListFrame::OptionalColumn> TGaragesJournalPaymentsFrame::OptionalColumns() const
{
    return {{QStringLiteral("col_PaymentID"), QStringLiteral("Payment_ID"), QStringLiteral("Код")},
            {QStringLiteral("col_PayDate"), QStringLiteral("Pay_Date"), QStringLiteral("Дата оплаты"), false,
             QStringLiteral("act_ShowPaymentPayDate")},
            {QStringLiteral("col_PaySum"), QStringLiteral("Pay_Sum"), QStringLiteral("Сумма оплаты"), false,
             QStringLiteral("act_ShowPaymentPaySum")},
            {QStringLiteral("col_PaymentComment"), QStringLiteral("Payment_Comment"), QStringLiteral("Примечание")}};
}

QList<QAction *> TGaragesJournalPaymentsFrame::ToolBarActions() const
{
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
    if (!act_RecPay)
        return;
    const bool editable = AccessLevel == 2 && EditMode == 1;
    const bool row = HasRow();
    const int focused = Grid->focusedRow();
    const bool paid = row && !Query->field(focused, QStringLiteral("pay_sum")).isNull();
    // A top-up or write-off is corrected by another, never cancelled.
    const bool balanceRow = row && Query->field(focused, QStringLiteral("order_id")).toLongLong() == 0;
    const bool people = GarageHasOwner && GarageHasResponsible;
    act_BalanceInc->setEnabled(editable && people);
    act_BalanceDec->setEnabled(editable && people);
    act_RecEdit->setEnabled(editable && row && !paid);
    act_RecPay->setEnabled(editable && row && !paid && people);
    act_RecPay->setVisible(editable && row && !paid);
    act_RecUnPay->setEnabled(editable && row && paid && !balanceRow);
    act_RecUnPay->setVisible(editable && row && paid);
}

std::unique_ptr<QDialog> TGaragesJournalPaymentsFrame::NewRecordForm(QWidget *owner)
{
    return std::make_unique<TPaymentsEditRecForm>(owner, QStringLiteral("GaragesJournalPaymentsEditRecForm"), EditMode, CurrentID, false);
}

void TGaragesJournalPaymentsFrame::MoneyChanged()
{
    ReadGarageBalance(DB(), CurrentGarageID, &GarageBalance);
    GarageDebt = ReadGarageDebt(DB(), CurrentGarageID);
    if (GaragesJournalEditRecForm)
        GaragesJournalEditRecForm->ShowMoney();
    if (MainForm)
        if (auto *journal = qobject_cast<TGaragesJournalFrame *>(MainForm->ActiveFrame()))
            journal->ExecuteSQL();
}

void TGaragesJournalPaymentsFrame::PayExecute()
{
    UpdateActions();
    if (!act_RecPay->isEnabled())
        return;
    const int id = CurrentID;
    Log(QStringLiteral("Pay record #%1 execute").arg(id));
    Grid->setFocus();
    SetCellSelect();
    const int top = Grid->topRowIndex();
    const int position = Grid->focusedRow();
    const bool paid = TPaymentsPayForm(GarageForm(), QStringLiteral("GaragesJournalPaymentsPayForm"), id, false).exec() == 1;
    // A refused form may have found the row changed: the list shows it as it is.
    ExecuteSQL();
    if (paid)
        Grid->focusRow(std::min(position, Grid->recordCount() - 1));
    MoneyChanged();
    Grid->setTopRowIndex(top);
    UpdateActions();
    if (!paid)
        return;
    ShowMessageDialog(GarageForm(), mkInformation, QStringLiteral("Платёж успешно зачтён!"));
    Log(QStringLiteral("Record #%1 was paid").arg(id));
}

void TGaragesJournalPaymentsFrame::UnPayExecute()
{
    UpdateActions();
    if (!act_RecUnPay->isEnabled())
        return;
    const int id = CurrentID;
    Log(QStringLiteral("Unpay record #%1 execute").arg(id));
    Grid->setFocus();
    SetCellSelect();
    const int top = Grid->topRowIndex();
    if (ShowQuestionDialog(GarageForm(), mkQuestion, QStringLiteral("Вы действительно хотите отменить оплату?")) != 1)
        return;
    const MoneyRefusal refusal = CancelPayment(DB(), id, Today(), CurrentUserID);
    ExecuteSQL();
    MoneyChanged();
    Grid->setTopRowIndex(top);
    UpdateActions();
    if (refusal != MoneyRefusal::None) {
        ShowMessageDialog(GarageForm(), mkWarning, CancelRefusalText(refusal));
        return;
    }
    ShowMessageDialog(GarageForm(), mkInformation, QStringLiteral("Оплата успешно отменена!"));
    Log(QStringLiteral("Record #%1 was unpaid").arg(id));
}

void TGaragesJournalPaymentsFrame::BalanceExecute(bool writeOff)
{
    QAction *action = writeOff ? act_BalanceDec : act_BalanceInc;
    UpdateActions();
    if (EditMode == 0 || !action->isEnabled())
        return;
    Log(writeOff ? QStringLiteral("Balance reduction execute") : QStringLiteral("Balance increase execute"));
    SavedEditMode = EditMode;
    EditMode = writeOff ? 2 : 1;
    Grid->setFocus();
    SetCellSelect();
    TPaymentsBalanceForm form(GarageForm(), QStringLiteral("GaragesJournalPaymentsBalanceForm"), EditMode, CurrentGarageID, false);
    const bool saved = form.exec() == 1;
    EditMode = SavedEditMode;
    if (!saved)
        return;
    // The new row is born paid: it is listed, and focused, only while paid rows are shown.
    if (ShowFlag)
        CurrentID = int(form.NewRowID);
    ExecuteSQL();
    MoneyChanged();
    UpdateActions();
    ShowMessageDialog(GarageForm(), mkInformation, QStringLiteral("Баланс успешно изменён!"));
}
