// DBGp framing on any byte stream: fed in chunks of any size (picked from the first
// byte), the reader gives the same packets and the same end state as when the whole
// stream arrives at once, and never more packets than the stream holds.

#include "fuzzsupport.h"

#include "debugger/dbgppacketreader.h"
#include "debugger/xdebugtypes.h"

namespace {

struct Outcome
{
    QByteArrayList packets;
    TDbgpPacketReader::Result last = TDbgpPacketReader::NeedMore;
    QString error;
    bool operator==(const Outcome &o) const
    {
        return packets == o.packets && last == o.last && error == o.error;
    }
};

void drain(TDbgpPacketReader &reader, Outcome &out)
{
    QByteArray packet;
    for (;;) {
        out.last = reader.Next(&packet);
        if (out.last != TDbgpPacketReader::Packet)
            break;
        out.packets.append(packet);
    }
    out.error = reader.ErrorText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    uint32_t seed = in.take();
    const QByteArray stream = in.rest();

    Outcome whole;
    TDbgpPacketReader one;
    one.Feed(stream);
    drain(one, whole);
    // Each packet needs at least the NUL that ends its length.
    fuzz::check(whole.packets.size() <= stream.count('\0'), "dbgp",
                QStringLiteral("more packets than the stream holds"));

    Outcome chunked;
    TDbgpPacketReader reader;
    for (qsizetype pos = 0; pos < stream.size();) {
        seed = seed * 1103515245u + 12345u;
        const qsizetype n = std::min<qsizetype>(1 + (seed >> 16) % 23, stream.size() - pos);
        reader.Feed(stream.constData() + pos, n);
        pos += n;
        Outcome part;
        drain(reader, part);
        chunked.packets += part.packets;
        chunked.last = part.last;
        chunked.error = part.error;
    }
    if (stream.isEmpty())
        drain(reader, chunked);
    fuzz::check(chunked == whole, "dbgp",
                QStringLiteral("chunks: %1 packets, %2; whole: %3 packets, %4")
                    .arg(chunked.packets.size())
                    .arg(chunked.error)
                    .arg(whole.packets.size())
                    .arg(whole.error));
    fuzz::check(whole.last != TDbgpPacketReader::Failed || !whole.error.isEmpty(), "dbgp",
                QStringLiteral("failed without a reason"));

    for (const QByteArray &packet : whole.packets) {
        try {
            TDbgpPacketReader::ParsePacket(packet);
        } catch (const EXdebugError &) {
        }
    }
    return 0;
}
