#pragma once

class IMainWindowHost;

// The web languages in the main window: the shared engine's highlighters for
// the documents and the language services.
void RegisterWebLangPart(IMainWindowHost &host);
