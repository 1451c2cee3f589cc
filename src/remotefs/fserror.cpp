/*
 * Turns failures of file and server operations into text for the user. Failing code throws an
 * EFSError with a kind, FailureReason later maps that kind to fixed words, and RaiseOSError is the
 * route for an operating system's error number.
 */
#include "remotefs/fserror.h"

#include <cstring>

// The switch has no default, so a compiler that warns about unhandled enumerators points out a
// kind added without words here.
QString FailureReason(const EFSError &error)
{
    switch (error.Kind()) {
    case TFSFailure::Other:
        return error.Message();
    case TFSFailure::ConnectionLost:
        return QStringLiteral("the connection was closed by the server");
    case TFSFailure::CannotConnect:
        return QStringLiteral("the server cannot be reached");
    case TFSFailure::TimedOut:
        return QStringLiteral("the server did not answer in time");
    case TFSFailure::LoginRefused:
        return QStringLiteral("the server refused the user name or password");
    case TFSFailure::NotFound:
        return QStringLiteral("the file or folder does not exist");
    case TFSFailure::PermissionDenied:
        return QStringLiteral("permission denied");
    case TFSFailure::AlreadyExists:
        return QStringLiteral("a file or folder of that name already exists");
    case TFSFailure::NoSpace:
        return QStringLiteral("the server has no space left");
    case TFSFailure::Refused:
        return QStringLiteral("the server refused the operation");
    case TFSFailure::Incomplete:
        return QStringLiteral("the server did not keep all of the data sent");
    case TFSFailure::Protocol:
        return QStringLiteral("the server's answer was not understood");
    case TFSFailure::Cancelled:
        return QStringLiteral("cancelled");
    }
    return error.Message();
}

void RaiseOSError(const QString &context, int errorNumber)
{
    // strerror may reuse its buffer on the next call, so the text is copied at once; with the
    // context "open" and ENOENT the message on Linux reads "open: No such file or directory".
    QString text = QString::fromLocal8Bit(std::strerror(errorNumber));
    if (!context.isEmpty())
        text = context + QStringLiteral(": ") + text;
    throw EFSError(text, QStringLiteral("EOSError"));
}
