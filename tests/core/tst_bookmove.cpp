// ./scripts/run with books an earlier version left in build/bin: it refuses,
// changing nothing, and prints the commands that move them into the program's
// folder. Run on a copy of the script in a temporary tree where the setup, the
// build and the program are stubs; the printed commands are run there too.

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray Books = QByteArray("SQLite format 3").append(char(0)).append(QByteArray(20000, 'b'));
const QByteArray OtherBooks = QByteArray("SQLite format 3").append(char(0)).append(QByteArray(30000, 'o'));
const QByteArray Journal = "the journal that makes the books whole";
const QByteArray StaleJournal = "a journal beside a link, of no books";
const QByteArray Settings = "[Options]\nx=1\n";
const QByteArray OtherSettings = "[Options]\nx=2\n";
const QByteArray BackupBytes = QByteArray("SQLite format 3").append(char(0)).append(QByteArray(5000, 'k'));
const QString Backup = QStringLiteral("Trellun_20250101.sdb");
const QString Home = QStringLiteral("x/Trellun");

enum class Layout {
    Nothing,
    LockFileOnly,
    SettingsOnly,
    BooksOnly,
    Both,
    WithJournal,
    BooksFileLink,
    DbFolderLink,
    SettingsMovedBefore,
    HomeHasBooks,
};

// A file of the books where the move must leave it, relative to the folder
// the books end in: its bytes, or, for a link, the file it must name.
struct Expected
{
    QString path;
    QByteArray bytes;
    QString linkTo = {};
};

// The repository with the books an earlier version left, the program's
// folder (x/Trellun, not there unless the layout has books there), and a
// folder elsewhere that links name. A link's relative text names its file
// from build/bin/ only, not from the program's folder.
class Tree
{
public:
    explicit Tree(Layout layout)
    {
        QVERIFY(m_dir.isValid());
        for (const char *folder : {"repo/scripts", "repo/build/bin", "x", "elsewhere/db"})
            QVERIFY(QDir().mkpath(path(folder)));
        QVERIFY(QFile::copy(QStringLiteral(TRELLUN_SOURCE_DIR "/scripts/run"), path("repo/scripts/run")));
        write("repo/scripts/setup", "#!/bin/sh\necho setup >>\"$(dirname \"$0\")/ran\"\n", true);
        write("repo/scripts/build", "#!/bin/sh\necho build >>\"$(dirname \"$0\")/ran\"\n", true);
        write("repo/build/bin/trellun", "#!/bin/sh\necho started >>\"$(dirname \"$0\")/started\"\n", true);
        const bool db = layout != Layout::Nothing && layout != Layout::SettingsOnly && layout != Layout::DbFolderLink;
        if (db)
            QVERIFY(QDir().mkpath(path("repo/build/bin/DB")));
        const bool settings = layout != Layout::Nothing && layout != Layout::LockFileOnly && layout != Layout::BooksOnly
                              && layout != Layout::SettingsMovedBefore;
        if (settings)
            oldFile("trellun.ini", Settings);
        switch (layout) {
        case Layout::Nothing:
        case Layout::SettingsOnly:
            break;
        case Layout::LockFileOnly: // what a finished move leaves behind
            write("repo/build/bin/DB/trellun.sdb.lock", {});
            break;
        case Layout::SettingsMovedBefore: // a move stopped before the books file
            QVERIFY(QDir().mkpath(path(Home)));
            write(Home + "/trellun.ini", Settings);
            m_expected << Expected{"trellun.ini", Settings};
            Q_FALLTHROUGH();
        case Layout::BooksOnly:
        case Layout::Both:
        case Layout::HomeHasBooks:
            oldFile("DB/trellun.sdb", Books);
            oldFile("DB/" + Backup, BackupBytes);
            if (layout != Layout::BooksOnly)
                write("repo/build/bin/DB/trellun.sdb.lock", {});
            if (layout == Layout::HomeHasBooks) {
                QVERIFY(QDir().mkpath(path(Home + "/DB")));
                write(Home + "/trellun.ini", OtherSettings);
                write(Home + "/DB/trellun.sdb", OtherBooks);
                m_homeBooks << Expected{"trellun.ini", OtherSettings} << Expected{"DB/trellun.sdb", OtherBooks};
            }
            break;
        case Layout::WithJournal:
            oldFile("DB/trellun.sdb", Books);
            oldFile("DB/trellun.sdb-journal", Journal);
            break;
        case Layout::BooksFileLink:
            write("elsewhere/trellun.sdb", Books);
            write("elsewhere/trellun.sdb-journal", Journal);
            link("../../../../elsewhere/trellun.sdb", "DB/trellun.sdb", "elsewhere/trellun.sdb");
            write("repo/build/bin/DB/trellun.sdb-journal", StaleJournal);
            m_named << "repo/build/bin/DB/trellun.sdb-journal";
            m_absent << "DB/trellun.sdb-journal";
            oldFile("DB/" + Backup, BackupBytes);
            break;
        case Layout::DbFolderLink:
            write("elsewhere/db/trellun.sdb", Books);
            write("elsewhere/db/trellun.sdb-journal", Journal);
            write("elsewhere/db/" + Backup, BackupBytes);
            link("../../../elsewhere/db", "DB", "elsewhere/db");
            m_expected << Expected{"DB/trellun.sdb", Books} << Expected{"DB/trellun.sdb-journal", Journal};
            break;
        }
    }

