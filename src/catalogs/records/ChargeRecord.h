#pragma once
// A charge of tbl_catalog_orders as its form shows and saves it, with what
// goes with it: its accruals and every privilege's discount row for it.

#include "core/base/Money.h"
#include "core/base/MoneyVocabulary.h"
#include "core/db/PaymentOperations.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

struct ChargeRecord {
    int id = 0;
    ChargeType orderType = ChargeType::Income;
    QString name;
    ChargeFrequency orderFreq = ChargeFrequency::OneTime;
    QDate orderDate;               // invalid: none
    std::optional<Money> orderSum; // none: NULL
    QString comment;
    bool operator==(const ChargeRecord &) const = default;
};

// The charge by id, deleted or not.
std::optional<ChargeRecord> ReadCharge(Database &db, int id);

enum class ChargeSaveResult { Saved, PaidAppeared, UnpaidChanged };
// Writes the charge in one transaction. An edit is refused (nothing written)
// when the charge has a paid accrual. An edit that keeps the terms (type,
// frequency, date, sum) writes only the name and the comment, so the
// accruals and the date the accrual has moved on since stay; one that
// changes them is refused when the unpaid accruals are no longer
// `unpaidAsked`, else drops them and writes the whole charge. Every save
// then gives each privilege, deleted ones too, without a discount row for
// the charge a 0 % row.
ChargeSaveResult SaveCharge(Database &db, const ChargeRecord &charge, bool isNew, bool termsKept, const ChargeAccruals &unpaidAsked,
                            const QDate &today, int userId);

// What goes before a charge is soft-deleted: its unpaid accruals and its discount rows.
void DeleteChargeDetails(Database &db, qint64 orderId);
