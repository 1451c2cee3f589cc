#pragma once

#include "projects/api/iprojectservices.h"
#include "projects/projectsfilesync.h"
#include "projects/xmlprojects.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

class IMainWindowHost;
class QTimer;
class ICodeManager;
class IHostDocument;

// The projects file in memory, the loaded project and its life cycle: loading
// (scan on a worker behind the wait window, documents reopened, bookmarks put
// back) and closing (times, documents recorded and closed). The windows that
// show projects follow its signals.
class TProjectServices : public QObject, public IProjectServices
{
    Q_OBJECT
public:
    explicit TProjectServices(IMainWindowHost &host, QObject *parent = nullptr);
    ~TProjectServices() override;

    // The start of a run: the settings folder's projects file (upgrading an
    // older one); problems are told once through OnWarn.
    void OpenProjectsFile(const QString &settingsFolder);
    // The end of a run: the whole document is written (merged with the file, as
    // every change is while the program runs).
    void SaveProjectsFile();
    TXMLProjectsType *Projects() const { return m_projects.get(); }
    TXMLProjectType *Current() const { return m_current; }
    // The project manager's result takes the place of the whole document; the
    // loaded project, when any, is the one at currentIndex of the new list.
    void ReplaceProjects(std::unique_ptr<TXMLProjectsType> projects, int currentIndex);

    // IProjectServices
    int ProjectCount() const override;
    IXMLProjectType *CurrentProject() const override { return m_current; }
    int LastProjectIdx() const override { return m_lastProjectIdx; }
    void LoadProjectAt(int index) override;
    void LoadProject(IXMLProjectType *project) override;
    void UnloadProject(bool reregister) override;
    void RefreshProjectList() override;
    bool IsInProject(const QString &documentPath) const override;
    void CheckProjectLabel() override;
    QList<TWorkspaceItemRef> WorkspaceItems(IXMLProjectType *project) const override;
    QString FocusedLocalFolder() const override
    {
        return FocusedLocalFolderOf ? FocusedLocalFolderOf() : QString();
    }
    QList<TDraggedFileItem> DraggedFileItems(const QObject *dragSource) const override
    {
        return DraggedFileItemsOf ? DraggedFileItemsOf(dragSource) : QList<TDraggedFileItem>();
    }
    void StoreBookmarks(IXMLProjectType *project, EditorControl *editor, const QString &fileName,
                        int skipped, int extra) override;
    void RestoreBookmarks(IXMLProjectType *project, EditorControl *editor,
                          const QString &fileName) override;
    IWorkspaceFrame *CreateWorkspaceFrame(QWidget *parent) override;

    // "Sessions" and "View Project Panel on Load".
    bool Sessions = true;
    bool ViewPanelOnLoad = true;
    // Tells the user something (a message box unless a test sets it).
    std::function<void(const QString &)> OnWarn;
    // The workspace panel shows a project (nullptr: none) and writes its state
    // back into the project before the project is closed.
    std::function<void(TXMLProjectType *)> OnShowWorkspace;
    std::function<void(TXMLProjectType *)> OnSaveWorkspace;
    // Set by the workspace panel.
    std::function<QString()> FocusedLocalFolderOf;
    std::function<QList<TDraggedFileItem>(const QObject *)> DraggedFileItemsOf;

signals:
    // The list, its order or the loaded project changed.
    void ProjectListChanged();
    // The loaded project changed (nullptr: none).
    void CurrentProjectChanged(TXMLProjectType *project);
    // The label's blue (the active document is in the project) or black.
    void ActiveDocumentInProject(bool inProject);

private:
    void writeProjectsFile(bool last);
    ICodeManager *codeManager() const;
    // Hands every open document to the code manager again (a scan empties it).
    void registerOpenDocuments();
    bool runScan(TXMLProjectType *project);
    // Breakpoints, watches and the evaluate window's expressions kept in the project.
    void loadDebugState(const TXMLProjectType &project);
    void saveDebugState(const TXMLProjectType &project);

    IMainWindowHost &m_host;
    std::unique_ptr<TXMLProjectsType> m_projects;
    TXMLProjectType *m_current = nullptr;
    int m_lastProjectIdx = -1;
    QDateTime m_loadTime;
    QSet<QString> m_projectFiles;
    QString m_settingsFolder;
    TProjectsFileSync m_sync;
    QTimer *m_syncTimer = nullptr;
    bool m_writeFailureTold = false;
    bool m_restoring = false;
    bool m_loading = false;
};
