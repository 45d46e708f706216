/*
 * Gathers a report's filter conditions with their SQL parameters and builds the report frame on
 * top of the view frame. The frame adds a totals line and a filter box, offers report commands
 * with no editing, and loads its rows from the filtered select. ExecuteSQL hands ReportFilter to
 * ListSelect for the SQL and its values to LoadRows.
 */
#include "core/widgets/ReportFrame.h"

#include "core/base/Vars.h"

#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

#include <stdexcept>

void ReportConditions::add(const QString &condition, const SqlParams &conditionValues)
{
    // All parameter names are checked before anything is stored, so a clash throws
    // std::logic_error and leaves the conditions as they were.
    for (auto it = conditionValues.cbegin(); it != conditionValues.cend(); ++it)
        if (values.contains(it.key()))
            throw std::logic_error(QStringLiteral("two conditions of the report name the parameter %1").arg(it.key()).toStdString());
    conditions << condition;
    values.insert(conditionValues);
}

TBaseReportFrame::TBaseReportFrame(const QString &name, QWidget *parent) : TBaseViewFrame(name, parent) {}

void TBaseReportFrame::BuildFrame()
{
    // ToolBar is null only before the base build has run, so the totals line and filter box are
    // added once even when BuildFrame runs again.
    const bool first = !ToolBar;
    TBaseViewFrame::BuildFrame();
    if (!first)
        return;
    TotalPanel = new QLabel(this);
    TotalPanel->setObjectName(QStringLiteral("TotalPanel"));
    TotalPanel->setFixedHeight(22);
    TotalPanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TotalPanel->setFrameShape(QFrame::NoFrame);
    TotalPanel->setContentsMargins(4, 0, 4, 0);
    FilterGroupBox = new QGroupBox(QStringLiteral(" Фильтры "), this);
    FilterGroupBox->setObjectName(QStringLiteral("FilterGroupBox"));
    FilterGroupBox->setFixedHeight(105);
    layout()->addWidget(TotalPanel);
    layout()->addWidget(FilterGroupBox);
}

QVector<FrameItem> TBaseReportFrame::RecordCommands() const
{
    // The report's commands are viewing, search, printing and wrapping, with none to add, edit or
    // delete.
    return {FrameItem::RecView,  FrameItem::RecSearch,    FrameItem::RecSearchNext,
            FrameItem::RecPrint, FrameItem::CatalogPrint, FrameItem::RecWrapInCell};
}

QVector<FrameItem> TBaseReportFrame::ToolBarItems() const
{
    return {FrameItem::RecView, FrameItem::Separator, FrameItem::CatalogPrint, FrameItem::Separator,
            FrameItem::RecSearch, FrameItem::RecSearchNext};
}

QVector<FrameItem> TBaseReportFrame::PopupItems() const
{
    return {FrameItem::RecView,     FrameItem::RecPrint,  FrameItem::Separator,
            FrameItem::ShowColumns, FrameItem::Separator, FrameItem::RecWrapInCell};
}

void TBaseReportFrame::ExecuteSQL()
{
    const QString sql = ListSelect(ReportFilter);
    // An empty select clears the shown rows instead of running anything.
    if (sql.isEmpty()) {
        MainQuery->clear();
        return;
    }
    LoadRows(sql, ReportFilter.values);
}

void TBaseReportFrame::UpdateStatusBar(QStatusBar *statusBar)
{
    // The base class fills the panels first; only the first panel's text is replaced afterwards.
    TBaseViewFrame::UpdateStatusBar(statusBar);
    // A report has no deleted rows to hide: it always shows them all.
    if (statusBar)
        if (auto *panel = statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
            panel->setText(QStringLiteral("Все"));
}
