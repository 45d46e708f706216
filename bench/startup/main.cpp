// The program's start over a file of its own schema: 10,000 garages (fewer
// under a million rows: one for every 100 rows), each with its owner, and
// monthly charges over 100 months (one charge for every million payment rows
// asked for), paid except the last three months; the charges next fall due
// next month. A count that is not whole months of every charge for every
// garage is rounded down, and the count run is said on stderr. The start is
// the program's own: the main window and the data module made and the views
// declared as the program entry does, the window shown, the file checked,
// the accrual, then, with no user defined yet, full access and the payments
// journal reopened as the last view. The limit is the program's own
// integrity check of the file at start, mapped as the start maps it, on a
// connection of its own, the best of two.
//   startup_check_ms: that limit, in milliseconds;
//   startup_shown_ratio: from the main window's creation to its first paint,
//     over the limit;
//   startup_ready_ratio: from the creation until the reopened view is drawn
//     and the program waits for input, over the limit;
//   startup_progress_steps: how many different values the check's progress
//     bar was drawn with;
//   startup_peak_rss_mb: the process's peak resident memory during the
//     start, in MiB; stderr splits it into file pages (the mapped database,
//     shared and clean) and anonymous memory at the check's largest.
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

#include <malloc.h>

namespace {
constexpr qint64 MostGarages = 10000;
constexpr int Months = 100;
constexpr int PaymentsJournal = 12; // its LastFrame code

// How the payment rows asked for are laid out: every garage has a row for
// every month of every charge.
struct Shape {
    qint64 garages, charges;
    explicit Shape(qint64 rows)
        : garages(std::clamp<qint64>(rows / Months, 1, MostGarages))
        , charges(std::max<qint64>(1, rows / (MostGarages * Months)))
    {
    }
    qint64 rows() const { return garages * Months * charges; }
};

// The file, closed: made as the program makes a new one, then filled.
void BuildFile(const Shape &shape)
{
    const qint64 garages = shape.garages, charges = shape.charges;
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
                .arg(garages)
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
                .arg(garages * Months * charges - 1)
                .arg(garages)
                .arg(charges)
                .arg(first)
                .arg(Months - 3));
    t.commit();
    db.exec(CreateIndexesScript());
}

// The program's own check of the file at start, with the file mapped as the
// start maps it, on a connection opened as the program opens its own.
double CheckAlone()
{
    return bestOfTwo([] {}, [] {
        Database db;
        db.open(DBFilePath, {}, Database::OpenMode::ReadWrite);
        if (!CheckDatabaseAtStart(db))
            std::exit(fail("startup", "the file fails its integrity check"));
    });
}

// The process's memory from /proc/self/status, in KiB: the peak resident
// size, and the resident file pages and anonymous memory now.
struct Memory {
    long peak = 0, file = 0, anon = 0;
    static Memory now()
    {
        Memory m;
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return m;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() < 2)
                continue;
            if (parts[0] == "VmHWM:")
                m.peak = parts[1].toLong();
            else if (parts[0] == "RssFile:")
                m.file = parts[1].toLong();
            else if (parts[0] == "RssAnon:")
                m.anon = parts[1].toLong();
        }
        return m;
    }
    // Starts the peak over from the resident size now.
    static void resetPeak()
    {
        QFile f(QStringLiteral("/proc/self/clear_refs"));
        if (f.open(QIODevice::WriteOnly))
            f.write("5");
    }
};

