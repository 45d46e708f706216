/*
 * Gives the vehicles catalog its grid columns (the base ones plus brand and owner) and its edit
 * form.
 */
#include "catalogs/VehiclesCatalogFrame.h"

#include "catalogs/VehiclesCatalogEditRecForm.h"

QVector<ListColumn> TVehiclesCatalogFrame::Columns() const
{
    QVector<ListColumn> cols = BaseColumns(
        QStringLiteral("Гос.номер"),
        {GridColumn(QStringLiteral("col_Brand"), QStringLiteral("brand"), QStringLiteral("Марка"), QString(), 128, 64, QStringLiteral("Brand")),
         GridColumn(QStringLiteral("col_OwnerName"), QStringLiteral("owner_name"), QStringLiteral("Владелец"), QString(), 128, 64,
                       QStringLiteral("Owner_Name"))});
    // In this catalog the base col_Name column holds the registration number. It gets a longer
    // alternative caption, and its width and minimum width are both set to 72.
    ListColumn &number = NamedColumn(cols, QStringLiteral("col_Name"));
    number.altCaption = QStringLiteral("Государственный номер");
    number.width = number.minWidth = 72;
    return cols;
}

// Each call builds a new form, and the caller owns it through the unique_ptr.
std::unique_ptr<QDialog> TVehiclesCatalogFrame::NewEditForm(QWidget *owner, FormMode mode, int recordId)
{
    return std::make_unique<TVehiclesCatalogEditRecForm>(owner, mode, recordId);
}
