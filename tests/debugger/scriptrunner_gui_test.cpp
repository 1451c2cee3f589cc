// Running, previewing and syntax-checking in the real main window, with the
// real interpreters.
#include "app/api/documenthost.h"
#include "app/ui/documentpreview.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "debugger/localserver.h"
#include "debugger/ui/debugcontroller.h"
#include "debugger/ui/dlgarguments.h"
#include "debugger/ui/dlgxdebugprofiles.h"
#include "debugger/ui/phperrorpanel.h"
#include "debugger/ui/profilewindow.h"
#include "debugger/ui/registerdebuggerpart.h"
#include "debugger/ui/scriptrunner.h"
#include "debugger/xdebugbreakpointlist.h"
#include "debugger/xdebugsessions.h"
#include "platform/embeddedbrowserstart.h"
#include "platform/ui/editorcontrol.h"

#include "testsupport.h"
#include "wholetext.h"
#include "windowmanagersession.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

namespace {
// Answers the window's modal boxes and the arguments dialog as they come.
class RunnerAnswers : public QObject
{
public:
    QStringList boxes;
    QString arguments;    // typed into the arguments dialog, then OK
    QStringList profiles; // the profiles offered, by name
    QMessageBox::StandardButton press = QMessageBox::Ok;

    RunnerAnswers()
    {
        auto *timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                boxes << box->text();
                QAbstractButton *b = box->button(press);
                (b ? b : box->buttons().first())->click();
            } else if (auto *pick = qobject_cast<TfrmSelectProfileSession *>(modal)) {
                for (const auto &entry : pick->Entries)
                    profiles << entry.Name;
                pick->accept();
            } else if (auto *dialog = qobject_cast<Tdlg_arguments *>(modal)) {
                dialog->cb_arguments->setEditText(arguments);
                dialog->accept();
            }
        });
        timer->start(20);
    }
};

using testsupport::writeFile;

class ScriptRunnerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TMainForm>(settingsDir.path());
        RegisterDebuggerPart(*form);
        form->Create({});
        // The listener runs as by default, on a port of its own: on the default port
        // another listener (a debugger, another test's window) would take the runs'
        // engines, and the runs would wait for it.
        settings().setValue(Settings::up_xdebug_listenport_Position, 0);
        form->show();
        runner = form->findChild<TScriptRunner *>();
        ASSERT_NE(runner, nullptr);
    }
    void TearDown() override
    {
        if (form)
            for (TMainChildForm *doc : form->findChildren<TMainChildForm *>())
                doc->EditMemo->setModified(false);
        form.reset();
    }

    TMainChildForm *open(const QString &path)
    {
        form->OpenFile(path);
        EXPECT_TRUE(testsupport::waitFor([&] {
            return form->ActiveDocument() && form->ActiveDocument()->GetFileName() == path;
        }));
        return form->ActiveDocument();
    }
    // Triggers a window command by name and waits for its run to end.
    void run(const char *action)
    {
        bool ended = false;
        auto c = QObject::connect(runner, &TScriptRunner::Finished, [&ended] { ended = true; });
        form->Action(QLatin1String(action))->trigger();
        EXPECT_TRUE(testsupport::waitFor([&] { return ended; })) << action;
        QObject::disconnect(c);
    }
    TSettingsStore &settings() { return form->Settings(); }
    // The "PHP" panel where it is made; none otherwise.
    TPhpErrorPanel *panel()
    {
        return form->findChild<TPhpErrorPanel *>(QStringLiteral("frmDockDebugPHP"));
    }
    QDockWidget *phpDock() { return form->findChild<QDockWidget *>("frmDockDebugPHP_1"); }

    QTemporaryDir settingsDir;
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
    TScriptRunner *runner = nullptr;
    RunnerAnswers answers;
};
} // namespace

