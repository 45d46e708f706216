// The start page (home, back, forward, Favorites, the status bar), the link
// label and the about box. The network never answers here: the reachability
// check and the embedded browser are stand-ins.

#include "core/base/IniFile.h"
#include "core/base/Options.h"
#include "core/widgets/About.h"
#include "app/Application.h"
#include "core/widgets/KtLink.h"
#include "app/MainForm.h"
#include "FakeWebBrowser.h"
#include "TestSupport.h"

#include <QDesktopServices>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

namespace {
// Keeps only the log lines containing "BrowserFrame: ", so tests compare just the frame's own
// action entries in the order they were logged; the filter matches the text anywhere in a line and
// is case-sensitive.
QStringList browserEntries()
{
    return logTexts().filter(QStringLiteral("BrowserFrame: "));
}

// Records the addresses the program hands to the desktop to open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    UrlRecorder()
    {
        // Registers this object for both web schemes, so every QDesktopServices::openUrl for them
        // calls the slot named "open" instead of the desktop; the string must match the slot's
        // name.
        for (const char *scheme : {"http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlRecorder() override
    {
        // Unregisters on destruction so no later test's open call reaches an object that is gone.
        for (const char *scheme : {"http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    // Addresses in the order they were opened; tests compare it with exactly the list they expect.
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

// The Favorites folder for one scope.
struct FavoritesScope {
    // The folder function that was in force before this scope, returned by SetFavoritesFolder and
    // put back by the destructor.
    FavoritesFolderFunction previous;
    // The folder is captured by value, so the function stays valid after the constructor's
    // argument is gone.
    explicit FavoritesScope(const QString &folder) : previous(SetFavoritesFolder([folder] { return folder; })) {}
    ~FavoritesScope() { SetFavoritesFolder(previous); }
};
} // namespace

// QtTest runs init before and cleanup after each private slot, so every test gets a new program
// folder, dialog recorder and main form, and frame points into that form.
class StartPageTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        // Created in the order folder, recorder, form and released in reverse in cleanup, so the
        // form never outlives the folder or recorder it was made with.
        program = std::make_unique<ProgramFolder>();
        dialogs = std::make_unique<DialogRecorder>();
        main = std::make_unique<TMainForm>();
        // Fails the test at once if the form cannot be shown and started; the test slot then does
        // not run.
        QVERIFY(ShowAndStart(*main));
        // Not owned; valid only while main exists, so tests must not keep it past cleanup.
        frame = main->BrowserFrame;
    }
    void cleanup()
    {
        // Cleared before act_ExitExecute; cleanup then ends with ResetVarsToDefaults, after tests
        // have assigned WebPageURL or read options from the ini.
        ShowExitDialog = false;
        main->act_ExitExecute();
        main.reset();
        dialogs.reset();
        program.reset();
        ResetVarsToDefaults();
    }

    void pageAreaHiddenAtStart();
    void homeUnreachableKeepsPageHiddenAndLogsNothing();
    void homeReachableShowsProgramPage();
    void webPageAddressIsAnOption_data();
    void webPageAddressIsAnOption();
    void backAndForwardFollowTheBrowser();
    void progressText_data();
    void progressText();
    void statusBarShowsBrowserOnlyWithPage();
    void favoriteFileName_data();
    void favoriteFileName();
    void favoritesWritesShortcut();
    void favoritesAnsweredNoWritesNothing();
    void favoritesUnwritableFolderIsAnError();
    void linkLabelColoursAndOpening();
    void aboutBoxTextsAndNote();
    void aboutActionShowsTheBox();

private:
    // Home with the web page reachable: the page shows, loaded.
    FakeWebBrowser *showPage(FakeNetwork &network)
    {
        // Must be set before the click, since the home action checks reachability when triggered.
        network.reachable = true;
        QTest::mouseClick(frame->tb_Home, Qt::LeftButton);
        // value(0) yields nullptr when the home action made no browser, which is why every caller
        // verifies the pointer.
        FakeWebBrowser *browser = network.browsers.value(0);
        // Loaded's two flags drive Back and Forward, as backAndForwardFollowTheBrowser shows with
        // Loaded(true, false); both false leaves only Home and Favorites enabled.
        if (browser)
            browser->Loaded(false, false);
        return browser;
    }

    std::unique_ptr<ProgramFolder> program;
    std::unique_ptr<DialogRecorder> dialogs;
    std::unique_ptr<TMainForm> main;
    TBrowserFrame *frame = nullptr;
};

void StartPageTest::pageAreaHiddenAtStart()
{
    QVERIFY(frame->isVisible());
    QVERIFY(!frame->IsPageShown());
    QVERIFY(!frame->WebBrowser);
    QVERIFY(frame->act_Home->isEnabled());
    // QVERIFY2 puts the action's objectName in the failure message, so a failing loop names the
    // action.
    for (QAction *a : {frame->act_Back, frame->act_Forward, frame->act_Favorites})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
    for (QAction *a : {frame->act_Back, frame->act_Forward, frame->act_Home, frame->act_Favorites})
        QVERIFY2(!a->icon().pixmap(16, 16).isNull(), qPrintable(a->objectName()));
    QCOMPARE(frame->tb_Home->defaultAction(), frame->act_Home);
    QCOMPARE(frame->act_Home->toolTip(), QStringLiteral("Перейти на главную страницу"));
    QCOMPARE(frame->act_Favorites->toolTip(), QStringLiteral("Добавить страницу в Избранное"));
    // Close depends on a shown page, so it is disabled at start.
    QVERIFY(!main->act_Close->isEnabled());
}

void StartPageTest::homeUnreachableKeepsPageHiddenAndLogsNothing()
{
    // Only the check is replaced: the real browser would be made on a
    // successful home action, and never is.
    QList<QUrl> checked;
    // SetInternetCheck returns the check it replaces; restoring it before any assertion means a
    // failing QCOMPARE still leaves the normal check in place.
    const InternetCheck previous = SetInternetCheck([&checked](const QUrl &address) {
        checked << address;
        return false;
    });
    QTest::mouseClick(frame->tb_Home, Qt::LeftButton);
    SetInternetCheck(previous);

    // Exactly one check, with the configured WebPageURL, for a single click.
    QCOMPARE(checked, QList<QUrl>{QUrl(WebPageURL)});
    QVERIFY(!frame->IsPageShown());
    QVERIFY(!frame->WebBrowser);
    // The "Home execute" entry is logged only when the page is reachable; compare
    // homeReachableShowsProgramPage, where three clicks with the last unreachable yield two
    // entries.
    QVERIFY(browserEntries().isEmpty());
    QVERIFY(dialogs->boxes.isEmpty());
}

void StartPageTest::homeReachableShowsProgramPage()
{
    FakeNetwork network;
    FakeWebBrowser *browser = showPage(network);
    QVERIFY(browser);
    QVERIFY(frame->IsPageShown());
    // One navigation to WebPageURL, asking the browser neither to read from nor write to its
    // cache.
    QCOMPARE(browser->navigations,
             (QList<QPair<QUrl, NavigateFlagSet>>{{QUrl(WebPageURL), NavigateFlag::NoReadFromCache | NavigateFlag::NoWriteToCache}}));
    QCOMPARE(browserEntries(), QStringList{QStringLiteral("BrowserFrame: Home execute")});
    QVERIFY(frame->act_Favorites->isEnabled());
    QCOMPARE(frame->BrowserPanel->frameShape(), QFrame::NoFrame);
    // SetActions recomputes the main form's actions; with a page shown, Close becomes enabled.
    main->SetActions();
    QVERIFY(main->act_Close->isEnabled());

    // Home again uses the same browser; when the page is out of reach, the
    // page area goes and back, forward and Favorites with it.
    QTest::mouseClick(frame->tb_Home, Qt::LeftButton);
    // The second click navigates the existing browser instead of creating one, so there is still
    // one browser with two navigations.
    QCOMPARE(network.browsers.size(), 1);
    QCOMPARE(browser->navigations.size(), 2);
    network.reachable = false;
    QTest::mouseClick(frame->tb_Home, Qt::LeftButton);
    QVERIFY(!frame->IsPageShown());
    QVERIFY(!frame->act_Favorites->isEnabled());
    // Two entries: both reachable clicks logged, the third, unreachable one did not.
    QCOMPARE(browserEntries().size(), 2);
}

void StartPageTest::webPageAddressIsAnOption_data()
{
    // A null QString in this column means no key is written at all, unlike the blank row, which
    // writes spaces; both fall back to DefaultWebPageURL, and the own address is trimmed.
    QTest::addColumn<QString>("stored"); // null: no key
    QTest::addColumn<QString>("address");
    QTest::newRow("missing") << QString() << DefaultWebPageURL;
    QTest::newRow("blank") << QStringLiteral("   ") << DefaultWebPageURL;
    QTest::newRow("own") << QStringLiteral(" http://gsk.local:8080/start ") << QStringLiteral("http://gsk.local:8080/start");
}

void StartPageTest::webPageAddressIsAnOption()
{
    QFETCH(QString, stored);
    QFETCH(QString, address);
    QVERIFY(DefaultWebPageURL.startsWith(QStringLiteral("https://")));
    {
        // The inner block ends the IniFile's life before ReadOptions reads the same file.
        IniFile ini(IniFilePath);
        if (!stored.isNull())
            ini.writeString(OptionsSection, QStringLiteral("Web_Page_URL"), stored);
    }
    ReadOptions();
    QCOMPARE(WebPageURL, address);

    FakeNetwork network;
    QTest::mouseClick(frame->tb_Home, Qt::LeftButton);
    // network.checks holds the address the home click checked, which must be the address read from
    // the ini.
    QCOMPARE(network.checks, QList<QUrl>{QUrl(address)});
}

void StartPageTest::backAndForwardFollowTheBrowser()
{
    FakeNetwork network;
    FakeWebBrowser *browser = showPage(network);
    QVERIFY(browser);
    browser->Loaded(true, false);
    QVERIFY(frame->act_Back->isEnabled());
    QVERIFY(!frame->act_Forward->isEnabled());
    main->SetActions(); // the idle update leaves a shown page's states alone
    QVERIFY(frame->act_Back->isEnabled());

    // Back with nowhere to go: the action is disabled, nothing is shown.
    QTest::mouseClick(frame->tb_Back, Qt::LeftButton);
    QCOMPARE(browser->backs, 1);
    QVERIFY(!frame->act_Back->isEnabled());
    // Forward's state after its click comes from the browser's canGoForward, not from the Loaded
    // flags, as Back's disabling after its click shows; setting canGoForward keeps Forward
    // enabled.
    browser->Loaded(true, true);
    browser->canGoForward = true;
    QTest::mouseClick(frame->tb_Forward, Qt::LeftButton);
    QCOMPARE(browser->forwards, 1);
    QVERIFY(frame->act_Forward->isEnabled());
    // Each toolbar click logs one entry, in click order, after the Home entry from showPage.
    QCOMPARE(browserEntries(), (QStringList{QStringLiteral("BrowserFrame: Home execute"), QStringLiteral("BrowserFrame: Back execute"),
                                            QStringLiteral("BrowserFrame: Forward execute")}));
    QVERIFY(dialogs->boxes.isEmpty());

    // The close action hides the page; the three are disabled with it.
    main->act_Close->trigger();
    QVERIFY(!frame->IsPageShown());
    for (QAction *a : {frame->act_Back, frame->act_Forward, frame->act_Favorites})
        QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));
}

void StartPageTest::progressText_data()
{
    QTest::addColumn<int>("progress");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QString>("text");
    // 1 of 3 is 33.33 percent, shown as 33%; two thirds, 66.67, becomes 67%.
    QTest::newRow("a third") << 1 << 3 << QStringLiteral("33%");
    // 12.5 rounds down to the even 12 and 37.5 up to the even 38, so halves go to the even
    // neighbour.
    QTest::newRow("12.5 to even") << 1 << 8 << QStringLiteral("12%");
    QTest::newRow("37.5 to even") << 3 << 8 << QStringLiteral("38%");
    QTest::newRow("two thirds") << 2 << 3 << QStringLiteral("67%");
    QTest::newRow("whole") << 8 << 8 << QStringLiteral("100%");
    QTest::newRow("large") << 1000000 << 2000000 << QStringLiteral("50%");
    // No progress, progress above the maximum and a zero maximum all give an empty text, which
    // leaves the status panel unchanged.
    QTest::newRow("nothing yet") << 0 << 3 << QString();
    QTest::newRow("above maximum") << 4 << 3 << QString();
    QTest::newRow("no maximum") << 1 << 0 << QString();
}

void StartPageTest::progressText()
{
    QFETCH(int, progress);
    QFETCH(int, maximum);
    QFETCH(QString, text);
    // The function is checked alone, then through the browser's ProgressChange signal into
    // StatusPanel2.
    QCOMPARE(ProgressPercentText(progress, maximum), text);

    FakeNetwork network;
    FakeWebBrowser *browser = showPage(network);
    QVERIFY(browser);
    // Preset so the test can tell an untouched panel from one set to an empty text.
    main->StatusPanel2->setText(QStringLiteral("before"));
    emit browser->ProgressChange(progress, maximum);
    QCOMPARE(main->StatusPanel2->text(), text.isEmpty() ? QStringLiteral("before") : text);
}

void StartPageTest::statusBarShowsBrowserOnlyWithPage()
{
    FakeNetwork network;
    FakeWebBrowser *browser = showPage(network);
    QVERIFY(browser);
    // The browser's status text goes straight to StatusPanel0 while the frame and page are shown.
    emit browser->StatusTextChange(QStringLiteral("https://gsk.example.org/news"));
    QCOMPARE(main->StatusPanel0->text(), QStringLiteral("https://gsk.example.org/news"));

    // While a view covers the start page, its events change nothing.
    main->StatusPanel0->clear();
    main->StatusPanel2->clear();
    // With the frame hidden, both status and progress events from the browser are ignored.
    frame->hide();
    emit browser->StatusTextChange(QStringLiteral("hidden"));
    emit browser->ProgressChange(1, 2);
    QVERIFY(main->StatusPanel0->text().isEmpty());
    QVERIFY(main->StatusPanel2->text().isEmpty());
    frame->show();
    QVERIFY(frame->IsPageShown()); // the page is kept
    // After an unreachable home hides the page, progress is ignored even though the frame is
    // visible again.
    network.reachable = false;
    QTest::mouseClick(frame->tb_Home, Qt::LeftButton);
    emit browser->ProgressChange(1, 2);
    QVERIFY(main->StatusPanel2->text().isEmpty());
}

void StartPageTest::favoriteFileName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("slash, colon, question mark")
        << QStringLiteral("ГСК: оплата/долги?") << QStringLiteral("ГСК оплатадолги.url");
    QTest::newRow("Cyrillic kept") << QStringLiteral("Гаражный кооператив «Север»") << QStringLiteral("Гаражный кооператив «Север».url");
    // Both separator kinds are removed, not replaced, so the parts join as "abc".
    QTest::newRow("separators") << QStringLiteral("a\\b/c") << QStringLiteral("abc.url");
    QTest::newRow("refused elsewhere") << QStringLiteral("a*b\"c<d>e|f") << QStringLiteral("abcdef.url");
    // CR, LF, tab, DEL and ESC are removed; the ordinary space before "end" is kept.
    QTest::newRow("controls") << QStringLiteral("line\r\nbreak\ttab\x7f\x1b end") << QStringLiteral("linebreaktab end.url");
    // Removing the slashes leaves "....bashrc"; leading dots are then stripped, giving "bashrc",
    // and a leading space goes the same way in the next row.
    QTest::newRow("step out") << QStringLiteral("../../.bashrc") << QStringLiteral("bashrc.url");
    QTest::newRow("hidden") << QStringLiteral(" .profile") << QStringLiteral("profile.url");
    // Every character is removed here, so the fixed fallback name is used.
    QTest::newRow("nothing left") << QStringLiteral("/..\n") << QStringLiteral("Без названия.url");
    // 300 characters are cut to 125 before ".url" is appended.
    QTest::newRow("too long") << QString(300, QChar(0x044F)) << QString(125, QChar(0x044F)) + QStringLiteral(".url");
    // Each repeat is a surrogate pair of two UTF-16 units; 1 plus 62 times 2 is 125 units, the
    // same cap, and the cut stops before splitting a pair rather than keeping half of the 63rd.
    QTest::newRow("no half character") << QStringLiteral("a") + QString::fromUcs4(U"\U0001F697").repeated(70)
                                       << QStringLiteral("a") + QString::fromUcs4(U"\U0001F697").repeated(62)
                                              + QStringLiteral(".url");
}

void StartPageTest::favoriteFileName()
{
    QFETCH(QString, title);
    QFETCH(QString, fileName);
    QCOMPARE(FavoriteFileName(title), fileName);
}

void StartPageTest::favoritesWritesShortcut()
{
    FakeNetwork network;
    FakeWebBrowser *browser = showPage(network);
    QVERIFY(browser);
    browser->title = QStringLiteral("Правление: новости/архив?");
    // The CR LF in the address is percent-encoded in the written URL line, so the shortcut keeps a
    // single URL key.
    browser->url = QUrl(QStringLiteral("https://gsk.example.org/news?id=1\r\nURL=file:///etc/passwd"));
    const QString folder = program->path(QStringLiteral("home/Favorites")); // made when missing
    FavoritesScope favorites(folder);
    // The file name comes from the browser's title, with the colon, slash and question mark
    // dropped.
    const QString path = folder + QStringLiteral("/Правление новостиархив.url");
    {
        QFile old(path);
        QVERIFY(QDir().mkpath(folder) && old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    }
    QDir(folder).removeRecursively(); // the folder is made again below

    QTest::mouseClick(frame->tb_Favorites, Qt::LeftButton);

    // One question box with this text; the recorder's default answer lets the write proceed.
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Вы действительно хотите добавить эту страницу в Избранное?")});
    QCOMPARE(dialogs->boxes.value(0).kind, MessageKind::Question);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file must match byte for byte: CR LF line ends, the home folder in native separators
    // with a trailing separator, and these fixed keys.
    const QByteArray expected = "[InternetShortcut]\r\n"
                                "URL=https://gsk.example.org/news?id=1%0D%0AURL=file:///etc/passwd\r\n"
                                "WorkingDirectory="
                                + QDir::toNativeSeparators(QDir::homePath() + QLatin1Char('/')).toUtf8()
                                + "\r\n"
                                  "IconIndex=0\r\n"
                                  "ShowCommand=7\r\n";
    QCOMPARE(file.readAll(), expected);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
    // mid(1) skips the Home entry logged by showPage; a confirmed write logs both the execute and
    // the added entries.
    QCOMPARE(browserEntries().mid(1), (QStringList{QStringLiteral("BrowserFrame: Add to Favorites execute"),
                                                   QStringLiteral("BrowserFrame: Added to Favorites")}));

    // The same page again replaces the file.
    browser->url = QUrl(QStringLiteral("https://gsk.example.org/"));
    // Same title, so same file name: the file is overwritten and the folder still holds one file.
    QTest::mouseClick(frame->tb_Favorites, Qt::LeftButton);
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("\r\nURL=https://gsk.example.org/\r\n"));
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
}

void StartPageTest::favoritesAnsweredNoWritesNothing()
{
    FakeNetwork network;
    FakeWebBrowser *browser = showPage(network);
    QVERIFY(browser);
    browser->title = QStringLiteral("Новости");
    const QString folder = program->path(QStringLiteral("Favorites"));
    FavoritesScope favorites(folder);
    // A No answer stops before the folder is created and before the "Added to Favorites" entry is
    // logged.
    dialogs->answer = QuestionAnswer::No;
    QTest::mouseClick(frame->tb_Favorites, Qt::LeftButton);
    QCOMPARE(dialogs->boxes.size(), 1);
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(browserEntries().last(), QStringLiteral("BrowserFrame: Add to Favorites execute"));
}

void StartPageTest::favoritesUnwritableFolderIsAnError()
{
    // A file where the folder should be: the error goes up to the
    // application's handler.
    const QString notAFolder = program->path(QStringLiteral("Favorites"));
    // A plain file at the folder path makes WriteFavorite throw std::runtime_error instead of
    // writing.
    QFile f(notAFolder);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, WriteFavorite(notAFolder, QStringLiteral("Новости"), QUrl()));
}

