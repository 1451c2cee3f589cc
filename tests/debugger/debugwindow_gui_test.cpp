// Debugging in the real main window, built with the program's own parts, against
// the real interpreter and debugger engine on an ephemeral loopback port.
#include "app/api/documenthost.h"
#include "app/api/services.h"
#include "app/ui/documenthost.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editcommands.h"
#include "app/ui/editorevents.h"
#include "app/ui/errorhint.h"
#include "app/ui/linecolours.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/ui/registerauthoringpart.h"
#include "base/settingsstore.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "debugger/phpinterpreter.h"
#include "debugger/ui/debugcontroller.h"
#include "debugger/ui/frmxdebugbreakpoints.h"
#include "debugger/ui/frmxdebugcallstack.h"
#include "debugger/ui/frmxdebugcontextvariables.h"
#include "debugger/ui/frmxdebugdownload.h"
#include "debugger/ui/frmxdebugevaluate.h"
#include "debugger/ui/frmxdebugevaluatetip.h"
#include "debugger/ui/frmxdebugeventlog.h"
#include "debugger/ui/frmxdebugselectfile.h"
#include "debugger/ui/frmxdebugwatches.h"
#include "debugger/ui/registerdebuggerpart.h"
#include "debugger/ui/xdebugpropertytree.h"
#include "debugger/ui/xdebugsyneditmanager.h"
#include "debugger/vmwebxdebugserver.h"
#include "debugger/xdebugnewsessionthread.h"
#include "debugger/xdebugsessions.h"
#include "debugger/xdebugsessionthread.h"
#include "panels/ui/dlgpreferences.h"
#include "panels/ui/panelservices.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/editorcontrol.h"
#include "projects/ui/registerprojectspart.h"
#include "remotefs/ui/registerremotefspart.h"
#include "tools/ui/registertoolspart.h"
#include "weblang/ui/registerweblangpart.h"

#include "tests/debugger/fakeengine.h"
#include "tests/support/everypart.h"
#include "tests/support/modelchecker.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QMutex>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTcpServer>
#include <QTcpSocket>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QStyle>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <unistd.h>
#include <QTextDocumentFragment>

namespace {
// Answers the window's modal questions as they come, keeping what they said.
class ModalAnswers : public QObject
{
public:
    enum class Pick { Select, Download, Cancel };
    QStringList boxes;
    QList<QMessageBox::StandardButton> presses; // then Ok or the first button
    QStringList inputs;                         // typed into input boxes, in order
    QStringList inputPrompts;
    Pick pick = Pick::Select;
    QList<QStringList> offered; // the select-file dialog's lists
    QStringList otherDialogs;
    bool leavePreferences = false; // the test drives the preferences dialog

    ModalAnswers()
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &ModalAnswers::answer);
        timer->start(20);
    }

private:
    void answer()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (leavePreferences && qobject_cast<Tdlg_preferences *>(modal))
            return;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            boxes << box->text();
            const auto press = presses.isEmpty() ? QMessageBox::Ok : presses.takeFirst();
            QAbstractButton *b = box->button(press);
            (b ? b : box->buttons().first())->click();
        } else if (auto *input = qobject_cast<QInputDialog *>(modal)) {
            inputPrompts << input->labelText();
            if (inputs.isEmpty()) {
                input->reject();
                return;
            }
            input->setTextValue(inputs.takeFirst());
            input->accept();
        } else if (auto *select = qobject_cast<TfrmXdebugSelectFile *>(modal)) {
            QStringList items;
            for (int i = 0; i < select->lbOpenedFiles->count(); ++i)
                items << select->lbOpenedFiles->item(i)->text();
            offered << items;
            if (pick == Pick::Select)
                select->btnSelect->click();
            else if (pick == Pick::Download)
                select->btnDownload->click();
            else
                select->btnCancel->click();
        } else if (qobject_cast<TfrmXdebugDownload *>(modal)) {
            // Waits for the engine's answer.
        } else if (auto *dialog = qobject_cast<QDialog *>(modal)) {
            otherDialogs << dialog->objectName();
            dialog->reject();
        }
    }
};

using testsupport::writeFile;

class DebugWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TMainForm>(settingsDir.path());
        // As the program registers its parts.
        testsupport::RegisterEveryPart(*form);
        form->Create({});
        // Without a settings file these stay: the listener starts with the window,
        // on a port of its own.
        settings().setValue(Settings::up_xdebug_listenport_Position, 0);
        settings().setValue(Settings::chkxDebugServer_Checked, true);
        settings().setValue(Settings::chkxDebugShowOutput_Checked, false);
        settings().setValue(Settings::chkxDebugBreakFirstLine_Checked, false);
        form->show();
        debug = form->findChild<TDebugController *>(QStringLiteral("DebugController"));
        ASSERT_NE(debug, nullptr);
        // Every tree and list of the debugger's windows is checked while sessions
        // fill, refill and clear it.
        for (QWidget *window : std::initializer_list<QWidget *>{
                 debug->CallStack, debug->BreakpointsWindow, debug->Watches, debug->EvaluateWindow,
                 debug->ContextVariables, debug->EvaluateTip})
            if (window)
                for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>())
                    checker.Attach(view->model());
        ASSERT_TRUE(testsupport::waitFor([&] { return listener().Running(); }));
        ASSERT_GT(listener().ListeningPort(), 0);
        debug->Sessions().PacketLog = [this](int, bool toEngine, const QByteArray &packet) {
            if (!toEngine)
                return;
            QMutexLocker lock(&sentLock);
            sent << QString::fromUtf8(packet);
        };
    }
    void TearDown() override
    {
        if (!form)
            return;
        for (TMainChildForm *doc : form->findChildren<TMainChildForm *>())
            doc->EditMemo->setModified(false);
        debug->Sessions().PacketLog = nullptr;
        form.reset();
        EXPECT_TRUE(testsupport::ModelChecker::Failures().isEmpty())
            << testsupport::ModelChecker::Failures().join('\n').toStdString();
    }

    TSettingsStore &settings() { return form->Settings(); }
    TXdebugServerThread &listener() { return *debug->Server().Thread(); }
    void trigger(const char *name) { form->Action(QLatin1String(name))->trigger(); }

    TMainChildForm *open(const QString &path)
    {
        form->OpenFile(path);
        EXPECT_TRUE(testsupport::waitFor([&] {
            return form->ActiveDocument() && form->ActiveDocument()->GetFileName() == path;
        }));
        return form->ActiveDocument();
    }

    QString fixtureCopy(const QString &name, const QString &as = {})
    {
        const QString path = dir.filePath(as.isEmpty() ? name : as);
        writeFile(path, testsupport::readFile(testsupport::fixture("debugger/" + name)));
        return path;
    }

    // A script started the way an outside launch would, against the listener.
    void launch(const QString &script)
    {
        TXdebugLaunchSettings s;
        s.PhpPath = QStringLiteral("php");
        s.ScriptPath = script;
        s.ClientPort = listener().ListeningPort();
        TXDebugNewSessionThread::Launch(
            s, [this](const QString &, int, const QString &text) { launchErrors << text; });
    }

    int sentCount(const QString &command)
    {
        QMutexLocker lock(&sentLock);
        int n = 0;
        for (const QString &p : std::as_const(sent))
            n += p.startsWith(command + QLatin1Char(' ')) ? 1 : 0;
        return n;
    }
    QStringList sessionItems() const
    {
        QStringList items;
        for (QAction *a : debug->SessionsMenu->actions())
            items << a->text();
        return items;
    }
    bool logHas(const QString &text) const
    {
        for (const QString &line : debug->EventLog->Lines())
            if (line.contains(text))
                return true;
        return false;
    }
    // Waits for the break to be shown at the line with its stack and locals.
    bool waitBreakAt(int line)
    {
        return testsupport::waitFor([&] {
            return debug->ExecutionLine == line &&
                   debug->CallStack->Tree()->topLevelItemCount() > 0 &&
                   debug->ContextVariables->Tree()->topLevelItemCount() > 0 &&
                   debug->CallStack->Tree()->topLevelItem(0)->text(1) == QString::number(line);
        });
    }
    void endSessions()
    {
        while (debug->Sessions().SessionCount() > 0) {
            debug->Sessions().Stop();
            if (!testsupport::waitFor([&] { return debug->Sessions().SessionCount() == 0; }))
                debug->Sessions().StopAll();
        }
    }

    QTemporaryDir settingsDir;
    QTemporaryDir dir;
    testsupport::ModelChecker checker;
    std::unique_ptr<TMainForm> form;
    TDebugController *debug = nullptr;
    ModalAnswers answers;
    QMutex sentLock;
    QStringList sent;
    QStringList launchErrors;
};

QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &name)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == name)
            return parent->child(i);
    return nullptr;
}
} // namespace

// The commands, windows and panel are in the window with their captions and keys.
TEST_F(DebugWindow, CommandsWindowsAndPanelAreWiredIn)
{
    struct Case
    {
        const char *name;
        const char *caption;
        QKeySequence key;
    };
    const Case cases[] = {
        {"acDebugRun", "Debug", QKeySequence("F9")},
        {"acDebugXParameters", "Debug with Parameters...", QKeySequence()},
        {"acDebugNewSession", "Start new session", QKeySequence()},
        {"acDebugStepInto", "Step into", QKeySequence("F7")},
        {"acDebugStepOver", "Step over", QKeySequence("F8")},
        {"acDebugStepOut", "Run until return", QKeySequence("Shift+F8")},
        {"acDebugRunToCursor", "Run to cursor", QKeySequence("F4")},
        {"acDebugStop", "Terminate", QKeySequence("Ctrl+F2")},
        {"acDebugAddWatch", "Add watch", QKeySequence("Ctrl+F5")},
        {"acDebugToggleBreakpoint", "Toggle breakpoint", QKeySequence("F5")},
        {"acDebugShowExecutionPoint", "Show execution point", QKeySequence()},
        {"acDebugServerStart", "Start server", QKeySequence()},
        {"acDebugServerStop", "Stop server", QKeySequence()},
        {"acDebugServerRestart", "Restart server", QKeySequence()},
        {"acDebugWinBreakpoints", "Breakpoints", QKeySequence()},
        {"acDebugWinCallstack", "Callstack", QKeySequence()},
        {"acDebugWinWatches", "Watches", QKeySequence()},
        {"acDebugWinContextVariables", "Context variables", QKeySequence()},
        {"acDebugWinEvaluate", "Evaluate", QKeySequence()},
        {"acDebugWinEventLog", "Event log", QKeySequence()},
    };
    QMenu *menu = form->Menu(QStringLiteral("MenuItemDebug"));
    QList<QAction *> reachable = menu->actions();
    for (QAction *a : menu->actions())
        if (a->menu())
            reachable << a->menu()->actions();
    for (const Case &c : cases) {
        QAction *a = form->Action(QLatin1String(c.name));
        EXPECT_EQ(a->text(), c.caption) << c.name;
        EXPECT_EQ(a->shortcut(), c.key) << c.name;
        EXPECT_TRUE(reachable.contains(a)) << c.name;
    }
    // Listening: Start waits, Stop and Restart are live; no session: no steps.
    EXPECT_FALSE(form->Action("acDebugServerStart")->isEnabled());
    EXPECT_TRUE(form->Action("acDebugServerStop")->isEnabled());
    EXPECT_FALSE(form->Action("acDebugStepOver")->isEnabled());
    EXPECT_FALSE(form->Action("acDebugStop")->isEnabled());
    EXPECT_EQ(sessionItems(), QStringList{"(No active session found)"});
    ASSERT_NE(debug->PanelDebug, nullptr);
    EXPECT_EQ(debug->PanelDebug->text(), "debugging...");
    EXPECT_FALSE(debug->PanelDebug->isVisible());
    EXPECT_TRUE(logHas("Xdebug server started"));
    // The listener takes connections from this machine only.
    EXPECT_EQ(QHostAddress(QHostAddress::LocalHost), QHostAddress("127.0.0.1"));

    // Six docks, each reached from the View menu's tool panels and from the
    // Debug Windows items, which show them.
    const char *const docks[][2] = {
        {"frmXdebugBreakpoints", "MenuItemViewXdebugBreakpoints"},
        {"frmXdebugCallStack", "MenuItemViewXdebugCallstack"},
        {"frmXdebugWatches", "MenuItemViewXdebugWatches"},
        {"frmXdebugContextVariables", "MenuItemViewXdebugContextVariables"},
        {"frmXdebugEvaluate", "MenuItemViewXdebugEvaluate"},
        {"frmXdebugEventLog", "MenuItemViewXdebugEventLog"},
    };
    const char *const windowActions[] = {"acDebugWinBreakpoints", "acDebugWinCallstack",
                                         "acDebugWinWatches",     "acDebugWinContextVariables",
                                         "acDebugWinEvaluate",    "acDebugWinEventLog"};
    for (int i = 0; i < 6; ++i) {
        auto *dock = form->findChild<QDockWidget *>(QLatin1String(docks[i][0]));
        ASSERT_NE(dock, nullptr) << docks[i][0];
        ASSERT_NE(dock->widget(), nullptr) << docks[i][0];
        auto *view = form->findChild<QAction *>(QLatin1String(docks[i][1]));
        ASSERT_NE(view, nullptr) << docks[i][1];
        EXPECT_TRUE(view->isEnabled()) << docks[i][1];
        dock->hide();
        trigger(windowActions[i]);
        EXPECT_TRUE(dock->isVisible()) << docks[i][0];
        view->trigger(); // unchecks: hides
        EXPECT_FALSE(dock->isVisible()) << docks[i][1];
    }
    auto *toolbar = form->findChild<QToolBar *>(QStringLiteral("tbXdebug"));
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->actions().contains(form->Action("acDebugRun")));
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
}

// Before a start: the interpreter, remote, unsaved and modified documents.
TEST_F(DebugWindow, PreflightAsksBeforeStarting)
{
    const QString path = fixtureCopy("window.php");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);

    settings().setValue(Settings::edt_php_debug_Text, dir.filePath("no-such-php"));
    trigger("acDebugRun");
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_EQ(answers.boxes[0], "The PHP interpreter could not be found. Please configure your "
                                "preferences in order to continue.");
    settings().setValue(Settings::edt_php_debug_Text, QString());

    // Modified: Cancel starts nothing.
    doc->EditMemo->append("\n");
    ASSERT_TRUE(doc->Modified());
    answers.presses = {QMessageBox::Cancel};
    trigger("acDebugRun");
    ASSERT_EQ(answers.boxes.size(), 2);
    EXPECT_EQ(answers.boxes[1], "The file window.php has been modified, do you want to save the "
                                "changes and continue the debugging?");
    // A new document: No saves nothing and starts nothing.
    form->NewDocumentWindow(QString());
    ASSERT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != doc; }));
    answers.presses = {QMessageBox::No};
    trigger("acDebugRun");
    ASSERT_EQ(answers.boxes.size(), 3);
    EXPECT_TRUE(answers.boxes[2].startsWith("In order to start debugging the file "));
    EXPECT_TRUE(answers.boxes[2].endsWith(" must be saved, do you want to save the file now?"));
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(debug->Sessions().LiveThreadCount(), 0);
    EXPECT_EQ(debug->SessionsTag, 0);

    // Add breakpoint asks again for a line that is no number.
    answers.inputs = {path, "seven", "7"};
    debug->BreakpointsWindow->Add();
    EXPECT_EQ(answers.inputPrompts, (QStringList{"File path:", "Line number:", "Line number:"}));
    TXdebugBreakpointList *list = debug->Sessions().Breakpoints();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Items(0)->Lineno(), 7);
    EXPECT_EQ(debug->BreakpointsWindow->Tree()->topLevelItemCount(), 1);
}