// The first page view leaves the main window as it was, under a window manager on an
// X server: the same X window, never made anew, still maximised and managed, and the
// page is drawn in it.
TEST(PageViewScreen, FirstPageViewKeepsTheMainWindow)
{
    if (!testsupport::InWindowManagerSession(QSize(1366, 768)))
        return;
    QTemporaryDir settingsDir;
    QTemporaryDir dir;
    auto form = std::make_unique<TMainForm>(settingsDir.path());
    RegisterDebuggerPart(*form);
    form->Create({});
    form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
    // Every time the window gets another native window.
    int madeAnew = 0;
    struct WinIdWatch : QObject
    {
        int *count;
        explicit WinIdWatch(int *c)
            : count(c)
        {
        }
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::WinIdChange)
                ++*count;
            return false;
        }
    } watch(&madeAnew);
    form->showMaximized();
    // X's view of the window: managed by the window manager, and its state.
    auto xprop = [](const QStringList &args) {
        return QString::fromLatin1(testsupport::run(QStringLiteral("xprop"), args).out);
    };
    auto managed = [&](WId id) {
        const QString list = xprop({"-root", "_NET_CLIENT_LIST"});
        return list.contains(QStringLiteral("0x%1").arg(quint64(id), 0, 16));
    };
    auto maximisedForX = [&](WId id) {
        const QString state = xprop({"-id", QString::number(quint64(id)), "_NET_WM_STATE"});
        return state.contains("_NET_WM_STATE_MAXIMIZED_VERT") &&
               state.contains("_NET_WM_STATE_MAXIMIZED_HORZ");
    };
    ASSERT_TRUE(testsupport::waitFor([&] {
        return form->windowHandle() && form->windowHandle()->isExposed() &&
               managed(form->winId()) && maximisedForX(form->winId());
    }));
    const WId id = form->winId();
    form->installEventFilter(&watch);

    const QString path = dir.filePath("page.html");
    writeFile(path, "<html><body style=\"background: #ff0000\"><p>hello</p></body></html>\n");
    form->OpenFile(path);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->ActiveDocument() != nullptr; }));
    TEditorToolbar *bar = form->ActiveDocument()->EditorToolbar;
    auto *runner = form->findChild<TScriptRunner *>();
    ASSERT_NE(runner, nullptr);
    bool ended = false;
    QObject::connect(runner, &TScriptRunner::Finished, [&ended] { ended = true; });
    form->Action(QStringLiteral("MenuItemPageViewRun"))->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return ended; }));
    auto *view = bar->panel_preview->findChild<QWebEngineView *>(QStringLiteral("WebBrowser"));
    ASSERT_NE(view, nullptr);
    // The page as the X server shows it: its red where the view is.
    auto pageDrawn = [&] {
        if (!view->isVisible())
            return false;
        const QPoint centre = view->mapToGlobal(view->rect().center());
        const QImage shot =
            form->screen()->grabWindow(0, centre.x() - 5, centre.y() - 5, 10, 10).toImage();
        return !shot.isNull() && shot.pixelColor(5, 5) == QColor(255, 0, 0);
    };
    EXPECT_TRUE(testsupport::waitFor([&] { return pageDrawn(); }, 60000));

    EXPECT_EQ(madeAnew, 0);
    EXPECT_EQ(form->winId(), id);
    EXPECT_TRUE(form->isMaximized());
    EXPECT_TRUE(managed(id));
    EXPECT_TRUE(maximisedForX(id));
    form->removeEventFilter(&watch);
}

// The commands are in the Debug menu with their keys.
TEST_F(ScriptRunnerWindow, CommandsAndKeys)
{
    struct Case
    {
        const char *name;
        const char *caption;
        QKeySequence key;
    };
    const Case cases[] = {
        {"MenuItemRunDebug", "Run", QKeySequence("Alt+F9")},
        {"MenuItemRunDebugParameters", "Run with Parameters...", QKeySequence("Shift+F9")},
        {"btn_SyntaxCheck", "Syntax Check", QKeySequence("Ctrl+F9")},
        {"acDebugRunWithoutDebugger", "Run without debugger", QKeySequence("Ctrl+Shift+F9")},
        {"MenuItemPageViewCode", "Code", QKeySequence("Shift+F1")},
        {"MenuItemPageViewRun", "Run", QKeySequence("Shift+F2")},
        {"MenuItemPageViewLocalhost", "Localhost", QKeySequence("Shift+F4")},
    };
    for (const Case &c : cases) {
        QAction *a = form->Action(QLatin1String(c.name));
        EXPECT_EQ(a->text(), c.caption) << c.name;
        EXPECT_EQ(a->shortcut(), c.key) << c.name;
        EXPECT_FALSE(a->associatedObjects().isEmpty()) << c.name;
    }
    EXPECT_EQ(form->findChild<QDockWidget *>(QStringLiteral("frmDockDebugPHP_1"))->windowTitle(),
              "PHP");
}

// A saved script runs from its own file; its page shows in the document's
// preview, and an edit runs from a copy beside it.
TEST_F(ScriptRunnerWindow, RunShowsThePage)
{
    const QString path = dir.filePath("a.php");
    writeFile(path, "<?php echo '<p>hello ', 6 * 7, '</p>';\n");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);

    run("MenuItemRunDebug");
    TEditorToolbar *bar = doc->EditorToolbar;
    EXPECT_FALSE(bar->IsCodeView());
    EXPECT_TRUE(bar->btn_preview->isChecked());
    EXPECT_FALSE(bar->btn_debug->isEnabled());
    EXPECT_EQ(bar->memoOutput->toPlainText(), "<p>hello 42</p>");
    const QString page = dir.filePath("~a.php.htm");
    EXPECT_EQ(bar->edURL->text(), QUrl::fromLocalFile(page).toString());
    EXPECT_EQ(testsupport::readFile(page), "<p>hello 42</p>");
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
    // Nothing to list: the "PHP" panel is not made, its dock stays hidden.
    EXPECT_EQ(panel(), nullptr);
    EXPECT_TRUE(phpDock()->isHidden());

    // Shift+F1 goes back to the code.
    form->Action("MenuItemPageViewCode")->trigger();
    EXPECT_TRUE(bar->IsCodeView());

    // Edited: the copy runs, the user's file stays as it was.
    doc->EditMemo->selectAll();
    doc->EditMemo->replaceSelectedText("<?php echo 'edited';\n");
    ASSERT_TRUE(doc->Modified());
    run("MenuItemRunDebug");
    EXPECT_EQ(bar->memoOutput->toPlainText(), "edited");
    EXPECT_EQ(testsupport::readFile(dir.filePath("~a.php")), "<?php echo 'edited';\n");
    EXPECT_EQ(testsupport::readFile(path), "<?php echo '<p>hello ', 6 * 7, '</p>';\n");
    // The program's files go with the window; nothing of the user's does.
    form.reset();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("~a.php")));
    EXPECT_FALSE(QFileInfo::exists(page));
    EXPECT_TRUE(QFileInfo::exists(path));
}

