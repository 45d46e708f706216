#pragma once
// A thin RAII wrapper over the SQLite (SQLCipher) C API: one connection,
// prepared statements with bound parameters, typed reads by column name and
// transactions that roll back unless committed. Errors are DbError exceptions
// carrying the engine's message, never a bound value or a password.

#include "core/base/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QHash>
#include <QMap>
#include <stdexcept>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// Values of a statement's named parameters, each under its name with the
// colon (":balance").
using SqlParams = QMap<QString, QVariant>;

class DbError : public std::runtime_error
{
public:
    DbError(const QString &message, int code = 0, int systemError = 0, int extendedCode = 0);
    // The engine's primary result code (SQLITE_READONLY …).
    int code() const { return m_code; }
    // The engine's extended result code (SQLITE_READONLY_DBMOVED …); the
    // primary one when the engine gave no other.
    int extendedCode() const { return m_extendedCode; }
    // The errno of the system call the engine failed in, for an I/O error;
    // 0 when there is none.
    int systemError() const { return m_systemError; }

private:
    int m_code;
    int m_systemError;
    int m_extendedCode;
};

class Statement;

class Database
{
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    enum class OpenMode { ReadOnly, ReadWrite, ReadWriteCreate };
    // Opens the file and, when key is not empty, keys it for page encryption.
    void open(const QString &path, const QString &key = {}, OpenMode mode = OpenMode::ReadWriteCreate);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString &path() const { return m_path; }

    // Runs SQL text of one or more statements without parameters.
    void exec(const QString &sql);
    Statement prepare(const QString &sql);
    int changes() const;
    sqlite3 *handle() const { return m_db; }

    // A figure worked out from the tables (a sum over many rows), kept with
    // the connection for as long as the database stays as it was when it
    // was kept: no row written on this connection since and nothing
    // committed by another. Empty when it is not kept or no longer holds.
    std::optional<qint64> keptFigure(const QString &name);
    // Keeps `value` as the figure `name` of the database as it is now.
    void keepFigure(const QString &name, qint64 value);

private:
    // What tells one state of the database from the next: the rows written
    // on this connection and the engine's count of other connections' commits.
    struct DataStamp {
        qint64 writes = 0;
        qint64 version = 0;
        bool operator==(const DataStamp &) const = default;
    };
    DataStamp dataStamp();
    struct KeptFigure {
        qint64 value = 0;
        DataStamp stamp;
    };

    sqlite3 *m_db = nullptr;
    QString m_path;
    QHash<QString, KeptFigure> m_kept;
};

// One row of a result read whole; columns are looked up by name.
class Statement
{
public:
    Statement(Statement &&other) noexcept;
    Statement &operator=(Statement &&other) noexcept;
    ~Statement();

    // Parameters are numbered from 1 or named (":name").
    Statement &bind(int index, const QVariant &value);
    Statement &bind(const char *name, const QVariant &value);
    // Each value to its name; DbError for a name the statement does not have.
    Statement &bind(const SqlParams &params);
    // The largest parameter number: a "?" without a number takes the next one.
    int parameterCount() const;
    Statement &bindText(int index, const QString &text);
    Statement &bindInt(int index, qint64 value);
    Statement &bindMoney(int index, Money value); // an exact two-decimal text, never a double
    Statement &bindDate(int index, const QDate &date); // ISO text, or NULL for an invalid date
    Statement &bindNull(int index);
    Statement &bindBool(int index, bool value);

    // Steps once; true while a row is available.
    bool step();
    // Runs the statement to its end (for INSERT, UPDATE, DELETE).
    void exec();
    void reset();

    int columnCount() const;
    QString columnName(int i) const;
    int columnIndex(const QString &name) const; // -1 when absent
    bool isNull(const QString &name) const;
    qint64 integer(const QString &name) const;
    double number(const QString &name) const;
    Money money(const QString &name) const;
    QString text(const QString &name) const;
    QDate date(const QString &name) const;
    bool boolean(const QString &name) const;
    QVariant value(int i) const;
    // For reads that take the engine's values as they are.
    sqlite3_stmt *handle() const { return m_stmt; }

private:
    friend class Database;
    Statement(Database *db, sqlite3_stmt *stmt);
    int checkedColumn(const QString &name) const;
    void check(int rc) const;

    Database *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};

// BEGIN IMMEDIATE ... COMMIT; rolls back when destroyed uncommitted.
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    void commit();

private:
    Database &m_db;
    bool m_done = false;
};

// Registers TO_DATE(text): a date in the user's short date format to the
// stored yyyy-mm-dd text (NULL for NULL or what does not read as a date),
// and the collation RUSSIAN (RussianCollation.h), the lists' order of texts.
void RegisterSqlFunctions(Database &db);
