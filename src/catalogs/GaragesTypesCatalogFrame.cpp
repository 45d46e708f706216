/*
 * Builds the garage type edit form for the mode and record the catalog frame asks for.
 */
#include "catalogs/GaragesTypesCatalogFrame.h"

#include "catalogs/GaragesTypesCatalogEditRecForm.h"

std::unique_ptr<QDialog> TGaragesTypesCatalogFrame::NewEditForm(QWidget *owner, FormMode mode, int recordId)
{
    return std::make_unique<TGaragesTypesCatalogEditRecForm>(owner, mode, recordId);
}
