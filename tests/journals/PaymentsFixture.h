#pragma once
// The rows the money tests start from, without widgets.

#include "core/db/Database.h"

// Garage 1 with 150.00 and garage 2 with 99.99 on their balances; the charges
// 5 ("Взнос", income) and 6 ("Свет", expense); accruals of 100.00: 1 of
// garage 1, 2 of garage 2; 3 of the cooperative itself: 30.00.
inline void AddGaragesChargesAndAccruals(Database &db)
{
    db.exec("INSERT INTO tbl_catalog_garages VALUES (1, '2026-01-10', 0, NULL, NULL, 'Г-1', 1, 150, '', 0),"
            " (2, '2026-01-10', 0, NULL, NULL, 'Г-2', 1, 99.99, '', 0);"
            "INSERT INTO tbl_catalog_orders (id, dc, order_type_id, name, order_freq_id, is_del) VALUES"
            " (5, '2026-01-10', 1, 'Взнос', 4, 0), (6, '2026-01-10', 2, 'Свет', 1, 0);"
            "INSERT INTO tbl_journal_payments (id, dc, uc, garage_id, order_id, order_date, order_sum, comment, is_del) VALUES"
            " (1, '2026-03-01', 0, 1, 5, '2026-03-01', 100, 'старый', 0),"
            " (2, '2026-03-01', 0, 2, 5, '2026-03-01', 100, '', 0),"
            " (3, '2026-03-10', 0, 0, 6, '2026-03-10', 30, '', 0)");
}
