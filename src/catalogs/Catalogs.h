#pragma once
// Declares the catalog views and the details command to the main window.

class ViewHost;

void RegisterCatalogViews(ViewHost *host);
