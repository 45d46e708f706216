#pragma once
// The payments report: every accrual and balance operation, paid or not,
// narrowed by six filters that can be combined (type, payment, payer, state,
// accrual dates, pay dates), with the totals of the accrued and the paid
// amounts of the listed rows under their columns.

#include "core/base/Money.h"
#include "core/widgets/ReportFrame.h"

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class TKtCurrencyEdit;
class TKtDateEdit;

class TPaymentsReportFrame : public TBaseReportFrame
{
    Q_OBJECT
    TRELLUN_VIEW_SINGLETON(TPaymentsReportFrame)
public:
    // The main window's LastFrame code of this view.
    static constexpr int LastFrameCode = 21;

    QString GetTitle() const override { return QStringLiteral("Отчёт по платежам"); }
    // The read-only record form, then the re-query.
    void CreateEditRecForm() override;
    // The rows, then the two totals.
    void ExecuteSQL() override;
    void ReadIniFile() override;

    // Where the filter panels stand in a group box `width` wide: the second,
    // third and fourth panel's top-left corners and the box's height (the
    // first stays at 5, 16). One row from a width of 972 on, two below it.
    struct FilterLayout {
        QPoint panel2, panel3, panel4;
        int height = 0;
    };
    static FilterLayout ArrangeFilterPanels(int width);
    // The report's SELECT narrowed by `filter`, whose conditions are written against jp.
    static QString ReportSelect(const ReportConditions &filter);

    // The totals shown: accrued and paid amounts of the listed rows.
    Money OrdersTotal() const { return m_ordersTotal; }
    Money PaysTotal() const { return m_paysTotal; }

    QWidget *FilterPanel1, *FilterPanel2, *FilterPanel3, *FilterPanel4;
    QCheckBox *cbx_PaymentType, *cbx_PaymentName, *cbx_PayerName, *cbx_PaymentStatus, *cbx_OrderDate, *cbx_PayDate;
    QComboBox *cb_PaymentType, *cb_PaymentName, *cb_PayerName, *cb_PaymentStatus;
    TKtDateEdit *dt_OrderDateStart, *dt_OrderDateFinish, *dt_PayDateStart, *dt_PayDateFinish;
    TKtCurrencyEdit *ed_OrdersSum, *ed_PaysSum;
    QAction *act_ShowOrderTypeName = nullptr;

protected:
    QString ListSelect(const ReportConditions &filter) const override { return ReportSelect(filter); }
    QVector<ListColumn> Columns() const override;
    QVector<OptionalColumn> OptionalColumns() const override;
    QString IniSection() const override { return QStringLiteral("Payments_Report"); }
    void BuildFrame() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TPaymentsReportFrame();
    // The filter controls, every box unticked, the lists filled from the data.
    void BuildFilters();
    void BuildTotals();
    void FillPaymentNameCombo();
    void FillPayerNameCombo();
    void PlaceFilterPanels();
    // Keeps each total under its column's header.
    void PlaceTotals();
    void SetMoneyFormats();

    // One filter's condition with its values; empty: no condition.
    struct Condition {
        QString text;
        SqlParams values;
        bool operator==(const Condition &) const = default;
    };
    // One filter: its check box, the controls the box enables, the condition
    // its controls give, and the condition in the report's filter (empty
    // while the box is unticked).
    struct Filter {
        QCheckBox *box;
        QVector<QWidget *> controls;
        std::function<Condition()> condition;
        Condition applied;
    };
    Condition PaymentTypeCondition() const;
    Condition PaymentNameCondition() const;
    Condition PayerNameCondition() const;
    Condition PaymentStatusCondition() const;
    // Between the dates of `start` and `finish` in jp's `column`.
    static Condition DateRangeCondition(const QString &column, const TKtDateEdit *start, const TKtDateEdit *finish);
    // Recomputes one filter from its box and controls, composes the report's
    // filter and queries again.
    void SetFilter(Filter &filter);
    void BuildReportFilter();

    // In the order their conditions join the report's filter; built once,
    // with the controls, and never resized.
    std::vector<Filter> m_filters;
    Money m_ordersTotal, m_paysTotal;
    QLabel *lb_Total = nullptr, *lb_Rub1 = nullptr, *lb_Rub2 = nullptr;
};