// Run takes the interpreter named under Preferences > Run (the debugger's is not
// asked), and shows the page the script wrote though it printed warnings on its error
// output; the warnings are listed. An error that ended the script shows the code.
TEST_F(ScriptRunnerWindow, RunUsesTheRunInterpreterAndShowsThePageDespiteWarnings)
{
    const QString used = dir.filePath("used.txt");
    const QString php = dir.filePath("run-php.sh");
    writeFile(php, "#!/bin/sh\necho run >> '" + used.toUtf8() + "'\nexec /usr/bin/php -n \"$@\"\n");
    QFile::setPermissions(php, QFile::permissions(php) | QFileDevice::ExeOwner);
    settings().setValue(Settings::editDebugPathPHPInterpreter_Text, php);
    settings().setValue(Settings::chkDebugUsePHP_Checked, false);
    settings().setValue(Settings::edt_php_debug_Text, dir.filePath("no-debugger-php"));

    const QString path = dir.filePath("w.php");
    writeFile(path, "<?php\nini_set('display_errors', 'stderr');\n"
                    "echo $_SERVER['NO_SUCH_KEY'] ?? '', $_GET['page'];\n"
                    "echo '<p>page</p>';\n");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(panel(), nullptr);
    run("MenuItemRunDebug");
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
    EXPECT_FALSE(testsupport::readFile(used).isEmpty()) << "the Run page's interpreter ran";
    TEditorToolbar *bar = doc->EditorToolbar;
    EXPECT_FALSE(bar->IsCodeView());
    EXPECT_TRUE(bar->memoOutput->toPlainText().contains("<p>page</p>"))
        << bar->memoOutput->toPlainText().toStdString();
    // The warnings make the panel and show it.
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(phpDock()->widget(), panel());
    EXPECT_FALSE(phpDock()->isHidden());
    ASSERT_EQ(panel()->RowCount(), 1);
    EXPECT_EQ(panel()->Rows().first().Kind, "Warning");
    EXPECT_TRUE(panel()->Rows().first().Message.contains("Undefined array key \"page\""));

    form->Action("MenuItemPageViewCode")->trigger();
    doc->EditMemo->selectAll();
    doc->EditMemo->replaceSelectedText("<?php\necho '<p>before</p>';\nno_such_function();\n");
    run("MenuItemRunDebug");
    EXPECT_TRUE(bar->IsCodeView());
    ASSERT_GE(panel()->RowCount(), 1);
    EXPECT_EQ(panel()->Rows().first().Kind, "Fatal error");
}

// The page shows in the embedded browser also for the root user (the browser
// then runs without its sandbox); when the browser stops, the preview says so
// and offers the desktop's browser, and the window and its document stay.
TEST_F(ScriptRunnerWindow, BrowserFailureLeavesTheWindowAndOffersTheDesktop)
{
    const QString path = dir.filePath("b.php");
    writeFile(path, "<?php echo '<p>shown</p>';\n");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    run("MenuItemRunDebug");
    TEditorToolbar *bar = doc->EditorToolbar;
    EXPECT_EQ(TEmbeddedBrowserStart::SandboxOff(), ::geteuid() == 0);
    if (::geteuid() == 0) {
        EXPECT_TRUE(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox"));
    }
    QWidget *preview = bar->panel_preview;
    auto *view = preview->findChild<QWebEngineView *>(QStringLiteral("WebBrowser"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return bar->lbl_statusbar->text() == "Done"; }))
        << bar->lbl_statusbar->text().toStdString();
    QWidget *failure = preview->findChild<QWidget *>(QStringLiteral("BrowserFailure"));
    ASSERT_NE(failure, nullptr);
    EXPECT_TRUE(failure->isHidden());

    QList<QUrl> opened;
    const auto keep = TDocumentPreview::OpenInDesktop;
    TDocumentPreview::OpenInDesktop = [&opened](const QUrl &url) {
        opened << url;
        return true;
    };
    // The page's process ends as the browser reports a crash of it. (Killing the
    // real process trips the library's own new/delete mismatch under ASan.)
    emit view->page()->renderProcessTerminated(QWebEnginePage::CrashedTerminationStatus, 139);
    EXPECT_TRUE(testsupport::waitFor([&] { return !failure->isHidden(); }));
    EXPECT_TRUE(preview->findChild<QLabel *>(QStringLiteral("lblBrowserFailure"))
                    ->text()
                    .contains("cannot show this page"));
    preview->findChild<QAbstractButton *>(QStringLiteral("btnBrowserDesktop"))->click();
    TDocumentPreview::OpenInDesktop = keep;
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath("~b.php.htm"))});
    ASSERT_EQ(form->ActiveDocument(), doc);
    doc->EditMemo->append("// still here\n");
    EXPECT_TRUE(doc->Modified());

    // The next page loads again and the notice goes.
    form->Action("MenuItemPageViewCode")->trigger();
    run("MenuItemRunDebug");
    EXPECT_TRUE(testsupport::waitFor([&] { return bar->lbl_statusbar->text() == "Done"; }));
    EXPECT_TRUE(failure->isHidden());
}

