#pragma once
// The catalog of owners: the persons who own garages or answer for them.

#include "core/widgets/CatalogFrame.h"

class TOwnersCatalogFrame : public TBaseCatalogFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(TOwnersCatalogFrame)
public:
    // The main window's LastFrame code of this view.
    static constexpr int LastFrameCode = 3;

    QString GetTitle() const override { return QStringLiteral("Справочник владельцев"); }
    // Refused while the owner has an active garage link or a vehicle.
    void DeleteRecExecute() override;

protected:
    QVector<ListColumn> Columns() const override;
    QVector<OptionalColumn> OptionalColumns() const override;
    QString IniSection() const override { return QStringLiteral("Owners_Catalog"); }
    QString TableName() const override { return QStringLiteral("tbl_catalog_owners"); }
    QString ListSelect() const override
    {
        return QStringLiteral("SELECT cow.*, cp.name AS privilege_name\nFROM tbl_catalog_owners cow\n"
                              "INNER JOIN tbl_catalog_privileges cp ON cow.privilege_id=cp.id");
    }
    QString ActiveRowsFilter() const override { return QStringLiteral("WHERE (NOT cow.is_del)"); }
    std::unique_ptr<QDialog> NewEditForm(QWidget *owner, FormMode mode, int recordId) override;

private:
    TOwnersCatalogFrame() : TBaseCatalogFrame(QStringLiteral("OwnersCatalogFrame")) {}
};
