/*
 * Holds the three forms of a payments row and their helpers. TPaymentRowForm builds the date, sum
 * and comment fields they share without placing them. The pay form adds the charge, payer and
 * payment method and pays through PayAccrual; the balance form adds a top-up or write-off through
 * ChangeGarageBalance and hands back the new row's id; the view form shows a row and saves only
 * its comment. Each reads its data in FormShow, disables every control and enables again only what
 * may change.
 */
#include "journals/PaymentForms.h"

#include "catalogs/GSKCatalogEditRecForm.h"
#include "catalogs/GaragesCatalogEditRecForm.h"
#include "catalogs/GaragesCatalogFrame.h"
#include "catalogs/LookupList.h"
#include "catalogs/OrdersCatalogEditRecForm.h"
#include "catalogs/OrdersCatalogFrame.h"
#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/MoneyVocabulary.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/CodeCombo.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "core/db/PaymentOperations.h"
#include "journals/records/PaymentRecords.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {
// The currency shown next to sums: the locale's symbol when the system currency is used, otherwise
// CustomCurrency, trimmed of spaces either way.
QString CurrencyText() { return (UseSystemCurrency ? QLocale().currencySymbol() : CustomCurrency).trimmed(); }

// Amounts the form only shows are written with their thousands grouped, as
// the lists and the garage form write them; the sum the user types keeps the
// plain format.
enum class Negatives { Refused, Allowed };

// Builds a right-aligned money edit, at most 120 pixels wide, in the grouped format; negatives
// says whether a value below zero may be entered.
TKtCurrencyEdit *NewMoneyEdit(QWidget *parent, const QString &name, Negatives negatives)
{
    auto *edit = new TKtCurrencyEdit(parent);
    edit->setObjectName(name);
    edit->SetFormat(QStringLiteral("#,##0.00"));
    edit->SetAllowNegativeValues(negatives == Negatives::Allowed);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edit->setMaximumWidth(120);
    return edit;
}

// A row of the form holding several controls side by side, left-aligned.
QWidget *Row(QWidget *parent, std::initializer_list<QWidget *> widgets)
{
    // Each widget is moved into the new row whatever its parent was; the final stretch keeps them
    // packed to the left.
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets) {
        w->setParent(row);
        layout->addWidget(w);
    }
    layout->addStretch();
    return row;
}

QLabel *CurrencyLabel(QWidget *parent, const QString &name)
{
    // The label is left empty here; FormShow writes the currency into it.
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    return label;
}

// A lookup of a charge, a garage or the cooperative with its view button
// only, named cb_<what>Name and sb_View<what>.
TLookupList *NewViewLookup(QWidget *host, QWidget *parent, const LookupCatalog &catalog, const QString &sql, const QString &what)
{
    auto *lookup = new TLookupList(host, catalog, sql, TLookupList::Buttons::ViewOnly, parent);
    // The lookup, its combo box and its view button are named from what, so the journal's pay form
    // gets PayerLookup, cb_PayerName and sb_ViewPayer.
    lookup->setObjectName(what + QStringLiteral("Lookup"));
    lookup->ComboBox->setObjectName(QStringLiteral("cb_") + what + QStringLiteral("Name"));
    lookup->sb_View->setObjectName(QStringLiteral("sb_View") + what);
    return lookup;
}

LookupCatalog CooperativeCatalog()
{
    // The cooperative has no catalog list, as the frame factory gives null, and its form always
    // opens the cooperative's card in view mode, whatever mode and id are asked for.
    return {[]() -> TBaseViewFrame * { return nullptr; },
            [](QWidget *owner, FormMode, int) -> std::unique_ptr<QDialog> { return std::make_unique<TGSKCatalogEditRecForm>(owner, FormMode::View); }};
}

// Each fill query yields at most the one record with :id, together with its is_del flag.
const QString kOneOrder = QStringLiteral("SELECT id, name, is_del FROM tbl_catalog_orders WHERE id=:id");
const QString kOneGarage = QStringLiteral("SELECT id, name, is_del FROM tbl_catalog_garages WHERE id=:id");
// The cooperative pays as garage 0.
const QString kCooperative = QStringLiteral("SELECT 0 AS id, :name AS name, 0 AS is_del");
} // namespace

QString BalanceRangeText()
{
    return QStringLiteral("Сумма операции и баланс машиноместа не могут превышать 99 999 999,99 по модулю!");
}

