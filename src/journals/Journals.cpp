#include "journals/Journals.h"

#include "core/widgets/ViewHost.h"
#include "journals/GaragesJournalFrame.h"
#include "journals/PaymentsJournalFrame.h"
#include "journals/PaymentsReportFrame.h"

void RegisterJournalViews(TViewHost *host)
{
    // Command, place in the menu, lowest access level to open, lowest to come back at start:
    // open from limited access on, back at start for full access only.
    host->DeclareView(FrameView<TGaragesJournalFrame>(QStringLiteral("act_JournalGarages"), TViewMenu::Journals, 1, 1, 2));
    host->DeclareView(FrameView<TPaymentsJournalFrame>(QStringLiteral("act_JournalPayments"), TViewMenu::Journals, 2, 1, 2));
    host->DeclareView(FrameView<TPaymentsReportFrame>(QStringLiteral("act_ReportPayments"), TViewMenu::Reports, 1, 1, 2));
}
