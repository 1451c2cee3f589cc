// The first start as a new user meets it: in the window the program builds with
// every part registered, and in the real program under a window manager. The
// window fits a small screen, the toolbars show their commands with icons, dock
// tabs read whole, panels open where they can be used.
#include "app/services/services.h"
#include "app/ui/commandicons.h"
#include "app/ui/layoutcheck.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/safefile.h"
#include "base/settingsstore.h"
#include "panels/ui/dlgpreferences.h"
#include "panels/ui/panelservices.h"

#include "tests/app/scriptedprompts.h"
#include "tests/support/everypart.h"
#include "tests/support/windowmanagersession.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

class FirstStartWindow : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (form) {
            prompts.saveChanges.always(IDocumentPrompts::Answer::No);
            form.reset();
        }
        TMainChildForm::SetPrompts(nullptr);
    }
    void start()
    {
        TMainChildForm::SetPrompts(&prompts);
        form = std::make_unique<TMainForm>(programDir.path());
        testsupport::RegisterEveryPart(*form);
        form->Create({});
        form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
        form->show();
    }
    // The window at a size, once its toolbars have settled into rows.
    void resizeTo(const QSize &size)
    {
        form->setWindowState(Qt::WindowNoState);
        form->resize(size);
        ASSERT_TRUE(testsupport::waitFor([&] { return form->size() == size; }));
        ASSERT_TRUE(testsupport::waitFor(
            [&] { return LayoutCheck::OverflowingToolbars(form.get()).isEmpty(); }, 5000))
            << "at " << size.width() << "x" << size.height() << ": "
            << LayoutCheck::OverflowingToolbars(form.get()).join(", ").toStdString();
    }
    QAction *action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name));
    }
    QDockWidget *dock(const char *name) const
    {
        return form->findChild<QDockWidget *>(QLatin1String(name));
    }
    static bool inFront(const QDockWidget *dock)
    {
        return dock->isVisible() && !dock->visibleRegion().isEmpty();
    }

    QTemporaryDir programDir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(FirstStartWindow, FitsALaptopScreenWithEveryCommandInSight)
{
    start();
    for (const QSize size : {QSize(1366, 740), QSize(1024, 600), QSize(1920, 1050)}) {
        SCOPED_TRACE(size.width());
        resizeTo(size);
        // Toolbars wrap and docks shrink rather than hold the window wide.
        const QSize minimum = form->minimumSizeHint().expandedTo(form->minimumSize());
        EXPECT_LE(minimum.width(), 1024);
        EXPECT_LE(minimum.height(), 600);
        EXPECT_EQ(LayoutCheck::ElidedDockTabs(form.get()), QStringList());
        EXPECT_EQ(LayoutCheck::ObjectNameCaptions(form.get()), QStringList());
    }

    // Every button of the shown toolbars, main window's and docked panels' alike,
    // shows whole: an icon where one fits, its caption where none does.
    int withIcon = 0;
    for (QToolBar *toolbar : form->findChildren<QToolBar *>()) {
        if (!toolbar->isVisible())
            continue;
        for (QAction *command : toolbar->actions()) {
            if (command->isSeparator() || !command->isVisible())
                continue;
            auto *button = qobject_cast<QToolButton *>(toolbar->widgetForAction(command));
            if (!button)
                continue; // a field or a list of its own
            if (!button->isVisible())
                continue; // in a panel tabbed behind another; the overflow check has it
            // A drop-down button a panel made by hand carries its own name and icon.
            const QString name =
                command->objectName().isEmpty() ? button->objectName() : command->objectName();
            SCOPED_TRACE(name.toStdString());
            const bool hasIcon = !button->icon().isNull();
            EXPECT_TRUE(hasIcon || !button->text().trimmed().isEmpty());
            if (*CommandIcons::IconName(name.toLatin1().constData())) {
                EXPECT_TRUE(hasIcon);
                EXPECT_FALSE(button->icon().pixmap(16, 16).isNull());
            }
            withIcon += hasIcon;
        }
    }
    EXPECT_GE(withIcon, 60);
}

