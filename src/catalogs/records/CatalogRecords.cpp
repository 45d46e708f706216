#include "catalogs/records/CatalogRecords.h"

#include "core/base/SqlFormat.h"
#include "core/db/Database.h"

std::optional<GarageRecord> ReadGarage(Database &db, int id)
{
    Statement q = db.prepare(QStringLiteral("SELECT name, garage_type_id, balance, comment\nFROM tbl_catalog_garages\nWHERE id=?1"));
    q.bindInt(1, id);
    if (!q.step())
        return std::nullopt;
    return GarageRecord{id, q.text(QStringLiteral("name")), int(q.integer(QStringLiteral("garage_type_id"))),
                        q.money(QStringLiteral("balance")), q.text(QStringLiteral("comment"))};
}

void SaveGarage(Database &db, const GarageRecord &garage, bool isNew, const QDate &today, int userId)
{
    Statement q = db.prepare(isNew ? QStringLiteral("INSERT INTO tbl_catalog_garages\n"
                                                    "(id, dc, uc, du, uu, name, garage_type_id, balance, comment, is_del)\n"
                                                    "VALUES (?1, ?2, ?3, NULL, NULL, ?4, ?5, ?7, ?6, 0)")
                                   : QStringLiteral("UPDATE tbl_catalog_garages SET\ndu=?2,\nuu=?3,\nname=?4,\ngarage_type_id=?5,\n"
                                                    "comment=?6\nWHERE id=?1"));
    q.bindInt(1, garage.id)
        .bindDate(2, today)
        .bindInt(3, userId)
        .bindText(4, TrimSQLText(garage.name))
        .bindInt(5, garage.garageTypeId)
        .bindText(6, TrimSQLText(garage.comment));
    if (isNew)
        q.bindMoney(7, garage.balance);
    q.exec();
}

std::optional<VehicleRecord> ReadVehicle(Database &db, int id)
{
    Statement q = db.prepare(QStringLiteral("SELECT name, brand, owner_id, comment\nFROM tbl_catalog_vehicles\nWHERE id=?1"));
    q.bindInt(1, id);
    if (!q.step())
        return std::nullopt;
    return VehicleRecord{id, q.text(QStringLiteral("name")), q.text(QStringLiteral("brand")), int(q.integer(QStringLiteral("owner_id"))),
                         q.text(QStringLiteral("comment"))};
}

void SaveVehicle(Database &db, const VehicleRecord &vehicle, bool isNew, const QDate &today, int userId)
{
    Statement q = db.prepare(isNew ? QStringLiteral("INSERT INTO tbl_catalog_vehicles\n"
                                                    "(id, dc, uc, du, uu, name, brand, owner_id, comment, is_del)\n"
                                                    "VALUES (?1, ?2, ?3, NULL, NULL, ?4, ?5, ?6, ?7, 0)")
                                   : QStringLiteral("UPDATE tbl_catalog_vehicles SET\ndu=?2,\nuu=?3,\nname=?4,\nbrand=?5,\n"
                                                    "owner_id=?6,\ncomment=?7\nWHERE id=?1"));
    q.bindInt(1, vehicle.id)
        .bindDate(2, today)
        .bindInt(3, userId)
        .bindText(4, TrimSQLText(vehicle.name))
        .bindText(5, TrimSQLText(vehicle.brand))
        .bindInt(6, vehicle.ownerId)
        .bindText(7, TrimSQLText(vehicle.comment))
        .exec();
}

std::optional<OwnerRecord> ReadOwner(Database &db, int id)
{
    Statement q = db.prepare(QStringLiteral("SELECT name, birth, address, tel_home, tel_mob, email, pass_num, pass_date, pass_issue,\n"
                                            "privilege_id, comment\nFROM tbl_catalog_owners\nWHERE id=?1"));
    q.bindInt(1, id);
    if (!q.step())
        return std::nullopt;
    OwnerRecord owner;
    owner.id = id;
    owner.name = q.text(QStringLiteral("name"));
    owner.birth = q.date(QStringLiteral("birth"));
    owner.address = q.text(QStringLiteral("address"));
    owner.telHome = q.text(QStringLiteral("tel_home"));
    owner.telMob = q.text(QStringLiteral("tel_mob"));
    owner.email = q.text(QStringLiteral("email"));
    owner.passNum = q.text(QStringLiteral("pass_num"));
    owner.passDate = q.date(QStringLiteral("pass_date"));
    owner.passIssue = q.text(QStringLiteral("pass_issue"));
    owner.privilegeId = int(q.integer(QStringLiteral("privilege_id")));
    owner.comment = q.text(QStringLiteral("comment"));
    return owner;
}

