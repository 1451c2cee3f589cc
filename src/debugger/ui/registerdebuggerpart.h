#pragma once

class IMainWindowHost;

// The debugger and script runs in the main window.
void RegisterDebuggerPart(IMainWindowHost &host);
