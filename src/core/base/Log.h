#pragma once
// The event log: one line per event (short date, tab, long time, tab, text),
// flushed at once. Nothing here ever reports an error.

#include <QDateTime>
#include <QString>
#include <QStringList>

void OpenLogFile();
void WriteLog(const QString &text);
// Writes "LogFile: Close" and closes the log; deletes the file when
// deleteWhenClearLog is set and the ClearLog option is on (normal exit only).
void CloseLogFile(bool deleteWhenClearLog = true);
bool IsLogOpen();
// The log's lines so far, for showing it: the log is closed, read and, when
// it was open, opened again for appending, so logging goes on. A read error
// ends the reading silently with the lines read until then.
QStringList ReadLogLines();
// The text of one entry as written to the file, without the line break.
QString FormatLogLine(const QDateTime &when, const QString &text);
