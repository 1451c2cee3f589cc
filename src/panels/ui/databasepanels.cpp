#include "panels/ui/databasepanels.h"

#include "app/api/mainwindowhost.h"
#include "base/settingsstore.h"
#include "panels/ui/frmdockdatabaseconnections.h"
#include "panels/ui/frmdockdb.h"

#include <QAction>
#include <QDockWidget>

void RegisterDatabasePanels(IMainWindowHost &host)
{
    auto *connections = new TfrmDockDatabaseConnections(host, host.Window());
    host.AddDockPanel(QStringLiteral("frmDockDatabaseConnections"),
                      QStringLiteral("Database Connections"), connections);
    // The settings folder and the password key are known once the settings are read.
    host.AddStepHandler(TMainFormStep::ShowPanels,
                        [connections] { connections->LoadConnections(); });

#ifdef VELMORA_DATABASE_PAGE
    auto *page = new TfrmDockDB(host, host.Window());
    QDockWidget *dock = host.AddDockPanel(QStringLiteral("frmDockDB_1"),
                                          QStringLiteral("Database Management"), page);
    QObject::connect(dock, &QDockWidget::visibilityChanged, page, [page](bool visible) {
        if (visible)
            page->PanelShown();
    });
    host.AddAction({}, QStringLiteral("actLoadDB"), {}, {}, [page] { page->LoadDB(); });
    // A new address from the preferences shows at once while the panel is open.
    QObject::connect(&host.Settings(), &TSettingsStore::changed, page, [dock, page](int index) {
        if (index == Settings::edt_database_Text.index && dock->isVisible())
            page->PanelShown();
    });
    host.Menu(QStringLiteral("MenuTools"), QStringLiteral("&Tools"));
    host.AddAction(QStringLiteral("MenuTools"), QStringLiteral("btn_phpmyadmin"),
                   QStringLiteral("phpMyAdmin..."), {}, [dock, page] {
                       dock->show();
                       dock->raise();
                       page->LoadDB();
                   });
#endif
}
