#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class IMainWindowHost;
class QAction;
class QActionGroup;
class QDockWidget;
class QLabel;
class QListWidget;
class QMenu;
class QWidget;
class TProjectServices;
class TXMLProjectType;

// Where the user meets projects: the "&Project" menu, the start page's
// "Projects" list, the "Projects Overview" panel and the status bar's project
// label. Each follows the service's list and loaded project.
class TProjectCommands : public QObject
{
    Q_OBJECT
public:
    TProjectCommands(IMainWindowHost &host, TProjectServices &services);

    // The project files list ("Project Files...").
    void ShowProjectFiles();

    QMenu *btnProject = nullptr;
    QAction *miProjectSeparator = nullptr;
    QAction *btnProjectManager = nullptr;
    QAction *btnProjectFiles = nullptr;
    QAction *btnProjectSession = nullptr;
    QAction *btnProjectPanel = nullptr;
    QAction *btnProjectReload = nullptr;
    QAction *btnProjectUnload = nullptr;
    QAction *itemPanelProject = nullptr;
    QAction *itemPanelTodoBug = nullptr;
    QListWidget *ListViewProjects = nullptr;
    // The overview panel's list, there once the panel is made.
    QPointer<QListWidget> ListViewProjectsOverview;
    QLabel *ProjectLabel = nullptr;
    QDockWidget *ProjectsDock = nullptr;

    // The project manager (set by whoever offers one).
    std::function<void()> OnProjectManager;
    // The project editor for the loaded project, from the label.
    std::function<void()> OnEditProject;

private:
    void refreshLists();
    void projectChanged(TXMLProjectType *project);
    void addStartPageList();
    QWidget *makeOverview();
    void fillList(QListWidget *list);
    QListWidget *makeList(QWidget *parent, const QString &name);
    void openSelected(QListWidget *list);
    void updateMenuStates();

    IMainWindowHost &m_host;
    TProjectServices &m_services;
    QActionGroup *m_projectGroup = nullptr;
    QList<QAction *> m_projectItems;
};
