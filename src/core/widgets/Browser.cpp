/*
 * Implements the start page and its free helpers. All three history and Favorites actions start
 * disabled. act_HomeExecute checks that WebPageURL is reachable, makes the browser through the
 * replaceable factory on first success, navigates and shows the page area. From then on the
 * browser's signals drive the actions: CommandStateChange sets back and forward and drops the
 * panel frame, NavigateComplete2 enables Favorites, and status and progress are passed on only
 * while the page is visible. Hiding the page area, through HidePage or a failed home check,
 * disables the three actions again via BrowserActionListUpdate.
 */
#include "core/widgets/Browser.h"

#include "core/widgets/BusyCursor.h"
#include "core/base/Dialogs.h"
#include "core/base/Log.h"
#include "core/base/Vars.h"
#include "core/widgets/GridHelpers.h"

#include <QAction>
#include <QDir>
#include <QFrame>
#include <QIcon>
#include <QSaveFile>
#include <QTcpSocket>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <stdexcept>

namespace {
// Hooks installed by the Set* functions; while one is empty, the built-in behaviour is used.
TBrowserFrame::WebBrowserFactory webBrowserFactory;
InternetCheck internetCheck;
FavoritesFolderFunction favoritesFolder;

// How long the home action waits for the web page's server to answer.
constexpr int kConnectTimeoutMs = 3000;

bool CanConnect(const QUrl &address)
{
    if (address.host().isEmpty())
        return false;
    // waitForConnected blocks the event loop for up to kConnectTimeoutMs (3 s), hence the busy
    // cursor for that stretch.
    BusyCursor busy;
    QTcpSocket socket;
    // port() returns the URL's explicit port if it has one, otherwise the given default: 80 for
    // http and 443 for every other scheme.
    socket.connectToHost(address.host(), quint16(address.port(address.scheme() == QLatin1String("http") ? 80 : 443)));
    const bool connected = socket.waitForConnected(kConnectTimeoutMs);
    // The socket is only a probe; abort drops it at once instead of waiting for an orderly close.
    socket.abort();
    return connected;
}

void PaintAsWorkspace(QWidget *w)
{
    w->setBackgroundRole(QPalette::Dark);
    // Without autoFillBackground the Dark role would not be painted at all.
    w->setAutoFillBackground(true);
}
} // namespace

bool IsInternetAvailable()
{
    const QUrl address(WebPageURL);
    return internetCheck ? internetCheck(address) : CanConnect(address);
}

InternetCheck SetInternetCheck(InternetCheck check)
{
    // Swapping hands the caller the previous check, which a test can pass back later to restore
    // it.
    std::swap(check, internetCheck);
    return check;
}

QString FavoritesFolder()
{
    // With no hook set, the Favorites subfolder of the home folder is used.
    return favoritesFolder ? favoritesFolder() : QDir::homePath() + QStringLiteral("/Favorites");
}

FavoritesFolderFunction SetFavoritesFolder(FavoritesFolderFunction folder)
{
    std::swap(folder, favoritesFolder);
    return folder;
}

QString ProgressPercentText(int progress, int maximum)
{
    // Rejects a maximum of 0 or less (so there is never a division by zero), a progress of 0 and a
    // progress past the end; the caller sends nothing for these.
    if (maximum <= 0 || progress <= 0 || progress > maximum)
        return {};
    // progress / maximum × 100 in whole numbers, so that a half is exactly
    // a half and goes to the even neighbour.
    const qint64 scaled = qint64(progress) * 100;
    qint64 percent = scaled / maximum;
    const qint64 twiceRest = (scaled % maximum) * 2;
    // Example with progress 3 and maximum 8: scaled is 300, percent 37, rest 4, twiceRest 8 equals
    // maximum and 37 is odd, giving "38%". For 1 of 8, percent 12 is even and stays, giving "12%".
    if (twiceRest > maximum || (twiceRest == maximum && percent % 2 != 0))
        ++percent;
    return QString::number(percent) + QLatin1Char('%');
}

QString FavoriteFileName(const QString &title)
{
    // Path separators and the listed characters are dropped, as are control characters; every
    // other character is kept.
    static const QString kRefused = QStringLiteral("\\/:*?\"<>|");
    QString name;
    for (QChar c : title)
        if (!kRefused.contains(c) && c.category() != QChar::Other_Control)
            name += c;
    name = name.trimmed();
    // A leading dot would make a hidden file, or "..", a step out of the folder.
    while (name.startsWith(QLatin1Char('.')))
        name = name.mid(1).trimmed();
    // For the title "  ..Отчёт: май  " the colon goes, trimming and dot-stripping leave "Отчёт
    // май". A title made only of dots or dropped characters ends up empty and takes the fixed
    // name.
    if (name.isEmpty())
        name = QStringLiteral("Без названия");
    const QString ext = QStringLiteral(".url");
    // File systems take at most 255 bytes per name; cut whole characters.
    while ((name + ext).toUtf8().size() > 255)
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() ? 2 : 1);
    // The 255-byte cut counts UTF-8, where a Cyrillic letter takes two bytes, so a Russian title
    // keeps at most 125 letters before ".url". A surrogate pair is always chopped whole.
    return name + ext;
}