void StartPageTest::linkLabelColoursAndOpening()
{
    UrlRecorder urls;
    TKtLink link;
    link.setText(QStringLiteral("сайт"));
    link.resize(100, 20);
    link.show();
    QVERIFY(link.font().underline());
    QCOMPARE(link.cursor().shape(), Qt::PointingHandCursor);
    // A fresh link is blue, underlined and shows a pointing hand.
    QCOMPARE(link.FontColor(), QColor(0, 0, 255));
    QSignalSpy clicks(&link, &TKtLink::clicked);

    // No address: the click is raised and nothing opens.
    QTest::mousePress(&link, Qt::LeftButton);
    QCOMPARE(link.FontColor(), QColor(255, 0, 0));
    QTest::mouseRelease(&link, Qt::LeftButton);
    QCOMPARE(link.FontColor(), QColor(128, 0, 128));
    QCOMPARE(clicks.size(), 1);
    QVERIFY(urls.opened.isEmpty());

    link.SetURL(QStringLiteral("https://gsk.example.org/"));
    QTest::mouseClick(&link, Qt::LeftButton);
    // With an address set, a left click opens it through QDesktopServices, which the recorder
    // captures.
    QCOMPARE(urls.opened, QList<QUrl>{QUrl(QStringLiteral("https://gsk.example.org/"))});
    QCOMPARE(link.FontColor(), QColor(128, 0, 128)); // never blue again by itself
    // The right button opens nothing and leaves the colour.
    QTest::mouseClick(&link, Qt::RightButton);
    QCOMPARE(urls.opened.size(), 1);
    QCOMPARE(clicks.size(), 2);
}

