#pragma once
// The fixture of the catalog tests: a program folder, dialogs answered by a
// recorder, the Russian formats, and the main window shown with every catalog
// view registered and full access.

#include "catalogs/Catalogs.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "TestSupport.h"

#include <QLocale>
#include <memory>

// The default locale for one scope: the program's own under the bare C locale.
struct ProgramLocaleScope {
    ProgramLocaleScope() { QLocale::setDefault(ProgramLocale()); }
    ~ProgramLocaleScope() { QLocale::setDefault(QLocale::c()); }
};

struct CatalogTestWindow {
    // Destroyed in reverse order: the window first, the locale last.
    ProgramLocaleScope locale;
    ModalHandlersScope handlers;
    VarsGuard varsReset;
    ProgramFolder program;
    DialogRecorder dialogs;
    Database &db;
    std::unique_ptr<TMainForm> main;

    CatalogTestWindow() : db(program.db()), main(std::make_unique<TMainForm>())
    {
        RegisterCatalogViews(main.get());
        (void)ShowAndStart(*main);
        ShowExitDialog = false;
        AccessLevel = Access::Full;
    }
    ~CatalogTestWindow() { main->act_ExitExecute(); }
};
