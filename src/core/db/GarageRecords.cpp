/*
 * Reads and writes for one parking space and its owner links: the next free id, the balance and
 * debt in whole kopecks, counts of links not marked deleted, the refusal texts checked before a
 * deletion, and moving the owner or responsible mark to one link. A refusal is the message to
 * show, or an empty string when the deletion may go ahead. The mark's column name is pasted into
 * SQL text, so only MarkColumn's fixed names reach it, while every other value is bound as a
 * parameter.
 */
#include "core/db/GarageRecords.h"

#include "core/base/SqlFormat.h"
#include "core/db/Database.h"

#include <stdexcept>

namespace {
QString MarkColumn(GarageLinkMark mark)
{
    switch (mark) {
    case GarageLinkMark::Owner: return QStringLiteral("is_owner");
    case GarageLinkMark::Responsible: return QStringLiteral("is_responsible");
    }
    // A value outside the two marks throws rather than put an unknown column name into the SQL
    // text.
    throw std::logic_error("an owner link has no such mark");
}
// Balance and debt as they stand now, in whole kopecks, not as a list read them.
QString GarageMoneyRefusal(Database &db, int garageId, Money unsavedBalance)
{
    // When the space has no catalog row, the balance passed in is checked in its place; the
    // balance is tested before the debt, so a nonzero balance gives its own message first.
    if (ReadGarageBalance(db, garageId).value_or(unsavedBalance) != Money())
        return QStringLiteral("Лицевой счёт машиноместа ненулевой, удаление невозможно!");
    if (ReadGarageDebt(db, garageId) != Money())
        return QStringLiteral("У машиноместа имеются задолженности, удаление невозможно!");
    return QString();
}
} // namespace

int NextGarageId(Database &db)
{
    // The highest id in the catalog and in all three journals, so that an id that journal rows
    // still name is not given out again; IFNULL makes an empty table count 0. With catalog max 7
    // and payments max 9 the next id is 10; with every table empty it is 1.
    Statement q = db.prepare(QStringLiteral("SELECT MAX(last_id) AS last_id FROM (\n"
                                            "  SELECT IFNULL(MAX(id), 0) AS last_id FROM tbl_catalog_garages\n"
                                            "  UNION ALL SELECT IFNULL(MAX(garage_id), 0) FROM tbl_journal_garages_owners\n"
                                            "  UNION ALL SELECT IFNULL(MAX(garage_id), 0) FROM tbl_journal_garages_vehicles\n"
                                            "  UNION ALL SELECT IFNULL(MAX(garage_id), 0) FROM tbl_journal_payments)"));
    return q.step() ? int(q.integer(QStringLiteral("last_id"))) + 1 : 1;
}

std::optional<Money> ReadGarageBalance(Database &db, int garageId)
{
    Statement q = db.prepare(QStringLiteral("SELECT %1 AS kopecks\nFROM tbl_catalog_garages\nWHERE id=:garage").arg(KopecksSql(QStringLiteral("balance"))));
    q.bind(":garage", garageId);
    // No catalog row for the space gives an empty optional, not a zero balance.
    if (!q.step())
        return std::nullopt;
    return Money::fromKopecks(q.integer(QStringLiteral("kopecks")));
}

Money ReadGarageDebt(Database &db, int garageId)
{
    // Payment rows marked deleted are left out; no rows sum to 0.
    Statement q = db.prepare(QStringLiteral("SELECT IFNULL(SUM(%1), 0) AS kopecks\n"
                                            "FROM tbl_journal_payments\nWHERE (NOT is_del)AND(garage_id=:garage)")
                                 .arg(KopecksSql(QStringLiteral("order_sum"))));
    q.bind(":garage", garageId);
    return q.step() ? Money::fromKopecks(q.integer(QStringLiteral("kopecks"))) : Money();
}

