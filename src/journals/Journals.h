#pragma once
// Declares the journal and report views to the main window.

class ViewHost;

void RegisterJournalViews(ViewHost *host);
