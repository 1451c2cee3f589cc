// Session behaviour against a scripted engine on a loopback socket: the protocol
// faults a real engine does not produce on demand.
#include "fakeengine.h"
#include "xdebugharness.h"

#include "debugger/dbgppacketreader.h"
#include "debugger/xdebugsessionthread.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <sys/socket.h>

#include <cstdio>
#include <functional>
#include <thread>

namespace {
using dbgptest::FakeEngine;
using dbgptest::framed;
using dbgptest::Head;
using dbgptest::init;

QStringList names(const QStringList &commands)
{
    QStringList out;
    for (const QString &c : commands)
        out << c.section(' ', 0, 0);
    return out;
}
} // namespace

TEST(SessionFaults, BrokenPacketsEndTheSessionWithAnError)
{
    struct Case
    {
        const char *name;
        QByteArray after; // bytes sent once the session runs
        const char *error;
    };
    const std::vector<Case> cases = {
        {"length not a number", QByteArray("12x\0<a/>\0", 9), "Invalid response packet length!"},
        {"length over the bound", QByteArray("999999999\0", 10), "Invalid response packet length!"},
        {"malformed xml", framed("<response command=\"run\""), "Invalid response stream!"},
        {"packet cut short", QByteArray("40\0<resp", 8), "Invalid response stream!"},
    };
    for (const Case &c : cases) {
        XdebugHarness h;
        FakeEngine engine(h.Port(), [&](FakeEngine &e) {
            e.SendPacket(init("velm"));
            // Let the negotiation finish, so the session is only reading.
            for (int i = 0; i < 6; ++i)
                e.ReadCommand();
            e.Send(c.after);
            if (QByteArray(c.name) == "packet cut short")
                e.Close();
            e.ReadUntil("detach");
        });
        ASSERT_TRUE(h.WaitSessionEnds(1)) << c.name;
        ASSERT_TRUE(testsupport::waitFor([&] { return !h.FatalErrors.isEmpty(); })) << c.name;
        EXPECT_EQ(h.FatalErrors, QStringList{c.error}) << c.name;
        EXPECT_EQ(h.SessionStarts, QStringList{"velm"});
        EXPECT_EQ(h.Sessions().SessionCount(), 0);
    }
}

// Engines that keep a session thread waiting: bytes that stop in the middle of a
// packet, and bytes that come steadily but too slowly for the packet ever to end.
// Each ends the session with a line that says why.
TEST(SessionFaults, SlowPacketsEndTheSession)
{
    const int gap = TXdebugSessionThread::PacketGapMs;
    const int total = TXdebugSessionThread::PacketTotalMs;
    // Each case shortens only the bound it shows, so that a stall of the engine's
    // thread on a busy machine cannot reach the other.
    struct Case
    {
        const char *name;
        int pauseMs; // between single bytes after the first part
        int gapMs;
        int totalMs;
        const char *error;
    };
    const std::vector<Case> cases = {
        {"stops", 0, 400, total,
         "The debugger engine sent nothing for 0.4 s in the middle of a packet; the session is "
         "ended."},
        {"trickles", 150, gap, 1500,
         "The debugger engine took longer than 1.5 s to send one packet; the session is ended."},
    };
    for (const Case &c : cases) {
        TXdebugSessionThread::PacketGapMs = c.gapMs;
        TXdebugSessionThread::PacketTotalMs = c.totalMs;
        XdebugHarness h;
        FakeEngine engine(h.Port(), [&](FakeEngine &e) {
            e.SendPacket(init("velm"));
            for (int i = 0; i < 6; ++i)
                e.ReadCommand();
            const QByteArray packet = framed(Head + "<stream xmlns=\"urn:debugger_protocol_v1\" "
                                                    "type=\"stdout\">" +
                                             QByteArray(200, 'x') + "</stream>");
            e.Send(packet.left(30));
            if (c.pauseMs > 0)
                for (qsizetype at = 30; at < packet.size() && e.ReadCommand(c.pauseMs).isEmpty();
                     ++at)
                    e.Send(packet.mid(at, 1));
            e.ReadUntil("detach");
        });
        ASSERT_TRUE(h.WaitSessionEnds(1)) << c.name;
        ASSERT_TRUE(testsupport::waitFor([&] { return !h.FatalErrors.isEmpty(); })) << c.name;
        EXPECT_EQ(h.FatalErrors, QStringList{c.error}) << c.name;
        EXPECT_EQ(h.Sessions().SessionCount(), 0) << c.name;
    }
    TXdebugSessionThread::PacketGapMs = gap;
    TXdebugSessionThread::PacketTotalMs = total;
}

