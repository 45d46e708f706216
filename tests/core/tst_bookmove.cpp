// ./scripts/run's move of the books an earlier version kept in build/bin into
// the program's folder, run on a copy of the script in a temporary tree where
// the setup, the build and the program are stubs.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray Books = QByteArray("SQLite format 3").append(char(0)).append(QByteArray(20000, 'b'));
const QByteArray Settings = "[Options]\nx=1\n";
const QString Backup = QStringLiteral("Trellun_20250101.sdb");

enum class OldBooks { Plain, RelativeLink, AbsoluteLink, MissingLink, WithDbFolder, WithLockFiles };

// The repository with its old books, the program's folder, a folder of books
// that links name, and folders of stand-in commands. The program's folder
// lies as deep below the root as build/bin/ does, so that the relative link
// below also names the books from the move's staging folder inside it, but
// not from its DB/.
class Tree
{
public:
    explicit Tree(OldBooks kind)
    {
        QVERIFY(m_dir.isValid());
        for (const char *folder : {"repo/scripts", "repo/build/bin/DB", "x/home", "elsewhere", "kill", "faults", "stuck", "starts"})
            QVERIFY(QDir().mkpath(path(folder)));
        QVERIFY(QFile::copy(QStringLiteral(TRELLUN_SOURCE_DIR "/scripts/run"), path("repo/scripts/run")));
        write("repo/scripts/setup", "#!/bin/sh\nexit 0\n", true);
        write("repo/scripts/build", "#!/bin/sh\nexit 0\n", true);
        write("repo/build/bin/trellun", "#!/bin/sh\necho started >>\"$(dirname \"$0\")/started\"\n", true);
        write("repo/build/bin/trellun.ini", Settings);
        write("repo/build/bin/DB/" + Backup, Books);
        const QString db = path("repo/build/bin/DB/trellun.sdb");
        switch (kind) {
        case OldBooks::Plain:
            write("repo/build/bin/DB/trellun.sdb", Books);
            break;
        case OldBooks::WithDbFolder:
            write("repo/build/bin/DB/trellun.sdb", Books);
            QVERIFY(QDir().mkpath(path("x/home/DB")));
            break;
        case OldBooks::WithLockFiles: // left by programs that ran from both folders
            write("repo/build/bin/DB/trellun.sdb", Books);
            write("repo/build/bin/DB/trellun.sdb.lock", {});
            QVERIFY(QDir().mkpath(path("x/home/DB")));
            write("x/home/DB/trellun.sdb.lock", {});
            break;
        case OldBooks::RelativeLink:
            write("elsewhere/trellun.sdb", Books);
            QVERIFY(::symlink("../../../../elsewhere/trellun.sdb", QFile::encodeName(db).constData()) == 0);
            break;
        case OldBooks::AbsoluteLink:
            write("elsewhere/trellun.sdb", Books);
            QVERIFY(QFile::link(path("elsewhere/trellun.sdb"), db));
            break;
        case OldBooks::MissingLink:
            QVERIFY(QFile::link(path("elsewhere/gone.sdb"), db));
            break;
        }
        // Each command that changes a file counts; the one numbered KILL_AT
        // is followed by a kill of the whole run, as a power cut would.
        write("kill/wrap",
              "#!/bin/sh\nname=\"${0##*/}\"\nPATH=\"${PATH#*:}\" \"$name\" \"$@\"\nrc=$?\n"
              "n=$(( $(cat \"$KILL_COUNT\" 2>/dev/null || echo 0) + 1 ))\necho \"$n\" >\"$KILL_COUNT\"\n"
              "[ \"$n\" -ne \"$KILL_AT\" ] || kill -9 0\nexit $rc\n",
              true);
        for (const char *command : {"mv", "mkdir", "cp", "rm", "rmdir", "chmod", "mktemp", "ln"})
            QVERIFY(QFile::link(path("kill/wrap"), path("kill/") + command));
        // The comparison of the database in its new place fails.
        write("faults/cmp",
              "#!/bin/sh\nfor a; do [ \"$a\" != \"$FAILED_CMP\" ] || exit 1; done\nPATH=\"${PATH#*:}\" exec cmp \"$@\"\n",
              true);
        // Besides, the copies put in place cannot be taken back: the settings
        // stay in the program's folder.
        QVERIFY(QFile::link(path("faults/cmp"), path("stuck/cmp")));
        write("stuck/mv",
              "#!/bin/sh\neval \"source=\\${$(($# - 1))}\"\n[ \"$source\" != \"$FAILED_MV\" ] || exit 1\n"
              "PATH=\"${PATH#*:}\" exec mv \"$@\"\n",
              true);
        // A program started from build/bin once the books are copied: the
        // lock file the test holds appears beside the old books.
        write("starts/sync",
              "#!/bin/sh\n[ -e \"$LOCK_NAME\" ] || ln -- \"$HELD_LOCK\" \"$LOCK_NAME\" || exit 1\n"
              "PATH=\"${PATH#*:}\" exec sync \"$@\"\n",
              true);
    }

