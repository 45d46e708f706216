#pragma once
// The fixture of the catalog tests: a program folder, dialogs answered by a
// recorder, the Russian formats, and the main window shown with every catalog
// view registered and full access.

#include "catalogs/Catalogs.h"
#include "core/widgets/Application.h"
#include "core/widgets/MainForm.h"
#include "TestSupport.h"

#include <QLocale>
#include <memory>

// The default locale for one scope: the program's own under the bare C locale.
struct ProgramLocaleScope {
    ProgramLocaleScope() { QLocale::setDefault(ProgramLocale(QLocale::c())); }
    ~ProgramLocaleScope() { QLocale::setDefault(QLocale::c()); }
};

// The first column of the first row of a query (-1 when there is no row).
inline int queryInt(Database &db, const QString &sql)
{
    Statement q = db.prepare(sql);
    return q.step() ? int(q.integer(q.columnName(0))) : -1;
}

struct CatalogTestWindow {
    struct VarsReset {
        ~VarsReset() { ResetVarsToDefaults(); }
    };
    struct ModalHandlersScope {
        ModalHandlersScope() { modalHandlers = new QObject; }
        ~ModalHandlersScope()
        {
            delete modalHandlers;
            modalHandlers = nullptr;
        }
    };

    // Destroyed in reverse order: the window first, the locale last.
    ProgramLocaleScope locale;
    ModalHandlersScope handlers;
    VarsReset varsReset;
    ProgramFolder program;
    DialogRecorder dialogs;
    Database &db;
    std::unique_ptr<TMainForm> main;

    CatalogTestWindow() : db(program.db()), main(std::make_unique<TMainForm>())
    {
        RegisterCatalogViews(main.get());
        main->show();
        ShowExitDialog = false;
        AccessLevel = 2;
    }
    ~CatalogTestWindow() { main->act_ExitExecute(); }
};
