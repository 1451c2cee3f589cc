#pragma once

#include "app/document/workspacematch.h"
#include "callrecorder.h"
#include "fakexmlproject.h"
#include "projects/api/iprojectservices.h"

// The projects' services for the windows that call them: every command recorded
// ("StoreBookmarks /w/a.php -1 -1"), queries answered from the fields. No project is loaded until a
// test sets current (to &project, say). A document is in the project when one of
// workspaceItems holds it.
struct FakeProjectServices : IProjectServices, testsupport::CallRecorder
{
    FakeXmlProject project;
    IXMLProjectType *current = nullptr;
    QList<TWorkspaceItemRef> workspaceItems;

    int ProjectCount() const override { return 1; }
    IXMLProjectType *CurrentProject() const override { return current; }
    int LastProjectIdx() const override { return current ? 0 : -1; }
    void LoadProjectAt(int index) override
    {
        record("LoadProjectAt", {QString::number(index)});
        current = &project;
    }
    void LoadProject(IXMLProjectType *p) override
    {
        record("LoadProject", {p ? p->Name() : QString()});
        current = p;
    }
    void UnloadProject(bool reregister) override
    {
        record("UnloadProject", {reregister ? "reregister" : "-"});
        current = nullptr;
    }
    void RefreshProjectList() override { record("RefreshProjectList"); }
    bool IsInProject(const QString &documentPath) const override
    {
        return current &&
               WorkspaceMatch::Holds(workspaceItems, documentPath,
                                     documentPath.startsWith(QLatin1String("ftp://")) ||
                                         documentPath.startsWith(QLatin1String("sftp://")));
    }
    // Counted apart: every activation checks the label.
    int labelChecks = 0;
    void CheckProjectLabel() override { ++labelChecks; }
    QList<TWorkspaceItemRef> WorkspaceItems(IXMLProjectType *) const override
    {
        return workspaceItems;
    }
    void StoreBookmarks(IXMLProjectType *, EditorControl *, const QString &fileName, int skipped,
                        int extra) override
    {
        record("StoreBookmarks", {fileName, QString::number(skipped), QString::number(extra)});
    }
    void RestoreBookmarks(IXMLProjectType *, EditorControl *, const QString &fileName) override
    {
        record("RestoreBookmarks", {fileName});
    }
};
