#include "journals/Journals.h"

#include "core/widgets/MainForm.h"
#include "journals/PaymentsReportFrame.h"

void RegisterJournalViews(TMainForm *mainForm)
{
    mainForm->RegisterView<TPaymentsReportFrame>(mainForm->act_ReportPayments);
}
