#pragma once
// The first opening of the program's database, as the start-up sequence does
// it: under the busy cursor, and a failed check ends the program with the
// message the user gets for it.

#include <QString>
#include <optional>

class Database;
class DbOpenError;
class ProgramLock;
class QWidget;

// The connection of the program's data module, opened now if it is not yet;
// the integrity check of an existing file shows its progress over `owner`.
// Where the settings show that the program has run in this folder and the
// database file is missing, empty, or a link to a file that is gone, the user
// is asked first whether to create new empty books; "Нет" ends the program
// and writes nothing. A plain file opened while the settings keep a database
// password: the password is dropped from the settings and the user told.
// When no stored password decodes the encrypted file's first page the user
// is told "Неверный пароль базы данных!" and asked for the password, again
// after a wrong one; from the second typed password refused on, the box says
// that the password is wrong or the file damaged, and how to restore a
// backup (WrongPasswordOrDamagedText). Cancel ends the program. A password
// that is the file's key is the right one: a file damaged further on, or in
// its first page, ends the start as damaged. Any other failed check does not
// return: see EndProgramOnOpenError.
Database &OpenDatabaseOrEnd(QWidget *owner = nullptr);

// Logs what went wrong, closes the log (keeping the file), shows the error box
// and ends the program: "Неверный пароль базы данных!" for a wrong password,
// IntegrityFailedText for a damaged file, DamagedDatabaseText
// for a file whose first page is damaged, "База данных занята
// другой программой. Повторите попытку позже." for a file locked elsewhere,
// its own message for a path that is not a file or a file that cannot be
// read, and "Приложение будет закрыто!" for anything else, with the cause of
// a refused write under it.
[[noreturn]] void EndProgramOnOpenError(const DbOpenError &error);

// The start up to the main window, set up by InitializeVars with its
// checks. With the paths known and before anything is made or written, a
// start as root is refused on books, settings or a folder holding them that
// another account owns or may write. Then the database folder is made, the
// books are found (a loop of links, or a link into a folder that is gone, is
// named with the path) and the lock taken (`lock` holds it for the run): a
// folder that cannot be made, a copy running with the books
// (RunningCopyText, also when its lock file cannot be opened here), a link
// in place of the lock file, a lock file that cannot be opened (its owner
// named) or made, or a database that cannot be written refuses the start in
// its box alone, before the log is opened, so a running copy's log, lock
// file and temporaries are left as they are. With the lock held the log is
// opened and the settings file checked, and a database file that cannot be
// written, or a journal beside the books that is a link, is logged and
// named in its box. False when the start is refused: the user has been
// told, and the program must end.
bool PrepareStart(const QString &executablePath, ProgramLock &lock);
// The refusal of a start while another copy runs with the books file.
QString RunningCopyText(const QString &booksFile);
// The automatic-logon password stored in the settings, in clear. A stored
// text that does not unscramble (edited by hand or damaged) can never sign
// anybody in: the automatic logon is switched off (LogonUserID 0, and in the
// settings, written together), the user is told once and the log has one
// line, and nullopt comes back, so that the sign-in box follows.
std::optional<QString> StoredLogonPasswordOrLogonOff(QWidget *owner);
// The database file is damaged so that it cannot be opened; how to restore a
// backup.
QString DamagedDatabaseText();
// The integrity check found the database file damaged: "Целостность базы
// данных нарушена!", the file, and how to restore a backup.
QString IntegrityFailedText();
// The typed password does not open the file: it is wrong or the file is
// damaged; how to restore a backup.
QString WrongPasswordOrDamagedText();
