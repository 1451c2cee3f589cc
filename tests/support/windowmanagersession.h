#pragma once

// A window test that needs a real screen of a given size with a window manager on
// it (frames, work area, placement as a user has them) runs itself again as a child
// under xvfb-run with openbox managing the screen. Header-only: window tests include
// it.
//
//     TEST(Suite, Name)
//     {
//         if (!testsupport::InWindowManagerSession(QSize(1366, 768)))
//             return; // the child ran the test; its result is this one's
//         ... the test, on that screen ...
//     }

#include "ownsession.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSize>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace testsupport {

// scale: the desktop's scale factor (QT_SCALE_FACTOR), which shrinks the screen the
// program sees to screen / scale.
inline bool InWindowManagerSession(const QSize &screen, double scale = 1)
{
    static const char kChild[] = "VELMORA_TEST_WINDOW_MANAGER";
    if (qEnvironmentVariableIsSet(kChild)) {
        // Openbox starts beside the test: the test waits until it manages the screen.
        return WaitForOpenbox();
    }
    for (const char *tool : {"xvfb-run", "openbox", "xprop"})
        EXPECT_FALSE(QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) << tool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChild), QStringLiteral("1"));
    // The test main keeps the display and makes its private folders again.
    env.insert(QStringLiteral("VELMORA_TEST_OWN_SESSION"), QStringLiteral("1"));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=/nonexistent/velmora-test-bus"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (scale != 1)
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::number(scale));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Openbox with its own installed configuration; it ends with the test.
    const QString session =
        QStringLiteral("XDG_CONFIG_DIRS=/etc/xdg XDG_DATA_DIRS=/usr/local/share:/usr/share ") +
        OpenboxCommand() + QStringLiteral(" & wm=$!; \"$@\"; rc=$?; kill $wm; wait $wm; exit $rc");
    const int display = 300 + int(QRandomGenerator::global()->bounded(600));
    child.start(QStringLiteral("xvfb-run"),
                {QStringLiteral("-a"), QStringLiteral("-n"), QString::number(display),
                 QStringLiteral("-s"),
                 QStringLiteral("-screen 0 %1x%2x24").arg(screen.width()).arg(screen.height()),
                 QStringLiteral("sh"), QStringLiteral("-c"), session, QStringLiteral("sh"),
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QLatin1String(test->test_suite_name()), QLatin1String(test->name()))});
    EXPECT_TRUE(child.waitForStarted(scaled(10000)));
    if (!child.waitForFinished(scaled(500000)))
        child.kill();
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    return false;
}

} // namespace testsupport