    QString path(const QString &relative) const { return m_dir.path() + '/' + relative; }

    // The old books' files: where they end, and the paths the refusal names.
    const QList<Expected> &expected() const { return m_expected; }
    const QList<Expected> &homeBooks() const { return m_homeBooks; }
    const QStringList &named() const { return m_named; }
    // Names beside the moved books that must not be there.
    const QStringList &absent() const { return m_absent; }

    struct Run
    {
        int code = -1;
        QString messages;
        // The printed commands, each block of lines indented by four blanks.
        QList<QStringList> blocks;
    };

    Run run() const { return start(QStringLiteral("bash"), {path("repo/scripts/run")}); }
    Run runCommands(const QStringList &commands) const
    {
        return start(QStringLiteral("bash"), {QStringLiteral("-e"), QStringLiteral("-c"), commands.join('\n')});
    }

    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    }

    // Every entry of the tree with its type, mode, owner, size, times, inode,
    // link text and content: any move, copy, deletion or write shows.
    QMap<QString, QString> listing() const
    {
        QMap<QString, QString> entries;
        QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            struct stat st{};
            if (::lstat(QFile::encodeName(entry).constData(), &st) != 0) {
                entries.insert(entry, QStringLiteral("<gone>"));
                continue;
            }
            QString line = QString::asprintf("%o %u:%u %lld ino %llu m %lld.%09ld c %lld.%09ld", unsigned(st.st_mode),
                                             unsigned(st.st_uid), unsigned(st.st_gid), (long long)st.st_size,
                                             (unsigned long long)st.st_ino, (long long)st.st_mtim.tv_sec,
                                             st.st_mtim.tv_nsec, (long long)st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
            if (S_ISLNK(st.st_mode))
                line += " -> " + QFileInfo(entry).symLinkTarget();
            else if (S_ISREG(st.st_mode))
                line += ' ' + QCryptographicHash::hash(read(entry.mid(m_dir.path().size() + 1)), QCryptographicHash::Sha256).toHex();
            entries.insert(entry.mid(m_dir.path().size() + 1), line);
        }
        return entries;
    }

    // The contents of the tree's regular files, each once for every file
    // that holds it: a move keeps it, a copy or a deletion does not.
    QStringList contents() const
    {
        QStringList all;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo file(it.next());
            if (!file.isSymLink())
                all << QCryptographicHash::hash(read(file.filePath().mid(m_dir.path().size() + 1)), QCryptographicHash::Sha256).toHex();
        }
        all.sort();
        return all;
    }

    // The one folder in the program's folder whose name starts so.
    QString folderStarting(const QString &prefix) const
    {
        const QStringList found = QDir(path(Home)).entryList({prefix + '*'}, QDir::Dirs | QDir::NoDotAndDotDot);
        return found.size() == 1 ? Home + '/' + found.first() : QStringLiteral("<%1 folders %2*>").arg(found.size()).arg(prefix);
    }

    // What is wrong with the books in `base` against `books`; empty when
    // they are all there, whole.
    QString faultsIn(const QString &base, const QList<Expected> &books) const
    {
        QStringList faults;
        for (const Expected &book : books) {
            const QString file = base + '/' + book.path;
            const QFileInfo info(path(file));
            if (!book.linkTo.isEmpty()) {
                if (!info.isSymLink() || info.canonicalFilePath() != QFileInfo(path(book.linkTo)).canonicalFilePath())
                    faults << file + " is no link to " + book.linkTo;
            } else if (info.isSymLink() || read(file) != book.bytes) {
                faults << file + " is not whole";
            }
        }
        for (const QString &name : m_absent)
            if (QFileInfo::exists(path(base + '/' + name)) || QFileInfo(path(base + '/' + name)).isSymLink())
                faults << base + '/' + name + " is there";
        return faults.join("; ");
    }

