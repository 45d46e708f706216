#pragma once
// The edit form of one row of tbl_catalog_methods.

#include "catalogs/SimpleCatalog.h"

class TMethodsCatalogEditRecForm : public TSimpleCatalogEditRecForm
{
    Q_OBJECT
public:
    // recordId: the row shown in view and edit mode.
    TMethodsCatalogEditRecForm(QWidget *owner, FormMode mode, int recordId)
        : TSimpleCatalogEditRecForm(QStringLiteral("MethodsCatalogEditRecForm"), QStringLiteral(" Информация о способе приобретения "),
                                    QStringLiteral("tbl_catalog_methods"), owner, mode, recordId)
    {
    }
};
