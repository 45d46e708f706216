#pragma once
// The start page without the network: a stand-in for the embedded browser
// that records what it is asked and raises its events on demand, and a
// reachability check answered by the test.

#include "core/widgets/Browser.h"

#include <QList>
#include <QPair>

struct FakeWebBrowser : TWebBrowser {
    using TWebBrowser::TWebBrowser;
    QList<QPair<QUrl, NavigateFlagSet>> navigations;
    QUrl url;
    QString title;
    bool canGoBack = false, canGoForward = false;
    int backs = 0, forwards = 0;

    void Navigate(const QUrl &to, NavigateFlagSet flags) override
    {
        navigations << qMakePair(to, flags);
        url = to;
    }
    bool GoBack() override { return ++backs, canGoBack; }
    bool GoForward() override { return ++forwards, canGoForward; }
    QUrl LocationURL() const override { return url; }
    QString LocationName() const override { return title; }

    // A page that loaded: the history's states, then navigation complete.
    void Loaded(bool back, bool forward)
    {
        emit CommandStateChange(Command::Back, back);
        emit CommandStateChange(Command::Forward, forward);
        emit NavigateComplete2();
    }
};

// For one scope: the web page answers as `reachable` says, every check is
// recorded, and the start page makes fake browsers.
struct FakeNetwork {
    bool reachable = false;
    QList<QUrl> checks;
    QList<FakeWebBrowser *> browsers;
    InternetCheck previousCheck;
    TBrowserFrame::WebBrowserFactory previousFactory;

    explicit FakeNetwork(bool reachableAtStart = false) : reachable(reachableAtStart)
    {
        previousCheck = SetInternetCheck([this](const QUrl &address) {
            checks << address;
            return reachable;
        });
        previousFactory = TBrowserFrame::SetWebBrowserFactory([this](QWidget *parent) {
            browsers << new FakeWebBrowser(parent);
            return browsers.back();
        });
    }
    ~FakeNetwork()
    {
        SetInternetCheck(previousCheck);
        TBrowserFrame::SetWebBrowserFactory(previousFactory);
    }
    FakeNetwork(const FakeNetwork &) = delete;
    FakeNetwork &operator=(const FakeNetwork &) = delete;
};
