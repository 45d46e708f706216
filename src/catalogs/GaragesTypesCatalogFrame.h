/*
 * The garage types catalog: a simple catalog frame over tbl_catalog_garages_types that lists only
 * rows not marked deleted, opens their edit form, and refuses to delete a type still used by
 * garages.
 */
#pragma once
// The catalog of garage types.

#include "catalogs/SimpleCatalog.h"

class TGaragesTypesCatalogFrame : public TSimpleCatalogFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(TGaragesTypesCatalogFrame)
public:
    // The main window's LastFrame code of this view.
    static constexpr int LastFrameCode = 6;

    TCurrentCatalog GetCurrentCatalog() const override { return TCurrentCatalog::GaragesTypes; }
    QString GetTitle() const override { return QStringLiteral("Справочник типов машиномест"); }

protected:
    QString IniSection() const override { return QStringLiteral("Garages_Types_Catalog"); }
    QString TableName() const override { return QStringLiteral("tbl_catalog_garages_types"); }
    QString ListSelect() const override { return QStringLiteral("SELECT * FROM tbl_catalog_garages_types cgt"); }
    // The filter uses the alias cgt given in ListSelect, so the two must change together.
    QString ActiveRowsFilter() const override { return QStringLiteral("WHERE (NOT cgt.is_del)"); }
    std::unique_ptr<QDialog> NewEditForm(QWidget *owner, FormMode mode, int recordId) override;
    // InUse names the check; InUseWarning is the text shown when that check finds the type in use.
    CatalogUse InUse() const override { return CatalogUse::GarageTypeInGarages; }
    QString InUseWarning() const override { return QStringLiteral("Запись используется в справочнике машиномест, удаление невозможно!"); }

private:
    // The constructor is private, so the frame is made only through its singleton.
    TGaragesTypesCatalogFrame() : TSimpleCatalogFrame(QStringLiteral("GaragesTypesCatalogFrame")) {}
};
