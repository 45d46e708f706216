/*
 * Holds the three replaceable handlers and routes the boxes and the program's end through them.
 * Without a message or question handler the text goes to standard error, and a question then
 * answers No whatever its default. RefuseStart writes and closes the log before the box shows.
 */
#include "core/base/Dialogs.h"

#include "core/base/Log.h"

#include <cstdio>
#include <cstdlib>

namespace {
MessageHandler messageHandler;
QuestionHandler questionHandler;
EndProgramHandler endProgramHandler;
} // namespace

void ShowMessageDialog(QObject *owner, MessageKind kind, const QString &text)
{
    if (messageHandler)
        messageHandler(owner, kind, text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

QuestionAnswer ShowQuestionDialog(QObject *owner, MessageKind kind, const QString &text, QuestionAnswer defaultAnswer)
{
    if (questionHandler)
        return questionHandler(owner, kind, text, defaultAnswer);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    // Without a handler no one can answer, so the question returns No, the answer that does
    // nothing.
    return QuestionAnswer::No;
}

MessageHandler SetMessageHandler(MessageHandler handler)
{
    std::swap(handler, messageHandler);
    return handler;
}

QuestionHandler SetQuestionHandler(QuestionHandler handler)
{
    std::swap(handler, questionHandler);
    return handler;
}

EndProgramHandler SetEndProgramHandler(EndProgramHandler handler)
{
    std::swap(handler, endProgramHandler);
    return handler;
}

void EndProgram(int exitCode)
{
    if (endProgramHandler)
        endProgramHandler(exitCode);
    std::fflush(nullptr);
    // _Exit runs no atexit handlers or static destructors, so the C streams are flushed first. A
    // handler that returns still ends the process here.
    std::_Exit(exitCode);
}

bool RefuseStart(const QString &logEntry, const QString &message, QObject *owner)
{
    WriteLog(logEntry);
    CloseLogFile(false);
    ShowMessageDialog(owner, MessageKind::Error, message);
    return false;
}

void FatalError(const QString &logEntry, const QString &message, QObject *owner)
{
    RefuseStart(logEntry, message, owner);
    EndProgram(1);
}

QString EndSentence(const QString &text, QChar mark)
{
    // For example, "450,00 руб." with '.' stays as it is, while the same text with '?' gets the
    // mark appended.
    return mark == QLatin1Char('.') && text.endsWith(QLatin1Char('.')) ? text : text + mark;
}

QString WithCause(const QString &message, const QString &cause)
{
    // For example, a cause "нет места" puts "Причина: нет места." on a new line under the message.
    return cause.isEmpty() ? message : message + QStringLiteral("\r\nПричина: ") + cause + QLatin1Char('.');
}
