// The payments journal over 1,000,000 payment rows (1,000 garages, 10
// charges, half the rows paid, every 50th row the cooperative's own, so that
// most pages hold one, and some balance operations) with the paid rows
// shown, opened as the real view offscreen, sorted by the payer's name, and
// rows paid and balances topped up from it through the real forms. The limit
// is the journal's own SELECT stepped once through the SQLite C API into
// plain vectors, in the same run, the best of three.
//   payments_open_ratio: opening the view (settings, the ids, the first
//     page drawn), best of two, over the limit;
//   payments_sort_ratio: sorting it by the payer's name, the same way;
//   payments_pay_ms: from the pay form's Save to the message that follows
//     the list read again with the paid row focused and drawn, best of two,
//     in milliseconds, sorted by the payer;
//   payments_pay_ratio: the same over the limit;
//   payments_pay_unsorted_ratio: the same with no column sorted;
//   payments_pay_coop_ratio: unsorted, the slower of a garage's payment on
//     a page that holds the cooperative's rows and a payment of the
//     cooperative's own accrual (each best of three), over the limit;
//   payments_topup_sorted_ratio: a top-up through the real balance form in
//     the journal sorted by the payer, from Save to the message with the
//     new row focused and drawn, best of three, over the limit;
//   payments_page_coop_ratio: reading one page of rows that holds the
//     cooperative's rows, best of five, over the limit;
//   payments_op_growth_{pay,topup,page}: the three operations above timed
//     at these rows against a fifth of them (the same rows before the other
//     four fifths are added), and payments_op_growth the largest of the three;
//   payments_{open,sort,pay}_ns_per_row: the three times per payment row;
//   payments_bytes_per_row: the resident memory the open journal holds
//     after all of it (given back when it closes), per payment row.
// The program ends with 1 when the journal's rows or an operation's row
// differ from what the plain read and the operation say.
// Usage: bench/payments [payment rows]

#include "core/base/Dialogs.h"
#include "core/db/PaymentOperations.h"
#include "core/widgets/KtCurrencyEdit.h"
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

// The payment rows made of the numbers `first` to `last`, after the rows
// there are: every 50th row the cooperative's own (all of them unpaid),
// every 10th a balance operation, the odd rows paid.
void AddPayments(Database &db, int first, int last)
{
    Statement q = db.prepare(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT ?1 UNION ALL SELECT i+1 FROM n WHERE i<?2) "
        "INSERT INTO tbl_journal_payments SELECT NULL, date('2020-01-01', '+' || (i % 2000) || ' days'), 0, NULL, NULL, "
        "CASE WHEN i % 50 = 0 THEN 0 ELSE 1 + (i * 31) % 1000 END, CASE WHEN i % 10 = 5 THEN 0 ELSE 1 + i % 10 END, "
        "date('2020-01-01', '+' || ((i * 13) % 2400) || ' days'), (i % 997) + 0.25, "
        "CASE WHEN i % 2 = 1 THEN date('2026-01-01', '+' || (i % 300) || ' days') END, "
        "CASE WHEN i % 2 = 1 THEN (i % 997) + 0.25 END, CASE WHEN i % 2 = 1 THEN 0 END, 'Платёж ' || i, i % 2 FROM n"));
    q.bindInt(1, first).bindInt(2, last).exec();
}

// The first unpaid accrual from id `from` on, the cooperative's or a garage's.
qint64 UnpaidRow(Database &db, qint64 from, bool cooperative)
{
    Statement q = db.prepare(QStringLiteral("SELECT id FROM tbl_journal_payments\n"
                                            "WHERE (id>=?1)AND(NOT is_del)AND(order_id>0)AND((garage_id=0)=?2)\nORDER BY id LIMIT 1"));
    q.bindInt(1, from).bindBool(2, cooperative);
    return q.step() ? q.integer(QStringLiteral("id")) : 0;
}

// Runs the money forms of the open journal as a person would and times them
// from Save to the message, which comes once the list is read again; the
// grid is drawn before the time is taken.
class MoneyRunner
{
public:
    MoneyRunner()
    {
        SetMessageHandler([this](QObject *, MessageKind, const QString &) {
            if (m_frame)
                draw(m_frame->Grid->viewport());
            m_shownAt = m_clock.nsecsElapsed();
        });
        m_clock.start();
    }
    void setFrame(TPaymentsJournalFrame *frame) { m_frame = frame; }

