/*
 * Holds the script that creates the tables and the three name views of a new file, and a separate
 * script of indexes. CreateSchema runs only the tables script, as one transaction. The tables
 * script has no IF NOT EXISTS, so it suits only a file without those tables, which
 * DatabaseHasNoTables detects. The indexes script creates with IF NOT EXISTS and drops replaced
 * indexes with IF EXISTS, so it can run again on a file that already has them.
 */
#include "core/db/Schema.h"

#include "core/db/Database.h"

namespace {
// Every table starts with these columns.
#define COMMON_COLUMNS                                                   \
    "  id integer PRIMARY KEY AUTOINCREMENT NOT NULL UNIQUE,\n"        \
    "  dc date NOT NULL,\n"                                              \
    "  uc integer,\n"                                                    \
    "  du date,\n"                                                       \
    "  uu integer,\n"

// Every table but tbl_catalog_privileges_orders ends in is_del. A NULL is_del makes "NOT is_del"
// NULL, so such a row drops out of the views just as a deleted one does; rows added through
// RecordInsertSql get 0 unless is_del is written. The owner views filter on the journal row's
// is_del and the vehicle view on the vehicle's, not on the owner's row, so a soft-deleted owner's
// name still appears. AUTOINCREMENT still accepts the explicit ids NextTableId hands out.
const char *const kScript =
    "CREATE TABLE tbl_catalog_garages (\n" COMMON_COLUMNS
    "  name varchar(64) NOT NULL,\n"
    "  garage_type_id integer NOT NULL,\n"
    "  balance numeric(10,2) NOT NULL,\n"
    "  comment varchar(256),\n"
    "  is_del boolean\n"
    ");\n"
    "CREATE TABLE tbl_catalog_garages_types (\n" COMMON_COLUMNS
    "  name varchar(64) NOT NULL,\n"
    "  comment varchar(256),\n"
    "  is_del boolean\n"
    ");\n"
    "CREATE TABLE tbl_catalog_gsk (\n" COMMON_COLUMNS
    "  name varchar(128) NOT NULL,\n"
    "  address varchar(128),\n"
    "  tel_gor varchar(16),\n"
    "  tel_mob varchar(16),\n"
    "  email varchar(64),\n"
    "  inn varchar(12),\n"
    "  kpp varchar(9),\n"
    "  bank varchar(1024),\n"
    "  boss_id integer NOT NULL,\n"
    "  accountant_id integer NOT NULL,\n"
    "  comment varchar(256),\n"
    "  is_del boolean\n"
    ");\n"
    "CREATE TABLE tbl_catalog_methods (\n" COMMON_COLUMNS
    "  name varchar(64) NOT NULL,\n"
    "  comment varchar(256),\n"
    "  is_del boolean\n"
    ");\n"
    "CREATE TABLE tbl_catalog_orders (\n" COMMON_COLUMNS
    "  order_type_id integer NOT NULL,\n"
    "  name varchar(64) NOT NULL,\n"
    "  order_freq_id integer NOT NULL,\n"
    "  order_date date,\n"
    "  order_sum numeric(10,2),\n"
    "  comment varchar(256),\n"
    "  is_del boolean\n"
    ");\n"
    "CREATE TABLE tbl_catalog_owners (\n" COMMON_COLUMNS
    "  name varchar(128) NOT NULL,\n"
    "  birth date,\n"
    "  address varchar(128),\n"
    "  tel_home varchar(16),\n"
    "  tel_mob varchar(16),\n"
    "  email varchar(64),\n"
    "  pass_num varchar(12),\n"
    "  pass_date date,\n"
    "  pass_issue varchar(128),\n"
    "  privilege_id integer,\n"
    "  comment varchar(256),\n"
    "  is_del boolean\n"
    ");\n"
    "CREATE TABLE tbl_catalog_privileges (\n" COMMON_COLUMNS
    "  name varchar(64) NOT NULL,\n"
    "  comment varchar(256),\n"
    "  is_del boolean\n"
    ");\n"
    "CREATE TABLE tbl_catalog_privileges_orders (\n" COMMON_COLUMNS
    "  privilege_id integer NOT NULL,\n"
    "  order_id integer NOT NULL,\n"
    "  discount integer NOT NULL\n"
    ");\n"
    "CREATE TABLE tbl_catalog_users (\n" COMMON_COLUMNS
    "  name varchar(32) NOT NULL,\n"
    "  password varchar(64),\n"
    "  access_id integer NOT NULL,\n"
    "  comment varchar(256),\n"
    "  is_del boolean\n"
    ");\n"
    "CREATE TABLE tbl_catalog_vehicles (\n" COMMON_COLUMNS
    "  name varchar(64) NOT NULL,\n"
    "  brand varchar(128) NOT NULL,\n"
    "  owner_id integer,\n"
    "  comment varchar(256),\n"
    "  is_del boolean\n"
    ");\n"
    "CREATE TABLE tbl_journal_garages_owners (\n" COMMON_COLUMNS
    "  garage_id integer NOT NULL,\n"
    "  owner_id integer NOT NULL,\n"
    "  is_owner boolean,\n"
    "  is_responsible boolean,\n"
    "  start_date date,\n"
    "  start_method_id integer,\n"
    "  finish_date date,\n"
    "  comment varchar(256),\n"
    "  is_del boolean\n"
    ");\n"
    "CREATE TABLE tbl_journal_garages_vehicles (\n" COMMON_COLUMNS
    "  vehicle_id integer NOT NULL,\n"
    "  garage_id integer NOT NULL,\n"
    "  start_date date,\n"
    "  finish_date date,\n"
    "  comment varchar(256),\n"
    "  is_del boolean\n"
    ");\n"
    "CREATE TABLE tbl_journal_payments (\n" COMMON_COLUMNS
    "  garage_id integer,\n"
    "  order_id integer NOT NULL,\n"
    "  order_date date,\n"
    "  order_sum numeric(10,2),\n"
    "  pay_date date,\n"
    "  pay_sum numeric(10,2),\n"
    "  pay_method integer,\n"
    "  comment varchar(256),\n"
    "  is_del boolean\n"
    ");\n"
    "CREATE VIEW v_garages_owners_names\n"
    "AS\n"
    "SELECT\n"
    "  jgo.garage_id,\n"
    "  co.name AS garage_owner_name\n"
    "FROM\n"
    "  tbl_journal_garages_owners jgo\n"
    "INNER JOIN\n"
    "  tbl_catalog_owners co ON co.id=jgo.owner_id\n"
    "WHERE\n"
    "  (jgo.is_owner)AND(NOT jgo.is_del);\n"
    "CREATE VIEW v_garages_responsibles_names\n"
    "AS\n"
    "SELECT\n"
    "  jgo.garage_id,\n"
    "  co.name AS garage_responsible_name\n"
    "FROM\n"
    "  tbl_journal_garages_owners jgo\n"
    "INNER JOIN\n"
    "  tbl_catalog_owners co ON co.id=jgo.owner_id\n"
    "WHERE\n"
    "  (jgo.is_responsible)AND(NOT jgo.is_del);\n"
    "CREATE VIEW v_vehicles_owners_names\n"
    "AS\n"
    "SELECT\n"
    "  cv.id AS vehicle_id,\n"
    "  co.name AS vehicle_owner_name\n"
    "FROM\n"
    "  tbl_catalog_vehicles cv\n"
    "INNER JOIN\n"
    "  tbl_catalog_owners co ON co.id=cv.owner_id\n"
    "WHERE\n"
    "  (NOT cv.is_del);\n";
#undef COMMON_COLUMNS

// The accrual's guards look rows up by charge, date and garage; with the date
// before the garage, the rows of one accrual date go in side by side (a long
// catch-up runs twice as fast as with the garage second).
const char *const kIndexes =
    "CREATE INDEX IF NOT EXISTS idx_journal_payments_order_date ON tbl_journal_payments(order_id, order_date, garage_id);\n"
    // A garage's rows, its debt and the cooperative's own unpaid rows are
    // read from the index alone; so is what the garages have paid (the
    // partial index, which holds is_del too, as the sums name it). They
    // replace the index on the garage alone and the partial index without
    // is_del of older files.
    "DROP INDEX IF EXISTS idx_journal_payments_garage;\n"
    "CREATE INDEX IF NOT EXISTS idx_journal_payments_garage_sums ON tbl_journal_payments(garage_id, is_del, order_sum);\n"
    "DROP INDEX IF EXISTS idx_journal_payments_paid;\n"
    "CREATE INDEX IF NOT EXISTS idx_journal_payments_paid_sums ON tbl_journal_payments(garage_id, order_id, is_del, pay_sum) WHERE is_del;\n"
    // The payments report's range of pay dates.
    "CREATE INDEX IF NOT EXISTS idx_journal_payments_pay_date ON tbl_journal_payments(pay_date);\n"
    "CREATE INDEX IF NOT EXISTS idx_journal_garages_owners_garage ON tbl_journal_garages_owners(garage_id);\n"
    "CREATE INDEX IF NOT EXISTS idx_catalog_privileges_orders ON tbl_catalog_privileges_orders(privilege_id, order_id);\n"
    "CREATE INDEX IF NOT EXISTS idx_catalog_orders_date ON tbl_catalog_orders(order_date);\n";
} // namespace

// Each script is converted from UTF-8 once, on its first call; the function-local static is
// initialised once even with concurrent callers, and the reference it returns lets callers use the
// text without a copy.
const QString &CreateTablesScript()
{
    static const QString script = QString::fromUtf8(kScript);
    return script;
}

const QString &CreateIndexesScript()
{
    static const QString script = QString::fromUtf8(kIndexes);
    return script;
}

// The whole tables script runs between the start and the commit of one transaction, so its CREATE
// statements are committed together; the indexes are not part of it.
void CreateSchema(Database &db)
{
    Transaction t(db);
    db.exec(CreateTablesScript());
    t.commit();
}

bool DatabaseHasNoTables(Database &db)
{
    // Only entries of type 'table' count, so views or indexes alone do not make the file count as
    // set up. The sqlite_sequence table that AUTOINCREMENT keeps is also of this type, but it
    // exists only once such a table has been created.
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(*) AS cnt FROM sqlite_master WHERE type='table'"));
    // A step that returns no row gives false, the same answer as a file that already has tables,
    // so the schema is then not created.
    return q.step() && q.integer(QStringLiteral("cnt")) == 0;
}
