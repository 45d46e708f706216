/*
 * Runs the four money actions of a payments list on behalf of its host. Each handler first passes
 * through begin, which has the host set the states again and stops if the action is disabled. It
 * then opens a form or question and has the host re-read the written row's changed columns.
 * Finally it restores the scroll position and states and reports the result. setStates is the part
 * of the host's state update that decides, from the focused row, which action is shown and
 * enabled.
 */
#include "journals/PaymentActions.h"

#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/db/PaymentOperations.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/ViewHost.h"
#include "journals/PaymentForms.h"

#include <QAction>
#include <optional>

namespace {
// What paying an accrual or cancelling its payment changes: the row's payment
// and comment, and the payer's balance on every row of the payer (and the
// cooperative's, which counts the garages' payments, on every row of its own).
const QStringList PaymentFields{QStringLiteral("pay_date"), QStringLiteral("pay_sum"), QStringLiteral("pay_method"),
                                QStringLiteral("comment"),  QStringLiteral("is_del"),  QStringLiteral("garage_balance")};
// What a top-up or write-off changes besides adding its row: the garage's balance.
const QStringList BalanceFields{QStringLiteral("garage_balance")};
} // namespace

PaymentActions::PaymentActions(Host *host, const Actions &actions, const QString &formPrefix, PaymentsList list, QObject *parent)
    : QObject(parent), m_host(host), m_actions(actions), m_formPrefix(formPrefix), m_list(list)
{
    connect(m_actions.pay, &QAction::triggered, this, &PaymentActions::pay);
    connect(m_actions.unpay, &QAction::triggered, this, &PaymentActions::unPay);
    // Top-up and write-off share one handler, told apart by the operation it gets.
    connect(m_actions.balanceInc, &QAction::triggered, this, [this] { changeBalance(BalanceOperation::TopUp); });
    connect(m_actions.balanceDec, &QAction::triggered, this, [this] { changeBalance(BalanceOperation::WriteOff); });
}

void PaymentActions::log(const QString &event) const { WriteLog(parent()->objectName() + QStringLiteral(": ") + event); }

void PaymentActions::setStates(const State &state)
{
    DataGrid *grid = m_host->moneyGrid();
    // With no row focused the index is -1 and no field is read; a row is paid when pay_sum is not
    // null, and a balance row has order_id 0, which a null order_id also yields.
    const bool row = state.row;
    const int focused = row ? grid->focusedRow() : -1;
    const bool paid = row && !grid->model()->field(focused, QStringLiteral("pay_sum")).isNull();
    const bool balanceRow = row && grid->model()->field(focused, QStringLiteral("order_id")).toLongLong() == 0;
    // Pay and cancel need a focused row, the balance actions do not: with money allowed and no row
    // focused, pay and cancel are hidden while top-up and write-off stay enabled if balanceReady.
    const bool allowed = state.allowed && row;
    m_actions.pay->setVisible(allowed && !paid);
    m_actions.pay->setEnabled(allowed && !paid && state.payReady);
    m_actions.unpay->setVisible(allowed && paid);
    // Pay and cancel are never visible together; a paid balance row shows cancel, but disabled.
    m_actions.unpay->setEnabled(allowed && paid && !balanceRow);
    m_actions.balanceInc->setEnabled(state.allowed && state.balanceReady);
    m_actions.balanceDec->setEnabled(state.allowed && state.balanceReady);
}

bool PaymentActions::begin(QAction *action, const QString &logEvent, std::optional<StatusHintsOff> &hintsOff)
{
    m_host->updateMoneyActions();
    if (!action->isEnabled())
        return false;
    log(logEvent);
    if (m_list == PaymentsList::Journal)
        hintsOff.emplace();
    m_host->prepareMoneyForm();
    return true;
}

