#pragma once
// The views a subsystem puts in the main window's menus: each declares the
// command that opens it, where that command stands, who may use it, the
// LastFrame code it leaves and whether that code brings it back at start.

#include "core/base/Vars.h"

#include <QList>
#include <QString>
#include <functional>

class TBaseViewFrame;

enum class ViewMenu { Catalogs, Journals, Reports };

struct ViewDeclaration {
    QString command;       // object name of the main window's action, e.g. "act_CatalogGarages"
    ViewMenu menu;
    int menuPosition;      // order within the menu, smaller first
    Access minAccessLevel;    // the command is enabled from this access level on
    int lastFrameCode;     // LastFrame while the view is open
    Access reopenAccessLevel; // the view comes back at start from this access level on
    std::function<TBaseViewFrame *()> factory;
};

// A declaration of a frame class, with its LastFrameCode and GetInstance.
template <class Frame>
ViewDeclaration FrameView(const QString &command, ViewMenu menu, int menuPosition, Access minAccessLevel, Access reopenAccessLevel)
{
    return {command, menu, menuPosition, minAccessLevel, Frame::LastFrameCode, reopenAccessLevel, [] { return Frame::GetInstance(); }};
}

class ViewRegistry
{
public:
    // Adds a view; one declared again for the same command replaces the
    // earlier one. Returns false on a replacement. Throws std::logic_error
    // when another command's view has the same LastFrame code.
    bool declare(const ViewDeclaration &view);
    const ViewDeclaration *find(const QString &command) const;
    const ViewDeclaration *findByCode(int lastFrameCode) const;
    // Whether the view of a LastFrame code comes back at start for this access level.
    bool reopensAtStart(int lastFrameCode, Access accessLevel) const;
    const QList<ViewDeclaration> &views() const { return m_views; }

private:
    QList<ViewDeclaration> m_views;
};