    QString path(const QString &relative) const { return m_dir.path() + '/' + relative; }

    struct Run
    {
        bool killed = false;
        int code = -1;
        QString messages;
    };

    // Runs the copy of scripts/run in a process group of its own; `commands`
    // names a folder of stand-ins put first on PATH.
    Run run(const QString &commands = {}, int killAt = 0) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TRELLUN_HOME"), path("x/home"));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        environment.insert(QStringLiteral("KILL_AT"), QString::number(killAt));
        environment.insert(QStringLiteral("KILL_COUNT"), path("kill/count"));
        environment.insert(QStringLiteral("FAILED_CMP"), path("x/home/DB/trellun.sdb"));
        environment.insert(QStringLiteral("FAILED_MV"), path("x/home/trellun.ini"));
        environment.insert(QStringLiteral("HELD_LOCK"), path("held.lock"));
        environment.insert(QStringLiteral("LOCK_NAME"), path("repo/build/bin/DB/trellun.sdb.lock"));
        if (!commands.isEmpty())
            environment.insert(QStringLiteral("PATH"), path(commands) + ':' + environment.value(QStringLiteral("PATH")));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(path("repo"));
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
        process.start(QStringLiteral("bash"), {path("repo/scripts/run")});
        Run result;
        if (!process.waitForFinished(120000))
            return result;
        result.killed = process.exitStatus() == QProcess::CrashExit;
        result.code = process.exitCode();
        result.messages = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    // Holds a lock on the file, made when it is not there, as a running
    // program does, until `file` is closed.
    void hold(QFile &file, const QString &relative) const
    {
        file.setFileName(path(relative));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(::flock(file.handle(), LOCK_EX | LOCK_NB), 0);
    }

    // The copies an earlier run put into the program's folder before it was
    // stopped.
    void copyIntoHome() const
    {
        QVERIFY(QDir().mkpath(path("x/home/DB")));
        for (const QString &name : {QStringLiteral("DB/trellun.sdb"), "DB/" + Backup, QStringLiteral("trellun.ini")})
            QVERIFY(QFile::copy(path("repo/build/bin/" + name), path("x/home/" + name)));
    }

    QStringList entries(const QString &folder) const
    {
        return QDir(path(folder)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // What is wrong with a finished move: the books whole in the program's
    // folder, the originals together in one folder beside the executable,
    // nothing left half done, the program started. Empty when all is well.
    QString faultsAfterMove(OldBooks kind) const
    {
        QStringList faults;
        if (QFileInfo(path("x/home/DB/trellun.sdb")).isSymLink() || read("x/home/DB/trellun.sdb") != Books)
            faults << "the database in the program's folder is not a whole copy";
        if (read("x/home/DB/" + Backup) != Books)
            faults << "the backup was not moved";
        if (read("x/home/trellun.ini") != Settings)
            faults << "the settings were not moved";
        if (entries("x/home") != QStringList{"DB", "started", "trellun", "trellun.ini"})
            faults << "the program's folder holds " + entries("x/home").join(' ');
        const QStringList bin = entries("repo/build/bin");
        if (bin.size() != 2 || !bin.first().startsWith("books-moved-") || bin.last() != "trellun")
            faults << "build/bin holds " + bin.join(' ');
        else {
            const QString aside = "repo/build/bin/" + bin.first();
            const QString db = path(aside + "/DB/trellun.sdb");
            const bool link = kind == OldBooks::RelativeLink || kind == OldBooks::AbsoluteLink;
            if (read(aside + "/trellun.ini") != Settings || read(aside + "/DB/" + Backup) != Books
                || QFileInfo(db).isSymLink() != link || (!link && read(aside + "/DB/trellun.sdb") != Books))
                faults << "the originals are not together in " + aside;
        }
        return faults.join("; ");
    }

private:
    void write(const QString &relative, const QByteArray &bytes, bool executable = false)
    {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        if (executable)
            QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
    }

    QTemporaryDir m_dir;
};

} // namespace

Q_DECLARE_METATYPE(OldBooks)

class TestBookMove : public QObject
{
    Q_OBJECT

private slots:
    void movedWholeFollowingLinks_data();
    void movedWholeFollowingLinks();
    void linkToNothingStopsTheMoveBeforeAnything();
    void journalOfALinkedDatabaseGoesWithIt();
    void failedCheckTakesTheCopiesBack();
    void copiesThatCannotBeTakenBackAreReported();
    void booksInUseAreNotMoved_data();
    void booksInUseAreNotMoved();
    void programStartedDuringTheMoveKeepsItsBooks();
    void killAtEachStepThenOneRerun_data();
    void killAtEachStepThenOneRerun();
};

void TestBookMove::movedWholeFollowingLinks_data()
{
    QTest::addColumn<OldBooks>("kind");
    QTest::newRow("plain files") << OldBooks::Plain;
    QTest::newRow("relative link") << OldBooks::RelativeLink;
    QTest::newRow("absolute link") << OldBooks::AbsoluteLink;
    QTest::newRow("empty DB folder there") << OldBooks::WithDbFolder;
    QTest::newRow("lock files left in both") << OldBooks::WithLockFiles;
}

void TestBookMove::movedWholeFollowingLinks()
{
    QFETCH(OldBooks, kind);
    const Tree tree(kind);
    const Tree::Run run = tree.run();
    QVERIFY2(!run.killed && run.code == 0, qPrintable(run.messages));
    QVERIFY2(tree.faultsAfterMove(kind).isEmpty(), qPrintable(tree.faultsAfterMove(kind) + "\n" + run.messages));
    if (kind == OldBooks::RelativeLink || kind == OldBooks::AbsoluteLink)
        QVERIFY2(run.messages.contains(tree.path("elsewhere/trellun.sdb")), qPrintable(run.messages));
}

void TestBookMove::linkToNothingStopsTheMoveBeforeAnything()
{
    const Tree tree(OldBooks::MissingLink);
    const Tree::Run run = tree.run();
    QVERIFY(!run.killed);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.messages.contains("build/bin/DB/trellun.sdb -> " + tree.path("elsewhere/gone.sdb")), qPrintable(run.messages));
    QCOMPARE(tree.entries("x/home"), QStringList());
    QCOMPARE(tree.entries("repo/build/bin"), (QStringList{"DB", "trellun", "trellun.ini"}));
    QCOMPARE(tree.entries("repo/build/bin/DB"), (QStringList{Backup, "trellun.sdb"}));
    QVERIFY(QFileInfo(tree.path("repo/build/bin/DB/trellun.sdb")).isSymLink());
}

