// Program users: the stored password forms, the sign-in dialog, the start-up
// sequence (full access without users, automatic logon, sign-in, cancel, the
// last view), the change of user, the users form and the users catalog's
// refusals. Dialogs are driven through their real widgets.

#include "core/base/IniFile.h"
#include "core/base/Passwords.h"
#include "core/base/UserPasswords.h"
#include "core/db/Users.h"
#include "core/users/LoginDialogForm.h"
#include "core/users/UsersCatalogEditRecForm.h"
#include "core/users/UsersCatalogFrame.h"
#include "app/Application.h"
#include "app/MainForm.h"
#include "RealMessageBoxes.h"
#include "TestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

namespace {
// Fixture hashes use few iterations; the stored form carries the count.
QString quickHash(const QString &password) { return HashUserPassword(password, 1000); }

// Inserts a row straight into the users table, not through the catalog form. Fixtures can
// therefore hold states the form would refuse, such as a deleted user, a shared login or a level
// outside 0..2. The stored password goes in as given, so the caller chooses between a hash and the
// old encoding.
void addUser(Database &db, int id, const QString &login, const QString &storedPassword, int access, bool deleted = false)
{
    // No column names are listed, so the ten positions must follow the table's column order. Apart
    // from id, login, password, access and the deleted flag, every position is a constant.
    Statement q = db.prepare(QStringLiteral("INSERT INTO tbl_catalog_users VALUES (?1, '2026-01-10', 0, NULL, NULL, ?2, ?3, ?4, '', ?5)"));
    q.bindInt(1, id).bindText(2, login).bindText(3, storedPassword).bindInt(4, access).bindBool(5, deleted).exec();
}

// Returns the password column exactly as stored. An id with no row gives a null QString, so a
// later comparison fails instead of reading a missing row.
QString storedPassword(Database &db, int id)
{
    Statement q = db.prepare(QStringLiteral("SELECT password FROM tbl_catalog_users WHERE id=?1"));
    q.bindInt(1, id);
    return q.step() ? q.text(QStringLiteral("password")) : QString();
}

// Counts deleted rows as well. It returns -1 when the query yields no row, a value no real count
// can take, so a broken query shows up as a mismatch against the expected 1 or 4.
int userCount(Database &db)
{
    Statement q = db.prepare(QStringLiteral("SELECT COUNT(1) AS cnt FROM tbl_catalog_users"));
    return q.step() ? int(q.integer(QStringLiteral("cnt"))) : -1;
}

// Types a login and a password into the sign-in dialog and presses "Войти".
void signIn(QWidget *dialog, const QString &login, const QString &password)
{
    // qobject_cast gives null when the modal widget passed in is not the sign-in dialog. QVERIFY2
    // then records the failure and returns from this helper only, and the caller's later checks go
    // on to report what followed.
    auto *d = qobject_cast<TLoginDialogForm *>(dialog);
    QVERIFY2(d, "the sign-in dialog is up");
    typeText(d->ed_Login, login);
    typeText(d->ed_Password, password);
    // The button is clicked like a mouse would click it, so the dialog's own enabling rule for
    // btn_OK applies here too.
    QTest::mouseClick(d->btn_OK, Qt::LeftButton);
}

void cancelSignIn(QWidget *dialog)
{
    auto *d = qobject_cast<TLoginDialogForm *>(dialog);
    QVERIFY2(d, "the sign-in dialog is up");
    QTest::mouseClick(d->btn_Cancel, Qt::LeftButton);
}

// An access of -1 leaves the combo box as the form set it up. This lets a test check the form's
// own default or its refusal when no access is chosen. Password and confirmation are passed
// separately so that a mismatch can be tested.
void fillUserForm(TUsersCatalogEditRecForm &form, const QString &login, int access, const QString &password, const QString &confirm)
{
    typeText(form.ed_Name, login);
    if (access >= 0)
        form.cb_Access->setCurrentIndex(access);
    typeText(form.ed_Password, password);
    typeText(form.ed_PasswordConfirm, confirm);
}

// Writes the two settings keys that the start-up reads for automatic logon. The password is
// scrambled with the same second argument that automaticLogon_data uses, so the caller passes the
// plain password.
void setAutomaticLogon(int id, const QString &password)
{
    IniFile ini(IniFilePath);
    ini.writeInteger(QStringLiteral("Options"), QStringLiteral("Logon_User_ID"), id);
    ini.writeString(QStringLiteral("Options"), QStringLiteral("Logon_User_Password"), ScramblePassword(password, 2));
}
} // namespace

// Qt Test calls init() before every test function and every data row, and cleanup() after it, so
// each run starts from a fresh program folder and dialog recorder. Tests that need the main window
// build it with showMain(), and cleanup() exits it.
class UsersTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        program = std::make_unique<ProgramFolder>();
        dialogs = std::make_unique<DialogRecorder>();
        // db is not owned and points into the folder, so it is valid only while program lives.
        db = &program->db();
    }
    // The exit question is switched off first so that the exit action raises no blocking box.
    // Teardown runs in the reverse order of creation, and ResetVarsToDefaults comes last so that
    // globals such as CurrentUserID and AccessLevel do not carry over into the next test.
    void cleanup()
    {
        if (main) {
            ShowExitDialog = false;
            main->act_ExitExecute();
            main.reset();
        }
        dialogs.reset();
        program.reset();
        ResetVarsToDefaults();
    }

    void legacyEncoding();
    void validLoginText_data();
    void validLoginText();
    void hashedPasswords();

    void signInDialog_data();
    void signInDialog();
    void signInButtonNeedsALogin();
    void signInRetypedAfterRefusal();
    void legacyPasswordReplacedByHashAtSignIn();
    void unknownAccessLevelRefused_data();
    void unknownAccessLevelRefused();

    void fullAccessWithoutFullAccessUserOffersOne();
    void signInDialogOnceFullAccessUserExists();
    void cancelAtStartEndsProgram_data();
    void cancelAtStartEndsProgram();
    void automaticLogon_data();
    void automaticLogon();
    void lastViewReopened_data();
    void lastViewReopened();
    void changeUserChangesAccess();

    void formValidation_data();
    void formValidation();
    void formSaves_data();
    void formSaves();
    void firstUserGetsFullAccess();
    void firstUserWithoutPasswordTypesItNext();
    void editKeepsPasswordWhenBoxEmpty();
    void promotedGuestNeedsPassword();
    void accessLevelReadAndSavedByCode_data();
    void accessLevelReadAndSavedByCode();
    void lastFullAccessUserKept();
    void automaticLogonUserNotDeleted();