// A page typed into the address shows its document in the Text tab; a document
// (or the window) closed while the browser is still handing that document back
// goes without touching the widgets it is deleting, and the window goes on.
TEST_F(ScriptRunnerWindow, ClosingWhileThePageIsReadBackLeavesTheWindow)
{
    const QString path = dir.filePath("c.php");
    writeFile(path, "<?php\n");
    const QString page = dir.filePath("typed.html");
    writeFile(page, "<p>typed</p>");
    for (const bool wholeWindow : {false, true}) {
        SCOPED_TRACE(wholeWindow ? "window closed" : "document closed");
        QPointer<TMainChildForm> doc = open(path);
        ASSERT_FALSE(doc.isNull());
        TEditorToolbar *bar = doc->EditorToolbar;
        run("MenuItemRunDebug");
        ASSERT_TRUE(testsupport::waitFor([&] { return bar->lbl_statusbar->text() == "Done"; }));
        bar->edURL->setText(QUrl::fromLocalFile(page).toString());
        bar->btnBrowserGo->click();
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return bar->memoOutput->toPlainText().contains("<p>typed</p>"); }, 30000));

        // Again, and closed as soon as the page has loaded: its document is then still
        // on its way back from the browser.
        auto *view = bar->panel_preview->findChild<QWebEngineView *>(QStringLiteral("WebBrowser"));
        ASSERT_NE(view, nullptr);
        bool closed = false;
        QObject::connect(view, &QWebEngineView::loadFinished, form.get(), [&, wholeWindow] {
            if (closed)
                return;
            closed = true;
            if (!wholeWindow) {
                // The close button on the document's tab.
                QTabBar *tabs = form->Documents->tabBar();
                auto *button = qobject_cast<QAbstractButton *>(
                    tabs->tabButton(form->Documents->indexOf(doc), QTabBar::RightSide));
                ASSERT_NE(button, nullptr);
                button->click();
                EXPECT_FALSE(doc->isVisible());
            }
            // Deleted as the program's event loop deletes them, right after this signal.
            QMetaObject::invokeMethod(
                qApp,
                [&, wholeWindow] {
                    if (wholeWindow)
                        form.reset();
                    else
                        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                },
                Qt::QueuedConnection);
        });
        bar->btnBrowserGo->click();
        ASSERT_TRUE(testsupport::waitFor([&] { return closed && doc.isNull(); }, 30000));
        if (wholeWindow)
            break;
        // The window still opens and runs documents.
        EXPECT_TRUE(form->Documents->Documents().isEmpty());
        TMainChildForm *again = open(path);
        ASSERT_NE(again, nullptr);
        run("MenuItemRunDebug");
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return again->EditorToolbar->lbl_statusbar->text() == "Done"; }));
    }
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
}

// A parse error gives one row (PHP prints it twice), the jump lands on its line
// in the document's own file, and a clean check says so.
TEST_F(ScriptRunnerWindow, SyntaxCheckListsAndJumps)
{
    const QString path = dir.filePath("q.php");
    writeFile(path, "<?php\n$a = 1;\n");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    // Display and log both on: the interpreter prints the error twice.
    const QString ini = dir.filePath("php.ini");
    writeFile(ini, "display_errors=1\nlog_errors=1\nhtml_errors=0\n");
    settings().setValue(Settings::editDebugPathIni_Text, ini);
    settings().setValue(Settings::chkDebugUsePHP_Checked, true);

    run("btn_SyntaxCheck");
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(panel()->RowCount(), 0);
    EXPECT_EQ(answers.boxes, QStringList{"No syntax error(s) found!"});

    answers.boxes.clear();
    doc->EditMemo->selectAll();
    doc->EditMemo->replaceSelectedText("<?php\n$a = 1;\nif (\n");
    ASSERT_TRUE(doc->Modified());
    run("btn_SyntaxCheck");
    EXPECT_TRUE(answers.boxes.isEmpty());
    ASSERT_EQ(panel()->RowCount(), 1);
    const TPhpErrorRow row = panel()->Rows().first();
    EXPECT_EQ(row.Kind, "Parse error");
    // "Unclosed '(' on line 3 in q.php on line 4": the last number is the line.
    EXPECT_EQ(row.Line, "4");
    EXPECT_TRUE(row.Message.contains("on line 3 in " + path + " on line 4"))
        << row.Message.toStdString();
    EXPECT_FALSE(phpDock()->isHidden());

    doc->EditMemo->setCaret(0, 0);
    panel()->CompilerOutput->setCurrentItem(panel()->CompilerOutput->topLevelItem(0));
    panel()->JumpToSource->trigger();
    EXPECT_EQ(form->ActiveDocument(), doc);
    EXPECT_EQ(doc->EditMemo->caretLine(), 3);

    // A style sheet is not checked at all.
    answers.boxes.clear();
    const QString css = dir.filePath("s.css");
    writeFile(css, "a {\n");
    open(css);
    run("btn_SyntaxCheck");
    EXPECT_EQ(answers.boxes, QStringList{"No syntax error(s) found!"});
}

