/*
 * Connects the debugger to the main window. It creates the runner, then the controller that uses
 * it, then the services built from both, and gives the last two to the host to keep. After that it
 * adds the Debug menu commands, which call the runner directly, and the Page View submenu. The
 * commands that need a document are collected by name at the end, so they must have been added by
 * then.
 */
#include "debugger/ui/registerdebuggerpart.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/programfolders.h"
#include "debugger/ui/debugcontroller.h"
#include "debugger/ui/debuggerservices.h"
#include "debugger/ui/scriptrunner.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QPointer>

namespace {
const QString kDebugMenu = QStringLiteral("MenuItemDebug");

// The Page View items of the View menu.
void addPageView(IMainWindowHost &host, TScriptRunner *runner)
{
    QMenu *pages = host.Menu(QStringLiteral("MenuItemView"))->addMenu(QStringLiteral("Page View"));
    pages->setObjectName(QStringLiteral("MenuItemPageView"));
    struct Item
    {
        const char *name;
        const char *caption;
        QKeySequence key;
    };
    const Item items[] = {
        {"MenuItemPageViewCode", "Code", QKeySequence(Qt::SHIFT | Qt::Key_F1)},
        {"MenuItemPageViewRun", "Run", QKeySequence(Qt::SHIFT | Qt::Key_F2)},
        {"MenuItemPageViewLocalhost", "Localhost", QKeySequence(Qt::SHIFT | Qt::Key_F4)},
    };
    QList<QAction *> actions;
    for (const Item &item : items) {
        // The handler is left empty, since the three items do different things and are connected
        // after the loop by their place in the list.
        QAction *action = host.AddAction(QString(), QLatin1String(item.name),
                                         QLatin1String(item.caption), item.key, {});
        action->setCheckable(true);
        pages->addAction(action);
        actions << action;
    }
    // The runner is the context of these connections, so they end when it is destroyed. The host
    // is held by reference and must live at least that long.
    QObject::connect(actions[0], &QAction::triggered, runner, [&host] {
        if (IHostDocument *doc = host.DocumentHost().ActiveDocument())
            doc->ShowCodeView();
    });
    QObject::connect(actions[1], &QAction::triggered, runner,
                     [runner] { runner->PreviewInBrowser(TScriptRunner::Internal); });
    QObject::connect(actions[2], &QAction::triggered, runner,
                     [runner] { runner->PreviewLocalhost(TScriptRunner::Internal); });
    // The list is copied into the lambda because the local one is gone once this function returns,
    // while the handler goes on being called.
    const auto update = [&host, actions] {
        IHostDocument *doc = host.DocumentHost().ActiveDocument();
        for (QAction *a : actions)
            a->setEnabled(doc != nullptr);
        // With a document open exactly one of Code and Run is ticked, and with none neither is. A
        // click flips the tick of a checkable action by itself, so the ticks are set again from
        // the document's real view.
        actions[0]->setChecked(doc && !doc->IsPreviewShown());
        actions[1]->setChecked(doc && doc->IsPreviewShown());
    };
    // The same update serves the opening of the menu and the host's own state refresh, so the
    // shortcuts are enabled or disabled even if the menu is not opened.
    QObject::connect(pages, &QMenu::aboutToShow, runner, update);
    host.AddCommandStateHandler(update);
}
} // namespace

