// The records' reads and writes without a window: every record goes in with
// named columns and comes back as it was handed over, texts trimmed, empty
// dates and sums as NULL; an update writes what it is given; a soft-deleted
// row is still read by id.

#include "catalogs/records/CatalogRecords.h"
#include "catalogs/records/ChargeRecord.h"
#include "catalogs/records/NamedRecords.h"
#include "core/db/Database.h"
#include "core/db/Records.h"
#include "core/db/Schema.h"
#include "core/db/Users.h"
#include "journals/records/GarageLinkRecords.h"
#include "journals/records/PaymentRecords.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace {
// The date every save in these tests is stamped with; it comes back as dc "2026-03-15" in
// stampsAndKeptColumns, and later days there are counted from it.
const QDate kToday(2026, 3, 15);
// The user id stamped with each save unless a test passes another; it reads back as uc "7".
constexpr int kUser = 7;

using RecordCheck = std::function<void(Database &db)>;

// Adds `added`, reads it back as `addedRead`, updates it to `edited`, reads
// `editedRead`, then marks the row deleted and reads it once more.
template <typename R>
RecordCheck RoundTrip(const QString &table, int id, R added, R addedRead, R edited, R editedRead,
                      std::function<std::optional<R>(Database &, int)> read,
                      std::function<void(Database &, const R &, bool, const QDate &, int)> save)
{
    // Both saves take the same date and user, first as an insert and then as an update of the same
    // id. The read after the delete must still equal editedRead, so is_del alone does not hide a
    // row from a read by id. id + 1 has no row, so the read must give an empty optional.
    return [=](Database &db) {
        save(db, added, true, kToday, kUser);
        QVERIFY(read(db, id) == addedRead);
        save(db, edited, false, kToday, kUser);
        QVERIFY(read(db, id) == editedRead);
        // Sets is_del directly, without the du and uu stamps SoftDeleteRecord adds. The table name
        // is pasted into the SQL, and only the id is bound.
        db.prepare(QStringLiteral("UPDATE %1 SET is_del=1 WHERE id=?1").arg(table)).bindInt(1, id).exec();
        QVERIFY(read(db, id) == editedRead);
        QVERIFY(!read(db, id + 1));
    };
}

// For records that read back exactly as handed over: added and edited also serve as the expected
// reads.
template <typename R>
RecordCheck RoundTrip(const QString &table, int id, R added, R edited, std::function<std::optional<R>(Database &, int)> read,
                      std::function<void(Database &, const R &, bool, const QDate &, int)> save)
{
    // Passes added twice and edited twice, so each read must equal what was saved.
    return RoundTrip<R>(table, id, added, added, edited, edited, read, save);
}

// Wraps ReadCharge so that it fits the read signature RoundTrip takes.
std::optional<ChargeRecord> ReadChargeOnly(Database &db, int id) { return ReadCharge(db, id); }
void SaveChargeWhole(Database &db, const ChargeRecord &charge, bool isNew, const QDate &today, int userId)
{
    // Saves with false and no accruals, and fails the test unless the result is Saved. A failed
    // QCOMPARE returns from this helper only, not from the test that called it.
    QCOMPARE(SaveCharge(db, charge, isNew, false, ChargeAccruals(), today, userId), ChargeSaveResult::Saved);
}
} // namespace

// Needed so QTest::addColumn and QFETCH can carry these types as data columns.
Q_DECLARE_METATYPE(RecordCheck)
Q_DECLARE_METATYPE(std::optional<PaymentRecord>)

class RecordsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void roundTrip_data();
    void roundTrip();
    void stampsAndKeptColumns();
    void paymentRecord_data();
    void paymentRecord();
    void payerName_data();
    void payerName();
    void cooperativeDetails();

private:
    // Holds the database file, so each test starts with a new file that is removed in cleanup.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Database> db;
};

// Runs before each test: a fresh database file with the whole schema created.
void RecordsTest::init()
{
    dir = std::make_unique<QTemporaryDir>();
    db = std::make_unique<Database>();
    db->open(dir->filePath(QStringLiteral("records.db")));
    CreateSchema(*db);
}

void RecordsTest::cleanup()
{
    // The database is released before its directory, so the file is closed before the directory
    // goes.
    db.reset();
    dir.reset();
}