private:
    // A main window with the users catalog, shown (database open, charges
    // accrued) but not yet through the sign-in.
    TMainForm &showMain()
    {
        // RegisterUsersViews runs before ShowAndStart, so the started window already knows the
        // users catalog view. QVERIFY returns from the function it sits in, which a function
        // returning a reference cannot do. It is therefore wrapped in a void lambda: a failure is
        // recorded and *main is still returned.
        main = std::make_unique<TMainForm>();
        RegisterUsersViews(main.get());
        [&] { QVERIFY(ShowAndStart(*main)); }();
        return *main;
    }

    std::unique_ptr<ProgramFolder> program;
    std::unique_ptr<DialogRecorder> dialogs;
    // Null until showMain() is called; cleanup() uses that to decide whether to run the exit
    // action.
    std::unique_ptr<TMainForm> main;
    Database *db = nullptr;
};

// Checks the old password encoding against a fixed value, which hashedPasswords reuses as a stored
// legacy form. An empty password gives an empty result. A 32-character password, the longest the
// form saves, gives 64 uppercase hex digits.
void UsersTest::legacyEncoding()
{
    QCOMPARE(EncodeUserPassword("abc"), QStringLiteral("5F6363"));
    QCOMPARE(EncodeUserPassword(""), QString());
    // Every character of a valid password takes exactly two digits.
    const QString z = EncodeUserPassword(QString(32, 'z'));
    QCOMPARE(z.size(), 64);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{64}$")).match(z).hasMatch());
}

// Per these rows, only ASCII letters, digits, underscore and hyphen pass. The empty string counts
// as valid here, while the form's "no login" refusal in formValidation is a separate check.
void UsersTest::validLoginText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("all kinds") << "Ab_9-z" << true;
    QTest::newRow("blank") << "a b" << false;
    QTest::newRow("dot") << "a.b" << false;
    QTest::newRow("cyrillic") << "Иван" << false;
    QTest::newRow("latin-1 letter") << "é" << false;
}

void UsersTest::validLoginText()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QCOMPARE(IsValidLoginText(text), valid);
}

// The stored form has four dollar-separated fields: the scheme name, the iteration count, a salt
// of 32 hex digits (16 bytes) and a key of 64 hex digits (32 bytes). Hashing the same password
// twice gives different strings, and both still check as Match.
void UsersTest::hashedPasswords()
{
    const QString h = quickHash(QStringLiteral("secret1"));
    QVERIFY2(QRegularExpression(QStringLiteral("^pbkdf2_sha256\\$1000\\$[0-9a-f]{32}\\$[0-9a-f]{64}$")).match(h).hasMatch(), qPrintable(h));
    QVERIFY(quickHash(QStringLiteral("secret1")) != h); // salted
    QCOMPARE(CheckUserPassword(QStringLiteral("secret1"), h), PasswordCheck::Match);
    QCOMPARE(CheckUserPassword(QStringLiteral("Secret1"), h), PasswordCheck::NoMatch);
    QCOMPARE(CheckUserPassword(QString(), quickHash(QString())), PasswordCheck::Match);
    // The old encoding checks as MatchLegacy, which differs from Match, so a caller can tell that
    // the stored value should be rewritten as a hash.
    QCOMPARE(CheckUserPassword(QStringLiteral("abc"), QStringLiteral("5F6363")), PasswordCheck::MatchLegacy);
    QCOMPARE(CheckUserPassword(QStringLiteral("abd"), QStringLiteral("5F6363")), PasswordCheck::NoMatch);
    // A damaged hash matches nothing, not even through the old form.
    for (const char *bad : {"pbkdf2_sha256$x$00$00", "pbkdf2_sha256$1000$$", "pbkdf2_sha256$1000$zz$00", "pbkdf2_sha256$0$00$00"})
        QCOMPARE(CheckUserPassword(QString(), QString::fromLatin1(bad)), PasswordCheck::NoMatch);
    // Called without a count, HashUserPassword uses kUserPasswordIterations. section(…, 1, 1)
    // takes the second field, which holds the count.
    QCOMPARE(HashUserPassword(QStringLiteral("x")).section(QLatin1Char('$'), 1, 1), QString::number(kUserPasswordIterations));
}

// Per these rows, blanks around the login are trimmed but the password is used exactly as typed,
// and the login comparison is case-sensitive. Injection-shaped text is treated as a plain wrong
// login or password.
void UsersTest::signInDialog_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("userId"); // 0: refused
    QTest::newRow("right") << "admin" << "adminpass" << 1;
    QTest::newRow("blanks around the login") << " admin " << "adminpass" << 1;
    QTest::newRow("wrong password") << "admin" << "adminpas" << 0;
    QTest::newRow("password with a blank") << "admin" << "adminpass " << 0;
    QTest::newRow("login in other case") << "Admin" << "adminpass" << 0;
    QTest::newRow("injection-shaped login") << "x' OR '1'='1" << "adminpass" << 0;
    QTest::newRow("injection-shaped password") << "admin" << "' OR '1'='1" << 0;
    QTest::newRow("deleted user") << "gone" << "gonepass1" << 0;
    QTest::newRow("login of blanks") << "   " << "" << 0;
    // Both "petr" rows are active and share the login, so the id comes from whichever row's
    // password matches, not from the first row found.
    QTest::newRow("shared login, second password") << "petr" << "petrpass2" << 4;
    QTest::newRow("shared login, first password") << "petr" << "petrpass1" << 3;
}

