#pragma once
// Connects the journal commands of the main window to their views.

class TMainForm;

void RegisterJournalViews(TMainForm *mainForm);
