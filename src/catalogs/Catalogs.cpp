#include "catalogs/Catalogs.h"

#include "catalogs/GSKCatalogEditRecForm.h"
#include "catalogs/GaragesCatalogFrame.h"
#include "catalogs/GaragesTypesCatalogFrame.h"
#include "catalogs/MethodsCatalogFrame.h"
#include "catalogs/OrdersCatalogFrame.h"
#include "catalogs/OwnersCatalogFrame.h"
#include "catalogs/PrivilegesCatalogFrame.h"
#include "catalogs/VehiclesCatalogFrame.h"
#include "core/widgets/MainForm.h"

#include <QAction>

void RegisterCatalogViews(TMainForm *mainForm)
{
    mainForm->RegisterView<TGaragesTypesCatalogFrame>(mainForm->act_CatalogGaragesTypes);
    mainForm->RegisterView<TMethodsCatalogFrame>(mainForm->act_CatalogMethods);
    mainForm->RegisterView<TOrdersCatalogFrame>(mainForm->act_CatalogOrders);
    mainForm->RegisterView<TPrivilegesCatalogFrame>(mainForm->act_CatalogPrivileges);
    mainForm->RegisterView<TOwnersCatalogFrame>(mainForm->act_CatalogOwners);
    mainForm->RegisterView<TGaragesCatalogFrame>(mainForm->act_CatalogGarages);
    mainForm->RegisterView<TVehiclesCatalogFrame>(mainForm->act_CatalogVehicles);
    QObject::connect(mainForm->act_CatalogGSK, &QAction::triggered, mainForm, [mainForm] { act_CatalogGSKExecute(mainForm); });
    mainForm->SetCommandAvailable(mainForm->act_CatalogGSK);
}
