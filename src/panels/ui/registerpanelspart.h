#pragma once

class IMainWindowHost;

// The tool panels, the preferences and the remaining dialogs in the main window.
void RegisterPanelsPart(IMainWindowHost &host);