TEST_F(FirstStartWindow, FirstStartTakesTheWorkAreaAndAStoredPlaceLandsOnTheScreen)
{
    const QRect workArea = QGuiApplication::primaryScreen()->availableGeometry();
    start();
    // Maximised on the screen it is shown on.
    ASSERT_TRUE(testsupport::waitFor([&] { return form->isMaximized(); }));
    EXPECT_EQ(form->screen(), QGuiApplication::primaryScreen());
    form.reset();

    // A place stored on a monitor that is gone, larger than this screen.
    QTemporaryDir other;
    QDir(other.path()).mkpath(QStringLiteral("User"));
    ASSERT_TRUE(TSafeFile::write(QDir(other.path()).filePath(QStringLiteral("velmora.xml")),
                                 "<Configuration><MainForm><Left>4000</Left><Top>2000</Top>"
                                 "<Width>3000</Width><Height>2000</Height><ShowCmd>1</ShowCmd>"
                                 "</MainForm></Configuration>"));
    TMainChildForm::SetPrompts(&prompts);
    form = std::make_unique<TMainForm>(other.path());
    testsupport::RegisterEveryPart(*form);
    form->Create({});
    form->Settings().setValue(Settings::up_xdebug_listenport_Position, 0);
    form->show();
    // Moved onto this screen, and no larger than it unless the window cannot be
    // that small (the test screen is smaller than a laptop's).
    EXPECT_FALSE(form->isMaximized());
    const QRect placed = form->geometry();
    EXPECT_TRUE(workArea.contains(placed.topLeft())) << placed.x() << "," << placed.y();
    const QSize least = form->minimumSizeHint().expandedTo(workArea.size());
    EXPECT_LE(placed.width(), least.width());
    EXPECT_LE(placed.height(), least.height());
    form.reset(); // while its folder is there to write to
}

TEST_F(FirstStartWindow, PanelsOpenInFrontAndLargeEnoughToUse)
{
    start();
    resizeTo(QSize(1366, 740));

    // The debugger's windows share one tab group below the documents, wide enough
    // for a name and a value column side by side.
    QDockWidget *watches = dock("frmXdebugWatches");
    QDockWidget *variables = dock("frmXdebugContextVariables");
    action("MenuItemViewXdebugWatches")->trigger();
    action("MenuItemViewXdebugContextVariables")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return inFront(variables); }));
    EXPECT_TRUE(form->tabifiedDockWidgets(variables).contains(watches));
    EXPECT_GE(variables->width(), 600);
    EXPECT_GE(variables->height(), 150);
    EXPECT_EQ(LayoutCheck::ElidedDockTabs(form.get()), QStringList());

    QDockWidget *explorer = dock("frmDockCodeExplorer");
    // A panel squeezed as far as it goes has a useful width when shown from its item.
    form->resizeDocks({explorer}, {60}, Qt::Horizontal);
    QAction *explorerItem = action("itemTabDocumentTreeview");
    explorerItem->trigger(); // in front: closes
    ASSERT_TRUE(testsupport::waitFor([&] { return explorer->isHidden(); }));
    explorerItem->trigger();
    EXPECT_TRUE(testsupport::waitFor([&] { return inFront(explorer) && explorer->width() >= 260; }))
        << explorer->width();
}

