// Round trip of a step command, break to break: through our listener and session
// (including the stack and context requests the session makes at every break), and
// through a minimal client written directly on a socket, against the same engine.
// Then the time from a step until the call stack, context variables (a list of
// 1,000 entries) and watch windows show the new break. Last, large answers from a
// scripted engine on a socket to the filled windows: a deep call stack, a wide context
// and a deep variable, with the window thread's processor time for each.
#include "benchmain.h"
#include "benchmemory.h"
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

#include <atomic>
#include <functional>
#include <thread>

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
// An engine on a socket that answers every command at once from a script of its own:
// a step breaks, and stack_get, context_get and property_get answer with what the case
// asks for. It runs on a thread of its own, so that the session reads its answers as
// it reads a real engine's.
class TScriptedEngine
{
public:
    QByteArray Stack = frames(1);
    QByteArray Context = variables(1);
    QByteArray Watch = deepProperty(1);

    static QByteArray frames(int count)
    {
        QByteArray xml;
        for (int i = 0; i < count; ++i)
            xml += "<stack where=\"recurse\" level=\"" + QByteArray::number(i) +
                   "\" type=\"file\" filename=\"file:///srv/www/recurse.php\" lineno=\"" +
                   QByteArray::number(3 + i % 7) + "\"/>";
        return xml;
    }
    static QByteArray variables(int count)
    {
        QByteArray xml;
        for (int i = 0; i < count; ++i)
            xml += "<property name=\"$v" + QByteArray::number(i) + "\" fullname=\"$v" +
                   QByteArray::number(i) + "\" type=\"string\" size=\"3\" encoding=\"base64\">"
                   "<![CDATA[YWJj]]></property>";
        return xml;
    }
    // $deep nested depth levels down, one member a level. The members carry no full
    // names, which would make the packet grow with the square of the depth.
    static QByteArray deepProperty(int depth)
    {
        QByteArray xml = "<property name=\"$deep\" fullname=\"$deep\" type=\"array\" "
                         "children=\"1\" numchildren=\"1\">";
        for (int i = 1; i < depth; ++i)
            xml += "<property name=\"m\" type=\"array\" children=\"1\" numchildren=\"1\">";
        for (int i = 0; i < depth; ++i)
            xml += "</property>";
        return xml;
    }

    void Start(quint16 port)
    {
        m_thread = std::thread([this, port] { run(port); });
    }
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    ~TScriptedEngine() { Join(); }

private:
    static QByteArray packet(const QByteArray &xml)
    {
        const QByteArray body = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\n" + xml;
        return QByteArray::number(body.size()) + '\0' + body + '\0';
    }
    static QByteArray response(const QByteArray &command, const QByteArray &id,
                               const QByteArray &attributes, const QByteArray &inner = {})
    {
        return packet("<response xmlns=\"urn:debugger_protocol_v1\" "
                      "xmlns:xdebug=\"https://xdebug.org/dbgp/xdebug\" command=\"" +
                      command + "\" transaction_id=\"" + id + "\" " + attributes + ">" + inner +
                      "</response>");
    }
    QByteArray answer(const QList<QByteArray> &words)
    {
        const QByteArray command = words.value(0);
        QByteArray id;
        QByteArray name;
        for (int i = 1; i + 1 < words.size(); ++i) {
            if (words[i] == "-i")
                id = words[i + 1];
            else if (words[i] == "-n")
                name = words[i + 1];
        }
        if (command == "run" || command.startsWith("step_"))
            return response(command, id, "status=\"break\" reason=\"ok\"",
                            "<xdebug:message filename=\"file:///srv/www/recurse.php\" "
                            "lineno=\"3\"></xdebug:message>");
        if (command == "stack_get")
            return response(command, id, {}, Stack);
        if (command == "context_names")
            return response(command, id, {}, "<context name=\"Locals\" id=\"0\"/>");
        if (command == "context_get")
            return response(command, id, "context=\"0\"", Context);
        if (command == "property_get")
            return name == "$deep" ? response(command, id, {}, Watch)
                                   : response(command, id, {},
                                              "<error code=\"300\"><message>no such "
                                              "property</message></error>");
        if (command == "breakpoint_set")
            return response(command, id, "id=\"1\"");
        if (command == "stop")
            return response(command, id, "status=\"stopped\" reason=\"ok\"");
        return response(command, id, "success=\"1\"");
    }
    void run(quint16 port)
    {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(10000))
            return;
        socket.write(packet("<init xmlns=\"urn:debugger_protocol_v1\" "
                            "fileuri=\"file:///srv/www/recurse.php\" language=\"PHP\" "
                            "protocol_version=\"1.0\" appid=\"1\" idekey=\"bench\"/>"));
        QByteArray buffer;
        for (;;) {
            qsizetype nul;
            while ((nul = buffer.indexOf('\0')) < 0) {
                // Writing an answer may have read the next commands already.
                if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(30000))
                    return;
                buffer += socket.readAll();
            }
            const QByteArray command = buffer.left(nul);
            buffer.remove(0, nul + 1);
            const QList<QByteArray> words = command.split(' ');
            if (words.value(0) == "detach")
                return;
            socket.write(answer(words));
            while (socket.bytesToWrite() > 0)
                socket.waitForBytesWritten(10000);
            if (words.value(0) == "stop") {
                socket.waitForDisconnected(10000);
                return;
            }
        }
    }

    std::thread m_thread;
};

