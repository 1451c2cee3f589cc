#include "panels/ui/databasepanels.h"

#include "app/api/deferredpanel.h"
#include "app/api/mainwindowhost.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "base/userfiles.h"
#include "panels/databaseconnections.h"
#include "panels/ui/frmdockdatabaseconnections.h"
#include "panels/ui/frmdockdb.h"

#include <QAction>
#include <QDir>
#include <QDockWidget>

void RegisterDatabasePanels(IMainWindowHost &host)
{
    // The settings folder and the password key are known once the settings are read;
    // a panel made before then reads its list then, one made later at once. Made when
    // first shown, or at the start where its list is there to read.
    auto settingsRead = std::make_shared<bool>(false);
    auto connections = std::make_shared<TDeferredPanel<TfrmDockDatabaseConnections>>(
        host, QStringLiteral("frmDockDatabaseConnections"), QStringLiteral("Database Connections"),
        [&host, settingsRead] {
            auto *panel = new TfrmDockDatabaseConnections(host, host.Window());
            if (*settingsRead)
                panel->LoadConnections();
            return panel;
        });
    host.Keep(connections);
    host.AddStepHandler(TMainFormStep::ShowPanels, [connections, settingsRead] {
        *settingsRead = true;
        const QString list = QDir(SettingsFolder).filePath(TDatabaseConnections::fileName());
        if (connections->Made() || TUserFiles::Check(list, nullptr) != TFileRead::Missing)
            connections->Get()->LoadConnections();
    });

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
