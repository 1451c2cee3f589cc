/*
 * Runs the current test a second time in a child process under an X session of its own, and turns
 * how that child ended into failures of the calling test. Parent and child run the same test body
 * and part ways at InOwnSession(), which keeps the child from starting a child in turn. In the
 * child, WaitForOpenbox comes before anything that depends on the window manager.
 */
#include "ownsession.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

void RunCurrentTestAgain(const QStringList &launcher, QProcessEnvironment env)
{
    ASSERT_FALSE(launcher.isEmpty());
    ASSERT_FALSE(QStandardPaths::findExecutable(launcher.first()).isEmpty())
        << launcher.first().toStdString();
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QLatin1String(kOwnSession), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // From 300 to 899, as bounded(600) gives 0 to 599.
    const QString display = QString::number(300 + int(QRandomGenerator::global()->bounded(600)));
    QStringList arguments = launcher.mid(1);
    arguments.replaceInStrings(QStringLiteral("%display"), display);
    // Null outside a running test, so the call must come from a test's body.
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    arguments << QCoreApplication::applicationFilePath()
              << QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(launcher.first(), arguments);
    ASSERT_TRUE(child.waitForStarted(scaled(10000)));
    // A time-out shows in state() below: the assertion then returns, and QProcess's destructor
    // kills the launcher.
    child.waitForFinished(scaled(400000));
    const QByteArray out = child.readAll();
    ASSERT_EQ(child.state(), QProcess::NotRunning) << "the session did not end";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // Exit code 0 is not enough: a filter that matches nothing and a skipped test end with 0 too.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

namespace {
const char kOpenboxReady[] = "VELMORA_OPENBOX_READY";
}

// The one arg() fills both %1. Format 8s makes xprop print the value as a quoted string, which
// WaitForOpenbox looks for.
QString OpenboxCommand()
{
    // openbox runs its start-up command once it has managed the windows already shown.
    return QStringLiteral("openbox --sm-disable --startup 'xprop -root -f %1 8s -set %1 1'")
        .arg(QLatin1String(kOpenboxReady));
}

bool WaitForOpenbox()
{
    const bool ready = waitFor(
        [] {
            const ProcessResult r = run(QStringLiteral("xprop"),
                                        {QStringLiteral("-root"), QLatin1String(kOpenboxReady)});
            return r.exitCode == 0 && r.out.contains("= \"1\"");
        },
        30000);
    EXPECT_TRUE(ready) << "openbox did not start";
    return ready;
}

void RunCurrentTestAgainUnderOpenbox(const QSize &screen, double scale)
{
    for (const char *tool : {"openbox", "xprop"})
        ASSERT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) << tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The inherited values are the test main's private folders, where openbox would not find its
    // installed configuration and themes.
    env.insert(QStringLiteral("XDG_CONFIG_DIRS"), QStringLiteral("/etc/xdg"));
    env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/local/share:/usr/share"));
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    // RunCurrentTestAgain appends the test program and its filter, which sh -c takes as $0 and $@.
    // rc keeps the test's exit code past the kill and wait that would replace it.
    RunCurrentTestAgain(
        {QStringLiteral("xvfb-run"), QStringLiteral("-a"), QStringLiteral("-n"),
         QStringLiteral("%display"), QStringLiteral("-s"),
         QStringLiteral("-screen 0 %1x%2x24").arg(screen.width()).arg(screen.height()),
         QStringLiteral("sh"), QStringLiteral("-c"),
         // openbox is the shell's child beside the test, and ends with it.
         OpenboxCommand() +
             QStringLiteral(" & wm=$!; \"$0\" \"$@\"; rc=$?; kill $wm; wait $wm; exit $rc")},
        env);
}

bool OnALaptopAndAScaledScreen()
{
    if (!InOwnSession()) {
        {
            // The block ends this trace before the second run, whose failures would else carry
            // both labels.
            SCOPED_TRACE("1366x768");
            RunCurrentTestAgainUnderOpenbox(QSize(1366, 768));
        }
        SCOPED_TRACE("960x540 at scale 2");
        RunCurrentTestAgainUnderOpenbox(QSize(1920, 1080), 2);
        return false;
    }
    if (!WaitForOpenbox())
        return false;
    // In the program's own pixels: 1920x1080 at scale 2 reads as 960x540.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_TRUE(screen == QSize(1366, 768) || screen == QSize(960, 540))
        << screen.width() << "x" << screen.height();
    return screen == QSize(1366, 768) || screen == QSize(960, 540);
}

} // namespace testsupport
