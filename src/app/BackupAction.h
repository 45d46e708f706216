#pragma once
// The database backup action of the main window.

#include <QString>
#include <functional>

class QObject;

// "Trellun_" + today as yyyymmdd + ".sdb".
QString ProposedBackupFileName();

// Proposes ProposedBackupFileName() in the database directory: askTarget gets
// the folder and the proposed name and returns the chosen path, or "" when
// cancelled. The live database file itself is refused with the warning
// "Неверное имя файла!" (owned by owner). Returns true when a copy was made.
using BackupTargetChooser = std::function<QString(const QString &folder, const QString &proposedName)>;
bool RunDBBackup(const BackupTargetChooser &askTarget, QObject *owner);
