#pragma once
// The columns both payments lists (the journal and the garage form's tab)
// show alike.

#include "core/db/ListModel.h"

#include <QVector>

// The accrual's date and sum, then the pay date and sum.
QVector<ListColumn> PaymentDateSumColumns();
