#pragma once
// Connects the journal and report commands of the main window to their views.

class TMainForm;

void RegisterJournalViews(TMainForm *mainForm);
