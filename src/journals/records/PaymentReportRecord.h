#pragma once
// One row of the payments report as its card shows it.

#include "core/base/Money.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

struct PaymentReportRecord {
    QString orderTypeName;
    QString payerName;
    QString orderFreqName;
    QString orderName;
    QDate orderDate; // invalid: none
    std::optional<Money> orderSum;
    QDate payDate; // invalid: not paid
    std::optional<Money> paySum;
    QString comment;
};

// The first row of `reportSelect`, the report's own SELECT narrowed to one
// row by a condition on the single parameter :id, bound to `id`.
std::optional<PaymentReportRecord> ReadPaymentReportRecord(Database &db, const QString &reportSelect, qint64 id);
