#pragma once
// Printing of lists and record cards: the printer dialog (replaceable, so
// tests print to PDF without a person), then a QTextDocument laid out on the
// chosen printer's pages. Tables go landscape, cards portrait, both on A4
// with 12.7 mm margins. In a table an amount, a date or a number is never
// broken across lines and a caption breaks between words only: each column
// is made wide enough for them, and the text columns share the rest. A row
// is never split across pages: each page holds whole rows under the
// captions (a row taller than a page runs on under the captions repeated).

#include "core/base/PrintLayout.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QPrinter;
class QWidget;

struct PrintTableData {
    QString title;
    QStringList captions;
    QVector<int> widths;           // screen widths, for the proportions of the columns
    QVector<Qt::Alignment> alignments;
    QVector<ColumnWrap> wraps;     // how each column's values are laid out
    QVector<QStringList> rows;
};

struct PrintCardData {
    QString title;
    QVector<QPair<QString, QString>> rows; // caption, value
    QVector<bool> amounts;                 // the rows whose value is an amount
};

// Shows the printer dialog (printer and copies); false when cancelled.
using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *owner)>;
bool ChoosePrinter(QPrinter &printer, QWidget *owner);
PrinterChooser SetPrinterChooser(PrinterChooser chooser); // returns the one replaced

// The HTML the documents are made of.
QString TableHtml(const PrintTableData &data);
QString CardHtml(const PrintCardData &data);

// Asks for a printer and prints; false when the dialog was cancelled.
bool PrintTable(const PrintTableData &data, const QString &jobTitle, QWidget *owner);
bool PrintCard(const PrintCardData &data, const QString &jobTitle, QWidget *owner);