// Each known refusal of cancelling a payment gets its own text; any other value gets the
// record-not-found text.
QString CancelRefusalText(MoneyRefusal refusal)
{
    switch (refusal) {
    case MoneyRefusal::OutOfRange:
        return BalanceRangeText();
    case MoneyRefusal::BalanceRow:
        return QStringLiteral("Пополнение или списание баланса отменить нельзя! Исправьте его обратной операцией.");
    case MoneyRefusal::NotPaid:
        return QStringLiteral("Оплата этого платежа уже отменена!");
    default:
        return QStringLiteral("Запись не найдена!");
    }
}

// ---------------------------------------------------------------- pay form

TPaymentRowForm::TPaymentRowForm(const QString &name, const QString &groupCaption, QWidget *owner, FormMode mode, qint64 rowId)
    : TRecordEditForm(name, groupCaption, QStringLiteral("tbl_journal_payments"), owner, mode, int(rowId))
{
    // The shared fields are created here but no layout row is added: each form places them in its
    // own order, the sum together with its currency label as one row.
    lb_OrderDate = NewLabel(GroupBox, QStringLiteral("lb_OrderDate"), QStringLiteral("Дата платежа"));
    dt_OrderDate = NewDateEdit(GroupBox, QStringLiteral("dt_OrderDate"));
    lb_OrderSum = NewLabel(GroupBox, QStringLiteral("lb_OrderSum"), QStringLiteral("Сумма платежа"));
    ed_OrderSum = NewMoneyEdit(GroupBox, QStringLiteral("ed_OrderSum"), Negatives::Allowed);
    lb_OrderRub = CurrencyLabel(GroupBox, QStringLiteral("lb_OrderRub"));
    lb_PayDate = NewLabel(GroupBox, QStringLiteral("lb_PayDate"), QStringLiteral("Дата оплаты"));
    dt_PayDate = NewDateEdit(GroupBox, QStringLiteral("dt_PayDate"));
    dt_OrderDate->setMaximumWidth(120);
    dt_PayDate->setMaximumWidth(120);
    m_orderSumRow = Row(GroupBox, {ed_OrderSum, lb_OrderRub});
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    ed_Comment->setMinimumWidth(320);
}

TPaymentsPayForm::TPaymentsPayForm(QWidget *owner, const QString &name, qint64 rowId, PaymentsList list)
    : TPaymentRowForm(name, QStringLiteral(" Зачесть платёж "), owner, FormMode::Edit, rowId), m_journal(list == PaymentsList::Journal)
{
    // The row is read already in the constructor because the payer lookup's catalog and query
    // depend on its garage: 0 is the cooperative, any other id a garage.
    if (const std::optional<PaymentRecord> row = ReadPaymentRecord(DB(), rowId))
        m_garageId = row->garageId;
    lb_OrderName = NewLabel(GroupBox, QStringLiteral("lb_OrderName"), QStringLiteral("Наименование"));
    OrderLookup = NewViewLookup(this, GroupBox, LookupCatalog::of<TOrdersCatalogFrame, TOrdersCatalogEditRecForm>(), kOneOrder,
                                QStringLiteral("Order"));
    cb_OrderName = OrderLookup->ComboBox;
    // The garage form's list calls the payer the garage; the journal's may be the cooperative.
    const QString payer = m_journal ? QStringLiteral("Payer") : QStringLiteral("Garage");
    lb_PayerName = NewLabel(GroupBox, QStringLiteral("lb_") + payer + QStringLiteral("Name"), QStringLiteral("Плательщик"));
    // With garage 0 the lookup opens the cooperative's card, otherwise the garages catalog;
    // LoadRecord binds its query to the one payer.
    PayerLookup = NewViewLookup(this, GroupBox,
                                m_garageId == 0 ? CooperativeCatalog() : LookupCatalog::of<TGaragesCatalogFrame, TGaragesCatalogEditRecForm>(),
                                m_garageId == 0 ? kCooperative : kOneGarage, payer);
    cb_PayerName = PayerLookup->ComboBox;
    lb_PayMethod = NewLabel(GroupBox, QStringLiteral("lb_PayMethod"), QStringLiteral("Способ оплаты"));
    rb_Cash = new QRadioButton(QStringLiteral("Наличными"), GroupBox);
    rb_Cash->setObjectName(QStringLiteral("rb_Cash"));
    rb_Balance = new QRadioButton(QStringLiteral("Списанием с баланса"), GroupBox);
    rb_Balance->setObjectName(QStringLiteral("rb_Balance"));

    m_fields->addRow(lb_OrderName, OrderLookup);
    m_fields->addRow(lb_PayerName, PayerLookup);
    m_fields->addRow(lb_OrderDate, dt_OrderDate);
    m_fields->addRow(lb_OrderSum, OrderSumRow());
    m_fields->addRow(lb_PayDate, dt_PayDate);
    m_fields->addRow(lb_PayMethod, Row(GroupBox, {rb_Cash, rb_Balance}));
    m_fields->addRow(lb_Comment, ed_Comment);
    // The save button becomes the pay button and still runs btn_SaveClick.
    btn_Save->setText(QStringLiteral("&Оплатить"));
}

