#include "panels/ui/filebrowserpart.h"

#include "app/api/deferredpanel.h"
#include "app/api/mainwindowhost.h"
#include "base/damagedfiles.h"
#include "base/programfolders.h"
#include "panels/filebrowsersnapshots.h"
#include "panels/ui/frmdockfilebrowser.h"
#include "panels/ui/frmdockfilesnapshots.h"
#include "panels/ui/panelservices.h"

#include <QDockWidget>

#include <memory>

namespace {
// What the start gives both panels, kept for a panel made later.
struct TFileBrowserStart
{
    bool restored = false;
    TFileBrowserSnapshots snapshots;
};
} // namespace

void RegisterFileBrowserPanels(IMainWindowHost &host, TPanelServices &services)
{
    auto start = std::make_shared<TFileBrowserStart>();
    // Made when first shown, when a snapshot or another part needs it, or at the start
    // where a stored column layout is there to check.
    auto browser = std::make_shared<TDeferredPanel<TfrmDockFileBrowser>>(
        host, QStringLiteral("frmDockFileBrowser"), QStringLiteral("File Browser"), [&host, start] {
            auto *panel = new TfrmDockFileBrowser(host, host.Window());
            if (start->restored)
                panel->RestoreState();
            return panel;
        });
    host.Keep(browser);
    // A snapshot shows the browser and brings it forward; it never hides it.
    const auto showBrowser = [browser]() -> TfrmDockFileBrowser * {
        TfrmDockFileBrowser *panel = browser->Get();
        if (QDockWidget *dock = browser->Dock()) {
            dock->show();
            dock->raise();
        }
        return panel;
    };
    auto snapshots = std::make_shared<TDeferredPanel<TfrmDockFileSnapShots>>(
        host, QStringLiteral("frmDockFileSnapShots_1"), QStringLiteral("File Browser - Snapshots"),
        [&host, start, showBrowser] {
            auto *panel = new TfrmDockFileSnapShots(showBrowser, host.Window());
            if (start->restored)
                panel->SetSnapshots(start->snapshots);
            return panel;
        });
    host.Keep(snapshots);

    host.AddStepHandler(TMainFormStep::ShowPanels, [&host, start, browser, snapshots] {
        start->restored = true;
        // Whether the list's stored column layout is whole only the list can tell: a
        // start that has one makes the browser now, and its maker restores it.
        if (TfrmDockFileBrowser *panel = browser->Made())
            panel->RestoreState();
        else if (!host.FileListLayout().isEmpty())
            browser->Get();
        else
            TfrmDockFileBrowser::StoredWebFilter(host);
        // Damaged snapshot files are kept aside and told with the start's others; the
        // list then starts empty.
        TFileBrowserSnapshots stored;
        if (stored.Load(SettingsFolder, &StartupDamagedFiles()))
            start->snapshots = stored;
        if (TfrmDockFileSnapShots *panel = snapshots->Made())
            panel->SetSnapshots(start->snapshots);
    });
    // A browser never made leaves the stored folder and column layout as they were.
    host.AddStepHandler(TMainFormStep::CloseFileBrowser, [browser] {
        if (TfrmDockFileBrowser *panel = browser->Made())
            panel->StoreState();
    });
    // The folder selected in the tree, else the tree's root. Without the panel, what
    // it would answer: the remembered folder once the start has restored it, else the
    // home folder it starts at.
    services.FileBrowserFolderOf = [&host, start, browser] {
        if (TfrmDockFileBrowser *panel = browser->Made()) {
            const QString selected = panel->SelectedFolder();
            return selected.isEmpty() ? panel->RootFolder() : selected;
        }
        if (!browser->Dock())
            return QString();
        const QString remembered =
            start->restored ? TfrmDockFileBrowser::RememberedFolder(host) : QString();
        return remembered.isEmpty() ? TfrmDockFileBrowser::HomeFolder() : remembered;
    };
}
