// The program's start over a file of its own schema: 10,000 garages, each
// with its owner, and monthly charges over 100 months (one charge for every
// million payment rows asked for), paid except the last three months; the
// charges next fall due next month. The start is the program's own: the main
// window and the data module made and the views declared as the program
// entry does, the window shown, the file checked, the accrual, then, with no
// user defined yet, full access and the payments journal reopened as the
// last view. The limit is the engine's integrity check alone on that file,
// run through the SQLite C API on a connection of its own, the best of two.
//   startup_check_ms: that limit, in milliseconds;
//   startup_shown_ratio: from the main window's creation to its first paint,
//     over the limit;
//   startup_ready_ratio: from the creation until the reopened view is drawn
//     and the program waits for input, over the limit;
//   startup_progress_steps: how many different values the check's progress
//     bar was drawn with.
// The program ends with 1 when the journal does not show every row.
// Usage: bench/startup [payment rows]

#include "app/MainForm.h"
#include "catalogs/Catalogs.h"
#include "core/base/Dialogs.h"
#include "core/base/IniFile.h"
#include "core/db/Schema.h"
#include "core/users/UsersCatalogFrame.h"
#include "core/widgets/ProgressForm.h"
#include "core/widgets/ViewFrame.h"
#include "core/widgets/DataGrid.h"
#include "journals/Journals.h"

#include "../BenchSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QSet>

namespace {
constexpr int Garages = 10000;
constexpr int Months = 100;
constexpr int PaymentsJournal = 12; // its LastFrame code

// The file, closed: made as the program makes a new one, then filled.
void BuildFile(qint64 rows)
{
    const qint64 charges = std::max<qint64>(1, rows / (qint64(Garages) * Months));
    const QDate thisMonth(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    const QString first = thisMonth.addMonths(1 - Months).toString(Qt::ISODate);
    Database db;
    db.open(DBFilePath);
    CreateSchema(db);
    Transaction t(db);
    db.exec(QStringLiteral(
        "INSERT INTO tbl_catalog_garages_types (id, dc, uc, name, is_del) VALUES (1, '%1', 0, 'Бокс', 0);"
        "INSERT INTO tbl_catalog_methods (id, dc, uc, name, is_del) VALUES (1, '%1', 0, 'Покупка', 0);"
        "INSERT INTO tbl_catalog_privileges (id, dc, uc, name, is_del) VALUES (1, '%1', 0, 'Нет', 0);"
        "INSERT INTO tbl_catalog_gsk (id, dc, uc, name, boss_id, accountant_id, is_del) VALUES (1, '%1', 0, 'ГСК «Мотор»', 1, 1, 0);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%2) "
        "INSERT INTO tbl_catalog_garages (id, dc, uc, name, garage_type_id, balance, is_del) "
        "SELECT i, '%1', 0, 'Гараж ' || i, 1, 0, 0 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%2) "
        "INSERT INTO tbl_catalog_owners (id, dc, uc, name, privilege_id, is_del) SELECT i, '%1', 0, 'Владелец ' || i, 1, 0 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%2) "
        "INSERT INTO tbl_journal_garages_owners (dc, uc, garage_id, owner_id, is_owner, is_responsible, start_date, start_method_id, is_del) "
        "SELECT '%1', 0, i, i, 1, 1, '%1', 1, 0 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<%3) "
        "INSERT INTO tbl_catalog_orders (id, dc, uc, order_type_id, name, order_freq_id, order_date, order_sum, is_del) "
        "SELECT i, '%1', 0, 1, 'Взнос ' || i, 4, date('%1', '+%4 months'), 500, 0 FROM n;"
        "INSERT INTO tbl_catalog_privileges_orders (dc, uc, privilege_id, order_id, discount) SELECT '%1', 0, 1, id, 0 FROM tbl_catalog_orders;")
                .arg(first)
                .arg(Garages)
                .arg(charges)
                .arg(Months));
    // In the order the accrual writes them: month, charge, garage.
    db.exec(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<%1), "
        "r(m, c, g) AS (SELECT i / (%2 * %3), 1 + (i / %2) % %3, 1 + i % %2 FROM n), "
        "d(m, c, g, due) AS (SELECT m, c, g, date('%4', '+' || m || ' months') FROM r) "
        "INSERT INTO tbl_journal_payments (dc, uc, garage_id, order_id, order_date, order_sum, pay_date, pay_sum, pay_method, is_del) "
        "SELECT due, 0, g, c, due, 500, CASE WHEN m < %5 THEN date(due, '+5 days') END, CASE WHEN m < %5 THEN 500 END, "
        "CASE WHEN m < %5 THEN 1 END, m < %5 FROM d")
                .arg(qint64(Garages) * Months * charges - 1)
                .arg(Garages)
                .arg(charges)
                .arg(first)
                .arg(Months - 3));
    t.commit();
    db.exec(CreateIndexesScript());
}