void UsersTest::signInDialog()
{
    QFETCH(QString, login);
    QFETCH(QString, password);
    QFETCH(int, userId);
    // Fixtures: user 1 full, user 2 deleted full, user 3 limited, user 4 guest, with 3 and 4
    // sharing a login.
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    addUser(*db, 2, "gone", quickHash("gonepass1"), 2, true);
    addUser(*db, 3, "petr", quickHash("petrpass1"), 1);
    addUser(*db, 4, "petr", quickHash("petrpass2"), 0);
    // The dialog is shown, not exec'd, so signIn returns and the refusal warning ends up in the
    // recorder for checking.
    TLoginDialogForm dialog(nullptr);
    dialog.show();
    signIn(&dialog, login, password);
    if (userId == 0) {
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Неверный логин или пароль!")});
        QCOMPARE(dialogs->boxes[0].kind, MessageKind::Warning);
        // After a refusal the dialog stays up for another try, focus returns to the login box, and
        // the current user and access keep their defaults.
        QVERIFY(dialog.isVisible()); // another try
        QVERIFY(dialog.focusWidget() == dialog.ed_Login);
        QCOMPARE(CurrentUserID, 0);
        QCOMPARE(AccessLevel, Access::Guest);
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // Escape closes the dialog with the result code 2 that the test expects.
        QCOMPARE(dialog.result(), 2);
    } else {
        QVERIFY(dialogs->boxes.isEmpty());
        QCOMPARE(dialog.result(), 1);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(CurrentUserID, userId);
        // The access follows the stored level: user 1 has level 2 (full), user 3 has level 1
        // (limited) and user 4 has level 0 (guest).
        QCOMPARE(AccessLevel, userId == 1 ? Access::Full : userId == 3 ? Access::Limited : Access::Guest);
    }
    // Neither a success nor a refusal adds or removes rows.
    QCOMPARE(userCount(*db), 4);
}

// btn_OK is enabled only while the login box holds text. A password alone leaves it off, but a
// single blank turns it on; that blank is refused only when the login is checked.
void UsersTest::signInButtonNeedsALogin()
{
    TLoginDialogForm dialog(nullptr);
    dialog.show();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Вход"));
    QVERIFY(!dialog.btn_OK->isEnabled());
    typeText(dialog.ed_Password, "pass");
    QVERIFY(!dialog.btn_OK->isEnabled());
    typeText(dialog.ed_Login, " ");
    QVERIFY(dialog.btn_OK->isEnabled());
    typeText(dialog.ed_Login, QString(40, 'a'));
    // The login box holds at most 32 characters: of the 40 typed, 32 remain.
    QCOMPARE(dialog.ed_Login->text().size(), 32);
    dialog.ed_Login->clear();
    QVERIFY(!dialog.btn_OK->isEnabled());
    QCOMPARE(dialog.ed_Password->echoMode(), QLineEdit::Password);
}

// After «Неверный логин или пароль!», shown in the real box and closed with
// Enter, the login is selected: typing the login, Tab and the password
// again, as a person does, signs in instead of adding to the login.
void UsersTest::signInRetypedAfterRefusal()
{
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    TLoginDialogForm dialog(nullptr);
    QStringList warnings;
    // Keys go to whichever widget has focus, as a person's would. The sequence relies on Tab
    // moving from the login to the password and on Return pressing the default button. If the
    // login were not selected after the refusal, the second "admin" would be appended to the
    // first.
    const auto signInByKeys = [&dialog](const QString &password) {
        typeIntoFocus(&dialog, QStringLiteral("admin"));
        keyIntoFocus(&dialog, Qt::Key_Tab);
        typeIntoFocus(&dialog, password);
        keyIntoFocus(&dialog, Qt::Key_Return);
    };
    // The callback runs once exec() below enters its modal loop. QTRY_VERIFY waits until the
    // warning box has been seen. Waiting for the dialog to become active again keeps the second
    // set of keys from going to the closing box. The texts are copied out before boxes is
    // destroyed at the end of the callback.
    whenModal([&](QWidget *) {
        RealMessageBoxes boxes;
        QVERIFY(waitForActiveWindow(&dialog));
        signInByKeys(QStringLiteral("adminpas"));
        QTRY_VERIFY(!boxes.texts.isEmpty());
        QVERIFY(waitForActiveWindow(&dialog));
        signInByKeys(QStringLiteral("adminpass"));
        warnings = boxes.texts;
    });
    // exec() returns only after the second, correct try has accepted the dialog.
    const int result = dialog.exec();
    QCOMPARE(warnings, QStringList{QStringLiteral("Неверный логин или пароль!")});
    QCOMPARE(result, 1);
    QCOMPARE(CurrentUserID, 1);
}

void UsersTest::legacyPasswordReplacedByHashAtSignIn()
{
    // The account starts in the old encoding. A wrong password leaves the stored value alone, and
    // a right one makes the sign-in rewrite it as a pbkdf2 hash.
    addUser(*db, 1, "old", EncodeUserPassword("oldpass1"), 2);
    {
        TLoginDialogForm dialog(nullptr);
        dialog.show();
        signIn(&dialog, "old", "oldpass2");
        QVERIFY(dialog.isVisible());
        QCOMPARE(storedPassword(*db, 1), EncodeUserPassword("oldpass1")); // a failure changes nothing
        // Both boxes are emptied so the second try types into empty fields.
        dialog.ed_Login->clear();
        dialog.ed_Password->clear();
        signIn(&dialog, "old", "oldpass1");
        QCOMPARE(dialog.result(), 1);
    }
    const QString stored = storedPassword(*db, 1);
    QVERIFY(stored.startsWith("pbkdf2_sha256$"));
    QCOMPARE(CheckUserPassword("oldpass1", stored), PasswordCheck::Match);
    // The hash signs in from now on.
    CurrentUserID = 0;
    TLoginDialogForm again(nullptr);
    again.show();
    signIn(&again, "old", "oldpass1");
    QCOMPARE(again.result(), 1);
    QCOMPARE(CurrentUserID, 1);
    QCOMPARE(storedPassword(*db, 1), stored);
}