// A run that warns shows its page; double-clicking the warning in the PHP error list
// brings back the code with the warning's line in sight, far down the file, the caret
// on it. So with and without the debugger.
TEST_F(ScriptRunnerWindow, ErrorListJumpShowsTheLineInTheCode)
{
    const QString php = dir.filePath("php-n.sh");
    writeFile(php, "#!/bin/sh\nexec /usr/bin/php -n \"$@\"\n");
    QFile::setPermissions(php, QFile::permissions(php) | QFileDevice::ExeOwner);
    settings().setValue(Settings::editDebugPathPHPInterpreter_Text, php);
    settings().setValue(Settings::chkDebugUsePHP_Checked, false);
    settings().setValue(Settings::edt_php_debug_Text, php);
    settings().setValue(Settings::edt_php_configuration_Text, QString());

    QByteArray script = "<?php\nini_set('display_errors', 'stderr');\n";
    for (int i = 3; i < 300; ++i)
        script += "echo '<p>" + QByteArray::number(i) + "</p>';\n";
    script += "echo $_GET['page'];\n"; // line 300: a warning, and the page goes on
    const QString path = dir.filePath("long.php");
    writeFile(path, script);
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    TEditorToolbar *bar = doc->EditorToolbar;
    EditorControl *memo = doc->EditMemo;

    for (const char *command : {"MenuItemRunDebug", "acDebugRunWithoutDebugger"}) {
        SCOPED_TRACE(command);
        memo->setCaret(0, 0);
        run(command);
        ASSERT_FALSE(bar->IsCodeView()) << "the page of a run that only warned";
        ASSERT_NE(panel(), nullptr);
        ASSERT_EQ(panel()->RowCount(), 1);
        ASSERT_EQ(panel()->Rows().first().Line, "300");

        QTreeWidget *list = panel()->CompilerOutput;
        // The part of the row in sight: the columns take the width of what they show, so
        // a long message makes the row wider than the list.
        const QRect row =
            list->visualItemRect(list->topLevelItem(0)).intersected(list->viewport()->rect());
        ASSERT_FALSE(row.isEmpty());
        // A double click: the first press and release, then the second.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_EQ(form->ActiveDocument(), doc);
        EXPECT_TRUE(bar->IsCodeView());
        EXPECT_TRUE(memo->isVisible());
        EXPECT_EQ(memo->caretLine(), 299);
        const int first = memo->firstVisibleLine();
        const int shown = int(memo->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN));
        EXPECT_GT(shown, 0);
        EXPECT_LE(first, 299);
        EXPECT_LT(299, first + shown) << "first " << first << ", " << shown << " shown";
    }
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
}

// A syntax error reads whole in the "PHP" panel: each column as wide as what it shows,
// the long message with its file name included, and the list scrolls sideways for it.
TEST_F(ScriptRunnerWindow, SyntaxErrorsReadWhole)
{
    const QString path = dir.filePath("a folder with a rather long name/checked.php");
    writeFile(path, "<?php\nif (\n");
    ASSERT_NE(open(path), nullptr);
    run("btn_SyntaxCheck");
    ASSERT_NE(panel(), nullptr);
    ASSERT_EQ(panel()->RowCount(), 1);
    QTreeWidget *list = panel()->CompilerOutput;
    ASSERT_TRUE(testsupport::waitFor([list] { return list->isVisible(); }));
    QStringList cut = testsupport::CutHeaderTexts(list->header());
    cut << testsupport::CutCells(list, {0, 1, 2, 3});
    EXPECT_EQ(cut.join(QLatin1Char('\n')).toStdString(), "");
}

// The arguments reach $_GET under php-cli and php-cgi alike, and the history
// keeps them newest first.
TEST_F(ScriptRunnerWindow, ArgumentsReachGetWithBothInterpreters)
{
    const QString path = dir.filePath("g.php");
    writeFile(path, "<?php echo 'id=', $_GET['id'] ?? '-', ' x=', $_GET['x'] ?? '-';\n");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    form->ArgumentsHistory() = QStringList{"a=1", "id=5&x=1"};
    for (const char *php : {"/usr/bin/php", "/usr/bin/php-cgi"}) {
        settings().setValue(Settings::editDebugPathPHPInterpreter_Text, QLatin1String(php));
        answers.arguments = "id=5&x=1";
        run("MenuItemRunDebugParameters");
        EXPECT_EQ(doc->EditorToolbar->memoOutput->toPlainText(), "id=5 x=1") << php;
        EXPECT_EQ(form->ArgumentsHistory(), (QStringList{"id=5&x=1", "a=1"})) << php;
    }
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();

    // A missing interpreter is said, not passed over.
    settings().setValue(Settings::editDebugPathPHPInterpreter_Text, dir.filePath("no-php"));
    run("MenuItemRunDebugParameters");
    EXPECT_EQ(answers.boxes,
              QStringList{"The PHP interpreter could not be found. Please configure your "
                          "preferences in order to continue."});
}

