#include "fuzzsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// The harnesses never reach the user's session bus: an account marked as kept in the
// desktop's keyring reads at once as one without a secret service, and no bus is started.
const bool kNoSessionBus = [] {
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/velmora-fuzz-bus");
    return true;
}();

} // namespace

namespace fuzz {

void fail(const char *target, const QString &what)
{
    std::fprintf(stderr, "fuzz %s: %s\n", target, qPrintable(what));
    std::fflush(stderr);
    std::abort();
}

QString tempFolder()
{
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/velmora-fuzz-XXXXXX"));
    if (!dir.isValid())
        fail("support", QStringLiteral("no temporary folder"));
    return dir.path();
}

QString writeTemp(const QString &name, const QByteArray &data)
{
    const QString path = tempFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size())
        fail("support", QStringLiteral("cannot write ") + path);
    return path;
}

QString freshFolder(const QString &name)
{
    QDir dir(tempFolder() + QLatin1Char('/') + name);
    dir.removeRecursively();
    if (!QDir().mkpath(dir.path()))
        fail("support", QStringLiteral("cannot make ") + dir.path());
    return dir.path();
}

} // namespace fuzz
