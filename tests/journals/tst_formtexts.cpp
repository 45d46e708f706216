// Every form, dialog and panel at its default size in the default font shows
// its texts whole: each shown label is at least as large as its text, each
// shown button at least its size hint, and no child sticks out of its window.

#include "app/Application.h"
#include "app/MainForm.h"
#include "catalogs/Catalogs.h"
#include "catalogs/GSKCatalogEditRecForm.h"
#include "catalogs/GaragesCatalogEditRecForm.h"
#include "catalogs/NameCommentCatalogs.h"
#include "catalogs/OrdersCatalogEditRecForm.h"
#include "catalogs/OwnersCatalogEditRecForm.h"
#include "catalogs/PrivilegesCatalogEditRecForm.h"
#include "catalogs/VehiclesCatalogEditRecForm.h"
#include "core/options/OptionsForm.h"
#include "core/options/PasswordForms.h"
#include "core/users/LoginDialogForm.h"
#include "core/users/UsersCatalogEditRecForm.h"
#include "core/widgets/About.h"
#include "core/widgets/MessageDialog.h"
#include "core/widgets/SearchDialog.h"
#include "journals/GaragesJournalEditRecForm.h"
#include "journals/GaragesJournalOwnersEditRecForm.h"
#include "journals/GaragesJournalOwnersList.h"
#include "journals/GaragesJournalVehiclesEditRecForm.h"
#include "journals/GaragesJournalVehiclesList.h"
#include "journals/PaymentForms.h"
#include "journals/PaymentsReportEditRecForm.h"
#include "JournalTestSupport.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>
#include <QtTest>

namespace {
// Builds the prefix of a problem line from class name, object name and quoted text, e.g. a
// QPushButton named btn_Ok with text "OK" gives QPushButton btn_Ok "OK".
QString Describe(const QWidget *w, const QString &text)
{
    return QStringLiteral("%1 %2 \"%3\"").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), text);
}

// Inside a scrolled view a child may lie outside the window: it is scrolled to.
bool Scrolled(const QWidget *w, const QWidget *window)
{
    // Walks from the parent up to, but not including, the window. The widget counts as scrolled
    // when some ancestor is the viewport of a QAbstractScrollArea, meaning it lies in contents
    // that can be scrolled into view.
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (auto *area = qobject_cast<const QAbstractScrollArea *>(p->parentWidget()); area && area->viewport() == p)
            return true;
    return false;
}

// What of the window's shown children is cut or crowded: labels smaller
// than their text, buttons smaller than their size hint, children outside
// the window.
QStringList CutTexts(QWidget *window)
{
    // findChildren is recursive, so widgets nested at any depth are checked. Separate windows,
    // such as child dialogs, are skipped because they are measured against their own frame.
    QStringList problems;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisible())
            continue;
        // The widget's rectangle in window coordinates. contains() needs it to lie fully inside,
        // so a widget sticking out by a single pixel is reported.
        const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        if (!window->rect().contains(inWindow) && !Scrolled(w, window))
            problems << Describe(w, QString()) + QStringLiteral(" sticks out: %1,%2 %3x%4 in %5x%6")
                                                     .arg(inWindow.x()).arg(inWindow.y()).arg(inWindow.width()).arg(inWindow.height())
                                                     .arg(window->width()).arg(window->height());
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // A panel that gives way to its neighbours cuts a long text by design.
            if (label->text().isEmpty() || label->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored)
                continue;
            // The size the label's text needs. Both width and height must fit.
            QSize need;
            // For wrapped or rich text, the needed width is the minimum size hint and the needed
            // height is what the label needs at its current width.
            if (label->wordWrap() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(label->text())) {
                need = QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()));
            } else {
                // The frame is the gap between the label's size and its contents rectangle plus
                // the margin on both sides. For example, a 100x20 label with a one-pixel frame and
                // margin 2 has contents 98x18, so the frame is 2x2 plus 4x4, which is 6x6.
                const QSize frame = label->size() - label->contentsRect().size() + QSize(2 * label->margin(), 2 * label->margin());
                // TextShowMnemonic is used when the label has a buddy, so an ampersand that marks
                // a shortcut is measured as not drawn. Without a buddy, the text is measured as it
                // stands.
                need = label->fontMetrics().size(label->buddy() ? Qt::TextShowMnemonic : 0, label->text()) + frame;
            }
            if (label->width() < need.width() || label->height() < need.height())
                problems << Describe(label, label->text()) + QStringLiteral(" %1x%2 < %3x%4")
                                                                 .arg(label->width()).arg(label->height()).arg(need.width()).arg(need.height());
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            // A button must be at least as wide and as tall as its size hint.
            const QSize need = button->sizeHint();
            if (button->width() < need.width() || button->height() < need.height())
                problems << Describe(button, button->text()) + QStringLiteral(" %1x%2 < %3x%4")
                                                                   .arg(button->width()).arg(button->height()).arg(need.width()).arg(need.height());
        }
    }
    return problems;
}

