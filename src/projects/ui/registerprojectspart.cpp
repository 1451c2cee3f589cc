#include "projects/ui/registerprojectspart.h"

#include "app/api/mainformstep.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/programfolders.h"
#include "projects/ui/projectcommands.h"
#include "projects/ui/frmprojectworkspace.h"
#include "projects/workspacewatch.h"
#include "remotefs/fslocaldirectoryitem.h"
#include "remotefs/fsfilebase.h"
#include "remotefs/fsftpfilebase.h"
#include "remotefs/fsremoteconnection.h"
#include "projects/ui/projectservices.h"

#include <QDockWidget>

#include <memory>

void RegisterProjectsPart(IMainWindowHost &host)
{
    auto services = std::make_shared<TProjectServices>(host);
    host.Keep(services);
    host.Services().Projects = services.get();
    TProjectServices *projects = services.get();

    auto *commands = new TProjectCommands(host, *projects);
    auto *panel = new TfrmProjectWorkspace;
    panel->setObjectName(QStringLiteral("frmWorkspace"));
    // Files open as documents: local ones by path, remote ones by their address.
    panel->OnOpen = [&host](const QList<IFSBaseItem> &files) {
        for (const IFSBaseItem &item : files) {
            const auto file = FSSupports<TFSFileBase>(item);
            if (!file)
                continue;
            if (auto *remote = dynamic_cast<TFSFtpFileBase *>(item.get())) {
                const TFSFtpSettings s = remote->GetConnection()->GetSettings();
                host.OpenDocument(QStringLiteral("ftp://%1@%2:%3%4")
                                      .arg(s.UserName, s.Host)
                                      .arg(s.Port ? s.Port : 21)
                                      .arg(file->GetPath()));
            } else {
                host.OpenDocument(file->GetPath());
            }
        }
    };
    commands->ProjectsDock = host.AddDockPanel(QStringLiteral("frmDockProjects"),
                                               QStringLiteral("Project"), panel);
    // The folders linked into the workspace are watched for changes on disk.
    auto watch = std::make_shared<TWorkspaceWatch>();
    host.Keep(watch);
    watch->setObjectName(QStringLiteral("dmProjectWorkspace"));
    watch->LinkedFolders = [panel] { return panel->LinkedLocalFolders(); };
    watch->OnReload = [](const QStringList &folders) {
        TFSLocalDirectoryItem::ReloadChanged(folders);
    };
    watch->OnLimitReached = [projects](const QString &text) {
        if (projects->OnWarn)
            projects->OnWarn(text);
    };
    panel->OnWatchChanged = [w = watch.get()] { w->ScheduleRebuild(); };
    projects->OnShowWorkspace = [panel](TXMLProjectType *project) { panel->LoadProject(project); };
    projects->OnSaveWorkspace = [panel](TXMLProjectType *project) { panel->SaveProject(project); };

    host.AddStepHandler(TMainFormStep::CreateProjects,
                        [projects] { projects->OpenProjectsFile(SettingsFolder); });
    // Closing the window closes the project before the file is written.
    host.AddStepHandler(TMainFormStep::CloseProject, [projects] { projects->UnloadProject(true); });
    host.AddStepHandler(TMainFormStep::DestroyDocuments,
                        [projects] { projects->SaveProjectsFile(); });
}
