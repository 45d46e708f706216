#pragma once
// The catalog of privileges: discount groups of owners, each with a discount
// per charge.

#include "catalogs/SimpleCatalog.h"

class TPrivilegesCatalogFrame : public TSimpleCatalogFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(TPrivilegesCatalogFrame)
public:
    // The main window's LastFrame code of this view.
    static constexpr int LastFrameCode = 5;

    QString GetTitle() const override { return QStringLiteral("Справочник льгот"); }

protected:
    QString IniSection() const override { return QStringLiteral("Privileges_Catalog"); }
    QString TableName() const override { return QStringLiteral("tbl_catalog_privileges"); }
    QString ListSelect() const override { return QStringLiteral("SELECT * FROM tbl_catalog_privileges cp"); }
    QString ActiveRowsFilter() const override { return QStringLiteral("WHERE (NOT cp.is_del)"); }
    std::unique_ptr<QDialog> NewEditForm(QWidget *owner, FormMode mode, int recordId) override;
    // The discount rows stay with a deleted privilege.
    CatalogUse InUse() const override { return CatalogUse::PrivilegeInOwners; }
    QString InUseWarning() const override { return QStringLiteral("Запись используется в справочнике владельцев, удаление невозможно!"); }

private:
    TPrivilegesCatalogFrame() : TSimpleCatalogFrame(QStringLiteral("PrivilegesCatalogFrame")) {}
};
