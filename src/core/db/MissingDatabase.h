#pragma once
// Books that are gone, told before the first connection would replace them
// with new empty ones: the database file is missing, empty, or a link to a
// file that is no longer there, while the settings beside the program show
// that it has been used in this folder.

#include <QString>

struct DatabaseFileState {
    enum class Kind {
        Present,       // a file with tables, or one that only opening it can judge (encrypted, damaged, unreadable)
        Missing,       // nothing at the path
        LinkToMissing, // a symbolic link whose target is gone (`target` names it)
        EmptyFile,     // a file of 0 bytes
        NoTables,      // a plain database file without a single table
    };
    Kind kind = Kind::Present;
    QString target; // for LinkToMissing: the missing file the link leads to
};

// Looks at the database path without writing anything and without following
// a link to create its target; `finalFile` is the file its links name
// (FinalLinkTarget), which a link to a missing file names as its target.
DatabaseFileState InspectDatabaseFile(const QString &path, const QString &finalFile);

// Whether the settings file shows that the program has run in its folder: it
// holds a value of any key the program writes. Every key counts except
// "Web_Page_URL", which only a person puts there; a missing or empty file,
// or one holding only that key, is a first start.
bool SettingsShowEarlierUse(const QString &iniPath);