// Builds four rows, levels 3 and -1, each through the sign-in dialog and through the automatic
// logon.
void UsersTest::unknownAccessLevelRefused_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("automatic"); // the automatic logon, else the sign-in dialog
    for (int level : {3, -1})
        for (bool automatic : {false, true})
            QTest::addRow("level %d, %s", level, automatic ? "automatic logon" : "dialog") << level << automatic;
}

// A level edited by hand into the users table would rank above full access
// (or below guest): such a user is not signed in, and the log says why.
void UsersTest::unknownAccessLevelRefused()
{
    QFETCH(int, level);
    QFETCH(bool, automatic);
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    addUser(*db, 5, "boss", quickHash("bosspass"), level);
    // The automatic logon of user 5 is refused, and the start-up falls back to the sign-in dialog.
    // The object name shows which modal came up, and admin signs in there.
    if (automatic) {
        setAutomaticLogon(5, "bosspass");
        TMainForm &m = showMain();
        QString shownDialog;
        whenModal([&](QWidget *w) {
            shownDialog = w->objectName();
            signIn(w, "admin", "adminpass");
        });
        m.FormActivate();
        QCOMPARE(shownDialog, QStringLiteral("LoginDialogForm"));
        QCOMPARE(CurrentUserID, 1);
        QCOMPARE(AccessLevel, Access::Full);
    } else {
        TLoginDialogForm dialog(nullptr);
        dialog.show();
        // The dialog refuses the user with the same warning as a wrong password, so the screen
        // gives no hint about the level.
        signIn(&dialog, "boss", "bosspass");
        QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Неверный логин или пароль!")});
        QVERIFY(dialog.isVisible());
        QCOMPARE(CurrentUserID, 0);
        QCOMPARE(AccessLevel, Access::Guest);
        QTest::keyClick(&dialog, Qt::Key_Escape);
    }
    // Both branches write the same log line, which names the user id and the stored level.
    QVERIFY(logTexts().contains(QStringLiteral("Sign-in: user 5 has access level %1 of no known kind, refused").arg(level)));
}

// With only a guest stored there is no full-access user. The start-up then runs as user 0 with
// full access and offers to define one.
void UsersTest::fullAccessWithoutFullAccessUserOffersOne()
{
    addUser(*db, 1, "guest", quickHash(""), 0);
    TMainForm &m = showMain();
    QString formTitle;
    bool accessLocked = false;
    // The first modal must be the users form; a sign-in dialog here would fail the cast check. The
    // form opens in add mode for id 2, with access set to full and locked.
    whenModal([&](QWidget *w) {
        auto *form = qobject_cast<TUsersCatalogEditRecForm *>(w);
        QVERIFY(form);
        formTitle = form->windowTitle();
        accessLocked = form->cb_Access->currentIndex() == 2 && !form->cb_Access->isEnabled();
        fillUserForm(*form, "boss", -1, "bosspass", "bosspass");
        QTest::mouseClick(form->btn_Save, Qt::LeftButton);
    });
    m.FormActivate(); // both questions answered yes; no details form is registered here
    QCOMPARE(dialogs->texts(), QStringList({QStringLiteral("Не определено ни одного пользователя с полным доступом. Определить?"),
                                            QStringLiteral("Не заполнены реквизиты организации. Заполнить?")}));
    QCOMPARE(formTitle, QStringLiteral("Ввод новой записи #2"));
    QVERIFY(accessLocked);
    // The saved row is read straight from the table, so the checks see what the form actually
    // stored.
    Statement q = db->prepare("SELECT name, access_id, password FROM tbl_catalog_users WHERE id=2");
    QVERIFY(q.step());
    QCOMPARE(q.text("name"), QStringLiteral("boss"));
    QCOMPARE(q.integer("access_id"), 2);
    QCOMPARE(CheckUserPassword("bosspass", q.text("password")), PasswordCheck::Match);
    // The new user is not signed in: the program goes on as user 0 with full access.
    QCOMPARE(CurrentUserID, 0);
    QCOMPARE(AccessLevel, Access::Full);
    // Two active users now exist, so the change-user action is enabled, yet the program stays on
    // user 0.
    QCOMPARE(UsersCount, 2);
    QVERIFY(m.act_ChangeUser->isEnabled());
    QVERIFY(logTexts(LogFilePath).contains("MainForm: New user execute"));
}

// Once a full-access user exists, the start-up shows the sign-in dialog. A guest who signs in gets
// no questions, and the catalog and backup actions stay off.
void UsersTest::signInDialogOnceFullAccessUserExists()
{
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    addUser(*db, 2, "viewer", quickHash("viewerpass"), 0);
    TMainForm &m = showMain();
    whenModal([](QWidget *w) { signIn(w, "viewer", "viewerpass"); });
    m.FormActivate();
    QVERIFY(dialogs->boxes.isEmpty()); // no question about users or details below full access
    QCOMPARE(CurrentUserID, 2);
    QCOMPARE(AccessLevel, Access::Guest);
    QCOMPARE(UsersCount, 2);
    QVERIFY(!m.act_CatalogUsers->isEnabled());
    QVERIFY(!m.act_DBBackup->isEnabled());
    // No new modal handler is set before this second call.
    m.FormActivate(); // runs once per run
    QCOMPARE(CurrentUserID, 2);
}

// One row with the Clear_Log option on and one with it off.
void UsersTest::cancelAtStartEndsProgram_data()
{
    QTest::addColumn<bool>("clearLog");
    QTest::newRow("log cleared") << true;
    QTest::newRow("log kept") << false;
}

