#pragma once

class IWebLanguageServices;
class ICodeInsightServices;
class IDebuggerServices;
class IProjectServices;
class ISearchTemplateServices;
class IAuthoringServices;
class IPanelServices;

// The services of the later subsystems, as subsystem 1 reaches them. Each
// subsystem sets its pointer when the program starts (main) and clears it
// before it goes; a part of subsystem 1 that finds a service missing does
// without it. The services live on the main thread.
struct TServices
{
    IWebLanguageServices *WebLanguage = nullptr;
    ICodeInsightServices *CodeInsight = nullptr;
    IDebuggerServices *Debugger = nullptr;
    IProjectServices *Projects = nullptr;
    ISearchTemplateServices *SearchTemplates = nullptr;
    IAuthoringServices *Authoring = nullptr;
    IPanelServices *Panels = nullptr;
};

TServices &Services();
