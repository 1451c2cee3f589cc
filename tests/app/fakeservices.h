/*
 * Gives tests fakes for the debugger, project, code insight and panel service interfaces. A few
 * methods leave a trace, either a line of text added to a calls list or a raised counter; the
 * others do nothing and return an empty or neutral value. A test lets the code under test call a
 * fake, then compares the record, where the lines stand in call order. Records are kept per fake
 * and are not cleared here, so a test that wants a fresh start clears them itself.
 */
#pragma once

#include "codeinsight/api/icodeinsightservices.h"
#include "debugger/api/idebuggerservices.h"
#include "panels/api/ipanelservices.h"
#include "projects/api/iprojectservices.h"

#include <QStringList>

// Recording stand-ins for the services of later subsystems, for the seams
// where the document windows call them.

struct FakeDebugger : IDebuggerServices
{
    // RenameFile adds lines too, as "rename old new".
    QStringList calls; // "clear path", "add path:line:on|off", "marks path"

    void StopSessions() override {}
    int SessionCount() const override { return 0; }
    void StartServer() override {}
    void SetProfiler() override {}
    // Leaves no line in calls, so a test cannot see a toggle there; only clearing, adding and
    // renaming are recorded.
    void ToggleBreakpoint(const QString &, int) override {}
    void ClearFileBreakpoints(const QString &fileName) override { calls << "clear " + fileName; }
    void AddBreakpoint(const QString &fileName, int line, bool enabled) override
    {
        // AddBreakpoint("/a.php", 12, false) records "add /a.php:12:off".
        calls << QString("add %1:%2:%3").arg(fileName).arg(line).arg(enabled ? "on" : "off");
    }
    void RenameFile(const QString &oldName, const QString &newName) override
    {
        calls << "rename " + oldName + " " + newName;
    }
    void ApplyBreakpointMarks(EditorControl *, const QString &) override {}
    void Evaluate(const QString &, QPoint) override {}
    QString EvaluateTipExpression() const override { return {}; }
    void HideEvaluateTipIfMouseOutside() override {}
    void PreviewInBrowser(TPreviewTarget) override {}
    void DebugRun() override {}
    void DebugWithParameters() override {}
    void ToggleBreakpointAtCaret() override {}
};

struct FakeProject : IXMLProjectType
{
    QString Name() const override { return "site"; }
};

struct FakeProjects : IProjectServices
{
    // Held by value: the pointer from CurrentProject stays valid as long as this fake lives, and
    // is the same one on every call while loaded is true.
    FakeProject project;
    // Set to false to act as if no project were open; CurrentProject then returns null.
    bool loaded = true;
    // Filled by the test; WorkspaceItems returns this list whichever project it is asked about.
    QList<TWorkspaceItemRef> items;
    QStringList calls; // "store path skipped extra", "restore path"

    // An empty result is a null pointer, here and in the two methods below.
    std::unique_ptr<IXMLProjectsType> LoadProjects(const QString &) override { return {}; }
    std::unique_ptr<IXMLProjectsType> NewProjects() override { return {}; }
    std::unique_ptr<IXMLProjectsType> UpgradeProjectsV2(const QString &) override { return {}; }
    void LoadProject(IXMLProjectType *) override {}
    void UnloadProject(bool) override {}
    IXMLProjectType *CurrentProject() const override
    {
        // The method is const, so project is const here, while the interface wants a pointer to
        // non-const. The cast is sound as long as the fake itself is not declared const.
        return loaded ? const_cast<FakeProject *>(&project) : nullptr;
    }
    void RefreshProjectList() override {}
    void CheckProjects() override {}
    void FindRecentProject() override {}
    QList<TWorkspaceItemRef> WorkspaceItems(IXMLProjectType *) const override { return items; }
    void StoreBookmarks(IXMLProjectType *, EditorControl *, const QString &fileName, int skipped,
                        int extra) override
    {
        // The project and the editor are left out of the record: file "/a.php" with skipped 2 and
        // extra 1 gives "store /a.php 2 1".
        calls << QString("store %1 %2 %3").arg(fileName).arg(skipped).arg(extra);
    }
    void RestoreBookmarks(IXMLProjectType *, EditorControl *, const QString &fileName) override
    {
        calls << "restore " + fileName;
    }
};

struct FakeCodeManager : ICodeManager
{
    // "detach", "active" and "changed" do not say which editor was passed, so a test can check
    // their number and order but not their target.
    QStringList calls; // "detach", "remove path", "active", "changed", "rename path"

    void AddFile(const QString &) override {}
    void RemoveFile(const QString &path) override { calls << "remove " + path; }
    void AttachEditor(const QString &, EditorControl *) override {}
    void EditorChanged(EditorControl *) override { calls << "changed"; }
    void DetachEditor(EditorControl *) override { calls << "detach"; }
    bool SetActiveEditor(EditorControl *) override
    {
        calls << "active";
        // The result is false for any editor, so callers take their path for a false answer.
        return false;
    }
    void RenameFile(EditorControl *, const QString &name) override { calls << "rename " + name; }
    bool IsCompletionVisible() const override { return false; }
    void RestartCodeHintTimer() override {}
    QList<TCodeDeclaration> FindDeclarations(EditorControl *, QPoint, QString &) override
    {
        return {};
    }
    QStringList GetProjectFiles() const override { return {}; }
    void SetPhpVersion(int) override {}
    void SetSyntaxCheckSettings(const TSyntaxCheckSettings &) override {}
};

struct FakeCodeInsight : ICodeInsightServices
{
    // The one manager that CodeManager hands out; tests read its calls directly through this
    // member.
    FakeCodeManager manager;
    // Goes up on every SetInspectorEditor call, also when the editor is null or the same as
    // before.
    int inspectorCalls = 0;

    ICodeManager *CodeManager() override { return &manager; }
    std::unique_ptr<ICodeFormatDocument> LoadCodeFormat(const QString &) override { return {}; }
    std::unique_ptr<ICodeFormatDocument> NewCodeFormat() override { return {}; }
    void AddDefaultCodeFormatProfile(ICodeFormatDocument &) override {}
    bool LoadProfile(ICodeFormatDocument &, const QString &) override { return false; }
    std::unique_ptr<IHtmlAttributeValues> LoadHtmlAttributeValues(const QString &) override
    {
        return {};
    }
    std::unique_ptr<IHtmlAttributeValues> NewHtmlAttributeValues() override { return {}; }
    bool TagNeedsClosing(const QString &) const override { return false; }
    void SetInspectorEditor(EditorControl *) override { ++inspectorCalls; }
};

struct FakePanels : IPanelServices
{
    // Counts CheckProjectLabel, the one panel call that leaves a trace.
    int projectChecks = 0;

    void CreateDockForms() override {}
    bool ShowPreferences(const QStringList &) override { return false; }
    void ShowAbout() override {}
    void ShowPrintPreview(EditorControl *, bool) override {}
    int OpenProjectFile(const QStringList &, const QString &) override { return -1; }
    void SetCompletionOptions() override {}
    void LoadAutoComplete() override {}
    void DetectPrograms() override {}
    void ShowPhpManual(bool) override {}
    void UpdateCurrentAttributes() override {}
    void CheckProjectLabel() override { ++projectChecks; }
    void ShowProjectFiles() override {}
};
