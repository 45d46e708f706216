#pragma once
// Accrual of recurring charges: every charge whose date has come becomes rows
// of tbl_journal_payments (one per owned garage for an income charge, less the
// owner's discount; one for the cooperative, garage 0, for an expense charge),
// and the charge's date moves on by its frequency. Missed dates are caught up,
// each row carrying its own due date.

#include "core/base/Progress.h"

#include <QDate>

class Database;

struct AccrualResult {
    qint64 rowsInserted = 0;   // accrual rows added
    qint64 chargesMoved = 0;   // charges accrued and moved on (or closed)
    qint64 chargesSkipped = 0; // charges left alone: their due date does not read as yyyy-mm-dd
};

// Accrues every charge due on or before `today` in one transaction of its own
// (call it with no transaction open); `userId` is written as creator of the
// rows and changer of the charges. A failing statement rolls the whole run
// back and the DbError propagates. A charge whose due date does not read as
// yyyy-mm-dd is logged and left alone; the others are accrued. With
// `progress`, reports the rows written out of those the run may write.
AccrualResult AccrueDueCharges(Database &db, const QDate &today, int userId, const ProgressCallback &progress = {});
