#include "catalogs/Catalogs.h"

#include "catalogs/GaragesTypesCatalogFrame.h"
#include "catalogs/MethodsCatalogFrame.h"
#include "catalogs/OrdersCatalogFrame.h"
#include "catalogs/PrivilegesCatalogFrame.h"
#include "core/widgets/MainForm.h"

void RegisterCatalogViews(TMainForm *mainForm)
{
    mainForm->RegisterView<TGaragesTypesCatalogFrame>(mainForm->act_CatalogGaragesTypes);
    mainForm->RegisterView<TMethodsCatalogFrame>(mainForm->act_CatalogMethods);
    mainForm->RegisterView<TOrdersCatalogFrame>(mainForm->act_CatalogOrders);
    mainForm->RegisterView<TPrivilegesCatalogFrame>(mainForm->act_CatalogPrivileges);
}
