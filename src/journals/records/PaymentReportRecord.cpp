/*
 * Runs the report's SELECT with the caller's bound parameters and maps only its first row, field
 * by field in the record's declaration order. When there is no row the result is nullopt. NULL
 * amounts become empty optionals, and unpaid or undated rows keep invalid QDates.
 */
#include "journals/records/PaymentReportRecord.h"

#include "core/db/Database.h"

std::optional<PaymentReportRecord> ReadPaymentReportRecord(Database &db, const QString &reportSelect, const SqlParams &params)
{
    Statement q = db.prepare(reportSelect);
    q.bind(params);
    if (!q.step())
        return std::nullopt;
    const auto money = [&q](const QString &name) { return q.isNull(name) ? std::optional<Money>() : q.money(name); };
    return PaymentReportRecord{q.text(QStringLiteral("order_type_name")), q.text(QStringLiteral("payer_name")),
                               q.text(QStringLiteral("order_freq_name")), q.text(QStringLiteral("order_name")),
                               q.date(QStringLiteral("order_date")), money(QStringLiteral("order_sum")),
                               q.date(QStringLiteral("pay_date")), money(QStringLiteral("pay_sum")),
                               q.text(QStringLiteral("comment"))};
}
