// Opens the garage types catalog over 100,000 rows and compares the time with
// the plain reading of the same SELECT through the SQLite C API into vectors.
// Prints the figures; it is not a test and asserts nothing.

#include "core/widgets/CatalogFrame.h"
#include "core/db/DataModule.h"
#include "catalogs/GaragesTypesCatalogFrame.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"

#include <sqlcipher/sqlite3.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {
long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

struct PlainRow {
    long long id, uc, uu;
    std::string dc, du, name, comment;
    int isDel;
};

std::string columnText(sqlite3_stmt *s, int i)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(s, i));
    return p ? std::string(p, size_t(sqlite3_column_bytes(s, i))) : std::string();
}

// The limit: the same SELECT stepped into plain vectors.
double plainRead(Database &db, const QString &sql, size_t *rows)
{
    QElapsedTimer t;
    t.start();
    std::vector<PlainRow> out;
    sqlite3_stmt *s = nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3_prepare_v2(db.handle(), text.constData(), int(text.size()), &s, nullptr);
    while (sqlite3_step(s) == SQLITE_ROW)
        out.push_back({sqlite3_column_int64(s, 0), sqlite3_column_int64(s, 2), sqlite3_column_int64(s, 4), columnText(s, 1),
                       columnText(s, 3), columnText(s, 5), columnText(s, 6), sqlite3_column_int(s, 7)});
    sqlite3_finalize(s);
    *rows = out.size();
    return double(t.nsecsElapsed()) / 1e9;
}

double best(int runs, const std::function<double()> &f)
{
    double b = 1e9;
    for (int i = 0; i < runs; ++i)
        b = std::min(b, f());
    return b;
}
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    InitializeVars(dir.filePath(QStringLiteral("trellun")));
    TMainDataModule module;
    Database &db = module.Connection();
    const int rows = 100000;
    db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
                           "INSERT INTO tbl_catalog_garages_types "
                           "SELECT i, '2026-01-01', 0, NULL, NULL, 'Тип машиноместа № ' || ((i * 7919) % 100000), "
                           "'Примечание к типу ' || i, 0 FROM n")
                .arg(rows));
    // The garage types list's own SELECT, read plainly for comparison.
    const QString sql = QStringLiteral("SELECT * FROM tbl_catalog_garages_types cgt\nWHERE (NOT cgt.is_del)");

    size_t plainRows = 0;
    const double limit = best(3, [&] { return plainRead(db, sql, &plainRows); });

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
    frame->Grid->model()->toggleSortColumn(2, false);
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
    CloseLogFile(false);
    return 0;
}
