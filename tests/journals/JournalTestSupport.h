#pragma once
// The fixture of the tests that drive the garage form: a program folder,
// dialogs answered by a recorder, and the main window shown with the journal
// views registered and full access. Made in init(), destroyed in cleanup().

#include "app/MainForm.h"
#include "journals/Journals.h"
#include "PaymentsFixture.h"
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

// The garages, charges and accruals of AddGaragesChargesAndAccruals, each
// garage with an owner who is also the responsible person.
inline void AddPaymentsFixture(Database &db)
{
    addRow(db, "tbl_catalog_garages_types", 1, "Бокс");
    addRow(db, "tbl_catalog_methods", 1, "Покупка");
    addRow(db, "tbl_catalog_privileges", 1, "Нет");
    AddGaragesChargesAndAccruals(db);
    db.exec("INSERT INTO tbl_catalog_owners (id, dc, name, privilege_id, is_del) VALUES"
            " (1, '2026-01-10', 'Иванов И.И.', 1, 0), (2, '2026-01-10', 'Петров П.П.', 1, 0);"
            "INSERT INTO tbl_journal_garages_owners VALUES (1, '2026-01-10', 0, NULL, NULL, 1, 1, 1, 1, '2020-05-01', 1, NULL, '', 0),"
            " (2, '2026-01-10', 0, NULL, NULL, 2, 2, 1, 1, '2020-05-01', 1, NULL, '', 0)");
}
