#pragma once
// The read-only card of one row of the payments report: type, payment,
// payer, frequency, accrual date and amount, pay date and comment.

#include "catalogs/RecordEditForm.h"

class QComboBox;
class QLineEdit;
class TBaseViewFrame;
class TKtCurrencyEdit;
class TKtDateEdit;

class TPaymentsReportEditRecForm : public TRecordEditForm
{
    Q_OBJECT
public:
    // Shows the report's row `recordId` as the report lists it now.
    TPaymentsReportEditRecForm(QWidget *owner, TBaseViewFrame *report, int recordId);

    QComboBox *cb_OrderType, *cb_PayerName, *cb_OrderFreq;
    QLineEdit *ed_Name, *ed_Comment;
    TKtDateEdit *dt_OrderDate, *dt_PayDate;
    TKtCurrencyEdit *ed_OrderSum, *ed_PaySum;
    QLabel *lb_OrderRub, *lb_PaySum, *lb_PayRub;

protected:
    void FormShow() override;
    void btn_SaveClick() override {}

private:
    TBaseViewFrame *m_report;
};
