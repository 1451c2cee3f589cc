#pragma once

class IMainWindowHost;

// Code insight in the main window: the code manager, completion, hints and the code panels.
void RegisterCodeInsightPart(IMainWindowHost &host);
