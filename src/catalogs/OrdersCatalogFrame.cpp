/*
 * Implements the charges list: its columns, a query that turns the type and frequency codes into
 * names through SQL helpers, and the edit and delete hooks. Edit is refused when the focused
 * charge has a paid accrual. Delete runs through the base SoftDelete: DeleteQuestion stores the
 * unpaid accruals it names in m_askedUnpaid, and DeleteRefusal compares them with a fresh read, so
 * an accrual run in between refuses the delete. BeforeSoftDelete then removes the charge's
 * details.
 */
#include "catalogs/OrdersCatalogFrame.h"

#include "catalogs/OrdersCatalogEditRecForm.h"
#include "catalogs/records/ChargeRecord.h"
#include "core/base/Dialogs.h"
#include "core/base/Vars.h"
#include "core/base/MoneyFormat.h"
#include "core/db/DataModule.h"
#include "core/db/PaymentsSql.h"
#include "core/widgets/GridHelpers.h"

QVector<ListColumn> TOrdersCatalogFrame::Columns() const
{
    ListColumn freq = GridColumn(QStringLiteral("col_FreqName"), QStringLiteral("order_freq_name"), QStringLiteral("Периодичность"),
                                    QStringLiteral("Периодичность платежа"), 128, 48, QStringLiteral("Freq_Name"));
    ListColumn date = GridColumn(QStringLiteral("col_OrderDate"), QStringLiteral("order_date"), QStringLiteral("Дата плат."),
                                    QStringLiteral("Дата платежа"), 80, 64, QStringLiteral("Order_Date"), ListColumn::Kind::Date);
    ListColumn sum = GridColumn(QStringLiteral("col_OrderSum"), QStringLiteral("order_sum"), QStringLiteral("Сумма плат."),
                                   QStringLiteral("Сумма платежа"), 90, 64, QStringLiteral("Order_Sum"), ListColumn::Kind::Money);
    SetBCDFieldFormat(sum);
    QVector<ListColumn> cols = BaseColumns(QStringLiteral("Наименование"), {freq, date, sum});
    // The caption is set before the insert below, so it lands on the column then at index 2, which
    // the insert shifts to index 3, behind the new type column.
    cols[2].altCaption = QStringLiteral("Наименование платежа");
    cols.insert(2, GridColumn(QStringLiteral("col_TypeName"), QStringLiteral("order_type_name"), QStringLiteral("Тип"),
                                 QStringLiteral("Тип платежа"), 64, 44, QStringLiteral("Type_Name")));
    return cols;
}

QString TOrdersCatalogFrame::ListSelect() const
{
    // This select already has a WHERE, so the active-row filter starts with AND; rows with an id
    // of zero or below are never listed.
    return QStringLiteral("SELECT\n  co.*,\n  %1 AS order_type_name,\n  %2 AS order_freq_name\nFROM tbl_catalog_orders co\nWHERE (co.id>0)")
        .arg(OrderTypeNameSql(QStringLiteral("co.order_type_id")), OrderFreqNameSql(QStringLiteral("co.order_freq_id")));
}

void TOrdersCatalogFrame::ExecuteSQL()
{
    // The money format is set on the live column before the base re-query runs.
    SetBCDFieldFormat(MainQuery->column(MainQuery->columnByName(QStringLiteral("col_OrderSum"))));
    TBaseCatalogFrame::ExecuteSQL();
}

std::unique_ptr<QDialog> TOrdersCatalogFrame::NewEditForm(QWidget *owner, FormMode mode, int recordId)
{
    return std::make_unique<TOrdersCatalogEditRecForm>(owner, mode, recordId);
}

void TOrdersCatalogFrame::EditRecExecute()
{
    if (!HasCurrentRow())
        return;
    // The paid accruals are read from the database at the moment of the edit, for the focused grid
    // row.
    if (ReadChargeAccruals(DB(), Grid->focusedId(), PaymentState::Paid).count > 0) {
        ShowMessageDialog(OwnerForm(), MessageKind::Warning, QStringLiteral("Имеются оплаченные платежи, редактирование невозможно!"));
        return;
    }
    TBaseCatalogFrame::EditRecExecute();
}

void TOrdersCatalogFrame::DeleteRecExecute()
{
    // Without full access, or while delete is disabled, the hook returns before anything is asked.
    if (AccessLevel < Access::Full || !GetDeleteRecEnabled())
        return;
    // Cleared before, so a set left over from an earlier delete cannot refuse this one, and
    // cleared after, so this set does not carry over to the next.
    m_askedUnpaid.reset();
    SoftDelete();
    m_askedUnpaid.reset();
}

QString TOrdersCatalogFrame::DeleteRefusal(qint64 id)
{
    const ChargeAccruals unpaid = ReadChargeAccruals(DB(), id, PaymentState::Unpaid);
    const int paid = ReadChargeAccruals(DB(), id, PaymentState::Paid).count;
    // For example, 2 paid and 3 unpaid refuses the delete, 2 paid and 2 unpaid allows it, and 0
    // paid allows it with any number unpaid.
    if (paid > 0 && unpaid.count > paid)
        return QStringLiteral("Имеются неоплаченные платежи, удаление невозможно!");
    // An accrual run while the question was open: the yes was given to other figures.
    if (m_askedUnpaid && *m_askedUnpaid != unpaid)
        return QStringLiteral("Неоплаченные начисления платежа изменились, повторите удаление!");
    return {};
}

QString TOrdersCatalogFrame::DeleteQuestion(qint64 id)
{
    // Stored before the question text is built, so the comparison in DeleteRefusal uses the very
    // figures shown to the user.
    m_askedUnpaid = ReadChargeAccruals(DB(), id, PaymentState::Unpaid);
    const QString question = TBaseCatalogFrame::DeleteQuestion(id);
    return m_askedUnpaid->count > 0 ? question + QLatin1Char('\n') + UnpaidAccrualsText(*m_askedUnpaid) : question;
}

void TOrdersCatalogFrame::BeforeSoftDelete(qint64 id)
{
    DeleteChargeDetails(DB(), id);
}

QString UnpaidAccrualsText(const ChargeAccruals &unpaid)
{
    return EndSentence(QStringLiteral("Будут удалены неоплаченные начисления: %1 на сумму %2").arg(unpaid.count).arg(FormatMoneyForGrid(unpaid.sum)));
}