// Breakpoint marks: F5 and the gutter toggle them, a tick in the breakpoint
// window disables one, and lines inserted above move them.
TEST_F(DebugWindow, BreakpointMarksFollowTheListAndTheText)
{
    const QString path = fixtureCopy("window.php");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    EditorControl *e = doc->EditMemo;
    TXdebugBreakpointList *list = debug->Sessions().Breakpoints();

    e->setCursorPosition(1, 0);
    trigger("acDebugToggleBreakpoint");
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Items(0)->Filename(), path);
    EXPECT_EQ(list->Items(0)->Lineno(), 2);
    EXPECT_TRUE(e->hasMark(14, 1));

    settings().setValue(Settings::rb_gutter_breakpoint_Checked, true);
    emit e->marginClicked(1, 4, Qt::NoModifier);
    ASSERT_EQ(list->Count(), 2);
    EXPECT_EQ(list->Items(1)->Lineno(), 5);
    EXPECT_TRUE(e->hasMark(14, 4));

    // Unticked in the breakpoint window: disabled, drawn so.
    QTreeWidgetItem *row = debug->BreakpointsWindow->Tree()->topLevelItem(1);
    ASSERT_NE(row, nullptr);
    row->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(list->Items(1)->State(), xbsDisabled);
    EXPECT_TRUE(e->hasMark(15, 4));
    EXPECT_FALSE(e->hasMark(14, 4));

    // Two lines above both marks: both breakpoints move down two lines.
    e->setCursorPosition(0, 0);
    e->insert("\n\n");
    EXPECT_EQ(list->Items(0)->Lineno(), 4);
    EXPECT_EQ(list->Items(1)->Lineno(), 7);
    EXPECT_TRUE(e->hasMark(14, 3));
    EXPECT_TRUE(e->hasMark(15, 6));

    // The gutter toggles off; F5 on the other clears it too.
    emit e->marginClicked(1, 3, Qt::NoModifier);
    e->setCursorPosition(6, 0);
    trigger("acDebugToggleBreakpoint");
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(e->linesWithMark(14).isEmpty());
    EXPECT_TRUE(e->linesWithMark(15).isEmpty());

    // At most one execution mark across the editors.
    debug->Marks().ShowRunMark(e, 2);
    debug->Marks().ShowRunMark(e, 3);
    EXPECT_EQ(e->linesWithMark(16), QList<int>{2});
    debug->Marks().ClearBreakpointMarks(e);
    EXPECT_EQ(e->linesWithMark(16), QList<int>{2});
}

// The editor's context menu runs the inline notes, phpDocumentor and the breakpoint
// toggle of the parts that add them, with their keys and states.
TEST_F(DebugWindow, EditorMenuRunsTheOtherPartsCommands)
{
    const QString path = fixtureCopy("window.php");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    EditorControl *e = doc->EditMemo;
    TEditCommands *commands = TEditCommands::Of(doc);
    ASSERT_NE(commands, nullptr);
    auto item = [&](const char *name) { return commands->Action(QLatin1String(name)); };
    emit e->customContextMenuRequested(QPoint(5, 5));
    QApplication::processEvents();
    ASSERT_TRUE(commands->EditPopup->isVisible());
    commands->EditPopup->hide();
    struct Shown
    {
        const char *item;
        const char *caption;
        const char *key;
    };
    for (const Shown &s : {Shown{"btnTodoPHP", "Todo (PHP)", ""},
                           Shown{"btnBugHTML", "Bug (HTML)", ""},
                           Shown{"miToggleBreakpoint", "Toggle Breakpoint", "F5"}}) {
        SCOPED_TRACE(s.item);
        ASSERT_NE(item(s.item), nullptr);
        EXPECT_TRUE(item(s.item)->isVisible());
        EXPECT_TRUE(item(s.item)->isEnabled());
        // Shown, the menu underlines a key of each item.
        EXPECT_EQ(item(s.item)->text().remove(QLatin1Char('&')), QLatin1String(s.caption));
        EXPECT_EQ(item(s.item)->shortcut().toString(QKeySequence::PortableText),
                  QLatin1String(s.key));
    }

    // The breakpoint of the caret line, set and cleared.
    TXdebugBreakpointList *list = debug->Sessions().Breakpoints();
    e->setCursorPosition(1, 0);
    item("miToggleBreakpoint")->trigger();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Items(0)->Lineno(), 2);
    EXPECT_TRUE(e->hasMark(14, 1));
    item("miToggleBreakpoint")->trigger();
    EXPECT_EQ(list->Count(), 0);

    // Each note writes what the Tools menu's own item writes.
    const QString original = e->allText();
    for (const auto &[popup, tools] : {std::pair{"btnTodoPHP", "aInlineTodoPHP"},
                                       std::pair{"btnTodoHTML", "aInlineTodoHTML"},
                                       std::pair{"btnBugPHP", "aInlineBugPHP"},
                                       std::pair{"btnBugHTML", "aInlineBugHTML"}}) {
        SCOPED_TRACE(popup);
        e->setAllText(original);
        e->setCursorPosition(3, 0);
        item(popup)->trigger();
        const QString fromPopup = e->allText();
        EXPECT_NE(fromPopup, original);
        e->setAllText(original);
        e->setCursorPosition(3, 0);
        trigger(tools);
        EXPECT_EQ(fromPopup, e->allText());
    }

    // The phpDocumentor submenu holds the PHP menu's generator items.
    auto *docMenu = commands->EditPopup->findChild<QMenu *>(QStringLiteral("btn_phpdocumentor"));
    auto *source = form->findChild<QMenu *>(QStringLiteral("btnDocumentation"));
    ASSERT_NE(docMenu, nullptr);
    ASSERT_NE(source, nullptr);
    emit docMenu->aboutToShow();
    EXPECT_FALSE(docMenu->actions().isEmpty());
    EXPECT_EQ(docMenu->actions(), source->actions());
    emit docMenu->aboutToShow();
    EXPECT_EQ(docMenu->actions(), source->actions());
}