private:
    Run start(const QString &program, const QStringList &arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TRELLUN_HOME"), path(Home));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":0"));
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(path("repo"));
        process.start(program, arguments);
        Run result;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
            return result;
        result.code = process.exitCode();
        result.messages = QString::fromUtf8(process.readAllStandardError());
        bool inBlock = false;
        for (const QString &line : result.messages.split('\n')) {
            if (!line.startsWith(QLatin1String("    "))) {
                inBlock = false;
                continue;
            }
            if (!inBlock)
                result.blocks.append(QStringList());
            inBlock = true;
            result.blocks.last() << line.mid(4);
        }
        return result;
    }

    // A file of the old books, in build/bin/.
    void oldFile(const QString &relative, const QByteArray &bytes)
    {
        write("repo/build/bin/" + relative, bytes);
        m_named << "repo/build/bin/" + relative;
        m_expected << Expected{relative, bytes};
    }

    void link(const QByteArray &text, const QString &relative, const QString &target)
    {
        QVERIFY(::symlink(text.constData(), QFile::encodeName(path("repo/build/bin/" + relative)).constData()) == 0);
        m_named << "repo/build/bin/" + relative;
        m_expected << Expected{relative, {}, target};
    }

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
    QList<Expected> m_expected;
    QList<Expected> m_homeBooks;
    QStringList m_named;
    QStringList m_absent;
};

} // namespace

Q_DECLARE_METATYPE(Layout)

class TestBookMove : public QObject
{
    Q_OBJECT

private slots:
    void refusedChangingNothing_data();
    void refusedChangingNothing();
    void commandsMoveTheBooksWhole_data();
    void commandsMoveTheBooksWhole();
    void choiceBetweenTwoBooks_data();
    void choiceBetweenTwoBooks();
};

void TestBookMove::refusedChangingNothing_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("blocks");
    QTest::newRow("no old books") << Layout::Nothing << false << 0;
    QTest::newRow("a lock file left in DB/") << Layout::LockFileOnly << false << 0;
    QTest::newRow("settings only") << Layout::SettingsOnly << true << 1;
    QTest::newRow("books only") << Layout::BooksOnly << true << 1;
    QTest::newRow("settings and books") << Layout::Both << true << 1;
    QTest::newRow("with a journal") << Layout::WithJournal << true << 1;
    QTest::newRow("books file a link") << Layout::BooksFileLink << true << 1;
    QTest::newRow("DB a link") << Layout::DbFolderLink << true << 1;
    QTest::newRow("settings moved before") << Layout::SettingsMovedBefore << true << 1;
    QTest::newRow("books in the program's folder too") << Layout::HomeHasBooks << true << 2;
}

// Refused, the run names every old file and prints commands, and moves,
// copies, deletes, builds and writes nothing, not even the program's folder.
// Without old books, it builds and starts the program as always.
void TestBookMove::refusedChangingNothing()
{
    QFETCH(Layout, layout);
    QFETCH(bool, refused);
    QFETCH(int, blocks);
    const Tree tree(layout);
    const QMap<QString, QString> before = tree.listing();
    const Tree::Run run = tree.run();
    if (!refused) {
        QVERIFY2(run.code == 0, qPrintable(run.messages));
        QCOMPARE(tree.read(Home + "/started"), QByteArray("started\n"));
        QCOMPARE(tree.read("repo/scripts/ran"), QByteArray("setup\nbuild\n"));
        return;
    }
    QVERIFY2(run.code > 0, qPrintable(run.messages));
    // Named in the text, not only in the commands.
    const QString text = run.messages.split('\n').filter(QRegularExpression(QStringLiteral("^(?!    )"))).join('\n');
    for (const QString &name : tree.named())
        QVERIFY2(text.contains(tree.path(name)), qPrintable(name + " is not named:\n" + run.messages));
    for (const Expected &book : tree.homeBooks())
        QVERIFY2(text.contains(tree.path(Home + '/' + book.path)), qPrintable(run.messages));
    QVERIFY2(run.blocks.size() == blocks, qPrintable(run.messages));
    const QMap<QString, QString> after = tree.listing();
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        QVERIFY2(before.value(it.key()) == it.value(), qPrintable(it.key() + ": " + before.value(it.key()) + " -> " + it.value()));
    QCOMPARE(after.keys(), before.keys());
}

