/*
 * Wraps the engine's C calls, turning each failure into a DbError built from the connection's
 * message with its primary, extended and system codes. A Statement is prepared from a Database and
 * keeps a pointer back to it, so that its errors can read that connection's message; statements
 * are move-only and finalize when destroyed. Transaction brackets work in BEGIN IMMEDIATE and a
 * ROLLBACK unless committed. Kept figures hold only while a stamp of the connection's writes and
 * the engine's data version stays unchanged, and TO_DATE and the RUSSIAN collation are added to
 * one connection at a time.
 */
#include "core/db/Database.h"

#include "core/base/SqlFormat.h"
#include "core/db/RussianCollation.h"

#include <sqlcipher/sqlite3.h>

#include <cmath>

DbError::DbError(const QString &message, int code, int systemError, int extendedCode)
    : std::runtime_error(message.toStdString()), m_code(code), m_systemError(systemError),
      m_extendedCode(extendedCode != 0 ? extendedCode : code)
{
}

namespace {
// The engine keeps the errno of a failed system call only for its I/O errors.
int SystemError(sqlite3 *db, int rc)
{
    // The low byte is the primary code, so an extended I/O code such as SQLITE_IOERR_READ also
    // yields the errno.
    return db && (rc & 0xff) == SQLITE_IOERR ? sqlite3_system_errno(db) : 0;
}

// The extended code of the call that just failed with rc, where the engine
// keeps one.
int ExtendedCode(sqlite3 *db, int rc)
{
    // Without a handle there is nothing further to ask, so the primary code stands as the extended
    // one.
    const int extended = db ? sqlite3_extended_errcode(db) : rc;
    // The connection's last extended code is kept only when its low byte is this call's primary
    // code: SQLITE_READONLY_DBMOVED keeps low byte 8 for rc 8 and is returned; a code left by some
    // other call does not match, and rc is returned.
    return (extended & 0xff) == (rc & 0xff) ? extended : rc;
}

[[noreturn]] void Fail(sqlite3 *db, int rc)
{
    // With no handle, the engine's fixed text for the code is the only message there is.
    const char *msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw DbError(QString::fromUtf8(msg), rc, SystemError(db, rc), ExtendedCode(db, rc));
}
} // namespace

Database::~Database() { close(); }

void Database::open(const QString &path, const QString &key, OpenMode mode)
{
    // Closing first drops any earlier handle and its kept figures, so open may be called again on
    // the same object.
    close();
    int flags = SQLITE_OPEN_READONLY;
    if (mode == OpenMode::ReadWrite)
        flags = SQLITE_OPEN_READWRITE;
    else if (mode == OpenMode::ReadWriteCreate)
        flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open may still hand back a handle holding the message; it is read before that
        // handle is closed.
        const QString msg = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw DbError(msg, rc);
    }
    m_db = db;
    m_path = path;
    if (!key.isEmpty()) {
        const QByteArray k = key.toUtf8();
        // The key is set straight after opening, before any statement reads a page; when it fails
        // the handle is closed and nothing stays open.
        if (sqlite3_key(m_db, k.constData(), int(k.size())) != SQLITE_OK) {
            const QString msg = QString::fromUtf8(sqlite3_errmsg(m_db));
            close();
            throw DbError(msg);
        }
    }
    // Calls then return primary codes, which step and the other checks compare with SQLITE_ROW,
    // SQLITE_DONE and SQLITE_OK; ExtendedCode still reads the extended one for the error.
    sqlite3_extended_result_codes(m_db, 0);
    // Waits up to 2000 ms on another connection's lock before a call fails with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, 2000);
}

