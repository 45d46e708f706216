/*
 * Gives the methods frame its edit form, opened in the requested mode on the requested record.
 */
#include "catalogs/MethodsCatalogFrame.h"

#include "catalogs/MethodsCatalogEditRecForm.h"

std::unique_ptr<QDialog> TMethodsCatalogFrame::NewEditForm(QWidget *owner, FormMode mode, int recordId)
{
    return std::make_unique<TMethodsCatalogEditRecForm>(owner, mode, recordId);
}
