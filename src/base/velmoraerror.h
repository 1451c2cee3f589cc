#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

// The base of every exception the program raises for a failure: each subsystem's
// error class derives from it, so one handler reads any of them through Message.
// what() holds the same text as UTF-8.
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

// The text of a caught exception, for logs: Message of an EVelmoraError, what()
// of another standard exception, a fixed text for anything else.
QString ExceptionMessage(const std::exception_ptr &failure);