// range(0) is the case: 0 a call stack of range(1) levels, 1 a context of range(1)
// variables, 2 a watch nested range(1) levels deep. An iteration is one step, from the
// command until the windows show the break; "window_ms" is the window thread's processor
// time for it, also per 10,000 entries.
void BM_LargeAnswerToWindow(benchmark::State &state)
{
    const int kind = int(state.range(0));
    const int entries = int(state.range(1));
    TScriptedEngine engine;
    if (kind == 0)
        engine.Stack = TScriptedEngine::frames(entries);
    else if (kind == 1)
        engine.Context = TScriptedEngine::variables(entries);
    else
        engine.Watch = TScriptedEngine::deepProperty(entries);

    TXdebugServerThread server;
    server.SetAddress(QHostAddress::LocalHost);
    server.SetPort(0);
    TXdebugSessions &s = *server.Sessions();
    s.Breakpoints()->SetBreakOnExceptions({});
    TfrmXdebugCallStack callStack;
    TfrmXdebugContextVariables contexts(s.Watches());
    TfrmXdebugWatches watches(s.Watches());
    s.Watches()->AddExpression(QStringLiteral("$deep"));
    int breaks = 0;
    int stacks = 0;
    int contextCount = 0;
    int watchRows = 0;
    s.OnBreak = [&](int, QObject *, const QString &, int, const QString &, const QString &) {
        ++breaks;
    };
    // As the main window does: every change of the sessions empties the windows first.
    s.OnSessions = [&](QObject *, const TXdebugSessionsList &, int) {
        callStack.Fill(nullptr);
        contexts.SetContextNames(nullptr);
        watches.Fill();
    };
    s.OnCallStack = [&](QObject *, const TXMLResponseStackType &stack) {
        callStack.Fill(&stack);
        ++stacks;
    };
    s.OnContextNames = [&](QObject *, const TXMLResponseContextNamesType &names) {
        contexts.SetContextNames(&names);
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
    engine.Start(quint16(server.ListeningPort()));
    if (!spinUntil([&] { return s.SessionCount() == 1; })) {
        state.SkipWithError("engine did not connect");
        return;
    }
    s.Run();
    spinUntil([&] { return breaks == 1 && stacks == 1 && contextCount == 1 && watchRows == 1; },
              600000);
    double windowMs = 0;
    double wallMs = 0;
    for (auto _ : state) {
        const int stacksBefore = stacks;
        const int contextsBefore = contextCount;
        const int watchesBefore = watchRows;
        QElapsedTimer wall;
        wall.start();
        const double cpu = cpuMilliseconds(RUSAGE_THREAD);
        s.StepOver();
        if (!spinUntil(
                [&] {
                    return stacks > stacksBefore && contextCount > contextsBefore &&
                           watchRows > watchesBefore;
                },
                600000)) {
            state.SkipWithError("the windows were not filled");
            break;
        }
        windowMs += cpuMilliseconds(RUSAGE_THREAD) - cpu;
        wallMs += double(wall.nsecsElapsed()) / 1e6;
    }
    QTreeWidget *context = contexts.Tree();
    state.counters["stack_rows"] = callStack.Tree()->topLevelItemCount();
    state.counters["context_rows"] =
        context->topLevelItemCount() > 0 ? context->topLevelItem(0)->childCount() : 0;
    state.counters["window_ms"] = benchmark::Counter(windowMs, benchmark::Counter::kAvgIterations);
    state.counters["window_ms_per_10k"] = benchmark::Counter(
        windowMs * 10000.0 / entries, benchmark::Counter::kAvgIterations);
    state.counters["wall_ms"] = benchmark::Counter(wallMs, benchmark::Counter::kAvgIterations);
    s.Stop();
    spinUntil([&] { return s.SessionCount() == 0; });
    engine.Join();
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
BENCHMARK(BM_LargeAnswerToWindow)
    ->ArgNames({"case", "entries"})
    ->Args({0, 1000})
    ->Args({0, 10000})
    ->Args({1, 30000})
    ->Args({2, 20000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

int main(int argc, char **argv)
{
    // The debugger windows need a widget application.
    return RunBenchmarks(argc, argv, TBenchApplication::Gui);
}
