#pragma once

#include "base/velmoraerror.h"

#include <QString>

// Why a remote operation failed, in terms a user can act on. The client libraries' own texts
// are too raw to show; they go to the task list log and the kind picks the words shown.
enum class TFSFailure {
    Other,          // the message is already in the program's own words
    ConnectionLost, // the session is gone: worth one new connection
    CannotConnect,
    TimedOut,
    LoginRefused,
    NotFound,
    PermissionDenied,
    AlreadyExists,
    NoSpace,
    Refused,
    Incomplete,
    Protocol,
    Cancelled,
};

// Failure of a storage or protocol step. Its class name and message become the action's
// error class and error message.
class EFSError : public EVelmoraError
{
public:
    explicit EFSError(const QString &message, const QString &className = QStringLiteral("EFSError"),
                      TFSFailure kind = TFSFailure::Other)
        : EVelmoraError(message)
        , m_className(className)
        , m_kind(kind)
    {
    }
    const QString &ClassName() const { return m_className; }
    TFSFailure Kind() const { return m_kind; }

private:
    QString m_className;
    TFSFailure m_kind;
};

// The words for a failure kind ("the connection was closed by the server"); the error's
// own message for TFSFailure::Other.
QString FailureReason(const EFSError &error);

// Raises the operating system's error text for errno (or the given text) as "EOSError".
[[noreturn]] void RaiseOSError(const QString &context, int errorNumber);
