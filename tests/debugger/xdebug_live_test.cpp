// Sessions against the real engine: php with the debugger extension connects to our
// listener on an ephemeral loopback port.
#include "xdebugharness.h"

#include "debugger/xdebugrequest.h"
#include "debugger/xdebugsessionthread.h"
#include "debugger/xmlxdebugeval.h"
#include "goldenfile.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QTcpServer>

namespace {
// Every launch in these tests runs this fixture, so the asserted lines (4, 5, 18, 19, 21, 23) and
// values follow its text. Adding or removing a line in the script shifts them.
const char *const Script = "script.php";

// The breakpoint is made with new and not deleted here once it is handed to Add, so it must not be
// a local object. Tests call this before Start, so the breakpoint is in the list when the engine
// connects.
void addLineBreakpoint(TXdebugSessions &s, int line)
{
    auto *b = new TXdebugBreakpoint;
    b->SetFilename(XdebugHarness::FixturePath(Script));
    b->SetLineno(line);
    s.Breakpoints()->Add(b);
}

// Frame 0 is the innermost one. Stacks must not be empty, so call this only after WaitBreak has
// succeeded.
int lastStackLine(const XdebugHarness &h)
{
    return h.Stacks.back().Stack(0).lineno();
}

// The locals context reported at the last break.
TXMLResponseContextType lastLocals(const XdebugHarness &h)
{
    // Each break appends one response per context kind, and the locals are context 0. Searching
    // from the end finds those of the newest break even when other contexts were appended after
    // them.
    for (auto it = h.Contexts.rbegin(); it != h.Contexts.rend(); ++it) {
        if (it->context() == 0)
            return *it;
    }
    return {};
}
} // namespace

TEST(XdebugLive, BreakStepStackContextWatchAndEvaluate)
{
    XdebugHarness h;
    // The harness constructor does not report a failed listen, so it is caught here, before a
    // script is launched against a port that does not exist.
    ASSERT_GT(h.Port(), 0);
    TXdebugSessions &s = h.Sessions();
    addLineBreakpoint(s, 18);
    s.Watches()->AddExpression(QStringLiteral("$b['x y']"));
    const XdebugHarness::Launch *launch = h.Start(Script);
    ASSERT_TRUE(testsupport::waitFor([&] { return s.SessionCount() == 1; }));
    EXPECT_EQ(h.SessionStarts, QStringList{"velm"});
    s.Run();

    ASSERT_TRUE(h.WaitBreak(1));
    // Taken by value, because later breaks append to Breaks and may move its elements.
    const XdebugHarness::Break first = h.Breaks.at(0);
    EXPECT_EQ(first.File, XdebugHarness::FixturePath(Script));
    EXPECT_EQ(first.Line, 18);
    EXPECT_EQ(h.Stacks.back().Count(), 1);
    EXPECT_EQ(h.Stacks.back().Stack(0).where(), "{main}");
    // A watch whose name holds a blank and quotes reaches the engine whole.
    ASSERT_EQ(h.WatchValues.size(), 1u);
    EXPECT_EQ(h.WatchValues[0].Value(), "5");
    const TXMLResponseContextType locals = lastLocals(h);
    EXPECT_EQ(FindProperty(locals, "$a").Value(), "1");
    const TXMLPropertyType b = FindProperty(locals, "$b");
    EXPECT_EQ(b.type(), "array");
    EXPECT_EQ(b.numchildren(), 3);

    s.StepInto();
    ASSERT_TRUE(h.WaitBreak(2));
    EXPECT_EQ(h.Breaks.at(1).Line, 4);
    ASSERT_EQ(h.Stacks.back().Count(), 2);
    EXPECT_EQ(h.Stacks.back().Stack(0).where(), "add");
    EXPECT_EQ(h.Stacks.back().Stack(1).lineno(), 18);
    // Out of scope in the function: the engine answers with an error, no value.
    EXPECT_EQ(h.WatchValues.size(), 1u);
    EXPECT_EQ(FindProperty(lastLocals(h), "$y").Value(), "2");

    // A name the engine cannot resolve falls back to eval, reported under the id the
    // caller got back.
    const int plain = s.Evaluate(QStringLiteral("$x"), true);
    // With $x = 1 and $y = 2 this gives 1 + 2 * 10 = 21.
    const int code = s.Evaluate(QStringLiteral("$x + $y * 10"), true);
    const int fallback = s.Evaluate(QStringLiteral("strtoupper('ab')"), true);
    ASSERT_TRUE(testsupport::waitFor([&] { return h.Evaluations.size() == 3; }));
    EXPECT_EQ(h.Evaluations[0].first, plain);
    EXPECT_EQ(h.Evaluations[0].second.Value(), "1");
    EXPECT_EQ(h.Evaluations[1].first, code);
    EXPECT_EQ(h.Evaluations[1].second.Value(), "21");
    EXPECT_EQ(h.Evaluations[2].first, fallback);
    EXPECT_EQ(h.Evaluations[2].second.Value(), "AB");

    s.StepOver();
    ASSERT_TRUE(h.WaitBreak(3));
    EXPECT_EQ(h.Breaks.at(2).Line, 5);
    EXPECT_EQ(FindProperty(lastLocals(h), "$sum").Value(), "3");

    s.StepOut();
    ASSERT_TRUE(h.WaitBreak(4));
    EXPECT_EQ(h.Stacks.back().Count(), 1);
    EXPECT_EQ(lastStackLine(h), h.Breaks.at(3).Line);
    // After the return the engine may stop on the calling line or on a later one, so only the
    // lower bound is fixed. The check above ties the stack to whichever line was reported.
    EXPECT_GE(h.Breaks.at(3).Line, 18);

    // The id is read while the session is still active. After Run the session ends, but the
    // harness keeps its packets, and Transcript needs the id to pick them out.
    const int sessionId = s.ActiveSessionId();
    s.Run();
    ASSERT_TRUE(h.WaitSessionEnds(1));
    EXPECT_EQ(h.Output, "c=3\ndone 13\n");
    EXPECT_TRUE(h.FatalErrors.isEmpty()) << h.FatalErrors.join('\n').toStdString();
    // The launch thread has to be finished before its Errors list can be taken as complete.
    ASSERT_TRUE(h.WaitLaunches());
    // The script's warning about $missing is no failed start.
    EXPECT_TRUE(launch->Errors.isEmpty()) << launch->Errors.join('\n').toStdString();

    EXPECT_TRUE(testsupport::matchesGolden(QStringLiteral("debugger/transcripts/step.txt"),
                                           h.Transcript(sessionId)));
}

