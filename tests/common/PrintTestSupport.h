#pragma once
// Prints answered without a person: the printer dialog answered with a PDF
// file, and the text of that file as pdftotext reads it, laid out as on the
// page.

#include "core/widgets/Printing.h"

#include <QPrinter>
#include <QProcess>
#include <QString>
#include <QStringList>

// Prints to a PDF file instead of asking for a printer, for one scope;
// "cancel" answers the printer dialog with Cancel.
struct PdfPrinterScope {
    QString path;
    bool cancel = false;
    PrinterChooser previous;
    explicit PdfPrinterScope(const QString &file) : path(file)
    {
        previous = SetPrinterChooser([this](QPrinter &printer, QWidget *) {
            if (cancel)
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        });
    }
    ~PdfPrinterScope() { SetPrinterChooser(previous); }
    PdfPrinterScope(const PdfPrinterScope &) = delete;
    PdfPrinterScope &operator=(const PdfPrinterScope &) = delete;
};

// The text of a PDF file, each printed line on a line of its own, with the
// extra arguments given to pdftotext before the file.
inline QString pdfText(const QString &path, const QStringList &options = {QStringLiteral("-layout")})
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), options + QStringList{path, QStringLiteral("-")});
    p.waitForFinished(20000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
