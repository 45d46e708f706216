#pragma once
// The catalog of charges: income charges accrued to every owned garage with
// its owner's discount, expense charges accrued once to the cooperative.

#include "core/db/PaymentOperations.h"
#include "core/widgets/CatalogFrame.h"

#include <optional>

class TOrdersCatalogFrame : public TBaseCatalogFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(TOrdersCatalogFrame)
public:
    // The main window's LastFrame code of this view.
    static constexpr int LastFrameCode = 4;

    QString GetTitle() const override { return QStringLiteral("Справочник платежей"); }
    // The money display follows the currency options at every re-query.
    void ExecuteSQL() override;
    // A charge with a paid accrual is not edited.
    void EditRecExecute() override;
    void DeleteRecExecute() override;

protected:
    QVector<ListColumn> Columns() const override;
    QString IniSection() const override { return QStringLiteral("Orders_Catalog"); }
    QString TableName() const override { return QStringLiteral("tbl_catalog_orders"); }
    QString ListSelect() const override;
    QString ActiveRowsFilter() const override { return QStringLiteral("AND(NOT co.is_del)"); }
    std::unique_ptr<QDialog> NewEditForm(QWidget *owner, FormMode mode, int recordId) override;
    // Received money stays: only the unpaid accruals and the discount rows go.
    void BeforeSoftDelete(qint64 id) override;
    // Refused while unpaid accruals outnumber paid ones (when any is paid),
    // and when the unpaid accruals are no longer those the question named.
    QString DeleteRefusal(qint64 id) override;
    // Names the unpaid accruals the delete removes, when there are any.
    QString DeleteQuestion(qint64 id) override;

private:
    TOrdersCatalogFrame() : TBaseCatalogFrame(QStringLiteral("OrdersCatalogFrame")) {}

    // The unpaid accruals the delete question named.
    std::optional<ChargeAccruals> m_askedUnpaid;
};

// "Будут удалены неоплаченные начисления: N на сумму S." for what an edit or
// a delete of a charge would remove; S as the grid shows it, one dot ending
// the sentence after a currency that ends in one ("200,00 руб.").
QString UnpaidAccrualsText(const ChargeAccruals &unpaid);
