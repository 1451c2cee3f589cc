#include "tools/ui/toolsservices.h"

#include "app/api/mainwindowhost.h"

TToolsServices::TToolsServices(IMainWindowHost &host)
    : m_host(host)
{
}

// ---- Search and replace ----

void TToolsServices::LoadSearchSettings(const QString &fileName)
{
    (void)fileName;
}

void TToolsServices::SaveSearchSettings(const QString &fileName)
{
    (void)fileName;
}

bool TToolsServices::Execute(int mode)
{
    (void)mode;
    return true;
}

void TToolsServices::ShowSearchReplace(bool documentOpen, bool projectLoaded)
{
    (void)documentOpen;
    (void)projectLoaded;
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
