// A list of the payments journal's shape over 1,000,000 payment rows (1,000
// garages, 10 charges, half the rows paid), opened through the real grid
// offscreen and timed against the limit: the same SELECT stepped once
// through the SQLite C API into plain vectors, in the same run. Each figure
// but the last is a ratio to that limit. Sort and search results are checked
// against the plain read; the program ends with 1 when they differ.
// Usage: bench/lists [rows]

#include "core/db/RussianCollation.h"
#include "core/widgets/DataGrid.h"
#include "core/widgets/GridHelpers.h"

#include "../BenchSupport.h"

#include <cmath>

namespace {
// The payments journal's shape with no filter and no order. The left joins keep payments whose
// garage or charge is absent, and rows with no matching charge or an order_id not above 0 get the
// third type name. plainRow reads its columns in this order, and the grid columns and the sort,
// sum and search indexes below follow it.
const char *const ListSelect =
    "SELECT\n"
    "  jp.id AS id,\n"
    "  jp.dc AS dc,\n"
    "  CASE\n"
    "    WHEN (jp.order_id>0)AND(co.order_type_id=1) THEN 'Приход'\n"
    "    WHEN (jp.order_id>0)AND(co.order_type_id=2) THEN 'Расход'\n"
    "    ELSE 'Баланс'\n"
    "  END AS order_type_name,\n"
    "  cg.name AS garage_name,\n"
    "  co.name AS order_name,\n"
    "  jp.order_date AS order_date,\n"
    "  jp.order_sum AS order_sum,\n"
    "  jp.pay_date AS pay_date,\n"
    "  jp.pay_sum AS pay_sum,\n"
    "  jp.comment AS comment,\n"
    "  jp.is_del AS is_del\n"
    "FROM\n"
    "  tbl_journal_payments jp\n"
    "LEFT OUTER JOIN\n"
    "  tbl_catalog_garages cg ON cg.id=jp.garage_id\n"
    "LEFT OUTER JOIN\n"
    "  tbl_catalog_orders co ON co.id=jp.order_id";

// This text goes into the comment of the row that sorts last, so a search started at the first row
// meets its only hit at the end.
const char *const FoundOnlyInTheLastRow = "Единственная отметка";

struct PlainRow {
    long long id;
    std::string dc, typeName, garageName, orderName, orderDate;
    double orderSum;
    std::string payDate;
    double paySum;
    std::string comment;
    int isDel;
};

// Columns are read by index in the SELECT's order; text() turns NULLs into empty strings.
PlainRow plainRow(sqlite3_stmt *s)
{
    return {sqlite3_column_int64(s, 0), text(s, 1), text(s, 2), text(s, 3), text(s, 4), text(s, 5),
            sqlite3_column_double(s, 6), text(s, 7), sqlite3_column_double(s, 8), text(s, 9), sqlite3_column_int(s, 10)};
}

// The list's sort: garage name (RUSSIAN collation), accrual date descending, id.
bool sortsBefore(const PlainRow &a, const PlainRow &b)
{
    const int c = CompareRussian(a.garageName.data(), int(a.garageName.size()), b.garageName.data(), int(b.garageName.size()));
    if (c != 0)
        return c < 0;
    // Dates are date() text of the form YYYY-MM-DD, so comparing the strings compares the days;
    // the later one comes first.
    if (a.orderDate != b.orderDate)
        return a.orderDate > b.orderDate;
    // The id makes the order total, so the grid's order can be checked row by row.
    return a.id < b.id;
}

// Builds a grid column; every column gets the same minimum width, name and field are read as
// Latin-1 and the caption as UTF-8.
ListColumn column(const char *name, const char *field, const char *caption, ListColumn::Kind kind, int width)
{
    ListColumn c;
    c.name = QString::fromLatin1(name);
    c.field = QString::fromLatin1(field);
    c.caption = QString::fromUtf8(caption);
    c.kind = kind;
    c.width = width;
    c.minWidth = 40;
    return c;
}
} // namespace

