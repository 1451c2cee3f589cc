#pragma once

// What the harnesses share: a failed property ends the run (libFuzzer then keeps
// the input), choices taken from the front of the input, and a private folder
// for the readers that only take a path.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Prints what broke and aborts, so that libFuzzer (or the replay run) reports it.
[[noreturn]] void fail(const char *target, const QString &what);

inline void check(bool ok, const char *target, const QString &what)
{
    if (!ok)
        fail(target, what);
}

// The text with every ASCII white-space character removed: what a formatter may
// change nothing else of.
inline QByteArray WithoutWhiteSpace(const QByteArray &text)
{
    QByteArray out;
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v')
            out.append(c);
    }
    return out;
}

// The input as bytes.
inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A folder of this process, removed at exit.
QString tempFolder();
// Writes Data to Name inside tempFolder() and answers the path.
QString writeTemp(const QString &name, const QByteArray &data);
// An empty sub-folder of tempFolder(), made anew on each call.
QString freshFolder(const QString &name);

// Reads choices from the front of an input, the rest being the text to read.
class Input
{
public:
    Input(const uint8_t *data, size_t size)
        : m_data(reinterpret_cast<const char *>(data))
        , m_size(qsizetype(size))
    {
    }
    // The next byte, 0 when none is left.
    uint8_t take() { return m_pos < m_size ? uint8_t(m_data[m_pos++]) : 0; }
    QByteArray rest() const { return QByteArray(m_data + m_pos, m_size - m_pos); }

private:
    const char *m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
};

} // namespace fuzz
