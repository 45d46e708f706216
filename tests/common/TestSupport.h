#pragma once
// Shared fixture pieces for the tests: a program folder of its own in a
// temporary directory, a fixed "today", and dialogs answered without a person.

#include "core/base/Clock.h"
#include "core/db/DataModule.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/MoneyVocabulary.h"
#include "core/base/Vars.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>
#include <QTimer>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <stdexcept>

// Thrown instead of ending the process, so a test can see the program end.
struct ProgramEnded : std::runtime_error {
    explicit ProgramEnded(int code) : std::runtime_error("program ended"), exitCode(code) {}
    int exitCode;
};

struct DialogRecorder;
// The recorder answering the message boxes now, if any.
inline DialogRecorder *currentDialogRecorder = nullptr;

// Records every message box; questions are answered with `answer`, after
// `whileAsking` (when set) has run as what happens while the question is open.
struct DialogRecorder {
    struct Box {
        MessageKind kind;
        QString text;
        bool question;
        QuestionAnswer defaultAnswer = QuestionAnswer::Yes; // Enter's answer to a question
    };
    QList<Box> boxes;
    QuestionAnswer answer = QuestionAnswer::Yes;
    std::function<void(const QString &question)> whileAsking;
    MessageHandler prevMessage;
    QuestionHandler prevQuestion;
    EndProgramHandler prevEnd;
    DialogRecorder *prevRecorder;

    DialogRecorder() : prevRecorder(currentDialogRecorder)
    {
        currentDialogRecorder = this;
        prevMessage = SetMessageHandler([this](QObject *, MessageKind kind, const QString &text) { boxes.append({kind, text, false}); });
        prevQuestion = SetQuestionHandler([this](QObject *, MessageKind kind, const QString &text, QuestionAnswer defaultAnswer) {
            boxes.append({kind, text, true, defaultAnswer});
            if (whileAsking)
                whileAsking(text);
            return answer;
        });
        prevEnd = SetEndProgramHandler([](int code) { throw ProgramEnded(code); });
    }
    ~DialogRecorder()
    {
        currentDialogRecorder = prevRecorder;
        SetMessageHandler(prevMessage);
        SetQuestionHandler(prevQuestion);
        SetEndProgramHandler(prevEnd);
    }
    QStringList texts() const
    {
        QStringList t;
        for (const auto &b : boxes)
            t << b.text;
        return t;
    }
};

// A program "installed" in a temporary folder: paths derived from a fake
// executable there, the log open, the DB folder made, a fixed today, and the
// program's data module (its connection opened on first use).
struct ProgramFolder {
    QTemporaryDir dir;
    std::unique_ptr<TMainDataModule> module;

    explicit ProgramFolder(const QDate &today = QDate(2026, 3, 15), const QString &exeName = QStringLiteral("trellun"))
    {
        SetTodayProvider([today] { return today; });
        InitializeVars(dir.filePath(exeName));
        module = std::make_unique<TMainDataModule>();
    }
    ~ProgramFolder()
    {
        module.reset();
        CloseLogFile(false);
        SetTodayProvider({});
    }
    // The program run ends: the connection closes. The next start makes a new module.
    void stop() { module.reset(); }
    // The data module's connection, opened now if it is not yet (the schema
    // made on a new file); a module is made first after stop().
    Database &db()
    {
        if (!module)
            module = std::make_unique<TMainDataModule>();
        return module->connection();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
};

#include <QTest>

// The default locale for one scope; the previous one comes back even when a
// check fails and leaves the test function early.
struct LocaleGuard {
    QLocale previous;
    explicit LocaleGuard(const QLocale &locale) { QLocale::setDefault(locale); }
    ~LocaleGuard() { QLocale::setDefault(previous); }
    LocaleGuard(const LocaleGuard &) = delete;
    LocaleGuard &operator=(const LocaleGuard &) = delete;
};

// The locales the program may be started under, as the system gives them:
// the bare C one and the user's own of several countries, by name.
inline const QList<std::pair<const char *, QLocale>> &SystemLocales()
{
    static const QList<std::pair<const char *, QLocale>> locales{
        {"C", QLocale::c()},
        {"ru_RU", QLocale(QLocale::Russian, QLocale::Russia)},
        {"en_US", QLocale(QLocale::English, QLocale::UnitedStates)},
        {"de_DE", QLocale(QLocale::German, QLocale::Germany)},
    };
    return locales;
}

// Puts the program-wide variables back to their initial values at the end
// of a scope, also when a failing check leaves a test function early.
struct VarsGuard {
    VarsGuard() = default;
    ~VarsGuard() { ResetVarsToDefaults(); }
    VarsGuard(const VarsGuard &) = delete;
    VarsGuard &operator=(const VarsGuard &) = delete;
};

// The texts of the log's entries, without their date and time.
inline QStringList logTexts(const QString &path = LogFilePath)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList texts;
    for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        texts << line.section(QLatin1Char('\t'), 2);
    return texts;
}