// Each row is a whole check, built here and run against the fresh database in roundTrip.
void RecordsTest::roundTrip_data()
{
    QTest::addColumn<RecordCheck>("check");
    const auto text = [](const char *t) { return QString::fromUtf8(t); };

    const QString methods = QStringLiteral("tbl_catalog_methods");
    const auto readMethod = [methods](Database &db, int id) { return ReadNamedRecord(db, methods, id); };
    const auto saveMethod = [methods](Database &db, const NamedRecord &r, bool isNew, const QDate &today, int userId) {
        SaveNamedRecord(db, methods, r, isNew, today, userId);
    };
    // Surrounding spaces are trimmed on save: "  Покупка " reads back as "Покупка", and " с рук "
    // as "с рук".
    const NamedRecord method{3, text("  Покупка "), text(" с рук ")};
    const NamedRecord methodRead{3, text("Покупка"), text("с рук")};
    // The empty comment on edit must read back as a null QString.
    const NamedRecord methodEdited{3, text("Наследство"), QString()};
    QTest::newRow("named, texts trimmed") << RoundTrip<NamedRecord>(methods, 3, method, methodRead, methodEdited, methodEdited,
                                                                     readMethod, saveMethod);

    // An edit leaves the balance as the garage was added with it.
    const GarageRecord garage{5, text("A-5"), 2, Money::fromKopecks(-1250), text("угол")};
    // The edit hands over a balance of 999 kopecks, which the update does not write.
    const GarageRecord garageEdited{5, text("A-6"), 1, Money::fromKopecks(999), QString()};
    GarageRecord garageEditedRead = garageEdited;
    // So the read after the edit keeps the -1250 kopecks the garage was added with.
    garageEditedRead.balance = garage.balance;
    QTest::newRow("garage, balance only on add")
        << RoundTrip<GarageRecord>(QStringLiteral("tbl_catalog_garages"), 5, garage, garage, garageEdited, garageEditedRead, ReadGarage,
                                   SaveGarage);

    const VehicleRecord vehicle{2, text("А123ВС 77"), text("Лада"), 4, QString()};
    const VehicleRecord vehicleEdited{2, text("Х001ХХ 99"), text("Волга"), 9, text("синяя")};
    QTest::newRow("vehicle") << RoundTrip<VehicleRecord>(QStringLiteral("tbl_catalog_vehicles"), 2, vehicle, vehicleEdited, ReadVehicle,
                                                         SaveVehicle);

    const OwnerRecord owner{1, text("Иванов И.И."), QDate(1970, 2, 28), text("ул. Лесная, 1"), text("123-45-67"),
                            text("+7 900 000-00-00"), text("ii@example.org"), text("4500 123456"), QDate(2015, 6, 1), text("ОВД"), 2,
                            text("член правления")};
    OwnerRecord ownerEdited = owner;
    // Invalid dates on edit must read back as invalid, which is how the empty dates round-trip.
    ownerEdited.birth = QDate();
    ownerEdited.passDate = QDate();
    ownerEdited.privilegeId = 3;
    QTest::newRow("owner, dates cleared") << RoundTrip<OwnerRecord>(QStringLiteral("tbl_catalog_owners"), 1, owner, ownerEdited, ReadOwner,
                                                                     SaveOwner);

    // The sum is given in kopecks: 123456 is 1234.56, and it must come back exact.
    const ChargeRecord charge{4, ChargeType::Income, text("Членский взнос"), ChargeFrequency::Monthly, QDate(2026, 1, 31), Money::fromKopecks(123456), QString()};
    const ChargeRecord chargeEdited{4, ChargeType::Expense, text("Свет"), ChargeFrequency::OneTime, QDate(2026, 4, 1), Money::fromKopecks(1), text("разовый")};
    QTest::newRow("charge, sum in kopecks") << RoundTrip<ChargeRecord>(QStringLiteral("tbl_catalog_orders"), 4, charge, chargeEdited,
                                                                       ReadChargeOnly, SaveChargeWhole);

    const OwnerLinkRecord ownerLink{6, 5, 1, true, false, QDate(2020, 5, 1), 2, QDate(), text("доля")};
    const OwnerLinkRecord ownerLinkEnded{6, 5, 3, false, true, QDate(2020, 5, 2), 1, QDate(2025, 12, 31), QString()};
    QTest::newRow("owner link, ended by a finish date")
        << RoundTrip<OwnerLinkRecord>(QStringLiteral("tbl_journal_garages_owners"), 6, ownerLink, ownerLinkEnded, ReadOwnerLink,
                                      SaveOwnerLink);

    const VehicleLinkRecord vehicleLink{8, 5, 2, QDate(2021, 1, 1), QDate(), QString()};
    const VehicleLinkRecord vehicleLinkEnded{8, 5, 3, QDate(2021, 1, 2), QDate(2022, 7, 7), text("продана")};
    QTest::newRow("vehicle link") << RoundTrip<VehicleLinkRecord>(QStringLiteral("tbl_journal_garages_vehicles"), 8, vehicleLink,
                                                                  vehicleLinkEnded, ReadVehicleLink, SaveVehicleLink);

    // The stored password is never read back; an empty one on edit keeps it.
    const UserRecord user{2, text("admin"), text("hash1"), Access::Full, QString()};
    const UserRecord userRead{2, text("admin"), QString(), Access::Full, QString()};
    const UserRecord userEdited{2, text("kassa"), QString(), Access::Limited, text("касса")};
    const auto saveUser = [](Database &db, const UserRecord &r, bool isNew, const QDate &today, int userId) {
        SaveUser(db, r, isNew, today, userId);
        // After each save, add and edit alike, the stored password is checked. The edit hands over
        // an empty one, so "hash1" still being stored shows the edit kept it.
        Statement q = db.prepare(QStringLiteral("SELECT password FROM tbl_catalog_users WHERE id=?1"));
        q.bindInt(1, r.id);
        QVERIFY(q.step());
        QCOMPARE(q.text(QStringLiteral("password")), QStringLiteral("hash1"));
    };
    QTest::newRow("user") << RoundTrip<UserRecord>(QStringLiteral("tbl_catalog_users"), 2, user, userRead, userEdited, userEdited, ReadUser,
                                                   saveUser);

    const GskRecord gsk{text("ГСК «Мотор»"), text("пр. Мира, 3"), text("1"), text("2"), text("gsk@example.org"), text("1234567890"),
                        text("123456789"), text("р/с 40703\nБИК 044525225"), 1, 2, QString()};
    GskRecord gskEdited = gsk;
    gskEdited.bossId = 3;
    gskEdited.bank.clear();
    // The details have no row but 1.
    const auto readGsk = [](Database &db, int id) { return id == 1 ? ReadGsk(db) : std::nullopt; };
    // With readGsk, the check of id + 1, which is 2, gives no record.
    QTest::newRow("cooperative's details") << RoundTrip<GskRecord>(QStringLiteral("tbl_catalog_gsk"), 1, gsk, gskEdited, readGsk, SaveGsk);
}

