// The garages journal over 10,000 garages (each with an owner and a
// responsible person) and 1,000,000 payment rows, opened as the real view
// offscreen and re-queried after an edit of a garage, timed against the
// limit: the journal's own SELECT stepped once through the SQLite C API into
// plain vectors, in the same run. Each figure is the best of two runs over
// the best of three limits. The debts shown are checked against the plain
// read; the program ends with 1 when they differ.
// Usage: bench/journals [payment rows]

#include "journals/GaragesJournalFrame.h"

#include "../BenchSupport.h"

#include <cmath>
#include <unordered_map>

namespace {
constexpr int Garages = 10000;

struct PlainRow {
    long long id;
    std::string dc, name;
    long long typeId;
    double balance, debt;
    std::string comment;
    int isDel;
    std::string typeName, ownerName, responsibleName;
};

PlainRow plainRow(sqlite3_stmt *s)
{
    return {sqlite3_column_int64(s, 0), text(s, 1), text(s, 2), sqlite3_column_int64(s, 3), sqlite3_column_double(s, 4),
            sqlite3_column_double(s, 5), text(s, 6), sqlite3_column_int(s, 7), text(s, 8), text(s, 9), text(s, 10)};
}
} // namespace

int main(int argc, char *argv[])
{
    FrameBench bench(argc, argv, 1);
    const int rows = bench.rows;
    Database &db = bench.db();

    db.exec(QStringLiteral(
        "INSERT INTO tbl_catalog_garages_types VALUES (1, '2025-01-01', 0, NULL, NULL, 'Бокс', NULL, 0);"
        "INSERT INTO tbl_catalog_privileges VALUES (1, '2025-01-01', 0, NULL, NULL, 'Нет', NULL, 0);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
        "INSERT INTO tbl_catalog_garages SELECT i, '2025-01-01', 0, NULL, NULL, 'Гараж ' || i, 1, (i % 50) - 10.5, NULL, 0 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
        "INSERT INTO tbl_catalog_owners (id, dc, uc, name, privilege_id, is_del) SELECT i, '2025-01-01', 0, 'Владелец ' || i, 1, 0 FROM n;"
        // Each garage: an ended former owner, its owner, and a responsible person.
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
        "INSERT INTO tbl_journal_garages_owners (dc, uc, garage_id, owner_id, is_owner, is_responsible, start_method_id, is_del) "
        "SELECT '2025-01-01', 0, i, 1 + (i * 7) % %1, 0, 0, 1, 1 FROM n UNION ALL "
        "SELECT '2025-01-01', 0, i, i, 1, i % 2, 1, 0 FROM n UNION ALL "
        "SELECT '2025-01-01', 0, i, 1 + (i * 13) % %1, 0, 1 - i % 2, 1, 0 FROM n;")
                .arg(Garages));
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
        "INSERT INTO tbl_journal_payments SELECT i, date('2020-01-01', '+' || (i % 2000) || ' days'), 0, NULL, NULL, "
        "1 + (i * 31) % %2, CASE WHEN i % 10 = 0 THEN 0 ELSE 1 + i % 9 END, date('2020-01-01', '+' || ((i * 13) % 2400) || ' days'), "
        "(i % 997) + 0.25, CASE WHEN i % 2 = 0 THEN date('2026-01-01', '+' || (i % 300) || ' days') END, "
        "CASE WHEN i % 2 = 0 THEN (i % 997) + 0.25 ELSE 0 END, 1, NULL, i % 2 FROM n")
                .arg(rows)
                .arg(Garages));

    const QByteArray sql = TGaragesJournalFrame::JournalSelect(false).toUtf8();
    std::vector<PlainRow> plain;
    const double limit = bestPlainRead(db, sql, plain, plainRow);

    TGaragesJournalFrame *frame = nullptr;
    const double open = FrameBench::openBestOfTwo<TGaragesJournalFrame>(frame, 1200, 700, [](auto *f) { return f->Grid->viewport(); });

    ListModel *list = frame->MainQuery;
    if (list->rowCount() != int(plain.size()))
        return differs("journals", "the row count");
    std::unordered_map<long long, const PlainRow *> byId;
    for (const PlainRow &p : plain)
        byId[p.id] = &p;
    for (int r : {0, list->rowCount() / 2, list->rowCount() - 1}) {
        const PlainRow *p = byId.at(list->id(r));
        if (list->field(r, QStringLiteral("debt")).value<Money>().kopecks() != std::llround(p->debt * 100)
            || list->field(r, QStringLiteral("garage_owner_name")).toString().toStdString() != p->ownerName)
            return differs("journals", "a row");
    }

    // After the garage form saved a garage: the list is read again and returns to it.
    const int edited = Garages / 2;
    frame->Grid->focusId(edited);
    int step = 0;
    const double requery = bestOfTwo([&] {
        Statement q = db.prepare(QStringLiteral("UPDATE tbl_catalog_garages SET name=?1 WHERE id=?2"));
        q.bindText(1, QStringLiteral("Гараж изменён %1").arg(++step)).bindInt(2, edited).exec();
        CurrentRecordID = edited;
    }, [&] {
        frame->ExecuteSQL();
        draw(frame->Grid->viewport());
    });
    if (frame->Grid->focusedId() != edited)
        return fail("journals", "the edited garage is not focused");

    std::printf("garages_open_ratio: %.3f\n", open / limit);
    std::printf("garages_requery_ratio: %.3f\n", requery / limit);
    std::fprintf(stderr, "garages %d, payment rows %d, limit %.3f s, open %.3f s, re-query %.3f s\n", Garages, rows, limit, open,
                 requery);
    frame->DestroyFrame();
    return 0;
}
