#include "catalogs/VehiclesCatalogFrame.h"

#include "catalogs/VehiclesCatalogEditRecForm.h"

QVector<ListColumn> TVehiclesCatalogFrame::Columns() const
{
    QVector<ListColumn> cols = BaseColumns(
        QStringLiteral("Гос.номер"),
        {GridColumn(QStringLiteral("col_Brand"), QStringLiteral("brand"), QStringLiteral("Марка"), QString(), 128, 64, QStringLiteral("Brand")),
         GridColumn(QStringLiteral("col_OwnerName"), QStringLiteral("owner_name"), QStringLiteral("Владелец"), QString(), 128, 64,
                       QStringLiteral("Owner_Name"))});
    for (ListColumn &c : cols)
        if (c.name == QLatin1String("col_Name")) {
            c.altCaption = QStringLiteral("Государственный номер");
            c.width = c.minWidth = 72;
        }
    return cols;
}

std::unique_ptr<QDialog> TVehiclesCatalogFrame::NewEditForm(QWidget *owner, FormMode mode, int recordId)
{
    return std::make_unique<TVehiclesCatalogEditRecForm>(owner, mode, recordId);
}
