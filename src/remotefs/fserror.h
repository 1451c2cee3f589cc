#pragma once

#include <QString>

#include <stdexcept>

// Failure of a storage or protocol step. Its class name and message become the action's
// error class and error message.
class EFSError : public std::runtime_error
{
public:
    explicit EFSError(const QString &message, const QString &className = QStringLiteral("EFSError"))
        : std::runtime_error(message.toStdString()), m_message(message), m_className(className)
    {
    }
    QString message() const { return m_message; }
    QString className() const { return m_className; }

private:
    QString m_message;
    QString m_className;
};

// Raises the operating system's error text for errno (or the given text) as "EOSError".
[[noreturn]] void RaiseOSError(const QString &context, int errorNumber);