// Checks that large values arrive in pages and that a later page can be asked for separately.
TEST(XdebugLive, ContextPagesNestedArraysAndObjects)
{
    XdebugHarness h;
    TXdebugSessions &s = h.Sessions();
    // Four children per page, set before Start so that it holds from the beginning of the session.
    s.Xdebug_MaxChildren = 4;
    addLineBreakpoint(s, 18);
    h.Start(Script);
    ASSERT_TRUE(testsupport::waitFor([&] { return s.SessionCount() == 1; }));
    s.Run();
    ASSERT_TRUE(h.WaitBreak(1));

    const TXMLResponseContextType locals = lastLocals(h);
    const TXMLPropertyType p = FindProperty(locals, "$p");
    EXPECT_EQ(p.type(), "object");
    EXPECT_EQ(p.classname(), "Point");
    EXPECT_TRUE(p.children());
    EXPECT_EQ(p.numchildren(), 3);

    // Fetch the second page of a 20-element nested array through the session.
    QMutex lock;
    // Written by the response callback and read by the polling lambda below. Both take the lock,
    // since they may run on different threads.
    QDomDocument answer;
    auto request = std::make_unique<TXdebugRequest>(QStringLiteral("property_get"));
    request->AddArg('n', QStringLiteral("$b['list']"));
    request->AddArg('p', QStringLiteral("1"));
    request->OnResponse = [&](TXdebugRequest *, const QDomDocument &doc) {
        QMutexLocker l(&lock);
        // Copying a QDomDocument only shares its nodes. The deep clone keeps the answer
        // independent of the document passed to the callback.
        answer = doc.cloneNode(true).toDocument();
    };
    // No session id is given (-1), and the request still has to reach the one open session.
    ASSERT_GT(s.QueueRequest(std::move(request), -1, false), 0);
    ASSERT_TRUE(testsupport::waitFor([&] {
        QMutexLocker l(&lock);
        return !answer.isNull();
    }));
    QMutexLocker l(&lock);
    const TXMLPropertyType list = GetXdebugEval(answer).property();
    EXPECT_EQ(list.numchildren(), 20);
    EXPECT_EQ(list.page(), 1);
    EXPECT_EQ(list.pagesize(), 4);
    ASSERT_EQ(list.Count(), 4);
    // Pages count from 0, so with four per page, page 1 holds the indexes 4 to 7. The element at
    // index 4 has the value 5.
    EXPECT_EQ(list.Property(0).name(), "4");
    EXPECT_EQ(list.Property(0).Value(), "5");
    l.unlock();
    s.Stop();
    ASSERT_TRUE(h.WaitSessionEnds(1));
}