void PaymentActions::pay()
{
    DataGrid *grid = m_host->moneyGrid();
    const qint64 id = m_host->moneyRowId();
    std::optional<StatusHintsOff> hintsOff;
    if (!begin(m_actions.pay, QStringLiteral("Pay record #%1 execute").arg(id), hintsOff))
        return;
    // Scroll and focus positions are taken before the form, because the refresh after it may drop
    // the paid row from a list that shows only unpaid rows.
    const int top = grid->topRowIndex();
    const int position = grid->focusedRow();
    QWidget *owner = m_host->moneyDialogOwner();
    const bool paid = TPaymentsPayForm(owner, m_formPrefix + QStringLiteral("PayForm"), id, m_list).exec() == QDialog::Accepted;
    // A refused form may have found the row changed: the list shows it as it is.
    m_host->moneyRefresh(id, PaymentFields, id);
    // Outside the journal, and in the journal when the paid row is no longer focused, the focus
    // goes to the old index clamped to the last row: with five rows and the fifth focused, paying
    // it leaves four and index 3 is focused.
    if (paid && (m_list != PaymentsList::Journal || grid->focusedId() != id))
        grid->focusRow(std::min(position, grid->recordCount() - 1));
    grid->setTopRowIndex(top);
    m_host->updateMoneyActions();
    // Only an accepted form is reported; the pay form shows its own warnings for what it refuses.
    if (!paid)
        return;
    ShowMessageDialog(owner, MessageKind::Information, QStringLiteral("Платёж успешно зачтён!"));
    log(QStringLiteral("Record #%1 was paid").arg(id));
}

void PaymentActions::unPay()
{
    DataGrid *grid = m_host->moneyGrid();
    const qint64 id = m_host->moneyRowId();
    std::optional<StatusHintsOff> hintsOff;
    if (!begin(m_actions.unpay, QStringLiteral("Unpay record #%1 execute").arg(id), hintsOff))
        return;
    const int top = grid->topRowIndex();
    QWidget *owner = m_host->moneyDialogOwner();
    // The question defaults to No; any answer but Yes leaves the row untouched.
    if (ShowQuestionDialog(owner, MessageKind::Question, QStringLiteral("Вы действительно хотите отменить оплату?"), QuestionAnswer::No)
        != QuestionAnswer::Yes)
        return;
    const MoneyRefusal refusal = CancelPayment(DB(), id, Today(), CurrentUserID);
    // The list is refreshed before the refusal is looked at, so a refused cancel still shows the
    // row as it is now.
    m_host->moneyRefresh(id, PaymentFields, id);
    grid->setTopRowIndex(top);
    m_host->updateMoneyActions();
    if (refusal != MoneyRefusal::None) {
        ShowMessageDialog(owner, MessageKind::Warning, CancelRefusalText(refusal));
        return;
    }
    ShowMessageDialog(owner, MessageKind::Information, QStringLiteral("Оплата успешно отменена!"));
    log(QStringLiteral("Record #%1 was unpaid").arg(id));
}

void PaymentActions::changeBalance(BalanceOperation operation)
{
    const bool writeOff = operation == BalanceOperation::WriteOff;
    // The garage is taken before begin so the form starts with it; 0 leaves the garage to be
    // chosen.
    const int garageId = m_host->moneyGarageId();
    std::optional<StatusHintsOff> hintsOff;
    if (!begin(writeOff ? m_actions.balanceDec : m_actions.balanceInc,
               writeOff ? QStringLiteral("Balance reduction execute") : QStringLiteral("Balance increase execute"), hintsOff))
        return;
    QWidget *owner = m_host->moneyDialogOwner();
    qint64 newRow = 0;
    bool saved = false;
    {
        TPaymentsBalanceForm form(owner, m_formPrefix + QStringLiteral("BalanceForm"), operation, garageId, m_list);
        saved = form.exec() == QDialog::Accepted;
        newRow = form.NewRowID;
    }
    // A cancelled form changes nothing, so nothing is read again.
    if (!saved)
        return;
    // The new row is born paid: it is listed, and focused, only while paid rows are shown.
    m_host->moneyRefresh(newRow, BalanceFields, m_host->showsPaidRows() ? newRow : 0);
    m_host->updateMoneyActions();
    ShowMessageDialog(owner, MessageKind::Information, QStringLiteral("Баланс успешно изменён!"));
}
