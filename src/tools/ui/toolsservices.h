#pragma once

#include "tools/api/isearchtemplateservices.h"

class IMainWindowHost;
class TSearchCommands;

// The search and template services the main window calls. Search and the
// template panels each fill in their own members.
class TToolsServices : public ISearchTemplateServices
{
public:
    explicit TToolsServices(IMainWindowHost &host);

    // Search and replace.
    void LoadSearchSettings(const QString &fileName) override;
    void SaveSearchSettings(const QString &fileName) override;
    bool Execute(int mode) override;
    void ShowSearchReplace(bool documentOpen, bool projectLoaded) override;

    // Code templates and snippets.
    void RegisterTemplateLanguage(const QString &language, const QString &highlighter,
                                  const QString &newFileCommand) override;
    void LoadSnippets(const QString &fileName) override;
    void SaveSnippets(const QString &fileName) override;
    void LoadTemplates(const QString &fileName) override;
    void SaveTemplates(const QString &fileName) override;
    void InsertSelectedTemplate(EditorControl *editor) override;

    // Tool commands.
    bool BrowseForUploadFolder(const QString &title, const QString &root,
                               QString &path) override;
    void StopRedirector() override;

    // The find commands the search members run; none until registered.
    TSearchCommands *Search = nullptr;

private:
    IMainWindowHost &m_host;
};
