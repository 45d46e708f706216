// The books at start: missing ones are never replaced by new empty books
// without a question where the settings show earlier use, and a database
// password that a plain file does not use goes from the settings.

#include "core/base/FileWrites.h"
#include "core/base/IniFile.h"
#include "core/base/Options.h"
#include "core/base/Passwords.h"
#include "core/base/ProgramLock.h"
#include "core/db/MissingDatabase.h"
#include "core/db/Schema.h"
#include "app/StartUp.h"
#include "core/widgets/MessageDialog.h"
#include "TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {
void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(text), qint64(text.size()));
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int fileMode(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Whether anything, a dangling link included, is at path.
bool entryExists(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Settings as a run of the program leaves them, with an automatic logon and
// a database password.
void writeUsedSettings()
{
    IniFile ini(IniFilePath);
    ini.writeInteger(QStringLiteral("Main_Window"), QStringLiteral("Window_State"), 0);
    ini.writeInteger(OptionsSection, QStringLiteral("Logon_User_ID"), 1);
    ini.writeString(OptionsSection, QStringLiteral("Logon_User_Password"), ScramblePassword(QStringLiteral("secret1"), 2));
    ini.writeString(OptionsSection, QStringLiteral("Database_Password"), ScramblePassword(QStringLiteral("books_pass_1"), 1));
    QVERIFY(ini.updateFile());
}

qint64 countRows(Database &db, const QString &sql)
{
    Statement q = db.prepare(sql);
    return q.step() ? q.value(0).toLongLong() : -1;
}

int tableCount(Database &db) { return int(countRows(db, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%'"))); }

// A plain database file with the schema and one row, the run that made it ended.
void makePlainBooks(ProgramFolder &program)
{
    program.db().exec(QStringLiteral("INSERT INTO tbl_catalog_methods VALUES (1, '2026-01-01', 0, NULL, NULL, 'Покупка', '', 0)"));
    program.stop();
}
} // namespace

class StartBooksTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { ResetVarsToDefaults(); }
    void settingsShowEarlierUse_data();
    void settingsShowEarlierUse();
    void keysTheProgramWritesShowEarlierUse();
    void databaseFileIsInspectedWithoutWriting_data();
    void databaseFileIsInspectedWithoutWriting();
    void missingBooksAreAskedFor_data();
    void missingBooksAreAskedFor();
    void missingBooksQuestionKeysCreateNothing_data();
    void missingBooksQuestionKeysCreateNothing();
    void firstStartAsksNothing_data();
    void firstStartAsksNothing();
    void declinedStartLeavesNoDatabaseFolder();
    void storedPasswordOfPlainFileIsDroppedOnce();
    void storedPasswordThatCannotBeDroppedIsStillTold();
};

void StartBooksTest::settingsShowEarlierUse_data()
{
    QTest::addColumn<QByteArray>("text"); // the settings file; null: there is none
    QTest::addColumn<bool>("used");
    QTest::newRow("no file") << QByteArray() << false;
    QTest::newRow("empty file") << QByteArray("") << false;
    QTest::newRow("sections without keys") << QByteArray("[Main_Window]\n[Options]\n") << false;
    QTest::newRow("only the web page a person set") << QByteArray("[Options]\nWeb_Page_URL=https://example.org/\n") << false;
    QTest::newRow("an option") << QByteArray("[Options]\nWeb_Page_URL=https://example.org/\nClear_Log=0\n") << true;
    QTest::newRow("an empty database password") << QByteArray("[Options]\nDatabase_Password=\n") << true;
    QTest::newRow("window placement") << QByteArray("[Main_Window]\nWindow_State=2\n") << true;
    QTest::newRow("a list's columns") << QByteArray("[Payments_Journal]\nShow_Column_Comment=1\n") << true;
}

void StartBooksTest::settingsShowEarlierUse()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, used);
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("trellun.ini"));
    if (!text.isNull())
        writeText(ini, text);
    QCOMPARE(SettingsShowEarlierUse(ini), used);
    QCOMPARE(QFile::exists(ini), !text.isNull()); // reading wrote nothing
}