void RegisterDebuggerPart(IMainWindowHost &host)
{
    // The runner lives with the dock of the panel it fills; the window clears the
    // services before its panels go.
    auto *run = new TScriptRunner(host);
    // The step may come after the runner is destroyed; the QPointer is then null and the handler
    // does nothing. SettingsFolder is read when the step runs, not now, and an empty one means no
    // journal is kept.
    QPointer<TScriptRunner> runner = run;
    host.AddStepHandler(TMainFormStep::RestoreSettings, [runner] {
        if (runner && !SettingsFolder.isEmpty())
            runner->KeepJournal(SettingsFolder);
    });
    // The debug commands come first in the Debug menu; the listener goes before
    // the services that reach it.
    auto *debug = new TDebugController(host, run);
    // The host's shared pointer is what deletes the controller.
    host.Keep(std::shared_ptr<TDebugController>(debug, [](TDebugController *c) { delete c; }));
    auto services = std::make_shared<TDebuggerServices>(*run, *debug);
    host.Keep(services);
    // This is a plain pointer that owns nothing; it relies on the shared pointer handed to Keep
    // just before.
    host.Services().Debugger = services.get();

    host.Menu(kDebugMenu)->addSeparator();
    // The Page View item "Run" makes the same call, so a change to what it does should be made in
    // both places.
    host.AddAction(kDebugMenu, QStringLiteral("MenuItemRunDebug"), QStringLiteral("Run"),
                   QKeySequence(Qt::ALT | Qt::Key_F9),
                   [run] { run->PreviewInBrowser(TScriptRunner::Internal); });
    host.AddAction(kDebugMenu, QStringLiteral("MenuItemRunDebugParameters"),
                   QStringLiteral("Run with Parameters..."), QKeySequence(Qt::SHIFT | Qt::Key_F9),
                   [run] { run->RunScript(true, TScriptRunner::Internal); });
    host.AddAction(kDebugMenu, QStringLiteral("acDebugRunWithoutDebugger"),
                   QStringLiteral("Run without debugger"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F9),
                   [run] { run->RunWithoutDebugger(false); });
    host.AddAction(kDebugMenu, QStringLiteral("btn_SyntaxCheck"), QStringLiteral("Syntax Check"),
                   QKeySequence(Qt::CTRL | Qt::Key_F9), [run] { run->PhpSyntaxCheck(); });
    // Any run or check can be ended by the user; runs have no time limit unless
    // the preferences set one.
    QAction *stop =
        host.AddAction(kDebugMenu, QStringLiteral("acRunStop"), QStringLiteral("Stop Run"),
                       QKeySequence(), [run] { run->Stop(); });
    // Nothing runs yet, so the item starts disabled and follows the runner's signals.
    stop->setEnabled(false);
    QObject::connect(run, &TScriptRunner::Started, stop, [stop] { stop->setEnabled(true); });
    // The runner is asked instead of simply disabling the item: if IsRunning still reports a run
    // when Finished arrives, that run can still be stopped.
    QObject::connect(run, &TScriptRunner::Finished, stop,
                     [stop, run] { stop->setEnabled(run->IsRunning()); });
    host.Menu(kDebugMenu)->addSeparator();
    // Alt+P opens the PHP menu.
    host.AddAction(kDebugMenu, QStringLiteral("acDebugProfiling"), QStringLiteral("Profiler"),
                   QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), [run] { run->Profile(false); });
    host.AddAction(kDebugMenu, QStringLiteral("acDebugProfilingParameter"),
                   QStringLiteral("Profiler with Parameters..."), QKeySequence(),
                   [run] { run->Profile(true); });
    host.Menu(kDebugMenu)->addSeparator();
    host.AddAction(kDebugMenu, QStringLiteral("MenuItemDebugPhpIni"),
                   QStringLiteral("Open Configuration File \"php.ini\""), QKeySequence(),
                   [run] { run->OpenPhpIni(); });
    addPageView(host, run);

    // Runs, checks and profiles are of the active document.
    QList<QAction *> runs;
    // These names must match the ones given to AddAction above; renaming a command means changing
    // both. Stop Run and the php.ini command are left out, as neither works on the active
    // document.
    for (const char *name :
         {"MenuItemRunDebug", "MenuItemRunDebugParameters", "acDebugRunWithoutDebugger",
          "btn_SyntaxCheck", "acDebugProfiling", "acDebugProfilingParameter"})
        runs << host.Action(QLatin1String(name));
    host.AddDocumentCommands(runs);
}