// Shows every page of the window's tab widgets in turn, checking each.
QStringList CutTextsOnEveryPage(QWidget *window)
{
    // The tab pages shown at first are checked here, and every other page is shown and checked
    // below.
    QStringList problems = CutTexts(window);
    for (QTabWidget *pages : window->findChildren<QTabWidget *>()) {
        // Hidden tab widgets, such as those on a page not currently shown, are skipped, so their
        // pages are not iterated.
        if (!pages->isVisible())
            continue;
        const int shown = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            if (i == shown)
                continue;
            pages->setCurrentIndex(i);
            // Lets the newly shown page lay out before it is measured.
            QCoreApplication::processEvents();
            // Each pass checks the whole window, so widgets outside the tab widget are reported
            // once per page.
            problems += CutTexts(window);
        }
        // The page shown at first is restored before the next tab widget is handled.
        pages->setCurrentIndex(shown);
    }
    // Drops the repeats that the per-page passes produce for widgets outside the tabs.
    problems.removeDuplicates();
    return problems;
}

// Opens one window; what else it needs it hands to `keep`.
using OpenWindow = std::function<QWidget *(TMainForm *main, std::vector<std::unique_ptr<QWidget>> &keep)>;

// The arguments are captured by value and forwarded after the main window at each call. The new
// form is owned by keep, and the returned pointer stays valid while keep holds it.
template <class Form, class... Args> OpenWindow Dialog(Args... args)
{
    return [=](TMainForm *main, std::vector<std::unique_ptr<QWidget>> &keep) -> QWidget * {
        keep.push_back(std::make_unique<Form>(main, args...));
        return keep.back().get();
    };
}

TGaragesJournalEditRecForm *GarageForm(TMainForm *main, std::vector<std::unique_ptr<QWidget>> &keep)
{
    // The global EditMode is set to match the mode the garage form is given.
    EditMode = FormMode::Edit;
    keep.push_back(std::make_unique<TGaragesJournalEditRecForm>(main, FormMode::Edit, 1));
    // The element just pushed is the garage form made on the line above.
    return static_cast<TGaragesJournalEditRecForm *>(keep.back().get());
}
} // namespace

// Lets OpenWindow be a column of the test data.
Q_DECLARE_METATYPE(OpenWindow)

class FormTextsTest : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void textsWhole_data();
    void textsWhole();

private:
    std::unique_ptr<JournalTestWindow> window;
};

