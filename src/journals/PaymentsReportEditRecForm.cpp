#include "journals/PaymentsReportEditRecForm.h"

#include "core/base/SqlFormat.h"
#include "core/base/Vars.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "core/widgets/ViewFrame.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QComboBox *newCombo(QWidget *parent, const QString &name)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    return combo;
}

TKtDateEdit *newDate(QWidget *parent, const QString &name)
{
    auto *date = new TKtDateEdit(parent);
    date->setObjectName(name);
    date->SetMinDate(QDate(1980, 1, 1));
    date->SetMaxDate(QDate(2100, 12, 31));
    return date;
}

TKtCurrencyEdit *newMoney(QWidget *parent, const QString &name)
{
    auto *edit = new TKtCurrencyEdit(parent);
    edit->setObjectName(name);
    edit->SetFormat(QStringLiteral("0.00"));
    return edit;
}

QWidget *moneyRow(QWidget *parent, TKtCurrencyEdit *edit, QLabel *unit)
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

TPaymentsReportEditRecForm::TPaymentsReportEditRecForm(QWidget *owner, TBaseViewFrame *report, int recordId)
    : TRecordEditForm(QStringLiteral("PaymentsReportEditRecForm"), QStringLiteral(" Информация о платеже "), owner, 0, recordId),
      m_report(report)
{
    cb_OrderType = newCombo(GroupBox, QStringLiteral("cb_OrderType"));
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 128);
    cb_PayerName = newCombo(GroupBox, QStringLiteral("cb_PayerName"));
    cb_OrderFreq = newCombo(GroupBox, QStringLiteral("cb_OrderFreq"));
    dt_OrderDate = newDate(GroupBox, QStringLiteral("dt_OrderDate"));
    ed_OrderSum = newMoney(GroupBox, QStringLiteral("ed_OrderSum"));
    lb_OrderRub = NewLabel(GroupBox, QStringLiteral("lb_OrderRub"), QString());
    dt_PayDate = newDate(GroupBox, QStringLiteral("dt_PayDate"));
    ed_PaySum = newMoney(GroupBox, QStringLiteral("ed_PaySum"));
    lb_PaySum = NewLabel(GroupBox, QStringLiteral("lb_PaySum"), QStringLiteral("Сумма оплаты"));
    lb_PayRub = NewLabel(GroupBox, QStringLiteral("lb_PayRub"), QString());
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    ed_Name->setMinimumWidth(260);

    Fields->addRow(QStringLiteral("Тип"), cb_OrderType);
    Fields->addRow(QStringLiteral("Наименование"), ed_Name);
    Fields->addRow(QStringLiteral("Плательщик"), cb_PayerName);
    Fields->addRow(QStringLiteral("Периодичность"), cb_OrderFreq);
    Fields->addRow(QStringLiteral("Дата платежа"), dt_OrderDate);
    Fields->addRow(QStringLiteral("Сумма платежа"), moneyRow(GroupBox, ed_OrderSum, lb_OrderRub));
    Fields->addRow(QStringLiteral("Дата оплаты"), dt_PayDate);
    // The paid amount stays hidden, as on the journal's card.
    QWidget *paySum = moneyRow(GroupBox, ed_PaySum, lb_PayRub);
    Fields->addRow(lb_PaySum, paySum);
    lb_PaySum->hide();
    paySum->hide();
    Fields->addRow(QStringLiteral("Примечание"), ed_Comment);
}

void TPaymentsReportEditRecForm::FormShow()
{
    const ListModel *rows = m_report->MainQuery;
    const int row = rows->rowOfId(m_recordId);
    auto field = [&](const char *name) { return rows->field(row, QString::fromLatin1(name)); };
    auto money = [](const QVariant &v) { return v.isNull() ? std::optional<Money>() : Money::fromDouble(v.toDouble()); };
    cb_OrderType->addItem(field("order_type_name").toString());
    cb_PayerName->addItem(field("payer_name").toString());
    cb_OrderFreq->addItem(field("order_freq_name").toString());
    ed_Name->setText(field("order_name").toString());
    auto date = [](const QVariant &v) { return v.isNull() ? QVariant() : QVariant(SQLDateToDate(v.toString())); };
    dt_OrderDate->SetValue(date(field("order_date")));
    ed_OrderSum->SetValue(money(field("order_sum")));
    dt_PayDate->SetValue(date(field("pay_date")));
    ed_PaySum->SetValue(money(field("pay_sum")));
    ed_Comment->setText(field("comment").toString());
    const QString currency = (UseSystemCurrency ? locale().currencySymbol() : CustomCurrency).trimmed();
    lb_OrderRub->setText(currency);
    lb_PayRub->setText(currency);
    ApplyMode(btn_Cancel);
    setWindowTitle(ModeCaption(0) + QStringLiteral(" #%1").arg(m_recordId));
}
