#include "app/Application.h"
#include "catalogs/Catalogs.h"
#include "journals/Journals.h"
#include "core/base/Dialogs.h"
#include "core/db/DataModule.h"
#include "app/MainForm.h"
#include "app/StartUp.h"
#include "core/base/ProgramLock.h"
#include "core/widgets/MessageDialog.h"
#include "core/users/UsersCatalogFrame.h"
#include "core/base/Vars.h"

#include <csignal>

int main(int argc, char *argv[])
{
    // A write past a file-size limit (a shell's "ulimit -f") fails with an
    // error that the program reports, rather than ending it without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    PreferRussianOverBareLocale();
    Application app(argc, argv);
    InstallMessageDialogs();
    ProgramLock booksLock; // one running copy per books file, held until the process ends
    if (!PrepareStart(QCoreApplication::applicationFilePath(), booksLock))
        return 1;
    int rc = 0;
    {
        TMainForm mainForm;
        TMainDataModule dataModule; // the program's one connection; opened when the main window is first shown
        RegisterUsersViews(&mainForm);
        RegisterCatalogViews(&mainForm);
        RegisterJournalViews(&mainForm);
        // Sign-in and the rest of the start-up, once the window is up and the
        // database checked; its errors reach the application's handler like
        // any other event's.
        QObject::connect(&mainForm, &TMainForm::FirstShowDone, &mainForm, &TMainForm::FormActivate, Qt::QueuedConnection);
        mainForm.show();
        rc = app.exec();
    }
    FinalizeVars();
    return rc;
}