int CountActiveGarageLinks(Database &db, int garageId, std::optional<GarageLinkMark> withMark)
{
    // With a mark the filter reads "(NOT is_del)AND(is_owner)AND(garage_id=:garage)"; without one
    // the middle term is absent.
    const QString markTerm = withMark ? QStringLiteral("AND(%1)").arg(MarkColumn(*withMark)) : QString();
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_journal_garages_owners\n"
                                            "WHERE (NOT is_del)%1AND(garage_id=:garage)")
                                 .arg(markTerm));
    q.bind(":garage", garageId);
    return q.step() ? int(q.integer(QStringLiteral("cnt"))) : 0;
}

QString GarageDeleteRefusal(Database &db, int garageId)
{
    // The checks run in this order: owners, vehicles, balance, debt; the first that applies gives
    // the message.
    if (CountActiveGarageLinks(db, garageId) > 0)
        return QStringLiteral("У машиноместа имеются владельцы, удаление невозможно!");
    Statement vehicles = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt\nFROM tbl_journal_garages_vehicles\n"
                                                   "WHERE (NOT is_del)AND(garage_id=:garage)"));
    vehicles.bind(":garage", garageId);
    if (vehicles.step() && vehicles.integer(QStringLiteral("cnt")) > 0)
        return QStringLiteral("К машиноместу привязаны транспортные средства, удаление невозможно!");
    // A zero is passed, so a space without a catalog row counts as having a zero balance.
    return GarageMoneyRefusal(db, garageId, Money());
}

QString LastOwnerLinkDeleteRefusal(Database &db, int garageId, Money unsavedBalance)
{
    // Only when exactly one live link is left does removing it leave the space with no owner, so
    // only then do the money checks apply.
    return CountActiveGarageLinks(db, garageId) == 1 ? GarageMoneyRefusal(db, garageId, unsavedBalance) : QString();
}

void ClearGarageLinkMark(Database &db, int garageId, GarageLinkMark mark, int keptLinkId, const QDate &today, int userId)
{
    const QString column = MarkColumn(mark);
    // Clears the mark on every other link of the space, rows marked deleted included, recording
    // today and the user in du and uu.
    Statement q = db.prepare(QStringLiteral("UPDATE tbl_journal_garages_owners SET\ndu=:today,\nuu=:user,\n%1=0\n"
                                            "WHERE (garage_id=:garage)AND(%1)AND(id<>:kept)")
                                 .arg(column));
    q.bind(":today", today).bind(":user", userId).bind(":garage", garageId).bind(":kept", keptLinkId).exec();
}

void SetGarageLinkMark(Database &db, int garageId, int linkId, GarageLinkMark mark, const QDate &today, int userId)
{
    // Clearing and setting share one transaction, so a failure rolls both back and the mark never
    // ends up on two links or none.
    Transaction transaction(db);
    ClearGarageLinkMark(db, garageId, mark, linkId, today, userId);
    Statement q = db.prepare(QStringLiteral("UPDATE tbl_journal_garages_owners SET \ndu=:today,\nuu=:user,\n%1=1\nWHERE id=:id").arg(MarkColumn(mark)));
    q.bind(":today", today).bind(":user", userId).bind(":id", linkId).exec();
    transaction.commit();
}

void DeleteAbandonedGarageRows(Database &db, int garageId)
{
    Transaction transaction(db);
    for (const char *table : {"tbl_journal_garages_owners", "tbl_journal_garages_vehicles", "tbl_journal_payments"}) {
        // Rows are removed only when no catalog row for the space exists, so for a space still in
        // the catalog nothing is deleted; the one :garage binding serves both places.
        Statement q = db.prepare(QStringLiteral("DELETE FROM %1 WHERE (garage_id=:garage)\n"
                                                "AND NOT EXISTS (SELECT 1 FROM tbl_catalog_garages WHERE id=:garage)")
                                     .arg(QLatin1String(table)));
        q.bind(":garage", garageId).exec();
    }
    // All three tables are cleared in one commit, or none is when any delete fails.
    transaction.commit();
}
