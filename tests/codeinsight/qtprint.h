/*
 * PrintTo overloads through which GoogleTest shows Qt strings and string lists as text.
 */
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable values in test failure messages.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
// Separators stand only between entries: an empty list prints [], two entries [a | b].
inline void PrintTo(const QStringList &l, std::ostream *os)
{
    *os << '[' << l.join(QStringLiteral(" | ")).toStdString() << ']';
}
inline void PrintTo(const QByteArrayList &l, std::ostream *os)
{
    *os << '[' << l.join(" | ").toStdString() << ']';
}
