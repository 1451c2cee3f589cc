// Round trip of a step command, break to break: through our listener and session
// (including the stack and context requests the session makes at every break), and
// through a minimal client written directly on a socket, against the same engine.
// Then the time from a step until the call stack, context variables (a list of
// 1,000 entries) and watch windows show the new break.
#include "benchmain.h"
#include "debugger/dbgppacketreader.h"
#include "debugger/phpinterpreter.h"
#include "debugger/ui/frmxdebugcallstack.h"
#include "debugger/ui/frmxdebugcontextvariables.h"
#include "debugger/ui/frmxdebugwatches.h"
#include "debugger/xdebugbreakpoint.h"
#include "debugger/xdebugbreakpointlist.h"
#include "debugger/xdebugserverthread.h"
#include "debugger/xdebugwatcheslist.h"
#include "debugger/xmlxdebugcontextget.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

namespace {
const QString Script = QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/debugger/loop.php");
const int BreakLine = 4;
const QString ListScript =
    QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/debugger/steplist.php");
const int ListBreakLine = 5;

// Sleeps in the event loop until done() holds, as the window's thread does: a loop
// that spins would take the processor from the engine and the session thread. What
// done() reads changes in calls to this thread, so an event wakes each check; a
// timer bounds a wait that none would wake.
bool spinUntil(const std::function<bool()> &done, int timeoutMs = 20000)
{
    QElapsedTimer t;
    t.start();
    QTimer nudge;
    nudge.start(50);
    while (!done()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void startPhp(QProcess &php, int port, const QString &script = Script)
{
    TXdebugLaunchSettings s;
    s.ScriptPath = script;
    s.ClientPort = port;
    php.setProcessEnvironment(TPhpInterpreter::DebugEnvironment(s));
    php.start(s.PhpPath, TPhpInterpreter::DebugArguments(s));
}

void BM_StepThroughSession(benchmark::State &state)
{
    TXdebugServerThread server;
    server.SetAddress(QHostAddress::LocalHost);
    server.SetPort(0);
    TXdebugSessions &s = *server.Sessions();
    s.Breakpoints()->SetBreakOnExceptions({});
    int breaks = 0;
    s.OnBreak = [&](int, QObject *, const QString &, int, const QString &, const QString &) {
        ++breaks;
    };
    // With the windows' handlers the session also fetches every context at each break
    // (the superglobals make the biggest packet); without them it still asks for the
    // stack and the context names.
    if (state.range(0)) {
        s.OnCallStack = [](QObject *, const TXMLResponseStackType &) {};
        s.OnContextNames = [](QObject *, const TXMLResponseContextNamesType &) {};
        s.OnContext = [](QObject *, const TXMLResponseContextType &) {};
    }
    server.Start();
    if (!spinUntil([&] { return server.ListeningPort() > 0; })) {
        state.SkipWithError("listener did not start");
        return;
    }
    auto *b = new TXdebugBreakpoint;
    b->SetFilename(Script);
    b->SetLineno(BreakLine);
    s.Breakpoints()->Add(b);
    QProcess php;
    startPhp(php, server.ListeningPort());
    if (!spinUntil([&] { return s.SessionCount() == 1; })) {
        state.SkipWithError("engine did not connect");
        return;
    }
    s.Run();
    spinUntil([&] { return breaks == 1; });
    for (auto _ : state) {
        const int before = breaks;
        s.StepOver();
        spinUntil([&] { return breaks > before; });
    }
    s.Stop();
    spinUntil([&] { return s.SessionCount() == 0; });
    php.waitForFinished(10000);
}

// Step to the three windows filled: the stack, every context (the locals hold
// the 1,000-entry list) and the watch of $n, as the main window fills them.
void BM_StepToFilledWindows(benchmark::State &state)
{
    TXdebugServerThread server;
    server.SetAddress(QHostAddress::LocalHost);
    server.SetPort(0);
    TXdebugSessions &s = *server.Sessions();
    s.Breakpoints()->SetBreakOnExceptions({});
    TfrmXdebugCallStack callStack;
    TfrmXdebugContextVariables contexts(s.Watches());
    TfrmXdebugWatches watches(s.Watches());
    s.Watches()->AddExpression(QStringLiteral("$n"));
    int breaks = 0;
    int stacks = 0;
    int contextCount = 0;
    int contextNames = 0;
    int watchRows = 0;
    s.OnBreak = [&](int, QObject *, const QString &, int, const QString &, const QString &) {
        ++breaks;
    };
    s.OnCallStack = [&](QObject *, const TXMLResponseStackType &stack) {
        callStack.Fill(&stack);
        ++stacks;
    };
    s.OnContextNames = [&](QObject *, const TXMLResponseContextNamesType &names) {
        contexts.SetContextNames(&names);
        contextNames = names.Count();
    };
    s.OnContext = [&](QObject *, const TXMLResponseContextType &context) {
        contexts.AddContext(context);
        ++contextCount;
    };
    s.OnWatches = [&](QObject *, const TXMLPropertyType &property) {
        if (property.IsNull()) {
            watches.Fill();
        } else {
            watches.UpdateWatch(property);
            ++watchRows;
        }
    };
    server.Start();
    if (!spinUntil([&] { return server.ListeningPort() > 0; })) {
        state.SkipWithError("listener did not start");
        return;
    }
    auto *b = new TXdebugBreakpoint;
    b->SetFilename(ListScript);
    b->SetLineno(ListBreakLine);
    s.Breakpoints()->Add(b);
    QProcess php;
    startPhp(php, server.ListeningPort(), ListScript);
    if (!spinUntil([&] { return s.SessionCount() == 1; })) {
        state.SkipWithError("engine did not connect");
        return;
    }
    s.Run();
    // The first break: the context names are known from then on.
    spinUntil([&] { return breaks == 1 && contextNames > 0 && contextCount >= contextNames; });
    for (auto _ : state) {
        const int breaksBefore = breaks;
        const int stacksBefore = stacks;
        const int contextsBefore = contextCount;
        const int watchesBefore = watchRows;
        s.StepOver();
        if (!spinUntil([&] {
                return breaks > breaksBefore && stacks > stacksBefore &&
                       contextCount >= contextsBefore + contextNames && watchRows > watchesBefore;
            })) {
            state.SkipWithError("the windows were not filled");
            break;
        }
    }
    state.counters["context_rows"] = contexts.Tree()->topLevelItemCount() > 0
                                         ? contexts.Tree()->topLevelItem(0)->childCount()
                                         : 0;
    s.Stop();
    spinUntil([&] { return s.SessionCount() == 0; });
    php.waitForFinished(10000);
}

QByteArray readPacket(QTcpSocket &sock, QByteArray &buf)
{
    for (;;) {
        const qsizetype nul = buf.indexOf('\0');
        if (nul >= 0) {
            const qsizetype len = buf.left(nul).toLongLong();
            if (buf.size() >= nul + 1 + len + 1) {
                const QByteArray xml = buf.mid(nul + 1, len);
                buf.remove(0, nul + 1 + len + 1);
                return xml;
            }
        }
        // Writing may already have pulled the answer into the socket's buffer.
        if (sock.bytesAvailable() == 0 && !sock.waitForReadyRead(20000))
            return {};
        buf += sock.readAll();
    }
}

QByteArray command(QTcpSocket &sock, QByteArray &buf, const QByteArray &text)
{
    sock.write(text + '\0');
    sock.waitForBytesWritten(1000);
    return readPacket(sock, buf);
}

void BM_StepDirectSocket(benchmark::State &state)
{
    QTcpServer listener;
    listener.listen(QHostAddress::LocalHost, 0);
    QProcess php;
    startPhp(php, listener.serverPort());
    if (!listener.waitForNewConnection(20000)) {
        state.SkipWithError("engine did not connect");
        return;
    }
    QTcpSocket *sock = listener.nextPendingConnection();
    QByteArray buf;
    readPacket(*sock, buf); // init
    int id = 0;
    command(*sock, buf,
            "breakpoint_set -i " + QByteArray::number(++id) + " -t line -n " +
                QByteArray::number(BreakLine) + " -f file://" + Script.toUtf8());
    command(*sock, buf, "run -i " + QByteArray::number(++id));
    for (auto _ : state)
        benchmark::DoNotOptimize(command(*sock, buf, "step_over -i " + QByteArray::number(++id)));
    command(*sock, buf, "stop -i " + QByteArray::number(++id));
    // The engine ends the script once the connection closes.
    sock->close();
    php.waitForFinished(10000);
}

// One context_get answer of 30,000 variables, from the packet's bytes to the filled
// variables window (goal: well under a second).
void BM_WideContextToWindow(benchmark::State &state)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n"
                     "<response xmlns=\"urn:debugger_protocol_v1\" command=\"context_get\" "
                     "transaction_id=\"5\" context=\"0\">";
    for (int i = 0; i < state.range(0); ++i)
        xml += "<property name=\"$v" + QByteArray::number(i) + "\" fullname=\"$v" +
               QByteArray::number(i) + "\" type=\"int\"><![CDATA[" + QByteArray::number(i) +
               "]]></property>";
    xml += "</response>";
    TXdebugWatchesList watches;
    TfrmXdebugContextVariables window(&watches);
    for (auto _ : state) {
        window.SetContextNames(nullptr);
        window.Contexts = {{QStringLiteral("Locals"), 0}};
        window.AddContext(GetXdebugContext(TDbgpPacketReader::ParsePacket(xml)));
    }
    state.counters["variables"] = double(state.range(0));
}
} // namespace

BENCHMARK(BM_StepThroughSession)
    ->ArgName("contexts")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);
BENCHMARK(BM_StepDirectSocket)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_StepToFilledWindows)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_WideContextToWindow)->Arg(30000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // The debugger windows need a widget application.
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
