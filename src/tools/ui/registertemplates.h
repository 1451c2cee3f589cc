#pragma once

class IMainWindowHost;
class TToolsServices;

// The "Code Snippets" and "Templates" panels, and the template services.
void RegisterTemplates(IMainWindowHost &host, TToolsServices &services);
