// The journal and report bases on frames of their own kinds: the payments
// rows with the cooperative as payer, the refusal to delete in a journal
// that is not the garages journal, and the report: read-only, listing the
// payments while the cooperative's details are not filled in, narrowed by
// conditions whose values are bound, and reset when it opens again.

#include "app/Application.h"
#include "core/widgets/JournalFrame.h"
#include "app/MainForm.h"
#include "core/widgets/ReportFrame.h"
#include "journals/PaymentsJournalFrame.h"
#include "journals/PaymentsReportFrame.h"
#include "TestSupport.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QLabel>
#include <QStatusBar>
#include <QtTest>

namespace {
// The callers overwrite the field of index 2 in what FrameColumns returns, and payers() reads the
// display text of column 2, so the payer column is expected at that index.
QVector<ListColumn> PayerColumns()
{
    return FrameColumns({GridColumn(QStringLiteral("col_Payer"), QStringLiteral("payer"), QStringLiteral("Плательщик"), {}, 128, 0,
                                    QStringLiteral("Payer"))});
}
} // namespace

// A journal frame that borrows its select and parameters from the static helpers of
// TPaymentsJournalFrame, so the payments query is tested on a frame that is not the garages
// journal.
class PaymentsLikeJournal : public TBaseJournalFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(PaymentsLikeJournal)
public:
    static constexpr int LastFrameCode = 12;

protected:
    QVector<ListColumn> Columns() const override
    {
        QVector<ListColumn> columns = PayerColumns();
        // In the journal the payer column shows garage_name; the row of garage_id 0 is expected to
        // show the cooperative's name there ("4:ГСК" below).
        columns[2].field = QStringLiteral("garage_name");
        return columns;
    }
    QString IniSection() const override { return QStringLiteral("Payments_Like"); }
    // Which rows the journal shows depends on showDeleted: without it only rows with is_del 0 are
    // listed, and act_RecShowDel switches that on.
    QString ListSelect(bool showDeleted) const override { return TPaymentsJournalFrame::JournalSelect(showDeleted); }
    SqlParams ListParams() const override { return TPaymentsJournalFrame::JournalParams(DB()); }

private:
    PaymentsLikeJournal() : TBaseJournalFrame(QStringLiteral("PaymentsLikeJournal")) {}
};

// A report frame whose select is built from its ReportFilter conditions by TPaymentsReportFrame,
// with the payer taken from payer_name.
class PaymentsLikeReport : public TBaseReportFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(PaymentsLikeReport)
public:
    static constexpr int LastFrameCode = 21;

protected:
    QVector<ListColumn> Columns() const override
    {
        QVector<ListColumn> columns = PayerColumns();
        columns[2].field = QStringLiteral("payer_name");
        return columns;
    }
    QString IniSection() const override { return QStringLiteral("Report_Like"); }
    QString ListSelect(const ReportConditions &filter) const override { return TPaymentsReportFrame::ReportSelect(filter); }

private:
    PaymentsLikeReport() : TBaseReportFrame(QStringLiteral("PaymentsLikeReport")) {}
};

// QtTest runs init before each slot and cleanup after it, so every test gets a fresh folder,
// database and main form.
class JournalBasesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void paymentsJournalRows();
    void otherJournalRefusesDelete();
    void journalMenuHasNoRecordChanges();
    void reportListsWithoutDetails();
    void reportFilterValuesBound();
    void reportIsReadOnly();

private:
    QStringList payers(TBaseViewFrame *frame) const;

    std::unique_ptr<VarsGuard> vars;
    std::unique_ptr<ProgramFolder> program;
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<TMainForm> main;
    // Points into the database owned by program, so it is valid only between init and the reset of
    // program in cleanup.
    Database *db = nullptr;
};

