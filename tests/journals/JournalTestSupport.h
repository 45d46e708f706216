#pragma once
// The fixture of the tests that drive the garage form: a program folder,
// dialogs answered by a recorder, and the main window shown with the journal
// views registered and full access. Made in init(), destroyed in cleanup().

#include "app/MainForm.h"
#include "journals/Journals.h"
#include "TestSupport.h"

#include <memory>

struct JournalTestWindow {
    // Destroyed in reverse order: the window first.
    ModalHandlersScope handlers;
    VarsGuard vars;
    ProgramFolder program;
    DialogRecorder dialogs;
    Database &db;
    std::unique_ptr<TMainForm> main;

    JournalTestWindow() : db(program.db()), main(std::make_unique<TMainForm>())
    {
        RegisterJournalViews(main.get());
        (void)ShowAndStart(*main);
        ShowExitDialog = false;
        AccessLevel = Access::Full;
        main->SetActions();
    }
    ~JournalTestWindow() { main->act_ExitExecute(); }
};

// Garage 1 has 150.00 on its balance, garage 2 has 99.99; each has an owner
// who is also the responsible person. An accrual of 100.00 each (rows 1 and
// 2) and one of 30.00 to the cooperative itself (row 3), to charges 5
// ("Взнос", income) and 6 ("Свет", expense).
inline void AddPaymentsFixture(Database &db)
{
    addRow(db, "tbl_catalog_garages_types", 1, "Бокс");
    addRow(db, "tbl_catalog_methods", 1, "Покупка");
    addRow(db, "tbl_catalog_privileges", 1, "Нет");
    db.exec("INSERT INTO tbl_catalog_garages VALUES (1, '2026-01-10', 0, NULL, NULL, 'Г-1', 1, 150, '', 0),"
            " (2, '2026-01-10', 0, NULL, NULL, 'Г-2', 1, 99.99, '', 0);"
            "INSERT INTO tbl_catalog_owners (id, dc, name, privilege_id, is_del) VALUES"
            " (1, '2026-01-10', 'Иванов И.И.', 1, 0), (2, '2026-01-10', 'Петров П.П.', 1, 0);"
            "INSERT INTO tbl_journal_garages_owners VALUES (1, '2026-01-10', 0, NULL, NULL, 1, 1, 1, 1, '2020-05-01', 1, NULL, '', 0),"
            " (2, '2026-01-10', 0, NULL, NULL, 2, 2, 1, 1, '2020-05-01', 1, NULL, '', 0);"
            "INSERT INTO tbl_catalog_orders (id, dc, order_type_id, name, order_freq_id, is_del) VALUES"
            " (5, '2026-01-10', 1, 'Взнос', 4, 0), (6, '2026-01-10', 2, 'Свет', 1, 0);"
            "INSERT INTO tbl_journal_payments (id, dc, uc, garage_id, order_id, order_date, order_sum, comment, is_del) VALUES"
            " (1, '2026-03-01', 0, 1, 5, '2026-03-01', 100, 'старый', 0),"
            " (2, '2026-03-01', 0, 2, 5, '2026-03-01', 100, '', 0),"
            " (3, '2026-03-10', 0, 0, 6, '2026-03-10', 30, '', 0)");
}
