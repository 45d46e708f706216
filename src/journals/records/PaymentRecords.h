#pragma once
// One row of the payments journal as the pay form and the payment's own
// form show it, and the name of whoever pays it.

#include "core/base/Money.h"
#include "core/base/MoneyVocabulary.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

struct PaymentRecord {
    qint64 id = 0;
    int garageId = 0;   // 0: the cooperative pays
    qint64 orderId = 0; // 0: a top-up or write-off of a balance
    // The charge's; empty and none for a balance row (or a row whose charge is gone).
    QString orderName;
    std::optional<ChargeType> orderType;
    std::optional<ChargeFrequency> orderFreq;
    QDate orderDate; // invalid: none
    std::optional<Money> orderSum;
    QDate payDate; // invalid: not paid
    std::optional<Money> paySum;
    QString comment;
    bool operator==(const PaymentRecord &) const = default;
};

// The row by id, deleted or not.
std::optional<PaymentRecord> ReadPaymentRecord(Database &db, qint64 id);

// What a payer is called: the garage's name, or the cooperative's from its
// details ("ГСК" before they are filled in).
QString ReadPayerName(Database &db, int garageId);
