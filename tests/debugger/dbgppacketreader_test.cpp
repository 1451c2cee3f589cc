/*
 * Checks how debugger packets are cut out of a byte stream and turned into XML. Bytes go in with
 * Feed in pieces of any size, and Next is then called until it stops giving packets, either
 * because it needs more bytes or because it has failed for good. The helpers build framed streams,
 * cut them up and drain a reader, so one stream can be tried under many splits. ParsePacket is
 * separate: it takes one unframed body, and gives a document or throws.
 */
#include "debugger/dbgppacketreader.h"
#include "debugger/xdebugtypes.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <functional>
#include <vector>

namespace {
// Builds one packet as sent by the engine: decimal length, NUL, body, NUL. The length counts the
// body alone, so "<x/>" becomes 4, NUL, "<x/>", NUL.
QByteArray frame(const QByteArray &xml)
{
    QByteArray out = QByteArray::number(xml.size());
    out.append('\0');
    out.append(xml);
    out.append('\0');
    return out;
}

// Splits the stream into chunks by the given sizes (the last chunk takes the rest).
std::vector<QByteArray> chunk(const QByteArray &stream, const std::vector<int> &sizes)
{
    std::vector<QByteArray> out;
    qsizetype pos = 0;
    for (int size : sizes) {
        // Sizes may add up to more than the stream holds; stopping here avoids empty chunks. Ten
        // bytes with sizes 1, 1, 200 give chunks of 1, 1 and 8, as mid() clips at the end.
        if (pos >= stream.size())
            break;
        out.push_back(stream.mid(pos, size));
        pos += size;
    }
    if (pos < stream.size())
        out.push_back(stream.mid(pos));
    return out;
}

// Returns the packets in order. The reader is drained after each chunk, because one chunk may
// complete several packets or none.
std::vector<QByteArray> readAll(const std::vector<QByteArray> &chunks, QString *error = nullptr)
{
    TDbgpPacketReader reader;
    std::vector<QByteArray> packets;
    for (const QByteArray &c : chunks) {
        reader.Feed(c);
        QByteArray packet;
        for (;;) {
            const auto r = reader.Next(&packet);
            if (r == TDbgpPacketReader::Packet) {
                packets.push_back(packet);
                continue;
            }
            // error is optional and stays untouched unless the reader fails, so an empty string
            // afterwards means no failure.
            if (r == TDbgpPacketReader::Failed && error)
                *error = reader.ErrorText();
            break;
        }
    }
    return packets;
}
} // namespace

TEST(PacketReader, EveryChunkingGivesTheSamePackets)
{
    const std::vector<QByteArray> xml = {
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<init fileuri=\"file:///a.php\"/>",
        "<response command=\"run\" transaction_id=\"2\" status=\"break\"/>",
        "", // an empty body is framed like any other
        QByteArray(70000, 'x'),
        "<stream type=\"stdout\" encoding=\"base64\">aGVsbG8=</stream>",
    };
    QByteArray stream;
    for (const QByteArray &x : xml)
        stream += frame(x);

    // Parentheses matter: this is one entry of 1 per stream byte, while braces would make a list
    // of two numbers.
    std::vector<int> bytewise(stream.size(), 1);
    std::vector<int> random;
    auto *rng = QRandomGenerator::global();
    for (qsizetype total = 0; total < stream.size();) {
        // The lower bound of 1 makes every step advance, so the loop ends; the upper bound is
        // exclusive.
        random.push_back(int(rng->bounded(1, 9000)));
        total += random.back();
    }
    // The small sizes rely on the first body being 75 bytes long: its frame starts with "75" and a
    // NUL, so 1, 1 separates the digits and 3 cuts right behind the NUL. A changed first body
    // needs new sizes here.
    const std::vector<std::pair<const char *, std::vector<int>>> chunkings = {
        {"all in one read", {}},
        {"every byte apart", bytewise},
        {"length split across reads", {1, 1, 200}},
        {"split right after the length's NUL", {3}},
        {"split before the closing NUL", {int(frame(xml[0]).size()) - 1, 1}},
        {"split inside a following length", {int(frame(xml[0]).size()) + 1, 2, 3}},
        {"random", random},
    };
    for (const auto &[name, sizes] : chunkings) {
        QString error;
        // Compares whole lists, so the empty body must come out as a packet of its own and not
        // vanish.
        EXPECT_EQ(readAll(chunk(stream, sizes), &error), xml) << name;
        EXPECT_TRUE(error.isEmpty()) << name;
    }
}

