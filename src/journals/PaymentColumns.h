#pragma once
// The columns the payments lists (the journal, the garage form's tab and the
// report) show alike.

#include "core/db/ListModel.h"

#include <QVector>

// The accrual's date and sum, then the pay date and sum.
QVector<ListColumn> PaymentDateSumColumns();
