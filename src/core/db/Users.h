#pragma once
// The users of tbl_catalog_users as the sign-in and the users catalog need
// them. Every value is a bound parameter; errors are DbError.

#include "core/base/NamedCode.h"
#include "core/base/Vars.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class Database;
class Statement;

// One row of tbl_catalog_users as its form shows and saves it. The stored
// password is never read back; `passwordHash` is what a save writes.
struct UserRecord {
    int id = 0;
    QString name;
    QString passwordHash; // empty on edit: the stored password stays
    Access accessId = Access::Guest;
    QString comment;
    bool operator==(const UserRecord &) const = default;
};

struct SignedInUser {
    int id = 0;
    Access accessLevel = Access::Guest;
};

// Every access level with its name, in the order the users' form lists them.
const QVector<NamedCode<Access>> &AccessNames();

// Active (not deleted) users; with exceptId, that user left out.
int CountActiveUsers(Database &db, int exceptId = 0);
// Whether a user row with this id exists, deleted or not.
bool UserExists(Database &db, int id);
// Active users with full access; with exceptId, that user left out.
int CountActiveFullAccessUsers(Database &db, int exceptId = 0);

// The active user whose login is exactly `login` (trimmed; letter case counts)
// and whose stored password matches; of several such users the one with the
// highest id. A password kept in the old reversible form is replaced by a hash.
// A user whose stored access level is of no known kind is refused, with a
// log line.
std::optional<SignedInUser> SignInUser(Database &db, const QString &login, const QString &password);
// The same for the automatic logon: the active user of that id, when the
// password matches.
std::optional<SignedInUser> SignInUserById(Database &db, int id, const QString &password);

// Whether the user is the only active one with full access while other
// active users exist: removing that access would leave nobody to manage them.
bool IsLastFullAccessUser(Database &db, int id);

// The user by id, deleted or not; no password.
std::optional<UserRecord> ReadUser(Database &db, int id);
// Adds the user (isNew) or updates it; texts are trimmed.
void SaveUser(Database &db, const UserRecord &user, bool isNew, const QDate &today, int userId);
// Every user, deleted ones too, as rows of id, name and is_del in id order.
Statement UserNameRows(Database &db);