void TPaymentsPayForm::FormShow()
{
    // If the row can no longer be read, the fields stay empty and the form still opens.
    if (const std::optional<PaymentRecord> row = ReadPaymentRecord(DB(), m_recordId))
        LoadRecord(*row);
    // Everything is disabled first, then the pay date, set to today, and the comment are enabled
    // again; the payment method buttons are set below.
    DisableEditControls(this);
    dt_PayDate->setEnabled(true);
    dt_PayDate->SetValue(Today());
    // Outside the journal neither method is preset, so the user must pick one before CheckFields
    // lets the payment through.
    if (m_journal) {
        // A garage pays in cash unless told otherwise; the cooperative only from its balance.
        (m_garageId > 0 ? rb_Cash : rb_Balance)->setChecked(true);
        rb_Cash->setEnabled(m_garageId > 0);
    }
    // This runs after the default choice. For a garage whose balance does not cover the sum,
    // Balance is disabled and unchecked. For the cooperative it is disabled but stays checked, and
    // is sent to PayAccrual as a balance payment.
    OfferBalance();
    ed_Comment->setEnabled(true);
    lb_OrderRub->setText(CurrencyText());
    setWindowTitle(QStringLiteral("Оплатить #%1").arg(m_recordId));
    dt_PayDate->setFocus();
}

void TPaymentsPayForm::LoadRecord(const PaymentRecord &row)
{
    m_orderId = row.orderId;
    // A row without a sum counts as 0, which OfferBalance compares with the balance.
    m_orderSum = row.orderSum.value_or(Money::fromKopecks(0));
    // Both lookups are filled with just the row's one charge and one payer.
    OrderLookup->SetFillQuery(kOneOrder, {{QStringLiteral(":id"), m_orderId}});
    OrderLookup->Start(FormMode::Edit, WantedRecord::Id(m_orderId));
    if (m_garageId == 0)
        PayerLookup->SetFillQuery(kCooperative, {{QStringLiteral(":name"), ReadPayerName(DB(), 0)}});
    else
        PayerLookup->SetFillQuery(kOneGarage, {{QStringLiteral(":id"), m_garageId}});
    PayerLookup->Start(FormMode::Edit, WantedRecord::Id(m_garageId));
    // An invalid date is passed as an empty value, so the edit shows nothing.
    dt_OrderDate->SetValue(row.orderDate.isValid() ? QVariant(row.orderDate) : QVariant());
    ed_OrderSum->SetValue(m_orderSum);
    ed_Comment->setText(row.comment);
}

void TPaymentsPayForm::OfferBalance()
{
    // Balance is offered only when the payer's balance was read and covers the sum: a sum of
    // 1500.00 against a balance of 1200.00 disables it, against 1500.00 enables it.
    const std::optional<Money> balance = ReadPayerBalance(DB(), m_garageId);
    const bool covered = balance && m_orderSum <= *balance;
    rb_Balance->setEnabled(covered);
    if (!covered && rb_Balance->isChecked() && m_garageId > 0) {
        // A checked auto-exclusive radio button ignores being unchecked, so exclusivity is turned
        // off for the change and on again after it.
        rb_Balance->setAutoExclusive(false);
        rb_Balance->setChecked(false);
        rb_Balance->setAutoExclusive(true);
    }
}

void TPaymentsPayForm::FocusPayMethod()
{
    (rb_Cash->isEnabled() ? rb_Cash : rb_Balance)->setFocus();
}

bool TPaymentsPayForm::CheckFields()
{
    // Checked in order: a pay date given, the pay date not before the charge's date, and a payment
    // method chosen; the first failure shows its message, focuses its field and stops.
    if (dt_PayDate->Value().isNull()) {
        ShowMessageDialog(this, MessageKind::Warning, QStringLiteral("Не заполнено поле \"Дата оплаты\"!"));
        dt_PayDate->setFocus();
        return false;
    }
    if (!CheckDateOrder(dt_OrderDate, dt_PayDate, QStringLiteral("Дата оплаты не может быть раньше даты платежа!")))
        return false;
    if (!rb_Cash->isChecked() && !rb_Balance->isChecked()) {
        ShowMessageDialog(this, MessageKind::Warning, QStringLiteral("Не выбран способ оплаты!"));
        FocusPayMethod();
        return false;
    }
    return true;
}

void TPaymentsPayForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    // The operation gets today's date and the current user along with the pay date, method and
    // comment; its refusal decides how the form goes on.
    const MoneyRefusal refusal = PayAccrual(DB(), m_recordId, dt_PayDate->Value().toDate(),
                                            rb_Balance->isChecked() ? PayMethod::Balance : PayMethod::Cash, ed_Comment->text(),
                                            Today(), CurrentUserID);
    switch (refusal) {
    case MoneyRefusal::None:
        WriteLog(objectName() + QStringLiteral(": Record #%1 was paid").arg(m_recordId));
        done(Accepted);
        return;
    case MoneyRefusal::BalanceShort:
        // The balance changed since the form opened: the choice goes with it.
        ShowMessageDialog(this, MessageKind::Warning, QStringLiteral("Баланса плательщика недостаточно для оплаты!"));
        OfferBalance();
        FocusPayMethod();
        return;
    // Any other refusal shows the already-paid warning, and done(2) closes with a result that is
    // neither Accepted nor Rejected, so PaymentActions counts it as not paid but still refreshes
    // the row.
    default:
        ShowMessageDialog(this, MessageKind::Warning, QStringLiteral("Платёж уже оплачен!"));
        done(2);
        return;
    }
}

// ------------------------------------------------------------ balance form

TPaymentsBalanceForm::TPaymentsBalanceForm(QWidget *owner, const QString &name, BalanceOperation operation, int garageId,
                                           PaymentsList list)
    : TRecordEditForm(name, QStringLiteral(" Изменение баланса "), QStringLiteral("tbl_journal_payments"), owner, FormMode::Add,
                      garageId),
      m_operation(operation), m_chooseGarage(list == PaymentsList::Journal)
{
    lb_GarageName = NewLabel(GroupBox, QStringLiteral("lb_GarageName"), QStringLiteral("Машиноместо"));
    // In the journal the garage is chosen from every garage; in the garage form's list, LoadRecord
    // binds the query to the one garage.
    GarageLookup = NewViewLookup(this, GroupBox, LookupCatalog::of<TGaragesCatalogFrame, TGaragesCatalogEditRecForm>(),
                                 m_chooseGarage ? QStringLiteral("SELECT * FROM tbl_catalog_garages") : kOneGarage, QStringLiteral("Garage"));
    cb_GarageName = GarageLookup->ComboBox;
    lb_Balance = NewLabel(GroupBox, QStringLiteral("lb_Balance"), QStringLiteral("Текущий баланс"));
    ed_Balance = NewMoneyEdit(GroupBox, QStringLiteral("ed_Balance"), Negatives::Allowed);
    lb_BalanceRub = CurrencyLabel(GroupBox, QStringLiteral("lb_BalanceRub"));
    lb_Sum = NewLabel(GroupBox, QStringLiteral("lb_Sum"), QStringLiteral("Сумма"));
    // The current balance may be negative; the typed sum may not, and it is shown in the plain
    // format.
    ed_Sum = NewMoneyEdit(GroupBox, QStringLiteral("ed_Sum"), Negatives::Refused);
    ed_Sum->SetFormat(QStringLiteral("0.00"));
    lb_Rub = CurrencyLabel(GroupBox, QStringLiteral("lb_Rub"));
    lb_Comment = NewLabel(GroupBox, QStringLiteral("lb_Comment"), QStringLiteral("Примечание"));
    ed_Comment = NewEdit(GroupBox, QStringLiteral("ed_Comment"), 256);
    ed_Comment->setMinimumWidth(320);
    m_fields->addRow(lb_GarageName, GarageLookup);
    m_fields->addRow(lb_Balance, Row(GroupBox, {ed_Balance, lb_BalanceRub}));
    m_fields->addRow(lb_Sum, Row(GroupBox, {ed_Sum, lb_Rub}));
    m_fields->addRow(lb_Comment, ed_Comment);
    Require(lb_GarageName, QStringLiteral("Машиноместо"), cb_GarageName);
    Require(lb_Sum, QStringLiteral("Сумма"), ed_Sum);
    // Choosing another garage reads that garage's balance into the shown balance.
    connect(GarageLookup, &TLookupList::changed, this, &TPaymentsBalanceForm::LoadGarageBalance);
}

