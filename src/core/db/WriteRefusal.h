#pragma once
// Why a write to the database is or would be refused, in the user's words.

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

// The refusal as a box shows it: "Не удаётся записать в файл базы данных"
// or "… в папку базы данных", the path on a line of its own, and the cause
// under it.
QString WriteRefusalText(const WriteRefusal &refusal);

// What a box says under "Приложение будет закрыто!" of a write the engine
// refused. Where the refusal is the database's own, the file or folder is
// named with the cause (WriteRefusalText): a file the program opened that
// is no longer at its path (renamed, removed or replaced while open) is
// "файл базы данных заменён или перемещён другой программой", and a refusal
// the engine does not give the reason of (a file it opened read-only, a
// journal it could not make) is looked for by checking the database at
// databasePath again. A full disk or a failed write names its cause alone
// ("Причина: …."): it may be the database's or a backup's. Empty when the
// error is no refused write, or its cause is not known.
QString RefusedWriteText(const DbError &error, const QString &databasePath);
