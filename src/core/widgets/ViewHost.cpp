/*
 * Keeps the registered view host and lets StatusHintsOff pair one begin with one end on it,
 * calling neither when no host window existed at construction.
 */
#include "core/widgets/ViewHost.h"

namespace {
ViewHost *viewHost = nullptr;
} // namespace

ViewHost *CurrentViewHost() { return viewHost; }

void SetCurrentViewHost(ViewHost *host) { viewHost = host; }

StatusHintsOff::StatusHintsOff() : m_host(CurrentViewHost()), m_window(m_host ? m_host->hostWindow() : nullptr)
{
    if (m_window)
        m_host->beginStatusHintsOff();
}

StatusHintsOff::~StatusHintsOff()
{
    // m_window is a QPointer, so the end is skipped once the window is gone.
    if (m_window)
        m_host->endStatusHintsOff();
}
