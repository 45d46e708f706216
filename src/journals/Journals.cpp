#include "journals/Journals.h"

#include "core/widgets/MainForm.h"
#include "journals/GaragesJournalFrame.h"
#include "journals/PaymentsJournalFrame.h"
#include "journals/PaymentsReportFrame.h"

void RegisterJournalViews(TMainForm *mainForm)
{
    mainForm->RegisterView<TGaragesJournalFrame>(mainForm->act_JournalGarages);
    mainForm->RegisterView<TPaymentsJournalFrame>(mainForm->act_JournalPayments);
    mainForm->RegisterView<TPaymentsReportFrame>(mainForm->act_ReportPayments);
}
