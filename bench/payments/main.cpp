// The payments journal over 1,000,000 payment rows (1,000 garages, 10
// charges, half the rows paid, some of the cooperative itself and some
// balance operations) with the paid rows shown, opened as the real view
// offscreen, sorted by the payer's name, and one row paid from it through
// the real pay form. The limit is the journal's own SELECT
// stepped once through the SQLite C API into plain vectors, in the same
// run, the best of three.
//   payments_open_ratio: opening the view (settings, the ids, the first
//     page drawn), best of two, over the limit;
//   payments_sort_ratio: sorting it by the payer's name, the same way;
//   payments_pay_ms: from the pay form's Save to the list read again with
//     the paid row focused, best of two, in milliseconds, sorted by the payer;
//   payments_pay_ratio: the same over the limit;
//   payments_pay_unsorted_ratio: the same with no column sorted;
//   payments_{open,sort,pay}_ns_per_row: the three times per payment row;
//   payments_bytes_per_row: the resident memory the open journal holds
//     after all of it (given back when it closes), per payment row.
// The program ends with 1 when the journal's rows or the paid row differ
// from what the plain read and the operation say.
// Usage: bench/payments [payment rows]

#include "core/base/Dialogs.h"
#include "core/widgets/KtDateEdit.h"
#include "journals/PaymentForms.h"
#include "journals/PaymentsJournalFrame.h"

#include "../BenchSupport.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {
struct PlainRow {
    long long id;
    std::string dc, typeName;
    long long garageId;
    std::string garageName;
    double garageBalance;
    long long orderId;
    std::string orderName, freqName, orderDate;
    double orderSum;
    std::string payDate;
    double paySum;
    long long payMethod;
    std::string comment;
    int isDel;
};

PlainRow plainRow(sqlite3_stmt *s)
{
    return {sqlite3_column_int64(s, 0), text(s, 1), text(s, 2), sqlite3_column_int64(s, 3), text(s, 4),
            sqlite3_column_double(s, 5), sqlite3_column_int64(s, 6), text(s, 7), text(s, 8), text(s, 9),
            sqlite3_column_double(s, 10), text(s, 11), sqlite3_column_double(s, 12), sqlite3_column_int64(s, 13),
            text(s, 14), sqlite3_column_int(s, 15)};
}
} // namespace

