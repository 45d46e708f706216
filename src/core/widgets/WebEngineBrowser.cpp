// The start page's embedded browser on Qt WebEngine. The engine starts with
// the first view made here, so a start page that is never asked for a page
// never loads it.

#include "core/widgets/Browser.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {
class TWebEngineBrowser : public TWebBrowser
{
public:
    explicit TWebEngineBrowser(QWidget *parent) : TWebBrowser(parent), m_view(new QWebEngineView(this))
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        m_view->setContextMenuPolicy(Qt::NoContextMenu);
        m_view->installEventFilter(this);

        connect(m_view->page(), &QWebEnginePage::linkHovered, this, &TWebBrowser::StatusTextChange);
        connect(m_view, &QWebEngineView::loadProgress, this, [this](int percent) { emit ProgressChange(percent, 100); });
        // The history's states after every change of address and every load,
        // changed or not, as the start page expects of its browser.
        const auto reportHistory = [this] {
            emit CommandStateChange(Command::Back, m_view->history()->canGoBack());
            emit CommandStateChange(Command::Forward, m_view->history()->canGoForward());
        };
        connect(m_view, &QWebEngineView::urlChanged, this, reportHistory);
        connect(m_view, &QWebEngineView::loadFinished, this, [this, reportHistory] {
            reportHistory();
            emit NavigateComplete2();
        });
    }

    void Navigate(const QUrl &url, NavigateFlagSet flags) override
    {
        if (flags & (NavigateFlag::NoReadFromCache | NavigateFlag::NoWriteToCache))
            m_view->page()->profile()->setHttpCacheType(QWebEngineProfile::NoCache);
        m_view->load(url);
    }
    bool GoBack() override
    {
        if (!m_view->history()->canGoBack())
            return false;
        m_view->back();
        return true;
    }
    bool GoForward() override
    {
        if (!m_view->history()->canGoForward())
            return false;
        m_view->forward();
        return true;
    }
    QUrl LocationURL() const override { return m_view->url(); }
    QString LocationName() const override { return m_view->title(); }

protected:
    // A right click never reaches the page. The engine draws the page in a
    // child widget of the view that it makes when it needs one; each gets
    // this filter too once it is ready.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ChildPolished:
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                child->installEventFilter(this);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton)
                return true;
            break;
        case QEvent::ContextMenu:
            return true;
        default:
            break;
        }
        return TWebBrowser::eventFilter(watched, event);
    }

private:
    QWebEngineView *m_view;
};
} // namespace

TWebBrowser *CreateWebEngineBrowser(QWidget *parent) { return new TWebEngineBrowser(parent); }
