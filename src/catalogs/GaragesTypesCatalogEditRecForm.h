#pragma once
// The edit form of one row of tbl_catalog_garages_types.

#include "catalogs/SimpleCatalog.h"

class TGaragesTypesCatalogEditRecForm : public TSimpleCatalogEditRecForm
{
    Q_OBJECT
public:
    // mode: 0 view, 1 edit, 2 add; recordId: the row shown in modes 0 and 1.
    TGaragesTypesCatalogEditRecForm(QWidget *owner, int mode, int recordId)
        : TSimpleCatalogEditRecForm(QStringLiteral("GaragesTypesCatalogEditRecForm"), QStringLiteral(" Информация о типе машиноместа "),
                                    QStringLiteral("tbl_catalog_garages_types"), owner, mode, recordId)
    {
    }
};