// Each key the program writes to its options, alone in a settings file,
// shows earlier use; the web page, under the key the options read it from,
// does not. A key told apart by a spelling of its own would fail one or the
// other.
void StartBooksTest::keysTheProgramWritesShowEarlierUse()
{
    QTemporaryDir dir;
    const QScopedValueRollback<QString> settingsPath(IniFilePath, dir.filePath(QStringLiteral("trellun.ini")));
    QStringList written;
    const auto collect = [&written] {
        for (const QString &key : IniFile(IniFilePath).readSection(OptionsSection))
            if (!written.contains(key))
                written << key;
    };
    {
        IniFile ini(IniFilePath);
        LogonUserID = 1;
        WriteOptions(ini);
        WriteDialogOptions(ini, ScramblePassword(QStringLiteral("secret1"), 2));
        QVERIFY(ini.updateFile());
    }
    collect();
    QVERIFY(RecordPendingDatabasePassword(ScramblePassword(QStringLiteral("books_pass_1"), 1)));
    collect();
    QVERIFY(SaveDatabasePassword(ScramblePassword(QStringLiteral("books_pass_1"), 1)));
    collect();
    QVERIFY(!written.isEmpty());
    const IniFile all(IniFilePath);
    for (const QString &key : std::as_const(written)) {
        const QString one = dir.filePath(QStringLiteral("one.ini"));
        QFile::remove(one);
        IniFile ini(one);
        ini.writeString(OptionsSection, key, all.readString(OptionsSection, key, QStringLiteral("1")));
        QVERIFY(ini.updateFile());
        QVERIFY2(SettingsShowEarlierUse(one), qPrintable(key));
    }

    const QString webPageOnly = dir.filePath(QStringLiteral("web.ini"));
    {
        IniFile ini(webPageOnly);
        ini.writeString(OptionsSection, OptionKey::WebPageURL, QStringLiteral("https://example.org/books"));
        QVERIFY(ini.updateFile());
    }
    ReadOptions(IniFile(webPageOnly));
    QCOMPARE(WebPageURL, QStringLiteral("https://example.org/books"));
    QVERIFY(!SettingsShowEarlierUse(webPageOnly));
}

void StartBooksTest::databaseFileIsInspectedWithoutWriting_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("target"); // relative to the folder; empty: none named
    QTest::newRow("missing") << "" << int(DatabaseFileState::Kind::Missing) << "";
    QTest::newRow("link to a missing file") << "link" << int(DatabaseFileState::Kind::LinkToMissing) << "elsewhere/books.sdb";
    QTest::newRow("link to a link to a missing file") << "link chain" << int(DatabaseFileState::Kind::LinkToMissing) << "elsewhere/books.sdb";
    QTest::newRow("link into a missing folder") << "link into gone folder" << int(DatabaseFileState::Kind::LinkToMissing) << "gone/books.sdb";
    QTest::newRow("empty file") << "empty" << int(DatabaseFileState::Kind::EmptyFile) << "";
    QTest::newRow("link to an empty file") << "link to empty" << int(DatabaseFileState::Kind::EmptyFile) << "";
    QTest::newRow("plain file without tables") << "no tables" << int(DatabaseFileState::Kind::NoTables) << "";
    QTest::newRow("books") << "books" << int(DatabaseFileState::Kind::Present) << "";
    QTest::newRow("not a database") << "garbage" << int(DatabaseFileState::Kind::Present) << "";
    QTest::newRow("folder") << "folder" << int(DatabaseFileState::Kind::Present) << "";
}

void StartBooksTest::databaseFileIsInspectedWithoutWriting()
{
    QFETCH(QString, make);
    QFETCH(int, kind);
    QFETCH(QString, target);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("elsewhere")));
    const QString path = dir.filePath(QStringLiteral("trellun.sdb"));
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere/books.sdb"));
    if (make == QLatin1String("link")) {
        QVERIFY(QFile::link(elsewhere, path));
    } else if (make == QLatin1String("link chain")) {
        QVERIFY(QFile::link(elsewhere, dir.filePath(QStringLiteral("middle.sdb"))));
        QVERIFY(QFile::link(QStringLiteral("middle.sdb"), path)); // a relative link
    } else if (make == QLatin1String("link into gone folder")) {
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone/books.sdb")), path));
    } else if (make == QLatin1String("empty")) {
        writeText(path, "");
    } else if (make == QLatin1String("link to empty")) {
        writeText(elsewhere, "");
        QVERIFY(QFile::link(elsewhere, path));
    } else if (make == QLatin1String("no tables") || make == QLatin1String("books")) {
        Database db;
        db.open(path);
        if (make == QLatin1String("books"))
            CreateSchema(db);
        else
            db.exec(QStringLiteral("PRAGMA user_version = 7")); // writes the header page, no table
    } else if (make == QLatin1String("garbage")) {
        writeText(path, QByteArray(4096, 'x'));
    } else if (make == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    }
    const QByteArray before = readAll(path);
    const DatabaseFileState state = InspectDatabaseFile(path, FinalLinkTarget(path));
    QCOMPARE(int(state.kind), kind);
    QCOMPARE(state.target, target.isEmpty() ? QString() : QDir::cleanPath(dir.filePath(target)));
    QCOMPARE(readAll(path), before);
    QVERIFY(!entryExists(elsewhere) || make == QLatin1String("link to empty")); // no link was followed to create its target
}

