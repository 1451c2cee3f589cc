#include "codeinsight/ui/registercodeinsightpart.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/ui/codeexplorerpanel.h"
#include "codeinsight/ui/codebeautifiercommands.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/codenavigationcommands.h"
#include "codeinsight/ui/codeinspectorpanel.h"
#include "codeinsight/ui/codelistcombos.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/syntaxcheckwiring.h"
#include "platform/ui/statuslabel.h"

#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

namespace {
// The built-in definitions lie in "Data" beside the program, where the build and the
// installed program put them.
QString DataFolder()
{
    const QString folder = ProgramFolder.isEmpty() ? ExecutableFolder() : ProgramFolder;
    return QDir(folder).filePath(QStringLiteral("Data"));
}
} // namespace

void RegisterCodeInsightPart(IMainWindowHost &host)
{
    auto services =
        std::make_shared<TCodeInsightServices>(DataFolder(), host.Window(), host.Services());
    host.Services().CodeInsight = services.get();
    // The program folder is known once the window has fixed its folders.
    TCodeInsightServices *insight = services.get();
    // An accepted attribute name gets its pair of quotes while the tag completion switch
    // is on.
    insight->Manager().AttributeQuotes = [&host] {
        return host.Settings().value(Settings::chkHtmlAuto_Checked);
    };
    // With the data folder known the parse thread reads the PHP built-ins while the window
    // is made: the first list need not wait for them.
    host.AddStepHandler(TMainFormStep::CreateFolders, [insight] {
        insight->Manager().Manager().SetDataDir(DataFolder());
        insight->Manager().Manager().PreloadPhpBuiltIns();
    });
    // The parse indicator: "Parsing..." on the status bar while the parse thread works.
    QWidget *window = host.Window();
    host.AddStepHandler(TMainFormStep::CreateEnd, [insight, window] {
        auto *bar = window->findChild<QStatusBar *>(QStringLiteral("StatusBar"));
        if (!bar)
            return;
        // It keeps the room of its text while it is empty, so that the status bar's
        // other items stay where they are as parses start and end.
        const QString text = QStringLiteral("Parsing...");
        QPointer<TStatusLabel> label = new TStatusLabel(bar);
        label->setObjectName(QStringLiteral("ParsingLabel"));
        label->SetReservedTexts({text});
        bar->addPermanentWidget(label);
        insight->Manager().AddThreadStatusHandler([label, text](bool working) {
            if (label)
                label->SetText(working ? text : QString());
        });
    });
    TSyntaxCheckWiring::Register(host, insight->Manager());
    // Declarations and documentation blocks: the Edit and PHP menus, the Declarations toolbar.
    services->Navigation = new TCodeNavigationCommands(host, insight->Manager());
    // The code explorer and the HTML inspector docks.
    auto *explorer = new TCodeExplorerPanel(insight->Manager(), &host);
    host.AddDockPanel(QStringLiteral("frmDockCodeExplorer"), QStringLiteral("Code Explorer"),
                      explorer);
    insight->Manager().OnExplorerOptions =
        [panel = QPointer<TCodeExplorerPanel>(explorer)](const TCodeExplorerOptions &options) {
            if (panel)
                panel->SetOptions(options);
        };
    TCodeManager &manager = insight->Manager().Manager();
    std::function<void()> otherParsed = manager.OnCurrentParsed;
    manager.OnCurrentParsed = [otherParsed, panel = QPointer<TCodeExplorerPanel>(explorer)] {
        if (otherParsed)
            otherParsed();
        if (panel)
            panel->Refresh();
    };
    // A closed current editor leaves no current file, and no parse report either.
    auto otherHook = manager.OnHookEditor;
    manager.OnHookEditor = [otherHook, panel = QPointer<TCodeExplorerPanel>(explorer)](
                               TCodeManager::TEditor editor, bool on) {
        if (otherHook)
            otherHook(editor, on);
        if (!on && panel)
            QTimer::singleShot(0, panel, [panel] {
                if (panel)
                    panel->Refresh();
            });
    };
    // The PHP toolbar's classes and functions of the file the explorer shows.
    auto *lists = new TCodeListCombos(insight->Manager());
    host.Toolbar(QStringLiteral("ToolbarPHP"))->addWidget(lists);
    lists->ActiveEditor = [&host]() -> EditorControl * {
        IHostDocument *active = host.DocumentHost().ActiveDocument();
        return active ? active->Editor() : nullptr;
    };
    explorer->OnTreeUpdated = [lists = QPointer<TCodeListCombos>(lists)](const QString &file) {
        if (lists)
            lists->Refill(file);
    };
    // The inspector follows the editor only while it shows, and takes the active one as
    // it shows: made when first shown, it has nothing to catch up on.
    auto inspector = std::make_shared<QPointer<TCodeInspectorPanel>>();
    host.AddDockPanel(QStringLiteral("frmCodeInspector"), QStringLiteral("Code Inspector"),
                      [&host, insight, inspector]() -> QWidget * {
                          auto *panel = new TCodeInspectorPanel;
                          panel->AttributeValuesFile = [insight] {
                              return QDir(insight->Manager().Manager().DataDir())
                                  .filePath(QStringLiteral("html_attr.xml"));
                          };
                          panel->ActiveEditor = [&host]() -> EditorControl * {
                              IHostDocument *active = host.DocumentHost().ActiveDocument();
                              return active ? active->Editor() : nullptr;
                          };
                          *inspector = panel;
                          return panel;
                      });
    insight->OnInspectorEditor = [inspector](EditorControl *editor) {
        if (TCodeInspectorPanel *panel = *inspector)
            panel->SetEditor(editor);
    };
    host.Keep(services);
    // The PHP beautifier: its commands, its profiles read at start and written at exit.
    auto beautifier = std::make_shared<TCodeBeautifierCommands>(host);
    insight->Beautifier = beautifier.get();
    TCodeBeautifierCommands *b = beautifier.get();
    const auto profilesFile = [] { return SettingsFolder + QStringLiteral("phpCodeBeautifer.xml"); };
    host.AddStepHandler(TMainFormStep::CreateBeautifier,
                        [b, profilesFile] { b->LoadProfiles(profilesFile()); });
    host.AddStepHandler(TMainFormStep::DestroyDocuments,
                        [b, profilesFile] { b->SaveProfiles(profilesFile()); });
    host.Keep(beautifier);
}
