#pragma once

#include <QList>
#include <QString>

class EditorControl;
class IWorkspaceFrame;
class QObject;
class QWidget;

// What the other subsystems use of projects and the workspace. The projects
// subsystem implements it and registers it in Services().

// A project's own local web server, as its "server" element holds it (texts).
// UseLocalhost "1" means these replace the preferences for localhost previews.
struct TProjectLocalServer
{
    bool Loaded = false; // a project is loaded
    QString UseLocalhost;
    QString Localhost; // base address
    QString LocalPath; // the folder the server serves
    QString Port;
};

// One item dragged out of a file tree: a file with its folder and the path it is
// shown and opened by (an address for a remote file); any other item by its name.
struct TDraggedFileItem
{
    QString Name;
    bool IsFile = false;
    QString Folder;
    QString Path;
};

// One project of the projects file; opaque here.
class IXMLProjectType
{
public:
    virtual ~IXMLProjectType() = default;
    // The name every project list shows.
    virtual QString Name() const = 0;
    virtual TProjectLocalServer LocalServer() const { return {}; }
};

// The projects file's root: the user's project list, in its order.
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

    // The project list, and the loaded project (none: nullptr).
    virtual int ProjectCount() const = 0;
    virtual IXMLProjectType *CurrentProject() const = 0;
    // Position of the loaded project in the list, -1 without one.
    virtual int LastProjectIdx() const = 0;
    // Loads the project at that position of the list (start-up, the lists).
    virtual void LoadProjectAt(int index) = 0;
    virtual void LoadProject(IXMLProjectType *project) = 0;
    // Closes the loaded project; reregister hands the open documents back to
    // the code manager afterwards (every close command; the first step of a load
    // passes false).
    virtual void UnloadProject(bool reregister) = 0;
    virtual void RefreshProjectList() = 0;

    // Whether a document (by its document path) belongs to the loaded project:
    // it is one of the project's listed files. Paths compare exactly.
    virtual bool IsInProject(const QString &documentPath) const = 0;
    // The status bar's project label follows the active document.
    virtual void CheckProjectLabel() = 0;

    // The workspace items of a project, every level, in workspace order.
    virtual QList<TWorkspaceItemRef> WorkspaceItems(IXMLProjectType *project) const = 0;
    // The local folder focused in the projects panel (a focused file: its folder);
    // empty when nothing local is focused.
    virtual QString FocusedLocalFolder() const { return {}; }
    // The selected items, in order, of a file tree a drag started from (the drag's
    // source); empty when the source is no file tree.
    virtual QList<TDraggedFileItem> DraggedFileItems(const QObject *dragSource) const
    {
        (void)dragSource;
        return {};
    }

    // Rewrites the stored bookmarks of fileName from the editor's; skipped is a
    // bookmark number just cleared and extra one just placed (-1: none).
    virtual void StoreBookmarks(IXMLProjectType *project, EditorControl *editor,
                                const QString &fileName, int skipped, int extra) = 0;
    virtual void RestoreBookmarks(IXMLProjectType *project, EditorControl *editor,
                                  const QString &fileName) = 0;

    // A new workspace frame owned by parent, for a window of another part; none
    // where frames cannot be made.
    virtual IWorkspaceFrame *CreateWorkspaceFrame(QWidget *parent)
    {
        Q_UNUSED(parent);
        return nullptr;
    }
};

// The loaded project's server settings; empty without projects or a loaded project.
inline TProjectLocalServer LoadedProjectLocalServer(const IProjectServices *projects)
{
    const IXMLProjectType *project = projects ? projects->CurrentProject() : nullptr;
    return project ? project->LocalServer() : TProjectLocalServer();
}
