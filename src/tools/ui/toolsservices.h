#pragma once

#include "tools/api/isearchtemplateservices.h"

class IMainWindowHost;
class TSearchCommands;
class TCodeTemplatePanels;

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
    QStringList ChooseFiles(const QString &caption, const QStringList &names,
                            const QList<int> &highlighted) override;
    bool SelectItem(const QList<TSearchListItem> &items, int &index) override;

    // Code templates and snippets.
    void RegisterTemplateLanguage(const QString &language,
                                  std::function<void(EditorControl *)> highlighter,
                                  std::function<void()> newDocument) override;
    void LoadSnippets(const QString &fileName) override;
    void SaveSnippets(const QString &fileName) override;
    void LoadTemplates(const QString &fileName) override;
    void SaveTemplates(const QString &fileName) override;
    void InsertSelectedTemplate(EditorControl *editor) override;
    // The panels the template members serve.
    void SetTemplatePanels(TCodeTemplatePanels *panels) { m_templates = panels; }

    // Tool commands.
    bool BrowseForUploadFolder(const QString &title, const QString &root, QString &path,
                               bool newFolder = true, bool editBox = false,
                               bool listFiles = false) override;
    void StopRedirector() override;

    // The find commands the search members run; none until registered.
    TSearchCommands *Search = nullptr;

private:
    IMainWindowHost &m_host;
    TCodeTemplatePanels *m_templates = nullptr;
};
