/*
 * Runs the listener for the live tests, starts php scripts against it and records what the
 * sessions report. The constructor connects the callbacks to plain containers and then starts the
 * listener, and Start launches a script that connects to its port. The Wait methods poll those
 * containers; their counts cover the whole life of the harness, so n is a total and not the number
 * of new events. Transcript turns the logged packets of one session into text that stays the same
 * between runs.
 */
#include "xdebugharness.h"

#include "debugger/xdebugtypes.h"
#include "debugger/xmlxdebugcontextnames.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>

XdebugHarness::XdebugHarness()
    : m_server(std::make_unique<TXdebugServerThread>())
{
    m_server->SetAddress(QHostAddress::LocalHost);
    // Port 0 lets the system choose a free one, so Port() is only useful once the listener is
    // running.
    m_server->SetPort(0);
    m_server->OnFatalError = [this](QObject *, const QString &text) { FatalErrors << text; };
    m_server->OnServerStart = [this](QObject *) { ++ServerStarts; };
    m_server->OnServerStop = [this](QObject *) { ++ServerStops; };
    TXdebugSessions &s = Sessions();
    // A new list breaks on all exception kinds, and the warning in the test script would then stop
    // every session.
    s.Breakpoints()->SetBreakOnExceptions({});
    s.OnBreak = [this](int id, QObject *, const QString &file, int line, const QString &type,
                       const QString &message) {
        Breaks.push_back({id, file, line, type, message});
    };
    s.OnCallStack = [this](QObject *, const TXMLResponseStackType &stack) {
        Stacks.push_back(stack);
    };
    s.OnContextNames = [this](QObject *, const TXMLResponseContextNamesType &names) {
        ContextCount = names.Count();
    };
    s.OnContext = [this](QObject *, const TXMLResponseContextType &c) { Contexts.push_back(c); };
    // A watch the engine cannot resolve arrives as a null property and is dropped, so WatchValues
    // holds only real values.
    s.OnWatches = [this](QObject *, const TXMLPropertyType &p) {
        if (!p.IsNull())
            WatchValues.push_back(p);
    };
    s.OnEvaluate = [this](QObject *, int id, const TXMLPropertyType &p) {
        Evaluations.emplace_back(id, p);
    };
    // Text is added only when the call is marked done, so partial deliveries are left out.
    s.OnStdout = [this](QObject *, const QString &, const QString &stream, bool done) {
        if (done)
            Output += stream;
    };
    s.OnContinue = [this](QObject *) { ++Continues; };
    s.OnSessionStart = [this](QObject *, const QString &name, const QString &, QObject *&) {
        SessionStarts << name;
    };
    s.OnSessionEnd = [this](QObject *, const QString &name) { SessionEnds << name; };
    // The lock is shared with Transcript, as packets may be logged from another thread.
    s.PacketLog = [this](int id, bool toEngine, const QByteArray &packet) {
        QMutexLocker lock(&m_logLock);
        m_log.emplace_back(id, toEngine, packet);
    };
    m_server->Start();
    // Also ends on an error, so a failed listen does not use up the whole timeout.
    testsupport::waitFor([this] { return m_server->Running() || !FatalErrors.isEmpty(); });
}

XdebugHarness::~XdebugHarness()
{
    WaitLaunches(5000);
    // The callbacks write into members of this object, so the server goes first, while those
    // members still exist.
    m_server.reset();
    m_launches.clear();
}

QString XdebugHarness::FixturePath(const QString &fixture)
{
    return QDir::cleanPath(testsupport::fixture(QStringLiteral("debugger/") + fixture));
}

