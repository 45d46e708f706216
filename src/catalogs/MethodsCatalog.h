/*
 * Declares the acquisition-method list frame, a singleton over TSimpleCatalogFrame that supplies
 * its catalog kind, title, settings section, edit-form factory, and the SQL and warning text for a
 * record in use. It also declares a matching edit form built on TSimpleCatalogEditRecForm.
 */
#pragma once
// The catalog of the ways a garage was acquired.

#include "catalogs/SimpleCatalog.h"

class TMethodsCatalogFrame : public TSimpleCatalogFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(TMethodsCatalogFrame)
public:
    TCurrentCatalog GetCurrentCatalog() const override { return TCurrentCatalog::Methods; }
    QString GetTitle() const override { return QStringLiteral("Справочник способов приобретения"); }

protected:
    QString IniSection() const override { return QStringLiteral("Methods_Catalog"); }
    std::unique_ptr<QDialog> NewEditForm(QWidget *owner) override;
    QString InUseCountSql() const override;
    QString InUseWarning() const override;

private:
    TMethodsCatalogFrame() : TSimpleCatalogFrame(QStringLiteral("MethodsCatalogFrame")) {}
};

class TMethodsCatalogEditRecForm : public TSimpleCatalogEditRecForm
{
    Q_OBJECT
public:
    explicit TMethodsCatalogEditRecForm(QWidget *owner);
};