void FormTextsTest::init()
{
    // The pictures the program shows (a toolbar button shows its text only
    // without one), from where the desktop keeps them: the offscreen
    // platform does not look there by itself.
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths()
                               + QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                           QStandardPaths::LocateDirectory));
    // kIconTheme becomes the icon theme looked up in the paths set above.
    QIcon::setThemeName(QString::fromLatin1(kIconTheme));
    window = std::make_unique<JournalTestWindow>();
    RegisterCatalogViews(window->main.get());
    // One row of each kind, so that the forms opened in Edit mode with id 1 find a record, as does
    // the charges form with id 5.
    Database &db = window->db;
    addRow(db, "tbl_catalog_garages_types", 1, "Бокс");
    addRow(db, "tbl_catalog_methods", 1, "Покупка");
    addRow(db, "tbl_catalog_privileges", 1, "Нет");
    db.exec("INSERT INTO tbl_catalog_garages VALUES (1, '2026-01-10', 0, NULL, NULL, 'Г-1', 1, 150, '', 0);"
            "INSERT INTO tbl_catalog_owners (id, dc, name, privilege_id, is_del) VALUES (1, '2026-01-10', 'Иванов Иван Иванович', 1, 0);"
            "INSERT INTO tbl_catalog_gsk VALUES (1, '2026-01-01', 0, NULL, NULL, 'ГСК «Мотор»', NULL, NULL, NULL, NULL, NULL, NULL,"
            " NULL, 1, 1, NULL, 0);"
            "INSERT INTO tbl_catalog_vehicles VALUES (1, '2026-01-10', 0, NULL, NULL, 'А111АА', 'ВАЗ', 1, '', 0);"
            "INSERT INTO tbl_journal_garages_owners VALUES (1, '2026-01-10', 0, NULL, NULL, 1, 1, 1, 1, '2020-05-01', 1, NULL, '', 0);"
            "INSERT INTO tbl_journal_garages_vehicles VALUES (1, '2026-01-10', 0, NULL, NULL, 1, 1, '2025-04-01', NULL, '', 0);"
            "INSERT INTO tbl_catalog_orders (id, dc, order_type_id, name, order_freq_id, is_del) VALUES (5, '2026-01-10', 1, 'Взнос', 4, 0);"
            "INSERT INTO tbl_journal_payments (id, dc, uc, garage_id, order_id, order_date, order_sum, comment, is_del) VALUES"
            " (1, '2026-03-01', 0, 1, 5, '2026-03-01', 100, '', 0);"
            "INSERT INTO tbl_catalog_users VALUES (1, '2026-01-10', 0, NULL, NULL, 'admin', '', 2, '', 0)");
    // Set to match the single user row inserted above.
    UsersCount = 1;
    CurrentUserID = 1;
}

void FormTextsTest::cleanup() { window.reset(); }

