/*
 * Builds the payments report: a grid over the rows of the payments table, six check-box filters,
 * two total edits under the money columns and a read-only card per row. BuildFrame creates the
 * filters and totals once. Each filter's check box and controls call SetFilter, which stores the
 * condition last applied for that filter, rebuilds ReportFilter from all of them and re-runs
 * ExecuteSQL, which also refreshes the totals. Resize events of the filter box and total panel,
 * and header and scroll changes, re-place the panels and the total edits.
 */
#include "journals/PaymentsReportFrame.h"

#include "core/base/MoneyVocabulary.h"
#include "core/db/PaymentsSql.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"
#include "core/widgets/CodeCombo.h"
#include "core/widgets/GridHelpers.h"
#include "core/widgets/KtCurrencyEdit.h"
#include "core/widgets/KtDateEdit.h"
#include "journals/PaymentColumns.h"
#include "journals/PaymentsReportEditRecForm.h"

#include <QAction>
#include <QCheckBox>
#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>

#include <cmath>

namespace {
// The first item of each filter's list: any value, no condition.
enum class AnyValue { Any };

// Stores the code as a QVariant of its own enum type, so items of different kinds in one list can
// be told apart by the type of code they carry.
template <typename Code>
void AddItem(QComboBox *combo, const QString &text, Code code)
{
    combo->addItem(text, QVariant::fromValue(code));
}

QCheckBox *FilterBox(QWidget *panel, const QString &name, const QString &caption, const QString &status, int top)
{
    auto *box = new QCheckBox(caption, panel);
    box->setObjectName(name);
    box->setStatusTip(status);
    // Check boxes start 98 pixels wide at the panel's left edge; BuildFilters later widens them to
    // fit their captions.
    box->setGeometry(0, top, 98, 22);
    return box;
}

// A filter's list opens inside the main window: the filters stand at the
// window's bottom, and the items would hang below it.
class TFilterCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;

    // Opens the list normally first. If its bottom then falls below the main window, it is moved
    // so its bottom sits one pixel above the combo's top edge. If that pushes it above the
    // window's top, it is clamped there.
    void showPopup() override
    {
        QComboBox::showPopup();
        QWidget *popup = view()->window();
        const QRect host(window()->mapToGlobal(QPoint(0, 0)), window()->size());
        QRect place = popup->geometry();
        // A list that already fits inside the window keeps Qt's own placement.
        if (place.bottom() <= host.bottom())
            return;
        place.moveBottom(mapToGlobal(QPoint(0, 0)).y() - 1);
        if (place.top() < host.top())
            place.moveTop(host.top());
        popup->move(place.topLeft());
    }
};

QComboBox *FilterCombo(QWidget *panel, const QString &name, int top)
{
    auto *combo = new TFilterCombo(panel);
    combo->setObjectName(name);
    // Lists start at x 100, beside the 98-pixel check boxes with a 2-pixel gap; BuildFilters moves
    // them when the boxes grow.
    combo->setGeometry(100, top, 166, 22);
    return combo;
}

// A caption and a date edit from `left` on, each as wide as its text.
TKtDateEdit *FilterDate(QWidget *panel, const QString &name, const QString &caption, int left)
{
    auto *label = new QLabel(caption, panel);
    // No margin beside the caption: both dates of a range fit their panel.
    label->setGeometry(left, 26, label->fontMetrics().size(0, caption).width(), 22);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *edit = new TKtDateEdit(panel);
    edit->setObjectName(name);
    edit->SetMinDate(QDate(1980, 1, 1));
    edit->SetMaxDate(QDate(2100, 12, 31));
    // The edit starts just past the caption and takes its minimum width, which is why BuildFilters
    // places the "по" pair from the right edge of the "с" edit.
    edit->setGeometry(label->geometry().right() + 2, 26, edit->minimumWidth(), 22);
    return edit;
}

QWidget *FilterPanel(QWidget *box, const QString &name, int width)
{
    auto *panel = new QWidget(box);
    panel->setObjectName(name);
    // Panels are 48 pixels high, enough for two 22-pixel rows at y 0 and 26.
    panel->resize(width, 48);
    return panel;
}
} // namespace

TPaymentsReportFrame::TPaymentsReportFrame() : TBaseReportFrame(QStringLiteral("PaymentsReportFrame")) {}