void JournalBasesTest::init()
{
    vars = std::make_unique<VarsGuard>();
    program = std::make_unique<ProgramFolder>();
    dialogs = std::make_unique<DialogRecorder>();
    db = &program->db();
    main = std::make_unique<TMainForm>();
    // Both frames are declared on the form under the action names the tests trigger, the journal
    // in the journals menu and the report in the reports menu.
    main->declareView(FrameView<PaymentsLikeJournal>("act_JournalPayments", ViewMenu::Journals, 2, Access::Limited, Access::Full));
    main->declareView(FrameView<PaymentsLikeReport>("act_ReportPayments", ViewMenu::Reports, 1, Access::Limited, Access::Full));
    main->show();
    ShowExitDialog = false;
    AccessLevel = Access::Full;
    main->SetActions();
    // Garage 1 ('Г-1') and order 5 are what the payment rows refer to; row 4 has garage_id 0, the
    // cooperative, and row 3 has order_id 0, a balance top-up.
    db->exec("INSERT INTO tbl_catalog_garages VALUES (1, '2026-01-10', 0, NULL, NULL, 'Г-1', 1, 0, '', 0);"
             "INSERT INTO tbl_catalog_orders (id, dc, order_type_id, name, order_freq_id, is_del) VALUES (5, '2026-01-10', 1, 'Взнос', 4, 0);"
             // An unpaid accrual of the garage, a paid one, a top-up, and an unpaid row of the cooperative itself.
             "INSERT INTO tbl_journal_payments (id, dc, garage_id, order_id, order_sum, pay_sum, is_del) VALUES"
             " (1, '2026-01-10', 1, 5, 100, 0, 0), (2, '2026-01-10', 1, 5, 100, 100, 1), (3, '2026-01-10', 1, 0, 0, 50, 1),"
             " (4, '2026-01-10', 0, 5, 30, 0, 0)");
}

void JournalBasesTest::cleanup()
{
    // The form is exited while the recorder and the database folder still exist, and then the
    // helpers are released in the reverse order of their creation.
    if (main)
        main->act_ExitExecute();
    main.reset();
    dialogs.reset();
    program.reset();
    vars.reset();
}

// Each row becomes "id:payer", for example "1:Г-1", and the list is sorted so that the grid's row
// order does not affect the comparisons.
QStringList JournalBasesTest::payers(TBaseViewFrame *frame) const
{
    QStringList list;
    for (int r = 0; r < frame->MainQuery->rowCount(); ++r)
        list << QStringLiteral("%1:%2").arg(frame->MainQuery->id(r)).arg(frame->MainQuery->displayText(r, 2));
    list.sort();
    return list;
}

void JournalBasesTest::paymentsJournalRows()
{
    // A row the cooperative has paid.
    db->exec("INSERT INTO tbl_journal_payments (id, dc, garage_id, order_id, order_sum, pay_sum, is_del) VALUES"
             " (5, '2026-01-10', 0, 5, 20, 20, 1)");
    main->act_JournalPayments->trigger();
    auto *journal = PaymentsLikeJournal::GetInstance();
    QCOMPARE(payers(journal), (QStringList{"1:Г-1", "4:ГСК"}));
    // What the garages paid for accruals less what the cooperative paid out; its unpaid rows do not count.
    QCOMPARE(journal->MainQuery->field(journal->MainQuery->rowOfId(4), "garage_balance").toDouble(), 100.0 - 20.0);
    main->act_RecShowDel->trigger();
    // With deleted rows shown, the paid rows 2, 3 and 5 appear as well.
    QCOMPARE(payers(journal), (QStringList{"1:Г-1", "2:Г-1", "3:Г-1", "4:ГСК", "5:ГСК"}));
    // Row 3 has no order, so its order name is supplied by the select for a balance row.
    QCOMPARE(journal->MainQuery->field(journal->MainQuery->rowOfId(3), "order_name").toString(), QStringLiteral("Пополнение баланса"));
}

void JournalBasesTest::otherJournalRefusesDelete()
{
    main->act_JournalPayments->trigger();
    main->act_RecDelete->trigger();
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Удаление записи невозможно!")});
    Statement q = db->prepare("SELECT COUNT(*) AS n FROM tbl_journal_payments WHERE is_del");
    QVERIFY(q.step());
    // Rows 2 and 3 are the only ones with is_del set, so a count of 2 shows the refused delete
    // marked nothing.
    QCOMPARE(q.integer("n"), 2);
}

void JournalBasesTest::journalMenuHasNoRecordChanges()
{
    main->act_JournalPayments->trigger();
    const QList<QAction *> items = PaymentsLikeJournal::GetInstance()->GridPopupMenu->actions();
    QVERIFY(items.contains(main->act_RecView) && items.contains(main->act_RecEdit) && items.contains(main->act_RecPrint));
    for (QAction *a : {main->act_RecAdd, main->act_RecDelete, main->act_RecShowDel})
        QVERIFY2(!items.contains(a), qPrintable(a->objectName()));
}

