#pragma once

class IMainWindowHost;

// The HTML and CSS authoring commands and dialogs in the main window.
void RegisterAuthoringPart(IMainWindowHost &host);
