/*
 * Reads and writes the rows of tbl_catalog_users through prepared statements, with every value
 * bound. The three count functions share Count, which binds :id and treats a missing row as an
 * error. Both sign-in functions prepare a query of candidate rows and hand it to FirstMatching,
 * which checks each password and maps the stored access code to a known level. After resetting the
 * statement, FirstMatching replaces a legacy password with a new hash. Reading and saving a record
 * go through the kUsers column table, where the password column is write-only.
 */
#include "core/db/Users.h"

#include "core/base/Log.h"
#include "core/base/UserPasswords.h"
#include "core/base/SqlFormat.h"
#include "core/db/RecordTable.h"

namespace {
// The counts decide who gets full access: a count that was not read is an
// error, never a zero.
int Count(Statement &q, int exceptId)
{
    // Every query passed here names :id. With the default exceptId of 0, the condition id<>0
    // leaves out only a row whose id is 0.
    q.bind(":id", exceptId);
    if (!q.step())
        throw DbError(QStringLiteral("the user count returned no row"));
    return int(q.integer(QStringLiteral("cnt")));
}

// The access level of a stored code; none for a code of no known level
// (a row edited by hand), which would otherwise rank above full access.
std::optional<Access> KnownAccess(qint64 code)
{
    // The list holds exactly the three levels, so any code that equals none of their ToSql values
    // gives no level.
    for (Access level : {Access::Guest, Access::Limited, Access::Full})
        if (code == ToSql(level))
            return level;
    return std::nullopt;
}

// Reads the candidate rows (id, password, access_id), newest first, and signs
// in the first whose password matches; refused, and logged, when its access
// level is of no known kind.
std::optional<SignedInUser> FirstMatching(Database &db, Statement &q, const QString &password)
{
    // user stays empty unless some row passes both checks. upgrade is filled only when the match
    // was in the legacy form.
    std::optional<SignedInUser> user;
    QString upgrade;
    while (q.step()) {
        const PasswordCheck check = CheckUserPassword(password, q.text(QStringLiteral("password")));
        // Rows that do not match are skipped. When several active rows share a name, an older row
        // can still sign in if the newer one's password differs.
        if (check == PasswordCheck::NoMatch)
            continue;
        const int id = int(q.integer(QStringLiteral("id")));
        const qint64 code = q.integer(QStringLiteral("access_id"));
        const std::optional<Access> level = KnownAccess(code);
        if (!level) {
            WriteLog(QStringLiteral("Sign-in: user %1 has access level %2 of no known kind, refused").arg(id).arg(code));
            // A refusal ends the search: older rows with the same name and password are not tried,
            // so the caller gets no user.
            break;
        }
        user = SignedInUser{id, *level};
        if (check == PasswordCheck::MatchLegacy)
            upgrade = HashUserPassword(password);
        break;
    }
    // The read is ended before the UPDATE runs on the same connection.
    q.reset();
    // A hash match leaves upgrade empty, so an ordinary sign-in writes nothing.
    if (user && !upgrade.isEmpty()) {
        db.prepare(QStringLiteral("UPDATE tbl_catalog_users SET password=:password WHERE id=:id"))
            .bind(":password", upgrade)
            .bind(":id", user->id)
            .exec();
    }
    return user;
}
// id is the key column. Because the password is write-only, ReadUser leaves passwordHash empty.
const RecordTable<UserRecord> kUsers{QStringLiteral("tbl_catalog_users"), &UserRecord::id,
                                     {{"name", &UserRecord::name}, {"password", &UserRecord::passwordHash, ColumnUse::WriteOnly},
                                      {"access_id", &UserRecord::accessId}, {"comment", &UserRecord::comment}}};
} // namespace

const QVector<NamedCode<Access>> &AccessNames()
{
    static const QVector<NamedCode<Access>> names{{Access::Guest, QStringLiteral("Гостевой")},
                                                  {Access::Limited, QStringLiteral("Ограниченный")},
                                                  {Access::Full, QStringLiteral("Полный")}};
    return names;
}

int CountActiveUsers(Database &db, int exceptId)
{
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_users\nWHERE (NOT is_del)AND(id<>:id)"));
    return Count(q, exceptId);
}

bool UserExists(Database &db, int id)
{
    // There is no is_del condition, so deleted rows count as existing.
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_users\nWHERE id=:id"));
    return Count(q, id) > 0;
}

int CountActiveFullAccessUsers(Database &db, int exceptId)
{
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_users\nWHERE (NOT is_del)AND(access_id=:access)AND(id<>:id)"));
    // :access is bound here and :id inside Count; named parameters can be bound in either order.
    q.bind(":access", ToSql(Access::Full));
    return Count(q, exceptId);
}

std::optional<SignedInUser> SignInUser(Database &db, const QString &login, const QString &password)
{
    // ORDER BY id DESC puts the newest row with a given name first, which is the one FirstMatching
    // tries first.
    Statement q = db.prepare(QStringLiteral("SELECT id, password, access_id\nFROM tbl_catalog_users\n"
                                            "WHERE (NOT is_del)AND(name=:name)\nORDER BY id DESC"));
    q.bind(":name", TrimSQLText(login));
    return FirstMatching(db, q, password);
}

std::optional<SignedInUser> SignInUserById(Database &db, int id, const QString &password)
{
    Statement q = db.prepare(QStringLiteral("SELECT id, password, access_id\nFROM tbl_catalog_users\nWHERE (NOT is_del)AND(id=:id)"));
    q.bind(":id", id);
    return FirstMatching(db, q, password);
}

bool IsLastFullAccessUser(Database &db, int id)
{
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_users\nWHERE (NOT is_del)AND(access_id=:access)AND(id=:id)"));
    q.bind(":id", id).bind(":access", ToSql(Access::Full));
    // For example, take user 5, active with full access, no other active full-access user, and
    // three other active users. fullAccess is true, the full count without 5 is 0, and the active
    // count without 5 is 3, so the result is true. If user 5 were the only active user, the result
    // would be false.
    const bool fullAccess = q.step() && q.integer(QStringLiteral("cnt")) > 0;
    return fullAccess && CountActiveFullAccessUsers(db, id) == 0 && CountActiveUsers(db, id) > 0;
}

std::optional<UserRecord> ReadUser(Database &db, int id) { return ReadTableRecord(db, kUsers, id); }

void SaveUser(Database &db, const UserRecord &user, bool isNew, const QDate &today, int userId)
{
    // An edit without a new password keeps the stored one.
    const bool keepPassword = !isNew && user.passwordHash.isEmpty();
    // The column filter drops only the password column, and only on an edit with an empty hash;
    // every other column is written.
    WriteTableRecord(db, kUsers, user.id, user, isNew, {today, userId},
                     [keepPassword](const QString &column) { return !(keepPassword && column == QLatin1String("password")); });
}

Statement UserNameRows(Database &db)
{
    // There is no is_del filter, so deleted users are listed too, with is_del in the row for the
    // caller.
    return db.prepare(QStringLiteral("SELECT id, name, is_del FROM tbl_catalog_users ORDER BY id"));
}
