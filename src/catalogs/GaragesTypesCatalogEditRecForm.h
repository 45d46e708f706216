#pragma once
// The edit form of one row of tbl_catalog_garages_types.

#include "catalogs/SimpleCatalog.h"

class TGaragesTypesCatalogEditRecForm : public TSimpleCatalogEditRecForm
{
    Q_OBJECT
public:
    // recordId: the row shown in view and edit mode.
    TGaragesTypesCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId)
        : TSimpleCatalogEditRecForm(QStringLiteral("GaragesTypesCatalogEditRecForm"), QStringLiteral(" Информация о типе машиноместа "),
                                    QStringLiteral("tbl_catalog_garages_types"), owner, mode, recordId)
    {
    }
};
