#include "core/base/Log.h"

#include "core/base/Vars.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

namespace {
QFile *logFile = nullptr;

void CloseQuietly()
{
    if (logFile) {
        logFile->close();
        delete logFile;
        logFile = nullptr;
    }
}

bool OpenLog(QIODevice::OpenMode mode)
{
    CloseQuietly();
    if (LogFilePath.isEmpty())
        return false;
    auto *f = new QFile(LogFilePath);
    if (!f->open(mode)) {
        delete f;
        return false;
    }
    // The log names the cooperative's people and sums: its owner's only, also
    // when an older run made it readable by others (its text is gone by now:
    // the first open of a run empties it).
    f->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    logFile = f;
    return true;
}

// The locale's long time format without its time zone ("t", "tt", ...):
// entries carry the local clock time only.
QString LongTimeFormatWithoutZone(const QLocale &locale)
{
    const QString format = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (quoted || c != QLatin1Char('t'))
            out += c;
    }
    return out.trimmed();
}
} // namespace

QString FormatLogLine(const QDateTime &when, const QString &text)
{
    const QLocale locale;
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char('\t')
           + locale.toString(when.time(), LongTimeFormatWithoutZone(locale)) + QLatin1Char('\t') + text;
}

void OpenLogFile()
{
    if (OpenLog(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        WriteLog(QStringLiteral("LogFile: Create"));
}

void WriteLog(const QString &text)
{
    if (!logFile)
        return;
    const QByteArray line = (FormatLogLine(QDateTime::currentDateTime(), text) + QLatin1Char('\n')).toUtf8();
    logFile->write(line);
    logFile->flush();
}

void CloseLogFile(bool deleteWhenClearLog)
{
    if (!logFile)
        return;
    WriteLog(QStringLiteral("LogFile: Close"));
    CloseQuietly();
    if (deleteWhenClearLog && ClearLog)
        QFile::remove(LogFilePath);
}

bool IsLogOpen() { return logFile != nullptr; }

QStringList ReadLogLines()
{
    const bool wasOpen = logFile != nullptr;
    CloseQuietly();
    QStringList lines;
    QFile f(LogFilePath);
    if (!LogFilePath.isEmpty() && f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        while (!f.atEnd()) {
            const QByteArray line = f.readLine();
            if (line.isEmpty() && f.error() != QFileDevice::NoError)
                break;
            lines << QString::fromUtf8(line).chopped(line.endsWith('\n') ? 1 : 0);
        }
    }
    if (wasOpen)
        OpenLog(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    return lines;
}
