#include "core/widgets/ReportFrame.h"

#include "core/base/Vars.h"

#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>

TReportFilter ReportFilter;

TBaseReportFrame::TBaseReportFrame(const QString &name, QWidget *parent) : TBaseViewFrame(name, parent)
{
    ReportFilter.clear();
}

void TBaseReportFrame::BuildFrame()
{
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

QString TBaseReportFrame::ReportSelect(TCurrentReport kind, const TReportFilter &filter)
{
    if (kind != TCurrentReport::Payments)
        return {};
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
                                 "  IFNULL(CASE\n"
                                 "    WHEN (jp.order_id>0) THEN\n"
                                 "      (SELECT CASE co.order_type_id WHEN 1 THEN 'Приход' WHEN 2 THEN 'Расход' END\n"
                                 "       FROM tbl_catalog_orders co WHERE co.id=jp.order_id)\n"
                                 "  END, 'Баланс') AS order_type_name,\n"
                                 "  jp.garage_id AS payer_id,\n"
                                 "  CASE\n"
                                 "    WHEN (jp.garage_id=0) THEN\n"
                                 "      IFNULL((SELECT cgsk.name FROM tbl_catalog_gsk cgsk WHERE cgsk.id=1), 'ГСК')\n"
                                 "    ELSE (SELECT cg.name FROM tbl_catalog_garages cg WHERE cg.id=jp.garage_id)\n"
                                 "  END AS payer_name,\n"
                                 "  jp.order_id AS order_id,\n"
                                 "  CASE\n"
                                 "    WHEN (jp.order_id=0)AND(jp.pay_sum>0) THEN 'Пополнение баланса'\n"
                                 "    WHEN (jp.order_id=0)AND(jp.pay_sum<0) THEN 'Списание с баланса'\n"
                                 "    ELSE (SELECT co.name FROM tbl_catalog_orders co WHERE co.id=jp.order_id)\n"
                                 "  END AS order_name,\n"
                                 "  CASE\n"
                                 "    WHEN (jp.order_id=0) THEN 'Разовый'\n"
                                 "    ELSE IFNULL((SELECT\n"
                                 "      CASE co.order_freq_id\n"
                                 "        WHEN 1 THEN 'Разовый'\n"
                                 "        WHEN 2 THEN 'Ежедневный'\n"
                                 "        WHEN 3 THEN 'Еженедельный'\n"
                                 "        WHEN 4 THEN 'Ежемесячный'\n"
                                 "        WHEN 5 THEN 'Ежеквартальный'\n"
                                 "        WHEN 6 THEN 'Полугодовой'\n"
                                 "        WHEN 7 THEN 'Ежегодный'\n"
                                 "        ELSE ''\n"
                                 "      END\n"
                                 "      FROM tbl_catalog_orders co WHERE co.id=jp.order_id), '')\n"
                                 "  END AS order_freq_name,\n"
                                 "  jp.order_date AS order_date,\n"
                                 "  jp.order_sum AS order_sum,\n"
                                 "  jp.pay_date AS pay_date,\n"
                                 "  jp.pay_sum AS pay_sum,\n"
                                 "  jp.comment AS comment,\n"
                                 "  jp.is_del AS is_del\n"
                                 "FROM\n"
                                 "  tbl_journal_payments jp");
    if (!filter.isEmpty())
        sql += QStringLiteral("\nWHERE ") + filter.text();
    return sql;
}

void TBaseReportFrame::ExecuteSQL()
{
    const QString sql = ReportSelect(CurrentReport(), ReportFilter);
    if (sql.isEmpty()) {
        MainQuery->clear();
        return;
    }
    LoadRows(sql, ReportFilter.values);
}

void TBaseReportFrame::UpdateStatusBar(QStatusBar *statusBar)
{
    TBaseViewFrame::UpdateStatusBar(statusBar);
    // A report has no deleted rows to hide: it always shows them all.
    if (statusBar)
        if (auto *panel = statusBar->findChild<QLabel *>(QStringLiteral("StatusPanel1")))
            panel->setText(QStringLiteral("Все"));
}
