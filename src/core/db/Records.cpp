#include "core/db/Records.h"

#include "core/db/Database.h"

int NextTableId(Database &db, const QString &table)
{
    Statement q = db.prepare(QStringLiteral("SELECT IFNULL(MAX(id), 0) AS last_id\nFROM %1").arg(table));
    return q.step() ? int(q.integer(QStringLiteral("last_id"))) + 1 : 1;
}

void SoftDeleteRecord(Database &db, const QString &table, qint64 id, const QDate &today, int userId)
{
    Statement q = db.prepare(QStringLiteral("UPDATE %1 SET\ndu=?1,\nuu=?2,\nis_del=1\nWHERE id=?3").arg(table));
    q.bindDate(1, today).bindInt(2, userId).bindInt(3, id).exec();
}

bool HasCooperativeDetails(Database &db)
{
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_gsk\nWHERE (NOT is_del)"));
    return q.step() && q.integer(QStringLiteral("cnt")) > 0;
}
