#include "panels/ui/registerpanelspart.h"

#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/programfolders.h"
#include "panels/ui/databasepanels.h"
#include "panels/ui/frmfileassociation.h"
#include "panels/ui/panelservices.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QWidget>

#include <memory>

void RegisterPanelsPart(IMainWindowHost &host)
{
    auto services = std::make_shared<TPanelServices>(host);
    host.Keep(services);
    host.Services().Panels = services.get();

    TPanelServices *panels = services.get();
    host.Menu(QStringLiteral("MenuTools"), QStringLiteral("&Tools"));
    host.AddAction(QStringLiteral("MenuTools"), QStringLiteral("btnToolsFileAssc"),
                   QStringLiteral("File Associations..."), {}, [&host] {
                       TfrmFileAssociation dialog(QCoreApplication::applicationFilePath(),
                                                  SettingsFolder, host.Window());
                       dialog.exec();
                   });
    // The code-insight settings reach their components only by this push.
    host.AddAction({}, QStringLiteral("actSetCodeManagerCompletionOptions"), {}, {},
                   [panels] { panels->SetCompletionOptions(); });
    host.AddStepHandler(TMainFormStep::ShowPanels, [panels] { panels->SetCompletionOptions(); });
    host.AddAction(QStringLiteral("MenuTools"), QStringLiteral("MenuItemOptionsPreferences"),
                   QStringLiteral("&Preferences..."), QKeySequence(QStringLiteral("Ctrl+E")),
                   [&host, panels] {
                       panels->ShowPreferences({});
                       // Whichever way the dialog closed: it may have changed
                       // engine options live, and the stored ones rule.
                       if (auto *apply = host.Window()->findChild<QAction *>(
                               QStringLiteral("ApplyPreferences"), Qt::FindDirectChildrenOnly))
                           apply->trigger();
                   });
    RegisterDatabasePanels(host);
}
