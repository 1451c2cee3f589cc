#pragma once

class IWebLanguageServices;
class ICodeInsightServices;
class IDebuggerServices;
class IProjectServices;
class ISearchTemplateServices;
class IAuthoringServices;
class IInsertionChannel;
class IPanelServices;

// The services of the later subsystems, as the main window and the documents
// reach them. Each subsystem sets its pointer in its Register<Sub>Part call and
// the main window clears them all before the parts go; a part of the main
// window that finds a service missing does without it. The services live on
// the main thread.
struct TServices
{
    IWebLanguageServices *WebLanguage = nullptr;
    ICodeInsightServices *CodeInsight = nullptr;
    IDebuggerServices *Debugger = nullptr;
    IProjectServices *Projects = nullptr;
    ISearchTemplateServices *SearchTemplates = nullptr;
    IAuthoringServices *Authoring = nullptr;
    // Where authoring texts and formatter results are written into the active document.
    IInsertionChannel *Insertion = nullptr;
    IPanelServices *Panels = nullptr;
};