// The browser items start the program named in the preferences with the
// page's address; a missing one is reported.
TEST_F(ScriptRunnerWindow, BrowserItemsStartTheirProgram)
{
    const QString record = dir.filePath("record.txt");
    const QString browser = dir.filePath("browser.sh");
    writeFile(browser, "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.toUtf8() + "'\n");
    QFile::setPermissions(browser, QFile::permissions(browser) | QFileDevice::ExeOwner);
    settings().setValue(Settings::edt_browser_firefox_Text, browser);
    // Opera's program is there when the menu opens, gone when the item is chosen.
    const QString opera = dir.filePath("opera.sh");
    writeFile(opera, "#!/bin/sh\n");
    QFile::setPermissions(opera, QFile::permissions(opera) | QFileDevice::ExeOwner);
    settings().setValue(Settings::edt_browser_opera_Text, opera);
    settings().setValue(Settings::edt_browser_safari_Text, QString());

    const QString path = dir.filePath("my page.html");
    writeFile(path, "<p>static</p>\n");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    TEditorToolbar *bar = doc->EditorToolbar;
    emit bar->PopupEditorRun->aboutToShow();
    EXPECT_TRUE(bar->btn_externalpreview_firefox->isEnabled());
    EXPECT_TRUE(bar->btn_externalpreview_opera->isEnabled());
    EXPECT_FALSE(bar->btn_externalpreview_safari->isEnabled());

    bar->btn_externalpreview_firefox->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return QFileInfo::exists(record); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return !testsupport::readFile(record).isEmpty(); }));
    EXPECT_EQ(testsupport::readFile(record).trimmed(),
              QUrl::fromLocalFile(path).toString().toUtf8());

    QFile::remove(opera);
    bar->btn_externalpreview_opera->trigger();
    EXPECT_TRUE(testsupport::waitFor([&] { return !answers.boxes.isEmpty(); }));
    EXPECT_EQ(answers.boxes.value(0),
              "The selected browser could not found. In order to show the output from the "
              "debugger you must specify a browser in the preferences. ");
}

// Localhost through a server the test started, and through the interpreter's
// own server when nothing answers; the page shows in the embedded browser.
TEST_F(ScriptRunnerWindow, LocalhostShowsTheServedPage)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir().mkpath(root.filePath("site")));
    const QString path = root.filePath("site/p.php");
    writeFile(path, "<?php echo '<p>served on ', $_SERVER['SERVER_PORT'], '</p>';\n");
    settings().setValue(Settings::edt_localserverpath_Text, root.path());
    settings().setValue(Settings::edt_serverpath_Text, "http://127.0.0.1");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    TEditorToolbar *bar = doc->EditorToolbar;
    auto shows = [bar](const QString &text) {
        return testsupport::waitFor([&] { return bar->memoOutput->toPlainText().contains(text); },
                                    30000);
    };

    // A server of the test's own answers on the configured port.
    const int theirs = TLocalServer::FreePort();
    QProcess server;
    server.start("php", {"-S", QStringLiteral("127.0.0.1:%1").arg(theirs), "-t", root.path()});
    ASSERT_TRUE(testsupport::waitFor([&] { return TLocalServer::Answers(theirs, 100); }));
    settings().setValue(Settings::edt_port_Text, QString::number(theirs));
    bar->btn_localhost->click();
    EXPECT_TRUE(bar->btn_localhost->isChecked());
    EXPECT_FALSE(bar->IsCodeView());
    EXPECT_EQ(bar->edURL->text(), QStringLiteral("http://127.0.0.1:%1/site/p.php").arg(theirs));
    EXPECT_TRUE(shows(QStringLiteral("served on %1").arg(theirs)));
    server.kill();
    server.waitForFinished();

    // Nothing answers on port 80: the program's own server takes a free port,
    // and the address says which.
    settings().setValue(Settings::edt_port_Text, "80");
    form->Action("MenuItemPageViewCode")->trigger();
    form->Action("MenuItemPageViewLocalhost")->trigger();
    const QUrl url(bar->edURL->text());
    EXPECT_GE(url.port(), 1024);
    EXPECT_EQ(url.path(), "/site/p.php");
    EXPECT_TRUE(shows(QStringLiteral("served on %1").arg(url.port())));
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();

    // A file outside the root is refused with the window's text.
    const QString outside = dir.filePath("o.php");
    writeFile(outside, "<?php\n");
    TMainChildForm *other = open(outside);
    other->EditorToolbar->btn_localhost->click();
    EXPECT_TRUE(other->EditorToolbar->IsCodeView());
    EXPECT_EQ(answers.boxes.value(0),
              "The file o.php was not found in the htdocs folder.\r\n\r\nThe file must be "
              "placed in your localhost htdocs folder in order to use the localhost preview.");
}