// The multi-argument arg fills %1 to %4 in one pass, in the order type name, charge name,
// frequency name, cooperative name. The inner subquery texts were already filled by their own arg
// calls, and the one-pass fill does not scan them again.
QString TPaymentsReportFrame::ReportSelect(const ReportConditions &filter)
{
    // The payer's and the charge's texts come from correlated subqueries on
    // their keys, so the engine merges this SELECT into the list's own reads
    // and looks them up only for the rows it shows: reading the ids or
    // summing the amounts scans the payments alone. The cooperative is named
    // from its details row when there is one, else "ГСК". Conditions of
    // ReportFilter are written against jp.
    QString sql = QStringLiteral("SELECT\n"
                                 "  jp.id AS id,\n"
                                 "  jp.dc AS dc,\n"
                                 "  CASE\n"
                                 "    WHEN (jp.order_id>0) THEN\n"
                                 "      (SELECT co.order_type_id FROM tbl_catalog_orders co WHERE co.id=jp.order_id)\n"
                                 "    ELSE 0\n"
                                 "  END AS order_type_id,\n"
                                 "  %1 AS order_type_name,\n"
                                 "  jp.garage_id AS payer_id,\n"
                                 "  CASE\n"
                                 "    WHEN (jp.garage_id=0) THEN\n"
                                 "      %4\n"
                                 "    ELSE (SELECT cg.name FROM tbl_catalog_garages cg WHERE cg.id=jp.garage_id)\n"
                                 "  END AS payer_name,\n"
                                 "  jp.order_id AS order_id,\n"
                                 "  %2 AS order_name,\n"
                                 "  %3 AS order_freq_name,\n"
                                 "  jp.order_date AS order_date,\n"
                                 "  jp.order_sum AS order_sum,\n"
                                 "  jp.pay_date AS pay_date,\n"
                                 "  jp.pay_sum AS pay_sum,\n"
                                 "  jp.comment AS comment,\n"
                                 "  jp.is_del AS is_del\n"
                                 "FROM\n"
                                 "  tbl_journal_payments jp")
                          .arg(PaymentTypeNameSql(QStringLiteral("(SELECT %1 FROM tbl_catalog_orders co WHERE co.id=jp.order_id)")
                                                      .arg(OrderTypeNameSql(QStringLiteral("co.order_type_id")))),
                               PaymentOrderNameSql(QStringLiteral("(SELECT co.name FROM tbl_catalog_orders co WHERE co.id=jp.order_id)")),
                               PaymentFreqNameSql(QStringLiteral("(SELECT %1 FROM tbl_catalog_orders co WHERE co.id=jp.order_id)")
                                                      .arg(OrderFreqNameSql(QStringLiteral("co.order_freq_id")))),
                               CooperativePayerNameSql());
    // When the filter holds no condition, the SELECT has no WHERE clause.
    if (!filter.isEmpty())
        sql += QStringLiteral("\nWHERE ") + filter.text();
    return sql;
}

QVector<ListColumn> TPaymentsReportFrame::Columns() const
{
    ListColumn type = GridColumn(QStringLiteral("col_OrderTypeName"), QStringLiteral("order_type_name"), QStringLiteral("Тип"),
                                 QStringLiteral("Тип платежа"), 44, 44, QStringLiteral("Order_Type"));
    // The type column is built but hidden until the act_ShowOrderTypeName toggle shows it.
    type.visible = false;
    QVector<ListColumn> own{type,
                            GridColumn(QStringLiteral("col_OrderName"), QStringLiteral("order_name"), QStringLiteral("Наименование "),
                                       QStringLiteral("Наименование платежа"), 128, 64, QStringLiteral("Order_Name")),
                            GridColumn(QStringLiteral("col_PayerName"), QStringLiteral("payer_name"), QStringLiteral("Плательщик"),
                                       QString(), 128, 64, QStringLiteral("Payer_Name"))};
    QVector<ListColumn> cols = FrameColumns(own + PaymentDateSumColumns());
    // The money columns show their totals under them.
    for (ListColumn &c : cols)
        c.footerSum = c.kind == ListColumn::Kind::Money;
    // NamedColumn returns a reference into cols, so the comment column, which must be among them,
    // is narrowed to 72 pixels and hidden in place.
    ListColumn &comment = NamedColumn(cols, QStringLiteral("col_Comment"));
    comment.width = comment.minWidth = 72;
    comment.visible = false;
    return cols;
}

