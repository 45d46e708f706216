/*
 * Builds the SELECT, INSERT and UPDATE texts for one record table from its column names, and runs
 * the writes. InsertRecordColumns and UpdateRecordColumns build the SQL from the caller's column
 * names alone. They then put the two stamp columns in front of the caller's values and pass both
 * to WriteRow, which binds each value by ":name" and executes once. The SQL text and the bound
 * values have to agree: each placeholder in the text must get a value, and the literal NULLs and 0
 * of the INSERT need none.
 */
#include "core/db/RecordTable.h"

QString RecordSelectSql(const QString &table, const QStringList &columns)
{
    return QStringLiteral("SELECT %1\nFROM %2\nWHERE id=:id").arg(columns.join(QStringLiteral(", ")), table);
}

QString RecordInsertSql(const QString &table, const QStringList &columns)
{
    // du and uu are written as literal NULL, so a new row has no update stamp; dc and uc come from
    // the stamp as bound values.
    QStringList names{QStringLiteral("id"), QStringLiteral("dc"), QStringLiteral("uc"), QStringLiteral("du"), QStringLiteral("uu")};
    QStringList values{QStringLiteral(":id"), QStringLiteral(":dc"), QStringLiteral(":uc"), QStringLiteral("NULL"), QStringLiteral("NULL")};
    for (const QString &c : columns) {
        names << c;
        values << QLatin1Char(':') + c;
    }
    // is_del is added as a literal 0 only when the caller does not write it, so the column is
    // never named twice; with columns {name, is_del} nothing is added here.
    if (!columns.contains(QLatin1String("is_del"))) {
        names << QStringLiteral("is_del");
        values << QStringLiteral("0");
    }
    return QStringLiteral("INSERT INTO %1\n(%2)\nVALUES (%3)").arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QString RecordUpdateSql(const QString &table, const QStringList &columns)
{
    // du and uu always lead the SET list, so every update restamps the row even when `columns` is
    // empty.
    QStringList sets{QStringLiteral("du=:du"), QStringLiteral("uu=:uu")};
    for (const QString &c : columns)
        sets << c + QStringLiteral("=:") + c;
    return QStringLiteral("UPDATE %1 SET\n%2\nWHERE id=:id").arg(table, sets.join(QStringLiteral(",\n")));
}

void BindColumn(Statement &q, const QString &column, const QVariant &value)
{
    // The placeholder passes through toLatin1, so a column name must be Latin-1 to reach the
    // statement unchanged.
    q.bind((QLatin1Char(':') + column).toLatin1().constData(), value);
}

namespace {
// The stamp columns are not in `values` at this point, so these names are only the caller's
// columns; the SQL builders name id and the stamps themselves.
QStringList Names(const RecordValues &values)
{
    QStringList names;
    for (const auto &v : values)
        names << v.first;
    return names;
}

// Runs `sql` with the row's id, the two stamp columns and the values bound.
void WriteRow(Database &db, const QString &sql, qint64 id, const RecordValues &values)
{
    Statement q = db.prepare(sql);
    BindColumn(q, QStringLiteral("id"), id);
    for (const auto &v : values)
        BindColumn(q, v.first, v.second);
    q.exec();
}
} // namespace

void InsertRecordColumns(Database &db, const QString &table, qint64 id, const RecordValues &values, const RecordStamp &stamp)
{
    // With values {name}, the SQL names id, dc, uc, du, uu, name and is_del, and the binds are
    // :id, :dc, :uc and :name.
    WriteRow(db, RecordInsertSql(table, Names(values)), id,
             RecordValues{{QStringLiteral("dc"), stamp.today}, {QStringLiteral("uc"), stamp.userId}} + values);
}

void UpdateRecordColumns(Database &db, const QString &table, qint64 id, const RecordValues &values, const RecordStamp &stamp)
{
    WriteRow(db, RecordUpdateSql(table, Names(values)), id,
             RecordValues{{QStringLiteral("du"), stamp.today}, {QStringLiteral("uu"), stamp.userId}} + values);
}
