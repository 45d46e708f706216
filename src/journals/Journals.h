#pragma once
// Declares the journal and report views to the main window.

class TViewHost;

void RegisterJournalViews(TViewHost *host);
