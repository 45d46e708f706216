#pragma once
// The catalog of vehicles: registration number, brand and owner.

#include "catalogs/SimpleCatalog.h"

class TVehiclesCatalogFrame : public TSimpleCatalogFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(TVehiclesCatalogFrame)
public:
    // The main window's LastFrame code of this view.
    static constexpr int LastFrameCode = 2;

    QString GetTitle() const override { return QStringLiteral("Справочник транспортных средств"); }
protected:
    QVector<ListColumn> Columns() const override;
    QVector<OptionalColumn> OptionalColumns() const override
    {
        return {{QStringLiteral("col_Brand"), QStringLiteral("Brand"), QStringLiteral("Марка"), true}};
    }
    QString IniSection() const override { return QStringLiteral("Vehicles_Catalog"); }
    QString TableName() const override { return QStringLiteral("tbl_catalog_vehicles"); }
    QString ListSelect() const override
    {
        return QStringLiteral("SELECT cv.*, IFNULL(cow.name, '') AS owner_name\nFROM tbl_catalog_vehicles cv\n"
                              "INNER JOIN tbl_catalog_owners cow ON cow.id=cv.owner_id");
    }
    QString ActiveRowsFilter() const override { return QStringLiteral("WHERE (NOT cv.is_del)"); }
    std::unique_ptr<QDialog> NewEditForm(QWidget *owner, FormMode mode, int recordId) override;
    // Refused while the vehicle stands in a garage; a link whose finish date
    // is set is marked deleted and does not count.
    CatalogUse InUse() const override { return CatalogUse::VehicleInVehicleLinks; }
    QString InUseWarning() const override { return QStringLiteral("Запись используется в журнале машиномест, удаление невозможно!"); }

private:
    TVehiclesCatalogFrame() : TSimpleCatalogFrame(QStringLiteral("VehiclesCatalogFrame")) {}
};
