#include "core/widgets/ViewRegistry.h"

bool TViewRegistry::Declare(const TViewDeclaration &view)
{
    for (TViewDeclaration &known : m_views)
        if (known.command == view.command) {
            known = view;
            return false;
        }
    m_views.append(view);
    return true;
}

const TViewDeclaration *TViewRegistry::Find(const QString &command) const
{
    for (const TViewDeclaration &view : m_views)
        if (view.command == command)
            return &view;
    return nullptr;
}

const TViewDeclaration *TViewRegistry::FindByCode(int lastFrameCode) const
{
    for (const TViewDeclaration &view : m_views)
        if (view.lastFrameCode == lastFrameCode)
            return &view;
    return nullptr;
}

bool TViewRegistry::ReopensAtStart(int lastFrameCode, int accessLevel) const
{
    const TViewDeclaration *view = FindByCode(lastFrameCode);
    return view && accessLevel >= view->reopenAccessLevel;
}
