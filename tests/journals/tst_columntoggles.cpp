// The "Колонки" submenu of every list: each catalog, journal and report view
// and each list of the garage form carries its column toggles under their
// own object names, captions and hints.

#include "catalogs/Catalogs.h"
#include "core/widgets/ViewFrame.h"
#include "journals/GaragesJournalEditRecForm.h"
#include "JournalTestSupport.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

class ColumnTogglesTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    // Resetting the fixture destroys it in reverse member order, the main window first, so each
    // data row starts from a fresh program folder and main window made in init().
    void cleanup() { window.reset(); }
    void togglesOfEachList_data();
    void togglesOfEachList();

private:
    // Null between tests; created in init() and released in cleanup().
    std::unique_ptr<JournalTestWindow> window;
};

// The catalog views are registered on top of the journal views the fixture already registered.
void ColumnTogglesTest::init()
{
    window = std::make_unique<JournalTestWindow>();
    RegisterCatalogViews(window->main.get());
    // SetActions runs again here because the fixture's own call came before the catalog views were
    // registered.
    window->main->SetActions();
}

// Each row names the action that opens a view and, for garage form rows, the object name of the
// list inside that form whose submenu is read.
void ColumnTogglesTest::togglesOfEachList_data()
{
    QTest::addColumn<QString>("view");     // the main window's action that opens the view
    QTest::addColumn<QString>("list");     // a list of the garage form, or empty for the view itself
    QTest::addColumn<QStringList>("names"); // object names in submenu order
    QTest::addColumn<QStringList>("captions");
    // When hinted is empty, read() collects no hints, so gotHints stays empty and matches the
    // empty expected list.
    QTest::addColumn<QStringList>("hinted"); // the column each hint names; empty where toggles carry no hint

    // The five catalogs below share the same two toggles, and each hint names the toggle's own
    // caption.
    const QStringList plainNames{"act_ShowID", "act_ShowComment"};
    const QStringList plainCaptions{"Код", "Примечание"};
    for (const char *view : {"act_CatalogGaragesTypes", "act_CatalogMethods", "act_CatalogOrders", "act_CatalogPrivileges",
                             "act_CatalogGarages"})
        QTest::newRow(view) << view << QString() << plainNames << plainCaptions << plainCaptions;

    const QStringList ownersCaptions{"Код", "Дата рождения", "Адрес", "Телефон домашний", "Телефон мобильный", "E-Mail",
                                     "Льгота", "Примечание"};
    QTest::newRow("owners catalog") << "act_CatalogOwners" << QString()
                                    << QStringList{"act_ShowID",     "act_ShowBirth", "act_ShowAddress",   "act_ShowTelHome",
                                                   "act_ShowTelMob", "act_ShowEmail", "act_ShowPrivilege", "act_ShowComment"}
                                    << ownersCaptions << ownersCaptions;
    const QStringList brandCaptions{"Код", "Марка", "Примечание"};
    QTest::newRow("vehicles catalog") << "act_CatalogVehicles" << QString()
                                      << QStringList{"act_ShowID", "act_ShowBrand", "act_ShowComment"} << brandCaptions << brandCaptions;

    const QStringList garagesCaptions{"Код", "Тип", "Владелец", "Ответственный", "Примечание"};
    QTest::newRow("garages journal") << "act_JournalGarages" << QString()
                                     << QStringList{"act_ShowID", "act_ShowGarageTypeName", "act_ShowGarageOwnerName",
                                                    "act_ShowGarageResponsibleName", "act_ShowComment"}
                                     << garagesCaptions << garagesCaptions;
    // Here the hints name longer column titles than the captions, e.g. the caption "Баланс" with
    // the hint naming "Баланс плательщика".
    QTest::newRow("payments journal")
        << "act_JournalPayments" << QString()
        << QStringList{"act_ShowID",    "act_ShowOrderTypeName", "act_ShowOrderFreqName", "act_ShowGarageBalance",
                       "act_ShowPayDate", "act_ShowPaySum",      "act_ShowComment"}
        << QStringList{"Код", "Тип платежа", "Периодичность", "Баланс", "Дата оплаты", "Сумма оплаты", "Примечание"}
        << QStringList{"Код", "Тип платежа", "Периодичность платежа", "Баланс плательщика", "Дата оплаты", "Сумма оплаты", "Примечание"};
    const QStringList reportCaptions{"Код", "Тип платежа", "Примечание"};
    QTest::newRow("payments report") << "act_ReportPayments" << QString()
                                     << QStringList{"act_ShowID", "act_ShowOrderTypeName", "act_ShowComment"} << reportCaptions
                                     << reportCaptions;

    // The garage form rows pass an empty hinted list, so their tooltips and status tips are not
    // compared.
    QTest::newRow("garage owners") << "act_JournalGarages" << "frm_Owners"
                                   << QStringList{"act_ShowOwnerID",        "act_ShowOwnerBirth",       "act_ShowOwnerAddress",
                                                  "act_ShowOwnerTelHome",   "act_ShowOwnerTelMob",      "act_ShowOwnerEmail",
                                                  "act_ShowOwnerStartDate", "act_ShowOwnerStartMethod", "act_ShowOwnerFinishDate",
                                                  "act_ShowOwnerComment"}
                                   << QStringList{"Код", "Дата рождения", "Адрес домашний", "Телефон домашний", "Телефон мобильный",
                                                  "E-Mail", "Дата приобретения", "Способ приобретения", "Дата расторжения", "Примечание"}
                                   << QStringList();
    QTest::newRow("garage vehicles") << "act_JournalGarages" << "frm_Vehicles"
                                     << QStringList{"act_ShowVehicleID", "act_ShowVehicleStartDate", "act_ShowVehicleFinishDate",
                                                    "act_ShowVehicleComment"}
                                     << QStringList{"Код", "Дата приобретения", "Дата расторжения", "Примечание"} << QStringList();
    QTest::newRow("garage payments") << "act_JournalGarages" << "frm_Payments"
                                     << QStringList{"act_ShowPaymentID", "act_ShowPaymentPayDate", "act_ShowPaymentPaySum",
                                                    "act_ShowPaymentComment"}
                                     << QStringList{"Код", "Дата оплаты", "Сумма оплаты", "Примечание"} << QStringList();
}

