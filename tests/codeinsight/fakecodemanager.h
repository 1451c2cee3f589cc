/*
 * Lets a test drive a window without parsing code: nothing here reads a file, starts a thread or
 * looks into an editor. Arguments reach the inherited record as strings with editor pointers left
 * out, so the log tells which command came but not for which editor. The public fields are read at
 * the moment of each call, so a test sets them before the window asks.
 */
#pragma once

#include "callrecorder.h"
#include "codeinsight/api/icodeinsightservices.h"

#include <QMap>

#include <vector>

// The code manager for the windows that call it: every command recorded ("AttachEditor
// /w/a.php", "SetActiveEditor"), queries answered from the fields.
struct FakeCodeManager : ICodeManager, testsupport::CallRecorder
{
    bool editorActivated = false;
    bool completionVisible = false;
    QList<TCodeDeclaration> declarations;
    QString declarationsIdentifier;
    QStringList projectFiles;

    void AddFile(const QString &documentPath) override { record("AddFile", {documentPath}); }
    void RemoveFile(const QString &documentPath) override { record("RemoveFile", {documentPath}); }
    void AttachEditor(const QString &documentPath, EditorControl *) override
    {
        record("AttachEditor", {documentPath});
    }
    void EditorChanged(EditorControl *) override { record("EditorChanged"); }
    void DetachEditor(EditorControl *) override { record("DetachEditor"); }
    bool SetActiveEditor(EditorControl *) override
    {
        record("SetActiveEditor");
        return editorActivated;
    }
    void RenameFile(EditorControl *, const QString &newName) override
    {
        record("RenameFile", {newName});
    }
    bool IsCompletionVisible() const override { return completionVisible; }
    void RestartCodeHintTimer() override { record("RestartCodeHintTimer"); }
    void FindDeclarations(EditorControl *, QPoint point, TDeclarationsFound found) override
    {
        record("FindDeclarations", {QString::number(point.x()), QString::number(point.y())});
        // The callback runs before this method returns. An empty one is skipped, because calling
        // an empty std::function throws.
        if (found)
            found(declarations, declarationsIdentifier);
    }
    QStringList GetProjectFiles() const override { return projectFiles; }
    void SetPhpVersion(int index) override { record("SetPhpVersion", {QString::number(index)}); }
    void SetSyntaxCheckSettings(const TSyntaxCheckSettings &settings) override
    {
        // Both flags are always logged, in a fixed order: PHP on and HTML/CSS off gives "php",
        // "-".
        record("SetSyntaxCheckSettings",
               {settings.PhpCheck ? "php" : "-", settings.HtmlCssCheck ? "htmlcss" : "-"});
    }
    void LoadProjectFiles(const TProjectScanRequest &request) override
    {
        // Only the number of roots is logged, not their paths.
        record("LoadProjectFiles", {QString::number(request.Roots.size())});
    }
    void SetProjectLoaded() override { record("SetProjectLoaded", {}); }
    void ClearFiles() override { record("ClearFiles", {}); }
    bool IsThreadWorking() const override { return false; }
    void AddThreadStatusHandler(std::function<void(bool)> handler) override
    {
        // Adding a handler leaves no record. Nothing in this struct calls the handlers, so a test
        // that wants a status change runs them from the vector itself.
        threadStatusHandlers.push_back(std::move(handler));
    }
    void EnumUserItems(const std::function<void(const QString &, const QList<TUserItemEntry> &)>
                           &visit) override
    {
        // QMap iterates by ascending key, so the visits come in key order whatever the order of
        // insertion.
        for (auto it = userItems.cbegin(); it != userItems.cend(); ++it)
            visit(it.key(), it.value());
    }

    std::vector<std::function<void(bool)>> threadStatusHandlers;
    QMap<QString, QList<TUserItemEntry>> userItems;
};
