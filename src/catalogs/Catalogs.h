#pragma once
// Connects the catalog commands of the main window to their views.

class TMainForm;

void RegisterCatalogViews(TMainForm *mainForm);