int main(int argc, char *argv[])
{
    FrameBench bench(argc, argv);
    const int rows = bench.rows;
    Database &db = bench.db();

    // Garage names of several words, mixed case, Ё and Е, numbers.
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1000) "
        "INSERT INTO tbl_catalog_garages SELECT i, '2025-01-01', 0, NULL, NULL, "
        "CASE i % 5 WHEN 0 THEN 'Гараж ' WHEN 1 THEN 'бокс ' WHEN 2 THEN 'Ёлочка ' WHEN 3 THEN 'елочка ' ELSE 'Стоянка ' END "
        "|| ((i * 7919) % 1000), 1, 0, NULL, 0 FROM n"));
    // Ten charges, alternately of type 2 and 1 (charge 1 is type 2), each with a sum of 100 plus
    // its id.
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<10) "
        "INSERT INTO tbl_catalog_orders SELECT i, '2025-01-01', 0, NULL, NULL, 1 + i % 2, 'Взнос ' || i, 4, "
        "'2025-01-01', 100 + i, NULL, 0 FROM n"));
    // Payment i belongs to garage 1 + (i*31) % 1000 and charge 1 + i % 10; even rows are paid in
    // full and odd rows are marked deleted. For example, row 2 goes to garage 63 and charge 3, and
    // it is paid.
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
        "INSERT INTO tbl_journal_payments SELECT i, date('2020-01-01', '+' || (i % 2000) || ' days'), 0, NULL, NULL, "
        "1 + (i * 31) % 1000, 1 + i % 10, date('2020-01-01', '+' || ((i * 13) % 2400) || ' days'), "
        "(i % 997) + 0.25, CASE WHEN i % 2 = 0 THEN date('2026-01-01', '+' || (i % 300) || ' days') END, "
        "CASE WHEN i % 2 = 0 THEN (i % 997) + 0.25 ELSE 0 END, 1, 'Платёж ' || i, i % 2 FROM n")
                .arg(rows));

    const QByteArray sql(ListSelect);
    std::vector<PlainRow> plain;
    // An untimed first read, used only to find the row the sort puts last.
    plainRead(db, sql, plain, plainRow);
    // The text to search goes into the row that the sort puts last.
    std::vector<PlainRow> sorted = plain;
    std::sort(sorted.begin(), sorted.end(), sortsBefore);
    const long long lastId = sorted.back().id;
    {
        Statement q = db.prepare(QStringLiteral("UPDATE tbl_journal_payments SET comment=?1 WHERE id=?2"));
        // The comment is written before the timed read, so the plain rows already carry the marked
        // comment.
        q.bindText(1, QString::fromUtf8(FoundOnlyInTheLastRow)).bindInt(2, lastId).exec();
    }
    // The limit is the best of three reads; `plain` keeps the last read's rows.
    const double limit = bestPlainRead(db, sql, plain, plainRow);
    // The plain rows are sorted as the grid should show them after the sort below.
    std::sort(plain.begin(), plain.end(), sortsBefore);

    DataGrid grid;
    grid.setColumns({column("col_ID", "id", "Код", ListColumn::Kind::Integer, 60),
                     column("col_DC", "dc", "Дата созд.", ListColumn::Kind::Date, 70),
                     column("col_OrderTypeName", "order_type_name", "Тип", ListColumn::Kind::Text, 60),
                     column("col_GarageName", "garage_name", "Плательщик", ListColumn::Kind::Text, 120),
                     column("col_OrderName", "order_name", "Платёж", ListColumn::Kind::Text, 120),
                     column("col_OrderDate", "order_date", "Дата начисления", ListColumn::Kind::Date, 70),
                     column("col_OrderSum", "order_sum", "Сумма", ListColumn::Kind::Money, 80),
                     column("col_PayDate", "pay_date", "Дата оплаты", ListColumn::Kind::Date, 70),
                     column("col_PaySum", "pay_sum", "Оплачено", ListColumn::Kind::Money, 80),
                     column("col_Comment", "comment", "Примечание", ListColumn::Kind::Text, 120),
                     column("col_IsDel", "is_del", "", ListColumn::Kind::Bool, 40)});
    // Column 10 is is_del, which is loaded but hidden.
    grid.setColumnHidden(10, true);
    grid.resize(1200, 700);
    grid.show();
    QApplication::processEvents();
    ListModel *list = grid.model();

    // Resident memory before the list is loaded; the growth after the sort, divided by the row
    // count, gives bytes per row.
    const long before = residentKiB();
    // Each run clears the list untimed, then times loading the SELECT, focusing the first row and
    // painting.
    const double open = bestOfTwo([&] { list->clear(); }, [&] {
        list->setQuery(db, QString::fromUtf8(ListSelect));
        grid.focusRow(0);
        draw(grid.viewport());
    });
    const long afterOpen = residentKiB();
    const double sort = bestOfTwo([&] { list->clearSort(); }, [&] {
        // Sorts by garage name ascending, then by accrual date descending; the id check below
        // passes only if the grid breaks the remaining ties by id, as sortsBefore does.
        list->setSortColumns({{3, Qt::AscendingOrder}, {5, Qt::DescendingOrder}});
        draw(grid.viewport());
    });
    const long after = residentKiB();
    if (list->rowCount() != int(plain.size()))
        return differs("lists", "the row count");
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->id(r) != plain[size_t(r)].id)
            return differs("lists", "the sort order");

    QVector<Money> totals;
    // The footer sums of order_sum and pay_sum, timed once.
    const double sums = seconds([&] { totals = list->sums({6, 8}); });
    std::int64_t orderKopecks = 0, payKopecks = 0;
    for (const PlainRow &p : plain) {
        // Each amount is rounded to kopecks before adding, so 996.25 becomes 99625.
        orderKopecks += std::llround(p.orderSum * 100);
        payKopecks += std::llround(p.paySum * 100);
    }
    if (totals.value(0).kopecks() != orderKopecks || totals.value(1).kopecks() != payKopecks)
        return differs("lists", "a footer sum");

    // Each run starts with cell selection off and the first row focused, so both runs search the
    // same distance.
    const double search = bestOfTwo([&] {
        grid.setCellSelect(false);
        grid.focusRow(0);
    }, [&] {
        SearchInGrid(&grid, &grid, QString::fromUtf8(FoundOnlyInTheLastRow));
        draw(grid.viewport());
    });
    // The hit must be the last row, carry the marked id, and sit in the comment column, index 9.
    if (grid.focusedRow() != list->rowCount() - 1 || grid.focusedId() != lastId || grid.currentIndex().column() != 9)
        return differs("lists", "the search hit");
    // Cell selection is turned off again before the locate step.
    grid.setCellSelect(false);

    // An edit that moves a row from the top into the middle of the order.
    const long long edited = plain.front().id;
    // The garage that the fixture's formula gives the payment at rows / 2: for 1,000,000 rows,
    // 500,000 * 31 % 1000 = 0, so garage 1.
    const long long middleGarage = 1 + (rows / 2 * 31) % 1000;
    {
        Statement q = db.prepare(QStringLiteral("UPDATE tbl_journal_payments SET garage_id=?1 WHERE id=?2"));
        q.bindInt(1, middleGarage).bindInt(2, edited).exec();
    }
    bool located = false;
    // Each run re-reads the list and focuses the edited id; located records whether it was found.
    const double locate = bestOfTwo([&] { grid.focusRow(0); }, [&] {
        list->requery();
        located = grid.focusId(edited);
        draw(grid.viewport());
    });
    const int at = grid.focusedRow();
    // The edited row has to land strictly between the first and last rows.
    if (!located || at <= 0 || at >= list->rowCount() - 1)
        return differs("lists", "the located row");

    // Each figure is divided by the same limit; bytes per row use the growth through both open and
    // sort.
    std::printf("open_ratio: %.3f\n", open / limit);
    std::printf("sort_ratio: %.3f\n", sort / limit);
    std::printf("sums_ratio: %.3f\n", sums / limit);
    std::printf("search_ratio: %.3f\n", search / limit);
    std::printf("locate_ratio: %.3f\n", locate / limit);
    std::printf("bytes_per_row: %.1f\n", double(after - before) * 1024.0 / rows);
    // The growth from open alone goes to stderr, apart from the figures on stdout.
    std::fprintf(stderr, "open growth %.1f bytes/row\n", double(afterOpen - before) * 1024.0 / rows);
    std::fprintf(stderr, "rows %d, limit %.3f s, open %.3f s, sort %.3f s, sums %.3f s, search %.3f s, locate %.3f s\n",
                 rows, limit, open, sort, sums, search, locate);
    return 0;
}
