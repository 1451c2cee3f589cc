#pragma once

class IMainWindowHost;
class TPanelServices;

// The file browser and its snapshots as dock panels of the main window.
void RegisterFileBrowserPanels(IMainWindowHost &host, TPanelServices &services);
