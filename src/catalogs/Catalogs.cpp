#include "catalogs/Catalogs.h"

#include "catalogs/GaragesTypesCatalogFrame.h"
#include "catalogs/MethodsCatalogFrame.h"
#include "core/widgets/MainForm.h"

void RegisterCatalogViews(TMainForm *mainForm)
{
    mainForm->RegisterView<TGaragesTypesCatalogFrame>(mainForm->act_CatalogGaragesTypes);
    mainForm->RegisterView<TMethodsCatalogFrame>(mainForm->act_CatalogMethods);
}
