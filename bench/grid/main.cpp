// Opens the garage types catalog over 100,000 rows and compares the time with
// the plain reading of the same SELECT through the SQLite C API into vectors.
// Prints the figures; it is not a test and asserts nothing.
// Usage: bench/grid [rows]

#include "core/widgets/CatalogFrame.h"
#include "catalogs/NameCommentCatalogs.h"

#include "../BenchSupport.h"

namespace {
struct PlainRow {
    long long id, uc, uu;
    std::string dc, du, name, comment;
    int isDel;
};

PlainRow plainRow(sqlite3_stmt *s)
{
    return {sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 2), sqlite3_column_int64(s, 4), text(s, 1),
            text(s, 3), text(s, 5), text(s, 6), sqlite3_column_int(s, 7)};
}
} // namespace

int main(int argc, char *argv[])
{
    FrameBench bench(argc, argv, 1);
    Database &db = bench.db();
    const int rows = argc > 1 ? bench.rows : 100000;
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                           "INSERT INTO tbl_catalog_garages_types "
                           "SELECT i, '2026-01-01', 0, NULL, NULL, 'Тип машиноместа № ' || ((i * 7919) % 100000), "
                           "'Примечание к типу ' || i, 0 FROM n")
                .arg(rows));
    // The garage types list's own SELECT, read plainly for comparison.
    const QString sql = QStringLiteral("SELECT * FROM tbl_catalog_garages_types cgt\nWHERE (NOT cgt.is_del)");

    // The plain rows are let go before the frame's memory is measured.
    size_t plainRows = 0;
    double limit = 0;
    {
        std::vector<PlainRow> plain;
        limit = bestPlainRead(db, sql.toUtf8(), plain, plainRow);
        plainRows = plain.size();
    }

    const long before = residentKiB();
    QElapsedTimer t;
    t.start();
    auto *frame = TGaragesTypesCatalogFrame::GetInstance();
    frame->resize(1000, 700);
    frame->show();
    QApplication::processEvents();
    const double open = double(t.nsecsElapsed()) / 1e9;
    const long after = residentKiB();

    db.exec(QStringLiteral("UPDATE tbl_catalog_garages_types SET name='Изменённый тип' WHERE id=50000"));
    CurrentRecordID = 50000;
    t.restart();
    frame->ExecuteSQL();
    QApplication::processEvents();
    const double requery = double(t.nsecsElapsed()) / 1e9;

    t.restart();
    frame->MainQuery->toggleSortColumn(2, false);
    QApplication::processEvents();
    const double sort = double(t.nsecsElapsed()) / 1e9;

    std::printf("rows: %d (plain read %zu)\n", frame->Grid->recordCount(), plainRows);
    std::printf("limit, plain SELECT into vectors: %.3f s\n", limit);
    std::printf("open the frame (query, model, first layout): %.3f s  ratio %.2f (goal <= 3)\n", open, open / limit);
    std::printf("re-query after an edit: %.3f s  ratio %.2f\n", requery, requery / limit);
    std::printf("sort by name: %.3f s\n", sort);
    std::printf("memory: %.0f bytes per row (resident growth %ld KiB)\n", double(after - before) * 1024.0 / rows,
                after - before);
    frame->DestroyFrame();
    return 0;
}