void FormTextsTest::textsWhole_data()
{
    // Each row opens one window, and the test checks that window.
    QTest::addColumn<OpenWindow>("open");
    QTest::newRow("garage catalog form") << Dialog<TGaragesCatalogEditRecForm>(FormMode::Edit, 1);
    QTest::newRow("garage types form") << Dialog<TGaragesTypesCatalogEditRecForm>(FormMode::Edit, 1);
    QTest::newRow("methods form") << Dialog<TMethodsCatalogEditRecForm>(FormMode::Edit, 1);
    QTest::newRow("privileges form") << Dialog<TPrivilegesCatalogEditRecForm>(FormMode::Edit, 1);
    QTest::newRow("charges form") << Dialog<TOrdersCatalogEditRecForm>(FormMode::Edit, 5);
    QTest::newRow("owners form") << Dialog<TOwnersCatalogEditRecForm>(FormMode::Edit, 1);
    QTest::newRow("vehicles form") << Dialog<TVehiclesCatalogEditRecForm>(FormMode::Edit, 1);
    QTest::newRow("cooperative's details") << Dialog<TGSKCatalogEditRecForm>(FormMode::Edit);
    // The users form opens in Add mode, so it needs no existing record.
    QTest::newRow("users form") << Dialog<TUsersCatalogEditRecForm>(FormMode::Add, 0);
    QTest::newRow("garage form") << OpenWindow(GarageForm);
    QTest::newRow("owner link form") << OpenWindow([](TMainForm *main, std::vector<std::unique_ptr<QWidget>> &keep) -> QWidget * {
        TGaragesJournalEditRecForm *garage = GarageForm(main, keep);
        // The link form gets the garage form and its owners list, and is pushed after the garage
        // form so that it is destroyed before it.
        keep.push_back(std::make_unique<TGaragesJournalOwnersEditRecForm>(garage, FormMode::Edit, 1, garage->frm_Owners));
        return keep.back().get();
    });
    QTest::newRow("vehicle link form") << OpenWindow([](TMainForm *main, std::vector<std::unique_ptr<QWidget>> &keep) -> QWidget * {
        TGaragesJournalEditRecForm *garage = GarageForm(main, keep);
        keep.push_back(std::make_unique<TGaragesJournalVehiclesEditRecForm>(garage, FormMode::Edit, 1, garage->frm_Vehicles));
        return keep.back().get();
    });
    // The explicit qint64 makes the captured argument, and so the one forwarded to the
    // constructor, a qint64 instead of an int.
    QTest::newRow("pay form") << Dialog<TPaymentsPayForm>(QStringLiteral("PaymentsJournalPayForm"), qint64(1), PaymentsList::Journal);
    QTest::newRow("top-up form") << Dialog<TPaymentsBalanceForm>(QStringLiteral("PaymentsJournalBalanceForm"), BalanceOperation::TopUp, 1, PaymentsList::Journal);
    QTest::newRow("payment form") << Dialog<TPaymentsEditRecForm>(QStringLiteral("PaymentsJournalEditRecForm"), FormMode::Edit, qint64(1), PaymentsList::Journal);
    QTest::newRow("report's record form") << Dialog<TPaymentsReportEditRecForm>(1);
    QTest::newRow("options") << Dialog<TOptionsForm>();
    QTest::newRow("new database password") << Dialog<TNewPasswordForm>();
    QTest::newRow("change database password") << Dialog<TChangePasswordForm>();
    QTest::newRow("remove database password") << Dialog<TDisablePasswordForm>();
    QTest::newRow("database password asked") << Dialog<TEnterPasswordForm>();
    QTest::newRow("login") << Dialog<TLoginDialogForm>();
    QTest::newRow("about") << Dialog<TAboutForm>();
    QTest::newRow("search") << Dialog<TSearchDialogForm>();
    QTest::newRow("question box") << OpenWindow([](TMainForm *main, std::vector<std::unique_ptr<QWidget>> &keep) -> QWidget * {
        auto box = std::make_unique<TMessageDialogForm>(main);
        box->Prepare(MessageKind::Question, QStringLiteral("Вы действительно хотите выйти из программы?"), true, QuestionAnswer::Yes);
        keep.push_back(std::move(box));
        return keep.back().get();
    });
    // The rows that open a view return the main window itself, so the whole window is measured
    // with that view open, and nothing goes into keep.
    QTest::newRow("payments report") << OpenWindow([](TMainForm *main, std::vector<std::unique_ptr<QWidget>> &) -> QWidget * {
        main->act_ReportPayments->trigger();
        return main;
    });
    QTest::newRow("payments journal") << OpenWindow([](TMainForm *main, std::vector<std::unique_ptr<QWidget>> &) -> QWidget * {
        main->act_JournalPayments->trigger();
        return main;
    });
    QTest::newRow("status bar") << OpenWindow([](TMainForm *main, std::vector<std::unique_ptr<QWidget>> &) -> QWidget * {
        // The widest the row panels show of a list of a million rows.
        main->StatusPanel1->setText(QStringLiteral("Все"));
        main->StatusPanel2->setText(QStringLiteral("1000000:1000000"));
        return main;
    });
}

// Opens the window, waits until it is exposed, measures every tab page, then destroys what keep
// holds before reporting.
void FormTextsTest::textsWhole()
{
    QFETCH(OpenWindow, open);
    std::vector<std::unique_ptr<QWidget>> keep;
    QWidget *shown = open(window->main.get(), keep);
    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    // Handles the events left after exposure, such as pending layout requests, before anything is
    // measured.
    QCoreApplication::processEvents();
    const QStringList problems = CutTextsOnEveryPage(shown);
    // Owned forms (a link form of the garage form) go before their owners.
    while (!keep.empty())
        keep.pop_back();
    // Checked only after keep is emptied, so a failing QVERIFY2's early return never leaves the
    // vector's own destructor to choose the order of destruction. The problems are listed one per
    // line.
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

// Creates the QApplication and runs every row of textsWhole.
QTEST_MAIN(FormTextsTest)
#include "tst_formtexts.moc"