// Peak resident memory of this process in kB.
long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

// A hostile engine: one output packet just under the length bound, then garbage. The
// big packet is taken whole, the garbage ends the session with its error, and memory
// stays within a few copies of the packet.
TEST(SessionFaults, PacketAtTheBoundThenGarbage)
{
    XdebugHarness h;
    const long before = peakRssKb();
    const QByteArray prefix = Head + "<stream xmlns=\"urn:debugger_protocol_v1\" "
                                     "type=\"stdout\" encoding=\"base64\">";
    const QByteArray suffix = "</stream>";
    qsizetype room = TDbgpPacketReader::MaxPacketLength - 1 - prefix.size() - suffix.size();
    room -= room % 4;
    const QByteArray body = prefix + QByteArray(room, 'Q') + suffix;
    ASSERT_LT(body.size(), TDbgpPacketReader::MaxPacketLength);
    FakeEngine engine(h.Port(), [&](FakeEngine &e) {
        e.SendPacket(init("velm"));
        for (int i = 0; i < 6; ++i)
            e.ReadCommand();
        e.SendPacket(body);
        e.Send(QByteArray("99999999999999999999\0garbage", 29));
        e.ReadUntil("detach");
    });
    // Slow under the sanitizers on a busy machine: 64 MB cross the socket and the parser.
    ASSERT_TRUE(h.WaitSessionEnds(1, 240000));
    ASSERT_TRUE(testsupport::waitFor([&] { return !h.FatalErrors.isEmpty(); }));
    EXPECT_EQ(h.FatalErrors, QStringList{"Invalid response packet length!"});
    // The packet is taken whole; the session keeps the script's output only up to
    // its bound.
    EXPECT_EQ(h.Output.size(), std::min<qsizetype>(room / 4 * 3,
                                                   TXdebugSessionThread::MaxKeptOutput));
    const long grownMb = (peakRssKb() - before) / 1024;
    std::printf("peak memory grew by %ld MB for a %lld MB packet\n", grownMb,
                static_cast<long long>(body.size() >> 20));
    // Generous: the test holds two copies itself, and the sanitizer keeps freed blocks.
    // The thread checker adds about four bytes of its own for each byte touched.
#if defined(__SANITIZE_THREAD__)
    EXPECT_LT(grownMb, 4096);
#else
    EXPECT_LT(grownMb, 1536);
#endif
}

TEST(SessionFaults, BadInitPacketIsReportedWithoutSessionEvents)
{
    XdebugHarness h;
    QByteArray detach;
    FakeEngine engine(h.Port(), [&](FakeEngine &e) {
        e.SendPacket("<init");
        detach = e.ReadCommand();
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return !h.FatalErrors.isEmpty(); }));
    EXPECT_EQ(h.FatalErrors,
              QStringList{"Invalid init packet response!\r\nInvalid response stream!"});
    EXPECT_TRUE(h.SessionStarts.isEmpty());
    EXPECT_TRUE(testsupport::waitFor([&] { return h.Sessions().LiveThreadCount() == 0; }));
    EXPECT_TRUE(h.SessionEnds.isEmpty());
}

TEST(SessionFaults, EngineClosingEarlyNeitherKillsNorReports)
{
    // The engine goes away while the session still writes its negotiation: writes to
    // the closed connection must fail quietly.
    XdebugHarness h;
    std::atomic<bool> reset{false};
    // Hold the session until the engine has reset the connection, so that every
    // request it then sends goes to a dead peer.
    h.Sessions().OnCanAccept = [&](QObject *, const QString &, bool &) {
        while (!reset)
            QThread::msleep(5);
        QThread::msleep(50);
    };
    FakeEngine engine(h.Port(), [&](FakeEngine &e) {
        e.SendPacket(init(""));
        e.Reset();
        reset = true;
    });
    ASSERT_TRUE(h.WaitSessionEnds(1));
    // Without an idekey the session is named after the script's URI.
    EXPECT_EQ(h.SessionEnds, QStringList{"file:///srv/a%20b.php"});
    EXPECT_TRUE(h.FatalErrors.isEmpty());
}

