#pragma once
// The accruals and balance operations of the garage shown by the garage
// form (its third tab), by default only the unpaid ones. Besides the common
// list actions it pays the focused accrual, cancels a payment, and tops up
// or writes off the garage's balance; each keeps the garage form's balance
// and debt and the garages journal in step with what was written.

#include "journals/GarageDetailList.h"
#include "journals/PaymentActions.h"

class TGaragesJournalPaymentsFrame : public TGarageDetailListFrame, private PaymentActions::Host
{
    Q_OBJECT
public:
    TGaragesJournalPaymentsFrame(QWidget *garageForm, GarageContext &garage, QWidget *parent);

    QAction *act_RecPay = nullptr, *act_RecUnPay = nullptr, *act_BalanceInc = nullptr, *act_BalanceDec = nullptr;

    // Also the money actions: they need full access, the garage form in edit
    // mode, and an owner and a responsible person of the garage.
    void UpdateActions() override;

protected:
    QString ListSelect() const override;
    QVector<ListColumn> Columns() const override;
    QVector<OptionalColumn> OptionalColumns() const override;
    std::unique_ptr<QDialog> NewRecordForm(QWidget *owner) override;
    QString TableName() const override { return QStringLiteral("tbl_journal_payments"); }
    QList<QAction *> ToolBarActions() const override;
    QList<QAction *> PopupActions() const override;
    QList<QAction *> RecordPopupActions() const override;

private:
    DataGrid *moneyGrid() const override { return Grid; }
    QWidget *moneyDialogOwner() const override { return GarageForm(); }
    void updateMoneyActions() override { UpdateActions(); }
    void prepareMoneyForm() override;
    qint64 moneyRowId() const override { return CurrentID; }
    int moneyGarageId() const override;
    bool showsPaidRows() const override { return ShowFlag; }
    // Also the garage's balance and debt read again after a commit, shown by
    // the garage form; the garages journal reads the garage's row again.
    void moneyRefresh(qint64 rowId, const QStringList &fields, qint64 focusId) override;

    PaymentActions *m_money = nullptr;
};