    // Pays row `id` (a garage's in cash, the cooperative's from its
    // balance); the seconds, or a negative number when the row was not
    // paid and focused.
    double pay(qint64 id)
    {
        return run(id, m_frame->act_RecPay, [](QWidget *w) {
            auto *form = qobject_cast<TPaymentsPayForm *>(w);
            if (!form)
                return false;
            if (form->rb_Cash->isEnabled())
                form->rb_Cash->setChecked(true);
            form->btn_Save->click();
            return true;
        }) && m_frame->Grid->focusedId() == id && m_frame->MainQuery->isDeleted(m_frame->Grid->focusedRow())
                   ? elapsed()
                   : -1;
    }
    // Tops up the balance of row `id`'s garage by 10.00; the seconds, or a
    // negative number when the new row was not focused.
    double topUp(Database &db, qint64 id)
    {
        const bool done = run(id, m_frame->act_BalanceInc, [](QWidget *w) {
            auto *form = qobject_cast<TPaymentsBalanceForm *>(w);
            if (!form)
                return false;
            form->ed_Sum->SetValue(Money::fromKopecks(1000));
            form->btn_Save->click();
            return true;
        });
        Statement last = db.prepare(QStringLiteral("SELECT MAX(id) AS id FROM tbl_journal_payments"));
        return done && last.step() && m_frame->Grid->focusedId() == last.integer(QStringLiteral("id")) ? elapsed() : -1;
    }
    // The best of `runs` runs of `op`, the first on row `first`, each next
    // one on the row that `next` gives after the last; negative when a run failed.
    static double best(int runs, qint64 first, const std::function<qint64(qint64)> &next, const std::function<double(qint64)> &op)
    {
        double best = 1e9;
        for (qint64 id = first; runs-- > 0; id = next(id)) {
            const double t = op(id);
            if (t < 0)
                return -1;
            best = std::min(best, t);
        }
        return best;
    }

private:
    bool run(qint64 id, QAction *action, const std::function<bool(QWidget *)> &save)
    {
        m_frame->Grid->focusId(id);
        m_savedAt = m_shownAt = 0;
        bool saved = false;
        QTimer poll;
        poll.setInterval(1);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *form = QApplication::activeModalWidget();
            if (!form)
                return;
            poll.stop();
            m_savedAt = m_clock.nsecsElapsed();
            saved = save(form);
        });
        poll.start();
        action->trigger();
        return saved && m_shownAt > m_savedAt;
    }
    double elapsed() const { return double(m_shownAt - m_savedAt) / 1e9; }

    TPaymentsJournalFrame *m_frame = nullptr;
    QElapsedTimer m_clock;
    qint64 m_savedAt = 0, m_shownAt = 0;
};

// The operations whose cost must not grow with the rows, on `rows` rows.
struct Operations {
    double pay = 0, payGarage = 0, payCooperative = 0, topUp = 0, page = 0;
};

bool TimeOperations(TPaymentsJournalFrame *frame, MoneyRunner &runner, Database &db, int rows, Operations &out)
{
    ListModel *list = frame->MainQuery;
    const int payerColumn = list->columnByName(QStringLiteral("col_GarageName"));
    list->setSortColumns({{payerColumn, Qt::AscendingOrder}});
    const auto garageRow = [&](qint64 from) { return UnpaidRow(db, from + 1, false); };
    const auto cooperativeRow = [&](qint64 from) { return UnpaidRow(db, from + 1, true); };
    out.topUp = MoneyRunner::best(3, garageRow(rows / 2 + 20), garageRow, [&](qint64 id) { return runner.topUp(db, id); });
    list->clearSort();
    // The cooperative's rows and a garage's beside them, on a page of the rows shown in id order.
    const qint64 first = cooperativeRow(rows / 2 + 60);
    const auto pay = [&](qint64 id) { return runner.pay(id); };
    out.payGarage = MoneyRunner::best(3, garageRow(first), garageRow, pay);
    out.payCooperative = MoneyRunner::best(3, first, cooperativeRow, pay);
    out.pay = std::max(out.payGarage, out.payCooperative);
    // One page read: the pages dropped, then a field of a row on the page.
    const int row = list->rowOfId(first);
    double page = 1e9;
    for (int run = 0; run < 5; ++run) {
        list->setPageSize(ListModel::DefaultPageSize);
        QVariant balance;
        page = std::min(page, seconds([&] { balance = list->field(row, QStringLiteral("garage_balance")); }));
        if (balance.isNull())
            return false;
    }
    out.page = page;
    return out.topUp > 0 && out.payGarage > 0 && out.payCooperative > 0;
}

template <class Frame>
Frame *OpenFrame()
{
    auto *frame = Frame::GetInstance();
    frame->resize(1200, 700);
    frame->show();
    draw(frame->Grid->viewport());
    return frame;
}

void CloseFrame(TBaseViewFrame *frame)
{
    frame->DestroyFrame();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}
} // namespace