TEST(SessionProtocol, BreakStatusStoppingAndBreakpointIds)
{
    XdebugHarness h;
    TXdebugSessions &s = h.Sessions();
    s.Breakpoints()->SetBreakOnExceptions({xbeWarning, xbeFatalError});
    s.Breakpoints()->Toggle(QStringLiteral("/srv/a b.php"), 3);
    QByteArray removed;
    QByteArray evalFallback;
    std::atomic<bool> toggled{false};
    std::atomic<bool> evaluated{false};
    FakeEngine engine(h.Port(), [&](FakeEngine &e) {
        e.SendPacket(init("velm"));
        int engineId = 500;
        for (QByteArray c = e.ReadCommand(); !c.isEmpty(); c = e.ReadCommand()) {
            if (c.startsWith("breakpoint_set")) {
                e.Answer(c, "id=\"" + QByteArray::number(++engineId) + "\"");
            } else if (c.startsWith("run")) {
                // Upper-case status, then a second break that must not ask again.
                e.Answer(c, "status=\"BREAK\" reason=\"ok\"",
                         "<xdebug:message filename=\"file:///srv/a%20b.php\" lineno=\"3\"/>");
                e.Answer("step_over -i 0", "status=\"break\" reason=\"ok\"");
            } else if (c.startsWith("stack_get") || c.startsWith("context_names")) {
                e.Answer(c, "");
            } else if (c.startsWith("breakpoint_remove")) {
                removed = c;
                e.Answer(c, "");
            } else if (c.startsWith("property_get")) {
                e.Answer(c, "", "<error code=\"300\"><message>no</message></error>");
            } else if (c.startsWith("eval")) {
                evalFallback = c;
                e.Answer(c, "", "<property type=\"int\"><![CDATA[7]]></property>");
            } else if (c.startsWith("step_into")) {
                e.Answer(c, "status=\"stopping\" reason=\"ok\"");
            } else if (c.startsWith("stop")) {
                e.Answer(c, "status=\"stopped\" reason=\"ok\"");
            }
        }
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return s.SessionCount() == 1; }));
    s.Run();
    ASSERT_TRUE(testsupport::waitFor([&] { return h.Breaks.size() == 1u; }));
    EXPECT_EQ(h.Breaks[0].File, "/srv/a b.php");
    EXPECT_EQ(h.Breaks[0].Line, 3);
    ASSERT_TRUE(testsupport::waitFor([&] { return h.Stacks.size() == 1u; }));

    // The engine id of the answered breakpoint_set goes into breakpoint_remove.
    s.Breakpoints()->Toggle(QStringLiteral("/srv/a b.php"), 3);
    const int id = s.Evaluate(QStringLiteral("$a"), true);
    ASSERT_TRUE(testsupport::waitFor([&] { return h.Evaluations.size() == 1u; }));
    EXPECT_EQ(h.Evaluations[0].first, id);
    EXPECT_EQ(h.Evaluations[0].second.Value(), "7");
    s.StepInto();
    ASSERT_TRUE(h.WaitSessionEnds(1));
    engine.Join();

    const QStringList commands = engine.Commands();
    EXPECT_EQ(
        names(commands).mid(0, 10),
        QStringList({"feature_set", "feature_set", "stdout", "feature_set", "feature_set",
                     "feature_set", "breakpoint_set", "breakpoint_set", "breakpoint_set", "run"}));
    EXPECT_TRUE(commands[6].endsWith("-x Warning"));
    EXPECT_TRUE(commands[7].endsWith("-x \"Fatal error\""));
    EXPECT_EQ(names(commands).count("stack_get"), 1);
    EXPECT_TRUE(removed.endsWith(" -d 503")) << removed.constData();
    EXPECT_TRUE(evalFallback.endsWith(" -- JGE=")) << evalFallback.constData();
    // The "stopping" status makes the session send stop, then it ends and detaches.
    EXPECT_EQ(names(commands).mid(commands.size() - 2), QStringList({"stop", "detach"}));
    EXPECT_TRUE(h.FatalErrors.isEmpty()) << h.FatalErrors.join('\n').toStdString();
}

