#include "journals/records/GarageLinkRecords.h"

#include "core/base/SqlFormat.h"
#include "core/db/Database.h"
#include "core/db/GarageRecords.h"

std::optional<OwnerLinkRecord> ReadOwnerLink(Database &db, int id)
{
    Statement q = db.prepare(QStringLiteral("SELECT garage_id, owner_id, is_owner, is_responsible, start_date, start_method_id,\n"
                                            "finish_date, comment\nFROM tbl_journal_garages_owners\nWHERE id=?1"));
    q.bindInt(1, id);
    if (!q.step())
        return std::nullopt;
    OwnerLinkRecord link;
    link.id = id;
    link.garageId = int(q.integer(QStringLiteral("garage_id")));
    link.ownerId = int(q.integer(QStringLiteral("owner_id")));
    link.isOwner = q.boolean(QStringLiteral("is_owner"));
    link.isResponsible = q.boolean(QStringLiteral("is_responsible"));
    link.startDate = q.date(QStringLiteral("start_date"));
    link.startMethodId = int(q.integer(QStringLiteral("start_method_id")));
    link.finishDate = q.date(QStringLiteral("finish_date"));
    link.comment = q.text(QStringLiteral("comment"));
    return link;
}

void SaveOwnerLink(Database &db, const OwnerLinkRecord &link, bool isNew, const QDate &today, int userId)
{
    Transaction transaction(db);
    if (link.isOwner)
        ClearGarageLinkMark(db, link.garageId, GarageLinkMark::Owner, link.id, today, userId);
    if (link.isResponsible)
        ClearGarageLinkMark(db, link.garageId, GarageLinkMark::Responsible, link.id, today, userId);
    Statement q = db.prepare(isNew ? QStringLiteral("INSERT INTO tbl_journal_garages_owners\n"
                                                    "(id, dc, uc, du, uu, garage_id, owner_id, is_owner, is_responsible, start_date,\n"
                                                    "start_method_id, finish_date, comment, is_del)\n"
                                                    "VALUES (?1, ?2, ?3, NULL, NULL, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)")
                                   : QStringLiteral("UPDATE tbl_journal_garages_owners SET \ndu=?2,\nuu=?3,\n"
                                                    "owner_id=?5,\nis_owner=?6,\nis_responsible=?7,\nstart_date=?8,\n"
                                                    "start_method_id=?9,\nfinish_date=?10, is_del=?12,\ncomment=?11\n"
                                                    "WHERE id=?1"));
    q.bindInt(1, link.id)
        .bindDate(2, today)
        .bindInt(3, userId)
        .bindInt(4, link.garageId)
        .bindInt(5, link.ownerId)
        .bindBool(6, link.isOwner)
        .bindBool(7, link.isResponsible)
        .bindDate(8, link.startDate)
        .bindInt(9, link.startMethodId)
        .bindDate(10, link.finishDate)
        .bindText(11, TrimSQLText(link.comment))
        .bindBool(12, link.finishDate.isValid())
        .exec();
    transaction.commit();
}

std::optional<VehicleLinkRecord> ReadVehicleLink(Database &db, int id)
{
    Statement q = db.prepare(QStringLiteral("SELECT garage_id, vehicle_id, start_date, finish_date, comment\n"
                                            "FROM tbl_journal_garages_vehicles\nWHERE id=?1"));
    q.bindInt(1, id);
    if (!q.step())
        return std::nullopt;
    return VehicleLinkRecord{id,
                             int(q.integer(QStringLiteral("garage_id"))),
                             int(q.integer(QStringLiteral("vehicle_id"))),
                             q.date(QStringLiteral("start_date")),
                             q.date(QStringLiteral("finish_date")),
                             q.text(QStringLiteral("comment"))};
}

void SaveVehicleLink(Database &db, const VehicleLinkRecord &link, bool isNew, const QDate &today, int userId)
{
    Statement q = db.prepare(isNew ? QStringLiteral("INSERT INTO tbl_journal_garages_vehicles\n"
                                                    "(id, dc, uc, du, uu, vehicle_id, garage_id, start_date, finish_date, comment, is_del)\n"
                                                    "VALUES (?1, ?2, ?3, NULL, NULL, ?5, ?4, ?6, ?7, ?8, ?9)")
                                   : QStringLiteral("UPDATE tbl_journal_garages_vehicles SET \ndu=?2,\nuu=?3,\n"
                                                    "vehicle_id=?5,\nstart_date=?6,\nfinish_date=?7, is_del=?9,\n"
                                                    "comment=?8\nWHERE id=?1"));
    q.bindInt(1, link.id)
        .bindDate(2, today)
        .bindInt(3, userId)
        .bindInt(4, link.garageId)
        .bindInt(5, link.vehicleId)
        .bindDate(6, link.startDate)
        .bindDate(7, link.finishDate)
        .bindText(8, TrimSQLText(link.comment))
        .bindBool(9, link.finishDate.isValid())
        .exec();
}
