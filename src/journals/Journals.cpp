#include "journals/Journals.h"

#include "core/widgets/ViewHost.h"
#include "journals/GaragesJournalFrame.h"
#include "journals/PaymentsJournalFrame.h"
#include "journals/PaymentsReportFrame.h"

void RegisterJournalViews(ViewHost *host)
{
    // Command, place in the menu, lowest access level to open, lowest to come back at start:
    // open from limited access on, back at start for full access only.
    host->declareView(FrameView<TGaragesJournalFrame>(QStringLiteral("act_JournalGarages"), ViewMenu::Journals, 1, Access::Limited, Access::Full));
    host->declareView(FrameView<TPaymentsJournalFrame>(QStringLiteral("act_JournalPayments"), ViewMenu::Journals, 2, Access::Limited, Access::Full));
    host->declareView(FrameView<TPaymentsReportFrame>(QStringLiteral("act_ReportPayments"), ViewMenu::Reports, 1, Access::Limited, Access::Full));
}
