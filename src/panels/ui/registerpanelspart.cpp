#include "panels/ui/registerpanelspart.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "authoring/api/iinsertionchannel.h"
#include "base/listfiles.h"
#include "base/programfolders.h"
#include "panels/ui/databasepanels.h"
#include "panels/ui/dlgapplication.h"
#include "panels/ui/dlgspreadbuttons.h"
#include "panels/ui/filebrowserpart.h"
#include "panels/ui/frmcodelibrary.h"
#include "panels/ui/frmfileassociation.h"
#include "panels/ui/frmtodobuggrid.h"
#include "panels/ui/panelmenucommands.h"
#include "panels/ui/panelservices.h"
#include "panels/ui/phpmanualcommands.h"
#include "panels/ui/websearchtoolbar.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QWidget>

#include <memory>

void RegisterPanelsPart(IMainWindowHost &host)
{
    auto services = std::make_shared<TPanelServices>(host);
    host.Keep(services);
    host.Services().Panels = services.get();

    TPanelServices *panels = services.get();
    TfrmCodeLibrary::Register(host);
    TfrmTodoBugGrid::Register(host);
    // The application list is read when its dialog opens; a damaged one is kept and
    // reported at start, before the dialog could save over it.
    host.AddStepHandler(TMainFormStep::RestoreSettings, [] {
        TListRows rows;
        LoadApplicationList(rows, SettingsFolder, QStringLiteral("applications.xml"),
                            &StartupDamagedFiles());
    });
    RegisterFileBrowserPanels(host, *panels);
    host.Menu(QStringLiteral("MenuTools"), QStringLiteral("&Tools"));
    host.AddAction(QStringLiteral("MenuTools"), QStringLiteral("btnToolsFileAssc"),
                   QStringLiteral("File Associations..."), {}, [&host] {
                       TfrmFileAssociation dialog(QCoreApplication::applicationFilePath(),
                                                  SettingsFolder, host.Window());
                       dialog.exec();
                   });
    host.AddAction(QStringLiteral("MenuTools"), QStringLiteral("btn_application_manager"),
                   QStringLiteral("Application Manager..."), {}, [&host] {
                       Tdlg_application dialog(SettingsFolder, host.Window());
                       // Only a saved local file can be handed to a program.
                       IHostDocument *document = host.DocumentHost().ActiveDocument();
                       if (document && !document->IsRemote() &&
                           QFileInfo(document->FileName()).isFile())
                           dialog.CurrentFile = QFileInfo(document->FileName()).absoluteFilePath();
                       dialog.exec();
                   });
    // The badges are written through the insertion channel; without it there is no item.
    host.AddStepHandler(TMainFormStep::CreateEnd, [&host] {
        if (!host.Services().Insertion)
            return;
        host.AddAction(QStringLiteral("MenuHelp"), QStringLiteral("btnSpreadVelmora"),
                       QStringLiteral("Spread Velmora 8"), {}, [&host] {
                           TdlgSpreadButtons dialog(
                               [&host](const QString &code) {
                                   if (IInsertionChannel *channel = host.Services().Insertion)
                                       channel->MemoInsert(code);
                               },
                               host.Window());
                           dialog.exec();
                       });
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
    // The "Web" toolbar, and the Edit menu's matching tag and bookmark clearing.
    new TWebSearchToolbar(host);
    new TPanelMenuCommands(host);
    RegisterDatabasePanels(host);
    // The PHP manual panel, its lookups and the Help menu's references.
    auto manual = std::make_shared<TPhpManualCommands>(host);
    host.Keep(manual);
    panels->PhpManual = manual.get();
}