TEST_F(FirstStartWindow, PreferencesNameTheirGroupsAndFitALaptopScreen)
{
    // On a laptop's screen: a smaller one makes the dialog smaller.
    if (!testsupport::InWindowManagerSession(QSize(1366, 768)))
        return; // the child ran the test; its result is this one's
    start();
    auto *panels = static_cast<TPanelServices *>(Services().Panels);
    ASSERT_NE(panels, nullptr);
    bool ran = false;
    panels->OnPreferencesShown = [&ran](Tdlg_preferences &dialog) {
        QTimer::singleShot(0, &dialog, [&dialog, &ran] {
            ran = true;
            EXPECT_LE(dialog.frameGeometry().width(), 1366);
            EXPECT_LE(dialog.frameGeometry().height(), 768 - 28);
            // No page scrolls sideways.
            auto *pages = dialog.findChild<QStackedWidget *>(QStringLiteral("TabControl"));
            ASSERT_NE(pages, nullptr);
            for (int i = 0; i < pages->count(); ++i) {
                auto *page = qobject_cast<QScrollArea *>(pages->widget(i));
                if (!page)
                    continue;
                pages->setCurrentIndex(i);
                QApplication::processEvents();
                EXPECT_FALSE(page->horizontalScrollBar()->isVisible())
                    << page->objectName().toStdString() << ": "
                    << page->widget()->minimumSizeHint().width() << " in "
                    << page->viewport()->width();
            }
            // Each option group is captioned above its first option (every page
            // was laid out above).
            struct Group
            {
                const char *caption;
                const char *firstOption;
            };
            const Group groups[] = {{"File Format", "DOS | Windows"},
                                    {"File Tab", "Top"},
                                    {"File Encoding", " Encoding Types  "},
                                    {"Gutter Click", "Breakpoint/bookmark"},
                                    {"Style", "Normal (default)"},
                                    {"Existing Files", "Open last Opened Files"},
                                    {"File Extensions", "PHP"},
                                    {"New Version", "Check for available updates on program start"},
                                    {"User Data", "Open Folder..."},
                                    {"PHP Range:", "<? ?> ... <?= ?>"},
                                    {"Separators", "Background:"},
                                    {"Highlighter Versions", "PHP:"},
                                    {"Auto Expand", "Dependencies"},
                                    {"Advanced", "Delay in parse (ms):"},
                                    {"Disable", "PHP"},
                                    {"Code Tip", "Show extended information"},
                                    {"Options:", "Print in black and white only"},
                                    {"Bug", "PHP Prefix:"},
                                    {"Default Templates", "Edit the default templates:"},
                                    {"Break on Exceptions:", "Warning"},
                                    {"Profiler", "WinCacheGrind - Viewer:"},
                                    {"Run PHP", "PHP:"},
                                    {"Documentation - phpDocumentor", "Path to phpDocumentor:"},
                                    {"Other Manuals", "HTML:"},
                                    {"Web Search", "Google:"},
                                    {"External Web Browser", "Internet Explorer:"},
                                    {"Panels", "Hide Hold Timer (ms):"},
                                    {"Default", "Search Dialog"}};
            for (const Group &g : groups) {
                SCOPED_TRACE(g.caption);
                auto *header = dialog.findChild<QLabel *>(QStringLiteral("header_") +
                                                          QLatin1String(g.caption));
                ASSERT_NE(header, nullptr);
                // The option's own text, or the label of its row; the nearest
                // one below the header.
                const QWidget *first = nullptr;
                for (QWidget *w : header->parentWidget()->findChildren<QWidget *>()) {
                    auto *button = qobject_cast<QAbstractButton *>(w);
                    auto *label = qobject_cast<QLabel *>(w);
                    const QString text = button  ? button->text()
                                         : label ? label->text()
                                                 : QString();
                    if (text != QLatin1String(g.firstOption) || w == header ||
                        w->geometry().top() < header->geometry().bottom())
                        continue;
                    if (!first || w->geometry().top() < first->geometry().top())
                        first = w;
                }
                ASSERT_NE(first, nullptr);
                // Nothing else stands between the header and its first option.
                for (QWidget *w : header->parentWidget()->findChildren<QWidget *>(
                         QString(), Qt::FindDirectChildrenOnly)) {
                    if (w == header || w == first || w->isHidden())
                        continue;
                    const QRect r = w->geometry();
                    EXPECT_FALSE(r.top() > header->geometry().bottom() &&
                                 r.bottom() < first->geometry().top())
                        << w->metaObject()->className() << " " << w->objectName().toStdString();
                }
            }
            dialog.reject();
        });
    };
    action("MenuItemOptionsPreferences")->trigger();
    panels->OnPreferencesShown = nullptr;
    EXPECT_TRUE(ran);
}

namespace {

// The program of this build linked (or copied) into folder, a portable copy whose
// settings go there; the user's folders "data", "config", "cache" and "run" made in
// home. Returns the program's path.
QString makePortableCopy(const QTemporaryDir &folder, const QTemporaryDir &home)
{
    const QString exe = QDir(folder.path()).filePath(QStringLiteral("velmora"));
    const QString built = QStringLiteral(VELMORA_BINARY_DIR "/bin/velmora");
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(exe).constData()))
        QFile::copy(built, exe);
    for (const char *sub : {"data", "config", "cache", "run"})
        QDir(home.path()).mkpath(QLatin1String(sub));
    QFile::setPermissions(home.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return exe;
}

// The program of this build in a folder of its own (a portable copy with its
// settings there), started under openbox on an X server of the given size.
class ProgramUnderOpenbox
{
public:
    ProgramUnderOpenbox()
        : m_exe(makePortableCopy(m_folder, m_home))
    {
        // The window manager starts the program once it manages the screen; the
        // shells tell the process ids for the ending.
        writeScript(QStringLiteral("session.sh"),
                    "#!/bin/sh\n"
                    "openbox --sm-disable --startup \"$RUN_DIR/program.sh\" &\n"
                    "echo $! > \"$RUN_DIR/openbox.pid\"\n"
                    "wait\n");
        writeScript(QStringLiteral("program.sh"), "#!/bin/sh\n"
                                                  "echo $$ > \"$RUN_DIR/program.pid\"\n"
                                                  "exec \"$PROGRAM\"\n");
    }

