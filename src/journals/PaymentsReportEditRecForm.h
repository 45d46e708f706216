#pragma once
// The read-only card of one row of the payments report: type, payment,
// payer, frequency, accrual date and amount, pay date and comment.

#include "core/widgets/RecordEditForm.h"
#include "journals/records/PaymentReportRecord.h"

class QComboBox;
class QLineEdit;
class TKtCurrencyEdit;
class TKtDateEdit;

class TPaymentsReportEditRecForm : public TRecordEditForm
{
    Q_OBJECT
public:
    // Shows the payment `recordId` as the report lists it.
    TPaymentsReportEditRecForm(QWidget *owner, int recordId);

    QComboBox *cb_OrderType, *cb_PayerName, *cb_OrderFreq;
    QLineEdit *ed_Name, *ed_Comment;
    TKtDateEdit *dt_OrderDate, *dt_PayDate;
    TKtCurrencyEdit *ed_OrderSum, *ed_PaySum;
    QLabel *lb_OrderRub, *lb_PaySum, *lb_PayRub;

protected:
    // Reads the row through the report's own SELECT, narrowed to the id.
    void FormShow() override;
    void btn_SaveClick() override {}

private:
    void ShowRecord(const PaymentReportRecord &payment);
};