// Cancelling the sign-in is an ordinary end of the program: the log is
// deleted when the option says so.
void UsersTest::cancelAtStartEndsProgram()
{
    QFETCH(bool, clearLog);
    // The settings are written in their own block, so this IniFile is gone before the main window
    // reads them.
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    {
        IniFile ini(IniFilePath);
        ini.writeBool("Options", "Clear_Log", clearLog);
    }
    TMainForm &m = showMain();
    whenModal(cancelSignIn);
    // A cancelled sign-in ends the program by throwing ProgramEnded with exit code 0. QFAIL is
    // reached only if FormActivate returns normally.
    try {
        m.FormActivate();
        QFAIL("the program goes on after a cancelled sign-in");
    } catch (const ProgramEnded &e) {
        QCOMPARE(e.exitCode, 0);
    }
    QCOMPARE(AccessLevel, Access::Guest);
    // The log is closed either way, and the file remains only when Clear_Log is off. Its last two
    // lines are then the cancel note and the close line.
    QVERIFY(!IsLogOpen());
    QCOMPARE(QFile::exists(LogFilePath), !clearLog);
    if (!clearLog) {
        const QStringList lines = logTexts(LogFilePath);
        QVERIFY(lines.size() >= 2);
        QCOMPARE(lines.mid(lines.size() - 2), QStringList({"MainForm: Cancelled by user while login", "LogFile: Close"}));
    }
    // Resetting main here keeps cleanup() from running the exit action on a program that has
    // already ended.
    main.reset(); // the program has ended: no exit action
}

// signedIn is true only for the right password of an active user. The last row uses an id with no
// user behind it and a password not in the scrambled form.
void UsersTest::automaticLogon_data()
{
    QTest::addColumn<int>("logonId");
    QTest::addColumn<QString>("storedPassword"); // as the settings file holds it
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("right password") << 2 << ScramblePassword("autopass1", 2) << false << true;
    QTest::newRow("wrong password") << 2 << ScramblePassword("autopass2", 2) << false << false;
    QTest::newRow("deleted user") << 2 << ScramblePassword("autopass1", 2) << true << false;
    // A password edited by hand is never read for a user that does not exist.
    QTest::newRow("no such user, edited password") << 7 << "my-password-7" << false << false;
}

void UsersTest::automaticLogon()
{
    QFETCH(int, logonId);
    QFETCH(QString, storedPassword);
    QFETCH(bool, deleted);
    QFETCH(bool, signedIn);
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    addUser(*db, 2, "auto", quickHash("autopass1"), 1, deleted);
    {
        IniFile ini(IniFilePath);
        ini.writeInteger(QStringLiteral("Options"), QStringLiteral("Logon_User_ID"), logonId);
        ini.writeString(QStringLiteral("Options"), QStringLiteral("Logon_User_Password"), storedPassword);
    }
    TMainForm &m = showMain();
    QString shownDialog;
    // The modal handler is set only for rows expected to fail. On success no dialog appears and
    // shownDialog stays empty.
    if (!signedIn)
        whenModal([&](QWidget *w) {
            shownDialog = w->objectName();
            signIn(w, "admin", "adminpass");
        });
    m.FormActivate();
    QCOMPARE(shownDialog, signedIn ? QString() : QStringLiteral("LoginDialogForm"));
    // On failure, admin signs in through the dialog and gets full access. On success, user 2 is
    // signed in with its limited access.
    QCOMPARE(CurrentUserID, signedIn ? 2 : 1);
    QCOMPARE(AccessLevel, signedIn ? Access::Limited : Access::Full);
    QVERIFY(!dialogs->texts().contains("Неверный логин или пароль!")); // no message for a failed automatic logon
}

// After changeUserChangesAccess opens the users catalog, LastFrame reads 8. That view is reopened
// only when the option is on and the user has full access. The "details" row is not reopened
// either.
void UsersTest::lastViewReopened_data()
{
    QTest::addColumn<int>("lastFrame");
    QTest::addColumn<int>("access");
    QTest::addColumn<bool>("openLast");
    QTest::addColumn<bool>("reopened");
    QTest::newRow("users catalog, full access") << 8 << 2 << true << true;
    QTest::newRow("users catalog, limited access") << 8 << 1 << true << false;
    QTest::newRow("option off") << 8 << 2 << false << false;
    QTest::newRow("details") << 9 << 2 << true << false;
}

void UsersTest::lastViewReopened()
{
    QFETCH(int, lastFrame);
    QFETCH(int, access);
    QFETCH(bool, openLast);
    QFETCH(bool, reopened);
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    addUser(*db, 2, "auto", quickHash("autopass1"), access);
    setAutomaticLogon(2, "autopass1");
    {
        IniFile ini(IniFilePath);
        ini.writeInteger("Options", "Last_Frame", lastFrame);
        ini.writeBool("Options", "Open_Last_Frame", openLast);
    }
    // For the full-access rows the start-up asks about the organisation details. Answering No
    // means no details form is needed.
    dialogs->answer = QuestionAnswer::No; // leave the details empty
    TMainForm &m = showMain();
    m.FormActivate();
    // The window title carries the view's name while a view is open, and is the bare program title
    // otherwise.
    QCOMPARE(m.windowTitle(), reopened ? QStringLiteral("Trellun - Справочник пользователей") : QStringLiteral("Trellun"));
}

void UsersTest::changeUserChangesAccess()
{
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    addUser(*db, 2, "clerk", quickHash("clerkpass"), 1);
    setAutomaticLogon(1, "adminpass");
    TMainForm &m = showMain();
    m.FormActivate();
    QCOMPARE(AccessLevel, Access::Full);
    // Opening the catalog sets LastFrame to 8 and, at full access, enables adding records.
    m.act_CatalogUsers->trigger();
    QCOMPARE(LastFrame, 8);
    QVERIFY(m.act_RecAdd->isEnabled());

    // Cancelled: the same user, the view stays.
    whenModal(cancelSignIn);
    m.act_ChangeUser->trigger();
    QCOMPARE(CurrentUserID, 1);
    QCOMPARE(m.windowTitle(), QStringLiteral("Trellun - Справочник пользователей"));

    // Switching to the limited clerk closes the open view, resets LastFrame to 0 and turns off the
    // catalog, backup, options and record-add actions. The journals menu stays on.
    whenModal([](QWidget *w) { signIn(w, "clerk", "clerkpass"); });
    m.act_ChangeUser->trigger();
    QCOMPARE(CurrentUserID, 2);
    QCOMPARE(AccessLevel, Access::Limited);
    QCOMPARE(m.windowTitle(), QStringLiteral("Trellun")); // the view closed
    QCOMPARE(LastFrame, 0);
    QVERIFY(!m.act_CatalogUsers->isEnabled());
    QVERIFY(!m.act_DBBackup->isEnabled());
    QVERIFY(!m.act_Options->isEnabled());
    QVERIFY(!m.act_RecAdd->isEnabled());
    QVERIFY(m.mm_Journals->menuAction()->isEnabled());
    QVERIFY(logTexts(LogFilePath).contains("MainForm: Change user execute"));

    // With one active user left there is nobody to change to.
    db->exec("UPDATE tbl_catalog_users SET is_del=1 WHERE id=2");
    UsersCount = m.GetUsersCount();
    m.SetActions();
    QVERIFY(!m.act_ChangeUser->isEnabled());
}