    // The report the program wrote once placed, or an empty object.
    QJsonObject run(const QSize &screen)
    {
        const QString report = m_home.filePath(QStringLiteral("layout.json"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the X server's windows
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                   QStringLiteral("unix:path=") + m_home.filePath(QStringLiteral("no-bus")));
        // The window manager's own configuration and themes, as installed.
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
        env.insert(QStringLiteral("RUN_DIR"), m_home.path());
        env.insert(QStringLiteral("PROGRAM"), m_exe);
        env.insert(QStringLiteral("VELMORA_LAYOUT_REPORT"), report);
        QProcess server;
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::ForwardedChannels);
        const int display = 300 + int(QRandomGenerator::global()->bounded(600));
        server.start(QStringLiteral("xvfb-run"),
                     {QStringLiteral("-a"), QStringLiteral("-n"), QString::number(display),
                      QStringLiteral("-s"),
                      QStringLiteral("-screen 0 %1x%2x24").arg(screen.width()).arg(screen.height()),
                      m_home.filePath(QStringLiteral("session.sh"))});
        EXPECT_TRUE(server.waitForStarted(testsupport::scaled(10000)));
        const bool written = testsupport::waitFor(
            [&] { return QFileInfo(report).size() > 0 || server.state() != QProcess::Running; },
            120000);
        EXPECT_TRUE(written) << "no report";
        EXPECT_EQ(server.state(), QProcess::Running)
            << "the session ended early: " << server.exitCode() << " "
            << QDir(m_home.path()).entryList(QDir::Files).join(' ').toStdString();
        const QJsonObject result = QJsonDocument::fromJson(testsupport::readFile(report)).object();
        // The program closes the user's way, then the window manager ends the session.
        for (const char *name : {"program.pid", "openbox.pid"}) {
            const pid_t pid =
                QString::fromLatin1(testsupport::readFile(m_home.filePath(QLatin1String(name))))
                    .trimmed()
                    .toInt();
            if (pid <= 0)
                continue;
            ::kill(pid, SIGTERM);
            if (!testsupport::waitFor([pid] { return ::kill(pid, 0) != 0; }, 60000))
                ::kill(pid, SIGKILL);
        }
        if (!server.waitForFinished(testsupport::scaled(60000)))
            server.kill();
        // Kept in the build folder for a look.
        const QString picture = QStringLiteral(VELMORA_BINARY_DIR "/Testing/firststart-%1x%2.png")
                                    .arg(screen.width())
                                    .arg(screen.height());
        QDir().mkpath(QFileInfo(picture).path());
        QFile::remove(picture);
        QFile::copy(report + QStringLiteral(".png"), picture);
        QFile::remove(report);
        QFile::remove(report + QStringLiteral(".png"));
        return result;
    }

private:
    void writeScript(const QString &name, const char *text)
    {
        const QString path = m_home.filePath(name);
        testsupport::writeFile(path, text);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QTemporaryDir m_folder;
    QTemporaryDir m_home;
    QString m_exe;
};

QRect rectOf(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return a.size() == 4 ? QRect(a[0].toInt(), a[1].toInt(), a[2].toInt(), a[3].toInt()) : QRect();
}

QStringList listOf(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list << v.toString();
    return list;
}

} // namespace

TEST(FirstStartUnderOpenbox, TheProgramFitsLaptopAndDesktopScreens)
{
    for (const char *tool : {"xvfb-run", "openbox"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) << tool;
    for (const QSize screen : {QSize(1366, 768), QSize(1280, 900), QSize(1920, 1080)}) {
        SCOPED_TRACE(screen.width());
        // A first start each time: a folder of its own.
        ProgramUnderOpenbox program;
        const QJsonObject report = program.run(screen);
        ASSERT_FALSE(report.isEmpty());
        const QRect frame = rectOf(report[QStringLiteral("frame")]);
        const QRect workArea = rectOf(report[QStringLiteral("workArea")]);
        EXPECT_EQ(rectOf(report[QStringLiteral("screen")]).size(), screen);
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(frame))
            << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        // It takes the screen rather than a corner of it.
        EXPECT_GE(frame.width(), workArea.width() * 9 / 10);
        EXPECT_GE(frame.height(), workArea.height() * 9 / 10);
        const QJsonArray minimum = report[QStringLiteral("minimumSize")].toArray();
        EXPECT_LE(minimum.at(0).toInt(), 1024);
        EXPECT_LE(minimum.at(1).toInt(), 600);
        EXPECT_EQ(listOf(report[QStringLiteral("overflowingToolbars")]), QStringList());
        EXPECT_EQ(listOf(report[QStringLiteral("elidedDockTabs")]), QStringList());
        EXPECT_EQ(listOf(report[QStringLiteral("objectNameCaptions")]), QStringList());
    }
}

