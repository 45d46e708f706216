#pragma once
// Printing of lists and record cards: the printer dialog (replaceable, so
// tests print to PDF without a person), then a QTextDocument laid out on the
// chosen printer's pages. Tables go landscape, cards portrait, both on A4
// with 12.7 mm margins. An amount is never broken across lines: its column
// is made wide enough for the widest amount, and the other columns give up
// the room in their proportions.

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
    QVector<bool> amounts;         // the columns that hold amounts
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