// Each row triggers one refusal, given by its message and by the widget expected to take focus.
void UsersTest::formValidation_data()
{
    QTest::addColumn<QString>("login");
    QTest::addColumn<int>("access");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::newRow("no login") << "" << 1 << "secret1" << "secret1" << "Не заполнено поле \"Логин\"!" << "ed_Name";
    QTest::newRow("login with a blank") << "ivan petrov" << 1 << "secret1" << "secret1"
                                        << "Логин должен состоять из латинских букв и цифр!" << "ed_Name";
    QTest::newRow("cyrillic login") << "Иван" << 1 << "secret1" << "secret1" << "Логин должен состоять из латинских букв и цифр!" << "ed_Name";
    QTest::newRow("login with a dot") << "i.petrov" << 1 << "secret1" << "secret1" << "Логин должен состоять из латинских букв и цифр!" << "ed_Name";
    QTest::newRow("no access") << "ivan" << -1 << "secret1" << "secret1" << "Не заполнено поле \"Доступ\"!" << "cb_Access";
    // With the access box enabled, an empty password sends focus to the access box;
    // firstUserWithoutPasswordTypesItNext covers the locked box.
    QTest::newRow("no password") << "ivan" << 1 << "" << "" << "Не заполнено поле \"Пароль\"!" << "cb_Access";
    // A five-character password is refused for full access. Guests pass the length rule (see
    // formSaves) but not the character rule in the next row.
    QTest::newRow("5 characters") << "ivan" << 2 << "abcde" << "abcde" << "Пароль должен быть больше 5 символов!" << "ed_Password";
    QTest::newRow("guest password with a blank") << "ivan" << 0 << "ab cd" << "ab cd"
                                                 << "Пароль должен состоять из латинских букв и цифр!" << "ed_Password";
    QTest::newRow("cyrillic password") << "ivan" << 1 << "пароль1" << "пароль1" << "Пароль должен состоять из латинских букв и цифр!"
                                       << "ed_Password";
    QTest::newRow("confirmation differs") << "ivan" << 1 << "secret1" << "secret2" << "Пароль и подтверждение не совпадают!"
                                          << "ed_PasswordConfirm";
}

void UsersTest::formValidation()
{
    QFETCH(QString, login);
    QFETCH(int, access);
    QFETCH(QString, password);
    QFETCH(QString, confirm);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // Because a full-access user exists, the form does not lock access at full and every level can
    // be chosen.
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    TUsersCatalogEditRecForm form(nullptr, FormMode::Add, 0);
    form.show();
    fillUserForm(form, login, access, password, confirm);
    QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    QCOMPARE(dialogs->texts(), QStringList{message});
    QCOMPARE(dialogs->boxes[0].kind, MessageKind::Warning);
    QVERIFY(form.isVisible());
    QVERIFY(form.focusWidget());
    QCOMPARE(form.focusWidget()->objectName(), focus);
    // When the focused widget is a non-empty line edit, all of its text must be selected, so that
    // typing replaces it.
    if (auto *edit = qobject_cast<QLineEdit *>(form.focusWidget()); edit && !edit->text().isEmpty())
        QCOMPARE(edit->selectedText(), edit->text());
    // Only the admin fixture remains, so no refused save added a row.
    QCOMPARE(userCount(*db), 1);
}

// Guests may have an empty or short password, a limited user needs at least six characters, and 32
// is the longest length tested.
void UsersTest::formSaves_data()
{
    QTest::addColumn<int>("access");
    QTest::addColumn<QString>("password");
    QTest::newRow("guest, no password") << 0 << "";
    QTest::newRow("guest, short password") << 0 << "abc";
    QTest::newRow("limited, 6 characters") << 1 << "abcdef";
    QTest::newRow("full, 32 characters") << 2 << QString(32, 'z');
}

void UsersTest::formSaves()
{
    QFETCH(int, access);
    QFETCH(QString, password);
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    // The deleted user 5 keeps its id, so the new record gets 6.
    addUser(*db, 5, "old", quickHash("oldpass1"), 1, true);
    // The uc column is expected to hold this value, 1, after the save.
    CurrentUserID = 1;
    TUsersCatalogEditRecForm form(nullptr, FormMode::Add, 0);
    form.show();
    QCOMPARE(form.windowTitle(), QStringLiteral("Ввод новой записи #6")); // deleted users keep their ids
    QCOMPARE(form.lb_Access->text(), QStringLiteral("Доступ*"));
    fillUserForm(form, "ivan", access, password, password);
    typeText(form.ed_Comment, "бухгалтер");
    QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    QVERIFY(dialogs->boxes.isEmpty());
    QCOMPARE(form.result(), 1);
    QCOMPARE(CurrentRecordID, 6);
    Statement q = db->prepare("SELECT name, access_id, password, comment, uc, dc FROM tbl_catalog_users WHERE id=6");
    QVERIFY(q.step());
    QCOMPARE(q.text("name"), QStringLiteral("ivan"));
    QCOMPARE(q.integer("access_id"), access);
    QCOMPARE(q.text("comment"), QStringLiteral("бухгалтер"));
    QCOMPARE(q.integer("uc"), 1);
    QCOMPARE(q.text("dc"), QStringLiteral("2026-03-15"));
    // Whatever the level, including an empty guest password, the saved password is a pbkdf2 hash
    // that checks as Match.
    QVERIFY(q.text("password").startsWith("pbkdf2_sha256$"));
    QCOMPARE(CheckUserPassword(password, q.text("password")), PasswordCheck::Match);
    QVERIFY(logTexts(LogFilePath).contains("UsersCatalogEditRecForm: Record #6 was added"));
}

