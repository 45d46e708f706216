/*
 * Shares id allocation, soft deletion and one presence check across the tables. The soft delete
 * goes through UpdateRecordColumns, so it gets the same du and uu stamp as an edit.
 */
#include "core/db/Records.h"

#include "core/db/RecordTable.h"

int NextTableId(Database &db, const QString &table)
{
    Statement q = db.prepare(QStringLiteral("SELECT IFNULL(MAX(id), 0) AS last_id\nFROM %1").arg(table));
    // An empty table gives MAX NULL, then 0 + 1 = 1; a step that returns no row also gives 1.
    return q.step() ? int(q.integer(QStringLiteral("last_id"))) + 1 : 1;
}

void SoftDeleteRecord(Database &db, const QString &table, qint64 id, const QDate &today, int userId)
{
    UpdateRecordColumns(db, table, id, {{QStringLiteral("is_del"), true}}, {today, userId});
}

bool HasCooperativeDetails(Database &db)
{
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_gsk\nWHERE (NOT is_del)"));
    return q.step() && q.integer(QStringLiteral("cnt")) > 0;
}
