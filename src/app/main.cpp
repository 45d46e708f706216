#include "app/Application.h"
#include "catalogs/Catalogs.h"
#include "journals/Journals.h"
#include "core/base/Dialogs.h"
#include "core/db/DataModule.h"
#include "app/MainForm.h"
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
    // Before InitializeVars: a second copy must leave the first one's log alone.
    QLockFile::LockError lockError = QLockFile::NoError;
    const std::unique_ptr<QLockFile> folderLock = LockProgramFolder(QCoreApplication::applicationFilePath(), &lockError);
    // Where no lock can be made (neither the program folder nor its database
    // folder can be written) no other copy can be told either: the start goes
    // on and meets what it cannot write on its own.
    if (!folderLock && lockError == QLockFile::LockFailedError) {
        ShowMessageDialog(nullptr, MessageKind::Error, QStringLiteral("Программа уже запущена из этой папки."));
        return 1;
    }
    if (!InitializeVars(QCoreApplication::applicationFilePath()))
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
