#include "core/widgets/Application.h"
#include "catalogs/Catalogs.h"
#include "core/db/DataModule.h"
#include "core/widgets/MainForm.h"
#include "core/widgets/MessageDialog.h"
#include "core/base/Vars.h"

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