void StartBooksTest::missingBooksAreAskedFor_data()
{
    QTest::addColumn<QString>("make");
    QTest::addColumn<QString>("question"); // before " Создать новую пустую базу данных?"; %1 the path, %2 a link's target
    QTest::addColumn<QString>("logged");   // before ", a new database declined"
    QTest::newRow("deleted") << "" << "Файл базы данных\r\n\"%1\"\r\nне найден." << "Database file not found: %1";
    QTest::newRow("cut to 0 bytes") << "empty" << "Файл базы данных\r\n\"%1\"\r\nпуст." << "Database file is empty: %1";
    QTest::newRow("no tables") << "no tables" << "В файле базы данных\r\n\"%1\"\r\nнет ни одной таблицы."
                               << "Database file holds no tables: %1";
    QTest::newRow("link to a file that is gone")
        << "link" << "Файл базы данных\r\n\"%2\",\r\nна который указывает ссылка\r\n\"%1\",\r\nне найден."
        << "Database file not found: %1 is a link to the missing %2";
}

// The settings of a used folder (an automatic logon, a database password)
// and books that are gone: the user is asked, naming the file. "Нет" ends
// the program and leaves the folder as it was; "Да" makes new empty books,
// at the link's target for a link.
void StartBooksTest::missingBooksAreAskedFor()
{
    QFETCH(QString, make);
    QFETCH(QString, question);
    QFETCH(QString, logged);
    for (const QuestionAnswer answer : {QuestionAnswer::No, QuestionAnswer::Yes}) {
        ProgramFolder program;
        writeUsedSettings();
        ReadOptions();
        const QString target = program.path(QStringLiteral("disk/books.sdb"));
        const auto named = [&](QString text) { return text.replace(QStringLiteral("%1"), DBFilePath).replace(QStringLiteral("%2"), target); };
        QVERIFY(QDir().mkdir(program.path(QStringLiteral("disk"))));
        if (make == QLatin1String("empty")) {
            writeText(DBFilePath, "");
        } else if (make == QLatin1String("no tables")) {
            Database db;
            db.open(DBFilePath);
            db.exec(QStringLiteral("PRAGMA user_version = 7"));
        } else if (make == QLatin1String("link")) {
            QVERIFY(QFile::link(target, DBFilePath));
        }
        // The start, with the books as they are now.
        CloseLogFile(false);
        QVERIFY(InitializeVars(program.path(QStringLiteral("trellun"))));
        ReadOptions();
        const QByteArray before = readAll(DBFilePath);
        const QByteArray settings = readAll(IniFilePath);
        const QStringList filesBefore = QDir(DBDirectory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        DialogRecorder dialogs;
        dialogs.answer = answer;
        if (answer == QuestionAnswer::No) {
            QVERIFY_THROWS_EXCEPTION(ProgramEnded, OpenDatabaseOrEnd());
        } else {
            Database &db = OpenDatabaseOrEnd();
            QCOMPARE(tableCount(db), 13);
        }
        QVERIFY(!dialogs.boxes.isEmpty());
        QVERIFY(dialogs.boxes[0].question);
        QCOMPARE(dialogs.boxes[0].defaultAnswer, QuestionAnswer::No);
        QCOMPARE(dialogs.boxes[0].text, named(question) + QStringLiteral(" Создать новую пустую базу данных?"));
        const QStringList log = logTexts();
        if (answer == QuestionAnswer::No) {
            QCOMPARE(dialogs.boxes.size(), 1);
            QVERIFY(!program.module->isConnected());
            QCOMPARE(readAll(DBFilePath), before);
            QCOMPARE(entryExists(DBFilePath), make != QString());
            QVERIFY(!entryExists(target));
            QCOMPARE(QDir(DBDirectory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), filesBefore);
            QCOMPARE(readAll(IniFilePath), settings);
            // After "LogFile: Create": one line, and the log closed.
            QCOMPARE(log.mid(1), (QStringList{named(logged) + QStringLiteral(", a new database declined"),
                                              QStringLiteral("LogFile: Close")}));
        } else {
            QVERIFY(log.contains(named(logged) + QStringLiteral(", a new database accepted")));
            if (make == QLatin1String("link")) {
                QVERIFY(QFileInfo(DBFilePath).isSymLink()); // the link stays, its target holds the books
                QVERIFY(QFileInfo(target).size() > 0);
                QCOMPARE(fileMode(target), 0600);
            }
            // New books take the stored password, as the settings name it. A
            // plain file without tables is given the tables as it is; the
            // password it does not use then goes, with its own word.
            if (make == QLatin1String("no tables")) {
                QCOMPARE(dialogs.boxes.size(), 2);
                QVERIFY(dialogs.boxes[1].text.startsWith(QStringLiteral("База данных не зашифрована")));
                QVERIFY(program.module->connectionPassword().isEmpty());
            } else {
                QCOMPARE(dialogs.boxes.size(), 1);
                QCOMPARE(program.module->connectionPassword(), QStringLiteral("books_pass_1"));
            }
        }
    }
}

void StartBooksTest::missingBooksQuestionKeysCreateNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Esc") << int(Qt::Key_Escape);
}

