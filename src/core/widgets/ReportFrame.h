#pragma once
// The base of the report views: a read-only list (view, search, prints and
// wrap only) with a panel for the report's filters and one for its totals
// under the grid. The report's rows are narrowed by its ReportFilter, which
// the derived report composes from its own fixed conditions.

#include "core/widgets/ViewFrame.h"

class QGroupBox;
class QLabel;

// The report's condition: fixed pieces of SQL of the report joined by AND,
// each with named parameters (":name") where its values go; the values are
// bound by name, never written into the text.
struct ReportConditions {
    QStringList conditions;
    SqlParams values;

    bool isEmpty() const { return conditions.isEmpty(); }
    void clear()
    {
        conditions.clear();
        values.clear();
    }
    // std::logic_error when a name of `conditionValues` is taken by an
    // earlier condition: one of the two values would be lost.
    void add(const QString &condition, const SqlParams &conditionValues = {});
    QString text() const { return conditions.join(QStringLiteral("AND")); }
};

class TBaseReportFrame : public TBaseViewFrame
{
    Q_OBJECT
public:
    ViewKind GetViewKind() const override { return ViewKind::Report; }

    void ExecuteSQL() override;
    // A report is read-only: no add, edit, delete or deleted rows.
    void AddRecExecute() override {}
    void EditRecExecute() override {}
    void DeleteRecExecute() override {}
    void ShowDelExecute() override {}
    bool GetAddRecEnabled() const override { return false; }
    bool GetEditRecEnabled() const override { return false; }
    bool GetDeleteRecEnabled() const override { return false; }
    bool GetShowDelRecChecked() const override { return false; }
    void GridDoubleClick() override { ViewRecExecute(); }
    void UpdateStatusBar(QStatusBar *statusBar) override;
    QVector<FrameItem> RecordCommands() const override;

    QLabel *TotalPanel = nullptr;
    QGroupBox *FilterGroupBox = nullptr;
    // What narrows the rows; empty in a newly opened report.
    ReportConditions ReportFilter;

protected:
    // A newly opened report, also one opened again, starts unfiltered.
    explicit TBaseReportFrame(const QString &name, QWidget *parent = nullptr);
    void BuildFrame() override;
    // The report's SELECT narrowed by `filter`; empty: the report lists nothing.
    virtual QString ListSelect(const ReportConditions &filter) const
    {
        Q_UNUSED(filter);
        return {};
    }
    QVector<ListColumn> Columns() const override { return FrameColumns({}); }
    QVector<FrameItem> ToolBarItems() const override;
    QVector<FrameItem> PopupItems() const override;
};
