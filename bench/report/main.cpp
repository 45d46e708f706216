// The payments report over 1,000,000 payment rows (1,000 garages and the
// cooperative, 10 charges and balance operations, half the rows paid),
// opened through the real frame offscreen: unfiltered, then with the payer
// filter ticked for one garage, then with a pay-date range of one month,
// each time with the rows and the totals drawn. The limit is the report's
// SELECT without a filter stepped once through the SQLite C API into plain
// vectors, in the same run. The row counts and totals are checked against
// the plain read; the program ends with 1 when they differ.
// Usage: bench/report [rows]

#include "core/widgets/KtDateEdit.h"
#include "journals/PaymentsReportFrame.h"

#include "../BenchSupport.h"

#include <QCheckBox>
#include <QComboBox>

#include <cmath>

namespace {
struct PlainRow {
    long long id;
    std::string dc;
    long long typeId;
    std::string typeName;
    long long payerId;
    std::string payerName;
    long long orderId;
    std::string orderName, freqName, orderDate;
    double orderSum;
    std::string payDate;
    double paySum;
    std::string comment;
    int isDel;
};

PlainRow plainRow(sqlite3_stmt *s)
{
    return {sqlite3_column_int64(s, 0), text(s, 1), sqlite3_column_int64(s, 2), text(s, 3),
            sqlite3_column_int64(s, 4), text(s, 5), sqlite3_column_int64(s, 6), text(s, 7), text(s, 8),
            text(s, 9), sqlite3_column_double(s, 10), text(s, 11), sqlite3_column_double(s, 12),
            text(s, 13), sqlite3_column_int(s, 14)};
}

// Rows and totals the report shows against those of the plain read.
bool matches(const TPaymentsReportFrame *report, const std::vector<PlainRow> &plain,
             const std::function<bool(const PlainRow &)> &listed)
{
    long long count = 0;
    std::int64_t orders = 0, pays = 0;
    for (const PlainRow &p : plain)
        if (listed(p)) {
            ++count;
            orders += std::llround(p.orderSum * 100);
            pays += std::llround(p.paySum * 100);
        }
    return report->MainQuery->rowCount() == count && report->OrdersTotal().kopecks() == orders
           && report->PaysTotal().kopecks() == pays;
}
} // namespace

int main(int argc, char *argv[])
{
    FrameBench bench(argc, argv);
    const int rows = bench.rows;
    Database &db = bench.db();

    db.exec(QStringLiteral("INSERT INTO tbl_catalog_gsk VALUES (1, '2025-01-01', 0, NULL, NULL, 'ГСК', NULL, NULL, NULL, "
                           "NULL, NULL, NULL, NULL, 1, 1, NULL, 0)"));
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1000) "
        "INSERT INTO tbl_catalog_garages SELECT i, '2025-01-01', 0, NULL, NULL, 'Гараж ' || i, 1, 0, NULL, 0 FROM n"));
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<10) "
        "INSERT INTO tbl_catalog_orders SELECT i, '2025-01-01', 0, NULL, NULL, 1 + i % 2, 'Взнос ' || i, 1 + i % 7, "
        "'2025-01-01', 100 + i, NULL, 0 FROM n"));
    // Every 50th row is the cooperative's, every 40th a balance operation.
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
        "INSERT INTO tbl_journal_payments SELECT i, date('2020-01-01', '+' || (i % 2000) || ' days'), 0, NULL, NULL, "
        "CASE WHEN i % 50 = 0 THEN 0 ELSE 1 + (i * 31) % 1000 END, CASE WHEN i % 40 = 0 THEN 0 ELSE 1 + i % 10 END, "
        "date('2020-01-01', '+' || ((i * 13) % 2400) || ' days'), (i % 997) + 0.25, "
        "CASE WHEN i % 2 = 0 THEN date('2026-01-01', '+' || (i % 300) || ' days') END, "
        "CASE WHEN i % 2 = 0 THEN (i % 997) + 0.25 ELSE 0 END, 1, 'Платёж ' || i, i % 2 FROM n")
                .arg(rows));

    // The limit: the report's SELECT without a filter.
    std::vector<PlainRow> plain;
    const double limit =
        bestPlainRead(db, TPaymentsReportFrame::ReportSelect({}).toUtf8(), plain, plainRow);

    TPaymentsReportFrame *report = nullptr;
    const double open = FrameBench::openBestOfTwo<TPaymentsReportFrame>(report, 1200, 800, [](auto *f) { return f; });
    if (!matches(report, plain, [](const PlainRow &) { return true; }))
        return differs("report", "the unfiltered report");

    // One garage: the item of garage 500 in the payer list.
    const int garageItem = report->cb_PayerName->findData(qlonglong(500));
    if (garageItem < 0)
        return differs("report", "the payer list");
    report->cb_PayerName->setCurrentIndex(garageItem);
    const double payer = bestOfTwo([&] {
        if (report->cbx_PayerName->isChecked())
            report->cbx_PayerName->click();
    }, [&] {
        report->cbx_PayerName->click();
        draw(report);
    });
    if (!matches(report, plain, [](const PlainRow &p) { return p.payerId == 500; }))
        return differs("report", "the payer filter");
    report->cbx_PayerName->click();

    // Paid in March 2026.
    report->dt_PayDateStart->SetValue(QDate(2026, 3, 1));
    report->dt_PayDateFinish->SetValue(QDate(2026, 3, 31));
    const double payDates = bestOfTwo([&] {
        if (report->cbx_PayDate->isChecked())
            report->cbx_PayDate->click();
    }, [&] {
        report->cbx_PayDate->click();
        draw(report);
    });
    if (!matches(report, plain, [](const PlainRow &p) { return p.payDate >= "2026-03-01" && p.payDate <= "2026-03-31"; }))
        return differs("report", "the pay-date filter");

    std::printf("report_open_ratio: %.3f\n", open / limit);
    std::printf("report_filter_ratio: %.3f\n", std::max(payer, payDates) / limit);
    std::fprintf(stderr, "rows %d, limit %.3f s, open %.3f s, payer %.3f s, pay dates %.3f s\n", rows, limit, open, payer,
                 payDates);
    report->DestroyFrame();
    return 0;
}