// The real question box, answered with a key as a user in a hurry would:
// while the disk with the books is not connected, Enter and Esc both end the
// program and make nothing, the link's target included.
void StartBooksTest::missingBooksQuestionKeysCreateNothing()
{
    QFETCH(int, key);
    const ModalHandlersScope handlers;
    ProgramFolder program;
    writeUsedSettings();
    const QString target = program.path(QStringLiteral("disk/books.sdb")); // the mount point of a disk not connected
    QVERIFY(QDir().mkdir(program.path(QStringLiteral("disk"))));
    QVERIFY(QFile::link(target, DBFilePath));
    // The start, with the books as they are now.
    CloseLogFile(false);
    QVERIFY(InitializeVars(program.path(QStringLiteral("trellun"))));
    ReadOptions();
    const QByteArray settings = readAll(IniFilePath);
    DialogRecorder dialogs; // ends the program by throwing
    InstallMessageDialogs();  // the real box; the recorder puts its handlers back when it goes
    QString asked;
    whenModal([&asked, key](QWidget *w) {
        auto *box = qobject_cast<TMessageDialogForm *>(w);
        QVERIFY2(box, "the question box is up");
        asked = box->lb_Message->text();
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key)); // where the keyboard sends it
    });
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, OpenDatabaseOrEnd());
    QVERIFY(asked.endsWith(QStringLiteral("не найден. Создать новую пустую базу данных?")));
    QVERIFY(!program.module->isConnected());
    QVERIFY(QFileInfo(DBFilePath).isSymLink());
    QVERIFY(QDir(program.path(QStringLiteral("disk"))).isEmpty());
    QCOMPARE(QDir(DBDirectory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{QFileInfo(DBFilePath).fileName()});
    QCOMPARE(readAll(IniFilePath), settings);
    QVERIFY(logTexts().contains(QStringLiteral("Database file not found: ") + DBFilePath + QStringLiteral(" is a link to the missing ") + target
                                + QStringLiteral(", a new database declined")));
}

void StartBooksTest::firstStartAsksNothing_data()
{
    QTest::addColumn<QByteArray>("settings"); // null: there is no settings file
    QTest::newRow("new folder") << QByteArray();
    QTest::newRow("settings with only the web page") << QByteArray("[Options]\nWeb_Page_URL=https://example.org/\n");
}

void StartBooksTest::firstStartAsksNothing()
{
    QFETCH(QByteArray, settings);
    ProgramFolder program;
    if (!settings.isNull())
        writeText(IniFilePath, settings);
    ReadOptions();
    DialogRecorder dialogs;
    QCOMPARE(tableCount(OpenDatabaseOrEnd()), 13);
    QVERIFY(dialogs.boxes.isEmpty());
    QVERIFY(!DatabaseExisted);
}