// The requests that follow a break go out while the window's thread is busy, and
// what the window is told still reaches it in the engine's order once it is free.
TEST(SessionHandOff, BreakRequestsGoOutWhileTheWindowIsBusy)
{
    XdebugHarness h;
    TXdebugSessions &s = h.Sessions();
    s.Watches()->AddExpression(QStringLiteral("$w"));
    std::atomic<bool> followUpsSeen{false};
    FakeEngine engine(h.Port(), [&](FakeEngine &e) {
        e.SendPacket(init("velm"));
        QStringList seen;
        for (QByteArray c = e.ReadCommand(); !c.isEmpty(); c = e.ReadCommand()) {
            seen << QString::fromUtf8(c.split(' ').value(0));
            if (seen.contains("stack_get") && seen.contains("context_names"))
                followUpsSeen = true;
            if (c.startsWith("run")) {
                e.Answer(c, "status=\"break\" reason=\"ok\"",
                         "<xdebug:message filename=\"file:///srv/a%20b.php\" lineno=\"4\"/>");
            } else if (c.startsWith("stack_get")) {
                e.Answer(c, "",
                         "<stack where=\"{main}\" level=\"0\" type=\"file\" "
                         "filename=\"file:///srv/a%20b.php\" lineno=\"4\"/>");
            } else if (c.startsWith("context_names")) {
                e.Answer(c, "", "<context name=\"Locals\" id=\"0\"/>");
            } else if (c.startsWith("context_get")) {
                e.Answer(c, "context=\"0\"",
                         "<property name=\"$a\" fullname=\"$a\" type=\"int\">"
                         "<![CDATA[1]]></property>");
            } else if (c.startsWith("property_get")) {
                e.Answer(c, "",
                         "<property name=\"$w\" fullname=\"$w\" type=\"int\">"
                         "<![CDATA[2]]></property>");
            } else if (c.startsWith("stop")) {
                e.Answer(c, "status=\"stopped\" reason=\"ok\"");
            } else if (!c.startsWith("detach")) {
                e.Answer(c, "");
            }
        }
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return s.SessionCount() == 1; }));
    s.Run();
    // This thread serves no event meanwhile, as a window busy painting would not. The
    // limit only ends a wait that fails: it is long enough for a loaded machine.
    QElapsedTimer busy;
    busy.start();
    while (!followUpsSeen && busy.elapsed() < testsupport::scaled(60000))
        QThread::msleep(5);
    EXPECT_TRUE(followUpsSeen) << "the session waited for the window's thread";

    ASSERT_TRUE(h.WaitBreak(1));
    EXPECT_EQ(h.Breaks.at(0).Line, 4);
    EXPECT_EQ(h.Stacks.back().Stack(0).lineno(), 4);
    EXPECT_EQ(FindProperty(h.Contexts.back(), "$a").Value(), "1");
    ASSERT_TRUE(testsupport::waitFor([&] { return h.WatchValues.size() == 1u; }));
    EXPECT_EQ(h.WatchValues[0].Value(), "2");
    s.Stop();
    ASSERT_TRUE(h.WaitSessionEnds(1));
    engine.Join();
    // The watch was asked for before the contexts, as the window asked at the break.
    const QStringList order = names(engine.Commands());
    EXPECT_LT(order.indexOf("property_get"), order.indexOf("context_get"))
        << order.join(' ').toStdString();
    EXPECT_TRUE(h.FatalErrors.isEmpty()) << h.FatalErrors.join('\n').toStdString();
}

TEST(Listener, SetPortWhileListeningMovesThePort)
{
    XdebugHarness h;
    const int first = h.Port();
    ASSERT_GT(first, 0);
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const int next = probe.serverPort();
    probe.close();

    h.Server().SetPort(next);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return h.Server().Running() && h.Server().ListeningPort() == next; }));
    EXPECT_EQ(h.ServerStarts, 2);
    EXPECT_EQ(h.ServerStops, 1);
    EXPECT_FALSE(h.Server().Start()); // already listening
    QTcpSocket old;
    old.connectToHost(QHostAddress::LocalHost, quint16(first));
    EXPECT_FALSE(old.waitForConnected(1000));
    EXPECT_TRUE(h.FatalErrors.isEmpty());
}