void Database::close()
{
    // Kept figures are stamped with this connection's counts, which mean nothing on a new one.
    m_kept.clear();
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

Database::DataStamp Database::dataStamp()
{
    Statement q = prepare(QStringLiteral("PRAGMA data_version"));
    // Total changes counts rows written on this connection; data_version moves only when another
    // connection commits. If either one differs, the state is a new one.
    return {sqlite3_total_changes(m_db), q.step() ? q.value(0).toLongLong() : 0};
}

std::optional<qint64> Database::keptFigure(const QString &name)
{
    const auto it = m_kept.constFind(name);
    if (it == m_kept.constEnd() || !(it->stamp == dataStamp()))
        return std::nullopt;
    return it->value;
}

void Database::keepFigure(const QString &name, qint64 value) { m_kept.insert(name, {value, dataStamp()}); }

void Database::exec(const QString &sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("database is not open"));
    char *err = nullptr;
    const int rc = sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        // The engine's own text is preferred, then freed with sqlite3_free as the engine requires;
        // a null text is a no-op to free.
        const QString msg = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        throw DbError(msg, rc, SystemError(m_db, rc), ExtendedCode(m_db, rc));
    }
}

Statement Database::prepare(const QString &sql)
{
    if (!m_db)
        throw DbError(QStringLiteral("database is not open"));
    sqlite3_stmt *stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    // The byte length is passed explicitly; only the first statement of the text is compiled and
    // any text after it is left unused.
    const int rc = sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &stmt, nullptr);
    if (rc != SQLITE_OK)
        Fail(m_db, rc);
    return Statement(this, stmt);
}

int Database::changes() const { return sqlite3_changes(m_db); }

Statement::Statement(Database *db, sqlite3_stmt *stmt) : m_db(db), m_stmt(stmt) {}

Statement::Statement(Statement &&other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt)
{
    // The moved-from object finalizes nothing, as finalizing a null statement does nothing.
    other.m_stmt = nullptr;
}

Statement &Statement::operator=(Statement &&other) noexcept
{
    if (this != &other) {
        // The statement held before is finalized first, so no prepared statement is left behind by
        // the assignment.
        sqlite3_finalize(m_stmt);
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        other.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK)
        Fail(m_db ? m_db->handle() : nullptr, rc);
}

Statement &Statement::bind(int index, const QVariant &value)
{
    // An invalid or null variant binds NULL whatever its type.
    if (!value.isValid() || value.isNull())
        return bindNull(index);
    switch (value.typeId()) {
    // Bool is matched before the integer types, so true binds 1 rather than the text "true".
    case QMetaType::Bool:
        return bindBool(index, value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::UChar:
        return bindInt(index, value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        check(sqlite3_bind_double(m_stmt, index, value.toDouble()));
        return *this;
    case QMetaType::QDate:
        return bindDate(index, value.toDate());
    default:
        // Money has no fixed type id, so it is told by its meta type here; any other type is bound
        // as its toString text.
        if (value.metaType() == QMetaType::fromType<Money>())
            return bindMoney(index, value.value<Money>());
        return bindText(index, value.toString());
    }
}

Statement &Statement::bind(const char *name, const QVariant &value)
{
    const int index = sqlite3_bind_parameter_index(m_stmt, name);
    // Index 0 is the engine's answer for a name the statement lacks; the name must carry its
    // colon, ":garage" and not "garage".
    if (index == 0)
        throw DbError(QStringLiteral("no parameter named %1").arg(QString::fromUtf8(name)));
    return bind(index, value);
}

Statement &Statement::bind(const SqlParams &params)
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        bind(it.key().toUtf8().constData(), it.value());
    return *this;
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(m_stmt); }

Statement &Statement::bindText(int index, const QString &text)
{
    const QByteArray b = text.toUtf8();
    // SQLITE_TRANSIENT makes the engine copy the bytes, since the local array is gone when this
    // returns.
    check(sqlite3_bind_text(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT));
    return *this;
}

Statement &Statement::bindInt(int index, qint64 value)
{
    check(sqlite3_bind_int64(m_stmt, index, value));
    return *this;
}

Statement &Statement::bindMoney(int index, Money value)
{
    // An exact literal: the column's numeric affinity reads it, no binary fraction on the way.
    return bindText(index, MoneyToSQL(value));
}

Statement &Statement::bindDate(int index, const QDate &date)
{
    // An invalid date binds NULL, so no empty or malformed text ever reaches a date column.
    return date.isValid() ? bindText(index, DateToSQL(date)) : bindNull(index);
}

Statement &Statement::bindNull(int index)
{
    check(sqlite3_bind_null(m_stmt, index));
    return *this;
}

Statement &Statement::bindBool(int index, bool value) { return bindInt(index, value ? 1 : 0); }

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // The statement is reset before the throw, so that running it again starts from its first row.
    sqlite3_reset(m_stmt);
    Fail(m_db->handle(), rc);
}

