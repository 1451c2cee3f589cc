#pragma once

class IMainWindowHost;

// Search, templates and the source tools in the main window.
void RegisterToolsPart(IMainWindowHost &host);
