#include "journals/Journals.h"

#include "core/widgets/MainForm.h"
#include "journals/GaragesJournalFrame.h"

void RegisterJournalViews(TMainForm *mainForm)
{
    mainForm->RegisterView<TGaragesJournalFrame>(mainForm->act_JournalGarages);
}
