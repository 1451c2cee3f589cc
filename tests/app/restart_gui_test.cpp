#include "app/ui/dockpanels.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"

#include "scriptedprompts.h"
#include "testsupport.h"
#include "platform/ui/editorcontrol.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <QRegularExpression>

// The user's arrangement survives the real program's restarts: a window of this process
// sets docks, toolbars, theme, language and open files and closes; the program itself is
// then started twice on that settings folder under its own X server and closed the way a
// logout closes it; a last window of this process finds everything as it was left.
namespace {

// The docks this test moves, plus the first start's group; the program fills them with
// its real panels, the windows of this process with stand-ins.
const QStringList kRestartDocks = {
    "frmDockCodeExplorer", "frmCodeInspector",   "frmDockFileBrowser",
    "frmDockProjects",     "frmDockFTP_1",       "frmDockTemplates",
    "frmDockCodeSnippets", "frmDockInlineBug_1", "frmDockInlineTodo_1",
};

std::unique_ptr<TMainForm> restartWindow(const QString &programFolder)
{
    auto form = std::make_unique<TMainForm>(programFolder);
    for (const QString &name : kRestartDocks)
        form->AddDockPanel(name, name + " panel", new QLabel(name));
    form->Create({});
    form->show();
    QTest::qWait(20); // the first showing settles
    return form;
}

QDockWidget *restartDock(TMainForm &form, const char *name)
{
    QDockWidget *d = form.DockPanels().Dock(QLatin1String(name));
    EXPECT_NE(d, nullptr) << name;
    return d;
}

QToolBar *restartToolbar(TMainForm &form, const char *name)
{
    auto *bar = form.findChild<QToolBar *>(QLatin1String(name));
    EXPECT_NE(bar, nullptr) << name;
    return bar;
}

QAction *restartMenuItem(TMainForm &form, const char *menu, const QString &item)
{
    auto *m = form.findChild<QMenu *>(QLatin1String(menu));
    EXPECT_NE(m, nullptr) << menu;
    if (!m)
        return nullptr;
    if (auto *a = m->findChild<QAction *>(item))
        return a;
    for (QAction *a : m->actions())
        if (a->text() == item)
            return a;
    ADD_FAILURE() << item.toStdString() << " not in " << menu;
    return nullptr;
}

// Scripted document questions and the application's look for the test's span: the windows
// of this process change the style and palette of the whole application.
class RestartTestScope
{
public:
    RestartTestScope()
        : m_style(QApplication::style()->name())
        , m_palette(QApplication::palette())
    {
        TMainChildForm::SetPrompts(&prompts);
    }
    ~RestartTestScope()
    {
        TMainChildForm::SetPrompts(nullptr);
        restoreLook();
    }
    void restoreLook()
    {
        QApplication::setStyle(m_style);
        QApplication::setPalette(m_palette);
    }
    ScriptedPrompts prompts;

private:
    QString m_style;
    QPalette m_palette;
};

// The files a close writes (each is written anew, never in place), held open from before a
// run, so a test sees that the run did write them: a file written anew is another file than
// the one held. Held open, the old file keeps its number, which the file system would
// otherwise give to the next new file (a name's number alone may then seem unchanged).
class RestartStateFiles
{
public:
    explicit RestartStateFiles(const QString &programFolder)
    {
        for (const char *name : {"velmora.xml", "User/DockPanels.ini", "User/Toolbars.ini",
                                 "User/LastOpenedFiles.txt"}) {
            auto file = std::make_unique<QFile>(QDir(programFolder).filePath(name));
            EXPECT_TRUE(file->open(QIODevice::ReadOnly)) << name;
            m_files.push_back(std::move(file));
        }
    }
    // The files still the ones held.
    QStringList notWritten() const
    {
        QStringList names;
        for (const auto &file : m_files) {
            struct stat held = {};
            struct stat now = {};
            if (file->isOpen() && ::fstat(file->handle(), &held) == 0 &&
                ::stat(QFile::encodeName(file->fileName()).constData(), &now) == 0 &&
                now.st_dev == held.st_dev && now.st_ino == held.st_ino)
                names << file->fileName();
        }
        return names;
    }

private:
    std::vector<std::unique_ptr<QFile>> m_files;
};

// The program of this build, linked into a folder of its own (which makes it a portable
// copy with its settings in "User/" there), run under xvfb-run.
class RestartProgram
{
public:
    explicit RestartProgram(const QString &folder)
        : m_exe(QDir(folder).filePath("velmora"))
    {
        const QString built = QStringLiteral(VELMORA_BINARY_DIR "/bin/velmora");
        if (::link(QFile::encodeName(built).constData(), QFile::encodeName(m_exe).constData()))
            QFile::copy(built, m_exe);
        for (const char *sub : {"data", "config", "cache", "run"})
            QDir(m_home.path()).mkpath(QLatin1String(sub));
        QFile::setPermissions(m_home.filePath("run"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Starts the program with args and waits until its main window's title begins with
    // title; then ends it with SIGTERM, as a logout or a terminal's kill does, and waits
    // for it to close down. Failures are added to the test's. Returns the window tree
    // xwininfo gave when the title showed.
    QString runUntilTitle(const QStringList &args, const QString &title)
    {
        QString windows;
        runFor(args, title, windows);
        return windows;
    }

private:
    void runFor(const QStringList &args, const QString &title, QString &windows)
    {
        const QString info = m_home.filePath("started.txt");
        QFile::remove(info);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM"); // the X server's windows, not the offscreen ones
        env.insert("XDG_RUNTIME_DIR", m_home.filePath("run"));
        env.insert("XDG_DATA_HOME", m_home.filePath("data"));
        env.insert("XDG_CONFIG_HOME", m_home.filePath("config"));
        env.insert("XDG_CACHE_HOME", m_home.filePath("cache"));
        // No session bus: nothing may start one for this run.
        env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + m_home.filePath("no-bus"));
        env.insert("RESTART_INFO", info);
        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        pid_t pid = 0;
        bool shown = false;
        // An X server of another test may take or drop the display number this one was
        // given, before the program has connected; the program then ends at once without
        // having touched its files, and is started again on another number.
        for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
            if (run.state() != QProcess::NotRunning)
                run.waitForFinished(testsupport::scaled(30000));
            QFile::remove(info);
            const int display = 300 + int(QRandomGenerator::global()->bounded(600));
            // The shell tells its process id (the program's, after exec) and the display.
            run.start(QStringLiteral("xvfb-run"),
                      QStringList{"-a", "-n", QString::number(display), "-s",
                                  "-screen 0 1280x1024x24", "/bin/sh", "-c",
                                  "echo \"$$ $DISPLAY $XAUTHORITY\" > \"$RESTART_INFO\"; "
                                  "exec \"$0\" \"$@\"",
                                  m_exe} +
                          args);
            ASSERT_TRUE(run.waitForStarted(testsupport::scaled(10000)));
            testsupport::waitFor(
                [&] { return QFileInfo(info).size() > 0 || run.state() != QProcess::Running; },
                30000);
            const QStringList started =
                QString::fromUtf8(testsupport::readFile(info)).trimmed().split(' ');
            if (started.size() != 3)
                continue;
            pid = started[0].toInt();
            QProcessEnvironment x;
            x.insert("DISPLAY", started[1]);
            x.insert("XAUTHORITY", started[2]);
            QElapsedTimer sinceList;
            testsupport::waitFor(
                [&] {
                    // A look every quarter second leaves the processor to the program.
                    if (sinceList.isValid() && sinceList.elapsed() < 250)
                        return false;
                    sinceList.start();
                    QProcess list;
                    list.setProcessEnvironment(x);
                    list.start(QStringLiteral("xwininfo"), {"-root", "-tree"});
                    list.waitForFinished(testsupport::scaled(10000));
                    windows = QString::fromUtf8(list.readAllStandardOutput());
                    shown = windows.contains('"' + title);
                    return shown || run.state() != QProcess::Running;
                },
                90000);
            if (!shown && run.state() == QProcess::Running)
                break; // running but never showing: no second chance
        }
        EXPECT_TRUE(shown) << "no window titled " << title.toStdString() << " in\n"
                           << windows.toStdString();
        if (pid > 0 && run.state() != QProcess::NotRunning)
            ::kill(pid, SIGTERM);
        if (run.state() != QProcess::NotRunning &&
            !run.waitForFinished(testsupport::scaled(60000))) {
            ADD_FAILURE() << "the program did not end after SIGTERM";
            ::kill(pid, SIGKILL);
            run.waitForFinished(testsupport::scaled(10000));
        }
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(run.exitCode(), 0);
    }

    QTemporaryDir m_home;
    QString m_exe;
};

} // namespace

TEST(RestartRoundTrip, ArrangementSurvivesTwoStartsOfTheProgram)
{
    if (QStandardPaths::findExecutable("xvfb-run").isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    ASSERT_FALSE(QStandardPaths::findExecutable("xwininfo").isEmpty());
    QTemporaryDir program;
    QTemporaryDir files;
    QDir(program.path()).mkpath("Languages");
    QFile::copy(testsupport::fixture("app/languages/german.lng"),
                QDir(program.path()).filePath("Languages/german.lng"));
    const QString one = files.filePath("one.php");
    const QString two = files.filePath("two.css");
    const QString three = files.filePath("three.js");
    testsupport::writeFile(one, "<?php\necho 1;\n");
    testsupport::writeFile(two, "p { color: red; }\n");
    testsupport::writeFile(three, "var three = 3;\n");

    RestartTestScope scope;
    QSize floatedSize;
    {
        auto form = restartWindow(program.path());
        form->Persistence().Store.setValue(Settings::chkAppUpdate_Checked, false);
        // The program started below listens on a port the system picks.
        form->Persistence().Store.setValue(Settings::up_xdebug_listenport_Position, 0);
        QDockWidget *bugs = restartDock(*form, "frmDockInlineBug_1");
        bugs->show();
        bugs->setFloating(true);
        bugs->setGeometry(160, 180, 420, 260);
        floatedSize = bugs->size();
        restartDock(*form, "frmDockProjects")->hide();
        QDockWidget *todo = restartDock(*form, "frmDockInlineTodo_1");
        todo->show();
        form->tabifyDockWidget(restartDock(*form, "frmDockCodeExplorer"), todo);

        restartToolbar(*form, "ToolbarPHP")->hide();
        restartToolbar(*form, "ToolbarForms")->show();
        form->addToolBar(Qt::LeftToolBarArea, restartToolbar(*form, "ToolbarBookmarks"));

        restartMenuItem(*form, "MenuItemThemes", "Theme14")->trigger();
        restartMenuItem(*form, "MenuItemThemes", "ThemeStyle")->trigger();
        restartMenuItem(*form, "MenuItemLanguage", "Deutsch")->trigger();
        ASSERT_EQ(form->findChild<QAction *>("MenuItemHelpHelp")->text(), "&Hilfe...");

        for (const QString &name : {one, two}) {
            form->OpenFile(name);
            ASSERT_TRUE(testsupport::waitFor([&] { return form->IsDocumentOpen(name); }));
        }
        form->close();
    }
    scope.restoreLook(); // so that only the restart can bring the theme back

    // The first start adds a file from its command line, which the second reopens.
    RestartProgram velmora(program.path());
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first start" : "second start");
        const RestartStateFiles before(program.path());
        if (HasFailure())
            return;
        const QString windows =
            velmora.runUntilTitle(first ? QStringList{three} : QStringList{}, three + " - ");
        // The floated dock is a window of its own on the program's screen, as it was left.
        EXPECT_TRUE(windows.contains("\"File Bug\": (\"velmora\" \"velmora\")  420x260"))
            << windows.toStdString();
        const QStringList notWritten = before.notWritten();
        EXPECT_TRUE(notWritten.isEmpty())
            << "not written at the close: " << notWritten.join(", ").toStdString();
    }
    if (HasFailure())
        return;

    auto form = restartWindow(program.path());
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 3; }));
    EXPECT_EQ(form->Documents->OpenedFileNames(), (QStringList{one, two, three}));

    QDockWidget *bugs = restartDock(*form, "frmDockInlineBug_1");
    EXPECT_TRUE(bugs->isFloating());
    EXPECT_TRUE(bugs->isVisible());
    EXPECT_EQ(bugs->size(), floatedSize);
    EXPECT_TRUE(restartDock(*form, "frmDockProjects")->isHidden());
    EXPECT_TRUE(form->tabifiedDockWidgets(restartDock(*form, "frmDockCodeExplorer"))
                    .contains(restartDock(*form, "frmDockInlineTodo_1")));
    EXPECT_FALSE(restartDock(*form, "frmDockInlineTodo_1")->isHidden());

    EXPECT_TRUE(restartToolbar(*form, "ToolbarPHP")->isHidden());
    EXPECT_FALSE(restartToolbar(*form, "ToolbarForms")->isHidden());
    EXPECT_EQ(form->toolBarArea(restartToolbar(*form, "ToolbarBookmarks")), Qt::LeftToolBarArea);
    EXPECT_EQ(form->toolBarArea(restartToolbar(*form, "ToolbarWin")), Qt::TopToolBarArea);

    EXPECT_TRUE(restartMenuItem(*form, "MenuItemThemes", "Theme14")->isChecked());
    EXPECT_FALSE(restartMenuItem(*form, "MenuItemThemes", "ThemeStyle")->isChecked());
    EXPECT_EQ(QApplication::style()->name().toLower(), "windows");
    EXPECT_TRUE(restartMenuItem(*form, "MenuItemLanguage", "Deutsch")->isChecked());
    EXPECT_EQ(form->findChild<QAction *>("MenuItemHelpHelp")->text(), "&Hilfe...");

    // Back to the built-in language for the tests that follow in this process.
    restartMenuItem(*form, "MenuItemLanguage", "English")->trigger();
    scope.prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->close();
}

