#include "journals/Journals.h"

#include "core/widgets/MainForm.h"
#include "journals/GaragesJournalFrame.h"
#include "journals/PaymentsReportFrame.h"

void RegisterJournalViews(TMainForm *mainForm)
{
    mainForm->RegisterView<TGaragesJournalFrame>(mainForm->act_JournalGarages);
    mainForm->RegisterView<TPaymentsReportFrame>(mainForm->act_ReportPayments);
}
