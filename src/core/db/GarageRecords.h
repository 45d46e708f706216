#pragma once
// What the garage form and its lists read and write about one garage
// outside a list: the id of a new garage, its money as it stands now, its
// active owner links and their marks, whether it may be deleted, and the clean-up of a new garage that
// was never saved.

#include "core/base/Money.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

// The id for a new garage: above every garage, soft-deleted ones included,
// and above every garage id in the detail tables, so that a new garage never
// inherits rows left from an older one.
int NextGarageId(Database &db);

// The stored balance; none when the garage row does not exist (yet).
std::optional<Money> ReadGarageBalance(Database &db, int garageId);
// The sum of the garage's unpaid accruals, added in whole kopecks.
Money ReadGarageDebt(Database &db, int garageId);

// The two marks an owner link may carry.
enum class GarageLinkMark { Owner, Responsible };
// The garage's active owner links (is_del not set); with `withMark`, only
// those that carry it.
int CountActiveGarageLinks(Database &db, int garageId, std::optional<GarageLinkMark> withMark = std::nullopt);

// Takes the owner or responsible mark from every other link of the garage
// that carries it (active or ended); the links without it stay untouched.
// Runs inside the caller's transaction.
void ClearGarageLinkMark(Database &db, int garageId, GarageLinkMark mark, int keptLinkId, const QDate &today, int userId);
// Gives a link the mark, taking it from the garage's other links, in one transaction.
void SetGarageLinkMark(Database &db, int garageId, int linkId, GarageLinkMark mark, const QDate &today, int userId);

// Why the garage may not be deleted, checked in this order: active owner
// links, active vehicle links, a non-zero balance, unpaid accruals; empty
// when it may be.
QString GarageDeleteRefusal(Database &db, int garageId);
// Why an active owner link of the garage may not be deleted: when it is the
// garage's last one, a non-zero balance, then unpaid accruals; empty when it
// may be. `unsavedBalance` stands for the balance of a garage whose row does
// not exist yet.
QString LastOwnerLinkDeleteRefusal(Database &db, int garageId, Money unsavedBalance);

// Removes every owner link, vehicle link and payment row of a new garage
// that was never saved, in one transaction; nothing is removed once a
// garage row with that id exists.
void DeleteAbandonedGarageRows(Database &db, int garageId);
