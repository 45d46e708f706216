#pragma once
// The catalog of garage places with their type.

#include "core/widgets/CatalogFrame.h"

class TGaragesCatalogFrame : public TBaseCatalogFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(TGaragesCatalogFrame)
public:
    // The main window's LastFrame code of this view.
    static constexpr int LastFrameCode = 1;

    QString GetTitle() const override { return QStringLiteral("Справочник машиномест"); }

protected:
    // Refused while the garage has owners or vehicles, a balance or a debt.
    QString DeleteRefusal(qint64 id) override;
    QVector<ListColumn> Columns() const override;
    QString IniSection() const override { return QStringLiteral("Garages_Catalog"); }
    QString TableName() const override { return QStringLiteral("tbl_catalog_garages"); }
    QString ListSelect() const override
    {
        return QStringLiteral("SELECT cg.*, cgt.name AS garage_type_name\nFROM tbl_catalog_garages cg\n"
                              "INNER JOIN tbl_catalog_garages_types cgt ON cg.garage_type_id=cgt.id");
    }
    QString ActiveRowsFilter() const override { return QStringLiteral("WHERE (NOT cg.is_del)"); }
    std::unique_ptr<QDialog> NewEditForm(QWidget *owner, FormMode mode, int recordId) override;

private:
    TGaragesCatalogFrame() : TBaseCatalogFrame(QStringLiteral("GaragesCatalogFrame")) {}
};
