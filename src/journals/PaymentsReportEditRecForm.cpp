/*
 * Shows one payment of the report as a read-only card. The constructor only creates and lays out
 * the combos, date and money edits and line edits, with the paid-amount row hidden. FormShow then
 * reads the row through the report's own SELECT, narrowed to the record id, and hands it to
 * ShowRecord, which fills each control. Saving does nothing, since the form opens in view mode.
 */
#include "journals/PaymentsReportEditRecForm.h"

#include "core/base/Vars.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "core/db/DataModule.h"
#include "journals/PaymentsReportFrame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QComboBox *NewCombo(QWidget *parent, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    return combo;
}

// Every date edit accepts only dates from 1980 through 2100.
TKtDateEdit *NewDate(QWidget *parent, const QString &name)
{
    auto *date = new TKtDateEdit(parent);
    date->setObjectName(name);
    date->SetMinDate(QDate(1980, 1, 1));
    date->SetMaxDate(QDate(2100, 12, 31));
    return date;
}

TKtCurrencyEdit *NewMoney(QWidget *parent, const QString &name)
{
    auto *edit = new TKtCurrencyEdit(parent);
    edit->setObjectName(name);
    // Amounts show with two decimals.
    edit->SetFormat(QStringLiteral("0.00"));
    return edit;
}

// Puts an amount edit and its currency label side by side with no margins. The trailing stretch
// pushes both to the left, so the pair lines up with the other fields of the form.
QWidget *MoneyRow(QWidget *parent, TKtCurrencyEdit *edit, QLabel *unit)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit);
    layout->addWidget(unit);
    layout->addStretch();
    return row;
}
} // namespace

// The form opens in View mode on tbl_journal_payments. The controls created here stay empty until
// FormShow fills them.
TPaymentsReportEditRecForm::TPaymentsReportEditRecForm(QWidget *owner, int recordId)
    : TRecordEditForm(QStringLiteral("PaymentsReportEditRecForm"), QStringLiteral(" Информация о платеже "),
                      QStringLiteral("tbl_journal_payments"), owner, FormMode::View, recordId)
{
    cb_OrderType = NewCombo(GroupBox, QStringLiteral("cb_OrderType"));
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 128);
    cb_PayerName = NewCombo(GroupBox, QStringLiteral("cb_PayerName"));
    cb_OrderFreq = NewCombo(GroupBox, QStringLiteral("cb_OrderFreq"));
    dt_OrderDate = NewDate(GroupBox, QStringLiteral("dt_OrderDate"));
    ed_OrderSum = NewMoney(GroupBox, QStringLiteral("ed_OrderSum"));
    lb_OrderRub = NewLabel(GroupBox, QStringLiteral("lb_OrderRub"), QString());
    dt_PayDate = NewDate(GroupBox, QStringLiteral("dt_PayDate"));
    ed_PaySum = NewMoney(GroupBox, QStringLiteral("ed_PaySum"));
    lb_PaySum = NewLabel(GroupBox, QStringLiteral("lb_PaySum"), QStringLiteral("Сумма оплаты"));
    lb_PayRub = NewLabel(GroupBox, QStringLiteral("lb_PayRub"), QString());
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    ed_Name->setMinimumWidth(260);

    m_fields->addRow(QStringLiteral("Тип"), cb_OrderType);
    m_fields->addRow(QStringLiteral("Наименование"), ed_Name);
    m_fields->addRow(QStringLiteral("Плательщик"), cb_PayerName);
    m_fields->addRow(QStringLiteral("Периодичность"), cb_OrderFreq);
    m_fields->addRow(QStringLiteral("Дата платежа"), dt_OrderDate);
    m_fields->addRow(QStringLiteral("Сумма платежа"), MoneyRow(GroupBox, ed_OrderSum, lb_OrderRub));
    m_fields->addRow(QStringLiteral("Дата оплаты"), dt_PayDate);
    // The paid amount stays hidden, as on the journal's card.
    QWidget *paySum = MoneyRow(GroupBox, ed_PaySum, lb_PayRub);
    // The row takes a label widget rather than a text, so the label can be hidden together with
    // its edit.
    m_fields->addRow(lb_PaySum, paySum);
    lb_PaySum->hide();
    paySum->hide();
    m_fields->addRow(QStringLiteral("Примечание"), ed_Comment);
}

void TPaymentsReportEditRecForm::FormShow()
{
    ReportConditions byId;
    // The id condition goes through ReportConditions so that its text and bound value travel
    // together into the report's SELECT, which appends the text as its WHERE clause.
    byId.add(QStringLiteral("(jp.id=:id)"), {{QStringLiteral(":id"), m_recordId}});
    // When no row has this id, the optional is empty, nothing is shown and the card opens with
    // blank controls.
    if (const auto payment = ReadPaymentReportRecord(DB(), TPaymentsReportFrame::ReportSelect(byId), byId.values))
        ShowRecord(*payment);
    ApplyMode(btn_Cancel);
    setWindowTitle(ModeCaption(FormMode::View) + QStringLiteral(" #%1").arg(m_recordId));
}

void TPaymentsReportEditRecForm::ShowRecord(const PaymentReportRecord &payment)
{
    // Each combo gets a single item holding the text read from the report, so it shows that name
    // and offers no other choice.
    cb_OrderType->addItem(payment.orderTypeName);
    cb_PayerName->addItem(payment.payerName);
    cb_OrderFreq->addItem(payment.orderFreqName);
    ed_Name->setText(payment.orderName);
    dt_OrderDate->SetValue(DateValue(payment.orderDate));
    ed_OrderSum->SetValue(payment.orderSum);
    dt_PayDate->SetValue(DateValue(payment.payDate));
    ed_PaySum->SetValue(payment.paySum);
    ed_Comment->setText(payment.comment);
    // The unit is the system locale's currency symbol or the custom one from the options, with
    // surrounding spaces trimmed, and it is written to both amount rows.
    const QString currency = (UseSystemCurrency ? locale().currencySymbol() : CustomCurrency).trimmed();
    lb_OrderRub->setText(currency);
    lb_PayRub->setText(currency);
}
