#include "catalogs/OrdersCatalogEditRecForm.h"

#include "catalogs/OrdersCatalogFrame.h"
#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/MoneyVocabulary.h"
#include "core/base/SqlFormat.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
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
QComboBox *fixedList(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}
} // namespace

TOrdersCatalogEditRecForm::TOrdersCatalogEditRecForm(QWidget *owner, int mode, int recordId)
    : TRecordEditForm(QStringLiteral("OrdersCatalogEditRecForm"), QStringLiteral(" Информация о платеже "),
                      QStringLiteral("tbl_catalog_orders"), owner, mode, recordId)
{
    lb_Type = NewLabel(GroupBox, QStringLiteral("lb_Type"), QStringLiteral("Тип*"));
    cb_OrderType = fixedList(QStringLiteral("cb_OrderType"), OrderTypeNames(), GroupBox);
    lb_Name = NewLabel(GroupBox, QStringLiteral("lb_Name"), QStringLiteral("Наименование*"));
    ed_Name = NewEdit(GroupBox, QStringLiteral("ed_Name"), 64);
    ed_Name->setMinimumWidth(320);
    lb_Freq = NewLabel(GroupBox, QStringLiteral("lb_Freq"), QStringLiteral("Периодичность*"));
    cb_OrderFreq = fixedList(QStringLiteral("cb_OrderFreq"), OrderFreqNames(), GroupBox);
    lb_OrderDate = NewLabel(GroupBox, QStringLiteral("lb_OrderDate"), QStringLiteral("Дата платежа*"));
    dt_OrderDate = new TKtDateEdit(GroupBox);
    dt_OrderDate->setObjectName(QStringLiteral("dt_OrderDate"));
    dt_OrderDate->SetMinDate(QDate(1980, 1, 1));
    dt_OrderDate->SetMaxDate(QDate(2100, 12, 31));
    lb_OrderSum = NewLabel(GroupBox, QStringLiteral("lb_OrderSum"), QStringLiteral("Сумма платежа*"));
    ed_OrderSum = new TKtCurrencyEdit(GroupBox);
    ed_OrderSum->setObjectName(QStringLiteral("ed_OrderSum"));
    ed_OrderSum->SetFormat(QStringLiteral("0.00"));
    ed_OrderSum->SetAllowNegativeValues(false);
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
    Fields->addRow(lb_Type, cb_OrderType);
    Fields->addRow(lb_Name, ed_Name);
    Fields->addRow(lb_Freq, cb_OrderFreq);
    Fields->addRow(lb_OrderDate, dateRow);
    Fields->addRow(lb_OrderSum, sumRow);
    Fields->addRow(lb_Comment, ed_Comment);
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

void TOrdersCatalogEditRecForm::LoadRecord(const Statement *row)
{
    if (row) {
        cb_OrderType->setCurrentIndex(int(row->integer(QStringLiteral("order_type_id"))) - 1);
        ed_Name->setText(row->text(QStringLiteral("name")));
        cb_OrderFreq->setCurrentIndex(int(row->integer(QStringLiteral("order_freq_id"))) - 1);
        dt_OrderDate->SetValue(row->isNull(QStringLiteral("order_date")) ? QVariant() : QVariant(row->date(QStringLiteral("order_date"))));
        ed_OrderSum->SetValue(row->isNull(QStringLiteral("order_sum")) ? std::nullopt
                                                                      : std::optional<Money>(row->money(QStringLiteral("order_sum"))));
        ed_Comment->setText(row->text(QStringLiteral("comment")));
        m_readType = cb_OrderType->currentIndex();
        m_readFreq = cb_OrderFreq->currentIndex();
        m_readDate = dt_OrderDate->Value();
        m_readSum = Sum();
    }
    lb_Rub->setText((UseSystemCurrency ? locale().currencySymbol() : CustomCurrency).trimmed());
}

bool TOrdersCatalogEditRecForm::CheckFields()
{
    if (!TRecordEditForm::CheckFields())
        return false;
    if (*Sum() <= Money()) {
        ShowMessageDialog(this, mkWarning, QStringLiteral("Значение поля \"Сумма платежа\" должно быть положительным!"));
        ed_OrderSum->setFocus();
        ed_OrderSum->selectAll();
        return false;
    }
    return true;
}

bool TOrdersCatalogEditRecForm::TermsKept() const
{
    return m_mode == 1 && cb_OrderType->currentIndex() == m_readType && cb_OrderFreq->currentIndex() == m_readFreq
           && dt_OrderDate->Value() == m_readDate && Sum() == m_readSum;
}

TOrdersCatalogEditRecForm::SaveResult TOrdersCatalogEditRecForm::SaveCharge(bool termsKept, const ChargeAccruals &unpaidAsked)
{
    Database &db = DB();
    Transaction transaction(db);
    const QDate today = Today();
    if (m_mode == 1) {
        // Paid accruals may have come since the list was checked; money that
        // was received is never dropped.
        if (ReadChargeAccruals(db, m_recordId, true).count > 0)
            return SaveResult::PaidAppeared;
        if (termsKept) {
            // The accruals stand as they are, and the date the accrual has moved on since stays.
            Statement q = db.prepare(QStringLiteral("UPDATE tbl_catalog_orders SET\ndu=?1,\nuu=?2,\nname=?3,\ncomment=?4\nWHERE id=?5"));
            q.bindDate(1, today).bindInt(2, CurrentUserID).bindText(3, TrimSQLText(ed_Name->text()));
            q.bindText(4, TrimSQLText(ed_Comment->text())).bindInt(5, m_recordId).exec();
        } else {
            if (ReadChargeAccruals(db, m_recordId, false) != unpaidAsked)
                return SaveResult::UnpaidChanged;
            db.prepare(QStringLiteral("DELETE FROM tbl_journal_payments\nWHERE (NOT is_del)AND(order_id=?1)")).bindInt(1, m_recordId).exec();
            Statement q = db.prepare(QStringLiteral("UPDATE tbl_catalog_orders SET\ndu=?1,\nuu=?2,\norder_type_id=?3,\nname=?4,\n"
                                                    "order_freq_id=?5,\norder_date=?6,\norder_sum=?7,\ncomment=?8\nWHERE id=?9"));
            q.bindDate(1, today).bindInt(2, CurrentUserID).bindInt(3, cb_OrderType->currentIndex() + 1);
            q.bindText(4, TrimSQLText(ed_Name->text())).bindInt(5, cb_OrderFreq->currentIndex() + 1);
            q.bindDate(6, dt_OrderDate->Value().toDate()).bindMoney(7, *Sum()).bindText(8, TrimSQLText(ed_Comment->text()));
            q.bindInt(9, m_recordId).exec();
        }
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
    return SaveResult::Saved;
}

void TOrdersCatalogEditRecForm::btn_SaveClick()
{
    if (!CheckFields())
        return;
    const bool termsKept = TermsKept();
    SaveResult result = SaveResult::UnpaidChanged;
    while (result == SaveResult::UnpaidChanged) {
        // The accruals that go are named before; asked again when an accrual
        // run has changed them while the question was open.
        ChargeAccruals unpaid;
        if (m_mode == 1 && !termsKept) {
            unpaid = ReadChargeAccruals(DB(), m_recordId, false);
            if (unpaid.count > 0
                && ShowQuestionDialog(this, mkQuestion, UnpaidAccrualsText(unpaid) + QStringLiteral(" Продолжить?")) != 1)
                return;
        }
        result = SaveCharge(termsKept, unpaid);
    }
    if (result == SaveResult::PaidAppeared) {
        ShowMessageDialog(this, mkWarning, QStringLiteral("Имеются оплаченные платежи, редактирование невозможно!"));
        return;
    }
    Saved();
    // The saved charge may already be due.
    if (ViewHost())
        ViewHost()->CheckOrders();
}