int main(int argc, char *argv[])
{
    FrameBench bench(argc, argv, 20000);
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
    MoneyRunner runner;

    // The operations on a fifth of the rows, then the rest of the rows added.
    const int fifth = rows / 5;
    AddPayments(db, 1, fifth);
    Operations small;
    {
        auto *frame = OpenFrame<TPaymentsJournalFrame>();
        runner.setFrame(frame);
        if (!TimeOperations(frame, runner, db, fifth, small))
            return fail("payments", "an operation on a fifth of the rows did not show its row");
        runner.setFrame(nullptr);
        CloseFrame(frame);
    }
    AddPayments(db, fifth + 1, rows);

    // The plain read sums the cooperative's balance, which the journal's
    // SELECT takes as its parameter, and binds it.
    const QByteArray sql = TPaymentsJournalFrame::JournalSelect(true).toUtf8();
    const QByteArray cooperativeSql = (QStringLiteral("SELECT ") + CooperativeBalanceKopecksSql()).toUtf8();
    std::vector<PlainRow> plain;
    const double limit = bestPlainRead(db, sql, plain, plainRow, [&](sqlite3_stmt *s) {
        sqlite3_stmt *sum = nullptr;
        sqlite3_prepare_v2(db.handle(), cooperativeSql.constData(), -1, &sum, nullptr);
        sqlite3_step(sum);
        sqlite3_bind_int64(s, 1, sqlite3_column_int64(sum, 0));
        sqlite3_finalize(sum);
    });

    const long before = residentKiB();
    TPaymentsJournalFrame *frame = nullptr;
    const double open = FrameBench::openBestOfTwo<TPaymentsJournalFrame>(frame, 1200, 700, [](auto *f) { return f->Grid->viewport(); });
    const long afterOpen = residentKiB();
    ListModel *list = frame->MainQuery;
    if (list->rowCount() != int(plain.size()))
        return differs("payments", "the row count");
    runner.setFrame(frame);

    const int payerColumn = list->columnByName(QStringLiteral("col_GarageName"));
    const double sort = bestOfTwo([&] { list->clearSort(); }, [&] {
        list->setSortColumns({{payerColumn, Qt::AscendingOrder}});
        draw(frame->Grid->viewport());
    });
    const long afterSort = residentKiB();
    const auto pay = [&](qint64 id) { return runner.pay(id); };
    const auto garageRow = [&](qint64 from) { return UnpaidRow(db, from + 1, false); };
    const double paySorted = MoneyRunner::best(2, garageRow(rows / 2), garageRow, pay);
    if (paySorted < 0)
        return fail("payments", "a row was not paid and focused in the sorted journal");
    list->clearSort();
    const double payUnsorted = MoneyRunner::best(2, garageRow(rows / 2 + 6), garageRow, pay);
    if (payUnsorted < 0)
        return fail("payments", "a row was not paid and focused in the unsorted journal");
    Operations large;
    if (!TimeOperations(frame, runner, db, rows, large))
        return fail("payments", "an operation did not show its row");
    const long after = residentKiB();
    runner.setFrame(nullptr);
    CloseFrame(frame);
    const long closed = residentKiB();

    const auto growth = [](double large, double small) { return large / std::max(small, 1e-6); };
    const double growthPay = growth(large.pay, small.pay), growthTopUp = growth(large.topUp, small.topUp),
                 growthPage = growth(large.page, small.page);
    std::printf("payments_open_ratio: %.3f\n", open / limit);
    std::printf("payments_sort_ratio: %.3f\n", sort / limit);
    std::printf("payments_pay_ms: %.1f\n", paySorted * 1000.0);
    std::printf("payments_pay_ratio: %.3f\n", paySorted / limit);
    std::printf("payments_pay_unsorted_ratio: %.3f\n", payUnsorted / limit);
    std::printf("payments_pay_coop_ratio: %.4f\n", large.pay / limit);
    std::printf("payments_topup_sorted_ratio: %.4f\n", large.topUp / limit);
    std::printf("payments_page_coop_ratio: %.5f\n", large.page / limit);
    std::printf("payments_op_growth_pay: %.2f\n", growthPay);
    std::printf("payments_op_growth_topup: %.2f\n", growthTopUp);
    std::printf("payments_op_growth_page: %.2f\n", growthPage);
    std::printf("payments_op_growth: %.2f\n", std::max({growthPay, growthTopUp, growthPage}));
    std::printf("payments_open_ns_per_row: %.1f\n", open * 1e9 / rows);
    std::printf("payments_sort_ns_per_row: %.1f\n", sort * 1e9 / rows);
    std::printf("payments_pay_ns_per_row: %.2f\n", paySorted * 1e9 / rows);
    std::printf("payments_bytes_per_row: %.1f\n", double(after - closed) * 1024.0 / rows);
    std::fprintf(stderr, "resident growth per row since before the open: opened %.1f, sorted %.1f, paid %.1f bytes\n",
                 double(afterOpen - before) * 1024.0 / rows, double(afterSort - before) * 1024.0 / rows,
                 double(after - before) * 1024.0 / rows);
    std::fprintf(stderr, "payment rows %d, limit %.3f s, open %.3f s, sort %.3f s, pay %.3f s, pay unsorted %.3f s\n", rows, limit,
                 open, sort, paySorted, payUnsorted);
    for (const auto &[name, ops] : {std::pair{"a fifth", small}, std::pair{"all", large}})
        std::fprintf(stderr, "%s of the rows: garage's payment %.1f ms, cooperative's payment %.1f ms, top-up sorted %.1f ms, page %.2f ms\n",
                     name, ops.payGarage * 1e3, ops.payCooperative * 1e3, ops.topUp * 1e3, ops.page * 1e3);
    return 0;
}
