/*
 * Declares the acquisition-method list frame as a singleton over TSimpleCatalogFrame. It overrides
 * only the hooks that name its table, list query, active-row filter and edit form, and the kind of
 * use, with its warning, that counts a record as in use.
 */
#pragma once
// The catalog of the ways a garage was acquired.

#include "catalogs/SimpleCatalog.h"

class TMethodsCatalogFrame : public TSimpleCatalogFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(TMethodsCatalogFrame)
public:
    // The main window's LastFrame code of this view.
    static constexpr int LastFrameCode = 7;

    TCurrentCatalog GetCurrentCatalog() const override { return TCurrentCatalog::Methods; }
    QString GetTitle() const override { return QStringLiteral("Справочник способов приобретения"); }

protected:
    QString IniSection() const override { return QStringLiteral("Methods_Catalog"); }
    QString TableName() const override { return QStringLiteral("tbl_catalog_methods"); }
    QString ListSelect() const override { return QStringLiteral("SELECT * FROM tbl_catalog_methods cm"); }
    // The list query has no WHERE of its own, so this filter supplies the WHERE keyword and refers
    // to the alias cm set in ListSelect.
    QString ActiveRowsFilter() const override { return QStringLiteral("WHERE (NOT cm.is_del)"); }
    std::unique_ptr<QDialog> NewEditForm(QWidget *owner, FormMode mode, int recordId) override;
    CatalogUse InUse() const override { return CatalogUse::MethodInOwnerLinks; }
    QString InUseWarning() const override { return QStringLiteral("Запись используется в журнале машиномест, удаление невозможно!"); }

private:
    TMethodsCatalogFrame() : TSimpleCatalogFrame(QStringLiteral("MethodsCatalogFrame")) {}
};
