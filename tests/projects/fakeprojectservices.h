#pragma once

#include "callrecorder.h"
#include "fakexmlproject.h"
#include "projects/api/iprojectservices.h"

// The projects' services for the windows that call them: every command recorded
// ("StoreBookmarks /w/a.php -1 -1"), queries answered from the fields. No project is loaded until a
// test sets current (to &project, say).
struct FakeProjectServices : IProjectServices, testsupport::CallRecorder
{
    FakeXmlProject project;
    IXMLProjectType *current = nullptr;
    QList<TWorkspaceItemRef> workspaceItems;

    std::unique_ptr<IXMLProjectsType> LoadProjects(const QString &fileName) override
    {
        record("LoadProjects", {fileName});
        return {};
    }
    std::unique_ptr<IXMLProjectsType> NewProjects() override
    {
        record("NewProjects");
        return {};
    }
    std::unique_ptr<IXMLProjectsType> UpgradeProjectsV2(const QString &fileName) override
    {
        record("UpgradeProjectsV2", {fileName});
        return {};
    }
    void LoadProject(IXMLProjectType *p) override
    {
        record("LoadProject", {p ? p->Name() : QString()});
        current = p;
    }
    void UnloadProject(bool storeWorkspace) override
    {
        record("UnloadProject", {storeWorkspace ? "store" : "drop"});
        current = nullptr;
    }
    IXMLProjectType *CurrentProject() const override { return current; }
    void RefreshProjectList() override { record("RefreshProjectList"); }
    void CheckProjects() override { record("CheckProjects"); }
    void FindRecentProject() override { record("FindRecentProject"); }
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
