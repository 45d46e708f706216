#pragma once
// Why a write to the database is or would be refused, in the user's words.

#include "core/base/Dialogs.h" // WithCause

#include <QString>
#include <optional>

class DbError;

// What the database's writes would meet: the file, or the folder the engine
// writes its journal in, cannot be written.
enum class WriteTarget { File, Folder };
struct WriteRefusal {
    QString path;      // the file, or the folder with a trailing separator
    WriteTarget target;
    int error;         // the errno of the refusal
};

// Checks, without writing, that the database file (when there is one) and
// its folder can be written by this process; `databasePath` is the file at
// the end of the database path's links (DBFileTarget), in whose folder the
// engine writes its journal. A file that cannot be read either is left to
// the connection's own check, which names that.
std::optional<WriteRefusal> DatabaseWriteRefusal(const QString &databasePath);

// The cause of a refused write for an errno: "нет прав на запись",
// "диск доступен только для чтения", "на диске нет места", "файл слишком
// велик", "ошибка ввода-вывода"; empty for any other.
QString WriteErrorCause(int error);

// The cause of a write the engine refused, in the same words, or "файл базы
// данных заменён или перемещён другой программой" when the file the program
// opened is no longer at its path (renamed, removed or replaced while open);
// for a refusal the engine does not give the reason of (a file it opened
// read-only, a journal it could not make) the database at databasePath is
// checked again. Empty when the error is no refused write, or its cause is
// not known.
QString RefusedWriteCause(const DbError &error, const QString &databasePath);
