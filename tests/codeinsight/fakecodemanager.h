#pragma once

#include "callrecorder.h"
#include "codeinsight/api/icodeinsightservices.h"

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
    QList<TCodeDeclaration> FindDeclarations(EditorControl *, QPoint point,
                                             QString &identifier) override
    {
        record("FindDeclarations", {QString::number(point.x()), QString::number(point.y())});
        identifier = declarationsIdentifier;
        return declarations;
    }
    QStringList GetProjectFiles() const override { return projectFiles; }
    void SetPhpVersion(int index) override { record("SetPhpVersion", {QString::number(index)}); }
    void SetSyntaxCheckSettings(const TSyntaxCheckSettings &settings) override
    {
        record("SetSyntaxCheckSettings",
               {settings.PhpCheck ? "php" : "-", settings.HtmlCssCheck ? "htmlcss" : "-"});
    }
};
