/*
 * Declares the catalogs to the main window's view host: seven list views, each a frame type with
 * its command name, place in the Catalogs menu and two access levels, and one plain command for
 * the cooperative's details, which opens a dialog instead of a hosted list.
 */
#include "catalogs/Catalogs.h"

#include "catalogs/GSKCatalogEditRecForm.h"
#include "catalogs/GaragesCatalogFrame.h"
#include "catalogs/NameCommentCatalogs.h"
#include "catalogs/OrdersCatalogFrame.h"
#include "catalogs/OwnersCatalogFrame.h"
#include "catalogs/PrivilegesCatalogFrame.h"
#include "catalogs/VehiclesCatalogFrame.h"
#include "core/widgets/ViewHost.h"

void RegisterCatalogViews(ViewHost *host)
{
    // Command, place in the menu, lowest access level to open, lowest to come back at start:
    // the catalogs are open to everybody and come back for everybody.
    const ViewMenu menu = ViewMenu::Catalogs;
    // The number after the menu is the order within it: garages come first and methods seventh.
    host->declareView(FrameView<TGaragesCatalogFrame>(QStringLiteral("act_CatalogGarages"), menu, 1, Access::Guest, Access::Guest));
    host->declareView(FrameView<TVehiclesCatalogFrame>(QStringLiteral("act_CatalogVehicles"), menu, 2, Access::Guest, Access::Guest));
    host->declareView(FrameView<TOwnersCatalogFrame>(QStringLiteral("act_CatalogOwners"), menu, 3, Access::Guest, Access::Guest));
    host->declareView(FrameView<TOrdersCatalogFrame>(QStringLiteral("act_CatalogOrders"), menu, 4, Access::Guest, Access::Guest));
    host->declareView(FrameView<TPrivilegesCatalogFrame>(QStringLiteral("act_CatalogPrivileges"), menu, 5, Access::Guest, Access::Guest));
    host->declareView(FrameView<TGaragesTypesCatalogFrame>(QStringLiteral("act_CatalogGaragesTypes"), menu, 6, Access::Guest, Access::Guest));
    host->declareView(FrameView<TMethodsCatalogFrame>(QStringLiteral("act_CatalogMethods"), menu, 7, Access::Guest, Access::Guest));
    // The details have no list frame, so this is a bare command; the lambda captures the host
    // pointer, so the host must outlive the command.
    host->declareCommand(QStringLiteral("act_CatalogGSK"), [host] { act_CatalogGSKExecute(host); });
}
