#pragma once
// A record's table and columns, declared once, each column bound to a member
// of the record's struct; its read by id, its INSERT and its UPDATE are
// built from that declaration. Every value is bound by name (":column"),
// texts are trimmed, an invalid date or an empty sum is written as NULL, and
// the row is stamped with who wrote it and when: dc and uc on insert (du and
// uu NULL), du and uu on update.

#include "core/base/Money.h"
#include "core/base/MoneyVocabulary.h"
#include "core/base/SqlFormat.h"
#include "core/base/Vars.h"
#include "core/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>
#include <type_traits>
#include <variant>

// Who writes a row, and on which day.
struct RecordStamp {
    QDate today;
    int userId = 0;
};

// When a column is read and written.
enum class ColumnUse {
    ReadWrite,
    InsertOnly, // read, and written only when the row is added
    WriteOnly,  // written, never read back
};

template <class R>
struct RecordColumn {
    // The member the column reads into and writes from, or, for a column
    // that is only written, the value computed from the record.
    using Member = std::variant<QString R::*, int R::*, bool R::*, QDate R::*, Money R::*, std::optional<Money> R::*, Access R::*,
                                ChargeType R::*, ChargeFrequency R::*, QVariant (*)(const R &)>;
    const char *name;
    Member member;
    ColumnUse use = ColumnUse::ReadWrite;
};

template <class R>
struct RecordTable {
    QString table;
    int R::*id; // nullptr: the record has no id of its own
    QVector<RecordColumn<R>> columns;
};

// "SELECT a, b FROM table WHERE id=:id".
QString RecordSelectSql(const QString &table, const QStringList &columns);
// The named columns id, dc, uc, du, uu, `columns` and is_del (0 unless it is one of `columns`).
QString RecordInsertSql(const QString &table, const QStringList &columns);
// du, uu and `columns` of the row :id.
QString RecordUpdateSql(const QString &table, const QStringList &columns);
// Binds `value` to ":column".
void BindColumn(Statement &q, const QString &column, const QVariant &value);

// Columns and the values written to them.
using RecordValues = QVector<QPair<QString, QVariant>>;
// Adds row `id` of `table` with `values`, stamped with dc and uc.
void InsertRecordColumns(Database &db, const QString &table, qint64 id, const RecordValues &values, const RecordStamp &stamp);
// Writes `values` to row `id` of `table`, stamped with du and uu.
void UpdateRecordColumns(Database &db, const QString &table, qint64 id, const RecordValues &values, const RecordStamp &stamp);

namespace RecordColumns {
inline void Read(const Statement &q, const QString &c, QString &v) { v = q.text(c); }
inline void Read(const Statement &q, const QString &c, int &v) { v = int(q.integer(c)); }
inline void Read(const Statement &q, const QString &c, bool &v) { v = q.boolean(c); }
// A program enumeration (an access level, a charge's type or frequency) by its stored code.
template <typename Code>
    requires std::is_enum_v<Code>
void Read(const Statement &q, const QString &c, Code &v)
{
    v = Code(q.integer(c));
}
inline void Read(const Statement &q, const QString &c, QDate &v) { v = q.date(c); }
inline void Read(const Statement &q, const QString &c, Money &v) { v = q.money(c); }
inline void Read(const Statement &q, const QString &c, std::optional<Money> &v)
{
    v = q.isNull(c) ? std::nullopt : std::optional<Money>(q.money(c));
}

inline QVariant Value(const QString &v) { return TrimSQLText(v); }
inline QVariant Value(int v) { return qint64(v); }
template <typename Code>
    requires std::is_enum_v<Code>
QVariant Value(Code v)
{
    return qint64(ToSql(v));
}
inline QVariant Value(bool v) { return v; }
inline QVariant Value(const QDate &v) { return v; }
inline QVariant Value(Money v) { return QVariant::fromValue(v); }
inline QVariant Value(const std::optional<Money> &v) { return v ? QVariant::fromValue(*v) : QVariant(); }
} // namespace RecordColumns

// The row `id` of the record's table, deleted or not.
template <class R>
std::optional<R> ReadTableRecord(Database &db, const RecordTable<R> &table, qint64 id)
{
    QStringList names;
    for (const RecordColumn<R> &c : table.columns)
        if (c.use != ColumnUse::WriteOnly)
            names << QString::fromLatin1(c.name);
    Statement q = db.prepare(RecordSelectSql(table.table, names));
    BindColumn(q, QStringLiteral("id"), id);
    if (!q.step())
        return std::nullopt;
    R record{};
    if (table.id)
        record.*table.id = int(id);
    for (const RecordColumn<R> &c : table.columns) {
        if (c.use == ColumnUse::WriteOnly)
            continue;
        std::visit(
            [&](auto member) {
                if constexpr (std::is_member_object_pointer_v<decltype(member)>)
                    RecordColumns::Read(q, QString::fromLatin1(c.name), record.*member);
            },
            c.member);
    }
    return record;
}

// Adds the row `id` (isNew) or updates it, writing the columns `writes`
// accepts (every column when it is empty).
template <class R>
void WriteTableRecord(Database &db, const RecordTable<R> &table, qint64 id, const R &record, bool isNew, const RecordStamp &stamp,
                      const std::function<bool(const QString &column)> &writes = {})
{
    RecordValues values;
    for (const RecordColumn<R> &c : table.columns) {
        const QString name = QString::fromLatin1(c.name);
        if ((c.use == ColumnUse::InsertOnly && !isNew) || (writes && !writes(name)))
            continue;
        values.append({name, std::visit(
                                 [&](auto member) {
                                     if constexpr (std::is_member_object_pointer_v<decltype(member)>)
                                         return RecordColumns::Value(record.*member);
                                     else
                                         return member(record);
                                 },
                                 c.member)});
    }
    if (isNew)
        InsertRecordColumns(db, table.table, id, values, stamp);
    else
        UpdateRecordColumns(db, table.table, id, values, stamp);
}
