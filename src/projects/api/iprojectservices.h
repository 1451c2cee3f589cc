#pragma once

#include <QList>
#include <QString>

#include <memory>

class EditorControl;

// What subsystem 1 uses of projects and the workspace. The projects
// subsystem implements it and registers it in Services().

// The projects document ("projects" root) and one project; opaque here.
class IXMLProjectType
{
public:
    virtual ~IXMLProjectType() = default;
    virtual QString Name() const = 0;
};

class IXMLProjectsType
{
public:
    virtual ~IXMLProjectsType() = default;
    virtual int Count() const = 0;
    virtual IXMLProjectType *Project(int index) = 0;
    virtual bool SaveToFile(const QString &fileName) = 0;
};

// One top-level or nested item of a project's workspace: the class its entry
// names ("TFSLocalFileItem", "TFSLocalDirectoryItem", "TFSFtpFileItem",
// "TFSFtpDirectoryItem", ...) and its "path" value.
struct TWorkspaceItemRef
{
    QString ClassName;
    QString Path;
};

class IProjectServices
{
public:
    virtual ~IProjectServices() = default;
    virtual std::unique_ptr<IXMLProjectsType> LoadProjects(const QString &fileName) = 0;
    virtual std::unique_ptr<IXMLProjectsType> NewProjects() = 0;
    // Converts an older-layout projects file; the caller saves the result.
    virtual std::unique_ptr<IXMLProjectsType> UpgradeProjectsV2(const QString &fileName) = 0;

    virtual void LoadProject(IXMLProjectType *project) = 0;
    virtual void UnloadProject(bool storeWorkspace) = 0;
    virtual IXMLProjectType *CurrentProject() const = 0;
    virtual void RefreshProjectList() = 0;
    // Checks the project folders of the list, once at restore.
    virtual void CheckProjects() = 0;
    virtual void FindRecentProject() = 0;

    // The workspace items of a project, every level, in workspace order.
    virtual QList<TWorkspaceItemRef> WorkspaceItems(IXMLProjectType *project) const = 0;

    // Rewrites the stored bookmarks of fileName from the editor's; skipped is a
    // bookmark number just cleared and extra one just placed (-1: none).
    virtual void StoreBookmarks(IXMLProjectType *project, EditorControl *editor,
                                const QString &fileName, int skipped, int extra) = 0;
    virtual void RestoreBookmarks(IXMLProjectType *project, EditorControl *editor,
                                  const QString &fileName) = 0;
};
