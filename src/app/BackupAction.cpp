/*
 * Runs the database backup. The caller's chooser gets the database folder and a dated proposed
 * name. The copy is made through the main data module, and a warning is shown when the copy fails.
 */
#include "app/BackupAction.h"

#include "core/base/Clock.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/db/DataModule.h"

QString ProposedBackupFileName()
{
    // yyyyMMdd gives eight digits with the year first, so backups taken on different days sort by
    // date, and a second backup on one day proposes the same name.
    return QStringLiteral("Trellun_") + Today().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".sdb");
}

bool RunDBBackup(const BackupTargetChooser &askTarget, QObject *owner)
{
    const QString target = askTarget(DBDirectory, ProposedBackupFileName());
    if (target.isEmpty())
        return false;
    WriteLog(QStringLiteral("MainForm: DB Backup execute"));
    // With no data module there is nothing to copy, and the result is the same as a cancel.
    if (!MainDataModule)
        return false;
    if (!MainDataModule->backup(target)) {
        ShowMessageDialog(owner, MessageKind::Warning, QStringLiteral("Неверное имя файла!"));
        return false;
    }
    return true;
}
