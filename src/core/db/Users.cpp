#include "core/db/Users.h"

#include "core/base/UserPasswords.h"
#include "core/base/SqlFormat.h"
#include "core/db/Database.h"

namespace {
// The counts decide who gets full access: a count that was not read is an
// error, never a zero.
int Count(Statement &q, int exceptId)
{
    q.bindInt(1, exceptId);
    if (!q.step())
        throw DbError(QStringLiteral("the user count returned no row"));
    return int(q.integer(QStringLiteral("cnt")));
}

// Reads the candidate rows (id, password, access_id), newest first, and signs
// in the first whose password matches.
std::optional<SignedInUser> FirstMatching(Database &db, Statement &q, const QString &password)
{
    std::optional<SignedInUser> user;
    QString upgrade;
    while (q.step()) {
        const PasswordCheck check = CheckUserPassword(password, q.text(QStringLiteral("password")));
        if (check == PasswordCheck::NoMatch)
            continue;
        user = SignedInUser{int(q.integer(QStringLiteral("id"))), Access(q.integer(QStringLiteral("access_id")))};
        if (check == PasswordCheck::MatchLegacy)
            upgrade = HashUserPassword(password);
        break;
    }
    q.reset();
    if (user && !upgrade.isEmpty()) {
        Statement u = db.prepare(QStringLiteral("UPDATE tbl_catalog_users SET password=?1 WHERE id=?2"));
        u.bindText(1, upgrade).bindInt(2, user->id).exec();
    }
    return user;
}
} // namespace

int CountActiveUsers(Database &db, int exceptId)
{
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_users\nWHERE (NOT is_del)AND(id<>?1)"));
    return Count(q, exceptId);
}

bool UserExists(Database &db, int id)
{
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_users\nWHERE id=?1"));
    return Count(q, id) > 0;
}

int CountActiveFullAccessUsers(Database &db, int exceptId)
{
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_users\nWHERE (NOT is_del)AND(access_id=?2)AND(id<>?1)"));
    q.bindInt(2, ToSql(Access::Full));
    return Count(q, exceptId);
}

std::optional<SignedInUser> SignInUser(Database &db, const QString &login, const QString &password)
{
    Statement q = db.prepare(QStringLiteral("SELECT id, password, access_id\nFROM tbl_catalog_users\n"
                                            "WHERE (NOT is_del)AND(name=?1)\nORDER BY id DESC"));
    q.bindText(1, TrimSQLText(login));
    return FirstMatching(db, q, password);
}

std::optional<SignedInUser> SignInUserById(Database &db, int id, const QString &password)
{
    Statement q = db.prepare(QStringLiteral("SELECT id, password, access_id\nFROM tbl_catalog_users\nWHERE (NOT is_del)AND(id=?1)"));
    q.bindInt(1, id);
    return FirstMatching(db, q, password);
}

bool IsLastFullAccessUser(Database &db, int id)
{
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_catalog_users\nWHERE (NOT is_del)AND(access_id=?2)AND(id=?1)"));
    q.bindInt(1, id).bindInt(2, ToSql(Access::Full));
    const bool fullAccess = q.step() && q.integer(QStringLiteral("cnt")) > 0;
    return fullAccess && CountActiveFullAccessUsers(db, id) == 0 && CountActiveUsers(db, id) > 0;
}

std::optional<UserRecord> ReadUser(Database &db, int id)
{
    Statement q = db.prepare(QStringLiteral("SELECT name, access_id, comment\nFROM tbl_catalog_users\nWHERE id=?1"));
    q.bindInt(1, id);
    if (!q.step())
        return std::nullopt;
    return UserRecord{id, q.text(QStringLiteral("name")), QString(), Access(q.integer(QStringLiteral("access_id"))),
                      q.text(QStringLiteral("comment"))};
}

void SaveUser(Database &db, const UserRecord &user, bool isNew, const QDate &today, int userId)
{
    const QString name = TrimSQLText(user.name);
    const QString comment = TrimSQLText(user.comment);
    if (isNew) {
        Statement q = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_users\n"
                                                "(id, dc, uc, du, uu, name, password, access_id, comment, is_del)\n"
                                                "VALUES (?1, ?2, ?3, NULL, NULL, ?4, ?5, ?6, ?7, 0)"));
        q.bindInt(1, user.id).bindDate(2, today).bindInt(3, userId).bindText(4, name).bindText(5, user.passwordHash);
        q.bindInt(6, ToSql(user.accessId)).bindText(7, comment).exec();
        return;
    }
    const bool newPassword = !user.passwordHash.isEmpty();
    Statement q = db.prepare(newPassword ? QStringLiteral("UPDATE tbl_catalog_users SET\ndu=?1,\nuu=?2,\nname=?3,\n"
                                                          "access_id=?4,\ncomment=?5,\npassword=?7\nWHERE id=?6")
                                         : QStringLiteral("UPDATE tbl_catalog_users SET\ndu=?1,\nuu=?2,\nname=?3,\n"
                                                          "access_id=?4,\ncomment=?5\nWHERE id=?6"));
    q.bindDate(1, today).bindInt(2, userId).bindText(3, name).bindInt(4, ToSql(user.accessId)).bindText(5, comment).bindInt(6, user.id);
    if (newPassword)
        q.bindText(7, user.passwordHash);
    q.exec();
}

Statement UserNameRows(Database &db)
{
    return db.prepare(QStringLiteral("SELECT id, name, is_del FROM tbl_catalog_users ORDER BY id"));
}