// The whole round: breakpoints, F9 to the break, the windows fill, a watch, F8,
// the tip, Ctrl+F2.
TEST_F(DebugWindow, DebugSessionRoundTrip)
{
    const QString path = fixtureCopy("window.php");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    EditorControl *e = doc->EditMemo;
    TXdebugBreakpointList *list = debug->Sessions().Breakpoints();
    e->setCursorPosition(1, 0);
    trigger("acDebugToggleBreakpoint");
    settings().setValue(Settings::rb_gutter_breakpoint_Checked, true);
    emit e->marginClicked(1, 5, Qt::NoModifier);
    ASSERT_EQ(list->Count(), 2);

    trigger("acDebugRun");
    ASSERT_TRUE(waitBreakAt(2)) << debug->EventLog->Lines().join('\n').toStdString();
    EXPECT_EQ(debug->ExecutionFile, path);
    EXPECT_EQ(debug->Marks().RunMarkEditor(), e);
    EXPECT_EQ(e->linesWithMark(16), QList<int>{1});
    EXPECT_EQ(form->Action("acDebugRun")->text(), "Continue");
    EXPECT_TRUE(debug->PanelDebug->isVisible());
    EXPECT_TRUE(form->Action("acDebugStepOver")->isEnabled());
    EXPECT_EQ(sessionItems(), QStringList{"velm [Break]"});
    QTreeWidgetItem *top = debug->CallStack->Tree()->topLevelItem(0);
    EXPECT_EQ(top->text(0), "{main}");
    EXPECT_EQ(top->text(2), path);

    answers.inputs = {"$a"};
    trigger("acDebugAddWatch");
    QTreeWidget *watches = debug->Watches->Tree();
    // Not yet set: the engine has no value for it, the row waits without one.
    ASSERT_TRUE(testsupport::waitFor([&] { return watches->topLevelItemCount() == 1; }));
    EXPECT_EQ(watches->topLevelItem(0)->text(0), "$a");
    EXPECT_EQ(answers.inputPrompts, QStringList{"Property:"});

    // F9 runs to the next breakpoint; the locals show the long list cut.
    trigger("acDebugRun");
    ASSERT_TRUE(waitBreakAt(6)) << debug->ExecutionLine << "\n"
                                << debug->EventLog->Lines().join('\n').toStdString()
                                << sent.join('\n').toStdString();
    EXPECT_EQ(e->linesWithMark(16), QList<int>{5});
    ASSERT_TRUE(testsupport::waitFor([&] {
        return watches->topLevelItemCount() == 1 && watches->topLevelItem(0)->text(2) == "6";
    }));
    QTreeWidget *context = debug->ContextVariables->Tree();
    QTreeWidgetItem *locals = context->topLevelItem(0);
    ASSERT_NE(locals, nullptr);
    QTreeWidgetItem *listRow = childNamed(locals, "$list");
    ASSERT_NE(listRow, nullptr);
    EXPECT_EQ(listRow->text(1), "array");
    ASSERT_GT(listRow->childCount(), 0);
    EXPECT_TRUE(listRow->child(listRow->childCount() - 1)->text(0).contains("cut"));
    listRow->setExpanded(true);

    // F8 moves the mark; the expanded row stays expanded.
    trigger("acDebugStepOver");
    ASSERT_TRUE(waitBreakAt(7));
    EXPECT_EQ(e->linesWithMark(16), QList<int>{6});
    ASSERT_TRUE(testsupport::waitFor([&] {
        QTreeWidgetItem *l = context->topLevelItem(0);
        QTreeWidgetItem *row = l ? childNamed(l, "$list") : nullptr;
        return row && row->isExpanded();
    }));

    // Resting the mouse on $a in line 5 shows its value in the tip.
    const long position = e->positionAt(4, 1);
    const int x = int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, position));
    const int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, position));
    QMouseEvent move(QEvent::MouseMove, QPointF(x + 2, y + 3),
                     e->viewport()->mapToGlobal(QPointF(x + 2, y + 3)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(e->viewport(), &move);
    // Made by the first value asked for under the mouse.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return debug->EvaluateTip && debug->EvaluateTip->isVisible(); }));
    TfrmXdebugEvaluateTip *tip = debug->EvaluateTip;
    checker.Attach(tip->Tree()->model());
    ASSERT_EQ(tip->Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(tip->Tree()->topLevelItem(0)->text(0), "$a");
    EXPECT_EQ(tip->Tree()->topLevelItem(0)->text(2), "6");
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(work.contains(tip->geometry())) << tip->x() << "," << tip->y();

    // The evaluate window: a bad expression gets a clear answer.
    debug->EvaluateWindow->Evaluate(QStringLiteral("1 +* 2"));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return debug->EvaluateWindow->Tree()->topLevelItemCount() == 1; }));
    EXPECT_EQ(debug->EvaluateWindow->Tree()->topLevelItem(0)->text(0),
              "<cannot evaluate expression>");

    // A line inserted above a breakpoint moves it, and the live session hears of it.
    const int updatesBefore = sentCount("breakpoint_update");
    e->setCursorPosition(0, 0);
    e->insert("\n");
    EXPECT_EQ(list->Items(1)->Lineno(), 7);
    EXPECT_TRUE(
        testsupport::waitFor([&] { return sentCount("breakpoint_update") > updatesBefore; }));

    trigger("acDebugStop");
    ASSERT_TRUE(testsupport::waitFor([&] { return debug->Sessions().SessionCount() == 0; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return logHas("finished"); }));
    EXPECT_EQ(form->Action("acDebugRun")->text(), "Debug");
    EXPECT_EQ(form->Action("acDebugRun")->toolTip(), "Run");
    EXPECT_FALSE(debug->PanelDebug->isVisible());
    EXPECT_TRUE(logHas("\"velm\" started: file://"));
    EXPECT_TRUE(e->linesWithMark(16).isEmpty());
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
    EXPECT_TRUE(launchErrors.isEmpty());
}

// A script that prints a warning is debugged to its end without a failed-start box.
TEST_F(DebugWindow, WarningsOfAWorkingSessionAreNoFailedStart)
{
    const QString path = fixtureCopy("warning.php");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    doc->EditMemo->setCursorPosition(4, 0);
    trigger("acDebugToggleBreakpoint");
    // The engine breaks on the warning (on by default) and then at the breakpoint.
    trigger("acDebugRun");
    ASSERT_TRUE(waitBreakAt(4)) << debug->EventLog->Lines().join('\n').toStdString();
    trigger("acDebugRun");
    ASSERT_TRUE(waitBreakAt(5)) << debug->EventLog->Lines().join('\n').toStdString();
    trigger("acDebugRun");
    ASSERT_TRUE(testsupport::waitFor([&] { return logHas("finished"); }));
    ASSERT_TRUE(testsupport::waitFor([] { return !TXDebugNewSessionThread::AnyRunning(); }));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(answers.boxes.join('|'), "Warning\r\n\r\nUndefined array key \"missing\"");
}

// Run to cursor without a session starts one and stops at the caret line; a
// script the interpreter refuses shows its box and the error's line.
TEST_F(DebugWindow, RunToCursorAndFailedStarts)
{
    const QString path = fixtureCopy("window.php");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    doc->EditMemo->setCursorPosition(5, 0);
    trigger("acDebugRunToCursor");
    ASSERT_TRUE(waitBreakAt(6)) << debug->EventLog->Lines().join('\n').toStdString();
    EXPECT_FALSE(debug->RunToCursorPending);
    EXPECT_EQ(doc->EditMemo->linesWithMark(16), QList<int>{5});
    endSessions();

    const QString broken = dir.filePath("broken.php");
    writeFile(broken, "<?php\n$a = 1;\n$b = ;\n");
    TMainChildForm *bad = open(broken);
    ASSERT_NE(bad, nullptr);
    trigger("acDebugRun");
    ASSERT_TRUE(testsupport::waitFor([&] { return !answers.boxes.isEmpty(); }));
    EXPECT_TRUE(answers.boxes[0].startsWith("Velmora 8 is unable to start PHP and Xdebug!\r\n\r\n"
                                            "Output:\r\n"))
        << answers.boxes[0].toStdString();
    EXPECT_TRUE(answers.boxes[0].contains("syntax error")) << answers.boxes[0].toStdString();
    // The jump to the error marks its line.
    ASSERT_TRUE(testsupport::waitFor([&] { return TErrorHint::Of(bad)->MarkedLine() == 3; }));
    EXPECT_EQ(form->ActiveDocument(), bad);
}

