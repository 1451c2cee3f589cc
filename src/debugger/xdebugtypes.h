#pragma once

#include "base/velmoraerror.h"

#include <QList>
#include <QString>

// Shared debugger types: the program-wide transaction counter, session states and
// the conversions between local paths and the engine's file URIs.

// One counter for the whole process numbers requests, sessions, breakpoints, watches
// and detach messages, so all those ids are unique across kinds. The first id is 1.
int NextTransactionId();

enum TXdebugSessionState {
    xssInitializing = 0,
    xssStarting = 1,
    xssRunning = 2,
    xssBreak = 3,
    xssStopping = 4,
    xssStopped = 5
};

// Status texts as the engine reports them, indexed by TXdebugSessionState.
extern const char *const XdebugStatusNames[6];

struct TXdebugSessionItem
{
    QString Name;
    int Id = 0;
    TXdebugSessionState State = xssInitializing;
};
using TXdebugSessionsList = QList<TXdebugSessionItem>;

// Failure of the debugger transport or of a packet getter; ends the session that
// raises it and its text reaches the listener's fatal-error event.
class EXdebugError : public EVelmoraError
{
public:
    using EVelmoraError::EVelmoraError;
};

// "file:///var/www/a%20b.php" -> "/var/www/a b.php". Percent escapes are decoded as
// UTF-8; a percent sign followed by a line break is dropped with the line break. A
// text without the "file:" scheme is only decoded.
QString FileUriToPath(const QString &uri);

// "/var/www/a b.php" -> "file:///var/www/a%20b.php": every byte of the UTF-8 path is
// escaped except unreserved characters and the path separator.
QString PathToFileUri(const QString &path);

// URI given to the "source" command; the same form as PathToFileUri, except that
// the engine's own addresses ("dbgp://1" for code given to eval()) pass unchanged.
QString PathToSourceUri(const QString &path);
