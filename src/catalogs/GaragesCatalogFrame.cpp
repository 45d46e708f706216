/*
 * Supplies the garages catalog's extra type column, its edit form and its delete refusal on top of
 * the base catalog frame.
 */
#include "catalogs/GaragesCatalogFrame.h"

#include "catalogs/GaragesCatalogEditRecForm.h"
#include "core/db/DataModule.h"
#include "core/db/GarageRecords.h"

QVector<ListColumn> TGaragesCatalogFrame::Columns() const
{
    return BaseColumns(QStringLiteral("Машиноместо"),
                       {GridColumn(QStringLiteral("col_GaragesTypesName"), QStringLiteral("garage_type_name"), QStringLiteral("Тип"),
                                      QStringLiteral("Тип машиноместа"), 128, 64, QStringLiteral("Garage_Type_Name"))});
}

std::unique_ptr<QDialog> TGaragesCatalogFrame::NewEditForm(QWidget *owner, FormMode mode, int recordId)
{
    // Each call makes a new form that the caller owns.
    return std::make_unique<TGaragesCatalogEditRecForm>(owner, mode, recordId);
}

// The garage id arrives as qint64 and is narrowed to int for the check.
QString TGaragesCatalogFrame::DeleteRefusal(qint64 id) { return GarageDeleteRefusal(DB(), int(id)); }