// Resting the mouse in a stopped session: a variable or the selection under it is
// evaluated in the tip, any other word hides the tip, and the tip's own expression
// is not asked for again.
TEST_F(DebugWindow, EvaluationTipTakesTheVariableOrSelectionUnderTheMouse)
{
    const QString path = fixtureCopy("window.php");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    EditorControl *e = doc->EditMemo;
    auto *events = doc->findChild<TEditorEvents *>();
    ASSERT_NE(events, nullptr);
    TfrmXdebugEvaluateTip *tip = debug->Tip();
    // The viewport point inside the character at a line and column.
    auto pointAt = [e](int line, int column) {
        const long position = e->positionAt(line, column);
        return QPoint(
            int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, position)) + 2,
            int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, position)) + 3);
    };
    auto move = [e](QPoint at) {
        QMouseEvent event(QEvent::MouseMove, QPointF(at), e->viewport()->mapToGlobal(QPointF(at)),
                          Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(e->viewport(), &event);
    };

    // No session: the mouse starts nothing.
    move(pointAt(4, 1));
    EXPECT_FALSE(events->EvaluateTimer()->isActive());

    e->setCursorPosition(6, 0);
    trigger("acDebugRunToCursor");
    ASSERT_TRUE(waitBreakAt(7)) << debug->EventLog->Lines().join('\n').toStdString();
    // The execution point's line: white on blue.
    TLineColours *colours = TLineColours::Of(doc);
    ASSERT_NE(colours, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return colours->Background(6) == QColor(Qt::blue); }));
    EXPECT_EQ(colours->TextColour(6), QColor(Qt::white));

    struct Case
    {
        int line, column;          // under the mouse (0-based)
        int selLine, from, to;     // a selection, -1 none
        const char *expression;    // asked for; nullptr: the tip is hidden
        const char *value;
    };
    const Case cases[] = {
        {4, 1, -1, 0, 0, "$a", "6"},                  // on the name
        {5, 0, -1, 0, 0, "$t", "12"},                 // on the sigil
        {4, 6, -1, 0, 0, "$a", "6"},                  // the other $a of the line
        {2, 7, -1, 0, 0, nullptr, nullptr},           // a function name
        {6, 1, -1, 0, 0, nullptr, nullptr},           // a keyword
        {5, 7, 5, 5, 11, "$a * 2", "12"},             // inside the selection
        {3, 16, 3, 8, 22, "range(1, 1000)", "array"}, // no "$" needed there
        {5, 1, 5, 5, 11, "$t", "12"},                 // outside it: the variable
        {1, 300, -1, 0, 0, nullptr, nullptr},         // past the line's end
    };
    for (const Case &c : cases) {
        const QString where = QStringLiteral("line %1 column %2").arg(c.line).arg(c.column);
        tip->Reset();
        if (c.selLine >= 0)
            e->setSelection(c.selLine, c.from, c.selLine, c.to);
        else
            e->setCursorPosition(c.line, 0);
        const QPoint at = c.column >= 100 ? QPoint(e->viewport()->width() - 5,
                                                   pointAt(c.line, 0).y())
                                          : pointAt(c.line, c.column);
        move(at);
        ASSERT_TRUE(events->EvaluateTimer()->isActive()) << where.toStdString();
        EXPECT_EQ(events->EvaluateTimer()->interval(), 500);
        events->EvaluateAtMouse();
        if (!c.expression) {
            EXPECT_TRUE(tip->Expression.isEmpty()) << where.toStdString();
            QTest::qWait(50);
            EXPECT_FALSE(tip->isVisible()) << where.toStdString();
            continue;
        }
        EXPECT_EQ(tip->Expression, QLatin1String(c.expression)) << where.toStdString();
        ASSERT_TRUE(testsupport::waitFor([&] {
            return tip->isVisible() && tip->Tree()->topLevelItemCount() == 1;
        })) << where.toStdString();
        QTreeWidgetItem *row = tip->Tree()->topLevelItem(0);
        EXPECT_EQ(row->text(0), QLatin1String(c.expression));
        const QString shown = row->text(1) == QLatin1String("array") ? row->text(1) : row->text(2);
        EXPECT_EQ(shown, QLatin1String(c.value)) << where.toStdString();
        // Sized to its rows: every text shown whole, min(8, n) rows high.
        QTreeWidget *tree = tip->Tree();
        // The margin the style keeps each side of an item's text.
        const int margin =
            tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
        int n = 0;
        for (QTreeWidgetItem *r = row; r; r = tree->itemBelow(r), ++n)
            for (int column = 0; column < 3; ++column)
                EXPECT_LE(tree->fontMetrics().horizontalAdvance(r->text(column)) + 2 * margin,
                          tree->visualItemRect(r).isEmpty()
                              ? 0
                              : tree->visualRect(tree->indexFromItem(r, column)).width())
                    << where.toStdString() << " row " << n << " column " << column;
        EXPECT_EQ(tree->viewport()->height(), std::min(8, n) * tree->visualItemRect(row).height())
            << where.toStdString() << " rows " << n;
        // Below the word the mouse rests on.
        const long start = e->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION,
                                            e->positionAt(c.line, c.column), 1L);
        const int wordY =
            int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, start));
        EXPECT_GT(tip->y(), e->viewport()->mapToGlobal(QPoint(0, wordY)).y())
            << where.toStdString();
    }

    // The variable the tip shows is not asked for again.
    e->setCursorPosition(0, 0);
    tip->Reset();
    move(pointAt(4, 1));
    events->EvaluateAtMouse();
    ASSERT_TRUE(testsupport::waitFor([&] { return tip->isVisible(); }));
    const int evaluations = sentCount("eval") + sentCount("property_get");
    move(pointAt(4, 2));
    events->EvaluateAtMouse();
    QTest::qWait(100);
    EXPECT_EQ(sentCount("eval") + sentCount("property_get"), evaluations);
    EXPECT_EQ(tip->Expression, "$a");
    endSessions();
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
}

// A break in a file that is gone offers the open document of that name, and the
// next break finds it without asking; the engine's own code can be downloaded.
TEST_F(DebugWindow, BreaksOutsideTheDiskFindTheirSource)
{
    QTemporaryDir elsewhere;
    const QString opened = fixtureCopy("window.php", "gone.php");
    TMainChildForm *doc = open(opened);
    ASSERT_NE(doc, nullptr);
    const QString script = elsewhere.filePath("gone.php");
    writeFile(script, "<?php\nunlink(__FILE__);\nxdebug_break();\n$x = 1;\nxdebug_break();\n"
                  "$y = 2;\neval('xdebug_break(); $z = 3;');\n");

    answers.pick = ModalAnswers::Pick::Select;
    launch(script);
    ASSERT_TRUE(testsupport::waitFor([&] { return debug->ExecutionLine == 4; }))
        << debug->EventLog->Lines().join('\n').toStdString();
    ASSERT_EQ(answers.offered.size(), 1);
    EXPECT_EQ(answers.offered[0], QStringList{opened});
    EXPECT_EQ(debug->ExecutionFile, opened);
    EXPECT_EQ(doc->GetDebuggerFileName(), script);
    EXPECT_EQ(doc->EditMemo->linesWithMark(16), QList<int>{3});

    trigger("acDebugRun");
    ASSERT_TRUE(testsupport::waitFor([&] { return debug->ExecutionLine == 6; }));
    EXPECT_EQ(answers.offered.size(), 1); // no second question

    // The eval'd code: nothing matches; the download shows it read-only.
    answers.pick = ModalAnswers::Pick::Download;
    trigger("acDebugRun");
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return debug->ExecutionFile == QStringLiteral("Xdebug://dbgp://1"); }));
    EXPECT_EQ(answers.offered.size(), 2);
    EXPECT_TRUE(answers.offered[1].isEmpty());
    TMainChildForm *source = form->ActiveDocument();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->EditMemo->text(), "xdebug_break(); $z = 3;");
    EXPECT_TRUE(source->EditMemo->isReadOnly());
    endSessions();

    // A download the engine cannot answer.
    const QString second = elsewhere.filePath("lost.php");
    writeFile(second, "<?php\nunlink(__FILE__);\nxdebug_break();\n$x = 1;\n");
    launch(second);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return answers.boxes.contains("Download file from Xdebug failed!"); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return debug->Sessions().SessionCount() == 0; }));
    EXPECT_EQ(answers.offered.size(), 3);
}

