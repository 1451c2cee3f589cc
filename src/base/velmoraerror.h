#pragma once

#include <QString>

#include <stdexcept>

// The one exception class that code of every subsystem raises for a failure the
// user is told about; the window layer catches it and shows Message.
class EVelmoraError : public std::runtime_error
{
public:
    explicit EVelmoraError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }

    const QString &Message() const { return m_message; }

private:
    QString m_message;
};