XdebugHarness::Launch *XdebugHarness::Start(const QString &fixture, const QString &ideKey)
{
    TXdebugLaunchSettings settings;
    settings.ScriptPath = FixturePath(fixture);
    settings.ClientPort = Port();
    settings.IdeKey = ideKey;
    settings.ConnectTimeoutMs = 2000;
    auto launch = std::make_unique<Launch>();
    // The Launch stays at the same address when its unique_ptr moves into m_launches. The callback
    // and the caller can therefore use this pointer until the harness is destroyed.
    Launch *raw = launch.get();
    launch->Thread.reset(TXDebugNewSessionThread::Launch(
        settings,
        [raw](const QString &file, int line, const QString &message) {
            raw->Errors << QStringLiteral("%1:%2:%3").arg(file).arg(line).arg(message);
        },
        false));
    m_launches.push_back(std::move(launch));
    return raw;
}

// Covers every launch so far, and returns true at once if there was none.
bool XdebugHarness::WaitLaunches(int timeoutMs)
{
    return testsupport::waitFor(
        [this] {
            for (const auto &l : m_launches) {
                if (!l->Thread->isFinished())
                    return false;
            }
            return true;
        },
        timeoutMs);
}

bool XdebugHarness::WaitBreak(int n, int timeoutMs)
{
    // Watch values are asked before the contexts, so they have arrived by then.
    return testsupport::waitFor(
        [&] {
            // With three contexts, the second break needs six responses. ContextCount must be
            // above 0, or the product would be 0 and the wait could end before any context
            // arrived.
            return int(Breaks.size()) >= n && int(Stacks.size()) >= n && ContextCount > 0 &&
                   int(Contexts.size()) >= n * ContextCount;
        },
        timeoutMs);
}

bool XdebugHarness::WaitSessionEnds(int n, int timeoutMs)
{
    return testsupport::waitFor([&] { return SessionEnds.size() >= n; }, timeoutMs);
}

QString XdebugHarness::Transcript(int sessionId) const
{
    const QString dirUri = PathToFileUri(FixturePath(QString()));
    const QString dir = FixturePath(QString());
    struct Rule
    {
        QRegularExpression re;
        QString with;
    };
    // Removes what changes from run to run. For example, " -i 7" disappears and " -d 55" becomes "
    // -d #".
    const std::vector<Rule> rules = {
        {QRegularExpression("<\\?xml[^>]*>\\s*"), ""},
        {QRegularExpression(" -i \\d+"), ""},
        {QRegularExpression(" -d \\d+"), " -d #"},
        {QRegularExpression(" (transaction_id|appid|address)=\"\\d+\""), ""},
        {QRegularExpression(" id=\"\\d{5,}\""), " id=\"#\""},
        {QRegularExpression(" xdebug:language_version=\"[^\"]*\""), ""},
        {QRegularExpression("<engine version=\"[^\"]*\">"), "<engine>"},
        {QRegularExpression("<copyright>.*</copyright>"), ""},
        {QRegularExpression(" xmlns(:xdebug)?=\"[^\"]*\""), ""},
    };
    // The two directions are listed separately, so the way they interleave does not affect the
    // text.
    QStringList sent;
    QStringList received;
    QMutexLocker lock(&m_logLock);
    for (const auto &[id, toEngine, packet] : m_log) {
        if (id != sessionId)
            continue;
        QString text = QString::fromUtf8(packet);
        // Superglobals and constants depend on the machine; keep only their kind.
        if (text.contains("command=\"context_get\"") && !text.contains("context=\"0\""))
            text = QStringLiteral("<response command=\"context_get\" .../>");
        for (const Rule &r : rules)
            text.replace(r.re, r.with);
        text.replace(dirUri, "{DIR}");
        text.replace(dir, "{DIR}");
        (toEngine ? sent : received) << text;
    }
    return "sent:\n" + sent.join('\n') + "\nreceived:\n" + received.join('\n') + '\n';
}

// Looks only at the top level of the context and needs the exact name. If there is no match it
// returns a default property, so a test fails on the value it compares.
TXMLPropertyType FindProperty(const TXMLResponseContextType &context, const QString &name)
{
    for (int i = 0; i < context.Count(); ++i) {
        if (context.Property(i).name() == name)
            return context.Property(i);
    }
    return {};
}