void JournalBasesTest::reportListsWithoutDetails()
{
    main->act_ReportPayments->trigger();
    auto *report = PaymentsLikeReport::GetInstance();
    // No details row: every payment is listed, the cooperative under its default name.
    QCOMPARE(payers(report), (QStringList{"1:Г-1", "2:Г-1", "3:Г-1", "4:ГСК"}));
    db->exec("INSERT INTO tbl_catalog_gsk (id, dc, name, boss_id, accountant_id, is_del) VALUES (1, '2026-01-10', 'ГСК \"Мотор\"', 0, 0, 0)");
    // The report reruns its query, and the payer name of row 4 now comes from the tbl_catalog_gsk
    // row.
    report->ExecuteSQL();
    QCOMPARE(payers(report), (QStringList{"1:Г-1", "2:Г-1", "3:Г-1", "4:ГСК \"Мотор\""}));
}

void JournalBasesTest::reportFilterValuesBound()
{
    main->act_ReportPayments->trigger();
    auto *report = PaymentsLikeReport::GetInstance();
    report->ReportFilter.add(QStringLiteral("(jp.garage_id=:garage)"), {{QStringLiteral(":garage"), 1}});
    report->ReportFilter.add(QStringLiteral("(NOT jp.is_del)"));
    // Two conditions never share a parameter: one value would be lost.
    QVERIFY_THROWS_EXCEPTION(std::logic_error,
                             report->ReportFilter.add(QStringLiteral("(jp.garage_id<>:garage)"), {{QStringLiteral(":garage"), 2}}));
    // The rejected condition leaves the filter as it was, and conditions are joined by AND with no
    // spaces.
    QCOMPARE(report->ReportFilter.text(), QStringLiteral("(jp.garage_id=:garage)AND(NOT jp.is_del)"));
    report->ExecuteSQL();
    // Garage 1 and not deleted leaves only row 1.
    QCOMPARE(payers(report), QStringList{"1:Г-1"});
    // A value is data, never SQL.
    report->ReportFilter.clear();
    report->ReportFilter.add(QStringLiteral("(jp.comment=:comment)"), {{QStringLiteral(":comment"), QStringLiteral("x' OR 1=1 --")}});
    report->ExecuteSQL();
    // No fixture row has that comment, so the empty result shows that the quote and OR were
    // compared as text.
    QCOMPARE(payers(report), QStringList());
    // Opened again, the report starts unfiltered.
    main->act_Close->trigger();
    main->act_ReportPayments->trigger();
    QVERIFY(PaymentsLikeReport::GetInstance()->ReportFilter.isEmpty());
    // All four fixture rows are back once the filter is cleared on reopening.
    QCOMPARE(PaymentsLikeReport::GetInstance()->MainQuery->rowCount(), 4);
}

void JournalBasesTest::reportIsReadOnly()
{
    main->act_ReportPayments->trigger();
    auto *report = PaymentsLikeReport::GetInstance();
    // Recomputes which actions are enabled now that the report is the active frame.
    main->SetActions();
    for (QAction *a : {main->act_RecAdd, main->act_RecEdit, main->act_RecDelete, main->act_RecShowDel})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    for (QAction *a : {main->act_RecView, main->act_RecSearch, main->act_RecPrint, main->act_CatalogPrint, main->act_RecWrapInCell})
        QVERIFY2(a->isEnabled(), qPrintable(a->objectName()));
    // The label text, the group title and the panel height are exact strings and pixels, so a
    // layout change to the report frame must update these checks.
    QCOMPARE(main->statusBar()->findChild<QLabel *>("StatusPanel1")->text(), QStringLiteral("Все"));
    QCOMPARE(report->FilterGroupBox->title(), QStringLiteral(" Фильтры "));
    QCOMPARE(report->TotalPanel->height(), 22);
}

// The test classes carry Q_OBJECT in this source file, so the generated moc file is included at
// its end.
QTEST_MAIN(JournalBasesTest)
#include "tst_journalbases.moc"
