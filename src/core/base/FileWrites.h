#pragma once
// The program's temporary files and the all-or-nothing writes made through
// them.
//
// Every temporary the program makes is ".trellun-", six letters or digits,
// ".tmp", made readable by its owner only before anything goes in; the
// engine may add "-journal" to one. Nothing else is given such a name, so the
// leftovers of a killed run can be found and removed without touching a file
// of the user's. From its making until it is renamed into place or removed,
// the folder it is in is held with a shared lock (flock) that ends with the
// process: another program's clean-up of leftovers there waits for a time
// when none is in use.

#include <QString>
#include <functional>

struct stat;

// A new, empty temporary in dir; returns its path, or "" when it cannot be
// made (the reason in *error, its errno in *errorNumber). With fd the file
// stays open for writing there.
QString CreateProgramTemporary(const QString &dir, QString *error = nullptr, int *fd = nullptr, int *errorNumber = nullptr);
// Gives file a second name, a new temporary beside it, held as one made by
// CreateProgramTemporary; "" when it cannot (the reason in *error).
QString LinkProgramTemporary(const QString &file, QString *error = nullptr);
// Whether a temporary this process made (or linked) is no longer under its
// name: another program removed it or put another file there.
bool ProgramTemporaryLost(const QString &path);
// Gives up a temporary without removing it: its name was given to a file in
// use, or was taken by another.
void ForgetProgramTemporary(const QString &path);
// Whether a file name (without its folder) is one of the program's temporaries
// or the journal of one.
bool IsProgramTemporaryName(const QString &fileName);
// Removes a temporary and the journal the engine may have left beside it.
void RemoveProgramTemporary(const QString &path);
// Removes every temporary of the program in dir that a killed or failed run
// left, and logs each as "Leftover temporary file removed: <path>"; while a
// program uses a temporary there, none is removed.
void RemoveLeftoverTemporaries(const QString &dir);

// The file that path names at the end of its symbolic links, however many
// there are, with the links of its folders followed too (a relative link is
// read against the folder it is in): the one name the program gives a file
// it reaches through links. A missing file at the end of the links is named
// where it would be. *error, when given, is 0 then; else it says why the
// file has no such name, and the path returned is as far as the links led:
// ELOOP for links that lead round in a loop, ENOENT or ENOTDIR for a link
// into a folder that is gone, EACCES for a folder that may not be searched.
QString FinalLinkTarget(const QString &path, int *error = nullptr);
// Whether the file that path names (FinalLinkTarget) can be replaced as the
// program replaces a file it must be able to put back: a temporary made
// beside it and given a second name there. Leaves nothing behind; false, with
// the reason in *error, when the folder refuses either.
bool CanReplaceKeepingOld(const QString &path, QString *error = nullptr);

// Writes data into path all or nothing: into a temporary beside it, every
// write, the flush to disk and the close checked, then renamed over it. On
// failure the old file stays as it was, no temporary is left, and the reason
// is in *error, the system's errno of it in *errorNumber. A link is followed
// to its final target, which gets the new text; the link stays.
bool ReplaceFileContents(const QString &path, const QByteArray &data, QString *error, int *errorNumber = nullptr);
// Renames a finished temporary over target and makes the rename last through
// a power cut; on failure the temporary is removed.
bool RenameIntoPlace(const QString &from, const QString &target, QString *error, int *errorNumber = nullptr);
// Removes a file; false, with the reason in *error, when it is there and stays.
// A temporary of this process that is lost (ProgramTemporaryLost) is given
// up, not removed: the file now under its name is not the program's.
bool RemoveFile(const QString &path, QString *error = nullptr);
// Takes the rights of group and others off an existing file; false, with
// the reason in *error, when they stay.
bool MakeOwnerOnly(const QString &path, QString *error = nullptr);

// Whether two stats are of one file (its device and node), whatever the
// names it was reached by.
bool SameFile(const struct stat &a, const struct stat &b);
// flock on an open file, going on after a signal; 0 or the errno.
int Flock(int fd, int operation);

// Makes a rename inside dir last through a power cut.
void SyncDirectory(const QString &dir);

// Consulted before each of the calls above makes on the disk ("write",
// "sync", "close", "rename", "remove") with the file it is made on: a test
// returns an errno to make that call fail with it, or 0 to let it run.
// Returns the hook it replaces.
using FileCallFault = std::function<int(const char *call, const QString &path)>;
FileCallFault SetFileCallFault(FileCallFault fault);