void RecordsTest::roundTrip()
{
    QFETCH(RecordCheck, check);
    check(*db);
}

void RecordsTest::stampsAndKeptColumns()
{
    // An insert stamps dc and uc and leaves du and uu empty; an update stamps
    // du and uu and keeps dc, uc and is_del.
    const QDate editDay = kToday.addDays(3);
    // Inserted on kToday by user 7.
    SaveVehicle(*db, {1, QStringLiteral("А1"), QStringLiteral("Лада"), 1, QString()}, true, kToday, kUser);
    const auto stamps = [this] {
        Statement q = db->prepare(QStringLiteral("SELECT dc, uc, du, uu, is_del FROM tbl_catalog_vehicles WHERE id=1"));
        q.step();
        return QStringList{q.text(QStringLiteral("dc")), q.text(QStringLiteral("uc")), q.text(QStringLiteral("du")),
                           q.text(QStringLiteral("uu")), q.text(QStringLiteral("is_del"))};
    };
    // A null du and uu read as empty texts; is_del starts at "0".
    QCOMPARE(stamps(), (QStringList{QStringLiteral("2026-03-15"), QStringLiteral("7"), QString(), QString(), QStringLiteral("0")}));
    // Updated three days later, 2026-03-18, by user 9.
    SaveVehicle(*db, {1, QStringLiteral("А2"), QStringLiteral("Лада"), 1, QString()}, false, editDay, 9);
    QCOMPARE(stamps(), (QStringList{QStringLiteral("2026-03-15"), QStringLiteral("7"), QStringLiteral("2026-03-18"), QStringLiteral("9"),
                                    QStringLiteral("0")}));
    // A soft delete stamps du and uu too and keeps dc and uc.
    SoftDeleteRecord(*db, QStringLiteral("tbl_catalog_vehicles"), 1, editDay.addDays(1), 4);
    // Soft-deleted one day after that, 2026-03-19, by user 4; is_del becomes "1".
    QCOMPARE(stamps(), (QStringList{QStringLiteral("2026-03-15"), QStringLiteral("7"), QStringLiteral("2026-03-19"), QStringLiteral("4"),
                                    QStringLiteral("1")}));
}

