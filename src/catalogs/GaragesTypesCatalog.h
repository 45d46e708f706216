/*
 * Declares the garage types' list frame as a view singleton on the simple catalog frame, with an
 * in-use count query and warning, and its edit form, which takes only its owner.
 */
#pragma once
// The catalog of garage types.

#include "catalogs/SimpleCatalog.h"

class TGaragesTypesCatalogFrame : public TSimpleCatalogFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(TGaragesTypesCatalogFrame)
public:
    TCurrentCatalog GetCurrentCatalog() const override { return TCurrentCatalog::GaragesTypes; }
    QString GetTitle() const override { return QStringLiteral("Справочник типов машиномест"); }

protected:
    QString IniSection() const override { return QStringLiteral("Garages_Types_Catalog"); }
    std::unique_ptr<QDialog> NewEditForm(QWidget *owner) override;
    QString InUseCountSql() const override;
    QString InUseWarning() const override;

private:
    // The constructor is private, so instances come only through the singleton declared above.
    TGaragesTypesCatalogFrame() : TSimpleCatalogFrame(QStringLiteral("GaragesTypesCatalogFrame")) {}
};

class TGaragesTypesCatalogEditRecForm : public TSimpleCatalogEditRecForm
{
    Q_OBJECT
public:
    explicit TGaragesTypesCatalogEditRecForm(QWidget *owner);
};