QVector<TBaseViewFrame::OptionalColumn> TPaymentsReportFrame::OptionalColumns() const
{
    // The only optional column is the payment type: remembered under Order_Type, hidden by default
    // and switched by act_ShowOrderTypeName.
    return {{QStringLiteral("col_OrderTypeName"), QStringLiteral("Order_Type"), QStringLiteral("Тип платежа"), false,
             QStringLiteral("act_ShowOrderTypeName")}};
}

void TPaymentsReportFrame::BuildFrame()
{
    // Filters and totals are built only on a call made while ToolBar is still null; later calls
    // only run the base class's build.
    const bool first = !ToolBar;
    TBaseReportFrame::BuildFrame();
    if (!first)
        return;
    // Each toggle pairs an optional column's description with its action. Every action is checked
    // from its column's default, and the comment column's default is turned off first.
    for (auto &t : m_toggles) {
        if (t.first.iniName == QLatin1String("Comment"))
            t.first.defaultShown = false; // the report hides its comments until asked
        if (t.first.iniName == QLatin1String("Order_Type"))
            act_ShowOrderTypeName = t.second;
        t.second->setChecked(t.first.defaultShown);
    }
    BuildFilters();
    BuildTotals();
}

void TPaymentsReportFrame::BuildFilters()
{
    // Panels 1 and 2 are 266 pixels wide, panels 3 and 4 are 218. Only the first has a fixed
    // place; PlaceFilterPanels positions the others.
    FilterPanel1 = FilterPanel(FilterGroupBox, QStringLiteral("FilterPanel1"), 266);
    FilterPanel2 = FilterPanel(FilterGroupBox, QStringLiteral("FilterPanel2"), 266);
    FilterPanel3 = FilterPanel(FilterGroupBox, QStringLiteral("FilterPanel3"), 218);
    FilterPanel4 = FilterPanel(FilterGroupBox, QStringLiteral("FilterPanel4"), 218);
    FilterPanel1->move(5, 16);

    cbx_PaymentType = FilterBox(FilterPanel1, QStringLiteral("cbx_PaymentType"), QStringLiteral("Тип"),
                                QStringLiteral("Фильтрация по типу платежа"), 0);
    // Every item carries the code its condition is read from.
    cb_PaymentType = FilterCombo(FilterPanel1, QStringLiteral("cb_PaymentType"), 0);
    AddItem(cb_PaymentType, QStringLiteral("Любой"), AnyValue::Any);
    AddItem(cb_PaymentType, QStringLiteral("Операции с балансом"), BalanceType::Balance);
    AddItem(cb_PaymentType, QStringLiteral("Приходы"), ChargeType::Income);
    AddItem(cb_PaymentType, QStringLiteral("Расходы"), ChargeType::Expense);
    cbx_PaymentName = FilterBox(FilterPanel1, QStringLiteral("cbx_PaymentName"), QStringLiteral("Платёж"),
                                QStringLiteral("Фильтрация по наименованию платежа"), 26);
    cb_PaymentName = FilterCombo(FilterPanel1, QStringLiteral("cb_PaymentName"), 26);
    cbx_PayerName = FilterBox(FilterPanel2, QStringLiteral("cbx_PayerName"), QStringLiteral("Плательщик"),
                              QStringLiteral("Фильтрация по наименованию плательщика"), 0);
    cb_PayerName = FilterCombo(FilterPanel2, QStringLiteral("cb_PayerName"), 0);
    cbx_PaymentStatus = FilterBox(FilterPanel2, QStringLiteral("cbx_PaymentStatus"), QStringLiteral("Состояние"),
                                  QStringLiteral("Фильтрация по состоянию платежа"), 26);
    cb_PaymentStatus = FilterCombo(FilterPanel2, QStringLiteral("cb_PaymentStatus"), 26);
    AddItem(cb_PaymentStatus, QStringLiteral("Любое"), AnyValue::Any);
    AddItem(cb_PaymentStatus, QStringLiteral("Оплаченные"), PaymentState::Paid);
    AddItem(cb_PaymentStatus, QStringLiteral("Неоплаченные"), PaymentState::Unpaid);
    cbx_OrderDate = FilterBox(FilterPanel3, QStringLiteral("cbx_OrderDate"), QStringLiteral("Дата платежа"),
                              QStringLiteral("Фильтрация по дате платежа"), 0);
    cbx_OrderDate->resize(218, 22);
    // The order-date range sits on the second row of panel 3, under its check box, which spans the
    // whole panel.
    dt_OrderDateStart = FilterDate(FilterPanel3, QStringLiteral("dt_OrderDateStart"), QStringLiteral("с"), 0);
    dt_OrderDateFinish = FilterDate(FilterPanel3, QStringLiteral("dt_OrderDateFinish"), QStringLiteral("по"), dt_OrderDateStart->geometry().right() + 2);
    cbx_PayDate = FilterBox(FilterPanel4, QStringLiteral("cbx_PayDate"), QStringLiteral("Дата оплаты"),
                            QStringLiteral("Фильтрация по дате оплаты"), 0);
    cbx_PayDate->resize(218, 22);
    dt_PayDateStart = FilterDate(FilterPanel4, QStringLiteral("dt_PayDateStart"), QStringLiteral("с"), 0);
    dt_PayDateFinish = FilterDate(FilterPanel4, QStringLiteral("dt_PayDateFinish"), QStringLiteral("по"), dt_PayDateStart->geometry().right() + 2);

    // The check boxes take the width their captions need in the font shown;
    // the lists beside them give it up, so the panels keep their places.
    for (QWidget *panel : {FilterPanel1, FilterPanel2}) {
        // Only direct children count. Example: if the widest caption needs 110 pixels, every box
        // in the panel becomes 110 wide, and each list starts at 112 and is 266 − 112 = 154 pixels
        // wide.
        const auto boxes = panel->findChildren<QCheckBox *>(Qt::FindDirectChildrenOnly);
        int boxWidth = 98;
        for (QCheckBox *box : boxes)
            boxWidth = qMax(boxWidth, box->sizeHint().width());
        for (QCheckBox *box : boxes)
            box->resize(boxWidth, box->height());
        for (QComboBox *combo : panel->findChildren<QComboBox *>(Qt::FindDirectChildrenOnly))
            combo->setGeometry(boxWidth + 2, combo->y(), panel->width() - boxWidth - 2, combo->height());
    }

    // The name and payer lists are read from the database here, once per build of the filters.
    FillPaymentNameCombo();
    FillPayerNameCombo();
    // All filter controls start disabled to match their unchecked boxes; toggling a box enables
    // its controls.
    for (QComboBox *combo : {cb_PaymentType, cb_PaymentName, cb_PayerName, cb_PaymentStatus})
        SetControlEnabled(combo, false);
    for (TKtDateEdit *date : {dt_OrderDateStart, dt_OrderDateFinish, dt_PayDateStart, dt_PayDateFinish})
        date->setEnabled(false);

    // Each entry ties a check box to its controls, a function that builds its condition, and the
    // condition last applied, which starts empty.
    m_filters = {
        {cbx_PaymentType, {cb_PaymentType}, [this] { return PaymentTypeCondition(); }, {}},
        {cbx_PaymentName, {cb_PaymentName}, [this] { return PaymentNameCondition(); }, {}},
        {cbx_PayerName, {cb_PayerName}, [this] { return PayerNameCondition(); }, {}},
        {cbx_PaymentStatus, {cb_PaymentStatus}, [this] { return PaymentStatusCondition(); }, {}},
        {cbx_OrderDate,
         {dt_OrderDateStart, dt_OrderDateFinish},
         [this] { return DateRangeCondition(QStringLiteral("order_date"), dt_OrderDateStart, dt_OrderDateFinish); },
         {}},
        {cbx_PayDate,
         {dt_PayDateStart, dt_PayDateFinish},
         [this] { return DateRangeCondition(QStringLiteral("pay_date"), dt_PayDateStart, dt_PayDateFinish); },
         {}},
    };
    // The lambdas keep a pointer into m_filters, so the vector must not be resized or reassigned
    // after these connections are made.
    for (Filter &filter : m_filters) {
        Filter *f = &filter;
        // Toggling a box enables or disables its controls and applies or clears its condition,
        // since an unchecked box gives an empty condition in SetFilter.
        connect(f->box, &QCheckBox::toggled, this, [this, f](bool on) {
            for (QWidget *control : f->controls)
                if (qobject_cast<QComboBox *>(control))
                    SetControlEnabled(control, on);
                else
                    control->setEnabled(on);
            SetFilter(*f);
        });
        for (QWidget *control : f->controls) {
            // A change in a control re-applies its filter only while the box is checked.
            auto follow = [this, f] {
                if (f->box->isChecked())
                    SetFilter(*f);
            };
            if (auto *combo = qobject_cast<QComboBox *>(control))
                connect(combo, &QComboBox::currentIndexChanged, this, follow);
            else if (auto *date = qobject_cast<TKtDateEdit *>(control))
                connect(date, &TKtDateEdit::changed, this, follow);
        }
    }
    // Resize events of the filter box reach eventFilter, which re-arranges the panels; the call
    // below gives the first placement.
    FilterGroupBox->installEventFilter(this);
    PlaceFilterPanels();
}

