#pragma once
// The start page shown while no view is open: back, forward, home and
// add-to-Favorites over an empty workspace, in which the embedded browser
// shows the program's web page once the home action finds it reachable. The
// browser is made on that first use only.

#include "core/base/Vars.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QAction;
class QFrame;
class QToolBar;
class QToolButton;

// What the start page needs of an embedded web browser.
class TWebBrowser : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void Navigate(const QUrl &url, NavigateFlagSet flags) = 0;
    // False when there is no page to go to.
    virtual bool GoBack() = 0;
    virtual bool GoForward() = 0;
    virtual QUrl LocationURL() const = 0;
    virtual QString LocationName() const = 0;

    // Commands of CommandStateChange; a browser may report others too.
    enum class Command { Forward = 1, Back = 2 };
    Q_ENUM(Command)

signals:
    void StatusTextChange(const QString &text);
    void ProgressChange(int progress, int maximum);
    void CommandStateChange(TWebBrowser::Command command, bool enabled);
    void NavigateComplete2();
};

// The embedded browser the start page makes on first use: Qt WebEngine.
TWebBrowser *CreateWebEngineBrowser(QWidget *parent);

class TBrowserFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TBrowserFrame(QWidget *parent = nullptr);

    QToolBar *BrowserToolBar;
    QToolButton *tb_Back, *tb_Forward, *tb_Home, *tb_Favorites;
    QFrame *BrowserPanel;
    QWidget *WebBrowserPanel;
    TWebBrowser *WebBrowser = nullptr; // made by the first home action that finds the page
    QAction *act_Back, *act_Forward, *act_Home, *act_Favorites;

    void act_BackExecute();
    void act_ForwardExecute();
    void act_HomeExecute();
    void act_FavoritesExecute();
    // While the page area is hidden, back, forward and Favorites are disabled.
    void BrowserActionListUpdate();

    bool IsPageShown() const;
    // Hides a shown page area and gives the workspace its border back;
    // returns whether the page area was shown.
    bool HidePage();

    // Makes the embedded browser; replaceable for tests.
    using WebBrowserFactory = std::function<TWebBrowser *(QWidget *parent)>;
    static WebBrowserFactory SetWebBrowserFactory(WebBrowserFactory factory);

signals:
    // For the main window's status bar: the browser's status text (panel 0)
    // and its load progress (panel 2).
    void StatusText(const QString &text);
    void ProgressText(const QString &text);

private:
    void CreateWebBrowser();
    void WebBrowserStatusTextChange(const QString &text);
    void WebBrowserProgressChange(int progress, int maximum);
    void WebBrowserCommandStateChange(TWebBrowser::Command command, bool enabled);
    void WebBrowserNavigateComplete2();
    bool PageVisible() const;
};

// Asks whether a connection to WebPageURL can be made now. The check (a TCP
// connection to the address's host and port) is replaceable; each setter
// returns the check it replaces.
bool IsInternetAvailable();
using InternetCheck = std::function<bool(const QUrl &address)>;
InternetCheck SetInternetCheck(InternetCheck check);

// The folder of the user's Favorites, "~/Favorites"; replaceable for tests.
QString FavoritesFolder();
using FavoritesFolderFunction = std::function<QString()>;
FavoritesFolderFunction SetFavoritesFolder(FavoritesFolderFunction folder);

// The load progress as the status bar shows it: percent rounded to the
// nearest whole number (halves to even) and "%"; empty when progress is not
// within 1..maximum.
QString ProgressPercentText(int progress, int maximum);
// A file name for a bookmark of a page title: no path separators, no
// characters the file systems of other systems refuse, no control characters,
// no leading dots, at most 255 bytes with the ".url" ending.
QString FavoriteFileName(const QString &title);
// The Internet-shortcut text of a bookmark, lines ended by CR LF. The address
// is written percent-encoded, so no line break can enter the file.
QByteArray InternetShortcutText(const QUrl &url);
// Writes the bookmark into folder (made when missing), replacing a file of
// that name; returns its path. Throws std::runtime_error when it cannot.
QString WriteFavorite(const QString &folder, const QString &title, const QUrl &url);
