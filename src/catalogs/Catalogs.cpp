#include "catalogs/Catalogs.h"

#include "catalogs/GaragesTypesCatalog.h"
#include "core/widgets/MainForm.h"
#include "catalogs/MethodsCatalog.h"

void RegisterCatalogViews(TMainForm *mainForm)
{
    mainForm->RegisterViewAction(mainForm->act_CatalogGaragesTypes, 6, [] { return TGaragesTypesCatalogFrame::GetInstance(); });
    mainForm->RegisterViewAction(mainForm->act_CatalogMethods, 7, [] { return TMethodsCatalogFrame::GetInstance(); });
}
