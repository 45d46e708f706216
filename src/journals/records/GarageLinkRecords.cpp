/*
 * Builds the SQL that lists the catalog rows a garage link may point to, and reads and writes
 * owner and vehicle link rows through two column maps over their journal tables. Each map pairs a
 * column name with a record member; garage_id is marked InsertOnly, and is_del is marked WriteOnly
 * and takes its value from Ended rather than from a member. SaveOwnerLink runs ClearGarageLinkMark
 * for each mark the link carries and then writes the row, all in one transaction that is committed
 * only after every step has returned. SaveVehicleLink writes the row alone, with no mark clearing
 * and no transaction of its own.
 */
#include "journals/records/GarageLinkRecords.h"

#include "core/db/GarageRecords.h"
#include "core/db/RecordTable.h"

// Owner catalog aliased cow, link journal aliased jgo, and owner_id as the column naming the
// catalog row; both the lookup's SELECT and its NOT EXISTS use these names.
const GarageLinkTarget OwnerLinkTarget{QStringLiteral("tbl_catalog_owners"), QStringLiteral("cow"),
                                       QStringLiteral("tbl_journal_garages_owners"), QStringLiteral("jgo"), QStringLiteral("owner_id")};
const GarageLinkTarget VehicleLinkTarget{QStringLiteral("tbl_catalog_vehicles"), QStringLiteral("cv"),
                                         QStringLiteral("tbl_journal_garages_vehicles"), QStringLiteral("jgv"), QStringLiteral("vehicle_id")};

QString LinkTargetsSql(const GarageLinkTarget &target)
{
    // The alias fills %1 twice, so for OwnerLinkTarget this gives "SELECT\n  cow.*\nFROM
    // tbl_catalog_owners cow", every column of every catalog row.
    return QStringLiteral("SELECT\n  %1.*\nFROM %2 %1").arg(target.catalogAlias, target.catalog);
}

QString UnlinkedTargetsSql(const GarageLinkTarget &target)
{
    // For VehicleLinkTarget the appended test reads (NOT
    // jgv.is_del)AND(jgv.vehicle_id=cv.id)AND(jgv.garage_id=:garage_id), which drops a vehicle
    // only while a link row that is not deleted ties it to that garage; ended links have is_del
    // set, so their rows come back.
    return LinkTargetsSql(target)
           + QStringLiteral("\nWHERE (NOT EXISTS (\n"
                            "SELECT * FROM %1 %2\n"
                            "WHERE (NOT %2.is_del)AND(%2.%3=%4.id)AND(%2.garage_id=:garage_id)))")
                 .arg(target.links, target.linksAlias, target.linkColumn, target.catalogAlias);
}

namespace {
// A link saved with a finish date has ended.
template <class Link>
QVariant Ended(const Link &link)
{
    // Returned as a QVariant so the column map can write it like a member value; true, and so
    // is_del 1, exactly when finishDate holds a valid date.
    return link.finishDate.isValid();
}

const RecordTable<OwnerLinkRecord> kOwnerLinks{
    QStringLiteral("tbl_journal_garages_owners"), &OwnerLinkRecord::id,
    {{"garage_id", &OwnerLinkRecord::garageId, ColumnUse::InsertOnly}, {"owner_id", &OwnerLinkRecord::ownerId},
     {"is_owner", &OwnerLinkRecord::isOwner}, {"is_responsible", &OwnerLinkRecord::isResponsible},
     {"start_date", &OwnerLinkRecord::startDate}, {"start_method_id", &OwnerLinkRecord::startMethodId},
     {"finish_date", &OwnerLinkRecord::finishDate}, {"comment", &OwnerLinkRecord::comment},
     {"is_del", &Ended<OwnerLinkRecord>, ColumnUse::WriteOnly}}};

const RecordTable<VehicleLinkRecord> kVehicleLinks{QStringLiteral("tbl_journal_garages_vehicles"), &VehicleLinkRecord::id,
                                                   {{"garage_id", &VehicleLinkRecord::garageId, ColumnUse::InsertOnly},
                                                    {"vehicle_id", &VehicleLinkRecord::vehicleId},
                                                    {"start_date", &VehicleLinkRecord::startDate},
                                                    {"finish_date", &VehicleLinkRecord::finishDate},
                                                    {"comment", &VehicleLinkRecord::comment},
                                                    {"is_del", &Ended<VehicleLinkRecord>, ColumnUse::WriteOnly}}};
} // namespace

std::optional<OwnerLinkRecord> ReadOwnerLink(Database &db, int id) { return ReadTableRecord(db, kOwnerLinks, id); }

void SaveOwnerLink(Database &db, const OwnerLinkRecord &link, bool isNew, const QDate &today, int userId)
{
    // The mark clearing and the link write share this transaction; commit runs only after both
    // have returned.
    Transaction transaction(db);
    // link.id tells ClearGarageLinkMark which link keeps the mark; today and userId go along
    // unchanged to every call.
    if (link.isOwner)
        ClearGarageLinkMark(db, link.garageId, GarageLinkMark::Owner, link.id, today, userId);
    if (link.isResponsible)
        ClearGarageLinkMark(db, link.garageId, GarageLinkMark::Responsible, link.id, today, userId);
    WriteTableRecord(db, kOwnerLinks, link.id, link, isNew, {today, userId});
    transaction.commit();
}

std::optional<VehicleLinkRecord> ReadVehicleLink(Database &db, int id) { return ReadTableRecord(db, kVehicleLinks, id); }

void SaveVehicleLink(Database &db, const VehicleLinkRecord &link, bool isNew, const QDate &today, int userId)
{
    // No transaction and no mark clearing here; a vehicle link carries neither the owner mark nor
    // the responsible mark.
    WriteTableRecord(db, kVehicleLinks, link.id, link, isNew, {today, userId});
}
