#pragma once

#include "base/velmoraerror.h"

#include <QString>

// Failure of a storage or protocol step. Its class name and message become the action's
// error class and error message.
class EFSError : public EVelmoraError
{
public:
    explicit EFSError(const QString &message, const QString &className = QStringLiteral("EFSError"))
        : EVelmoraError(message)
        , m_className(className)
    {
    }
    const QString &ClassName() const { return m_className; }

private:
    QString m_className;
};

// Raises the operating system's error text for errno (or the given text) as "EOSError".
[[noreturn]] void RaiseOSError(const QString &context, int errorNumber);