// The distinct values of a key column of the payments from `from` on, as
// the rows "ids(id)" of a WITH clause: each value is found by one seek of
// the column's index instead of a scan of every payment.
static QString DistinctKeys(const QString &column, int from)
{
    // Each recursive step seeks the smallest value greater than the last one. When none is left,
    // MIN yields NULL, which also ends the recursion, so ids always ends with one NULL row that
    // callers must filter out. Example: key values 3, 3, 7 give ids 3, 7, NULL.
    return QStringLiteral("WITH RECURSIVE ids(id) AS (\n"
                          "  SELECT MIN(%1) FROM tbl_journal_payments WHERE (%1>=%2)\n"
                          "  UNION ALL\n"
                          "  SELECT (SELECT MIN(%1) FROM tbl_journal_payments WHERE (%1>ids.id)) FROM ids WHERE (ids.id IS NOT NULL))\n")
        .arg(column)
        .arg(from);
}

void TPaymentsReportFrame::FillPaymentNameCombo()
{
    cb_PaymentName->clear();
    AddItem(cb_PaymentName, QStringLiteral("Любой"), AnyValue::Any);
    for (const BalanceOperation operation : {BalanceOperation::TopUp, BalanceOperation::WriteOff})
        AddItem(cb_PaymentName, BalanceOperationName(operation), operation);
    // Every charge with rows, closed and deleted ones too, by its id.
    Statement q = DB().prepare(DistinctKeys(QStringLiteral("order_id"), 1)
                               + QStringLiteral("SELECT\n"
                                                "  ids.id AS id,\n"
                                                "  (SELECT co.name FROM tbl_catalog_orders co WHERE co.id=ids.id) AS name\n"
                                                "FROM ids\n"
                                                "WHERE (ids.id IS NOT NULL)\n"
                                                "ORDER BY ids.id"));
    // Starting from 1 leaves out balance rows, whose order_id is 0. A charge id with no catalog
    // row still gets an item, with whatever name the subquery returns for it.
    while (q.step())
        cb_PaymentName->addItem(q.text(QStringLiteral("name")), q.integer(QStringLiteral("id")));
    // After every refill the list returns to Any.
    SelectCode(cb_PaymentName, AnyValue::Any);
}

