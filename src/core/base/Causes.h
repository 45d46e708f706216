#pragma once
// Why a file or folder could not be used, in the user's words: Russian
// whatever the system's language, never the system's own text. Every box
// that names a cause takes it from here; the log takes the system's text
// (SystemErrorText).

#include <QString>

// What was being done when the system refused: the same refusal of rights
// reads "нет прав на чтение" or "нет прав на запись".
enum class FileUse { Read, Write };

// The cause of a refused system call for its errno: its own words for the
// refusals that a file or folder of the program can meet, and "системная
// ошибка N (ENAME)" for any other; empty for 0.
QString ErrorCause(int error, FileUse use = FileUse::Write);

// The system's own text for an errno, as the log gives it.
QString SystemErrorText(int error);

// Why an existing file cannot be read: a folder or something else that is
// no regular file in its place, another account's file (named: a file left
// by a start with sudo, which no chmod of this user's can mend), no right to
// read it, or the errno's cause; an I/O error when it may be read. Empty
// when it is not there. Opens nothing.
QString FileUnreadableCause(const QString &path);

// The cause that names the account owning a file (uid): "файл принадлежит
// другой учётной записи (<name>)", or "папка …" for a folder.
QString OwnedByAnotherAccountCause(unsigned uid, bool folder = false);

// Links that name no file or folder (FinalLinkTarget's error): the cause
// line and what to do, each on a line of its own, to go under a message
// ("\r\nПричина: …"). `missingFolder` is the folder the links lead into
// that is not there; `pronoun` stands for what the links should lead to
// ("него" for a file, "неё" for a folder). Empty for 0.
QString BrokenLinkCause(int error, const QString &missingFolder, const QString &pronoun);