// A start that is declined leaves no database folder where it made one, and
// no lock file it made; a folder or a lock file that was there stays.
void StartBooksTest::declinedStartLeavesNoDatabaseFolder()
{
    ProgramFolder program;
    writeUsedSettings();
    QVERIFY(QDir().rmdir(DBDirectory));
    CloseLogFile(false);
    ProgramLock lock;
    QVERIFY(PrepareStart(program.path(QStringLiteral("trellun")), lock));
    QVERIFY(lock.isHeld());
    QVERIFY(DBDirectoryMadeAtStart);
    QVERIFY(QFileInfo(DBDirectory).isDir());
    ReadOptions();
    DialogRecorder dialogs;
    dialogs.answer = QuestionAnswer::No;
    QVERIFY_THROWS_EXCEPTION(ProgramEnded, OpenDatabaseOrEnd());
    QVERIFY(!QFileInfo::exists(DBDirectory));

    // A database folder that was there stays, without the lock file this
    // start made in it; a lock file that was there before stays too.
    for (const bool lockFileBefore : {false, true}) {
        QVERIFY(QDir().mkpath(DBDirectory));
        if (lockFileBefore)
            writeText(DBDirectory + QStringLiteral("trellun.sdb.lock"), "");
        const QStringList before = QDir(DBDirectory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        ProgramLock again;
        QVERIFY(PrepareStart(program.path(QStringLiteral("trellun")), again));
        QVERIFY(again.isHeld());
        QVERIFY(!DBDirectoryMadeAtStart);
        ReadOptions();
        QVERIFY_THROWS_EXCEPTION(ProgramEnded, OpenDatabaseOrEnd());
        QVERIFY(QFileInfo(DBDirectory).isDir());
        QCOMPARE(QDir(DBDirectory).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), before);
    }
}

// A backup from before the encryption, restored: the plain books open, the
// user is told once, and the stored password goes from the settings.
void StartBooksTest::storedPasswordOfPlainFileIsDroppedOnce()
{
    ProgramFolder program;
    makePlainBooks(program);
    writeUsedSettings();
    ReadOptions();
    QVERIFY(!DatabasePassword.isEmpty());
    program.module = std::make_unique<TMainDataModule>();
    DialogRecorder dialogs;
    QCOMPARE(countRows(OpenDatabaseOrEnd(), QStringLiteral("SELECT COUNT(*) FROM tbl_catalog_methods")), 1);
    QCOMPARE(dialogs.boxes.size(), 1);
    QCOMPARE(dialogs.boxes[0].kind, MessageKind::Warning);
    QCOMPARE(dialogs.boxes[0].text,
             QStringLiteral("База данных не зашифрована: сохранённый в настройках пароль ей не нужен и удалён.\r\n"
                            "Чтобы зашифровать её, задайте пароль: Файл → Настройки → База данных → Зашифровать."));
    QVERIFY(DatabasePassword.isEmpty());
    {
        const IniFile ini(IniFilePath);
        QVERIFY(ini.readString(OptionsSection, QStringLiteral("Database_Password")).isEmpty());
        QCOMPARE(ini.readInteger(OptionsSection, QStringLiteral("Logon_User_ID"), 0), 1); // the rest stays
    }
    QVERIFY(logTexts().contains(QStringLiteral("Stored database password dropped from the settings")));

    // The next start has nothing to tell.
    program.stop();
    ReadOptions();
    program.module = std::make_unique<TMainDataModule>();
    dialogs.boxes.clear();
    OpenDatabaseOrEnd();
    QVERIFY(dialogs.boxes.isEmpty());
}

// Settings that cannot be written keep the password: the user is told that
// it is not used, after the settings file's own warning, and the next start
// tells again.
void StartBooksTest::storedPasswordThatCannotBeDroppedIsStillTold()
{
    ProgramFolder program;
    makePlainBooks(program);
    writeUsedSettings();
    ReadOptions();
    const QByteArray settings = readAll(IniFilePath);
    program.module = std::make_unique<TMainDataModule>();
    DialogRecorder dialogs;
    {
        FileCallFault previous = SetFileCallFault([](const char *call, const QString &) { return qstrcmp(call, "write") == 0 ? ENOSPC : 0; });
        OpenDatabaseOrEnd();
        SetFileCallFault(previous);
    }
    QCOMPARE(readAll(IniFilePath), settings);
    QCOMPARE(dialogs.boxes.size(), 2);
    QVERIFY(dialogs.boxes[0].text.startsWith(QStringLiteral("Не удаётся сохранить настройки в файл")));
    QVERIFY(dialogs.boxes[1].text.startsWith(
        QStringLiteral("База данных не зашифрована: сохранённый в настройках пароль ей не нужен и не используется.\r\n")));
    QVERIFY(DatabasePassword.isEmpty());

    program.stop();
    ReadOptions();
    program.module = std::make_unique<TMainDataModule>();
    dialogs.boxes.clear();
    ResetSettingsWriteWarning();
    OpenDatabaseOrEnd();
    QCOMPARE(dialogs.boxes.size(), 1);
    QVERIFY(dialogs.boxes[0].text.startsWith(QStringLiteral("База данных не зашифрована")));
}

QTEST_MAIN(StartBooksTest)
#include "tst_startbooks.moc"
