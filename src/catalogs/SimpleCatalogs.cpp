// The acquisition methods and garage types catalogs.

#include "catalogs/GaragesTypesCatalog.h"
#include "catalogs/MethodsCatalog.h"

// Each form is built with the given owner alone; the constructor below ties it to the frame's
// singleton.
std::unique_ptr<QDialog> TMethodsCatalogFrame::NewEditForm(QWidget *owner)
{
    return std::make_unique<TMethodsCatalogEditRecForm>(owner);
}

QString TMethodsCatalogFrame::InUseCountSql() const
{
    // Only journal rows not marked is_del count, so a method that only deleted rows use can be
    // deleted.
    return QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_journal_garages_owners\nWHERE (NOT is_del)AND(start_method_id=?1)");
}

QString TMethodsCatalogFrame::InUseWarning() const
{
    return QStringLiteral("Запись используется в журнале машиномест, удаление невозможно!");
}

// Binds the form to tbl_catalog_methods and to the methods frame's singleton instance.
TMethodsCatalogEditRecForm::TMethodsCatalogEditRecForm(QWidget *owner)
    : TSimpleCatalogEditRecForm(QStringLiteral("MethodsCatalogEditRecForm"), QStringLiteral(" Информация о способе приобретения "),
                                QStringLiteral("tbl_catalog_methods"), TMethodsCatalogFrame::GetInstance(), owner)
{
}

std::unique_ptr<QDialog> TGaragesTypesCatalogFrame::NewEditForm(QWidget *owner)
{
    return std::make_unique<TGaragesTypesCatalogEditRecForm>(owner);
}

QString TGaragesTypesCatalogFrame::InUseCountSql() const
{
    // Only garages not marked is_del count, so a type that only deleted garages use can be
    // deleted.
    return QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_garages\nWHERE (NOT is_del)AND(garage_type_id=?1)");
}

QString TGaragesTypesCatalogFrame::InUseWarning() const
{
    return QStringLiteral("Запись используется в справочнике машиномест, удаление невозможно!");
}

// Binds the form to tbl_catalog_garages_types and to the garage types frame's singleton instance.
TGaragesTypesCatalogEditRecForm::TGaragesTypesCatalogEditRecForm(QWidget *owner)
    : TSimpleCatalogEditRecForm(QStringLiteral("GaragesTypesCatalogEditRecForm"), QStringLiteral(" Информация о типе машиноместа "),
                                QStringLiteral("tbl_catalog_garages_types"), TGaragesTypesCatalogFrame::GetInstance(), owner)
{
}
