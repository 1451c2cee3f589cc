#pragma once

#include <QByteArray>

// What the embedded browser needs before its first page. Its engine refuses to
// start its sandbox for the root user and then ends the whole process, so as
// root the program starts it without one.
class TEmbeddedBrowserStart
{
public:
    // Call before the first browser view or profile exists; later calls do
    // nothing. Returns whether the sandbox is turned off (as root only).
    static bool Prepare();
    // The engine's switches with the sandbox switch added when running as root.
    static QByteArray FlagsFor(const QByteArray &flags, bool root);
    // Whether Prepare turned the sandbox off in this process.
    static bool SandboxOff();
};