void SaveOwner(Database &db, const OwnerRecord &owner, bool isNew, const QDate &today, int userId)
{
    Statement q = db.prepare(
        isNew ? QStringLiteral("INSERT INTO tbl_catalog_owners\n(id, dc, uc, du, uu, name, birth, address, tel_home, tel_mob, email,\n"
                               "pass_num, pass_date, pass_issue, privilege_id, comment, is_del)\n"
                               "VALUES (?1, ?2, ?3, NULL, NULL, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, 0)")
              : QStringLiteral("UPDATE tbl_catalog_owners SET\ndu=?2,\nuu=?3,\nname=?4,\nbirth=?5,\naddress=?6,\ntel_home=?7,\n"
                               "tel_mob=?8,\nemail=?9,\npass_num=?10,\npass_date=?11,\npass_issue=?12,\nprivilege_id=?13,\n"
                               "comment=?14\nWHERE id=?1"));
    q.bindInt(1, owner.id)
        .bindDate(2, today)
        .bindInt(3, userId)
        .bindText(4, TrimSQLText(owner.name))
        .bindDate(5, owner.birth)
        .bindText(6, TrimSQLText(owner.address))
        .bindText(7, TrimSQLText(owner.telHome))
        .bindText(8, TrimSQLText(owner.telMob))
        .bindText(9, TrimSQLText(owner.email))
        .bindText(10, TrimSQLText(owner.passNum))
        .bindDate(11, owner.passDate)
        .bindText(12, TrimSQLText(owner.passIssue))
        .bindInt(13, owner.privilegeId)
        .bindText(14, TrimSQLText(owner.comment))
        .exec();
}

std::optional<GskRecord> ReadGsk(Database &db)
{
    Statement q = db.prepare(QStringLiteral("SELECT name, address, tel_gor, tel_mob, email, inn, kpp, bank, boss_id, accountant_id,\n"
                                            "comment\nFROM tbl_catalog_gsk\nWHERE id=1"));
    if (!q.step())
        return std::nullopt;
    GskRecord gsk;
    gsk.name = q.text(QStringLiteral("name"));
    gsk.address = q.text(QStringLiteral("address"));
    gsk.telGor = q.text(QStringLiteral("tel_gor"));
    gsk.telMob = q.text(QStringLiteral("tel_mob"));
    gsk.email = q.text(QStringLiteral("email"));
    gsk.inn = q.text(QStringLiteral("inn"));
    gsk.kpp = q.text(QStringLiteral("kpp"));
    gsk.bank = q.text(QStringLiteral("bank"));
    gsk.bossId = int(q.integer(QStringLiteral("boss_id")));
    gsk.accountantId = int(q.integer(QStringLiteral("accountant_id")));
    gsk.comment = q.text(QStringLiteral("comment"));
    return gsk;
}

void SaveGsk(Database &db, const GskRecord &gsk, bool isNew, const QDate &today, int userId)
{
    Statement q = db.prepare(
        isNew ? QStringLiteral("INSERT INTO tbl_catalog_gsk\n(id, dc, uc, du, uu, name, address, tel_gor, tel_mob, email, inn, kpp,\n"
                               "bank, boss_id, accountant_id, comment, is_del)\n"
                               "VALUES (1, ?1, ?2, NULL, NULL, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, 0)")
              : QStringLiteral("UPDATE tbl_catalog_gsk SET\ndu=?1,\nuu=?2,\nname=?3,\naddress=?4,\ntel_gor=?5,\ntel_mob=?6,\n"
                               "email=?7,\ninn=?8,\nkpp=?9,\nbank=?10,\nboss_id=?11,\naccountant_id=?12,\ncomment=?13\nWHERE id=1"));
    q.bindDate(1, today)
        .bindInt(2, userId)
        .bindText(3, TrimSQLText(gsk.name))
        .bindText(4, TrimSQLText(gsk.address))
        .bindText(5, TrimSQLText(gsk.telGor))
        .bindText(6, TrimSQLText(gsk.telMob))
        .bindText(7, TrimSQLText(gsk.email))
        .bindText(8, TrimSQLText(gsk.inn))
        .bindText(9, TrimSQLText(gsk.kpp))
        .bindText(10, TrimSQLText(gsk.bank))
        .bindInt(11, gsk.bossId)
        .bindInt(12, gsk.accountantId)
        .bindText(13, TrimSQLText(gsk.comment))
        .exec();
}
