#include "core/widgets/ViewRegistry.h"

bool ViewRegistry::declare(const ViewDeclaration &view)
{
    for (ViewDeclaration &known : m_views)
        if (known.command == view.command) {
            known = view;
            return false;
        }
    m_views.append(view);
    return true;
}

const ViewDeclaration *ViewRegistry::find(const QString &command) const
{
    for (const ViewDeclaration &view : m_views)
        if (view.command == command)
            return &view;
    return nullptr;
}

const ViewDeclaration *ViewRegistry::findByCode(int lastFrameCode) const
{
    for (const ViewDeclaration &view : m_views)
        if (view.lastFrameCode == lastFrameCode)
            return &view;
    return nullptr;
}

bool ViewRegistry::reopensAtStart(int lastFrameCode, Access accessLevel) const
{
    const ViewDeclaration *view = findByCode(lastFrameCode);
    return view && accessLevel >= view->reopenAccessLevel;
}