// SQLite keeps the journal of a database reached through a link beside the
// file the link names: that journal belongs to the copy, and one beside the
// link, which SQLite never reads, must not become the copy's.
void TestBookMove::journalOfALinkedDatabaseGoesWithIt()
{
    const Tree tree(OldBooks::RelativeLink);
    for (const auto &[name, text] : {std::pair{"elsewhere/trellun.sdb-journal", "the journal"},
                                     std::pair{"repo/build/bin/DB/trellun.sdb-journal", "a stale journal"}}) {
        QFile file(tree.path(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) > 0);
    }
    const Tree::Run run = tree.run();
    QVERIFY2(!run.killed && run.code == 0, qPrintable(run.messages));
    QCOMPARE(tree.read("x/home/DB/trellun.sdb-journal"), QByteArray("the journal"));
    QCOMPARE(tree.read("x/home/DB/trellun.sdb"), Books);
}

void TestBookMove::failedCheckTakesTheCopiesBack()
{
    const Tree tree(OldBooks::Plain);
    const Tree::Run failed = tree.run(QStringLiteral("faults"));
    QVERIFY(!failed.killed);
    QCOMPARE(failed.code, 1);
    QVERIFY2(failed.messages.contains("they stay where they are"), qPrintable(failed.messages));
    QCOMPARE(tree.entries("x/home"), QStringList());
    QCOMPARE(tree.entries("repo/build/bin"), (QStringList{"DB", "trellun", "trellun.ini"}));
    QCOMPARE(tree.read("repo/build/bin/DB/trellun.sdb"), Books);

    const Tree::Run again = tree.run();
    QVERIFY2(!again.killed && again.code == 0, qPrintable(again.messages));
    QVERIFY2(tree.faultsAfterMove(OldBooks::Plain).isEmpty(), qPrintable(tree.faultsAfterMove(OldBooks::Plain)));
}

void TestBookMove::copiesThatCannotBeTakenBackAreReported()
{
    const Tree tree(OldBooks::Plain);
    const Tree::Run failed = tree.run(QStringLiteral("stuck"));
    QVERIFY(!failed.killed);
    QCOMPARE(failed.code, 1);
    QVERIFY2(failed.messages.contains("could not be taken back") && !failed.messages.contains("they stay where they are"),
             qPrintable(failed.messages));
    QCOMPARE(tree.read("x/home/trellun.ini"), Settings);
    QCOMPARE(tree.entries("repo/build/bin"), (QStringList{"DB", "trellun", "trellun.ini"}));
    QCOMPARE(tree.read("repo/build/bin/DB/trellun.sdb"), Books);

    const Tree::Run again = tree.run();
    QVERIFY2(!again.killed && again.code == 0, qPrintable(again.messages));
    QVERIFY2(tree.faultsAfterMove(OldBooks::Plain).isEmpty(), qPrintable(tree.faultsAfterMove(OldBooks::Plain)));
}

