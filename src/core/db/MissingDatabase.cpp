#include "core/db/MissingDatabase.h"

#include "core/base/IniFile.h"
#include "core/base/Options.h"
#include "core/db/CipherCheck.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>

namespace {
bool IsGone(int error) { return error == ENOENT || error == ENOTDIR; }

// A plain database that opens read-only and lists no table. One that cannot
// be read this way (a journal to roll back, damage) is left to the opening.
bool PlainWithoutTables(const QString &path)
{
    if (!HasPlainHeader(path))
        return false;
    try {
        Database db;
        db.open(path, QString(), Database::OpenMode::ReadOnly);
        return DatabaseHasNoTables(db);
    } catch (const DbError &) {
        return false;
    }
}
} // namespace

DatabaseFileState InspectDatabaseFile(const QString &path, const QString &finalFile)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat link;
    if (::lstat(name.constData(), &link) != 0)
        return {IsGone(errno) ? DatabaseFileState::Kind::Missing : DatabaseFileState::Kind::Present, {}};
    struct stat file;
    if (::stat(name.constData(), &file) != 0) {
        // Only a link gets here: its own entry exists, what it names does not
        // (or cannot be reached, which the opening reports).
        if (S_ISLNK(link.st_mode) && IsGone(errno))
            return {DatabaseFileState::Kind::LinkToMissing, finalFile};
        return {};
    }
    if (!S_ISREG(file.st_mode))
        return {};
    if (file.st_size == 0)
        return {DatabaseFileState::Kind::EmptyFile, {}};
    if (PlainWithoutTables(path))
        return {DatabaseFileState::Kind::NoTables, {}};
    return {};
}

bool SettingsShowEarlierUse(const QString &iniPath)
{
    const IniFile ini(iniPath);
    const QStringList sections = ini.sectionNames();
    for (const QString &section : sections)
        for (const QString &key : ini.readSection(section))
            if (section.compare(OptionsSection, Qt::CaseInsensitive) != 0 || key.compare(OptionKey::WebPageURL, Qt::CaseInsensitive) != 0)
                return true;
    return false;
}
