/*
 * Keeps the declared views in the order they were first declared and finds them by command or by
 * LastFrame code. declare rejects a code that another command already uses, so findByCode can
 * match at most one view, and reopensAtStart looks views up through that code.
 */
#include "core/widgets/ViewRegistry.h"

#include <stdexcept>

bool ViewRegistry::declare(const ViewDeclaration &view)
{
    // The code alone brings a view back at start: two views with one code
    // would reopen the wrong one.
    for (const ViewDeclaration &known : std::as_const(m_views))
        if (known.command != view.command && known.lastFrameCode == view.lastFrameCode)
            throw std::logic_error(QStringLiteral("views %1 and %2 share the LastFrame code %3")
                                       .arg(known.command, view.command)
                                       .arg(view.lastFrameCode)
                                       .toStdString());
    // The code check above runs first, so a clashing replacement throws and leaves the list
    // unchanged. A replaced view keeps its place in the order.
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
    // An unknown code gives false.
    return view && accessLevel >= view->reopenAccessLevel;
}
