#pragma once
// A garage's owner links and vehicle links as their forms show and save
// them. Each is read by id, deleted or not; a save adds the link (isNew) or
// updates it. A link saved with a finish date has ended (is_del 1).

#include <QDate>
#include <QString>
#include <optional>

class Database;

struct OwnerLinkRecord {
    int id = 0;
    int garageId = 0;
    int ownerId = 0;
    bool isOwner = false;
    bool isResponsible = false;
    QDate startDate;
    int startMethodId = 0;
    QDate finishDate; // invalid: the link goes on
    QString comment;
    bool operator==(const OwnerLinkRecord &) const = default;
};

std::optional<OwnerLinkRecord> ReadOwnerLink(Database &db, int id);
// In one transaction: a mark the link carries is taken from the garage's
// other links that carry it, then the link is written.
void SaveOwnerLink(Database &db, const OwnerLinkRecord &link, bool isNew, const QDate &today, int userId);

struct VehicleLinkRecord {
    int id = 0;
    int garageId = 0;
    int vehicleId = 0;
    QDate startDate;
    QDate finishDate; // invalid: the vehicle still stands there
    QString comment;
    bool operator==(const VehicleLinkRecord &) const = default;
};

std::optional<VehicleLinkRecord> ReadVehicleLink(Database &db, int id);
void SaveVehicleLink(Database &db, const VehicleLinkRecord &link, bool isNew, const QDate &today, int userId);

// The catalog whose rows a kind of link ties to a garage, and the table of
// those links, each with its alias in the lookup's query.
struct GarageLinkTarget {
    QString catalog, catalogAlias;
    QString links, linksAlias;
    QString linkColumn; // the column of `links` that names the catalog row
};
extern const GarageLinkTarget OwnerLinkTarget;
extern const GarageLinkTarget VehicleLinkTarget;
// What a link form's lookup offers: every row of the catalog; for a new link
// only the rows without a link to the garage that is not deleted, the
// garage's id bound by the name :garage_id.
QString LinkTargetsSql(const GarageLinkTarget &target);
QString UnlinkedTargetsSql(const GarageLinkTarget &target);