void TPaymentsReportFrame::FillPayerNameCombo()
{
    cb_PayerName->clear();
    AddItem(cb_PayerName, QStringLiteral("Любой"), AnyValue::Any);
    // Every payer with rows: the cooperative (0) under the name of its
    // details, or its default name before they are filled in, and every
    // garage that exists, deleted ones too.
    Statement q = DB().prepare(DistinctKeys(QStringLiteral("garage_id"), 0)
                               + QStringLiteral("SELECT\n"
                                                "  ids.id AS id,\n"
                                                "  CASE\n"
                                                "    WHEN (ids.id=0) THEN %1\n"
                                                "    ELSE cg.name\n"
                                                "  END AS name\n"
                                                "FROM ids\n"
                                                "LEFT OUTER JOIN\n"
                                                "  tbl_catalog_garages cg ON (cg.id=ids.id)\n"
                                                "WHERE (ids.id=0)OR(cg.id IS NOT NULL)\n"
                                                "ORDER BY ids.id")
                                     .arg(CooperativePayerNameSql()));
    // Starting from 0 keeps the cooperative. The WHERE drops garage ids with no catalog row, so,
    // unlike the charge list, a payer missing from the catalog gets no item.
    while (q.step())
        cb_PayerName->addItem(q.text(QStringLiteral("name")), q.integer(QStringLiteral("id")));
    SelectCode(cb_PayerName, AnyValue::Any);
}

