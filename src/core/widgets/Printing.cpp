#include "core/widgets/Printing.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QHash>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextCursor>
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
QString OneLine(ColumnWrap wrap)
{
    return wrap == ColumnWrap::OneLine ? QStringLiteral(" style=\"white-space: nowrap\"") : QString();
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

namespace {
// The table's HTML: the title, then from each of `pageFirstRows` on the
// rows in a table of their own under the captions.
QString TablesHtml(const PrintTableData &data, const QVector<int> &pageFirstRows)
{
    int total = 0;
    for (int w : data.widths)
        total += qMax(1, w);
    QString header = QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\"><thead><tr>");
    for (int c = 0; c < data.captions.size(); ++c) {
        const int w = total > 0 ? qMax(1, data.widths.value(c, 1)) * 100 / total : 0;
        header += QStringLiteral("<th width=\"%1%\">").arg(qMax(1, w)) + HtmlText(data.captions[c]) + QStringLiteral("</th>");
    }
    header += QStringLiteral("</tr></thead><tbody>");
    QString html = QStringLiteral("<html><head>") + QString::fromLatin1(kStyle) + QStringLiteral("</head><body>");
    html += QStringLiteral("<h1>") + HtmlText(data.title) + QStringLiteral("</h1>");
    for (qsizetype page = 0; page < pageFirstRows.size(); ++page) {
        html += header;
        const qsizetype end = page + 1 < pageFirstRows.size() ? pageFirstRows[page + 1] : data.rows.size();
        for (qsizetype r = pageFirstRows[page]; r < end; ++r) {
            const QStringList &row = data.rows[r];
            html += QStringLiteral("<tr>");
            for (int c = 0; c < row.size(); ++c)
                html += QStringLiteral("<td align=\"%1\"%2>")
                            .arg(AlignName(data.alignments.value(c, Qt::AlignLeft)), OneLine(data.wraps.value(c)))
                        + HtmlText(row[c]) + QStringLiteral("</td>");
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</tbody></table>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}
} // namespace

QString TableHtml(const PrintTableData &data) { return TablesHtml(data, {0}); }

QString CardHtml(const PrintCardData &data)
{
    QString html = QStringLiteral("<html><head>") + QString::fromLatin1(kStyle) + QStringLiteral("</head><body>");
    html += QStringLiteral("<h1>") + HtmlText(data.title) + QStringLiteral("</h1>");
    html += QStringLiteral("<table width=\"385\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    for (int r = 0; r < data.rows.size(); ++r)
        html += QStringLiteral("<tr><td width=\"150\">") + HtmlText(data.rows[r].first)
                + QStringLiteral("</td><td%1>").arg(OneLine(data.amounts.value(r) ? ColumnWrap::OneLine : ColumnWrap::Words)) + HtmlText(data.rows[r].second)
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

QList<QTextTable *> DocumentTables(const QTextDocument &doc)
{
    QList<QTextTable *> tables;
    for (QTextFrame *frame : doc.rootFrame()->childFrames())
        if (auto *table = qobject_cast<QTextTable *>(frame))
            tables << table;
    return tables;
}

void SetColumnWidths(QTextTable *table, const QVector<QTextLength> &lengths)
{
    QTextTableFormat format = table->format();
    format.setColumnWidthConstraints(lengths);
    table->setFormat(format);
}

// The width a cell's lines are given as laid out: its column's room for text.
qreal CellTextRoom(const QTextTableCell &cell)
{
    qreal width = 0;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        const QTextLayout *layout = it.currentBlock().layout();
        for (int i = 0; layout && i < layout->lineCount(); ++i)
            width = qMax(width, layout->lineAt(i).width());
    }
    return width;
}

// The font a cell's text is printed in.
QFont CellFont(const QTextTableCell &cell) { return cell.firstCursorPosition().charFormat().font(); }

// The widths of texts printed in one font, each text measured once.
class TextWidths
{
public:
    TextWidths(const QFont &font, const QPaintDevice *device) : metrics(font, device) {}
    qreal operator()(const QString &text)
    {
        auto it = known.constFind(text);
        if (it == known.constEnd())
            it = known.insert(text, metrics.horizontalAdvance(text));
        return *it;
    }

private:
    QFontMetricsF metrics;
    QHash<QString, qreal> known;
};

// The widest line of a text and its longest word.
struct TextSpan {
    qreal line = 0, word = 0;
};

TextSpan MeasureText(const QString &text, TextWidths &width)
{
    TextSpan span;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        span.line = qMax(span.line, width(line));
        qsizetype start = 0;
        for (qsizetype i = 0; i <= line.size(); ++i) {
            if (i < line.size() && !line[i].isSpace())
                continue;
            if (i > start)
                span.word = qMax(span.word, width(line.mid(start, i - start)));
            start = i + 1;
        }
    }
    return span;
}

// How a table's shares of the width in percent turn into room for the text
// of its columns on this printer: a column given p percent has
// perPercent * p - around for its text.
struct PercentRoom {
    qreal perPercent = 0, around = 0;
    qreal room(int columns) const { return perPercent * 100 - columns * around; }
    qreal percent(qreal text) const { return perPercent > 0 ? (text + around) / perPercent : 0; }
};

// Lays out `doc` (the captions alone) with the columns given n, n + 1, …
// parts of the width and every word breakable, so that no column is
// widened past its part, and reads the room each column's text is given.
PercentRoom MeasurePercentRoom(QTextDocument &doc)
{
    QTextTable *table = DocumentTables(doc).value(0);
    const int n = table ? table->columns() : 0;
    if (n == 0)
        return {};
    QTextOption option = doc.defaultTextOption();
    option.setWrapMode(QTextOption::WrapAnywhere);
    doc.setDefaultTextOption(option);
    const qreal parts = n * n + n * (n - 1) / 2.0;
    QVector<QTextLength> lengths;
    for (int c = 0; c < n; ++c)
        lengths << QTextLength(QTextLength::PercentageLength, (n + c) * 100 / parts);
    SetColumnWidths(table, lengths);
    (void)doc.size(); // lays the whole document out
    const qreal first = CellTextRoom(table->cellAt(0, 0));
    if (n == 1)
        return {first / 100, 0};
    const qreal last = CellTextRoom(table->cellAt(0, n - 1));
    PercentRoom scale;
    scale.perPercent = (last - first) / ((n - 1) * 100 / parts);
    scale.around = scale.perPercent * lengths[0].rawValue() - first;
    return scale;
}

// A text whose words wider than `width` may break between any two letters.
QString BreakableWords(const QString &text, qreal width, TextWidths &measure)
{
    static const QRegularExpression word(QStringLiteral("\\S+"));
    QString result;
    qsizetype done = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        result += text.mid(done, m.capturedStart() - done);
        QString w = m.captured();
        if (measure(w) > width) {
            for (qsizetype i = w.size() - 1; i > 0; --i)
                if (!w[i].isLowSurrogate())
                    w.insert(i, QChar(0x200B)); // a zero-width space: a place to break
        }
        result += w;
        done = m.capturedEnd();
    }
    return result + text.mid(done);
}

// The rows of `data` measured on `printer` and the widths of its columns in
// percent: every amount, date and number on one line, every caption broken
// between words, the text columns sharing the rest. A word of text wider
// than its column is made breakable, so that it alone breaks.
QVector<QTextLength> FitColumns(PrintTableData &data, QPagedPaintDevice &printer)
{
    PrintTableData probe = data;
    probe.rows = data.rows.mid(0, 1);
    std::unique_ptr<QTextDocument> doc = PageDocument(TableHtml(probe), printer);
    QTextTable *table = DocumentTables(*doc).value(0);
    if (!table)
        return {};
    const int columns = table->columns();
    TextWidths caption(CellFont(table->cellAt(0, 0)), &printer);
    TextWidths text(CellFont(table->cellAt(table->rows() - 1, 0)), &printer);
    const PercentRoom scale = MeasurePercentRoom(*doc);
    // A little more than measured, for the rounding of the layout.
    const qreal ease = printer.logicalDpiX() / 144.0;
    QVector<ColumnNeeds> needs(columns);
    for (int c = 0; c < columns; ++c) {
        ColumnNeeds &need = needs[c];
        need.wrap = data.wraps.value(c, ColumnWrap::Words);
        need.weight = qMax(1, data.widths.value(c, 1));
        const TextSpan head = MeasureText(data.captions.value(c), caption);
        need.narrowest = head.word;
        need.widest = head.line;
        for (const QStringList &row : data.rows) {
            const TextSpan value = MeasureText(row.value(c), text);
            need.widest = qMax(need.widest, value.line);
            if (need.wrap == ColumnWrap::OneLine)
                need.narrowest = qMax(need.narrowest, value.line);
            else
                need.longestWord = qMax(need.longestWord, value.word);
        }
        need.narrowest += ease;
        need.longestWord += ease;
        need.widest += ease;
    }
    const QVector<qreal> widths = FitColumnWidths(needs, scale.room(columns) - columns * ease);
    for (int c = 0; c < columns; ++c)
        if (needs[c].wrap == ColumnWrap::Words && needs[c].longestWord > widths[c])
            for (QStringList &row : data.rows)
                if (c < row.size())
                    row[c] = BreakableWords(row[c], widths[c] - ease, text);
    QVector<QTextLength> lengths;
    for (qreal w : widths)
        lengths << QTextLength(QTextLength::PercentageLength, scale.percent(w));
    return lengths;
}

// The heights of a table's rows after its caption row, laid out with no
// pages, and how far below the table's top its first row begins.
struct RowHeights {
    QVector<qreal> rows;
    qreal header = 0, top = 0;
};

RowHeights MeasureRows(const PrintTableData &data, const QVector<QTextLength> &lengths, QPagedPaintDevice &printer)
{
    std::unique_ptr<QTextDocument> doc = PageDocument(TableHtml(data), printer);
    doc->setPageSize(QSizeF(printer.width(), -1));
    QTextTable *table = DocumentTables(*doc).value(0);
    RowHeights heights;
    if (!table)
        return heights;
    SetColumnWidths(table, lengths);
    (void)doc->size();
    QAbstractTextDocumentLayout *layout = doc->documentLayout();
    const QRectF frame = layout->frameBoundingRect(table);
    QVector<qreal> tops;
    for (int r = 0; r < table->rows(); ++r) {
        qreal top = frame.bottom();
        for (int c = 0; c < table->columns(); ++c)
            top = qMin(top, layout->blockBoundingRect(table->cellAt(r, c).firstCursorPosition().block()).top());
        tops << top;
    }
    tops << frame.bottom();
    heights.top = frame.top();
    heights.header = tops.value(1) - frame.top();
    for (qsizetype r = 1; r + 1 < tops.size(); ++r)
        heights.rows << tops[r + 1] - tops[r];
    return heights;
}

// The table as it prints on `printer`: its columns as wide as their
// unbreakable texts need, and on each page a table of whole rows under the
// captions.
std::unique_ptr<QTextDocument> TableDocument(const PrintTableData &source, QPagedPaintDevice &printer)
{
    PrintTableData data = source;
    const QVector<QTextLength> lengths = FitColumns(data, printer);
    const RowHeights heights = MeasureRows(data, lengths, printer);
    const qreal page = printer.height();
    // What a page's table takes below its last row (borders), and a little
    // more each time a page's rows are found not to fit after all.
    qreal spare = printer.logicalDpiY() / 18.0;
    for (int attempt = 0;; ++attempt) {
        const QVector<int> firstRows =
            PageFirstRows(heights.rows, heights.header, page - heights.top - spare, page - spare);
        std::unique_ptr<QTextDocument> doc = PageDocument(TablesHtml(data, firstRows), printer);
        const QList<QTextTable *> tables = DocumentTables(*doc);
        for (qsizetype t = 0; t < tables.size(); ++t) {
            SetColumnWidths(tables[t], lengths);
            if (t > 0) {
                QTextTableFormat format = tables[t]->format();
                format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
                tables[t]->setFormat(format);
            }
        }
        (void)doc->size();
        bool whole = true;
        for (qsizetype t = 0; t < tables.size() && whole; ++t) {
            const QRectF frame = doc->documentLayout()->frameBoundingRect(tables[t]);
            const qsizetype rows = (t + 1 < firstRows.size() ? firstRows[t + 1] : data.rows.size()) - firstRows[t];
            whole = rows < 2 || int(frame.top() / page) == int((frame.bottom() - 1) / page);
        }
        if (whole || attempt == 3)
            return doc;
        spare += heights.header;
    }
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