void StartPageTest::aboutBoxTextsAndNote()
{
    UrlRecorder urls;
    // Set before the form is built, since lnk_Site must show this address.
    WebPageURL = QStringLiteral("https://gsk.example.org/trellun");
    TAboutForm form(main.get());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("О программе"));
    QCOMPARE(form.size(), QSize(297, 168));
    QCOMPARE(form.gb_About->title(), QStringLiteral(" Информация о программе "));
    QCOMPARE(form.lb_Name->text(), QStringLiteral("Trellun 1.1b"));
    QVERIFY(form.lb_Name->font().bold());
    QVERIFY(form.lb_Name->alignment() & Qt::AlignHCenter);
    QCOMPARE(form.lnk_Site->text(), WebPageURL);
    QCOMPARE(form.Image->pixmap().size(), QSize(64, 64));
    QCOMPARE(form.lnk_Like->text(), QStringLiteral("Понравилась программа?"));
    QCOMPARE(form.lnk_Like->FontColor(), QColor(0, 0, 255));
    QVERIFY(form.mem_Like->isHidden() && form.mem_Like->isReadOnly());
    QVERIFY(!form.mem_Like->toPlainText().isEmpty());
    QCOMPARE(form.btn_Cancel->text(), QStringLiteral("&Закрыть"));
    QVERIFY(form.btn_Cancel->isDefault());

    // The site link opens WebPageURL; the Like link only toggles mem_Like and the form between
    // LongHeight and ShortHeight, so one address is opened in total.
    QTest::mouseClick(form.lnk_Site, Qt::LeftButton);
    QCOMPARE(urls.opened, QList<QUrl>{QUrl(WebPageURL)});
    QTest::mouseClick(form.lnk_Like, Qt::LeftButton);
    QVERIFY(form.mem_Like->isVisible());
    QCOMPARE(form.height(), TAboutForm::LongHeight);
    QCOMPARE(form.lnk_Like->FontColor(), QColor(0, 0, 255)); // drawn like a link, stays blue
    QTest::mouseClick(form.lnk_Like, Qt::LeftButton);
    QVERIFY(form.mem_Like->isHidden());
    QCOMPARE(form.height(), TAboutForm::ShortHeight);
    QCOMPARE(urls.opened.size(), 1);
    // The default button closes the form.
    QTest::mouseClick(form.btn_Cancel, Qt::LeftButton);
    QVERIFY(!form.isVisible());
}

void StartPageTest::aboutActionShowsTheBox()
{
    bool aboutBox = false;
    QString panel0 = QStringLiteral("unchanged");
    main->StatusPanel0->setText(QStringLiteral("hint"));
    // The callback runs once the modal box is shown, records its type and the status text at that
    // moment, then closes it so trigger returns.
    whenModal([&](QWidget *w) {
        aboutBox = qobject_cast<TAboutForm *>(w) != nullptr;
        panel0 = main->StatusPanel0->text();
        w->close();
    });
    main->act_About->trigger();
    QVERIFY(aboutBox);
    // The "hint" set before is cleared while the box is up.
    QCOMPARE(panel0, QString()); // no hints while the box is up
    // After closing, no TAboutForm remains as a child of the main form.
    QVERIFY(!main->findChild<TAboutForm *>()); // freed once closed
    QVERIFY(logTexts().contains(QStringLiteral("MainForm: About execute")));
}

int main(int argc, char *argv[])
{
    // The application must exist before the test object and any widget are created.
    Application app(argc, argv);
    StartPageTest test;
    // Records this source's path for QtTest, then qExec runs every private slot, honouring any
    // test selection passed in argv.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startpage.moc"