void RecordsTest::paymentRecord_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<std::optional<PaymentRecord>>("expected");
    const PaymentRecord accrual{10, 5, 4, QStringLiteral("Свет"), ChargeType::Expense, ChargeFrequency::Weekly, QDate(2026, 1, 31), Money::fromKopecks(123456),
                                QDate(2026, 2, 1), Money::fromKopecks(123456), QStringLiteral("наличными")};
    // Row 10 is marked deleted, yet it must still be read by its id.
    QTest::newRow("paid accrual with its charge, deleted") << qint64(10) << std::optional(accrual);
    const PaymentRecord balance{11, 0, 0, QString(), std::nullopt, std::nullopt, QDate(), Money::fromKopecks(-50), QDate(), std::nullopt, QString()};
    // Row 11 has garage 0 and charge 0, and its charge fields must read as empty.
    QTest::newRow("balance row, no charge") << qint64(11) << std::optional(balance);
    // No row 12 is inserted, so the read must give nothing.
    QTest::newRow("missing") << qint64(12) << std::optional<PaymentRecord>();
}

void RecordsTest::paymentRecord()
{
    QFETCH(qint64, id);
    QFETCH(std::optional<PaymentRecord>, expected);
    // Charge 4 is dated 2026-01-01 with a sum of 100 kopecks. Row 10's expected name, type and
    // frequency ("Свет", Expense, Weekly) match this charge. Its expected date and sum, 2026-01-31
    // and 123456, match the payment row instead.
    SaveChargeWhole(*db, {4, ChargeType::Expense, QStringLiteral("Свет"), ChargeFrequency::Weekly, QDate(2026, 1, 1), Money::fromKopecks(100), QString()}, true, kToday, kUser);
    const QString insert = QStringLiteral("INSERT INTO tbl_journal_payments (id, garage_id, order_id, order_date, order_sum, pay_date,\n"
                                          "pay_sum, comment, is_del, dc, uc) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)");
    db->prepare(insert)
        .bindInt(1, 10)
        .bindInt(2, 5)
        .bindInt(3, 4)
        .bindDate(4, QDate(2026, 1, 31))
        .bindMoney(5, Money::fromKopecks(123456))
        .bindDate(6, QDate(2026, 2, 1))
        .bindMoney(7, Money::fromKopecks(123456))
        .bindText(8, QStringLiteral("наличными"))
        .bindBool(9, true)
        .bindDate(10, kToday)
        .bindInt(11, kUser)
        .exec();
    Statement balance = db->prepare(insert);
    // Parameters 7 and 8 are never bound, and the expected balance record has no pay sum and an
    // empty comment.
    balance.bindInt(1, 11).bindInt(2, 0).bindInt(3, 0).bindDate(4, QDate()).bindMoney(5, Money::fromKopecks(-50));
    balance.bindDate(6, QDate()).bindBool(9, false).bindDate(10, kToday).bindInt(11, kUser).exec();
    QVERIFY(ReadPaymentRecord(*db, id) == expected);
}

// Garage 5 reads as its own name. Garage 0 reads as the cooperative's name, or as "ГСК" when no
// details were saved.
void RecordsTest::payerName_data()
{
    QTest::addColumn<bool>("details");
    QTest::addColumn<int>("garageId");
    QTest::addColumn<QString>("expected");
    QTest::newRow("garage") << true << 5 << QStringLiteral("A-5");
    QTest::newRow("cooperative") << true << 0 << QStringLiteral("ГСК «Мотор»");
    QTest::newRow("cooperative before its details") << false << 0 << QStringLiteral("ГСК");
}

void RecordsTest::payerName()
{
    QFETCH(bool, details);
    QFETCH(int, garageId);
    QFETCH(QString, expected);
    // Saved with an empty balance; only the name matters to the reads below.
    SaveGarage(*db, {5, QStringLiteral("A-5"), 1, Money(), QString()}, true, kToday, kUser);
    if (details)
        SaveGsk(*db, {QStringLiteral("ГСК «Мотор»"), {}, {}, {}, {}, {}, {}, {}, 0, 0, {}}, true, kToday, kUser);
    QCOMPARE(ReadPayerName(*db, garageId), expected);
}

void RecordsTest::cooperativeDetails()
{
    // A fresh schema has no details. SaveGsk adds them, and a soft delete of row 1 removes them
    // again. This differs from the reads by id in roundTrip, which still return soft-deleted rows.
    QVERIFY(!HasCooperativeDetails(*db));
    SaveGsk(*db, {QStringLiteral("ГСК"), {}, {}, {}, {}, {}, {}, {}, 0, 0, {}}, true, kToday, kUser);
    QVERIFY(HasCooperativeDetails(*db));
    SoftDeleteRecord(*db, QStringLiteral("tbl_catalog_gsk"), 1, kToday, kUser);
    QVERIFY(!HasCooperativeDetails(*db));
}

// Runs the tests with no GUI application object, so no window or display is needed.
QTEST_GUILESS_MAIN(RecordsTest)
#include "tst_records.moc"