void TestBookMove::commandsMoveTheBooksWhole_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::newRow("settings only") << Layout::SettingsOnly;
    QTest::newRow("books only") << Layout::BooksOnly;
    QTest::newRow("settings and books") << Layout::Both;
    QTest::newRow("with a journal") << Layout::WithJournal;
    QTest::newRow("books file a link") << Layout::BooksFileLink;
    QTest::newRow("DB a link") << Layout::DbFolderLink;
    QTest::newRow("settings moved before") << Layout::SettingsMovedBefore;
}

// The printed commands, run with the program closed, leave the books whole in
// the program's folder (a link kept a link to the same file, a journal beside
// its books file, a journal that is not theirs where it is never played
// back), and nothing copied or lost. Stopped after any of them, the next run
// prints the commands that end the move.
void TestBookMove::commandsMoveTheBooksWhole()
{
    QFETCH(Layout, layout);
    for (int done = 0;; ++done) {
        const Tree tree(layout);
        const QStringList contents = tree.contents();
        const Tree::Run refused = tree.run();
        QVERIFY2(refused.code > 0 && refused.blocks.size() == 1, qPrintable(refused.messages));
        const QStringList commands = refused.blocks.first();
        if (done > commands.size())
            break;
        const QString where = QStringLiteral("stopped after %1 commands: ").arg(done);
        Tree::Run ran = tree.runCommands(commands.mid(0, done));
        QVERIFY2(ran.code == 0, qPrintable(where + ran.messages));
        if (done < commands.size()) {
            const Tree::Run again = tree.run();
            QVERIFY2(again.code > 0 && again.blocks.size() == 1, qPrintable(where + again.messages));
            ran = tree.runCommands(again.blocks.first());
            QVERIFY2(ran.code == 0, qPrintable(where + ran.messages));
        }
        QVERIFY2(tree.faultsIn(Home, tree.expected()).isEmpty(),
                 qPrintable(where + tree.faultsIn(Home, tree.expected()) + "\n" + refused.messages));
        QVERIFY2(tree.contents() == contents, qPrintable(where + "a file was copied or lost\n" + refused.messages));
        const Tree::Run started = tree.run();
        QVERIFY2(started.code == 0, qPrintable(where + started.messages));
        QCOMPARE(tree.read(Home + "/started"), QByteArray("started\n"));
    }
}

void TestBookMove::choiceBetweenTwoBooks_data()
{
    QTest::addColumn<bool>("keepOld");
    QTest::newRow("keep those in the program's folder") << false;
    QTest::newRow("use the old ones") << true;
}

// With books in both places, either choice keeps both whole: the ones in use
// in the program's folder, the others together in a folder of their own.
void TestBookMove::choiceBetweenTwoBooks()
{
    QFETCH(bool, keepOld);
    const Tree tree(Layout::HomeHasBooks);
    const QStringList contents = tree.contents();
    const Tree::Run refused = tree.run();
    QVERIFY2(refused.code > 0 && refused.blocks.size() == 2, qPrintable(refused.messages));
    const Tree::Run ran = tree.runCommands(refused.blocks.at(keepOld ? 1 : 0));
    QVERIFY2(ran.code == 0, qPrintable(ran.messages));
    const QString aside = tree.folderStarting(keepOld ? "books-set-aside-" : "old-books-");
    const QString faults = tree.faultsIn(keepOld ? Home : aside, tree.expected()) + tree.faultsIn(keepOld ? aside : Home, tree.homeBooks());
    QVERIFY2(faults.isEmpty(), qPrintable(faults + "\n" + refused.messages));
    QVERIFY2(tree.contents() == contents, qPrintable("a file was copied or lost\n" + refused.messages));
    const Tree::Run started = tree.run();
    QVERIFY2(started.code == 0, qPrintable(started.messages));
}

QTEST_GUILESS_MAIN(TestBookMove)
#include "tst_bookmove.moc"
