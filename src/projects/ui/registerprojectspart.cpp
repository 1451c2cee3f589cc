#include "projects/ui/registerprojectspart.h"

#include "app/api/mainformstep.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/programfolders.h"
#include "projects/ui/projectcommands.h"
#include "projects/ui/projectpanel.h"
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
    auto *panel = new TProjectPanel(*projects);
    commands->ProjectsDock = host.AddDockPanel(QStringLiteral("frmDockProjects"),
                                               QStringLiteral("Project"), panel);
    projects->OnShowWorkspace = [panel](TXMLProjectType *project) { panel->LoadProject(project); };
    projects->OnSaveWorkspace = [panel](TXMLProjectType *project) { panel->SaveProject(project); };

    host.AddStepHandler(TMainFormStep::CreateProjects,
                        [projects] { projects->OpenProjectsFile(SettingsFolder); });
    // Closing the window closes the project before the file is written.
    host.AddStepHandler(TMainFormStep::CloseProject, [projects] { projects->UnloadProject(true); });
    host.AddStepHandler(TMainFormStep::DestroyDocuments,
                        [projects] { projects->SaveProjectsFile(); });
}