void UsersTest::firstUserGetsFullAccess()
{
    // Only a deleted user exists, so the form treats the new user as the first. It fixes access at
    // full with the box disabled and marks the password as required.
    addUser(*db, 1, "boss", quickHash("bosspass"), 2, true);
    {
        TUsersCatalogEditRecForm form(nullptr, FormMode::Add, 0);
        form.show();
        QCOMPARE(form.cb_Access->currentIndex(), 2);
        QVERIFY(!form.cb_Access->isEnabled());
        QCOMPARE(form.lb_Password->text(), QStringLiteral("Пароль*"));
        QCOMPARE(form.lb_Name->text(), QStringLiteral("Логин*"));
        typeText(form.ed_Name, "a");
        // The asterisk on the login label disappears once the login box holds text.
        QCOMPARE(form.lb_Name->text(), QStringLiteral("Логин"));
        typeText(form.ed_Name, QString(40, 'b')); // the login column and the sign-in box take 32
        QCOMPARE(form.ed_Name->text().size(), 32);
    }
    // With an active full-access user present, access starts unselected and enabled. The password
    // label's asterisk follows the chosen level: present for limited, absent for guest.
    addUser(*db, 2, "boss", quickHash("bosspass"), 2);
    TUsersCatalogEditRecForm form(nullptr, FormMode::Add, 0);
    form.show();
    QCOMPARE(form.cb_Access->currentIndex(), -1);
    QVERIFY(form.cb_Access->isEnabled());
    QCOMPARE(form.lb_Password->text(), QStringLiteral("Пароль"));
    form.cb_Access->setCurrentIndex(1);
    QCOMPARE(form.lb_Password->text(), QStringLiteral("Пароль*"));
    form.cb_Access->setCurrentIndex(0);
    QCOMPARE(form.lb_Password->text(), QStringLiteral("Пароль"));
}

// The access fixed at full takes no focus: the refusal of an empty password
// sends it to the password, where the next keys go.
void UsersTest::firstUserWithoutPasswordTypesItNext()
{
    TUsersCatalogEditRecForm form(nullptr, FormMode::Add, 0);
    form.show();
    // The form is made the active window so that QApplication::focusWidget() reports its focus,
    // which the following keys rely on.
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    typeText(form.ed_Name, "boss");
    QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Не заполнено поле \"Пароль\"!")});
    QCOMPARE(QApplication::focusWidget(), form.ed_Password);
    typeText(QApplication::focusWidget(), "bosspass");
    // Tab moves from the password to the confirmation box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    typeText(QApplication::focusWidget(), "bosspass");
    QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    QCOMPARE(form.result(), 1);
    // Only the one refusal was recorded, so the second save passed silently and stored the first
    // user as id 1.
    QCOMPARE(dialogs->boxes.size(), 1);
    QCOMPARE(CheckUserPassword("bosspass", storedPassword(*db, 1)), PasswordCheck::Match);
}

// In edit mode an empty password box keeps the stored hash unchanged, and a typed password
// replaces it with a new hash.
void UsersTest::editKeepsPasswordWhenBoxEmpty()
{
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    addUser(*db, 2, "clerk", quickHash("clerkpass"), 1);
    const QString before = storedPassword(*db, 2);
    {
        TUsersCatalogEditRecForm form(nullptr, FormMode::Edit, 2);
        form.show();
        QCOMPARE(form.windowTitle(), QStringLiteral("Редактирование записи #2"));
        QCOMPARE(form.ed_Name->text(), QStringLiteral("clerk"));
        QCOMPARE(form.cb_Access->currentIndex(), 1);
        QVERIFY(form.ed_Password->text().isEmpty()); // the stored password is never shown
        QCOMPARE(form.lb_Password->text(), QStringLiteral("Пароль"));
        typeText(form.ed_Comment, "new");
        QTest::mouseClick(form.btn_Save, Qt::LeftButton);
        QCOMPARE(form.result(), 1);
    }
    QCOMPARE(storedPassword(*db, 2), before);
    {
        TUsersCatalogEditRecForm form(nullptr, FormMode::Edit, 2);
        form.show();
        typeText(form.ed_Password, "newpass1");
        typeText(form.ed_PasswordConfirm, "newpass1");
        QTest::mouseClick(form.btn_Save, Qt::LeftButton);
        QCOMPARE(form.result(), 1);
    }
    QCOMPARE(CheckUserPassword("newpass1", storedPassword(*db, 2)), PasswordCheck::Match);
    QVERIFY(dialogs->boxes.isEmpty());
    QVERIFY(logTexts(LogFilePath).contains("UsersCatalogEditRecForm: Record #2 was edited"));

    // View mode hides Save and both password boxes, disables the other fields, and relabels Cancel
    // as a close button.
    TUsersCatalogEditRecForm view(nullptr, FormMode::View, 2);
    view.show();
    QCOMPARE(view.windowTitle(), QStringLiteral("Просмотр записи #2"));
    QVERIFY(view.btn_Save->isHidden());
    QCOMPARE(view.btn_Cancel->text(), QStringLiteral("&Закрыть"));
    QVERIFY(!view.ed_Name->isEnabled());
    QVERIFY(!view.cb_Access->isEnabled());
    QVERIFY(view.ed_Password->isHidden());
    QVERIFY(view.ed_PasswordConfirm->isHidden());
}

// A guest raised to limited access must be given a password. The guest's stored hash of the empty
// password does not count, and the refused save leaves the level at 0.
void UsersTest::promotedGuestNeedsPassword()
{
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    addUser(*db, 2, "guest", quickHash(""), 0);
    TUsersCatalogEditRecForm form(nullptr, FormMode::Edit, 2);
    form.show();
    form.cb_Access->setCurrentIndex(1);
    QCOMPARE(form.lb_Password->text(), QStringLiteral("Пароль*"));
    QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Не заполнено поле \"Пароль\"!")});
    Statement q = db->prepare("SELECT access_id FROM tbl_catalog_users WHERE id=2");
    QVERIFY(q.step());
    QCOMPARE(q.integer("access_id"), 0);
}

