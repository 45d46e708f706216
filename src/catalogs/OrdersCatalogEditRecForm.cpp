#include "catalogs/OrdersCatalogEditRecForm.h"

#include "catalogs/OrdersCatalogFrame.h"
#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/SqlFormat.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "core/widgets/MainForm.h"
#include "core/widgets/TextLimit.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QLabel *label(const QString &name, const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

QComboBox *fixedList(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

// A label that marks its field as required while the field is empty.
void markRequired(QLabel *label, const QString &caption, bool empty)
{
    label->setText(empty ? caption + QLatin1Char('*') : caption);
}
} // namespace

TOrdersCatalogEditRecForm::TOrdersCatalogEditRecForm(QWidget *owner, int mode, int recordId)
    : QDialog(owner), m_mode(mode), m_recordId(recordId)
{
    setObjectName(QStringLiteral("OrdersCatalogEditRecForm"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    GroupBox = new QGroupBox(QStringLiteral(" Информация о платеже "), this);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    auto *form = new QFormLayout(GroupBox);

    lb_Type = label(QStringLiteral("lb_Type"), QStringLiteral("Тип*"), GroupBox);
    cb_OrderType = fixedList(QStringLiteral("cb_OrderType"), OrderTypeNames(), GroupBox);
    lb_Name = label(QStringLiteral("lb_Name"), QStringLiteral("Наименование*"), GroupBox);
    ed_Name = new QLineEdit(GroupBox);
    ed_Name->setObjectName(QStringLiteral("ed_Name"));
    SetMaxChars(ed_Name, 64);
    ed_Name->setMinimumWidth(320);
    lb_Freq = label(QStringLiteral("lb_Freq"), QStringLiteral("Периодичность*"), GroupBox);
    cb_OrderFreq = fixedList(QStringLiteral("cb_OrderFreq"), OrderFreqNames(), GroupBox);
    lb_OrderDate = label(QStringLiteral("lb_OrderDate"), QStringLiteral("Дата платежа*"), GroupBox);
    dt_OrderDate = new TKtDateEdit(GroupBox);
    dt_OrderDate->setObjectName(QStringLiteral("dt_OrderDate"));
    dt_OrderDate->SetMinDate(QDate(1980, 1, 1));
    dt_OrderDate->SetMaxDate(QDate(2100, 12, 31));
    lb_OrderSum = label(QStringLiteral("lb_OrderSum"), QStringLiteral("Сумма платежа*"), GroupBox);
    ed_OrderSum = new TKtCurrencyEdit(GroupBox);
    ed_OrderSum->setObjectName(QStringLiteral("ed_OrderSum"));
    ed_OrderSum->SetFormat(QStringLiteral("0.00"));
    ed_OrderSum->SetAllowNegativeValues(false);
    lb_Rub = label(QStringLiteral("lb_Rub"), QString(), GroupBox);
    lb_Comment = label(QStringLiteral("lb_Comment"), QStringLiteral("Примечание"), GroupBox);
    ed_Comment = new QLineEdit(GroupBox);
    ed_Comment->setObjectName(QStringLiteral("ed_Comment"));
    SetMaxChars(ed_Comment, 256);

    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(dt_OrderDate);
    dateRow->addStretch();
    auto *sumRow = new QHBoxLayout;
    sumRow->addWidget(ed_OrderSum);
    sumRow->addWidget(lb_Rub);
    sumRow->addStretch();
    form->addRow(lb_Type, cb_OrderType);
    form->addRow(lb_Name, ed_Name);
    form->addRow(lb_Freq, cb_OrderFreq);
    form->addRow(lb_OrderDate, dateRow);
    form->addRow(lb_OrderSum, sumRow);
    form->addRow(lb_Comment, ed_Comment);
    layout->addWidget(GroupBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btn_Save = new QPushButton(QStringLiteral("&Сохранить"), this);
    btn_Save->setObjectName(QStringLiteral("btn_Save"));
    btn_Save->setDefault(true);
    btn_Cancel = new QPushButton(QStringLiteral("&Отмена"), this);
    btn_Cancel->setObjectName(QStringLiteral("btn_Cancel"));
    btn_Save->setAutoDefault(false);
    btn_Cancel->setAutoDefault(false);
    buttons->addWidget(btn_Save);
    buttons->addWidget(btn_Cancel);
    layout->addLayout(buttons);
    setTabOrder(cb_OrderType, ed_Name);
    setTabOrder(ed_Name, cb_OrderFreq);
    setTabOrder(cb_OrderFreq, dt_OrderDate);
    setTabOrder(dt_OrderDate, ed_OrderSum);
    setTabOrder(ed_OrderSum, ed_Comment);

    connect(cb_OrderType, &QComboBox::currentIndexChanged, this, &TOrdersCatalogEditRecForm::UpdateLabels);
    connect(ed_Name, &QLineEdit::textChanged, this, &TOrdersCatalogEditRecForm::UpdateLabels);
    connect(cb_OrderFreq, &QComboBox::currentIndexChanged, this, &TOrdersCatalogEditRecForm::UpdateLabels);
    connect(dt_OrderDate, &TKtDateEdit::changed, this, &TOrdersCatalogEditRecForm::UpdateLabels);
    connect(ed_OrderSum, &TKtCurrencyEdit::changed, this, &TOrdersCatalogEditRecForm::UpdateLabels);
    connect(btn_Save, &QPushButton::clicked, this, &TOrdersCatalogEditRecForm::btn_SaveClick);
    connect(btn_Cancel, &QPushButton::clicked, this, &TOrdersCatalogEditRecForm::reject);
}

void TOrdersCatalogEditRecForm::reject() { done(2); }

void TOrdersCatalogEditRecForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

std::optional<Money> TOrdersCatalogEditRecForm::Sum() const
{
    return ed_OrderSum->Value();
}

void TOrdersCatalogEditRecForm::FormShow()
{
    Database &db = DB();
    if (m_mode == 2) {
        setWindowTitle(QStringLiteral("Ввод новой записи"));
        Statement q = db.prepare(QStringLiteral("SELECT IFNULL(MAX(id), 0) AS last_id\nFROM tbl_catalog_orders"));
        m_recordId = q.step() ? int(q.integer(QStringLiteral("last_id"))) + 1 : 1;
    } else {
        setWindowTitle(m_mode == 1 ? QStringLiteral("Редактирование записи") : QStringLiteral("Просмотр записи"));
        // By id, closed and deleted charges included.
        Statement q = db.prepare(QStringLiteral("SELECT * FROM tbl_catalog_orders WHERE id=?1"));
        q.bindInt(1, m_recordId);
        if (q.step()) {
            cb_OrderType->setCurrentIndex(int(q.integer(QStringLiteral("order_type_id"))) - 1);
            ed_Name->setText(q.text(QStringLiteral("name")));
            cb_OrderFreq->setCurrentIndex(int(q.integer(QStringLiteral("order_freq_id"))) - 1);
            dt_OrderDate->SetValue(q.isNull(QStringLiteral("order_date")) ? QVariant() : QVariant(q.date(QStringLiteral("order_date"))));
            ed_OrderSum->SetValue(q.isNull(QStringLiteral("order_sum")) ? std::nullopt
                                                                        : std::optional<Money>(q.money(QStringLiteral("order_sum"))));
            ed_Comment->setText(q.text(QStringLiteral("comment")));
        }
    }
    if (m_mode == 0) {
        DisableEditControls(this);
        btn_Save->hide();
        btn_Cancel->setText(QStringLiteral("&Закрыть"));
        btn_Cancel->setDefault(true);
        btn_Cancel->setFocus();
    } else {
        cb_OrderType->setFocus();
    }
    UpdateLabels();
    lb_Rub->setText((UseSystemCurrency ? locale().currencySymbol() : CustomCurrency).trimmed());
    setWindowTitle(windowTitle() + QStringLiteral(" #%1").arg(m_recordId));
}

void TOrdersCatalogEditRecForm::UpdateLabels()
{
    markRequired(lb_Type, QStringLiteral("Тип"), cb_OrderType->currentIndex() < 0);
    markRequired(lb_Name, QStringLiteral("Наименование"), ed_Name->text().isEmpty());
    markRequired(lb_Freq, QStringLiteral("Периодичность"), cb_OrderFreq->currentIndex() < 0);
    markRequired(lb_OrderDate, QStringLiteral("Дата платежа"), dt_OrderDate->Value().isNull());
    markRequired(lb_OrderSum, QStringLiteral("Сумма платежа"), ed_OrderSum->IsNull());
}

bool TOrdersCatalogEditRecForm::CheckFields()
{
    if (m_mode == 0)
        return false;
    auto fail = [this](QWidget *control, const QString &text) {
        ShowMessageDialog(this, mkWarning, text);
        control->setFocus();
        return false;
    };
    if (cb_OrderType->currentIndex() < 0)
        return fail(cb_OrderType, QStringLiteral("Не заполнено поле \"Тип платежа\"!"));
    if (ed_Name->text().isEmpty())
        return fail(ed_Name, QStringLiteral("Не заполнено поле \"Наименование\"!"));
    if (cb_OrderFreq->currentIndex() < 0)
        return fail(cb_OrderFreq, QStringLiteral("Не заполнено поле \"Периодичность платежа\"!"));
    if (dt_OrderDate->Value().isNull())
        return fail(dt_OrderDate, QStringLiteral("Не заполнено поле \"Дата платежа\"!"));
    const std::optional<Money> sum = Sum();
    if (!sum)
        return fail(ed_OrderSum, QStringLiteral("Не заполнено поле \"Сумма платежа\"!"));
    if (*sum <= Money()) {
        fail(ed_OrderSum, QStringLiteral("Значение поля \"Сумма платежа\" должно быть положительным!"));
        ed_OrderSum->selectAll();
        return false;
    }
    return true;
}

bool TOrdersCatalogEditRecForm::SaveCharge()
{
    Database &db = DB();
    Transaction transaction(db);
    const QDate today = Today();
    if (m_mode == 1) {
        // Paid accruals may have come since the list was checked; money that
        // was received is never dropped.
        Statement paid = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_journal_payments\nWHERE (is_del)AND(order_id=?1)"));
        paid.bindInt(1, m_recordId);
        if (paid.step() && paid.integer(QStringLiteral("cnt")) > 0)
            return false;
        db.prepare(QStringLiteral("DELETE FROM tbl_journal_payments\nWHERE (NOT is_del)AND(order_id=?1)")).bindInt(1, m_recordId).exec();
        Statement q = db.prepare(QStringLiteral("UPDATE tbl_catalog_orders SET\ndu=?1,\nuu=?2,\norder_type_id=?3,\nname=?4,\n"
                                                "order_freq_id=?5,\norder_date=?6,\norder_sum=?7,\ncomment=?8\nWHERE id=?9"));
        q.bindDate(1, today).bindInt(2, CurrentUserID).bindInt(3, cb_OrderType->currentIndex() + 1);
        q.bindText(4, TrimSQLText(ed_Name->text())).bindInt(5, cb_OrderFreq->currentIndex() + 1);
        q.bindDate(6, dt_OrderDate->Value().toDate()).bindMoney(7, *Sum()).bindText(8, TrimSQLText(ed_Comment->text()));
        q.bindInt(9, m_recordId).exec();
    } else {
        Statement q = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_orders VALUES (\n?1, ?2, ?3, NULL, NULL,\n"
                                                "?4, ?5, ?6, ?7, ?8, ?9, 0)"));
        q.bindInt(1, m_recordId).bindDate(2, today).bindInt(3, CurrentUserID).bindInt(4, cb_OrderType->currentIndex() + 1);
        q.bindText(5, TrimSQLText(ed_Name->text())).bindInt(6, cb_OrderFreq->currentIndex() + 1);
        q.bindDate(7, dt_OrderDate->Value().toDate()).bindMoney(8, *Sum()).bindText(9, TrimSQLText(ed_Comment->text())).exec();
    }
    // Every privilege, deleted ones too, has a discount row for every charge.
    Statement rows = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_privileges_orders\n(dc, uc, privilege_id, order_id, discount)\n"
                                               "SELECT ?1 AS dc, ?2 AS uc, cp.id AS privilege_id, ?3 AS order_id, 0 AS discount\n"
                                               "FROM tbl_catalog_privileges cp\n"
                                               "WHERE NOT EXISTS(SELECT * FROM tbl_catalog_privileges_orders cpo\n"
                                               "  WHERE (cpo.privilege_id=cp.id)AND(cpo.order_id=?3))"));
    rows.bindDate(1, today).bindInt(2, CurrentUserID).bindInt(3, m_recordId).exec();
    transaction.commit();
    return true;
}

void TOrdersCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    if (!SaveCharge()) {
        ShowMessageDialog(this, mkWarning, QStringLiteral("Имеются оплаченные платежи, редактирование невозможно!"));
        return;
    }
    CurrentRecordID = m_recordId;
    WriteLog(objectName() + QStringLiteral(": Record #%1 was %2").arg(m_recordId).arg(m_mode == 1 ? QStringLiteral("edited") : QStringLiteral("added")));
    if (MainForm)
        MainForm->CheckOrders();
    done(1);
}
