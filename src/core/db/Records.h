#pragma once
// What the reads and writes of every record share.

#include <QString>

class Database;

// The id a new row of `table` gets: the largest id plus 1; soft-deleted rows
// count, so ids are never reused.
int NextTableId(Database &db, const QString &table);