double CheckAlone()
{
    return bestOfTwo([] {}, [] {
        Database db;
        db.open(DBFilePath, {}, Database::ReadOnly);
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(db.handle(), "PRAGMA integrity_check", -1, &s, nullptr);
        while (sqlite3_step(s) == SQLITE_ROW) {
        }
        sqlite3_finalize(s);
    });
}

// What the start shows, with the time of each from the main window's creation.
struct StartWatch : QObject {
    QObject *main = nullptr;
    QElapsedTimer clock;
    qint64 firstPaintNs = 0;
    QSet<int> checkValues;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        if (o == main && firstPaintNs == 0)
            firstPaintNs = clock.nsecsElapsed();
        if (auto *bar = qobject_cast<QProgressBar *>(o)) {
            auto *form = qobject_cast<TProgressForm *>(bar->window());
            if (form && form->lb_Text->text().startsWith(QStringLiteral("Проверка")))
                checkValues.insert(bar->value());
        }
        return false;
    }
};
} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 rows = argc > 1 ? std::max<qint64>(1000000, std::atoll(argv[1])) : 1000000;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTemporaryDir dir;
    InitializeVars(dir.filePath(QStringLiteral("trellun")));
    BuildFile(rows);
    {
        IniFile ini(IniFilePath);
        ini.writeBool(QStringLiteral("Options"), QStringLiteral("Open_Last_Frame"), true);
        ini.writeInteger(QStringLiteral("Options"), QStringLiteral("Last_Frame"), PaymentsJournal);
        ini.writeBool(QStringLiteral("Options"), QStringLiteral("Show_Exit_Dialog"), false);
        ini.writeBool(QStringLiteral("Options"), QStringLiteral("Show_Deleted_Records"), true); // the paid rows too
    }
    const double check = CheckAlone();

    // No user defines a full-access one now; nothing else asks.
    SetQuestionHandler([](QObject *, MessageKind, const QString &) { return QuestionAnswer::No; });
    StartWatch watch;
    app.installEventFilter(&watch);
    watch.clock.start();
    qint64 checkedNs = 0, readyNs = 0, paymentRows = 0;
    {
        TMainForm mainForm;
        TMainDataModule dataModule;
        RegisterUsersViews(&mainForm);
        RegisterCatalogViews(&mainForm);
        RegisterJournalViews(&mainForm);
        QObject::connect(&mainForm, &TMainForm::FirstShowDone, &mainForm, &TMainForm::FormActivate, Qt::QueuedConnection);
        QObject::connect(&mainForm, &TMainForm::FirstShowDone, [&] { checkedNs = watch.clock.nsecsElapsed(); });
        watch.main = &mainForm;
        mainForm.show();
        while (!mainForm.activeFrame())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        draw(mainForm.activeFrame()->Grid->viewport());
        readyNs = watch.clock.nsecsElapsed();
        paymentRows = mainForm.activeFrame()->MainQuery->rowCount();
        app.removeEventFilter(&watch);
        mainForm.act_ExitExecute();
    }
    if (paymentRows != qint64(Garages) * Months * std::max<qint64>(1, rows / (qint64(Garages) * Months)))
        return differs("startup", "the payments journal's row count");

    const double shown = double(watch.firstPaintNs) / 1e9, ready = double(readyNs) / 1e9;
    std::printf("startup_check_ms: %.0f\n", check * 1000.0);
    std::printf("startup_shown_ratio: %.3f\n", shown / check);
    std::printf("startup_ready_ratio: %.3f\n", ready / check);
    std::printf("startup_progress_steps: %lld\n", qint64(watch.checkValues.size()));
    std::fprintf(stderr, "payment rows %lld, check %.3f s, shown %.3f s, checked and accrued %.3f s, ready %.3f s\n", paymentRows,
                 check, shown, double(checkedNs) / 1e9, ready);
    return 0;
}