void TPaymentsReportFrame::BuildTotals()
{
    lb_Total = new QLabel(QStringLiteral("Итого:"), TotalPanel);
    lb_Total->setObjectName(QStringLiteral("lb_Total"));
    // Each total edit is disabled, right-aligned, uses the grouped two-decimal format and starts
    // at a default Money value.
    auto totalEdit = [this](const QString &name) {
        auto *edit = new TKtCurrencyEdit(TotalPanel);
        edit->setObjectName(name);
        edit->SetFormat(QStringLiteral(",0.00"));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        SetControlEnabled(edit, false);
        ShowAmountCutVisibly(edit);
        edit->SetValue(Money());
        return edit;
    };
    ed_OrdersSum = totalEdit(QStringLiteral("ed_OrdersSum"));
    ed_PaysSum = totalEdit(QStringLiteral("ed_PaysSum"));
    // The unit stays "руб." whatever currency the options name.
    lb_Rub1 = new QLabel(QStringLiteral("руб."), TotalPanel);
    lb_Rub1->setObjectName(QStringLiteral("lb_Rub1"));
    lb_Rub2 = new QLabel(QStringLiteral("руб."), TotalPanel);
    lb_Rub2->setObjectName(QStringLiteral("lb_Rub2"));

    // Any change of column widths, column order, header geometry or horizontal scroll re-places
    // the total edits under their columns.
    QHeaderView *header = Grid->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &TPaymentsReportFrame::PlaceTotals);
    connect(header, &QHeaderView::sectionMoved, this, &TPaymentsReportFrame::PlaceTotals);
    connect(header, &QHeaderView::geometriesChanged, this, &TPaymentsReportFrame::PlaceTotals);
    connect(Grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TPaymentsReportFrame::PlaceTotals);
    // Resizes of the total panel reach eventFilter, which calls PlaceTotals.
    TotalPanel->installEventFilter(this);
}

void TPaymentsReportFrame::PlaceTotals()
{
    // Does nothing until BuildTotals has created the edits.
    if (!ed_OrdersSum)
        return;
    QHeaderView *header = Grid->horizontalHeader();
    auto place = [&](const QString &columnName, TKtCurrencyEdit *edit, QLabel *rub) {
        // A total edit and its unit are hidden together with their column.
        const int c = MainQuery->columnByName(columnName);
        const bool shown = !header->isSectionHidden(c);
        edit->setHidden(!shown);
        rub->setHidden(!shown);
        if (!shown)
            return;
        // The column's left edge is mapped from the header's viewport through the frame into the
        // panel, so horizontal scrolling and the panel's own offset are both accounted for.
        const QPoint left = TotalPanel->mapFrom(this, header->viewport()->mapTo(this, QPoint(header->sectionViewportPosition(c), 0)));
        rub->adjustSize();
        // The unit stays inside the panel: under the last column the edit
        // gives up the room it needs.
        const int width = qMin(header->sectionSize(c), TotalPanel->width() - 4 - rub->width() - 6 - left.x());
        // Example: a 100-pixel column at x 420 in a 500-pixel panel, with a 30-pixel unit, gives
        // 500 − 4 − 30 − 6 − 420 = 40. The edit is then 40 wide and the unit stands at x 466. A
        // negative width is clamped to 0 for the edit.
        edit->setGeometry(left.x(), 1, qMax(0, width), TotalPanel->height() - 2);
        rub->move(left.x() + width + 6, (TotalPanel->height() - rub->height()) / 2);
    };
    place(QStringLiteral("col_OrderSum"), ed_OrdersSum, lb_Rub1);
    place(QStringLiteral("col_PaySum"), ed_PaysSum, lb_Rub2);
    lb_Total->adjustSize();
    // The caption ends 6 pixels left of the accrued total, or 4 pixels from the panel's right when
    // that column is hidden, and it never starts left of x 4.
    const int right = ed_OrdersSum->isHidden() ? TotalPanel->width() - 4 : ed_OrdersSum->x() - 6;
    lb_Total->move(qMax(4, right - lb_Total->width()), (TotalPanel->height() - lb_Total->height()) / 2);
}