// Shows the main window and waits for the start that follows its first
// paint (the database checked and opened, the due charges accrued); false
// when it did not come.
template <class MainWindow>
[[nodiscard]] bool ShowAndStart(MainWindow &main)
{
    main.show();
    return QTest::qWaitFor([&main] { return main.IsFirstShowDone(); });
}

// Types text into a widget key by key; unlike QTest::keyClicks it also
// takes letters outside ASCII.
inline void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A charge's type and frequency lists as a new type and a reordered
// vocabulary would leave them: a type with code 3 inserted at `typeAt`, and
// the last frequency moved to the top.
inline void ReshuffleChargeLists(QComboBox *types, int typeAt, QComboBox *frequencies)
{
    types->insertItem(typeAt, QStringLiteral("Перевод"), QVariant::fromValue(ChargeType(3)));
    const int last = frequencies->count() - 1;
    const QString text = frequencies->itemText(last);
    const QVariant code = frequencies->itemData(last);
    frequencies->removeItem(last);
    frequencies->insertItem(0, text, code);
}

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <functional>

// Owns the handlers of whenModal still waiting, so that a test that fails
// before its modal window comes up leaves none behind for the next test:
// create it in init(), delete it in cleanup().
inline QObject *modalHandlers = nullptr;

// The first column of the first row of a query (-1 when there is no row).
inline int queryInt(Database &db, const QString &sql)
{
    Statement q = db.prepare(sql);
    return q.step() ? int(q.integer(q.columnName(0))) : -1;
}

// An amount as the engine stores it in a numeric(10,2) column, in whole
// kopecks, rounded here half away from zero: a reading apart from the
// program's own kopecks expression, which it can then check.
inline qint64 kopecksOf(double stored) { return std::llround(stored * 100); }

// The amount in the first column of the first row of a query, in kopecks
// (the lowest qint64 when there is no row).
inline qint64 storedKopecks(Database &db, const QString &sql)
{
    Statement q = db.prepare(sql);
    return q.step() ? kopecksOf(q.number(q.columnName(0))) : std::numeric_limits<qint64>::min();
}

// Makes modalHandlers for the length of a scope (a test's init to cleanup).
struct ModalHandlersScope {
    ModalHandlersScope() { modalHandlers = new QObject; }
    ~ModalHandlersScope()
    {
        delete modalHandlers;
        modalHandlers = nullptr;
    }
    ModalHandlersScope(const ModalHandlersScope &) = delete;
    ModalHandlersScope &operator=(const ModalHandlersScope &) = delete;
};