// What the start shows, with the time of each from the main window's creation.
struct StartWatch : QObject {
    QObject *main = nullptr;
    QElapsedTimer clock;
    qint64 firstPaintNs = 0, checkedNs = 0;
    QSet<int> checkValues;
    Memory checkMost; // at the check's largest resident size
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Paint)
            return false;
        if (o == main && firstPaintNs == 0)
            firstPaintNs = clock.nsecsElapsed();
        if (auto *bar = qobject_cast<QProgressBar *>(o)) {
            auto *form = qobject_cast<TProgressForm *>(bar->window());
            if (form && form->lb_Text->text().startsWith(QStringLiteral("Проверка"))) {
                checkValues.insert(bar->value());
                checkedNs = clock.nsecsElapsed();
                const Memory m = Memory::now();
                if (m.file + m.anon > checkMost.file + checkMost.anon)
                    checkMost = m;
            }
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
    const qint64 asked = argc > 1 ? std::max<qint64>(1, std::atoll(argv[1])) : 1000000;
    const Shape shape(asked);
    if (shape.rows() != asked)
        std::fprintf(stderr, "%lld payment rows asked, %lld run: whole months of every charge for every garage\n", asked,
                     shape.rows());
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTemporaryDir dir;
    InitializeVars(dir.filePath(QStringLiteral("trellun")));
    BuildFile(shape);
    {
        IniFile ini(IniFilePath);
        ini.writeBool(QStringLiteral("Options"), QStringLiteral("Open_Last_Frame"), true);
        ini.writeInteger(QStringLiteral("Options"), QStringLiteral("Last_Frame"), PaymentsJournal);
        ini.writeBool(QStringLiteral("Options"), QStringLiteral("Show_Exit_Dialog"), false);
        ini.writeBool(QStringLiteral("Options"), QStringLiteral("Show_Deleted_Records"), true); // the paid rows too
    }
    const double check = CheckAlone();

    // No user defines a full-access one now; nothing else asks.
    SetQuestionHandler([](QObject *, MessageKind, const QString &, QuestionAnswer) { return QuestionAnswer::No; });
    StartWatch watch;
    app.installEventFilter(&watch);
    watch.clock.start();
    Memory ready;
    qint64 accruedNs = 0, readyNs = 0, paymentRows = 0;
    // The heap that making the file and the limit's runs freed goes back to
    // the system first, so that the peak is the start's own.
    malloc_trim(0);
    Memory::resetPeak();
    {
        TMainForm mainForm;
        TMainDataModule dataModule;
        RegisterUsersViews(&mainForm);
        RegisterCatalogViews(&mainForm);
        RegisterJournalViews(&mainForm);
        QObject::connect(&mainForm, &TMainForm::FirstShowDone, &mainForm, &TMainForm::FormActivate, Qt::QueuedConnection);
        QObject::connect(&mainForm, &TMainForm::FirstShowDone, [&] { accruedNs = watch.clock.nsecsElapsed(); });
        watch.main = &mainForm;
        mainForm.show();
        while (!mainForm.activeFrame())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        draw(mainForm.activeFrame()->Grid->viewport());
        readyNs = watch.clock.nsecsElapsed();
        paymentRows = mainForm.activeFrame()->MainQuery->rowCount();
        ready = Memory::now();
        app.removeEventFilter(&watch);
        mainForm.act_ExitExecute();
    }
    if (paymentRows != shape.rows())
        return differs("startup", "the payments journal's row count");

    const double shown = double(watch.firstPaintNs) / 1e9, readyS = double(readyNs) / 1e9;
    std::printf("startup_check_ms: %.0f\n", check * 1000.0);
    std::printf("startup_shown_ratio: %.3f\n", shown / check);
    std::printf("startup_ready_ratio: %.3f\n", readyS / check);
    std::printf("startup_progress_steps: %lld\n", qint64(watch.checkValues.size()));
    std::printf("startup_peak_rss_mb: %.0f\n", double(ready.peak) / 1024.0);
    std::fprintf(stderr, "payment rows %lld, check %.3f s, shown %.3f s, checked %.3f s, accrued %.3f s, ready %.3f s\n", paymentRows,
                 check, shown, double(watch.checkedNs) / 1e9, double(accruedNs) / 1e9, readyS);
    std::fprintf(stderr, "resident at the check's largest: %.0f MiB file pages, %.0f MiB anonymous; when ready: %.0f MiB file, %.0f MiB anonymous\n",
                 double(watch.checkMost.file) / 1024.0, double(watch.checkMost.anon) / 1024.0, double(ready.file) / 1024.0,
                 double(ready.anon) / 1024.0);
    return 0;
}
