#include "panels/ui/filebrowserpart.h"

#include "app/api/mainwindowhost.h"
#include "panels/ui/frmdockfilebrowser.h"
#include "panels/ui/frmdockfilesnapshots.h"
#include "panels/ui/panelservices.h"

#include <QDockWidget>
#include <QPointer>

void RegisterFileBrowserPanels(IMainWindowHost &host, TPanelServices &services)
{
    auto *browser = new TfrmDockFileBrowser(host, host.Window());
    QPointer<QDockWidget> dock = host.AddDockPanel(QStringLiteral("frmDockFileBrowser"),
                                                   QStringLiteral("File Browser"), browser);
    auto *snapshots = new TfrmDockFileSnapShots(*browser, host.Window());
    host.AddDockPanel(QStringLiteral("frmDockFileSnapShots_1"),
                      QStringLiteral("File Browser - Snapshots"), snapshots);
    // A snapshot shows the browser and brings it forward; it never hides it.
    snapshots->ShowBrowser = [dock] {
        if (!dock)
            return;
        dock->show();
        dock->raise();
    };

    QPointer<TfrmDockFileBrowser> panel(browser);
    QPointer<TfrmDockFileSnapShots> views(snapshots);
    host.AddStepHandler(TMainFormStep::ShowPanels, [panel, views] {
        if (panel)
            panel->RestoreState();
        if (views)
            views->LoadSnapshots();
    });
    host.AddStepHandler(TMainFormStep::CloseFileBrowser, [panel] {
        if (panel)
            panel->StoreState();
    });
    // The folder selected in the tree, else the tree's root.
    services.FileBrowserFolderOf = [panel] {
        if (!panel)
            return QString();
        const QString selected = panel->SelectedFolder();
        return selected.isEmpty() ? panel->RootFolder() : selected;
    };
}
