/*
 * Passes the main window's search, template and folder-picking calls on to the objects that do the
 * work. The find commands and the template panels are plain pointers that start null and are set
 * from outside; until then the members that need them do nothing, and Execute returns false.
 * Choosing files, picking a list item, registering a template language and browsing for a folder
 * need neither pointer.
 */
#include "tools/ui/toolsservices.h"

#include "app/api/mainwindowhost.h"
#include "platform/ui/folderpicker.h"
#include "tools/codetemplatetype.h"
#include "tools/ui/codetemplatepanels.h"
#include "tools/ui/searchcommands.h"
#include "tools/ui/searchlistform.h"
#include "tools/ui/searchopenfile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The host is kept by reference and must outlive this object.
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

QStringList TToolsServices::ChooseFiles(const QString &caption, const QStringList &names,
                                        const QList<int> &highlighted)
{
    // Each pair holds a name and a number; the caller gets the names alone, in the order the
    // dialog left them.
    QList<QPair<QString, int>> chosen;
    TfrmOpenProjectFile::ExecuteMulti(names, highlighted, chosen, caption, m_host.Window());
    QStringList files;
    for (const auto &entry : std::as_const(chosen))
        files << entry.first;
    return files;
}

bool TToolsServices::SelectItem(const QList<TSearchListItem> &items, int &index)
{
    return TSearchListForm::SelectItem(items, index, m_host.Window());
}

// ---- Code templates and snippets ----

void TToolsServices::RegisterTemplateLanguage(const QString &language,
                                              std::function<void(EditorControl *)> highlighter,
                                              std::function<void()> newDocument)
{
    // A call on the type, not on the panels, so a language can be registered before
    // SetTemplatePanels.
    TCodeTemplateType::RegisterLanguage(language, std::move(highlighter), std::move(newDocument));
}

void TToolsServices::LoadSnippets(const QString &fileName)
{
    if (m_templates)
        m_templates->Load(TCodeTemplatePanels::Tree::Snippets, fileName);
}

void TToolsServices::SaveSnippets(const QString &fileName)
{
    if (m_templates)
        m_templates->Save(TCodeTemplatePanels::Tree::Snippets, fileName);
}

void TToolsServices::LoadTemplates(const QString &fileName)
{
    if (m_templates)
        m_templates->Load(TCodeTemplatePanels::Tree::Templates, fileName);
}

void TToolsServices::SaveTemplates(const QString &fileName)
{
    if (m_templates)
        m_templates->Save(TCodeTemplatePanels::Tree::Templates, fileName);
}

void TToolsServices::InsertSelectedTemplate(EditorControl *editor)
{
    if (m_templates)
        m_templates->InsertSnippet(editor);
}

// ---- Tool commands ----

bool TToolsServices::BrowseForUploadFolder(const QString &title, const QString &root, QString &path,
                                           bool newFolder, bool editBox, bool listFiles)
{
    // Without a root the picker starts where the desktop's own would: the desktop
    // folder, or home where there is none.
    QString start = root;
    if (start.isEmpty()) {
        start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        // writableLocation can name a folder that does not exist, so the path is tested before it
        // is used.
        if (!QFileInfo(start).isDir())
            start = QDir::homePath();
    }
    // The flags change places: newFolder is the first of the three here but the last in
    // BrowseForFolder. All are bool, so a mix-up would still compile.
    return BrowseForFolder(m_host.Window(), title, start, path, editBox, listFiles, newFolder);
}

void TToolsServices::StopRedirector() {}