QByteArray InternetShortcutText(const QUrl &url)
{
    // WorkingDirectory is the home folder in native separators with a trailing separator.
    const QByteArrayList lines = {
        "[InternetShortcut]",
        "URL=" + url.toEncoded(QUrl::FullyEncoded),
        "WorkingDirectory=" + QDir::toNativeSeparators(QDir::homePath() + QLatin1Char('/')).toUtf8(),
        "IconIndex=0",
        "ShowCommand=7",
    };
    // join puts CR LF only between the lines; the last one is appended so the file ends with a
    // line break.
    return lines.join("\r\n") + "\r\n";
}

QString WriteFavorite(const QString &folder, const QString &title, const QUrl &url)
{
    // mkpath also succeeds when the folder already exists, and it makes any missing parent
    // folders.
    if (!QDir().mkpath(folder))
        throw std::runtime_error("Can't create the Favorites folder " + folder.toStdString());
    const QString path = QDir(folder).filePath(FavoriteFileName(title));
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing bookmark of that name intact.
    QSaveFile file(path);
    // A failed open, a write returning -1 or a failed commit all end in the same exception
    // carrying the file's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(InternetShortcutText(url)) < 0 || !file.commit())
        throw std::runtime_error("Can't write " + path.toStdString() + ": " + file.errorString().toStdString());
    return path;
}

TBrowserFrame::WebBrowserFactory TBrowserFrame::SetWebBrowserFactory(WebBrowserFactory factory)
{
    std::swap(factory, webBrowserFactory);
    return factory;
}

