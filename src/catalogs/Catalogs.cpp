#include "Catalogs.h"

#include "GaragesTypesCatalog.h"
#include "MainForm.h"
#include "MethodsCatalog.h"

void RegisterCatalogViews(TMainForm *mainForm)
{
    mainForm->RegisterViewAction(mainForm->act_CatalogGaragesTypes, 6, [] { return TGaragesTypesCatalogFrame::GetInstance(); });
    mainForm->RegisterViewAction(mainForm->act_CatalogMethods, 7, [] { return TMethodsCatalogFrame::GetInstance(); });
}