TEST(XdebugLive, ConditionalBreakpoint)
{
    XdebugHarness h;
    TXdebugSessions &s = h.Sessions();
    auto *b = new TXdebugBreakpoint;
    b->SetBreakpointType(xbtConditional);
    b->SetFilename(XdebugHarness::FixturePath(Script));
    b->SetLineno(21);
    b->SetExpression(QStringLiteral("$i == 3"));
    s.Breakpoints()->Add(b);
    s.Watches()->AddExpression(QStringLiteral("$i"));
    h.Start(Script);
    ASSERT_TRUE(testsupport::waitFor([&] { return s.SessionCount() == 1; }));
    s.Run();
    ASSERT_TRUE(h.WaitBreak(1));
    EXPECT_EQ(h.Breaks.at(0).Line, 21);
    EXPECT_EQ(h.WatchValues.back().Value(), "3");
    s.Run();
    ASSERT_TRUE(h.WaitSessionEnds(1));
    EXPECT_EQ(h.Breaks.size(), 1u);
}

TEST(XdebugLive, ExceptionBreakpointOnWarning)
{
    XdebugHarness h;
    TXdebugSessions &s = h.Sessions();
    s.Breakpoints()->SetBreakOnExceptions({xbeWarning, xbeCatchableFatalError});
    h.Start(Script);
    ASSERT_TRUE(testsupport::waitFor([&] { return s.SessionCount() == 1; }));
    s.Run();
    ASSERT_TRUE(h.WaitBreak(1));
    EXPECT_EQ(h.Breaks.at(0).Line, 23);
    EXPECT_EQ(h.Breaks.at(0).ExceptionType, "Warning");
    EXPECT_EQ(h.Breaks.at(0).ExceptionMessage, "Undefined variable $missing");
    s.Run();
    ASSERT_TRUE(h.WaitSessionEnds(1));
}

TEST(XdebugLive, RemovedBreakpointNoLongerBreaks)
{
    XdebugHarness h;
    TXdebugSessions &s = h.Sessions();
    addLineBreakpoint(s, 18);
    addLineBreakpoint(s, 24);
    h.Start(Script);
    ASSERT_TRUE(testsupport::waitFor([&] { return s.SessionCount() == 1; }));
    s.Run();
    ASSERT_TRUE(h.WaitBreak(1));
    EXPECT_EQ(h.Breaks.at(0).Line, 18);
    s.Breakpoints()->Delete(1);
    // A removed breakpoint that was never answered would send -d 0; this one was.
    s.Run();
    ASSERT_TRUE(h.WaitSessionEnds(1));
    EXPECT_EQ(h.Breaks.size(), 1u);
    EXPECT_EQ(h.Output, "c=3\ndone 13\n");
}

// Both halves share one harness, whose counts keep adding up. The second script therefore waits
// for break 2 and session end 2.
TEST(XdebugLive, StopEndsTheScriptAndDetachLetsItFinish)
{
    XdebugHarness h;
    TXdebugSessions &s = h.Sessions();
    addLineBreakpoint(s, 18);
    XdebugHarness::Launch *stopped = h.Start(Script);
    ASSERT_TRUE(testsupport::waitFor([&] { return s.SessionCount() == 1; }));
    s.Run();
    ASSERT_TRUE(h.WaitBreak(1));
    s.Stop();
    ASSERT_TRUE(h.WaitSessionEnds(1));
    ASSERT_TRUE(h.WaitLaunches());
    EXPECT_FALSE(stopped->Thread->Output().contains("done"));

    // Stopping the listener detaches a session at a break; the script runs to its end.
    XdebugHarness::Launch *detached = h.Start(Script);
    ASSERT_TRUE(testsupport::waitFor([&] { return s.SessionCount() == 1; }));
    s.Run();
    ASSERT_TRUE(h.WaitBreak(2));
    h.Server().Stop();
    ASSERT_TRUE(h.WaitSessionEnds(2));
    ASSERT_TRUE(h.WaitLaunches());
    EXPECT_TRUE(detached->Thread->Output().contains("done 13"));
    // The stop of the listener is waited for on its own, as it may be reported after the session
    // end.
    EXPECT_TRUE(testsupport::waitFor([&] { return h.ServerStops == 1; }));
    EXPECT_TRUE(h.FatalErrors.isEmpty()) << h.FatalErrors.join('\n').toStdString();
}

