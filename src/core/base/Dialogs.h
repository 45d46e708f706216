#pragma once
// Message and question boxes, and the end of the program, reached through
// replaceable handlers: the widget layer installs the real message form, tests
// install handlers that record the text and answer for the user.

#include <QString>
#include <functional>

class QObject;

enum MessageKind { mkInformation = 0, mkQuestion = 1, mkWarning = 2, mkError = 3 };

// The answer to a question box; the numbers are the message form's modal results.
enum class QuestionAnswer { Yes = 1, No = 2 };

// Kind 0 information, 1 question, 2 warning, 3 error; one close button.
void ShowMessageDialog(QObject *owner, int kind, const QString &text);
// Yes and no; No also for Esc or closing the window.
QuestionAnswer ShowQuestionDialog(QObject *owner, int kind, const QString &text);

using MessageHandler = std::function<void(QObject *owner, int kind, const QString &text)>;
// Returns the message form's modal result: 1 yes, 2 no.
using QuestionHandler = std::function<int(QObject *owner, int kind, const QString &text)>;
// Each returns the handler it replaces.
MessageHandler SetMessageHandler(MessageHandler handler);
QuestionHandler SetQuestionHandler(QuestionHandler handler);

// Ends the process at once with the given code. The handler may throw instead
// (tests); if it returns, the process ends anyway.
[[noreturn]] void EndProgram(int exitCode);
using EndProgramHandler = std::function<void(int exitCode)>;
EndProgramHandler SetEndProgramHandler(EndProgramHandler handler);

// A fatal condition: logs the entry, closes the log (keeping the file), shows
// the error box (owned by owner) and ends the program.
[[noreturn]] void FatalError(const QString &logEntry, const QString &message, QObject *owner = nullptr);
