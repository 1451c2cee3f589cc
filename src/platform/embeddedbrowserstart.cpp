#include "platform/embeddedbrowserstart.h"

#include <QList>
#include <QLoggingCategory>

#include <unistd.h>

namespace {
// On by default: running without the browser's sandbox is worth a line in the log.
Q_LOGGING_CATEGORY(lcBrowser, "velmora.browser", QtInfoMsg)

const QByteArray kNoSandbox("--no-sandbox");
const char *const kFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

bool &prepared()
{
    static bool done = false;
    return done;
}

bool &sandboxOff()
{
    static bool off = false;
    return off;
}
} // namespace

QByteArray TEmbeddedBrowserStart::FlagsFor(const QByteArray &flags, bool root)
{
    if (!root || flags.split(' ').contains(kNoSandbox))
        return flags;
    return flags.trimmed().isEmpty() ? kNoSandbox : flags.trimmed() + ' ' + kNoSandbox;
}

bool TEmbeddedBrowserStart::Prepare()
{
    if (prepared())
        return sandboxOff();
    prepared() = true;
    if (::geteuid() != 0)
        return false;
    // The engine reads its switches from this variable when its first profile is made.
    const QByteArray flags = qgetenv(kFlagsVariable);
    qputenv(kFlagsVariable, FlagsFor(flags, true));
    sandboxOff() = true;
    qCInfo(lcBrowser, "Running as root: the embedded browser starts without its sandbox "
                      "(--no-sandbox)");
    return true;
}

bool TEmbeddedBrowserStart::SandboxOff()
{
    return sandboxOff();
}
