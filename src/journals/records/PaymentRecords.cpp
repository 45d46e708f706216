/*
 * Reads one payments journal row by id together with its charge, and the display name of a payer.
 * The LEFT OUTER JOIN keeps rows whose order_id matches no charge, such as balance rows with
 * order_id 0, and leaves their charge name empty and their type and frequency unset. NULL amounts
 * become empty optionals, not zero. ReadPayerName chooses one of two single-value queries,
 * depending on whether garageId is 0.
 */
#include "journals/records/PaymentRecords.h"

#include "core/db/Database.h"
#include "core/db/PaymentsSql.h"

std::optional<PaymentRecord> ReadPaymentRecord(Database &db, qint64 id)
{
    Statement q = db.prepare(QStringLiteral("SELECT jp.garage_id, jp.order_id, jp.order_date, jp.order_sum, jp.pay_date, jp.pay_sum,\n"
                                            "  jp.comment, co.name AS order_name, co.order_type_id, co.order_freq_id\n"
                                            "FROM tbl_journal_payments jp\n"
                                            "LEFT OUTER JOIN tbl_catalog_orders co ON co.id=jp.order_id\n"
                                            "WHERE jp.id=:id"));
    q.bind(":id", id);
    if (!q.step())
        return std::nullopt;
    // Keeps a NULL amount apart from a zero one: order_sum NULL gives nullopt, while 0 gives Money
    // zero.
    const auto money = [&q](const QString &name) { return q.isNull(name) ? std::optional<Money>() : q.money(name); };
    PaymentRecord row;
    row.id = id;
    row.garageId = int(q.integer(QStringLiteral("garage_id")));
    row.orderId = q.integer(QStringLiteral("order_id"));
    row.orderName = q.text(QStringLiteral("order_name"));
    // The type and the frequency are set only when the join found a charge, so a balance row
    // leaves both empty.
    if (!q.isNull(QStringLiteral("order_type_id")))
        row.orderType = ChargeType(q.integer(QStringLiteral("order_type_id")));
    if (!q.isNull(QStringLiteral("order_freq_id")))
        row.orderFreq = ChargeFrequency(q.integer(QStringLiteral("order_freq_id")));
    row.orderDate = q.date(QStringLiteral("order_date"));
    row.orderSum = money(QStringLiteral("order_sum"));
    row.payDate = q.date(QStringLiteral("pay_date"));
    row.paySum = money(QStringLiteral("pay_sum"));
    row.comment = q.text(QStringLiteral("comment"));
    return row;
}

QString ReadPayerName(Database &db, int garageId)
{
    // Garage 0 takes the cooperative's name from CooperativePayerNameSql; any other id reads the
    // garage's name, and IFNULL turns an unknown id into '' instead of no row.
    Statement q = db.prepare(garageId == 0
                                 ? QStringLiteral("SELECT %1 AS name").arg(CooperativePayerNameSql())
                                 : QStringLiteral("SELECT IFNULL((SELECT name FROM tbl_catalog_garages WHERE id=:id), '') AS name"));
    // Only the garage query has the :id parameter, so the binding is skipped for the cooperative.
    if (garageId != 0)
        q.bind(":id", garageId);
    // No row gives an empty QString.
    return q.step() ? q.text(QStringLiteral("name")) : QString();
}
