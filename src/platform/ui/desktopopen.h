#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// Opens a file, a folder or an address with the desktop's program for it (xdg-open),
// and tells the user in plain words when that fails. The opener reports a failure only
// by its exit code, after the call has returned: its end is watched, and a failure is
// told then, in a box above the window the user is in.
namespace DesktopOpen {

// False when the opener could not even start (that is told at once too).
bool Open(const QString &target, QWidget *fallback = nullptr);
// An address, or a local file or folder given as a file URL.
bool OpenUrl(const QUrl &url, QWidget *fallback = nullptr);

// The text told for target when the opener ended with exitCode (a negative code: it
// could not start); output is what it wrote on its error channel.
QString FailureText(const QString &target, int exitCode, const QString &output);

} // namespace DesktopOpen
