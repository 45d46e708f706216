#pragma once
// The catalogs of a name and a comment and nothing else, one declaration each.

#include "catalogs/SimpleCatalog.h"

// The ways a garage was acquired.
inline constexpr NameCommentCatalog MethodsCatalog{
    .frameName = "MethodsCatalogFrame",
    .formName = "MethodsCatalogEditRecForm",
    .title = "Справочник способов приобретения",
    .groupCaption = " Информация о способе приобретения ",
    .table = "tbl_catalog_methods",
    .alias = "cm",
    .iniSection = "Methods_Catalog",
    .lastFrameCode = 7,
    .inUse = CatalogUse::MethodInOwnerLinks,
    .inUseWarning = "Запись используется в журнале машиномест, удаление невозможно!",
};
using TMethodsCatalogFrame = TNameCommentCatalogFrame<MethodsCatalog>;
using TMethodsCatalogEditRecForm = TNameCommentCatalogEditRecForm<MethodsCatalog>;

// The types of garages.
inline constexpr NameCommentCatalog GaragesTypesCatalog{
    .frameName = "GaragesTypesCatalogFrame",
    .formName = "GaragesTypesCatalogEditRecForm",
    .title = "Справочник типов машиномест",
    .groupCaption = " Информация о типе машиноместа ",
    .table = "tbl_catalog_garages_types",
    .alias = "cgt",
    .iniSection = "Garages_Types_Catalog",
    .lastFrameCode = 6,
    .inUse = CatalogUse::GarageTypeInGarages,
    .inUseWarning = "Запись используется в справочнике машиномест, удаление невозможно!",
};
using TGaragesTypesCatalogFrame = TNameCommentCatalogFrame<GaragesTypesCatalog>;
using TGaragesTypesCatalogEditRecForm = TNameCommentCatalogEditRecForm<GaragesTypesCatalog>;