TPaymentsReportFrame::FilterLayout TPaymentsReportFrame::ArrangeFilterPanels(int width)
{
    FilterLayout layout;
    // At 972 pixels or more, the four panels share one row, 73 high; below that they form two rows
    // of two, 125 high.
    if (width >= 972) {
        // The extra width goes into the three gaps equally; halves round to even.
        const double extra = width - 972;
        // Example: a width of 1072 gives extra 100 and puts panels 2, 3 and 4 at x 295, 585 and
        // 829. With extra 102, 25.5 rounds to 26 and 76.5 to 76.
        layout.panel2 = QPoint(int(std::nearbyint(extra / 4)) + 270, 16);
        layout.panel3 = QPoint(int(std::nearbyint(extra / 2)) + 535, 16);
        layout.panel4 = QPoint(int(std::nearbyint(extra / 4 * 3)) + 754, 16);
        layout.height = 73;
    } else {
        // Panels 3 and 4 share the second column's x, shifted by half the width beyond 492, with
        // integer division. Example: a width of 800 gives (800 − 492) / 2 + 270 = 424.
        const int left = (width - 492) / 2 + 270;
        layout.panel2 = QPoint(5, 68);
        layout.panel3 = QPoint(left, 16);
        layout.panel4 = QPoint(left, 68);
        layout.height = 125;
    }
    return layout;
}

void TPaymentsReportFrame::PlaceFilterPanels()
{
    const FilterLayout layout = ArrangeFilterPanels(FilterGroupBox->width());
    FilterPanel1->move(5, 16);
    FilterPanel2->move(layout.panel2);
    FilterPanel3->move(layout.panel3);
    FilterPanel4->move(layout.panel4);
    // The fixed height makes the group box one or two rows tall, following the layout.
    FilterGroupBox->setFixedHeight(layout.height);
}

bool TPaymentsReportFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Only resize events are acted on, and every event is still passed on to the base class's
    // filter.
    if (event->type() == QEvent::Resize) {
        if (watched == FilterGroupBox)
            PlaceFilterPanels();
        else if (watched == TotalPanel)
            PlaceTotals();
    }
    return TBaseReportFrame::eventFilter(watched, event);
}

TPaymentsReportFrame::Condition TPaymentsReportFrame::PaymentTypeCondition() const
{
    // The optional's presence is tested, not its value: an item carrying a balance type selects
    // the balance rows, those with no charge.
    if (CurrentCode<BalanceType>(cb_PaymentType))
        return {QStringLiteral("(jp.order_id=0)"), {}};
    // A charge type keeps the rows whose charge has that catalog type, bound as :order_type
    // through ToSql.
    if (const std::optional<ChargeType> type = CurrentCode<ChargeType>(cb_PaymentType))
        return {QStringLiteral("((jp.order_id>0)AND(jp.order_id IN (SELECT co.id FROM tbl_catalog_orders co WHERE co.order_type_id=:order_type)))"),
                {{QStringLiteral(":order_type"), ToSql(*type)}}};
    // The Any item carries neither type, so the filter adds nothing.
    return {};
}

TPaymentsReportFrame::Condition TPaymentsReportFrame::PaymentNameCondition() const
{
    const std::optional<BalanceOperation> operation = CurrentCode<BalanceOperation>(cb_PaymentName);
    // Top-ups and write-offs are both balance rows, told apart by the sign of pay_sum; a zero sum
    // matches neither.
    if (operation == BalanceOperation::TopUp)
        return {QStringLiteral("((jp.order_id=0)AND(jp.pay_sum>0))"), {}};
    if (operation == BalanceOperation::WriteOff)
        return {QStringLiteral("((jp.order_id=0)AND(jp.pay_sum<0))"), {}};
    // Every item other than Any and the two balance operations carries a charge id read from the
    // database.
    if (const std::optional<qint64> charge = CurrentCode<qint64>(cb_PaymentName))
        return {QStringLiteral("(jp.order_id=:order_id)"), {{QStringLiteral(":order_id"), *charge}}};
    return {};
}

TPaymentsReportFrame::Condition TPaymentsReportFrame::PayerNameCondition() const
{
    // The cooperative's item carries garage 0.
    if (const std::optional<qint64> payer = CurrentCode<qint64>(cb_PayerName))
        return {QStringLiteral("(jp.garage_id=:payer_id)"), {{QStringLiteral(":payer_id"), *payer}}};
    // Reached for the Any item. Because the test above checks presence, the cooperative's 0 still
    // yields a condition.
    return {};
}

