/*
 * Cuts a byte stream into length-prefixed packets and turns packet bodies into DOM documents. Feed
 * only appends to the buffer, while Next reads the length as long as m_need is negative and the
 * body after that, so it can be called repeatedly until it returns NeedMore. m_pos marks how much
 * of the buffer is consumed. The first failure stays in m_error and stops both methods for good.
 * ParsePacket uses none of this state.
 */
#include "debugger/dbgppacketreader.h"

#include "debugger/xdebugtypes.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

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

// Also frees the buffered bytes. The other fields may stay as they are, because Feed and Next test
// m_error first.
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
        // Continues behind the bytes already searched, so a length arriving byte by byte is not
        // scanned again each time. m_scanned counts from m_pos, not from the start of the buffer.
        const qsizetype from = m_pos + m_scanned;
        const qsizetype nul = m_buffer.indexOf('\0', from);
        if (nul < 0) {
            m_scanned = m_buffer.size() - m_pos;
            // Thirteen bytes without a NUL cannot become a valid length, so there is no point in
            // waiting for more.
            if (m_scanned > MaxLengthDigits)
                return fail(QStringLiteral("Invalid response packet length!"));
            return NeedMore;
        }
        const QByteArray digits = m_buffer.mid(m_pos, nul - m_pos);
        bool ok = !digits.isEmpty() && digits.size() <= MaxLengthDigits;
        // toLongLong alone would also accept signs and surrounding blanks.
        for (const char c : digits)
            ok = ok && c >= '0' && c <= '9';
        const qlonglong length = ok ? digits.toLongLong(&ok) : -1;
        if (!ok || length > MaxPacketLength)
            return fail(QStringLiteral("Invalid response packet length!"));
        // The length is kept across calls: if the body is incomplete, the next call goes straight
        // to waiting for it.
        m_need = length;
        m_pos = nul + 1;
        m_scanned = 0;
    }
    // The body and its closing NUL (whose value is not checked).
    if (m_buffer.size() - m_pos < m_need + 1)
        return NeedMore;
    *packet = m_buffer.mid(m_pos, m_need);
    // For "3", NUL, "abc", NUL the body starts at 2, and this step moves m_pos to 6.
    m_pos += m_need + 1;
    m_need = -1;
    if (m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    } else if (m_pos > 65536 && m_pos * 2 > m_buffer.size()) {
        // Moving the rest forward only after more than 64 KiB and over half of the buffer are
        // consumed keeps the copying small against the data read.
        m_buffer.remove(0, m_pos);
        m_pos = 0;
    }
    return Packet;
}

namespace {
// How deep the elements of xml go (0 for none); -1 when it is not well-formed.
int elementDepth(const QByteArray &xml)
{
    // Streams through the tokens without building a tree, so deep nesting costs a counter and not
    // the stack.
    QXmlStreamReader reader(xml);
    int depth = 0;
    int deepest = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            deepest = std::max(deepest, ++depth);
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return reader.hasError() ? -1 : deepest;
}

// xml without the elements below depth; their parents keep their attributes.
QByteArray pruned(const QByteArray &xml, int depth)
{
    QByteArray out;
    QXmlStreamReader reader(xml);
    QXmlStreamWriter writer(&out);
    int level = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
            writer.writeStartDocument();
            break;
        case QXmlStreamReader::StartElement:
            if (level == depth) {
                // Reads up to and including the matching end tag, so no EndElement arrives for
                // this element and level stays right.
                reader.skipCurrentElement();
                break;
            }
            ++level;
            writer.writeStartElement(reader.qualifiedName().toString());
            // The reader reports namespace declarations apart from the attributes; without this
            // loop prefixed names would lose their declarations.
            for (const QXmlStreamNamespaceDeclaration &ns : reader.namespaceDeclarations()) {
                if (ns.prefix().isEmpty())
                    writer.writeAttribute(QStringLiteral("xmlns"), ns.namespaceUri().toString());
                else
                    writer.writeAttribute(QStringLiteral("xmlns:") + ns.prefix().toString(),
                                          ns.namespaceUri().toString());
            }
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                writer.writeAttribute(attribute.qualifiedName().toString(),
                                      attribute.value().toString());
            break;
        case QXmlStreamReader::EndElement:
            --level;
            writer.writeEndElement();
            break;
        case QXmlStreamReader::Characters:
            if (reader.isCDATA())
                writer.writeCDATA(reader.text().toString());
            else
                writer.writeCharacters(reader.text().toString());
            break;
        // Comments, processing instructions and the like are left out of the copy.
        default:
            break;
        }
    }
    writer.writeEndDocument();
    return out;
}
} // namespace

QDomDocument TDbgpPacketReader::ParsePacket(const QByteArray &xml)
{
    // A packet nested beyond any real value (a hostile or broken engine) loses what
    // lies below the bound before the document is built: building and freeing a
    // document that deep costs minutes and the stack.
    const int depth = elementDepth(xml);
    // Malformed input ends here, so pruned() only sees text that was read through without an
    // error.
    if (depth < 0)
        throw EXdebugError(QStringLiteral("Invalid response stream!"));
    QDomDocument doc;
    // The last argument turns on namespace processing.
    if (!doc.setContent(depth > MaxElementDepth ? pruned(xml, MaxElementDepth) : xml, true) ||
        doc.documentElement().isNull())
        throw EXdebugError(QStringLiteral("Invalid response stream!"));
    return doc;
}
