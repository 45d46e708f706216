#include "core/widgets/Printing.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace {
PrinterChooser chooser;

QString HtmlText(const QString &s)
{
    QString h = s.toHtmlEscaped();
    h.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return h;
}

QString AlignName(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    return QStringLiteral("left");
}

const char *const kStyle =
    "<style>"
    "body { font-family: 'Tahoma', 'DejaVu Sans', sans-serif; font-size: 8pt; color: black; }"
    "h1 { font-size: 10pt; font-weight: bold; text-align: left; margin-bottom: 6px; }"
    "table { border-collapse: collapse; }"
    "th { background-color: #e8e8e8; font-weight: bold; }"
    "</style>";

void PrintDocument(QPrinter &printer, const QString &html, QPageLayout::Orientation orientation, const QString &jobTitle)
{
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation,
                                      QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter));
    printer.setDocName(jobTitle);
    QTextDocument doc;
    doc.setHtml(html);
    doc.print(&printer);
}
} // namespace

bool ChoosePrinter(QPrinter &printer, QWidget *owner)
{
    if (chooser)
        return chooser(printer, owner);
    QPrintDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted;
}

PrinterChooser SetPrinterChooser(PrinterChooser c)
{
    std::swap(c, chooser);
    return c;
}

QString TableHtml(const PrintTableData &data)
{
    int total = 0;
    for (int w : data.widths)
        total += qMax(1, w);
    QString html = QStringLiteral("<html><head>") + QString::fromLatin1(kStyle) + QStringLiteral("</head><body>");
    html += QStringLiteral("<h1>") + HtmlText(data.title) + QStringLiteral("</h1>");
    html += QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><thead><tr>");
    for (int c = 0; c < data.captions.size(); ++c) {
        const int w = total > 0 ? qMax(1, data.widths.value(c, 1)) * 100 / total : 0;
        html += QStringLiteral("<th width=\"%1%\">").arg(qMax(1, w)) + HtmlText(data.captions[c]) + QStringLiteral("</th>");
    }
    html += QStringLiteral("</tr></thead><tbody>");
    for (const QStringList &row : data.rows) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < row.size(); ++c)
            html += QStringLiteral("<td align=\"%1\">").arg(AlignName(data.alignments.value(c, Qt::AlignLeft))) + HtmlText(row[c])
                    + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</tbody></table></body></html>");
    return html;
}

QString CardHtml(const PrintCardData &data)
{
    QString html = QStringLiteral("<html><head>") + QString::fromLatin1(kStyle) + QStringLiteral("</head><body>");
    html += QStringLiteral("<h1>") + HtmlText(data.title) + QStringLiteral("</h1>");
    html += QStringLiteral("<table width=\"385\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    for (const auto &row : data.rows)
        html += QStringLiteral("<tr><td width=\"150\">") + HtmlText(row.first) + QStringLiteral("</td><td>") + HtmlText(row.second)
                + QStringLiteral("</td></tr>");
    html += QStringLiteral("</table></body></html>");
    return html;
}

namespace {
bool AskAndPrint(const QString &html, QPageLayout::Orientation orientation, const QString &jobTitle, QWidget *owner)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(orientation);
    if (!ChoosePrinter(printer, owner))
        return false;
    PrintDocument(printer, html, orientation, jobTitle);
    return true;
}
} // namespace

bool PrintTable(const PrintTableData &data, const QString &jobTitle, QWidget *owner)
{
    return AskAndPrint(TableHtml(data), QPageLayout::Landscape, jobTitle, owner);
}

bool PrintCard(const PrintCardData &data, const QString &jobTitle, QWidget *owner)
{
    return AskAndPrint(CardHtml(data), QPageLayout::Portrait, jobTitle, owner);
}
