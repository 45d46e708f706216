#pragma once
// The catalogs whose rows hold a name and a comment only (acquisition
// methods, garage types, privileges), a privilege's discount rows, and the
// counts that keep a catalog row in use from being deleted.

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class Database;

struct NamedRecord {
    int id = 0;
    QString name;
    QString comment;
    bool operator==(const NamedRecord &) const = default;
};

// The row of `table` by id, deleted or not.
std::optional<NamedRecord> ReadNamedRecord(Database &db, const QString &table, int id);
// Adds the row (isNew) or updates its name and comment, in one transaction.
void SaveNamedRecord(Database &db, const QString &table, const NamedRecord &record, bool isNew, const QDate &today, int userId);

// A privilege's discount for one charge; rowId 0 while the row exists only
// in the form.
struct DiscountRow {
    qint64 rowId = 0;
    qint64 orderId = 0;
    QString orderName;
    int discount = 0; // percent
    bool changed = false;
};

// Every discount row of the privilege, whatever its charge.
QVector<DiscountRow> ReadPrivilegeDiscounts(Database &db, int privilegeId);
// The rows a new privilege starts with: 0 % for every income charge that is not deleted.
QVector<DiscountRow> NewPrivilegeDiscounts(Database &db);
// Writes the privilege, then its discount rows: the new ones are added, the
// changed ones updated; all in one transaction.
void SavePrivilege(Database &db, const NamedRecord &privilege, const QVector<DiscountRow> &discounts, bool isNew,
                   const QDate &today, int userId);

// The rows still in use that point to a catalog row and keep it from being deleted.
enum class CatalogUse {
    GarageTypeInGarages,
    MethodInOwnerLinks,
    PrivilegeInOwners,
    VehicleInVehicleLinks,
    OwnerInOwnerLinks,
    OwnerInVehicles,
};
// How many rows not deleted use the catalog row `id` that way.
qint64 CountCatalogUses(Database &db, CatalogUse use, qint64 id);
