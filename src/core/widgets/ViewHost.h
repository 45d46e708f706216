#pragma once
// What views, forms and subsystems ask of the window that hosts the views:
// the open view, the action states, the due-charge check, the window itself,
// and the declaration of their commands. The main window implements it and
// registers itself; without one (a test of a lone form) CurrentViewHost() is nullptr.

#include "core/widgets/ViewRegistry.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class TBaseViewFrame;

class ViewHost
{
public:
    virtual ~ViewHost() = default;

    // The view the window shows; nullptr when none.
    virtual TBaseViewFrame *activeFrame() const = 0;
    // Recomputes every action's state and lets the open view update the status bar.
    virtual void SetActions() = 0;
    // Accrues every recurring charge that has fallen due.
    virtual void CheckOrders() = 0;
    virtual QWidget *hostWindow() = 0;

    // Puts a view's command in its menu and makes it open the view. Throws
    // std::logic_error when the window has no such command or another view
    // has the same LastFrame code.
    virtual void declareView(const ViewDeclaration &view) = 0;
    // Makes a command that is not a view (a subsystem's own window) run
    // `execute`; it is enabled at every access level. Throws
    // std::logic_error when the window has no such command.
    virtual void declareCommand(const QString &command, std::function<void()> execute) = 0;

protected:
    friend class StatusHintsOff;
    // Counted: hints stay off until every StatusHintsOff has ended.
    virtual void beginStatusHintsOff() = 0;
    virtual void endStatusHintsOff() = 0;
};

ViewHost *CurrentViewHost();
void SetCurrentViewHost(ViewHost *host);

// While alive (an edit form or a dialog of the main window is open): status
// panel 0 and the hint shown in the status bar are emptied and no new hint
// shows there. Does nothing without a main window.
class StatusHintsOff
{
public:
    StatusHintsOff();
    ~StatusHintsOff();
    StatusHintsOff(const StatusHintsOff &) = delete;
    StatusHintsOff &operator=(const StatusHintsOff &) = delete;

private:
    ViewHost *m_host;
    QPointer<QWidget> m_window; // null once the host window is gone
};
