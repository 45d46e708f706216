/*
 * Binds each catalog record struct to its table through a RecordTable of column names and member
 * pointers. Each record gets a read by id and a save that stamps the row with the date and the
 * user. The cooperative's details have no id member, so every read and save of them uses the fixed
 * kGskId.
 */
#include "catalogs/records/CatalogRecords.h"

#include "core/db/RecordTable.h"

namespace {
// balance is InsertOnly, so an edit of a garage keeps the balance already stored for it.
const RecordTable<GarageRecord> kGarages{
    QStringLiteral("tbl_catalog_garages"), &GarageRecord::id,
    {{"name", &GarageRecord::name}, {"garage_type_id", &GarageRecord::garageTypeId},
     {"balance", &GarageRecord::balance, ColumnUse::InsertOnly}, {"comment", &GarageRecord::comment}}};

const RecordTable<VehicleRecord> kVehicles{QStringLiteral("tbl_catalog_vehicles"), &VehicleRecord::id,
                                           {{"name", &VehicleRecord::name}, {"brand", &VehicleRecord::brand},
                                            {"owner_id", &VehicleRecord::ownerId}, {"comment", &VehicleRecord::comment}}};

const RecordTable<OwnerRecord> kOwners{
    QStringLiteral("tbl_catalog_owners"), &OwnerRecord::id,
    {{"name", &OwnerRecord::name}, {"birth", &OwnerRecord::birth}, {"address", &OwnerRecord::address},
     {"tel_home", &OwnerRecord::telHome}, {"tel_mob", &OwnerRecord::telMob}, {"email", &OwnerRecord::email},
     {"pass_num", &OwnerRecord::passNum}, {"pass_date", &OwnerRecord::passDate}, {"pass_issue", &OwnerRecord::passIssue},
     {"privilege_id", &OwnerRecord::privilegeId}, {"comment", &OwnerRecord::comment}}};

// The details have one row, always id 1.
constexpr int kGskId = 1;
// nullptr stands where an id member would go, because GskRecord has none; the id is passed at each
// call as kGskId.
const RecordTable<GskRecord> kGsk{QStringLiteral("tbl_catalog_gsk"), nullptr,
                                  {{"name", &GskRecord::name}, {"address", &GskRecord::address}, {"tel_gor", &GskRecord::telGor},
                                   {"tel_mob", &GskRecord::telMob}, {"email", &GskRecord::email}, {"inn", &GskRecord::inn},
                                   {"kpp", &GskRecord::kpp}, {"bank", &GskRecord::bank}, {"boss_id", &GskRecord::bossId},
                                   {"accountant_id", &GskRecord::accountantId}, {"comment", &GskRecord::comment}}};
} // namespace

std::optional<GarageRecord> ReadGarage(Database &db, int id) { return ReadTableRecord(db, kGarages, id); }

void SaveGarage(Database &db, const GarageRecord &garage, bool isNew, const QDate &today, int userId)
{
    // The row is addressed by garage.id. isNew picks between adding it and updating it.
    WriteTableRecord(db, kGarages, garage.id, garage, isNew, {today, userId});
}

std::optional<VehicleRecord> ReadVehicle(Database &db, int id) { return ReadTableRecord(db, kVehicles, id); }

void SaveVehicle(Database &db, const VehicleRecord &vehicle, bool isNew, const QDate &today, int userId)
{
    WriteTableRecord(db, kVehicles, vehicle.id, vehicle, isNew, {today, userId});
}

std::optional<OwnerRecord> ReadOwner(Database &db, int id) { return ReadTableRecord(db, kOwners, id); }

void SaveOwner(Database &db, const OwnerRecord &owner, bool isNew, const QDate &today, int userId)
{
    WriteTableRecord(db, kOwners, owner.id, owner, isNew, {today, userId});
}

// The details are always read as row 1, whatever the table holds besides.
std::optional<GskRecord> ReadGsk(Database &db) { return ReadTableRecord(db, kGsk, kGskId); }

void SaveGsk(Database &db, const GskRecord &gsk, bool isNew, const QDate &today, int userId)
{
    // isNew still decides between adding and updating, even though the id written never changes.
    WriteTableRecord(db, kGsk, kGskId, gsk, isNew, {today, userId});
}
