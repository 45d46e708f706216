#pragma once
// The three forms of the payments (the garage form's list and the payments
// journal open the same forms under their own names): paying an accrual,
// topping up or writing off a garage's balance, and viewing a row or
// editing its comment. Each reads its row or garage by id when it is shown
// and leaves the money to the operations of PaymentOperations.h.

#include "core/widgets/RecordEditForm.h"
#include "core/base/Money.h"
#include "core/base/MoneyVocabulary.h"
#include "core/db/PaymentOperations.h"

// The list a money form opens from: the payments journal, whose rows are of
// every payer, or the garage form's list of one garage's payments.
enum class PaymentsList { Journal, Garage };

class QComboBox;
class TLookupList;
class QRadioButton;
struct PaymentRecord;
class TKtCurrencyEdit;
class TKtDateEdit;

// What the pay form and the view form both show of a row: the accrual's
// date and sum with its currency, the pay date and the comment. A form
// places them among its own fields.
class TPaymentRowForm : public TRecordEditForm
{
    Q_OBJECT
public:
    QLabel *lb_OrderDate, *lb_OrderSum, *lb_OrderRub, *lb_PayDate, *lb_Comment;
    TKtDateEdit *dt_OrderDate, *dt_PayDate;
    TKtCurrencyEdit *ed_OrderSum;
    QLineEdit *ed_Comment;

protected:
    TPaymentRowForm(const QString &name, const QString &groupCaption, QWidget *owner, FormMode mode, qint64 rowId);
    // The accrual's sum beside its currency label, as one row of the form.
    QWidget *OrderSumRow() const { return m_orderSumRow; }

private:
    QWidget *m_orderSumRow;
};

// Pays the accrual `rowId`. The journal's form starts with cash chosen for
// a garage and from the balance for the cooperative; the garage form's
// starts with no method chosen.
class TPaymentsPayForm : public TPaymentRowForm
{
    Q_OBJECT
public:
    TPaymentsPayForm(QWidget *owner, const QString &name, qint64 rowId, PaymentsList list);

    QLabel *lb_OrderName, *lb_PayerName, *lb_PayMethod;
    TLookupList *OrderLookup = nullptr, *PayerLookup = nullptr;
    QComboBox *cb_OrderName = nullptr, *cb_PayerName = nullptr;
    QRadioButton *rb_Cash, *rb_Balance;

protected:
    void FormShow() override;
    void LoadRecord(const PaymentRecord &row);
    bool CheckFields() override;
    void btn_SaveClick() override;

private:
    // rb_Balance is offered only while the payer's balance covers the accrual.
    void OfferBalance();
    // After a warning about the way of payment: the first way that may be chosen.
    void FocusPayMethod();

    const bool m_journal;
    qint64 m_orderId = 0;
    int m_garageId = 0;
    Money m_orderSum;
};

// Tops up or writes off a garage's balance, as `operation` says. garageId is
// the garage chosen at first (0: none); the journal's form offers every
// garage, the garage form's that garage only.
class TPaymentsBalanceForm : public TRecordEditForm
{
    Q_OBJECT
public:
    TPaymentsBalanceForm(QWidget *owner, const QString &name, BalanceOperation operation, int garageId, PaymentsList list);

    QLabel *lb_GarageName, *lb_Balance, *lb_BalanceRub, *lb_Sum, *lb_Rub, *lb_Comment;
    TLookupList *GarageLookup;
    QComboBox *cb_GarageName;
    TKtCurrencyEdit *ed_Balance, *ed_Sum;
    QLineEdit *ed_Comment;
    // The id of the row the save added.
    qint64 NewRowID = 0;

protected:
    void FormShow() override;
    void LoadRecord();
    bool CheckFields() override;
    void btn_SaveClick() override;

private:
    void LoadGarageBalance();

    const BalanceOperation m_operation;
    const bool m_chooseGarage;
};

// Shows one row of tbl_journal_payments; in edit mode its comment can be
// changed. The journal's form shows the payer too.
class TPaymentsEditRecForm : public TPaymentRowForm
{
    Q_OBJECT
public:
    TPaymentsEditRecForm(QWidget *owner, const QString &name, FormMode mode, qint64 rowId, PaymentsList list);

    QLabel *lb_OrderType, *lb_Name, *lb_PayerName = nullptr, *lb_OrderFreq, *lb_PaySum, *lb_PayRub;
    QComboBox *cb_OrderType, *cb_PayerName = nullptr, *cb_OrderFreq;
    QLineEdit *ed_Name;
    TKtCurrencyEdit *ed_PaySum;

protected:
    void FormShow() override;
    void LoadRecord(const PaymentRecord &row);
    void btn_SaveClick() override;
};

// The warning for an amount or a balance beyond what the column holds.
QString BalanceRangeText();
// The warning for a cancel that the row's state refused.
QString CancelRefusalText(MoneyRefusal refusal);
