#include "debugger/dbgppacketreader.h"

#include "debugger/xdebugtypes.h"

namespace {
// Decimal digits that can express MaxPacketLength, with room for leading zeros.
constexpr qsizetype MaxLengthDigits = 12;
} // namespace

void TDbgpPacketReader::Feed(const char *data, qsizetype size)
{
    if (!m_error.isEmpty() || size <= 0)
        return;
    if (m_pos > 0 && m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    }
    m_buffer.append(data, size);
}

TDbgpPacketReader::Result TDbgpPacketReader::fail(const QString &text)
{
    m_error = text;
    m_buffer.clear();
    m_pos = 0;
    return Failed;
}

TDbgpPacketReader::Result TDbgpPacketReader::Next(QByteArray *packet)
{
    if (!m_error.isEmpty())
        return Failed;
    if (m_need < 0) {
        const qsizetype from = m_pos + m_scanned;
        const qsizetype nul = m_buffer.indexOf('\0', from);
        if (nul < 0) {
            m_scanned = m_buffer.size() - m_pos;
            if (m_scanned > MaxLengthDigits)
                return fail(QStringLiteral("Invalid response packet length!"));
            return NeedMore;
        }
        const QByteArray digits = m_buffer.mid(m_pos, nul - m_pos);
        bool ok = !digits.isEmpty() && digits.size() <= MaxLengthDigits;
        for (const char c : digits)
            ok = ok && c >= '0' && c <= '9';
        const qlonglong length = ok ? digits.toLongLong(&ok) : -1;
        if (!ok || length > MaxPacketLength)
            return fail(QStringLiteral("Invalid response packet length!"));
        m_need = length;
        m_pos = nul + 1;
        m_scanned = 0;
    }
    // The body and its closing NUL (whose value is not checked).
    if (m_buffer.size() - m_pos < m_need + 1)
        return NeedMore;
    *packet = m_buffer.mid(m_pos, m_need);
    m_pos += m_need + 1;
    m_need = -1;
    if (m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    } else if (m_pos > 65536 && m_pos * 2 > m_buffer.size()) {
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    return Packet;
}

QDomDocument TDbgpPacketReader::ParsePacket(const QByteArray &xml)
{
    QDomDocument doc;
    if (!doc.setContent(xml, true) || doc.documentElement().isNull())
        throw EXdebugError(QStringLiteral("Invalid response stream!"));
    return doc;
}
