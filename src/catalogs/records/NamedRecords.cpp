#include "catalogs/records/NamedRecords.h"

#include "core/base/MoneyVocabulary.h"
#include "core/base/SqlFormat.h"
#include "core/db/Database.h"

namespace {
// Writes inside the caller's transaction.
void WriteNamedRecord(Database &db, const QString &table, const NamedRecord &record, bool isNew, const QDate &today, int userId)
{
    const QString name = TrimSQLText(record.name);
    const QString comment = TrimSQLText(record.comment);
    if (isNew) {
        Statement q = db.prepare(QStringLiteral("INSERT INTO %1\n(id, dc, uc, du, uu, name, comment, is_del)\n"
                                                "VALUES (?1, ?2, ?3, NULL, NULL, ?4, ?5, 0)")
                                     .arg(table));
        q.bindInt(1, record.id).bindDate(2, today).bindInt(3, userId).bindText(4, name).bindText(5, comment).exec();
    } else {
        Statement q = db.prepare(QStringLiteral("UPDATE %1 SET \ndu=?1,\nuu=?2,\nname=?3,\ncomment=?4\nWHERE id=?5").arg(table));
        q.bindDate(1, today).bindInt(2, userId).bindText(3, name).bindText(4, comment).bindInt(5, record.id).exec();
    }
}
} // namespace

std::optional<NamedRecord> ReadNamedRecord(Database &db, const QString &table, int id)
{
    Statement q = db.prepare(QStringLiteral("SELECT name, comment FROM %1 WHERE id=?1").arg(table));
    q.bindInt(1, id);
    if (!q.step())
        return std::nullopt;
    return NamedRecord{id, q.text(QStringLiteral("name")), q.text(QStringLiteral("comment"))};
}

void SaveNamedRecord(Database &db, const QString &table, const NamedRecord &record, bool isNew, const QDate &today, int userId)
{
    Transaction transaction(db);
    WriteNamedRecord(db, table, record, isNew, today, userId);
    transaction.commit();
}

QVector<DiscountRow> ReadPrivilegeDiscounts(Database &db, int privilegeId)
{
    Statement q = db.prepare(QStringLiteral("SELECT\ncpo.id AS id,\ncpo.order_id AS order_id,\nco.name AS order_name,\n"
                                            "cpo.discount AS discount\nFROM\ntbl_catalog_privileges_orders cpo\nINNER JOIN\n"
                                            "tbl_catalog_orders co ON co.id=cpo.order_id\nWHERE\ncpo.privilege_id=?1"));
    q.bindInt(1, privilegeId);
    QVector<DiscountRow> rows;
    while (q.step())
        rows.append({q.integer(QStringLiteral("id")), q.integer(QStringLiteral("order_id")), q.text(QStringLiteral("order_name")),
                     int(q.integer(QStringLiteral("discount"))), false});
    return rows;
}

QVector<DiscountRow> NewPrivilegeDiscounts(Database &db)
{
    Statement q = db.prepare(QStringLiteral("SELECT co.id AS order_id, co.name AS order_name\n"
                                            "FROM tbl_catalog_orders co\n"
                                            "WHERE (co.order_type_id=?1)AND(NOT co.is_del)"));
    q.bindInt(1, ToSql(ChargeType::Income));
    QVector<DiscountRow> rows;
    while (q.step())
        rows.append({0, q.integer(QStringLiteral("order_id")), q.text(QStringLiteral("order_name")), 0, false});
    return rows;
}

void SavePrivilege(Database &db, const NamedRecord &privilege, const QVector<DiscountRow> &discounts, bool isNew,
                   const QDate &today, int userId)
{
    Transaction transaction(db);
    WriteNamedRecord(db, QStringLiteral("tbl_catalog_privileges"), privilege, isNew, today, userId);
    Statement insert = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_privileges_orders\n"
                                                 "(dc, uc, privilege_id, order_id, discount)\nVALUES (?1, ?2, ?3, ?4, ?5)"));
    Statement update = db.prepare(QStringLiteral("UPDATE tbl_catalog_privileges_orders SET\ndu=?1,\nuu=?2,\n"
                                                 "discount=?3\nWHERE id=?4"));
    for (const DiscountRow &row : discounts) {
        if (row.rowId == 0) {
            insert.bindDate(1, today).bindInt(2, userId).bindInt(3, privilege.id).bindInt(4, row.orderId).bindInt(5, row.discount).exec();
            insert.reset();
        } else if (row.changed) {
            update.bindDate(1, today).bindInt(2, userId).bindInt(3, row.discount).bindInt(4, row.rowId).exec();
            update.reset();
        }
    }
    transaction.commit();
}

qint64 CountCatalogUses(Database &db, CatalogUse use, qint64 id)
{
    const char *sql = "";
    switch (use) {
    case CatalogUse::GarageTypeInGarages:
        sql = "SELECT COUNT(1) AS cnt\nFROM tbl_catalog_garages\nWHERE (NOT is_del)AND(garage_type_id=?1)";
        break;
    case CatalogUse::MethodInOwnerLinks:
        sql = "SELECT COUNT(1) AS cnt\nFROM tbl_journal_garages_owners\nWHERE (NOT is_del)AND(start_method_id=?1)";
        break;
    case CatalogUse::PrivilegeInOwners:
        sql = "SELECT COUNT(1) AS cnt\nFROM tbl_catalog_owners\nWHERE (NOT is_del)AND(privilege_id=?1)";
        break;
    case CatalogUse::VehicleInVehicleLinks:
        sql = "SELECT COUNT(1) AS cnt\nFROM tbl_journal_garages_vehicles\nWHERE (NOT is_del)AND(vehicle_id=?1)";
        break;
    case CatalogUse::OwnerInOwnerLinks:
        sql = "SELECT COUNT(1) AS cnt\nFROM tbl_journal_garages_owners\nWHERE (NOT is_del)AND(owner_id=?1)";
        break;
    case CatalogUse::OwnerInVehicles:
        sql = "SELECT COUNT(1) AS cnt\nFROM tbl_catalog_vehicles\nWHERE (NOT is_del)AND(owner_id=?1)";
        break;
    }
    Statement q = db.prepare(QString::fromLatin1(sql));
    q.bindInt(1, id);
    return q.step() ? q.integer(QStringLiteral("cnt")) : 0;
}