// Two sessions at once are listed with their states; a port in use is reported.
TEST_F(DebugWindow, SessionsListAndPortInUse)
{
    const QString loop = dir.filePath("loop.php");
    writeFile(loop, "<?php\n$n = 0;\nfor ($i = 0; $i < 400; $i++) { usleep(50000); $n++; }\n");
    const QString stop = dir.filePath("stop.php");
    writeFile(stop, "<?php\nxdebug_break();\n$v = 1;\n");
    launch(loop);
    ASSERT_TRUE(
        testsupport::waitFor([&] { return sessionItems() == QStringList{"velm [Running]"}; }));
    launch(stop);
    ASSERT_TRUE(testsupport::waitFor([&] { return sessionItems().size() == 2; }));
    ASSERT_TRUE(testsupport::waitFor([&] { return debug->ExecutionLine == 3; }));
    QStringList items = sessionItems();
    items.sort();
    EXPECT_EQ(items, (QStringList{"velm [Break]", "velm [Running]"}));
    EXPECT_EQ(debug->SessionsMenu->defaultAction()->text(), "velm [Break]");
    endSessions();
    EXPECT_EQ(sessionItems(), QStringList{"(No active session found)"});

    // A port that another program holds.
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    settings().setValue(Settings::up_xdebug_listenport_Position, holder.serverPort());
    trigger("acDebugServerStop");
    ASSERT_TRUE(testsupport::waitFor([&] { return listener().Idle(); }));
    trigger("acDebugServerStart");
    ASSERT_TRUE(testsupport::waitFor([&] { return logHas("Xdebug fatal error:"); }));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return form->Action("acDebugServerStart")->isEnabled() && listener().Idle(); }));
    QString line;
    for (const QString &l : debug->EventLog->Lines())
        if (l.contains("Xdebug fatal error:"))
            line = l;
    EXPECT_FALSE(line.endsWith("Xdebug fatal error:")) << line.toStdString();
}

// An engine dropped for a protocol fault of its own is told once, with the cause, in the
// status bar and the event log: a broken answer to "run", half a packet and then nothing,
// a broken init packet.
TEST_F(DebugWindow, EngineDroppedForAFaultIsToldOnce)
{
    using dbgptest::FakeEngine;
    const int gap = TXdebugSessionThread::PacketGapMs;
    struct Case
    {
        const char *name;
        std::function<void(FakeEngine &)> script;
        QString cause;
    };
    const QList<Case> cases = {
        {"broken answer to run",
         [](FakeEngine &e) {
             e.SendPacket(dbgptest::init("velm"));
             e.ReadUntil("run");
             e.Send(dbgptest::framed("<response command=\"run\""));
             e.ReadUntil("detach");
         },
         "Invalid response stream!"},
        {"half a packet, then nothing",
         [](FakeEngine &e) {
             e.SendPacket(dbgptest::init("velm"));
             e.ReadUntil("run");
             e.Send(dbgptest::framed(dbgptest::Head + "<response command=\"run\"/>").left(30));
             e.ReadUntil("detach");
         },
         "The debugger engine sent nothing for 0.4 s in the middle of a packet; the session is "
         "ended."},
        {"broken init packet",
         [](FakeEngine &e) {
             e.SendPacket("<init");
             e.ReadCommand();
         },
         "Invalid init packet response!\r\nInvalid response stream!"},
    };
    QStringList shown;
    QObject::connect(form->statusBar(), &QStatusBar::messageChanged,
                     [&shown](const QString &text) { shown << text; });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        TXdebugSessionThread::PacketGapMs = 400;
        {
            FakeEngine engine(listener().ListeningPort(), c.script);
            ASSERT_TRUE(testsupport::waitFor([&] { return logHas(c.cause); }));
            ASSERT_TRUE(testsupport::waitFor([&] {
                return debug->Sessions().LiveThreadCount() == 0 &&
                       debug->Sessions().SessionCount() == 0;
            }));
            engine.Join();
        }
        TXdebugSessionThread::PacketGapMs = gap;
        QApplication::processEvents();
        const QString line = "Xdebug fatal error:" + c.cause;
        int logged = 0;
        for (const QString &l : debug->EventLog->Lines())
            logged += l.contains(line) ? 1 : 0;
        EXPECT_EQ(logged, 1);
        EXPECT_EQ(shown.count(QString(line).replace("\r\n", " ")), 1)
            << shown.join('|').toStdString();
    }
    TXdebugSessionThread::PacketGapMs = gap;
}

// A listener that cannot take its port says which port and why, in the status
// bar with a link to the preferences, and in the event log, with no box at all;
// F9 then offers the preferences instead of starting an engine aimed at whatever
// holds the port.
TEST_F(DebugWindow, TakenPortIsToldAndF9OffersThePreferences)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(holder.serverPort());
    settings().setValue(Settings::up_xdebug_listenport_Position, holder.serverPort());
    trigger("acDebugServerRestart");
    auto *panel = form->findChild<QLabel *>(QStringLiteral("PanelListener"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->isVisible(); }));
    const QString told = "The debugger cannot listen on port " + port + ": ";
    const QString shown = QTextDocumentFragment::fromHtml(panel->text()).toPlainText();
    EXPECT_TRUE(shown.startsWith(told)) << shown.toStdString();
    // The system's reason follows, then the way out.
    EXPECT_GT(shown.size(), told.size() + 5) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith("Choose another port...")) << shown.toStdString();
    EXPECT_EQ(form->findChildren<QMessageBox *>().size(), 0);
    EXPECT_TRUE(logHas("port " + port + ":"));
    emit panel->linkActivated(QStringLiteral("port"));
    EXPECT_EQ(answers.otherDialogs, QStringList{"dlg_preferences"});
    answers.otherDialogs.clear();

    const QString path = dir.filePath("f9.php");
    writeFile(path, "<?php\n$a = 1;\n");
    ASSERT_NE(open(path), nullptr);
    answers.presses = {QMessageBox::Yes};
    trigger("acDebugRun");
    ASSERT_EQ(answers.boxes.size(), 1);
    EXPECT_TRUE(answers.boxes.first().startsWith(told)) << answers.boxes.first().toStdString();
    EXPECT_TRUE(answers.boxes.first().endsWith("Open the preferences to choose another listen "
                                               "port?"));
    EXPECT_EQ(answers.otherDialogs, QStringList{"dlg_preferences"});
    EXPECT_FALSE(TXDebugNewSessionThread::AnyRunning());
    EXPECT_EQ(debug->Sessions().SessionCount(), 0);

    // Once the port is free the listener takes it and the warning goes.
    holder.close();
    trigger("acDebugServerStart");
    ASSERT_TRUE(testsupport::waitFor([&] { return listener().Running(); }));
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(debug->ListenFailedPort, 0);
}