// The documents a start reopens come back where they were left: each caret, the lines in
// view, and the document in front. The list of names keeps its form (one name a line); the
// places are kept beside it.
TEST(RestartRoundTrip, OpenDocumentsComeBackWhereTheyWereLeft)
{
    QTemporaryDir program;
    QTemporaryDir files;
    const QString one = files.filePath("one.php");
    const QString two = files.filePath("two.php");
    const QString three = files.filePath("three.php");
    QByteArray many = "<?php\n";
    for (int i = 1; i < 400; ++i)
        many += "echo " + QByteArray::number(i) + ";\n";
    testsupport::writeFile(one, many);
    testsupport::writeFile(two, "<?php\n$a = 1;\n$bb = 2;\n");
    testsupport::writeFile(three, "<?php\n");

    RestartTestScope scope;
    {
        auto form = restartWindow(program.path());
        for (const QString &name : {one, two, three}) {
            form->OpenFile(name);
            ASSERT_TRUE(testsupport::waitFor([&] { return form->IsDocumentOpen(name); }));
        }
        EditorControl *first = form->Documents->DocumentByPath(one)->EditMemo;
        first->setCaret(185, 3);
        first->setFirstVisibleLine(180);
        form->Documents->DocumentByPath(two)->EditMemo->setCaret(2, 2);
        form->Documents->setCurrentWidget(form->Documents->DocumentByPath(two));
        form->close();
    }
    const QString user = QDir(program.path()).filePath("User");
    EXPECT_EQ(QString::fromUtf8(testsupport::readFile(QDir(user).filePath("LastOpenedFiles.txt")))
                  .split(QRegularExpression("\r?\n"), Qt::SkipEmptyParts),
              (QStringList{one, two, three}));

    auto form = restartWindow(program.path());
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 3; }));
    EXPECT_EQ(form->Documents->OpenedFileNames(), (QStringList{one, two, three}));
    ASSERT_NE(form->ActiveDocument(), nullptr);
    EXPECT_EQ(form->ActiveDocument()->GetFileName(), two);
    const auto place = [&](const QString &name) {
        const EditorControl *e = form->Documents->DocumentByPath(name)->EditMemo;
        return QStringLiteral("%1:%2 top %3")
            .arg(e->caretLine())
            .arg(e->caretColumn())
            .arg(e->firstVisibleLine());
    };
    EXPECT_EQ(place(two), "2:2 top 0");
    EXPECT_EQ(place(three), "0:0 top 0");
    form->Documents->setCurrentWidget(form->Documents->DocumentByPath(one));
    EXPECT_EQ(place(one), "185:3 top 180");
    form->close();
}
