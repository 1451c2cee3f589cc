#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class EditorControl;

// A code item as the pick list offers it: its file and 1-based place.
struct TSearchListItem
{
    QString FileName;
    int Column = 0;
    int Line = 0;
};

// What subsystem 1 uses of search, templates and source tools. The tools
// subsystem implements it and registers it in Services().
class ISearchTemplateServices
{
public:
    virtual ~ISearchTemplateServices() = default;

    // "searchReplace.xml": defaults when missing.
    virtual void LoadSearchSettings(const QString &fileName) = 0;
    virtual void SaveSearchSettings(const QString &fileName) = 0;
    // 1 find, 2 find all, 3 replace, 4 replace all, 5 find next, 6 find
    // previous; true when nothing was found (modes 1, 3, 5, 6).
    virtual bool Execute(int mode) = 0;
    virtual void ShowSearchReplace(bool documentOpen, bool projectLoaded) = 0;
    // "Go to File" over several names (the project's files); highlighted are the
    // indexes of the names already open. The chosen names; empty when none.
    virtual QStringList ChooseFiles(const QString &caption, const QStringList &names,
                                    const QList<int> &highlighted) = 0;
    // The modal pick list of several code items of one name: true and the
    // chosen item's position in items when one was opened.
    virtual bool SelectItem(const QList<TSearchListItem> &items, int &index) = 0;

    // A code template language: its name, how an editor shows its highlighter,
    // and the main window's command that opens a new document of it.
    virtual void RegisterTemplateLanguage(const QString &language,
                                          std::function<void(EditorControl *)> highlighter,
                                          std::function<void()> newDocument) = 0;
    // Snippets ("codeSnippets.xml") and code templates ("codeTemplates.xml").
    virtual void LoadSnippets(const QString &fileName) = 0;
    virtual void SaveSnippets(const QString &fileName) = 0;
    virtual void LoadTemplates(const QString &fileName) = 0;
    virtual void SaveTemplates(const QString &fileName) = 0;
    // The focused snippet into editor at its caret.
    virtual void InsertSelectedTemplate(EditorControl *editor) = 0;

    // The folder picker of the upload commands, over the main window and modal to
    // the whole program: starts at path (cleared first when it is no folder), else at
    // root, else at the desktop; offers a new-folder button unless newFolder is off,
    // an edit box and the files only when asked. True and the folder when chosen.
    virtual bool BrowseForUploadFolder(const QString &title, const QString &root, QString &path,
                                       bool newFolder = true, bool editBox = false,
                                       bool listFiles = false) = 0;
    // Stops the tools' command-line redirector (at destruction).
    virtual void StopRedirector() = 0;
};