void TPaymentsBalanceForm::FormShow()
{
    setWindowTitle(QLatin1Char(' ') + BalanceOperationName(m_operation) + QLatin1Char(' '));
    LoadRecord();
    // After everything is disabled, only the sum and the comment stay enabled, plus the garage
    // choice in the journal.
    DisableEditControls(this);
    if (m_chooseGarage)
        SetControlEnabled(cb_GarageName, true);
    ed_Sum->setEnabled(true);
    ed_Comment->setEnabled(true);
    UpdateLabels();
    lb_BalanceRub->setText(CurrencyText());
    lb_Rub->setText(CurrencyText());
    // Once the garage is given, the sum is what is left to type.
    (m_chooseGarage && GarageLookup->SelectedId() <= 0 ? static_cast<QWidget *>(cb_GarageName) : ed_Sum)->setFocus();
}

void TPaymentsBalanceForm::LoadRecord()
{
    // This form's record id is the garage it starts with, not a payments row.
    const int garageId = m_recordId;
    if (!m_chooseGarage)
        GarageLookup->SetFillQuery(kOneGarage, {{QStringLiteral(":id"), garageId}});
    // A garage id of 0 or less starts the lookup with nothing chosen.
    GarageLookup->Start(m_mode, garageId > 0 ? WantedRecord::Id(garageId) : WantedRecord::None());
    LoadGarageBalance();
}

void TPaymentsBalanceForm::LoadGarageBalance()
{
    const int garageId = GarageLookup->SelectedId();
    // With no garage chosen, the balance edit is given no value.
    const std::optional<Money> balance = garageId > 0 ? ReadPayerBalance(DB(), garageId) : std::nullopt;
    ed_Balance->SetValue(balance);
}

bool TPaymentsBalanceForm::CheckFields()
{
    // The base check of the required garage and sum runs first; the sum must then be above zero,
    // so 0.00 is refused with the sum selected.
    if (!TRecordEditForm::CheckFields())
        return false;
    if (*ed_Sum->Value() <= Money()) {
        ShowMessageDialog(this, MessageKind::Warning, QStringLiteral("Значение поля \"Сумма\" должно быть положительным!"));
        ed_Sum->setFocus();
        ed_Sum->selectAll();
        return false;
    }
    return true;
}

void TPaymentsBalanceForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    // The operation adds the row with today's date and the current user and writes its id into
    // NewRowID, which changeBalance in PaymentActions reads after the form closes.
    const MoneyRefusal refusal = ChangeGarageBalance(DB(), GarageLookup->SelectedId(), *ed_Sum->Value(), m_operation,
                                                     ed_Comment->text(), Today(), CurrentUserID, &NewRowID);
    // An out-of-range refusal sends the user back to the sum; any other is reported as the garage
    // not being found, with the focus on the garage.
    if (refusal != MoneyRefusal::None) {
        const bool outOfRange = refusal == MoneyRefusal::OutOfRange;
        ShowMessageDialog(this, MessageKind::Warning, outOfRange ? BalanceRangeText() : QStringLiteral("Машиноместо не найдено!"));
        if (outOfRange) {
            ed_Sum->setFocus();
            ed_Sum->selectAll();
        } else {
            cb_GarageName->setFocus();
        }
        return;
    }
    WriteLog(objectName() + QStringLiteral(": Record #%1 was added").arg(NewRowID));
    done(Accepted);
}

// -------------------------------------------------------------- view form

