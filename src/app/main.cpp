#include "Application.h"
#include "Catalogs.h"
#include "DataModule.h"
#include "MainForm.h"
#include "MessageDialog.h"
#include "Vars.h"

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    InstallMessageDialogs();
    if (!InitializeVars(QCoreApplication::applicationFilePath()))
        return 1;
    int rc = 0;
    {
        TMainForm mainForm;
        TMainDataModule dataModule;
        RegisterCatalogViews(&mainForm);
        mainForm.show();
        rc = app.exec();
    }
    FinalizeVars();
    return rc;
}
