#pragma once
// The rows of the garages, vehicles and owners catalogs and the
// cooperative's details, as their forms show and save them. Each is read by
// id, deleted or not; a save adds the row (isNew) or updates it, with its
// texts trimmed and an invalid date written as NULL.

#include "core/base/Money.h"

#include <QDate>
#include <QString>
#include <optional>

class Database;

struct GarageRecord {
    int id = 0;
    QString name;
    int garageTypeId = 0;
    Money balance; // written only when the garage is added
    QString comment;
    bool operator==(const GarageRecord &) const = default;
};

std::optional<GarageRecord> ReadGarage(Database &db, int id);
// The balance is left alone on edit: only money operations change it afterwards.
void SaveGarage(Database &db, const GarageRecord &garage, bool isNew, const QDate &today, int userId);

struct VehicleRecord {
    int id = 0;
    QString name; // the registration number
    QString brand;
    int ownerId = 0;
    QString comment;
    bool operator==(const VehicleRecord &) const = default;
};

std::optional<VehicleRecord> ReadVehicle(Database &db, int id);
void SaveVehicle(Database &db, const VehicleRecord &vehicle, bool isNew, const QDate &today, int userId);

struct OwnerRecord {
    int id = 0;
    QString name;
    QDate birth;
    QString address;
    QString telHome;
    QString telMob;
    QString email;
    QString passNum;
    QDate passDate;
    QString passIssue;
    int privilegeId = 0;
    QString comment;
    bool operator==(const OwnerRecord &) const = default;
};

std::optional<OwnerRecord> ReadOwner(Database &db, int id);
void SaveOwner(Database &db, const OwnerRecord &owner, bool isNew, const QDate &today, int userId);

// The cooperative's details: the one row of tbl_catalog_gsk, always id 1.
struct GskRecord {
    QString name;
    QString address;
    QString telGor;
    QString telMob;
    QString email;
    QString inn;
    QString kpp;
    QString bank;
    int bossId = 0;
    int accountantId = 0;
    QString comment;
    bool operator==(const GskRecord &) const = default;
};

std::optional<GskRecord> ReadGsk(Database &db);
void SaveGsk(Database &db, const GskRecord &gsk, bool isNew, const QDate &today, int userId);