// A window as a failure names it: its class, object name, title and the
// texts of its labels.
inline QString describeWindow(const QWidget *w)
{
    QStringList texts;
    for (const QLabel *label : w->findChildren<QLabel *>())
        if (label->isVisibleTo(w) && !label->text().isEmpty())
            texts << label->text();
    return QStringLiteral("%1 \"%2\" titled \"%3\" showing \"%4\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), w->windowTitle(), texts.join(QStringLiteral(" | ")));
}

// The program's progress dialog asks nothing and closes by itself when its
// work ends: no test answers it, and it is never the window a test waits for.
inline bool asksNothing(const QWidget *w) { return w && w->inherits("TProgressForm"); }

// Closes a modal window as Cancel would, and outright when the window refuses:
// its exec() returns, so the test goes on to its end.
inline void closeModal(QWidget *w)
{
    auto *dialog = qobject_cast<QDialog *>(w);
    if (!dialog) {
        w->close();
        return;
    }
    dialog->reject();
    if (dialog->isVisible())
        dialog->QDialog::done(QDialog::Rejected);
}

// The timers of whenModal calls that still wait for their window.
inline QList<QPointer<QTimer>> waitingModalHandlers;

inline bool modalHandlerWaiting()
{
    waitingModalHandlers.removeIf([](const QPointer<QTimer> &t) { return !t || !t->isActive(); });
    return !waitingModalHandlers.isEmpty();
}

// Fails the running test; in a worker process a test starts, where no test
// runs, only says so on stderr.
inline void failRunningTest(const QString &message)
{
    if (QTest::currentTestFunction())
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    else
        qWarning("%s", qPrintable(message));
}

// Waits until the widget's window is the application's active window, the
// one that gets the keys and the focus. QTest::qWaitForWindowActive does not
// tell that for a dialog: it counts a window as active while the window it is
// transient for is active, so it can return before the dialog's own
// activation (asynchronous offscreen) has arrived.
[[nodiscard]] inline bool waitForActiveWindow(QWidget *widget, int timeoutMs = 5000)
{
    const QPointer<QWidget> window(widget->window());
    return QTest::qWaitFor([&window] { return !window || QApplication::activeWindow() == window; }, timeoutMs) && window;
}

// Runs f on the next modal window once it is up and active (focus checks and
// shortcuts need the active window; offscreen activation is asynchronous).
// Gives up after timeoutMs, so a window that never comes fails the waiting
// check instead of leaving a timer polling for the rest of the test program.
// A window f leaves open would hold the test until ctest's timeout: it is
// closed, and fails the test unless a check in f already did.
//
// `under`, when given, is a modal window open now (a form whose own message
// box or form is awaited): f waits for the next window over it.
inline void whenModal(std::function<void(QWidget *)> f, int timeoutMs = 5000, const QWidget *under = nullptr)
{
    auto *timer = new QTimer(modalHandlers);
    timer->setInterval(10);
    waitingModalHandlers << timer;
    auto waited = std::make_shared<int>(0);
    const QPointer<const QWidget> below(under);
    QObject::connect(timer, &QTimer::timeout, [timer, f, waited, timeoutMs, below] {
        QWidget *w = QApplication::activeModalWidget();
        if (asksNothing(w) || (w && w == below.data()))
            w = nullptr;
        *waited += timer->interval();
        if (!w && *waited < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        if (!w)
            return;
        // A window that never becomes active still gets f: its own checks then fail.
        (void)waitForActiveWindow(w, 2000);
        const QPointer<QWidget> window(w);
        const qsizetype boxesBefore = currentDialogRecorder ? currentDialogRecorder->boxes.size() : 0;
        f(w);
        if (!window || !window->isVisible() || !window->isModal())
            return;
        if (!QTest::currentTestFailed()) {
            QString message = QStringLiteral("modal window %1 is still open after its handler").arg(describeWindow(window));
            if (currentDialogRecorder && currentDialogRecorder->boxes.size() > boxesBefore)
                message += QStringLiteral("; message boxes meanwhile: \"%1\"")
                               .arg(currentDialogRecorder->texts().mid(boxesBefore).join(QStringLiteral("\", \"")));
            failRunningTest(message);
        }
        closeModal(window);
    });
    timer->start();
}

// Fails the running test at once when a modal window comes up that no
// whenModal handler waits for, or a message box goes through the seams
// while no DialogRecorder answers it; the window is closed (a question is
// answered "no"), so the test ends with that failure instead of waiting
// for ctest's timeout. Installed in every test program that includes this
// file, as its application starts.
class UnexpectedDialogGuard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!w->isWindow() || !w->isModal() || asksNothing(w) || modalHandlerWaiting())
            return false;
        failRunningTest(QStringLiteral("unexpected modal window %1").arg(describeWindow(w)));
        // exec() starts its loop after the window shows: close it from there.
        QTimer::singleShot(0, w, [w] { closeModal(w); });
        return false;
    }
};

inline const char *MessageKindName(MessageKind kind)
{
    switch (kind) {
    case MessageKind::Information: return "information";
    case MessageKind::Question: return "question";
    case MessageKind::Warning: return "warning";
    case MessageKind::Error: return "error";
    }
    return "other";
}

inline void failUnexpectedMessageBox(QObject *owner, MessageKind kind, const QString &text, bool question)
{
    const QString over = owner ? QStringLiteral("%1 \"%2\"").arg(QLatin1String(owner->metaObject()->className()), owner->objectName())
                               : QStringLiteral("no window");
    failRunningTest(QStringLiteral("unexpected %1 box (%2) over %3: \"%4\"")
                        .arg(QLatin1String(question ? "question" : "message"),
                             QLatin1String(MessageKindName(kind)), over, text));
}

inline void InstallUnexpectedDialogGuard()
{
    QCoreApplication::instance()->installEventFilter(new UnexpectedDialogGuard(QCoreApplication::instance()));
    SetMessageHandler([](QObject *owner, MessageKind kind, const QString &text) { failUnexpectedMessageBox(owner, kind, text, false); });
    SetQuestionHandler([](QObject *owner, MessageKind kind, const QString &text, QuestionAnswer) {
        failUnexpectedMessageBox(owner, kind, text, true);
        return QuestionAnswer::No;
    });
}
Q_COREAPP_STARTUP_FUNCTION(InstallUnexpectedDialogGuard)

// A row of a catalog that holds a name and a comment (methods, garage types,
// privileges), made on 2026-01-10 by user 0.
inline void addRow(Database &db, const QString &table, int id, const QString &name, bool deleted = false)
{
    Statement q = db.prepare(QStringLiteral("INSERT INTO %1 VALUES (?1, '2026-01-10', 0, NULL, NULL, ?2, 'комм', ?3)").arg(table));
    q.bindInt(1, id).bindText(2, name).bindBool(3, deleted).exec();
}
