#pragma once
// Printing of lists and record cards: the printer dialog (replaceable, so
// tests print to PDF without a person), then a QTextDocument on the chosen
// printer. Tables go landscape, cards portrait, both on A4 with 12.7 mm margins.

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
    QVector<QStringList> rows;
};

struct PrintCardData {
    QString title;
    QVector<QPair<QString, QString>> rows; // caption, value
};

// Shows the printer dialog (printer and copies); false when cancelled.
using PrinterChooser = std::function<bool(QPrinter &printer, QWidget *owner)>;
bool ChoosePrinter(QPrinter &printer, QWidget *owner);
PrinterChooser SetPrinterChooser(PrinterChooser chooser); // returns the one replaced

// The HTML the documents are made of (also what tests read).
QString TableHtml(const PrintTableData &data);
QString CardHtml(const PrintCardData &data);

// Asks for a printer and prints; false when the dialog was cancelled.
bool PrintTable(const PrintTableData &data, const QString &jobTitle, QWidget *owner);
bool PrintCard(const PrintCardData &data, const QString &jobTitle, QWidget *owner);
