/*
 * Lets a test script the file choice with one callback, while the other calls return fixed results
 * and touch no settings, files or editor.
 */
#pragma once

#include "tools/api/isearchtemplateservices.h"

#include <functional>

// The search and template services for windows that only pick files: ChooseFiles
// answers through choose, everything else does nothing.
struct FakeSearchTemplateServices : ISearchTemplateServices
{
    // May be left unset; ChooseFiles then returns an empty list. The first QString that
    // ChooseFiles receives is not passed on, so a callback cannot check it.
    std::function<QStringList(const QStringList &names, const QList<int> &highlighted)> choose;

    void LoadSearchSettings(const QString &) override {}
    void SaveSearchSettings(const QString &) override {}
    // Reports true for every argument, unlike SelectItem and BrowseForUploadFolder, which report
    // false.
    bool Execute(int) override { return true; }
    void ShowSearchReplace(bool, bool) override {}
    QStringList ChooseFiles(const QString &, const QStringList &names,
                            const QList<int> &highlighted) override
    {
        // The test comes first because calling an empty std::function throws
        // std::bad_function_call.
        return choose ? choose(names, highlighted) : QStringList();
    }
    // The int reference is left unwritten, so the caller's value survives the false result.
    bool SelectItem(const QList<TSearchListItem> &, int &) override { return false; }
    // Both callbacks are dropped without being called, so code that relies on their effects sees
    // none.
    void RegisterTemplateLanguage(const QString &, std::function<void(EditorControl *)>,
                                  std::function<void()>) override
    {
    }
    void LoadSnippets(const QString &) override {}
    void SaveSnippets(const QString &) override {}
    void LoadTemplates(const QString &) override {}
    void SaveTemplates(const QString &) override {}
    void InsertSelectedTemplate(EditorControl *) override {}
    bool BrowseForUploadFolder(const QString &, const QString &, QString &, bool, bool,
                               bool) override
    {
        // The QString reference keeps whatever the caller put in it.
        return false;
    }
    void StopRedirector() override {}
};
