#include <gtest/gtest.h>

#ifdef VELMORA_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Private desktop folders for the whole run: the user's settings, files and default
// applications, and whatever else is installed, never change what a test sees, and
// nothing a test writes reaches the user. Of the system's shared data only the MIME
// database and the icon themes are seen, as every desktop has them.
bool usePrivateDesktopFolders(const QTemporaryDir &home, bool ownSession)
{
    if (!home.isValid())
        return false;
    const QString base = home.path();
    const QString share = base + QStringLiteral("/share");
    for (const char *sub : {"data", "config", "cache", "share", "etc"})
        if (!QDir().mkpath(base + QLatin1Char('/') + QLatin1String(sub)))
            return false;
    for (const char *shared : {"mime", "icons"}) {
        const QString system = QStringLiteral("/usr/share/") + QLatin1String(shared);
        if (QFileInfo::exists(system))
            QFile::link(system, share + QLatin1Char('/') + QLatin1String(shared));
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(base + QStringLiteral("/data")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(base + QStringLiteral("/config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(base + QStringLiteral("/cache")));
    qputenv("XDG_DATA_DIRS", QFile::encodeName(share));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(base + QStringLiteral("/etc")));
    // Nor is the user's desktop asked which programs open what, or shown anything.
    for (const char *name : {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION",
                             "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "WAYLAND_DISPLAY"})
        qunsetenv(name);
    if (!ownSession)
        qunsetenv("DISPLAY");
    return true;
}

} // namespace

// Tests run with a Qt application object so that queued calls, timers and
// sockets behave as in the program; window tests use the offscreen platform.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests never reach the desktop's session bus, whose keyring would keep the accounts
    // they write; a test that needs a bus starts a private one. A test that runs itself
    // again inside a display and a session bus made for it alone keeps those.
    const bool ownSession = qEnvironmentVariableIsSet("VELMORA_TEST_OWN_SESSION");
    if (!ownSession)
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-test-bus");
    const QTemporaryDir desktop;
    if (!usePrivateDesktopFolders(desktop, ownSession)) {
        fprintf(stderr, "test: cannot make private desktop folders\n");
        return 1;
    }
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