void Statement::exec()
{
    while (step()) {
    }
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // Clearing the bindings as well leaves every parameter NULL until bound again.
    sqlite3_clear_bindings(m_stmt);
}

int Statement::columnCount() const { return sqlite3_column_count(m_stmt); }

QString Statement::columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(m_stmt, i)); }

int Statement::columnIndex(const QString &name) const
{
    const int n = columnCount();
    for (int i = 0; i < n; ++i)
        if (name.compare(QLatin1String(sqlite3_column_name(m_stmt, i)), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int Statement::checkedColumn(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("no column named %1").arg(name));
    return i;
}

bool Statement::isNull(const QString &name) const
{
    return sqlite3_column_type(m_stmt, checkedColumn(name)) == SQLITE_NULL;
}

qint64 Statement::integer(const QString &name) const { return sqlite3_column_int64(m_stmt, checkedColumn(name)); }

double Statement::number(const QString &name) const { return sqlite3_column_double(m_stmt, checkedColumn(name)); }

Money Statement::money(const QString &name) const { return Money::fromDouble(number(name)); }

QString Statement::text(const QString &name) const
{
    const int i = checkedColumn(name);
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
    // The byte count keeps the whole text; a NULL column yields a null QString.
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i)) : QString();
}

QDate Statement::date(const QString &name) const { return SQLDateToDate(text(name)); }

bool Statement::boolean(const QString &name) const { return integer(name) != 0; }

QVariant Statement::value(int i) const
{
    switch (sqlite3_column_type(m_stmt, i)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(m_stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, i);
    case SQLITE_NULL:
        return {};
    default: {
        const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, i));
        // Text and blob columns both come back as a QString built from the column's bytes.
        return QString::fromUtf8(p, sqlite3_column_bytes(m_stmt, i));
    }
    }
}

// IMMEDIATE takes the write lock at the start, so a busy file fails here rather than at the first
// write.
Transaction::Transaction(Database &db) : m_db(db) { m_db.exec(QStringLiteral("BEGIN IMMEDIATE")); }

Transaction::~Transaction()
{
    if (!m_done) {
        try {
            // A destructor must not throw, so a failed rollback is dropped.
            m_db.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    m_db.exec(QStringLiteral("COMMIT"));
    // The flag is set only after COMMIT succeeds; a failed commit still rolls back when the object
    // is destroyed.
    m_done = true;
}

namespace {
void ToDateFunction(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    // The argument is read in the user's short date format; text that does not read as a date
    // gives NULL, not an error.
    const QDate d = ParseShortDate(QString::fromUtf8(p));
    if (!d.isValid()) {
        sqlite3_result_null(ctx);
        return;
    }
    const QByteArray iso = DateToSQL(d).toUtf8();
    sqlite3_result_text(ctx, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
}
} // namespace

void RegisterSqlFunctions(Database &db)
{
    // Registered for one argument and as deterministic, and on this connection only, so every
    // newly opened connection needs this call.
    const int rc = sqlite3_create_function_v2(db.handle(), "TO_DATE", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                              nullptr, ToDateFunction, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        Fail(db.handle(), rc);
    // No SQL of the program names RUSSIAN: the lists put their rows in order
    // themselves (RankSort.h) by the same comparison. It is registered so that
    // SQL can state the lists' order, which the tests use as the oracle of
    // that ranking (ORDER BY ... COLLATE RUSSIAN).
    if (const int rcc = RegisterRussianCollation(db.handle()); rcc != SQLITE_OK)
        Fail(db.handle(), rcc);
}