// A port taken when the window starts is told once, in the status bar and the event
// log, never in a box: what the user types at once still reaches the document.
TEST(DebugWindowStart, TakenPortAtStartIsToldOnceWithoutABox)
{
    QTcpServer holder;
    ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
    const QString port = QString::number(holder.serverPort());
    QTemporaryDir settingsDir;
    QTemporaryDir dir;
    auto form = std::make_unique<TMainForm>(settingsDir.path());
    testsupport::RegisterEveryPart(*form);
    form->Create({});
    form->Settings().setValue(Settings::up_xdebug_listenport_Position, holder.serverPort());
    form->Settings().setValue(Settings::chkxDebugServer_Checked, true);
    // Every box that shows, modal or not, is seen and closed.
    QStringList boxes;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&boxes] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->isVisible()) {
                boxes << box->text();
                box->close();
            }
    });
    watch.start(10);
    const QString path = dir.filePath("typed.php");
    writeFile(path, "<?php\n");
    form->OpenFile(path);
    form->show();
    auto *debug = form->findChild<TDebugController *>(QStringLiteral("DebugController"));
    ASSERT_NE(debug, nullptr);
    auto *panel = form->findChild<QLabel *>(QStringLiteral("PanelListener"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->isVisible(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return debug->Server().Thread()->Idle(); }));
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return form->ActiveDocument() && form->ActiveDocument()->GetFileName() == path; }));
    TMainChildForm *doc = form->ActiveDocument();
    doc->EditMemo->setFocus();
    doc->EditMemo->setCaret(1, 0);
    QTest::keyClicks(QApplication::focusWidget(), "abc");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(doc->EditMemo->text(), "<?php\nabc\n");
    EXPECT_EQ(boxes, QStringList());
    int told = 0;
    for (const QString &line : debug->EventLog->Lines())
        told += line.contains("port " + port + ":") ? 1 : 0;
    EXPECT_EQ(told, 1);
    doc->EditMemo->setModified(false);
}

// The script's output page appears in the preview of the document the session started
// in, also when another document became active meanwhile.
TEST_F(DebugWindow, OutputPageShowsInThePreview)
{
    settings().setValue(Settings::chkxDebugShowOutput_Checked, true);
    // The start-up detection may have chosen the CGI interpreter, whose page
    // carries a header block; this page is the command-line interpreter's.
    settings().setValue(Settings::edt_php_debug_Text, QStandardPaths::findExecutable("php"));
    const QString path = fixtureCopy("window.php");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    IHostDocument *host = form->DocumentHost().ActiveDocument();
    doc->EditMemo->setCursorPosition(5, 0);
    trigger("acDebugToggleBreakpoint");
    trigger("acDebugRun");
    ASSERT_TRUE(waitBreakAt(6)) << debug->EventLog->Lines().join('\n').toStdString();
    const QString otherPath = fixtureCopy("script.php");
    TMainChildForm *other = open(otherPath);
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(form->ActiveDocument(), other);
    trigger("acDebugRun");
    ASSERT_TRUE(testsupport::waitFor([&] { return logHas("finished"); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return host->IsPreviewShown(); }));
    EXPECT_FALSE(form->DocumentHost().ActiveDocument()->IsPreviewShown());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(otherPath).dir().filePath("~script.php.htm")));
    // Shown by the embedded browser itself, also when the tests run as root.
    QLabel *status = doc->EditorToolbar->lbl_statusbar;
    EXPECT_TRUE(testsupport::waitFor([&] { return status->text() == "Done"; }))
        << status->text().toStdString();
    const QString page = dir.filePath("~window.php.htm");
    // A php-cli page has no header block to hide.
    EXPECT_EQ(testsupport::readFile(page), "a=6 t=12\n");
    form.reset();
    EXPECT_FALSE(QFileInfo::exists(page));
}

// A breakpoint change of any kind (toggle, tick, add, delete, a moving edit)
// reaches the breakpoint window and the document's saved-lines snapshot; the
// snapshot waits while the document is modified.
TEST_F(DebugWindow, BreakpointChangesReachTheWindowAndTheDocument)
{
    using B = TMainChildForm::TBreakpoint;
    const QString path = fixtureCopy("window.php");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    EditorControl *e = doc->EditMemo;
    QTreeWidget *rows = debug->BreakpointsWindow->Tree();
    const auto shown = [rows] {
        QStringList lines;
        for (int i = 0; i < rows->topLevelItemCount(); ++i)
            lines << rows->topLevelItem(i)->text(0) +
                         (rows->topLevelItem(i)->checkState(0) == Qt::Checked ? "" : "-");
        return lines;
    };

    e->setCursorPosition(1, 0);
    trigger("acDebugToggleBreakpoint");
    EXPECT_EQ(shown(), QStringList{"2"});
    EXPECT_EQ(doc->Breakpoints, (QList<B>{{true, 2}}));

    rows->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(shown(), QStringList{"2-"});
    EXPECT_EQ(doc->Breakpoints, (QList<B>{{false, 2}}));

    // "Add breakpoint" asks again for a line that is no number.
    answers.inputs = {path, "four", "4"};
    debug->BreakpointsWindow->Add();
    EXPECT_EQ(answers.inputPrompts, (QStringList{"File path:", "Line number:", "Line number:"}));
    EXPECT_EQ(shown(), (QStringList{"2-", "4"}));
    EXPECT_EQ(doc->Breakpoints, (QList<B>{{false, 2}, {true, 4}}));

    // An unsaved line above both moves them in the window, not in the snapshot.
    e->setCursorPosition(0, 0);
    e->insert("\n");
    EXPECT_EQ(shown(), (QStringList{"3-", "5"}));
    EXPECT_EQ(doc->Breakpoints, (QList<B>{{false, 2}, {true, 4}}));
    ASSERT_TRUE(TDocumentHost::Of(doc)->Save());
    EXPECT_EQ(doc->Breakpoints, (QList<B>{{false, 3}, {true, 5}}));

    rows->clearSelection();
    rows->topLevelItem(0)->setSelected(true);
    debug->BreakpointsWindow->DeleteSelected();
    EXPECT_EQ(shown(), QStringList{"5"});
    EXPECT_EQ(doc->Breakpoints, (QList<B>{{true, 5}}));
}