// A profiler run offers exactly the profile it wrote; the profile window shows
// its functions, and a double-click goes to the code.
TEST_F(ScriptRunnerWindow, ProfilerOffersTheNewProfile)
{
    const QString path = dir.filePath("fib.php");
    writeFile(path, "<?php\n"
                "function fib($n)\n"
                "{\n"
                "    return $n < 2 ? $n : fib($n - 1) + fib($n - 2);\n"
                "}\n"
                "echo fib(12);\n");
    settings().setValue(Settings::chk_profiler_configure_Checked, true);
    const QString folder = runner->ProfilerFolder();
    EXPECT_EQ(folder, QDir(SettingsFolder + "/tmp").absolutePath());
    writeFile(folder + "/cachegrind.out.old", "events: A\n");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);

    TProfileWindow *window = nullptr;
    auto c = QObject::connect(runner, &TScriptRunner::ProfileShown, [&window](QWidget *w) {
        window = qobject_cast<TProfileWindow *>(w);
    });
    run("acDebugProfiling");
    QObject::disconnect(c);
    // The page; the engine's note that no listener answered may come first.
    EXPECT_TRUE(doc->EditorToolbar->memoOutput->toPlainText().endsWith("144"));
    ASSERT_EQ(answers.profiles.size(), 1);
    EXPECT_TRUE(answers.profiles.first().startsWith("cachegrind.out."))
        << answers.profiles.first().toStdString();
    EXPECT_NE(answers.profiles.first(), "cachegrind.out.old");
    ASSERT_NE(window, nullptr);
    const int fib = window->Profile().IndexOf(path, "fib");
    ASSERT_GE(fib, 0);
    EXPECT_EQ(window->Profile().Functions[fib].Calls, 465);
    window->SelectFunction(fib);
    ASSERT_NE(window->lvFunctions->currentItem(), nullptr);
    EXPECT_EQ(window->lvFunctions->currentItem()->text(0), "fib");
    EXPECT_EQ(window->lvCallers->topLevelItemCount(), 2); // {main} and fib itself

    doc->EditorToolbar->btn_editClick();
    doc->EditMemo->setCaret(5, 0);
    emit window->lvFunctions->itemDoubleClicked(window->lvFunctions->currentItem(), 0);
    EXPECT_EQ(doc->EditMemo->caretLine(), window->Profile().Functions[fib].Line - 1);
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
    window->close();
}

// Run without debugger switches the engine off; php.ini opens as a document, or
// its absence is said.
TEST_F(ScriptRunnerWindow, NoDebuggerRunAndPhpIni)
{
    const QString path = dir.filePath("m.php");
    writeFile(path, "<?php echo 'mode ', ini_get('xdebug.mode') ?: 'off';\n");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    run("acDebugRunWithoutDebugger");
    EXPECT_EQ(doc->EditorToolbar->memoOutput->toPlainText(), "mode off");

    settings().setValue(Settings::editDebugPathIni_Text, dir.filePath("missing.ini"));
    form->Action("MenuItemDebugPhpIni")->trigger();
    EXPECT_EQ(answers.boxes, QStringList{"Configuration file php.ini could not found."});
    const QString ini = dir.filePath("php.ini");
    writeFile(ini, "memory_limit=64M\n");
    settings().setValue(Settings::editDebugPathIni_Text, ini);
    form->Action("MenuItemDebugPhpIni")->trigger();
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return form->ActiveDocument() && form->ActiveDocument()->GetFileName() == ini; }));
    EXPECT_NE(form->ActiveDocument()->Highlighter, "PHP");
    EXPECT_EQ(answers.boxes.size(), 1);
}

// Runs have no time limit unless the preferences set one; a script that runs
// past the limit is ended and said so, and the window keeps answering meanwhile.
TEST_F(ScriptRunnerWindow, RunPastTheTimeLimitIsEnded)
{
    EXPECT_EQ(settings().value(Settings::up_run_timelimit_Position), 0);
    const QString path = dir.filePath("slow.php");
    writeFile(path, "<?php sleep(30); echo 'late';\n");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    settings().setValue(Settings::up_run_timelimit_Position, 1);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(50);
    run("MenuItemRunDebug");
    EXPECT_GT(ticks, 10);
    EXPECT_EQ(answers.boxes, QStringList{"The script was ended after 1 seconds without finishing "
                                         "(the run time limit in the preferences)."});
    EXPECT_TRUE(doc->EditorToolbar->IsCodeView());
}

// A profiler run's time limit does not run down while its session waits at a
// breakpoint: the run goes on after the break and its profile is offered.
TEST_F(ScriptRunnerWindow, TimeAtABreakDoesNotCountAgainstTheLimit)
{
    const QString path = dir.filePath("brk.php");
    writeFile(path, "<?php\n"
                    "$a = 1;\n"
                    "$b = $a + 1;\n"
                    "echo $b;\n");
    settings().setValue(Settings::chk_profiler_configure_Checked, true);
    settings().setValue(Settings::up_run_timelimit_Position, 5);
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    auto *debug = form->findChild<TDebugController *>(QStringLiteral("DebugController"));
    ASSERT_NE(debug, nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return runner->ListenerPort() > 0; }));
    debug->Sessions().Breakpoints()->Toggle(path, 3);

    bool ended = false;
    auto c = QObject::connect(runner, &TScriptRunner::Finished, [&ended] { ended = true; });
    form->Action("acDebugProfiling")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return debug->ExecutionLine == 3; }));
    // Longer at the break than the whole limit.
    QElapsedTimer atBreak;
    atBreak.start();
    testsupport::waitFor([&] { return atBreak.elapsed() > 6500; }, 10000);
    EXPECT_FALSE(ended);
    form->Action("acDebugRun")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return ended; }));
    QObject::disconnect(c);
    EXPECT_TRUE(doc->EditorToolbar->memoOutput->toPlainText().endsWith("2"));
    EXPECT_EQ(answers.profiles.size(), 1);
    EXPECT_TRUE(answers.boxes.isEmpty()) << answers.boxes.join('|').toStdString();
}

