/*
 * Builds and runs the charge edit form. The constructor lays out type and frequency lists filled
 * from fixed code lists, the name, date, sum with a currency label, and comment, and marks the
 * required fields. ReadRecord fills the fields from the stored charge and remembers the type,
 * frequency, date and sum as read; TermsKept compares the fields against those values to decide
 * whether an edit keeps the unpaid accruals. The save checks the fields, asks before unpaid
 * accruals are dropped, and writes through SaveCharge, repeating when the unpaid accruals changed
 * meanwhile.
 */
#include "catalogs/OrdersCatalogEditRecForm.h"

#include "catalogs/OrdersCatalogFrame.h"
#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/MoneyVocabulary.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/CodeCombo.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "core/widgets/ViewHost.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// Fills a list from code and name pairs and leaves it with no current item, so a new charge starts
// with this required field empty.
template <typename Code>
QComboBox *FixedList(const QString &name, const QVector<NamedCode<Code>> &codes, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    AddCodeItems(c, codes);
    c->setCurrentIndex(-1);
    return c;
}
} // namespace

TOrdersCatalogEditRecForm::TOrdersCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId)
    : TRecordEditForm(QStringLiteral("OrdersCatalogEditRecForm"), QStringLiteral(" Информация о платеже "),
                      QStringLiteral("tbl_catalog_orders"), owner, mode, recordId)
{
    lb_Type = NewLabel(GroupBox, QStringLiteral("lb_Type"), QStringLiteral("Тип*"));
    cb_OrderType = FixedList(QStringLiteral("cb_OrderType"), ChargeTypeNames(), GroupBox);
    lb_Name = NewLabel(GroupBox, QStringLiteral("lb_Name"), QStringLiteral("Наименование*"));
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 64);
    ed_Name->setMinimumWidth(320);
    lb_Freq = NewLabel(GroupBox, QStringLiteral("lb_Freq"), QStringLiteral("Периодичность*"));
    cb_OrderFreq = FixedList(QStringLiteral("cb_OrderFreq"), ChargeFrequencyNames(), GroupBox);
    lb_OrderDate = NewLabel(GroupBox, QStringLiteral("lb_OrderDate"), QStringLiteral("Дата платежа*"));
    dt_OrderDate = new TKtDateEdit(GroupBox);
    dt_OrderDate->setObjectName(QStringLiteral("dt_OrderDate"));
    dt_OrderDate->SetMinDate(QDate(1980, 1, 1));
    dt_OrderDate->SetMaxDate(QDate(2100, 12, 31));
    lb_OrderSum = NewLabel(GroupBox, QStringLiteral("lb_OrderSum"), QStringLiteral("Сумма платежа*"));
    ed_OrderSum = new TKtCurrencyEdit(GroupBox);
    ed_OrderSum->setObjectName(QStringLiteral("ed_OrderSum"));
    ed_OrderSum->SetFormat(QStringLiteral("0.00"));
    // Negative sums are refused while typing; a zero sum still gets through here and is stopped by
    // CheckFields.
    ed_OrderSum->SetAllowNegativeValues(false);
    // Left blank here; ReadRecord sets the currency symbol on every read, add mode included.
    lb_Rub = NewLabel(GroupBox, QStringLiteral("lb_Rub"), QString());
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(dt_OrderDate);
    dateRow->addStretch();
    auto *sumRow = new QHBoxLayout;
    sumRow->addWidget(ed_OrderSum);
    sumRow->addWidget(lb_Rub);
    sumRow->addStretch();
    m_fields->addRow(lb_Type, cb_OrderType);
    m_fields->addRow(lb_Name, ed_Name);
    m_fields->addRow(lb_Freq, cb_OrderFreq);
    m_fields->addRow(lb_OrderDate, dateRow);
    m_fields->addRow(lb_OrderSum, sumRow);
    m_fields->addRow(lb_Comment, ed_Comment);
    // The tab order follows the rows top to bottom; the date and sum sit inside nested row
    // layouts.
    setTabOrder(cb_OrderType, ed_Name);
    setTabOrder(ed_Name, cb_OrderFreq);
    setTabOrder(cb_OrderFreq, dt_OrderDate);
    setTabOrder(dt_OrderDate, ed_OrderSum);
    setTabOrder(ed_OrderSum, ed_Comment);
    Require(lb_Type, QStringLiteral("Тип"), cb_OrderType, QStringLiteral("Тип платежа"));
    Require(lb_Name, QStringLiteral("Наименование"), ed_Name);
    Require(lb_Freq, QStringLiteral("Периодичность"), cb_OrderFreq, QStringLiteral("Периодичность платежа"));
    Require(lb_OrderDate, QStringLiteral("Дата платежа"), dt_OrderDate);
    Require(lb_OrderSum, QStringLiteral("Сумма платежа"), ed_OrderSum);
}