TBrowserFrame::TBrowserFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BrowserFrame"));

    // Each action gets a theme icon and uses the same hint as both tool tip and status tip.
    const auto action = [this](const char *name, const QString &caption, const QString &hint, const char *icon) {
        auto *a = new QAction(QIcon::fromTheme(QString::fromLatin1(icon)), caption, this);
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(hint);
        a->setStatusTip(hint);
        return a;
    };
    act_Back = action("act_Back", QStringLiteral("Назад"), QStringLiteral("Назад"), "go-previous");
    act_Forward = action("act_Forward", QStringLiteral("Вперёд"), QStringLiteral("Вперёд"), "go-next");
    act_Home = action("act_Home", QStringLiteral("Домой"), QStringLiteral("Перейти на главную страницу"), "go-home");
    act_Favorites = action("act_Favorites", QStringLiteral("Избранное"), QStringLiteral("Добавить страницу в Избранное"),
                           "bookmark-new");
    // These stay disabled until the browser reports history (back and forward) or a finished
    // navigation (Favorites).
    act_Back->setEnabled(false);
    act_Forward->setEnabled(false);
    act_Favorites->setEnabled(false);
    connect(act_Back, &QAction::triggered, this, &TBrowserFrame::act_BackExecute);
    connect(act_Forward, &QAction::triggered, this, &TBrowserFrame::act_ForwardExecute);
    connect(act_Home, &QAction::triggered, this, &TBrowserFrame::act_HomeExecute);
    connect(act_Favorites, &QAction::triggered, this, &TBrowserFrame::act_FavoritesExecute);

    BrowserToolBar = new QToolBar(this);
    BrowserToolBar->setObjectName(QStringLiteral("BrowserToolBar"));
    BrowserToolBar->setIconSize(QSize(16, 16));
    const auto button = [this](QAction *a, const char *name) {
        BrowserToolBar->addAction(a);
        // widgetForAction returns the tool button the toolbar made for the action, which is then
        // named after the matching field.
        auto *b = qobject_cast<QToolButton *>(BrowserToolBar->widgetForAction(a));
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    tb_Back = button(act_Back, "tb_Back");
    tb_Forward = button(act_Forward, "tb_Forward");
    BrowserToolBar->addSeparator();
    tb_Home = button(act_Home, "tb_Home");
    BrowserToolBar->addSeparator();
    tb_Favorites = button(act_Favorites, "tb_Favorites");

    BrowserPanel = new QFrame(this);
    BrowserPanel->setObjectName(QStringLiteral("BrowserPanel"));
    BrowserPanel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    PaintAsWorkspace(BrowserPanel);
    WebBrowserPanel = new QWidget(BrowserPanel);
    WebBrowserPanel->setObjectName(QStringLiteral("WebBrowserPanel"));
    PaintAsWorkspace(WebBrowserPanel);
    auto *pageLayout = new QVBoxLayout(WebBrowserPanel);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    // The page area stays hidden until the first successful home action; IsPageShown tests exactly
    // this hide flag.
    WebBrowserPanel->hide();
    auto *panelLayout = new QVBoxLayout(BrowserPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(WebBrowserPanel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(BrowserToolBar);
    layout->addWidget(BrowserPanel, 1);
}

void TBrowserFrame::CreateWebBrowser()
{
    // When a factory is set it replaces the WebEngine browser. Either way the browser is made as a
    // child of WebBrowserPanel and added to its layout.
    WebBrowser = webBrowserFactory ? webBrowserFactory(WebBrowserPanel) : CreateWebEngineBrowser(WebBrowserPanel);
    WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
    WebBrowserPanel->layout()->addWidget(WebBrowser);
    connect(WebBrowser, &TWebBrowser::StatusTextChange, this, &TBrowserFrame::WebBrowserStatusTextChange);
    connect(WebBrowser, &TWebBrowser::ProgressChange, this, &TBrowserFrame::WebBrowserProgressChange);
    connect(WebBrowser, &TWebBrowser::CommandStateChange, this, &TBrowserFrame::WebBrowserCommandStateChange);
    connect(WebBrowser, &TWebBrowser::NavigateComplete2, this, &TBrowserFrame::WebBrowserNavigateComplete2);
}

void TBrowserFrame::act_HomeExecute()
{
    // With no connection the page area is hidden and the actions disabled, even if a page was
    // shown before; a browser already made is kept for a later try.
    if (!IsInternetAvailable()) {
        WebBrowserPanel->hide();
        BrowserActionListUpdate();
        return;
    }
    WriteLog(objectName() + QStringLiteral(": Home execute"));
    // Only the first reachable home action makes the browser, and WebBrowser is never reset
    // afterwards.
    if (!WebBrowser)
        CreateWebBrowser();
    WebBrowser->Navigate(QUrl(WebPageURL), NavigateFlags);
    // The panel is shown after navigating, while Favorites stays disabled until NavigateComplete2
    // reports the load.
    WebBrowserPanel->show();
}

void TBrowserFrame::act_BackExecute()
{
    if (!WebBrowser)
        return;
    WriteLog(objectName() + QStringLiteral(": Back execute"));
    // On false there is no page to go to, so the action is disabled at once instead of waiting for
    // a CommandStateChange.
    if (!WebBrowser->GoBack())
        act_Back->setEnabled(false);
}

void TBrowserFrame::act_ForwardExecute()
{
    if (!WebBrowser)
        return;
    WriteLog(objectName() + QStringLiteral(": Forward execute"));
    if (!WebBrowser->GoForward())
        act_Forward->setEnabled(false);
}

void TBrowserFrame::act_FavoritesExecute()
{
    // Nothing is bookmarked while the page area is hidden, whatever state the action is in.
    if (!WebBrowser || !IsPageShown())
        return;
    WriteLog(objectName() + QStringLiteral(": Add to Favorites execute"));
    // Only a Yes answer goes on to write the file.
    if (ShowQuestionDialog(GetParentForm(this), MessageKind::Question,
                           QStringLiteral("Вы действительно хотите добавить эту страницу в Избранное?"), QuestionAnswer::Yes)
        != QuestionAnswer::Yes)
        return;
    // WriteFavorite throws std::runtime_error when it cannot write. It is not caught here, so the
    // second log line is written only on success.
    WriteFavorite(FavoritesFolder(), WebBrowser->LocationName(), WebBrowser->LocationURL());
    WriteLog(objectName() + QStringLiteral(": Added to Favorites"));
}

void TBrowserFrame::BrowserActionListUpdate()
{
    // While a page is shown, the actions keep whatever the browser last reported.
    if (IsPageShown())
        return;
    act_Back->setEnabled(false);
    act_Forward->setEnabled(false);
    act_Favorites->setEnabled(false);
}

bool TBrowserFrame::IsPageShown() const { return !WebBrowserPanel->isHidden(); }

bool TBrowserFrame::HidePage()
{
    if (!IsPageShown())
        return false;
    WebBrowserPanel->hide();
    // Gives back the sunken frame that WebBrowserCommandStateChange removed.
    BrowserPanel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    BrowserActionListUpdate();
    return true;
}

// Unlike IsPageShown, this also requires the frame itself to be on screen, so nothing reaches the
// status bar while the frame or any parent of it is hidden.
bool TBrowserFrame::PageVisible() const { return isVisible() && WebBrowserPanel->isVisible(); }

void TBrowserFrame::WebBrowserStatusTextChange(const QString &text)
{
    if (PageVisible())
        emit StatusText(text);
}

void TBrowserFrame::WebBrowserProgressChange(int progress, int maximum)
{
    const QString text = ProgressPercentText(progress, maximum);
    // Progress outside 1..maximum yields empty text, and then nothing is emitted at all.
    if (PageVisible() && !text.isEmpty())
        emit ProgressText(text);
}

void TBrowserFrame::WebBrowserCommandStateChange(TWebBrowser::Command command, bool enabled)
{
    // Commands other than Forward and Back only remove the frame.
    if (command == TWebBrowser::Command::Forward)
        act_Forward->setEnabled(enabled);
    else if (command == TWebBrowser::Command::Back)
        act_Back->setEnabled(enabled);
    // A shown page fills the workspace without a frame.
    BrowserPanel->setFrameStyle(QFrame::NoFrame);
}

// Sent after each navigation; Favorites is enabled only if the page area is still shown at that
// point.
void TBrowserFrame::WebBrowserNavigateComplete2() { act_Favorites->setEnabled(IsPageShown()); }