TPaymentsReportFrame::Condition TPaymentsReportFrame::PaymentStatusCondition() const
{
    const std::optional<PaymentState> state = CurrentCode<PaymentState>(cb_PaymentStatus);
    // Paid rows are those whose is_del is set; unpaid rows are those whose is_del is clear.
    if (state == PaymentState::Paid)
        return {QStringLiteral("(jp.is_del)"), {}};
    if (state == PaymentState::Unpaid)
        return {QStringLiteral("(NOT (jp.is_del))"), {}};
    return {};
}

TPaymentsReportFrame::Condition TPaymentsReportFrame::DateRangeCondition(const QString &column, const TKtDateEdit *start,
                                                                         const TKtDateEdit *finish)
{
    // A missing date leaves its side of the range open.
    Condition c;
    // A start date alone gives "(jp.order_date>=:order_date_from)" for the order date, and both
    // dates give two parts joined by AND. With both blank the condition is empty, so a checked
    // filter adds nothing.
    if (!start->IsBlank()) {
        c.text = QStringLiteral("(jp.%1>=:%1_from)").arg(column);
        // Parameter names are built from the column, so the order-date and pay-date ranges bind
        // distinct names in one query.
        c.values.insert(QStringLiteral(":%1_from").arg(column), start->Value().toDate());
    }
    if (!finish->IsBlank()) {
        if (!c.text.isEmpty())
            c.text += QStringLiteral("AND");
        c.text += QStringLiteral("(jp.%1<=:%1_to)").arg(column);
        c.values.insert(QStringLiteral(":%1_to").arg(column), finish->Value().toDate());
    }
    return c;
}

void TPaymentsReportFrame::SetFilter(Filter &filter)
{
    // An unchecked box counts as an empty condition.
    const Condition c = filter.box->isChecked() ? filter.condition() : Condition{};
    // A date edit reports a change before its value follows; the same
    // condition again needs no new query.
    if (c == filter.applied)
        return;
    // The applied condition is stored before the rebuild, because BuildReportFilter reads every
    // filter's applied field.
    filter.applied = c;
    BuildReportFilter();
    ExecuteSQL();
}

void TPaymentsReportFrame::BuildReportFilter()
{
    ReportFilter.clear();
    // Conditions are added in the order of m_filters and empty ones are skipped, so with no active
    // filter ReportFilter stays empty.
    for (const Filter &filter : m_filters)
        if (!filter.applied.text.isEmpty())
            ReportFilter.add(filter.applied.text, filter.applied.values);
}

void TPaymentsReportFrame::SetMoneyFormats()
{
    // Both money columns are looked up by name, so they must exist in MainQuery.
    for (const QString &name : {QStringLiteral("col_OrderSum"), QStringLiteral("col_PaySum")})
        SetBCDFieldFormat(MainQuery->column(MainQuery->columnByName(name)));
}

void TPaymentsReportFrame::ReadIniFile()
{
    TBaseReportFrame::ReadIniFile();
    // The money formats are applied again after the saved settings are read.
    SetMoneyFormats();
}

void TPaymentsReportFrame::ExecuteSQL()
{
    // The formats are also set before every run of the query.
    SetMoneyFormats();
    TBaseReportFrame::ExecuteSQL();
    // The totals are the sums of the two money columns over the rows the query returned; value()
    // gives a default Money if fewer sums come back.
    const QVector<Money> sums = MainQuery->sums(
        {MainQuery->columnByName(QStringLiteral("col_OrderSum")), MainQuery->columnByName(QStringLiteral("col_PaySum"))});
    m_ordersTotal = sums.value(0);
    m_paysTotal = sums.value(1);
    ed_OrdersSum->SetValue(m_ordersTotal);
    ed_PaysSum->SetValue(m_paysTotal);
}

void TPaymentsReportFrame::CreateEditRecForm()
{
    {
        // The card is modal and is destroyed at the end of this block, before the base class's
        // handling runs.
        TPaymentsReportEditRecForm form(OwnerForm(), CurrentRecordID);
        form.exec();
    }
    TBaseReportFrame::CreateEditRecForm();
}
