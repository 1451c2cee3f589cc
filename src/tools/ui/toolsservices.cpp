#include "tools/ui/toolsservices.h"

#include "app/api/mainwindowhost.h"
#include "tools/ui/searchcommands.h"

TToolsServices::TToolsServices(IMainWindowHost &host)
    : m_host(host)
{
}

// ---- Search and replace ----

void TToolsServices::LoadSearchSettings(const QString &fileName)
{
    if (Search)
        Search->LoadSettings(fileName);
}

void TToolsServices::SaveSearchSettings(const QString &fileName)
{
    if (Search)
        Search->SaveSettings(fileName);
}

bool TToolsServices::Execute(int mode)
{
    return Search ? Search->Engine().Execute(mode) : false;
}

void TToolsServices::ShowSearchReplace(bool documentOpen, bool projectLoaded)
{
    if (Search)
        Search->ShowSearchReplace(documentOpen, projectLoaded);
}

// ---- Code templates and snippets ----

void TToolsServices::RegisterTemplateLanguage(const QString &language,
                                              const QString &highlighter,
                                              const QString &newFileCommand)
{
    (void)language;
    (void)highlighter;
    (void)newFileCommand;
}

void TToolsServices::LoadSnippets(const QString &fileName)
{
    (void)fileName;
}

void TToolsServices::SaveSnippets(const QString &fileName)
{
    (void)fileName;
}

void TToolsServices::LoadTemplates(const QString &fileName)
{
    (void)fileName;
}

void TToolsServices::SaveTemplates(const QString &fileName)
{
    (void)fileName;
}

void TToolsServices::InsertSelectedTemplate(EditorControl *editor)
{
    (void)editor;
}

// ---- Tool commands ----

bool TToolsServices::BrowseForUploadFolder(const QString &title, const QString &root,
                                           QString &path)
{
    (void)title;
    (void)root;
    (void)path;
    return false;
}

void TToolsServices::StopRedirector()
{
}