void ColumnTogglesTest::togglesOfEachList()
{
    QFETCH(QString, view);
    QFETCH(QString, list);
    QFETCH(QStringList, names);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, hinted);

    QStringList gotNames, gotCaptions, gotHints;
    // Reads the toggles in submenu order, requiring each one to be checkable. QVERIFY or QCOMPARE
    // inside this void lambda returns only from the lambda, not from the test.
    const auto read = [&](const QWidget *owner) {
        const QMenu *columns = owner->findChild<QMenu *>(QStringLiteral("pm_ShowColumns"));
        QVERIFY(columns);
        for (const QAction *a : columns->actions()) {
            QVERIFY(a->isCheckable());
            gotNames << a->objectName();
            gotCaptions << a->text();
            // Hints are collected only for rows that expect them, and then the tooltip must equal
            // the status tip.
            if (!hinted.isEmpty()) {
                QCOMPARE(a->toolTip(), a->statusTip());
                gotHints << a->statusTip();
            }
        }
    };

    // The action is looked up among the main window's children by object name, and triggering it
    // opens the view as the active frame.
    window->main->findChild<QAction *>(view)->trigger();
    QVERIFY(window->main->activeFrame());
    if (list.isEmpty()) {
        read(window->main->activeFrame());
    } else {
        // ran proves that the handler ran at all. Without it, a garage form that never opened
        // would end in less telling comparisons of empty lists.
        bool ran = false;
        whenModal([&](QWidget *w) {
            auto *form = qobject_cast<TGaragesJournalEditRecForm *>(w);
            QVERIFY(form);
            ran = true;
            read(form->findChild<QWidget *>(list));
            // Closing the form ends its modal loop, so the act_RecAdd trigger below returns.
            form->done(2);
        });
        // With the garages journal active, adding a record opens the garage form modally, and the
        // handler reads the list while the form is open.
        window->main->act_RecAdd->trigger();
        QVERIFY(ran);
    }

    QCOMPARE(gotNames, names);
    QCOMPARE(gotCaptions, captions);
    // Each expected hint wraps a column title, e.g. "Код" becomes Настроить отображение колонки
    // "Код".
    QStringList hints;
    for (const QString &column : hinted)
        hints << QStringLiteral("Настроить отображение колонки \"%1\"").arg(column);
    QCOMPARE(gotHints, hints);
}

QTEST_MAIN(ColumnTogglesTest)
#include "tst_columntoggles.moc"