namespace {

// The program of this build as a portable copy in a folder of its own (its settings
// go there), with private user folders, started on the session's screen.
class PortableStart
{
public:
    PortableStart()
        : m_exe(makePortableCopy(m_folder, m_home))
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const std::pair<const char *, const char *> folders[] = {{"XDG_DATA_HOME", "data"},
                                                                 {"XDG_CONFIG_HOME", "config"},
                                                                 {"XDG_CACHE_HOME", "cache"},
                                                                 {"XDG_RUNTIME_DIR", "run"}};
        for (const auto &[variable, sub] : folders)
            env.insert(QLatin1String(variable), m_home.filePath(QLatin1String(sub)));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    ~PortableStart()
    {
        if (program.state() == QProcess::NotRunning)
            return;
        // Closed the user's way.
        program.terminate();
        if (!program.waitForFinished(testsupport::scaled(60000)))
            program.kill();
        program.waitForFinished();
    }
    bool start()
    {
        program.start(m_exe, {});
        return program.waitForStarted(testsupport::scaled(10000));
    }

    QProcess program;

private:
    QTemporaryDir m_folder;
    QTemporaryDir m_home;
    QString m_exe;
};

// The screen's place of the splash, centred in the work area.
QRect splashPlace()
{
    return QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, QSize(420, 220),
                               QGuiApplication::primaryScreen()->availableGeometry());
}

} // namespace

// The splash reaches the screen, painted, while the main window is still being built:
// it is the first sign of the start, not a flash beside the finished window.
TEST(FirstStartUnderOpenbox, TheSplashShowsWhileTheWindowIsBuilt)
{
    if (!testsupport::InWindowManagerSession(QSize(1366, 768)))
        return; // the child ran the test; its result is this one's
    PortableStart velmora;

    QScreen *screen = QGuiApplication::primaryScreen();
    const QImage empty = screen->grabWindow(0).toImage();
    const QRect splash = splashPlace();
    // The splash's band, and two places of the screen it leaves free.
    const QColor band(0x2b, 0x57, 0x97);
    const QList<QPoint> bandPoints = {splash.topLeft() + QPoint(12, 12),
                                      splash.topLeft() + QPoint(408, 70)};
    const QList<QPoint> elsewhere = {QPoint(40, 200), QPoint(1300, 650)};

    ASSERT_TRUE(velmora.start());
    const qint64 pid = velmora.program.processId();
    // The program is held still while the screen is read, and let go on for a few
    // milliseconds of its processor time between readings: on a loaded machine a
    // reading may take longer than the splash shows, and the splash must not come and
    // go between two readings.
    const auto stat = [pid](const char *file) {
        return testsupport::readFile(
            QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    };
    const auto holdStill = [&] {
        ::kill(pid_t(pid), SIGSTOP);
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < testsupport::scaled(5000)) {
            const QByteArray state = stat("stat");
            const int close = state.lastIndexOf(')');
            if (close < 0 || state.mid(close + 2, 1) == "T" || state.mid(close + 2, 1) == "Z")
                return;
            QThread::yieldCurrentThread();
        }
    };
    const auto runAWhile = [&] {
        ::kill(pid_t(pid), SIGCONT);
        const auto used = [&] { return stat("schedstat").split(' ').value(0).toLongLong(); };
        const qint64 from = used();
        QElapsedTimer wait;
        wait.start();
        // Five milliseconds of its work, or its wait for the window manager.
        while (used() - from < 5000000 && wait.elapsed() < 20)
            QThread::usleep(200);
    };
    bool splashSeen = false;
    bool windowSeen = false;
    bool restEmptyWithSplash = false;
    QElapsedTimer clock;
    clock.start();
    while (!windowSeen && clock.elapsed() < testsupport::scaled(60000) &&
           velmora.program.state() == QProcess::Running) {
        holdStill();
        const QImage now = screen->grabWindow(0).toImage();
        runAWhile();
        bool restEmpty = true;
        for (const QPoint &p : elsewhere)
            restEmpty = restEmpty && now.pixel(p) == empty.pixel(p);
        bool bandShown = true;
        for (const QPoint &p : bandPoints)
            bandShown = bandShown && QColor(now.pixel(p)) == band;
        if (bandShown && !splashSeen) {
            splashSeen = true;
            restEmptyWithSplash = restEmpty;
        }
        windowSeen = !restEmpty;
    }
    EXPECT_TRUE(splashSeen);
    EXPECT_TRUE(restEmptyWithSplash) << "the splash came with the main window";
    EXPECT_TRUE(windowSeen);
}

