#pragma once
// The edit form of one row of tbl_catalog_methods.

#include "catalogs/SimpleCatalog.h"

class TMethodsCatalogEditRecForm : public TSimpleCatalogEditRecForm
{
    Q_OBJECT
public:
    // mode: 0 view, 1 edit, 2 add; recordId: the row shown in modes 0 and 1.
    TMethodsCatalogEditRecForm(QWidget *owner, int mode, int recordId)
        : TSimpleCatalogEditRecForm(QStringLiteral("MethodsCatalogEditRecForm"), QStringLiteral(" Информация о способе приобретения "),
                                    QStringLiteral("tbl_catalog_methods"), owner, mode, recordId)
    {
    }
};
