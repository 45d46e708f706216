#pragma once
// The schema of a new database file: 13 tables and 3 views, in this order,
// with the columns in their stored order.

#include <QString>

class Database;

const QString &CreateTablesScript();
// Indexes that the program's queries need; safe to run at every connect.
const QString &CreateIndexesScript();
// Runs the schema script in one transaction.
void CreateSchema(Database &db);
// True when the file holds no table (a new file, or an empty one left by a crash).
bool DatabaseHasNoTables(Database &db);
