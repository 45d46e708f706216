#pragma once
// One row of the payments report as its card shows it.

#include "core/base/Money.h"
#include "core/db/Database.h"

#include <QDate>
#include <QString>
#include <optional>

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
// row by a condition whose named parameters `params` binds.
std::optional<PaymentReportRecord> ReadPaymentReportRecord(Database &db, const QString &reportSelect, const SqlParams &params);
