#include "core/widgets/Printing.h"

#include <QAbstractTextDocumentLayout>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <memory>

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

// A cell's attribute that keeps its text on one line: the column is then
// at least as wide as the text.
QString OneLine(bool amount) { return amount ? QStringLiteral(" style=\"white-space: nowrap\"") : QString(); }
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
            html += QStringLiteral("<td align=\"%1\"%2>")
                        .arg(AlignName(data.alignments.value(c, Qt::AlignLeft)), OneLine(data.amounts.value(c)))
                    + HtmlText(row[c]) + QStringLiteral("</td>");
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
    for (int r = 0; r < data.rows.size(); ++r)
        html += QStringLiteral("<tr><td width=\"150\">") + HtmlText(data.rows[r].first)
                + QStringLiteral("</td><td%1>").arg(OneLine(data.amounts.value(r))) + HtmlText(data.rows[r].second)
                + QStringLiteral("</td></tr>");
    html += QStringLiteral("</table></body></html>");
    return html;
}

namespace {
// A document laid out on the printer's page, inside its margins, so that it
// prints as it is laid out here.
std::unique_ptr<QTextDocument> PageDocument(const QString &html, QPagedPaintDevice &printer)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->documentLayout()->setPaintDevice(&printer);
    doc->setPageSize(QSizeF(printer.width(), printer.height()));
    doc->setDocumentMargin(0);
    doc->setHtml(html);
    return doc;
}

QTextTable *DocumentTable(const QTextDocument &doc)
{
    const QList<QTextFrame *> frames = doc.rootFrame()->childFrames();
    return frames.isEmpty() ? nullptr : qobject_cast<QTextTable *>(frames.first());
}

// The width of a cell's widest line as laid out (`natural`: of its text,
// otherwise the width the line is given, the column's room for text).
qreal LineWidth(const QTextTableCell &cell, bool natural)
{
    qreal width = 0;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        const QTextLayout *layout = it.currentBlock().layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i)
            width = qMax(width, natural ? layout->lineAt(i).naturalTextWidth() : layout->lineAt(i).width());
    }
    return width;
}

// Shares of a table's width in percent, in proportion to `weights`, each at
// least its floor: a share below its floor is raised to it, and the others
// give up the room in their proportions.
QVector<qreal> ColumnShares(const QVector<qreal> &weights, const QVector<qreal> &floors)
{
    const qsizetype n = weights.size();
    QVector<bool> raised(n, false);
    QVector<qreal> shares(n, 0);
    for (bool changed = true; changed;) {
        changed = false;
        qreal room = 100, weight = 0;
        for (qsizetype i = 0; i < n; ++i) {
            if (raised[i])
                room -= floors.value(i);
            else
                weight += weights[i];
        }
        for (qsizetype i = 0; i < n; ++i) {
            shares[i] = raised[i] ? floors.value(i) : weight > 0 ? qMax<qreal>(room, 0) * weights[i] / weight : 0;
            if (!raised[i] && shares[i] < floors.value(i))
                raised[i] = changed = true;
        }
    }
    return shares;
}

// The table as it prints on `printer`: its columns of amounts as wide as
// their widest amount needs.
std::unique_ptr<QTextDocument> TableDocument(const PrintTableData &data, QPagedPaintDevice &printer)
{
    std::unique_ptr<QTextDocument> doc = PageDocument(TableHtml(data), printer);
    QTextTable *table = DocumentTable(*doc);
    if (!table || !data.amounts.contains(true))
        return doc;
    // Laid out once in the screen's proportions, the amounts on one line
    // each: how wide each amount is, and the room the table takes around the
    // text of a column (padding, borders).
    const int columns = table->columns();
    (void)doc->size(); // lays the whole document out
    const qreal tableWidth = doc->documentLayout()->frameBoundingRect(table).width();
    qreal textRoom = 0;
    for (int c = 0; c < columns; ++c)
        textRoom += LineWidth(table->cellAt(0, c), false);
    const qreal around = (tableWidth - textRoom) / columns;
    QVector<qreal> weights, floors;
    for (int c = 0; c < columns; ++c) {
        weights << qMax(1, data.widths.value(c, 1));
        qreal widest = 0;
        for (int r = 1; data.amounts.value(c) && r < table->rows(); ++r)
            widest = qMax(widest, LineWidth(table->cellAt(r, c), true));
        // Twice the room around the text: the columns share a little less
        // than the page's whole width.
        floors << (widest > 0 ? (widest + 2 * around) * 100 / doc->pageSize().width() : 0);
    }
    QVector<QTextLength> lengths;
    for (qreal share : ColumnShares(weights, floors))
        lengths << QTextLength(QTextLength::PercentageLength, share);
    QTextTableFormat format = table->format();
    format.setColumnWidthConstraints(lengths);
    table->setFormat(format);
    return doc;
}

std::unique_ptr<QTextDocument> CardDocument(const PrintCardData &data, QPagedPaintDevice &printer)
{
    return PageDocument(CardHtml(data), printer);
}

bool AskAndPrint(const std::function<std::unique_ptr<QTextDocument>(QPagedPaintDevice &)> &document,
                 QPageLayout::Orientation orientation, const QString &jobTitle, QWidget *owner)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(orientation);
    if (!ChoosePrinter(printer, owner))
        return false;
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), orientation, QMarginsF(12.7, 12.7, 12.7, 12.7), QPageLayout::Millimeter));
    printer.setDocName(jobTitle);
    document(printer)->print(&printer);
    return true;
}
} // namespace

bool PrintTable(const PrintTableData &data, const QString &jobTitle, QWidget *owner)
{
    return AskAndPrint([&data](QPagedPaintDevice &printer) { return TableDocument(data, printer); }, QPageLayout::Landscape, jobTitle,
                       owner);
}

bool PrintCard(const PrintCardData &data, const QString &jobTitle, QWidget *owner)
{
    return AskAndPrint([&data](QPagedPaintDevice &printer) { return CardDocument(data, printer); }, QPageLayout::Portrait, jobTitle, owner);
}