// A logout or a terminal's Ctrl+C while the splash waits for the window manager is
// not lost: the window closes as soon as it is built.
TEST(FirstStartUnderOpenbox, AnEndAskedWhileTheSplashWaitsClosesTheWindow)
{
    if (!testsupport::InWindowManagerSession(QSize(1366, 768)))
        return; // the child ran the test; its result is this one's
    // The session's window manager, a child of the shell that runs this test.
    pid_t wm = 0;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        const QByteArray stat = testsupport::readFile(QStringLiteral("/proc/%1/stat").arg(entry));
        const int close = stat.lastIndexOf(')');
        if (close < 0 || !stat.contains("(openbox)"))
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields[1].toInt() == int(::getppid()))
            wm = pid_t(entry.toInt());
    }
    ASSERT_GT(wm, 0);
    // Stopped, it maps nothing: the splash stays unmapped and the program waits for it.
    ::kill(wm, SIGSTOP);
    const struct Resume
    {
        pid_t pid;
        ~Resume() { ::kill(pid, SIGCONT); }
    } resume{wm};
    PortableStart velmora;
    ASSERT_TRUE(velmora.start());
    const QRect splash = splashPlace();
    const QString place = QStringLiteral("%1x%2+%3+%4")
                              .arg(splash.width())
                              .arg(splash.height())
                              .arg(splash.x())
                              .arg(splash.y());
    const bool made = testsupport::waitFor(
        [&] {
            return testsupport::run(QStringLiteral("xwininfo"),
                                    {QStringLiteral("-root"), QStringLiteral("-children")})
                .out.contains(place.toLatin1());
        },
        60000);
    ::kill(velmora.program.processId(), SIGTERM);
    ::kill(wm, SIGCONT);
    ASSERT_TRUE(made) << "no splash window at " << place.toStdString();
    EXPECT_TRUE(velmora.program.waitForFinished(testsupport::scaled(60000)))
        << "the end asked for was lost";
    EXPECT_EQ(velmora.program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(velmora.program.exitCode(), 0);
}

// Each panel shown from View > Tool Panels in turn, on a laptop's screen under a window
// manager: the window stays maximised within the screen's work area, and never asks
// the window manager for more room than the screen has; the panels share the room.
TEST_F(FirstStartWindow, EveryToolPanelKeepsTheWindowOnALaptopScreen)
{
    if (!testsupport::InWindowManagerSession(QSize(1366, 768)))
        return; // the child ran the test; its result is this one's
    start();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(testsupport::waitFor([&] { return form->isMaximized(); }));
    // Placed and framed: the frame stands still for a few looks.
    const auto settled = [&] {
        QRect last;
        int looks = 0;
        return testsupport::waitFor([&] {
            QCoreApplication::processEvents();
            looks = form->frameGeometry() == last ? looks + 1 : 0;
            last = form->frameGeometry();
            return looks >= 4;
        });
    };
    ASSERT_TRUE(settled());
    QStringList faults;
    for (QAction *item : form->DockPanels().ToolPanelsMenu()->actions()) {
        if (item->isSeparator() || !item->isEnabled() || item->isChecked())
            continue;
        item->trigger();
        settled();
        const QRect frame = form->frameGeometry();
        const QSize minimum = form->minimumSize();
        if (!area.contains(frame) || !form->isMaximized() || minimum.width() > area.width() ||
            minimum.height() > area.height())
            faults << QStringLiteral("%1: %2x%3 at %4,%5, least %6x%7%8")
                          .arg(item->text().remove(QLatin1Char('&')))
                          .arg(frame.width())
                          .arg(frame.height())
                          .arg(frame.x())
                          .arg(frame.y())
                          .arg(minimum.width())
                          .arg(minimum.height())
                          .arg(form->isMaximized() ? "" : ", no longer maximised");
    }
    EXPECT_EQ(faults.join(QLatin1Char('\n')).toStdString(), "");
}