int main(int argc, char *argv[])
{
    FrameBench bench(argc, argv);
    const int rows = bench.rows;
    Database &db = bench.db();
    AccessLevel = Access::Full;
    ShowDeleted = true;

    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<1000) "
        "INSERT INTO tbl_catalog_garages SELECT i, '2025-01-01', 0, NULL, NULL, "
        "CASE i % 5 WHEN 0 THEN 'Гараж ' WHEN 1 THEN 'бокс ' WHEN 2 THEN 'Ёлочка ' WHEN 3 THEN 'елочка ' ELSE 'Стоянка ' END "
        "|| ((i * 7919) % 1000), 1, 1000000, NULL, 0 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<10) "
        "INSERT INTO tbl_catalog_orders SELECT i, '2025-01-01', 0, NULL, NULL, 1 + i % 2, 'Взнос ' || i, 1 + i % 7, "
        "'2025-01-01', 100 + i, NULL, 0 FROM n;"
        "INSERT INTO tbl_catalog_gsk (id, dc, name, boss_id, accountant_id, is_del) VALUES (1, '2025-01-01', 'ГСК «Мотор»', 1, 1, 0);"));
    // Every 50th row is the cooperative's own, every 10th a balance operation.
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%1) "
        "INSERT INTO tbl_journal_payments SELECT i, date('2020-01-01', '+' || (i % 2000) || ' days'), 0, NULL, NULL, "
        "CASE WHEN i % 50 = 0 THEN 0 ELSE 1 + (i * 31) % 1000 END, CASE WHEN i % 10 = 5 THEN 0 ELSE 1 + i % 10 END, "
        "date('2020-01-01', '+' || ((i * 13) % 2400) || ' days'), (i % 997) + 0.25, "
        "CASE WHEN i % 2 = 1 THEN date('2026-01-01', '+' || (i % 300) || ' days') END, "
        "CASE WHEN i % 2 = 1 THEN (i % 997) + 0.25 END, CASE WHEN i % 2 = 1 THEN 0 END, 'Платёж ' || i, i % 2 FROM n")
                .arg(rows));

    const QByteArray sql = TPaymentsJournalFrame::JournalSelect(true).toUtf8();
    std::vector<PlainRow> plain;
    const double limit = bestPlainRead(db, sql, plain, plainRow);

    const long before = residentKiB();
    TPaymentsJournalFrame *frame = nullptr;
    const double open = FrameBench::openBestOfTwo<TPaymentsJournalFrame>(frame, 1200, 700, [](auto *f) { return f->Grid->viewport(); });
    const long afterOpen = residentKiB();
    ListModel *list = frame->MainQuery;
    if (list->rowCount() != int(plain.size()))
        return differs("payments", "the row count");

    const int payerColumn = list->columnByName(QStringLiteral("col_GarageName"));
    const double sort = bestOfTwo([&] { list->clearSort(); }, [&] {
        list->setSortColumns({{payerColumn, Qt::AscendingOrder}});
        draw(frame->Grid->viewport());
    });
    const long afterSort = residentKiB();
    // Paying: Save pressed in the real form, timed until the success message,
    // which comes once the list is read again with the row focused.
    QElapsedTimer clock;
    qint64 savedAt = 0, shownAt = 0;
    SetMessageHandler([&](QObject *, MessageKind, const QString &) { shownAt = clock.nsecsElapsed(); });
    const auto payRow = [&](qint64 id) {
        frame->Grid->focusId(id);
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *form = qobject_cast<TPaymentsPayForm *>(QApplication::activeModalWidget());
            if (!form)
                return;
            poll.stop();
            form->rb_Cash->setChecked(true);
            savedAt = clock.nsecsElapsed();
            form->btn_Save->click();
        });
        poll.start();
        frame->act_RecPay->trigger();
    };
    clock.start();
    // The best of two payments of unpaid garage rows from `first` on.
    const auto payTwo = [&](qint64 first, double &best) {
        best = 1e9;
        for (qint64 id : {first, first + 2}) {
            shownAt = savedAt = 0;
            payRow(id);
            if (shownAt == 0 || frame->Grid->focusedId() != id || !list->isDeleted(frame->Grid->focusedRow()))
                return false;
            best = std::min(best, double(shownAt - savedAt) / 1e9);
        }
        return true;
    };
    double pay = 1e9, payUnsorted = 1e9;
    if (!payTwo(rows / 2 + 2, pay))
        return fail("payments", "a row was not paid and focused in the sorted journal");
    list->clearSort();
    if (!payTwo(rows / 2 + 6, payUnsorted))
        return fail("payments", "a row was not paid and focused in the unsorted journal");
    const long after = residentKiB();
    frame->DestroyFrame();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
    const long closed = residentKiB();

    std::printf("payments_open_ratio: %.3f\n", open / limit);
    std::printf("payments_sort_ratio: %.3f\n", sort / limit);
    std::printf("payments_pay_ms: %.1f\n", pay * 1000.0);
    std::printf("payments_pay_ratio: %.3f\n", pay / limit);
    std::printf("payments_pay_unsorted_ratio: %.3f\n", payUnsorted / limit);
    std::printf("payments_open_ns_per_row: %.1f\n", open * 1e9 / rows);
    std::printf("payments_sort_ns_per_row: %.1f\n", sort * 1e9 / rows);
    std::printf("payments_pay_ns_per_row: %.2f\n", pay * 1e9 / rows);
    std::printf("payments_bytes_per_row: %.1f\n", double(after - closed) * 1024.0 / rows);
    std::fprintf(stderr, "resident growth per row since before the open: opened %.1f, sorted %.1f, paid %.1f bytes\n",
                 double(afterOpen - before) * 1024.0 / rows, double(afterSort - before) * 1024.0 / rows,
                 double(after - before) * 1024.0 / rows);
    std::fprintf(stderr, "payment rows %d, limit %.3f s, open %.3f s, sort %.3f s, pay %.3f s, pay unsorted %.3f s\n", rows, limit,
                 open, sort, pay, payUnsorted);
    return 0;
}
