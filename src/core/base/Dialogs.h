#pragma once
// Message and question boxes, and the end of the program, reached through
// replaceable handlers: the widget layer installs the real message form, tests
// install handlers that record the text and answer for the user.

#include <QString>
#include <functional>

class QObject;

// What a box says, which gives it its picture and its title.
enum class MessageKind { Information, Question, Warning, Error };

// The answer to a question box; the numbers are the message form's modal results.
enum class QuestionAnswer { Yes = 1, No = 2 };

// A box of the kind with one close button.
void ShowMessageDialog(QObject *owner, MessageKind kind, const QString &text);
// Yes and no; No also for Esc or closing the window. Enter gives the answer
// each question names where it is asked: No for a question whose Yes makes,
// removes, cancels or overwrites something, so that a reflexive Enter does
// none of these.
QuestionAnswer ShowQuestionDialog(QObject *owner, MessageKind kind, const QString &text, QuestionAnswer defaultAnswer);

using MessageHandler = std::function<void(QObject *owner, MessageKind kind, const QString &text)>;
using QuestionHandler =
    std::function<QuestionAnswer(QObject *owner, MessageKind kind, const QString &text, QuestionAnswer defaultAnswer)>;
// Each returns the handler it replaces.
MessageHandler SetMessageHandler(MessageHandler handler);
QuestionHandler SetQuestionHandler(QuestionHandler handler);

// Ends the process at once with the given code. The handler may throw instead
// (tests); if it returns, the process ends anyway.
[[noreturn]] void EndProgram(int exitCode);
using EndProgramHandler = std::function<void(int exitCode)>;
EndProgramHandler SetEndProgramHandler(EndProgramHandler handler);

// A message with the cause under it ("Причина: …."), or alone when there is
// no cause.
QString WithCause(const QString &message, const QString &cause);
// `text` ended by `mark` ("." "?" "!"): a dot that ends the text already (an
// amount's currency, "450,00 руб.") ends the sentence too, so no second dot
// comes after it ("…на сумму 450,00 руб."); any other mark follows it.
QString EndSentence(const QString &text, QChar mark = QLatin1Char('.'));

// A start refused: logs the entry, closes the log (keeping the file) and
// shows the error box; returns false, for the caller to end the start.
bool RefuseStart(const QString &logEntry, const QString &message, QObject *owner = nullptr);
// A fatal condition: as RefuseStart, and then the program ends.
[[noreturn]] void FatalError(const QString &logEntry, const QString &message, QObject *owner = nullptr);
