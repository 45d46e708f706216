#pragma once
// What the reads and writes of every record share, and the one check of the
// cooperative's details the main window makes without naming a catalog.

#include <QDate>
#include <QString>

class Database;

// The id a new row of `table` gets: the largest id plus 1; soft-deleted rows
// count, so ids are never reused.
int NextTableId(Database &db, const QString &table);

// Marks row `id` of `table` deleted (is_del 1) and stamps du and uu; the
// caller holds the transaction. `table` is one of the program's own table
// names, never text a person typed.
void SoftDeleteRecord(Database &db, const QString &table, qint64 id, const QDate &today, int userId);

// Whether the cooperative's details are filled in (a row not deleted).
bool HasCooperativeDetails(Database &db);