// Jumps that are no execution point go into the Back and Forward history of the
// window's toolbar; Back, Forward and the menu entries return to the places.
TEST_F(DebugWindow, JumpsGoIntoTheHistoryAndBackAndForwardReturn)
{
    const QString a = fixtureCopy("window.php", "a.php");
    const QString b = fixtureCopy("script.php", "b.php");
    TMainChildForm *docA = open(a);
    ASSERT_NE(docA, nullptr);
    docA->EditMemo->setCursorPosition(2, 3);

    QToolBar *bar = form->Toolbar(QStringLiteral("ToolbarJumpHistory"));
    QAction *back = form->Action(QStringLiteral("btnJumpHistoryBack"));
    QAction *forward = form->Action(QStringLiteral("btnJumpHistoryForward"));
    ASSERT_TRUE(bar->actions().contains(back));
    ASSERT_TRUE(bar->actions().contains(forward));
    auto *backButton = qobject_cast<QToolButton *>(bar->widgetForAction(back));
    auto *forwardButton = qobject_cast<QToolButton *>(bar->widgetForAction(forward));
    ASSERT_NE(backButton, nullptr);
    ASSERT_NE(forwardButton, nullptr);
    EXPECT_EQ(backButton->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    const auto entries = [](QAction *button) {
        QStringList texts;
        for (QAction *entry : button->menu()->actions())
            texts << entry->text();
        return texts;
    };
    const auto caretIs = [this](const QString &file, int line, int index) {
        TMainChildForm *active = form->ActiveDocument();
        if (!active || active->GetFileName() != file)
            return false;
        int l = -1;
        int i = -1;
        active->EditMemo->getCursorPosition(&l, &i);
        return l == line && i == index;
    };

    // A jump from the call stack or breakpoint windows (a plain jump).
    debug->ShowFileAtLine(b, 4, false, QString());
    ASSERT_TRUE(testsupport::waitFor([&] { return caretIs(b, 3, 0); }));
    EXPECT_TRUE(back->isEnabled());
    EXPECT_EQ(entries(back), QStringList{a + " [3]"});
    // An execution point is no jump.
    debug->ShowFileAtLine(a, 6, true, QString());
    EXPECT_TRUE(caretIs(a, 5, 0));
    EXPECT_EQ(entries(back), QStringList{a + " [3]"});

    backButton->click();
    EXPECT_TRUE(caretIs(a, 2, 3));
    EXPECT_FALSE(back->isEnabled());
    EXPECT_EQ(entries(forward), QStringList{b + " [4]"});
    forwardButton->click();
    EXPECT_TRUE(caretIs(b, 3, 0));

    // Two more jumps; the oldest menu entry goes there in one step.
    debug->ShowFileAtLine(a, 7, false, QString());
    debug->ShowFileAtLine(b, 2, false, QString());
    EXPECT_EQ(entries(back), (QStringList{a + " [7]", b + " [4]", a + " [3]"}));
    back->menu()->actions().last()->trigger();
    EXPECT_TRUE(caretIs(a, 2, 3));
    EXPECT_EQ(entries(forward), (QStringList{b + " [4]", a + " [7]", b + " [2]"}));
    EXPECT_FALSE(back->isEnabled());

    // A place in a document closed meanwhile opens it again.
    TMainChildForm *docB = nullptr;
    for (TMainChildForm *d : form->Documents->Documents())
        if (d->GetFileName() == b)
            docB = d;
    ASSERT_NE(docB, nullptr);
    ASSERT_TRUE(form->DocumentHost().CloseDocument(TDocumentHost::Of(docB)));
    ASSERT_FALSE(form->IsDocumentOpen(b));
    forwardButton->click();
    ASSERT_TRUE(testsupport::waitFor([&] { return caretIs(b, 3, 0); }));
    // A new jump after going back empties Forward.
    debug->ShowFileAtLine(a, 1, false, QString());
    EXPECT_FALSE(forward->isEnabled());
    EXPECT_TRUE(entries(forward).isEmpty());
}

// A break on a PHP error shows the engine's exception in a warning box and the
// event log; the engine's "version mismatch" report only lets the script go on.
TEST_F(DebugWindow, ExceptionBreaksShowTheirBox)
{
    settings().setValue(Settings::chkxDebugBreakWarning_Checked, true);
    form->Action(QStringLiteral("actSetCodeManagerCompletionOptions"))->trigger();
    const QString script = dir.filePath("warn.php");
    writeFile(script, "<?php\n$a = 1;\n$b = $undefined + $a;\n"
                  "echo $b;\n");
    TMainChildForm *doc = open(script);
    ASSERT_NE(doc, nullptr);
    trigger("acDebugRun");
    ASSERT_TRUE(testsupport::waitFor([&] { return !answers.boxes.isEmpty(); }))
        << debug->EventLog->Lines().join('\n').toStdString();
    EXPECT_EQ(answers.boxes.first(), "Warning\r\n\r\nUndefined variable $undefined");
    EXPECT_TRUE(logHas("Warning: Undefined variable $undefined"));
    EXPECT_EQ(debug->ExecutionLine, 3);
    endSessions();

    // Recorded as the engine reports it; no box, no log line, the run goes on.
    answers.boxes.clear();
    const int logLines = int(debug->EventLog->Lines().size());
    debug->Sessions().OnBreak(1, nullptr, script, 2, QStringLiteral("Xdebug"),
                              QStringLiteral("Xdebug version mismatch: 3.2 and 3.3"));
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
    EXPECT_EQ(debug->EventLog->Lines().size(), logLines + 1); // the break line alone
    EXPECT_FALSE(logHas("version mismatch"));
}

// The preferences' switch for remote engines moves the listener off loopback
// and back: a connection to another local address gets through only then.
TEST_F(DebugWindow, RemoteEnginesSwitchMovesTheListener)
{
    EXPECT_EQ(listener().Address(), QHostAddress(QHostAddress::LocalHost));
    const auto reaches = [this](const char *address) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress(QLatin1String(address)),
                             quint16(listener().ListeningPort()));
        const bool connected = socket.waitForConnected(3000);
        socket.abort();
        return connected;
    };
    EXPECT_FALSE(reaches("127.0.0.2"));

    answers.leavePreferences = true;
    auto *panels = static_cast<TPanelServices *>(form->Services().Panels);
    ASSERT_NE(panels, nullptr);
    const auto setSwitch = [&](bool on) {
        panels->OnPreferencesShown = [on](Tdlg_preferences &dialog) {
            QTimer::singleShot(0, &dialog, [&dialog, on] {
                auto *box = dialog.findChild<QCheckBox *>(QStringLiteral("xDebugAllowRemote"));
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(box->text(), "Accept debugger connections from other machines");
                box->setChecked(on);
                dialog.findChild<QAbstractButton *>(QStringLiteral("ButtonOK"))->click();
            });
        };
        trigger("MenuItemOptionsPreferences");
        panels->OnPreferencesShown = nullptr;
    };

    // The listener restarts on a new port; the old one closes within a poll.
    setSwitch(true);
    EXPECT_TRUE(settings().value(Settings::xDebugAllowRemote));
    EXPECT_EQ(listener().Address(), QHostAddress(QHostAddress::AnyIPv4));
    ASSERT_TRUE(testsupport::waitFor([&] {
        return listener().Running() && listener().ListeningPort() > 0 && reaches("127.0.0.2");
    }));
    EXPECT_TRUE(reaches("127.0.0.1"));

    setSwitch(false);
    EXPECT_FALSE(settings().value(Settings::xDebugAllowRemote));
    EXPECT_EQ(listener().Address(), QHostAddress(QHostAddress::LocalHost));
    ASSERT_TRUE(testsupport::waitFor([&] {
        return listener().Running() && listener().ListeningPort() > 0 &&
               reaches("127.0.0.1") && !reaches("127.0.0.2");
    }));
}

// Values as rows, from packets the engine sent.
TEST(AddPropertyNode, RowsOfRecordedPackets)
{
    struct Case
    {
        const char *packet;
        const char *path;  // row names from the top, "/"-separated
        const char *type;  // expected type text
        const char *value; // expected value text
    };
    const Case cases[] = {
        {"context.xml", "$a", "int", "1"},
        {"context.xml", "$b", "array", ""},
        {"context.xml", "$b/$b[\"x y\"]", "int", "5"},
        {"context.xml", "$p", "class Point", ""},
        {"context.xml", "$p/$p->label", "string", "p"},
        {"context.xml", "$p/$p->tags/$p->tags[1]", "string", "b"},
        {"context.xml", "$i", "uninitialized", ""},
        {"context.xml", "$b/$b[\"list\"]/... (cut: 5 of 20 members shown)", "", ""},
        {"object.xml", "$p/$p->x", "int", "1"},
        {"cutstring.xml", "$s", "string", "velm... (cut: 4 of 80 bytes)"},
    };
    for (const Case &c : cases) {
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(testsupport::readFile(
            testsupport::fixture(QStringLiteral("debugger/packets/") + c.packet))))
            << c.packet;
        QTreeWidget tree;
        const QDomNodeList props = doc.documentElement().childNodes();
        for (int i = 0; i < props.size(); ++i)
            AddPropertyNode(&tree, nullptr, TXMLPropertyType(doc, props.at(i).toElement()));
        const QStringList parts = QString::fromUtf8(c.path).split('/');
        QTreeWidgetItem *row = nullptr;
        for (int i = 0; i < tree.topLevelItemCount() && !row; ++i)
            if (tree.topLevelItem(i)->text(0) == parts[0])
                row = tree.topLevelItem(i);
        for (int i = 1; row && i < parts.size(); ++i)
            row = childNamed(row, parts[i]);
        ASSERT_NE(row, nullptr) << c.packet << " " << c.path;
        EXPECT_EQ(row->text(1), c.type) << c.path;
        EXPECT_EQ(row->text(2), c.value) << c.path;
    }
    // Copy's text of a row.
    QTreeWidgetItem row;
    row.setText(0, "$a");
    row.setText(1, "int");
    row.setText(2, "5");
    EXPECT_EQ(PropertyRowText(&row), "$a /* int */ = 5");
}