TPaymentsEditRecForm::TPaymentsEditRecForm(QWidget *owner, const QString &name, FormMode mode, qint64 rowId, PaymentsList list)
    : TPaymentRowForm(name, QStringLiteral(" Информация о платеже "), owner, mode, rowId)
{
    lb_OrderType = NewLabel(GroupBox, QStringLiteral("lb_OrderType"), QStringLiteral("Тип"));
    cb_OrderType = new QComboBox(GroupBox);
    cb_OrderType->setObjectName(QStringLiteral("cb_OrderType"));
    // The balance type comes first, then the charge types.
    cb_OrderType->addItem(BalanceTypeName(), QVariant::fromValue(BalanceType::Balance));
    AddCodeItems(cb_OrderType, ChargeTypeNames());
    lb_Name = NewLabel(GroupBox, QStringLiteral("lb_Name"), QStringLiteral("Наименование"));
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 64);
    m_fields->addRow(lb_OrderType, cb_OrderType);
    m_fields->addRow(lb_Name, ed_Name);
    // Only the journal shows the payer; LoadRecord fills it only when the combo exists.
    if (list == PaymentsList::Journal) {
        lb_PayerName = NewLabel(GroupBox, QStringLiteral("lb_PayerName"), QStringLiteral("Плательщик"));
        cb_PayerName = new QComboBox(GroupBox);
        cb_PayerName->setObjectName(QStringLiteral("cb_PayerName"));
        m_fields->addRow(lb_PayerName, cb_PayerName);
    }
    lb_OrderFreq = NewLabel(GroupBox, QStringLiteral("lb_OrderFreq"), QStringLiteral("Периодичность"));
    cb_OrderFreq = new QComboBox(GroupBox);
    cb_OrderFreq->setObjectName(QStringLiteral("cb_OrderFreq"));
    AddCodeItems(cb_OrderFreq, ChargeFrequencyNames());
    lb_PaySum = NewLabel(GroupBox, QStringLiteral("lb_PaySum"), QStringLiteral("Сумма оплаты"));
    ed_PaySum = NewMoneyEdit(GroupBox, QStringLiteral("ed_PaySum"), Negatives::Allowed);
    lb_PayRub = CurrencyLabel(GroupBox, QStringLiteral("lb_PayRub"));
    m_fields->addRow(lb_OrderFreq, cb_OrderFreq);
    m_fields->addRow(lb_OrderDate, dt_OrderDate);
    m_fields->addRow(lb_OrderSum, OrderSumRow());
    m_fields->addRow(lb_PayDate, dt_PayDate);
    QWidget *paySum = Row(GroupBox, {ed_PaySum, lb_PayRub});
    m_fields->addRow(lb_PaySum, paySum);
    m_fields->addRow(lb_Comment, ed_Comment);
    // The pay sum always equals the accrual's: it stays hidden.
    m_fields->setRowVisible(paySum, false);
}

void TPaymentsEditRecForm::FormShow()
{
    // The title starts from the mode's caption and gets the row id appended once the row is read.
    setWindowTitle(ModeCaption(m_mode));
    if (const std::optional<PaymentRecord> row = ReadPaymentRecord(DB(), m_recordId))
        LoadRecord(*row);
    DisableEditControls(this);
    // The comment is the only field that can change, and only outside view mode.
    if (m_mode != FormMode::View)
        ed_Comment->setEnabled(true);
    ApplyMode(ed_Comment);
    lb_OrderRub->setText(CurrencyText());
    lb_PayRub->setText(CurrencyText());
    setWindowTitle(windowTitle() + QStringLiteral(" #%1").arg(m_recordId));
}

void TPaymentsEditRecForm::LoadRecord(const PaymentRecord &row)
{
    // A row with order_id 0 is a balance operation, not a charge.
    const bool balanceRow = row.orderId == 0;
    // A balance row, and one whose charge is gone, shows the balance type.
    if (balanceRow || !row.orderType)
        SelectCode(cb_OrderType, BalanceType::Balance);
    else
        SelectCode(cb_OrderType, *row.orderType);
    // A balance row is named by its sign: a sum of -500.00 or 0 reads as a write-off and 500.00 as
    // a top-up, with a missing sum counting as 0.
    ed_Name->setText(!balanceRow ? row.orderName : BalanceOperationName(row.orderSum.value_or(Money()) <= Money() ? BalanceOperation::WriteOff : BalanceOperation::TopUp));
    if (cb_PayerName)
        cb_PayerName->addItem(ReadPayerName(DB(), row.garageId));
    // A balance operation is one-off.
    if (const std::optional<ChargeFrequency> freq = balanceRow ? ChargeFrequency::OneTime : row.orderFreq)
        SelectCode(cb_OrderFreq, *freq);
    else
        cb_OrderFreq->setCurrentIndex(-1);
    const auto dateOf = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    dt_OrderDate->SetValue(dateOf(row.orderDate));
    ed_OrderSum->SetValue(row.orderSum);
    dt_PayDate->SetValue(dateOf(row.payDate));
    ed_PaySum->SetValue(row.paySum);
    ed_Comment->setText(row.comment);
}

void TPaymentsEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    // Only the comment is written, with today's date and the current user; every other field stays
    // as read.
    SavePaymentComment(DB(), m_recordId, ed_Comment->text(), Today(), CurrentUserID);
    WriteLog(objectName() + QStringLiteral(": Record #%1 was edited").arg(m_recordId));
    done(Accepted);
}
