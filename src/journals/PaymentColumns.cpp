/*
 * Builds the four columns the payments lists share, each bound to a SELECT alias (order_date,
 * order_sum, pay_date, pay_sum) that every list using them must provide; the dates are of the date
 * kind and the sums of the money kind.
 */
#include "journals/PaymentColumns.h"

#include "core/widgets/ListColumns.h"

QVector<ListColumn> PaymentDateSumColumns()
{
    return {GridColumn(QStringLiteral("col_OrderDate"), QStringLiteral("order_date"), QStringLiteral("Дата плат."),
                       QStringLiteral("Дата платежа"), 64, 64, QStringLiteral("Order_Date"), ListColumn::Kind::Date),
            GridColumn(QStringLiteral("col_OrderSum"), QStringLiteral("order_sum"), QStringLiteral("Сумма плат."),
                       QStringLiteral("Сумма платежа"), 90, 64, QStringLiteral("Order_Sum"), ListColumn::Kind::Money),
            GridColumn(QStringLiteral("col_PayDate"), QStringLiteral("pay_date"), QStringLiteral("Дата опл."),
                       QStringLiteral("Дата оплаты"), 64, 64, QStringLiteral("Pay_Date"), ListColumn::Kind::Date),
            GridColumn(QStringLiteral("col_PaySum"), QStringLiteral("pay_sum"), QStringLiteral("Сумма опл."),
                       QStringLiteral("Сумма оплаты"), 90, 64, QStringLiteral("Pay_Sum"), ListColumn::Kind::Money)};
}
