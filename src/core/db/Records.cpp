#include "core/db/Records.h"

#include "core/db/Database.h"

int NextTableId(Database &db, const QString &table)
{
    Statement q = db.prepare(QStringLiteral("SELECT IFNULL(MAX(id), 0) AS last_id\nFROM %1").arg(table));
    return q.step() ? int(q.integer(QStringLiteral("last_id"))) + 1 : 1;
}
