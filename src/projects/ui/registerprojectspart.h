#pragma once

class IMainWindowHost;

// Projects and the workspace in the main window.
void RegisterProjectsPart(IMainWindowHost &host);