TEST(XdebugLive, TwoSessionsAtOnce)
{
    XdebugHarness h;
    TXdebugSessions &s = h.Sessions();
    addLineBreakpoint(s, 18);
    h.Start(Script);
    h.Start(Script, QStringLiteral("second"));
    ASSERT_TRUE(testsupport::waitFor([&] { return s.SessionCount() == 2; }));
    // Ids are kept instead of indexes, because an index can point to another session once one has
    // ended.
    const int one = s.GetSession(0)->SessionId();
    const int two = s.GetSession(1)->SessionId();
    // The sessions are run one after the other, so that the order of the entries in Breaks is
    // known.
    s.Run(one);
    ASSERT_TRUE(h.WaitBreak(1));
    s.Run(two);
    ASSERT_TRUE(h.WaitBreak(2));
    EXPECT_NE(h.Breaks.at(0).SessionId, h.Breaks.at(1).SessionId);
    // The last session to change state is the active one; step it, then the other.
    const int active = s.ActiveSessionId();
    const int other = active == one ? two : one;
    s.StepOver();
    ASSERT_TRUE(h.WaitBreak(3));
    EXPECT_EQ(h.Breaks.at(2).SessionId, active);
    EXPECT_EQ(h.Breaks.at(2).Line, 19);
    s.SetActiveSession(other);
    EXPECT_EQ(s.ActiveSessionId(), other);
    s.Stop();
    ASSERT_TRUE(testsupport::waitFor([&] { return s.SessionCount() == 1; }));
    EXPECT_EQ(s.GetSession(0)->SessionId(), active);
    // The session that was active has been stopped, so this Run only works if the remaining one
    // has become active again.
    s.Run();
    ASSERT_TRUE(h.WaitSessionEnds(2));
    EXPECT_EQ(h.SessionStarts.size(), 2);
}

TEST(XdebugLive, NoDebugKeyIsRefused)
{
    XdebugHarness h;
    addLineBreakpoint(h.Sessions(), 18);
    XdebugHarness::Launch *launch = h.Start(Script, QStringLiteral("nodebug"));
    ASSERT_TRUE(h.WaitLaunches());
    EXPECT_TRUE(launch->Thread->Output().contains("done 13"));
    EXPECT_TRUE(h.SessionStarts.isEmpty());
    EXPECT_TRUE(h.SessionEnds.isEmpty());
    EXPECT_TRUE(h.Breaks.empty());
}

// Source is requested before the first Run, so the session must answer while the script has not
// yet begun.
TEST(XdebugLive, SourceRequests)
{
    XdebugHarness h;
    TXdebugSessions &s = h.Sessions();
    h.Start(Script);
    ASSERT_TRUE(testsupport::waitFor([&] { return s.SessionCount() == 1; }));
    const int id = s.GetSession(0)->SessionId();
    struct Answer
    {
        QString text;
        bool success = false;
        // Kept apart from success, because a failed request also completes and the wait below must
        // notice it.
        bool done = false;
    } found, missing;
    s.RequestSource(id, XdebugHarness::FixturePath(Script), [&](const QString &t, bool ok) {
        found = {t, ok, true};
    });
    s.RequestSource(id, QStringLiteral("/nonexistent/x y.php"), [&](const QString &t, bool ok) {
        missing = {t, ok, true};
    });
    // No session has the id -1, so the call is turned down at once.
    EXPECT_EQ(s.RequestSource(-1, QStringLiteral("/a.php"), {}), -1);
    ASSERT_TRUE(testsupport::waitFor([&] { return found.done && missing.done; }));
    EXPECT_TRUE(found.success);
    EXPECT_EQ(found.text.toUtf8(), testsupport::readFile(XdebugHarness::FixturePath(Script)));
    EXPECT_FALSE(missing.success);
    s.Run();
    ASSERT_TRUE(h.WaitSessionEnds(1));
}

TEST(XdebugLive, PortAlreadyInUse)
{
    // Holds a free port chosen by the system, so that the listener under test is certain to
    // collide with it.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
    TXdebugServerThread server;
    QStringList errors;
    int starts = 0;
    int stops = 0;
    server.OnFatalError = [&](QObject *, const QString &text) { errors << text; };
    server.OnServerStart = [&](QObject *) { ++starts; };
    server.OnServerStop = [&](QObject *) { ++stops; };
    server.SetAddress(QHostAddress::LocalHost);
    server.SetPort(taken.serverPort());
    // Start returns true although the port is taken: the failure comes later through OnFatalError,
    // and OnServerStop follows even though OnServerStart was never called. A second Start is
    // refused while the first is still under way.
    EXPECT_TRUE(server.Start());
    EXPECT_FALSE(server.Start());
    ASSERT_TRUE(testsupport::waitFor([&] { return stops == 1; }));
    EXPECT_EQ(starts, 0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_FALSE(errors[0].isEmpty());

    // Once the port is free the same listener starts.
    taken.close();
    EXPECT_TRUE(server.Start());
    ASSERT_TRUE(testsupport::waitFor([&] { return starts == 1; }));
    EXPECT_TRUE(server.Running());
}
