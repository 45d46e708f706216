#pragma once
// The event log: one line per event (short date, tab, long time, tab, text),
// flushed at once. Nothing here ever reports an error.

#include <QDateTime>
#include <QString>

void OpenLogFile();
void WriteLog(const QString &text);
// Writes "LogFile: Close" and closes the log; deletes the file when
// deleteWhenClearLog is set and the ClearLog option is on (normal exit only).
void CloseLogFile(bool deleteWhenClearLog = true);
bool IsLogOpen();
// The text of one entry as written to the file, without the line break.
QString FormatLogLine(const QDateTime &when, const QString &text);
