/*
 * Reads and writes the name-and-comment catalogs through one column map built per table, edits a
 * privilege's per-charge discounts, and counts the live rows that point at a catalog row. Each
 * write runs in a transaction and carries a RecordStamp of the date and the user. SavePrivilege
 * writes the privilege row first and its discount rows after it, within the same transaction.
 */
#include "catalogs/records/NamedRecords.h"

#include "core/db/RecordTable.h"
#include "core/base/MoneyVocabulary.h"
#include "core/base/SqlFormat.h"
#include "core/db/Database.h"

namespace {
RecordTable<NamedRecord> NamedTable(const QString &table)
{
    // Built anew on each call from the table name. Each such table has the same id key and the
    // same name and comment columns.
    return {table, &NamedRecord::id, {{"name", &NamedRecord::name}, {"comment", &NamedRecord::comment}}};
}
} // namespace

std::optional<NamedRecord> ReadNamedRecord(Database &db, const QString &table, int id)
{
    return ReadTableRecord(db, NamedTable(table), id);
}

void SaveNamedRecord(Database &db, const QString &table, const NamedRecord &record, bool isNew, const QDate &today, int userId)
{
    Transaction transaction(db);
    WriteTableRecord(db, NamedTable(table), record.id, record, isNew, {today, userId});
    transaction.commit();
}

QVector<DiscountRow> ReadPrivilegeDiscounts(Database &db, int privilegeId)
{
    // The inner join leaves out a discount row whose charge row is missing. Charges marked deleted
    // are not filtered out.
    Statement q = db.prepare(QStringLiteral("SELECT\ncpo.id AS id,\ncpo.order_id AS order_id,\nco.name AS order_name,\n"
                                            "cpo.discount AS discount\nFROM\ntbl_catalog_privileges_orders cpo\nINNER JOIN\n"
                                            "tbl_catalog_orders co ON co.id=cpo.order_id\nWHERE\ncpo.privilege_id=:privilege_id"));
    q.bind(":privilege_id", privilegeId);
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
                                            "WHERE (co.order_type_id=:type)AND(NOT co.is_del)"));
    // Only income charges that are not deleted are offered. Their rowId of 0 makes SavePrivilege
    // insert each one.
    q.bind(":type", ToSql(ChargeType::Income));
    QVector<DiscountRow> rows;
    while (q.step())
        rows.append({0, q.integer(QStringLiteral("order_id")), q.text(QStringLiteral("order_name")), 0, false});
    return rows;
}

void SavePrivilege(Database &db, const NamedRecord &privilege, const QVector<DiscountRow> &discounts, bool isNew,
                   const QDate &today, int userId)
{
    const RecordStamp stamp{today, userId};
    Transaction transaction(db);
    // The discount rows below are bound to privilege.id, the id this record is written under.
    WriteTableRecord(db, NamedTable(QStringLiteral("tbl_catalog_privileges")), privilege.id, privilege, isNew, stamp);
    // A new discount row takes the next id the engine gives.
    Statement insert = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_privileges_orders\n"
                                                 "(dc, uc, privilege_id, order_id, discount)\n"
                                                 "VALUES (:dc, :uc, :privilege_id, :order_id, :discount)"));
    for (const DiscountRow &row : discounts) {
        // A rowId of 0 means the row exists only in the form. A stored row that is unchanged is
        // skipped.
        if (row.rowId == 0) {
            insert.bind(":dc", today).bind(":uc", userId).bind(":privilege_id", privilege.id);
            insert.bind(":order_id", row.orderId).bind(":discount", row.discount).exec();
            // The statement is reset so the same prepared insert can be bound again for the next
            // new row.
            insert.reset();
        } else if (row.changed) {
            // For a stored row only the discount column is written, together with the stamp.
            UpdateRecordColumns(db, QStringLiteral("tbl_catalog_privileges_orders"), row.rowId,
                                {{QStringLiteral("discount"), row.discount}}, stamp);
        }
    }
    transaction.commit();
}

qint64 CountCatalogUses(Database &db, CatalogUse use, qint64 id)
{
    // The table of the rows in use and their column that refers to the record, by CatalogUse.
    static const char *const uses[][2] = {
        {"tbl_catalog_garages", "garage_type_id"},       {"tbl_journal_garages_owners", "start_method_id"},
        {"tbl_catalog_owners", "privilege_id"},          {"tbl_journal_garages_vehicles", "vehicle_id"},
        {"tbl_journal_garages_owners", "owner_id"},      {"tbl_catalog_vehicles", "owner_id"},
    };
    // The rows follow the enum's order. The build fails if the row count differs from the number
    // of enumerators up to OwnerInVehicles.
    static_assert(std::size(uses) == int(CatalogUse::OwnerInVehicles) + 1);
    // For example, VehicleInVehicleLinks has index 3 and counts the tbl_journal_garages_vehicles
    // rows whose vehicle_id equals id.
    const auto &[table, column] = uses[int(use)];
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM %1\nWHERE (NOT is_del)AND(%2=:id)")
                                 .arg(QLatin1String(table), QLatin1String(column)));
    q.bind(":id", id);
    // If the query gives no row, the count is 0.
    return q.step() ? q.integer(QStringLiteral("cnt")) : 0;
}
