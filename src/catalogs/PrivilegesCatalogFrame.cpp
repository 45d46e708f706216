/*
 * Gives the privileges list its edit form; everything else is declared in the header.
 */
#include "catalogs/PrivilegesCatalogFrame.h"

#include "catalogs/PrivilegesCatalogEditRecForm.h"

std::unique_ptr<QDialog> TPrivilegesCatalogFrame::NewEditForm(QWidget *owner, FormMode mode, int recordId)
{
    return std::make_unique<TPrivilegesCatalogEditRecForm>(owner, mode, recordId);
}
