#include "core/widgets/ViewHost.h"

namespace {
TViewHost *viewHost = nullptr;
} // namespace

TViewHost *ViewHost() { return viewHost; }

void SetViewHost(TViewHost *host) { viewHost = host; }

StatusHintsOff::StatusHintsOff() : m_host(ViewHost()), m_window(m_host ? m_host->HostWindow() : nullptr)
{
    if (m_window)
        m_host->BeginStatusHintsOff();
}

StatusHintsOff::~StatusHintsOff()
{
    if (m_window)
        m_host->EndStatusHintsOff();
}