std::optional<Money> TOrdersCatalogEditRecForm::Sum() const
{
    return ed_OrderSum->Value();
}

void TOrdersCatalogEditRecForm::ReadRecord()
{
    // In add mode nothing is read and the read terms stay empty, which TermsKept never consults
    // because it requires edit mode; a row that cannot be read also leaves the fields blank.
    if (const std::optional<ChargeRecord> charge = m_mode == FormMode::Add ? std::nullopt : ReadCharge(DB(), m_recordId)) {
        SelectCode(cb_OrderType, charge->orderType);
        ed_Name->setText(charge->name);
        SelectCode(cb_OrderFreq, charge->orderFreq);
        dt_OrderDate->SetValue(DateValue(charge->orderDate));
        ed_OrderSum->SetValue(charge->orderSum);
        ed_Comment->setText(charge->comment);
        // The read terms are taken back from the widgets rather than from the record, so an
        // untouched field compares equal in TermsKept to what the widget reports later.
        m_readType = CurrentCode<ChargeType>(cb_OrderType);
        m_readFreq = CurrentCode<ChargeFrequency>(cb_OrderFreq);
        m_readDate = dt_OrderDate->Value();
        m_readSum = Sum();
    }
    lb_Rub->setText((UseSystemCurrency ? locale().currencySymbol() : CustomCurrency).trimmed());
}

bool TOrdersCatalogEditRecForm::CheckFields()
{
    if (!TRecordEditForm::CheckFields())
        return false;
    // Relies on the base check having required the sum field, so Sum() holds a value here; for
    // example, 0.00 is refused and 150.00 passes.
    if (*Sum() <= Money()) {
        ShowMessageDialog(this, MessageKind::Warning, QStringLiteral("Значение поля \"Сумма платежа\" должно быть положительным!"));
        ed_OrderSum->setFocus();
        ed_OrderSum->selectAll();
        return false;
    }
    return true;
}

bool TOrdersCatalogEditRecForm::TermsKept() const
{
    // This is false in add and view mode. In edit mode, changing the sum from 500.00 to 600.00
    // makes it false, while changing only the name or comment keeps it true.
    return m_mode == FormMode::Edit && CurrentCode<ChargeType>(cb_OrderType) == m_readType
           && CurrentCode<ChargeFrequency>(cb_OrderFreq) == m_readFreq
           && dt_OrderDate->Value() == m_readDate && Sum() == m_readSum;
}

ChargeRecord TOrdersCatalogEditRecForm::Record() const
{
    // Both lists are required fields: an item is chosen, and each item carries a code.
    return {m_recordId,
            *CurrentCode<ChargeType>(cb_OrderType),
            ed_Name->text(),
            *CurrentCode<ChargeFrequency>(cb_OrderFreq),
            dt_OrderDate->Value().toDate(),
            Sum(),
            ed_Comment->text()};
}

void TOrdersCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    // Computed once from the fields, which cannot change while the loop runs.
    const bool termsKept = TermsKept();
    ChargeSaveResult result = ChargeSaveResult::UnpaidChanged;
    // Starting at UnpaidChanged makes the body run at least once; it runs again only while
    // SaveCharge reports that the unpaid accruals differ from those passed in.
    while (result == ChargeSaveResult::UnpaidChanged) {
        // The accruals that go are named before; asked again when an accrual
        // run has changed them while the question was open.
        ChargeAccruals unpaid;
        if (m_mode == FormMode::Edit && !termsKept) {
            // Read fresh on each pass so that the question and SaveCharge see the current unpaid
            // set; when the terms are kept, or in add mode, the set stays default and no question
            // is asked.
            unpaid = ReadChargeAccruals(DB(), m_recordId, PaymentState::Unpaid);
            // No is the default answer, and any answer other than Yes leaves the form open with
            // nothing written.
            if (unpaid.count > 0
                && ShowQuestionDialog(this, MessageKind::Question, UnpaidAccrualsText(unpaid) + QStringLiteral(" Продолжить?"), QuestionAnswer::No)
                       != QuestionAnswer::Yes)
                return;
        }
        result = SaveCharge(DB(), Record(), m_mode == FormMode::Add, termsKept, unpaid, Today(), CurrentUserID);
    }
    // A paid accrual appeared during the save, so the form stays open without Saved().
    if (result == ChargeSaveResult::PaidAppeared) {
        ShowMessageDialog(this, MessageKind::Warning, QStringLiteral("Имеются оплаченные платежи, редактирование невозможно!"));
        return;
    }
    Saved();
    // The saved charge may already be due.
    if (CurrentViewHost())
        CurrentViewHost()->CheckOrders();
}