void TestBookMove::booksInUseAreNotMoved_data()
{
    QTest::addColumn<OldBooks>("kind");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("copiedBefore");
    QTest::newRow("lock file beside the books") << OldBooks::Plain << "repo/build/bin/DB/trellun.sdb.lock" << false;
    QTest::newRow("books file") << OldBooks::Plain << "repo/build/bin/DB/trellun.sdb" << false;
    QTest::newRow("lock file beside the file a link names") << OldBooks::AbsoluteLink << "elsewhere/trellun.sdb.lock" << false;
    QTest::newRow("lock file of older versions") << OldBooks::Plain << "repo/build/bin/trellun.lock" << false;
    QTest::newRow("copies in place, originals not yet aside") << OldBooks::Plain << "repo/build/bin/DB/trellun.sdb" << true;
}

// A program that uses the old books, of whichever account, holds a lock:
// nothing is moved, nor is the program started on the copies.
void TestBookMove::booksInUseAreNotMoved()
{
    QFETCH(OldBooks, kind);
    QFETCH(QString, held);
    QFETCH(bool, copiedBefore);
    const Tree tree(kind);
    if (copiedBefore)
        tree.copyIntoHome();
    const QStringList home = tree.entries("x/home");
    QFile lock;
    tree.hold(lock, held);
    const QStringList bin = tree.entries("repo/build/bin");
    const QStringList db = tree.entries("repo/build/bin/DB");
    const Tree::Run run = tree.run();
    QVERIFY(!run.killed);
    QCOMPARE(run.code, 1);
    QVERIFY2(run.messages.contains("in use"), qPrintable(run.messages));
    QCOMPARE(tree.entries("x/home"), home);
    QCOMPARE(tree.entries("repo/build/bin"), bin);
    QCOMPARE(tree.entries("repo/build/bin/DB"), db);
}

void TestBookMove::programStartedDuringTheMoveKeepsItsBooks()
{
    const Tree tree(OldBooks::Plain);
    QFile lock;
    tree.hold(lock, QStringLiteral("held.lock"));
    const Tree::Run stopped = tree.run(QStringLiteral("starts"));
    QVERIFY(!stopped.killed);
    QCOMPARE(stopped.code, 1);
    QVERIFY2(stopped.messages.contains("in use"), qPrintable(stopped.messages));
    QCOMPARE(tree.entries("repo/build/bin"), (QStringList{"DB", "trellun", "trellun.ini"}));
    QCOMPARE(tree.read("repo/build/bin/DB/trellun.sdb"), Books);
    QVERIFY(!QFile::exists(tree.path("x/home/started")));

    lock.close();
    const Tree::Run again = tree.run();
    QVERIFY2(!again.killed && again.code == 0, qPrintable(again.messages));
    QVERIFY2(tree.faultsAfterMove(OldBooks::Plain).isEmpty(), qPrintable(tree.faultsAfterMove(OldBooks::Plain)));
}

void TestBookMove::killAtEachStepThenOneRerun_data()
{
    QTest::addColumn<OldBooks>("kind");
    QTest::newRow("plain files") << OldBooks::Plain;
    QTest::newRow("relative link") << OldBooks::RelativeLink;
    QTest::newRow("empty DB folder there") << OldBooks::WithDbFolder;
}

// Killed after each command that changes a file, in turn, until a run ends
// by itself; each time, one more run must leave everything as an unbroken
// move would.
void TestBookMove::killAtEachStepThenOneRerun()
{
    QFETCH(OldBooks, kind);
    int kills = 0;
    for (int step = 1;; ++step) {
        QVERIFY2(step < 100, "the run never ended by itself");
        const Tree tree(kind);
        const Tree::Run stopped = tree.run(QStringLiteral("kill"), step);
        if (!stopped.killed)
            break;
        ++kills;
        const Tree::Run rerun = tree.run();
        const QString where = QStringLiteral("killed after step %1: ").arg(step);
        QVERIFY2(!rerun.killed && rerun.code == 0, qPrintable(where + rerun.messages));
        QVERIFY2(tree.faultsAfterMove(kind).isEmpty(), qPrintable(where + tree.faultsAfterMove(kind) + "\n" + rerun.messages));
    }
    // Copying, putting in place, renaming aside: a dozen steps or more.
    QVERIFY2(kills >= 12, qPrintable(QString::number(kills)));
}

QTEST_GUILESS_MAIN(TestBookMove)
#include "tst_bookmove.moc"