TEST(PacketReader, BadLengthsFailWithoutBufferingTheBody)
{
    struct Case
    {
        const char *name;
        QByteArray stream;
        const char *error;
    };
    // Explicit sizes keep the NULs, since a plain C string would end at the first one. 67108865 is
    // 64 * 1024 * 1024 + 1, one over the bound. The last two have no NUL at all: the reader must
    // give up on an overlong length instead of waiting for its end.
    const std::vector<Case> cases = {
        {"not a number", QByteArray("abc\0<x/>\0", 9), "Invalid response packet length!"},
        {"empty length", QByteArray("\0<x/>\0", 6), "Invalid response packet length!"},
        {"negative", QByteArray("-5\0<x/>\0", 8), "Invalid response packet length!"},
        {"over 64 MB", QByteArray("67108865\0", 9), "Invalid response packet length!"},
        {"huge", QByteArray("99999999999\0", 12), "Invalid response packet length!"},
        {"digits without end", QByteArray(100, '1'), "Invalid response packet length!"},
        {"garbage without NUL", QByteArray(4096, 'g'), "Invalid response packet length!"},
    };
    for (const Case &c : cases) {
        TDbgpPacketReader reader;
        reader.Feed(c.stream);
        QByteArray packet;
        EXPECT_EQ(reader.Next(&packet), TDbgpPacketReader::Failed) << c.name;
        EXPECT_EQ(reader.ErrorText(), QLatin1String(c.error)) << c.name;
        // A refused packet must not leave its bytes in memory.
        EXPECT_FALSE(reader.HasBufferedData()) << c.name;
        // Failure is final: later bytes are not buffered.
        reader.Feed(frame("<x/>"));
        EXPECT_EQ(reader.Next(&packet), TDbgpPacketReader::Failed) << c.name;
        EXPECT_FALSE(reader.HasBufferedData()) << c.name;
    }
    // Exactly the bound is still allowed and waits for its body.
    TDbgpPacketReader reader;
    // Eight digits and their NUL, with no body yet.
    reader.Feed(QByteArray("67108864\0", 9));
    QByteArray packet;
    EXPECT_EQ(reader.Next(&packet), TDbgpPacketReader::NeedMore);
    // The length has been accepted, so the reader now waits for the body.
    EXPECT_FALSE(reader.ReadingLength());
}

TEST(PacketReader, ParsesXmlOrFails)
{
    // The byte E9 is an accented e in the declared iso-8859-1 but not valid UTF-8 here, so the
    // attribute is right only if the declaration is followed.
    const QDomDocument doc = TDbgpPacketReader::ParsePacket(
        "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n<response a=\"caf\xe9\"/>");
    EXPECT_EQ(doc.documentElement().attribute("a"), QString::fromUtf8("caf\xc3\xa9"));

    for (const QByteArray &bad : {QByteArray("<response"), QByteArray(""), QByteArray("<a></b>"),
                                  QByteArray("not xml at all")}) {
        try {
            // Cut off, empty, mismatched or not XML at all: each must throw, with the same
            // message. Reaching the next line means that the input was accepted.
            TDbgpPacketReader::ParsePacket(bad);
            ADD_FAILURE() << bad.constData();
        } catch (const EXdebugError &e) {
            EXPECT_EQ(e.Message(), "Invalid response stream!");
        }
    }
}

// An engine nesting without end: the packet is read at once, without what lies
// below the depth bound; shallow packets, their namespaces and text are kept.
TEST(PacketReader, DeepPacketsLoseTheirDepth)
{
    // Has to stay above MaxElementDepth, or nothing would be cut and the depth check below would
    // fail.
    const int nesting = 20000;
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                     "<response xmlns=\"urn:debugger_protocol_v1\" command=\"context_get\" "
                     "transaction_id=\"7\" context=\"0\">";
    for (int i = 0; i < nesting; ++i)
        xml += "<property name=\"p" + QByteArray::number(i) + "\" children=\"1\">";
    xml += "<![CDATA[deep]]>";
    for (int i = 0; i < nesting; ++i)
        xml += "</property>";
    xml += "</response>";
    const QDomDocument doc = TDbgpPacketReader::ParsePacket(xml);
    const QDomElement root = doc.documentElement();
    EXPECT_EQ(root.attribute("transaction_id"), "7");
    EXPECT_EQ(root.namespaceURI(), "urn:debugger_protocol_v1");
    int depth = 1;
    QDomElement deepest = root;
    // Walks down by first children in a loop, counting the root as level 1.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.firstChildElement()) {
        ++depth;
        deepest = e;
    }
    EXPECT_EQ(depth, TDbgpPacketReader::MaxElementDepth);
    // The root is level 1 and p0 level 2, so the element at level d is named p(d - 2).
    EXPECT_EQ(deepest.attribute("name"), QString("p%1").arg(depth - 2));
    // The last kept element still has its attributes: it says it has children although they were
    // dropped.
    EXPECT_EQ(deepest.attribute("children"), "1");

    // Within the bound nothing changes.
    const QByteArray shallow = "<response xmlns=\"urn:debugger_protocol_v1\" "
                               "xmlns:xdebug=\"https://xdebug.org/dbgp/xdebug\">"
                               "<property name=\"a\" encoding=\"base64\"><![CDATA[YQ==]]>"
                               "</property><xdebug:message lineno=\"3\"/></response>";
    const QDomElement kept = TDbgpPacketReader::ParsePacket(shallow).documentElement();
    // The text stays base64 as sent; parsing does not decode it.
    EXPECT_EQ(kept.firstChildElement("property").text(), "YQ==");
    // The prefix is resolved to the namespace declared on the root.
    EXPECT_EQ(kept.lastChildElement().namespaceURI(), "https://xdebug.org/dbgp/xdebug");
}