namespace {
// The window of a child process that runs an edited script and is then killed: its
// working copies are left as a crash leaves them.
TEST(ScriptRunnerChild, DISABLED_RunsAnEditedScriptAndWaitsToBeKilled)
{
    TMainForm form(qEnvironmentVariable("VELMORA_CHILD_PROGRAM"));
    RegisterDebuggerPart(form);
    form.Create({});
    form.show();
    const QString script = qEnvironmentVariable("VELMORA_CHILD_SCRIPT");
    form.OpenFile(script);
    ASSERT_TRUE(testsupport::waitFor([&] { return form.ActiveDocument() != nullptr; }));
    TMainChildForm *doc = form.ActiveDocument();
    doc->EditMemo->selectAll();
    doc->EditMemo->replaceSelectedText("<?php echo 'edited';\n");
    auto *runner = form.findChild<TScriptRunner *>();
    ASSERT_NE(runner, nullptr);
    bool ended = false;
    QObject::connect(runner, &TScriptRunner::Finished, [&ended] { ended = true; });
    form.Action(QStringLiteral("MenuItemRunDebug"))->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return ended; }));
    std::printf("ran %s\n", qPrintable(runner->TempFolder()));
    std::fflush(stdout);
    for (;;)
        QTest::qWait(100);
}
} // namespace

// The working copies of a run go when its document's window closes, while the program
// runs on; those a killed program left go at the next start, and only those.
TEST_F(ScriptRunnerWindow, WorkingCopiesGoWithTheirWindowAndAfterACrash)
{
    const QString path = dir.filePath("a.php");
    writeFile(path, "<?php echo 'saved';\n");
    TMainChildForm *doc = open(path);
    ASSERT_NE(doc, nullptr);
    run("MenuItemRunDebug");
    doc->EditMemo->selectAll();
    doc->EditMemo->replaceSelectedText("<?php echo 'edited';\n");
    run("MenuItemRunDebug");
    const QStringList copies = {dir.filePath("~a.php.htm"), dir.filePath("~a.php"),
                                dir.filePath("~~a.php.htm")};
    for (const QString &copy : copies)
        EXPECT_TRUE(QFileInfo::exists(copy)) << copy.toStdString();
    doc->EditMemo->setModified(false);
    ASSERT_TRUE(form->Documents->CloseDocument(doc));
    for (const QString &copy : copies)
        EXPECT_TRUE(testsupport::waitFor([&] {
            // The closed window goes as the event loop deletes it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return !QFileInfo::exists(copy);
        }))
            << copy.toStdString();
    EXPECT_EQ(testsupport::readFile(path), "<?php echo 'saved';\n");

    // A program killed after a run.
    const QString other = dir.filePath("b.php");
    writeFile(other, "<?php echo 'b';\n");
    const QString bystander = dir.filePath("~notes.txt"); // the user's, not a run's
    writeFile(bystander, "mine");
    QTemporaryDir childProgram;
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VELMORA_CHILD_PROGRAM", childProgram.path());
    env.insert("VELMORA_CHILD_SCRIPT", other);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ScriptRunnerChild.*", "--gtest_also_run_disabled_tests"});
    QByteArray said;
    ASSERT_TRUE(testsupport::waitFor(
        [&] {
            child.waitForReadyRead(50);
            said += child.readAllStandardOutput();
            return said.contains("ran ") && said.indexOf('\n', said.indexOf("ran ")) > 0;
        },
        60000))
        << said.toStdString();
    const int at = said.indexOf("ran ") + 4;
    const QString temp = QString::fromLocal8Bit(said.mid(at, said.indexOf('\n', at) - at));
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    const QStringList left = {dir.filePath("~b.php"), dir.filePath("~~b.php.htm")};
    for (const QString &copy : left)
        ASSERT_TRUE(QFileInfo::exists(copy)) << copy.toStdString();
    ASSERT_TRUE(QFileInfo(temp).isDir()) << temp.toStdString();

    // The next start on that settings folder.
    form.reset();
    TMainForm again(childProgram.path());
    RegisterDebuggerPart(again);
    again.Create({});
    again.show();
    for (const QString &copy : left)
        EXPECT_FALSE(QFileInfo::exists(copy)) << copy.toStdString();
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_EQ(testsupport::readFile(bystander), "mine");
    // Only this process's list is left in the settings folder.
    EXPECT_EQ(QDir(SettingsFolder).entryList({"working_copies_*.txt"}, QDir::Files),
              QStringList(TRunFiles::JournalName(QCoreApplication::applicationPid())));
}