// stored is the level in the table, shown is the item text expected at opening, chosen is the item
// picked, and saved is the level expected back in the table.
void UsersTest::accessLevelReadAndSavedByCode_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("saved");
    QTest::newRow("guest made full") << 0 << "Гостевой" << "Полный" << 2;
    QTest::newRow("limited made guest") << 1 << "Ограниченный" << "Гостевой" << 0;
    QTest::newRow("full made limited") << 2 << "Полный" << "Ограниченный" << 1;
    QTest::newRow("unknown level shows none") << 3 << "" << "Ограниченный" << 1;
}

// Each item carries its level: an item added above the others moves none of them.
void UsersTest::accessLevelReadAndSavedByCode()
{
    QFETCH(int, stored);
    QFETCH(QString, shown);
    QFETCH(QString, chosen);
    QFETCH(int, saved);
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    addUser(*db, 2, "clerk", quickHash("clerkpass"), stored);
    TUsersCatalogEditRecForm form(nullptr, FormMode::Edit, 2);
    // The extra item is inserted before show(), so the form must locate its items by the level
    // each one carries, not by position. An unknown level selects nothing, which leaves the text
    // empty.
    form.cb_Access->insertItem(0, QStringLiteral("Особый"));
    form.show();
    QCOMPARE(form.cb_Access->currentText(), shown);
    form.cb_Access->setCurrentIndex(form.cb_Access->findText(chosen));
    // A new password is typed in every row, so the raised levels also pass the password rule.
    typeText(form.ed_Password, "newpass1");
    typeText(form.ed_PasswordConfirm, "newpass1");
    QTest::mouseClick(form.btn_Save, Qt::LeftButton);
    QCOMPARE(form.result(), 1);
    Statement q = db->prepare("SELECT access_id FROM tbl_catalog_users WHERE id=2");
    QVERIFY(q.step());
    QCOMPARE(q.integer("access_id"), saved);
}

// Admin is the only full-access user. While the clerk exists, both lowering admin's access and
// deleting admin are refused.
void UsersTest::lastFullAccessUserKept()
{
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    addUser(*db, 2, "clerk", quickHash("clerkpass"), 1);
    const QString demoteRefusal = "Это единственный пользователь с полным доступом: пока есть другие пользователи, его доступ нельзя понизить!";
    const QString deleteRefusal = "Это единственный пользователь с полным доступом: пока есть другие пользователи, удаление невозможно!";
    {
        TUsersCatalogEditRecForm form(nullptr, FormMode::Edit, 1);
        form.show();
        form.cb_Access->setCurrentIndex(1);
        QTest::mouseClick(form.btn_Save, Qt::LeftButton);
        QCOMPARE(dialogs->texts(), QStringList{demoteRefusal});
        QVERIFY(form.isVisible());
    }
    TMainForm &m = showMain();
    // No sign-in runs here, so full access is set directly and SetActions recomputes the enabled
    // actions.
    AccessLevel = Access::Full;
    m.SetActions();
    m.act_CatalogUsers->trigger();
    auto *frame = TUsersCatalogFrame::GetInstance();
    // focusId selects the grid row of the given user id. Clearing the recorder means only this
    // delete's messages are compared.
    QVERIFY(frame->Grid->focusId(1));
    dialogs->boxes.clear();
    m.act_RecDelete->trigger();
    QCOMPARE(dialogs->texts(), QStringList{deleteRefusal});
    QCOMPARE(CountActiveUsers(*db), 2);

    // The clerk can go; then the last user may be deleted too.
    QVERIFY(frame->Grid->focusId(2));
    dialogs->boxes.clear();
    m.act_RecDelete->trigger();
    // The clerk's delete asks for confirmation and reports success, which leaves one active user.
    QCOMPARE(dialogs->texts(), QStringList({"Вы действительно хотите удалить текущую запись?", "Запись успешно удалена!"}));
    QCOMPARE(UsersCount, 1);
    QVERIFY(frame->Grid->focusId(1));
    // With no other users left, the last full-access user may be deleted too, and both counts fall
    // to 0.
    m.act_RecDelete->trigger();
    QCOMPARE(CountActiveUsers(*db), 0);
    QCOMPARE(UsersCount, 0);

    m.act_Close->trigger(); // the layout goes to the view's own section
    IniFile ini(IniFilePath);
    // The expected column layout values are read back from the view's own section of the settings.
    QCOMPARE(ini.readInteger("Users_Catalog", "Position_Column_Access_Name", -1), 3);
    QCOMPARE(ini.readInteger("Users_Catalog", "Width_Column_Access_Name", -1), 96);
    QCOMPARE(ini.readBool("Users_Catalog", "Show_Column_Comment", false), true);
}

void UsersTest::automaticLogonUserNotDeleted()
{
    addUser(*db, 1, "admin", quickHash("adminpass"), 2);
    addUser(*db, 2, "auto", quickHash("autopass1"), 1);
    TMainForm &m = showMain();
    AccessLevel = Access::Full;
    // User 2 is marked as the automatic logon user. Its deletion is refused even though it is not
    // the last full-access user.
    LogonUserID = 2;
    m.SetActions();
    m.act_CatalogUsers->trigger();
    auto *frame = TUsersCatalogFrame::GetInstance();
    QVERIFY(frame->Grid->focusId(2));
    // The access name column shows the name of the stored level, not its number.
    QCOMPARE(frame->MainQuery->displayText(frame->Grid->focusedRow(), frame->MainQuery->columnByName("col_AccessName")),
             QStringLiteral("Ограниченный"));
    m.act_RecDelete->trigger();
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Пользователь используется для запуска программы, удаление невозможно!")});
    QCOMPARE(CountActiveUsers(*db), 2);
}

int main(int argc, char *argv[])
{
    // The program's own Application is created before the test object because the tests build
    // widgets. The source path is then set for QFINDTESTDATA before qExec runs every slot.
    Application app(argc, argv);
    UsersTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_users.moc"
