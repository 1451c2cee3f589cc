#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

// Splits the engine's byte stream into packets: a decimal length, a NUL, that many
// bytes of XML and a closing NUL. Bytes may arrive in any chunking. A length that is
// not a decimal number or exceeds MaxPacketLength fails before any body is buffered,
// so a hostile or broken peer cannot make the reader grow without bound.
class TDbgpPacketReader
{
public:
    static constexpr qsizetype MaxPacketLength = 64 * 1024 * 1024;
    // Elements below this depth are dropped from a packet when it is parsed.
    static constexpr int MaxElementDepth = 256;

    enum Result { NeedMore, Packet, Failed };

    void Feed(const char *data, qsizetype size);
    void Feed(const QByteArray &bytes) { Feed(bytes.constData(), bytes.size()); }

    // Takes the next complete packet out of the buffer. After a failure every call
    // fails with the same text.
    Result Next(QByteArray *packet);

    QString ErrorText() const { return m_error; }
    // Whether bytes of an unfinished or further packet are buffered.
    bool HasBufferedData() const { return m_pos < m_buffer.size(); }
    // Whether the reader waits for (more of) a length field rather than a body.
    bool ReadingLength() const { return m_need < 0; }

    // Parses one packet body, without the elements below MaxElementDepth; throws
    // EXdebugError("Invalid response stream!").
    static QDomDocument ParsePacket(const QByteArray &xml);

private:
    Result fail(const QString &text);

    QByteArray m_buffer;
    qsizetype m_pos = 0;
    qsizetype m_scanned = 0; // bytes of the length field already searched for the NUL
    qsizetype m_need = -1;   // body length once the length field is read
    QString m_error;
};
