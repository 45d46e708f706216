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
