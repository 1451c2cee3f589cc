/*
 * Exercises the queue that runs file-system actions one after another on a worker thread, and the
 * inline path that runs them on the caller's thread. makeStep wraps a lambda as an action; queue
 * attaches a handler, marks the action as queued and starts it. The lambda then runs on the worker
 * while its handler is called on the main thread, so a test has to wait before it looks at
 * results. The queue and its executor are reached through static calls and outlive a single test,
 * so notices from one test can still arrive during the next.
 */
#include "fstesthelpers.h"

#include "remotefs/fsactionexecutor.h"
#include "remotefs/fserror.h"
#include "remotefs/fsvirtualitem.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// An action whose own work is a function; children are added by the test.
class StepAction : public TFSAction
{
public:
    StepAction(const IFSBaseItem &item, std::function<bool()> body)
        : TFSAction(item), m_body(std::move(body))
    {
    }

protected:
    // An exception thrown by the body passes through unchanged; the failing-child test relies on
    // this to turn an EFSError into a failed action.
    bool DoExecute() override { return m_body(); }

private:
    std::function<bool()> m_body;
};

IFSAction makeStep(std::function<bool()> body)
{
    // Created on the first call and then shared, so the steps in these tests all belong to one
    // item.
    static IFSVirtualItem item = TFSVirtualItem::New(QStringLiteral("steps"));
    return std::make_shared<StepAction>(item, std::move(body));
}

// ASSERT_TRUE needs a void function and on failure leaves only this helper, not the test that
// called it.
void queue(const IFSAction &action, const TFSActionHandler &handler = {})
{
    // The handler goes on before Start, since a short body could otherwise finish on the worker
    // before anyone listens.
    action->AddHandler(handler);
    action->SetQueued(true);
    ASSERT_TRUE(action->Start(false));
}

TEST(FSExecutor, ThousandQueuedActionsRunAndEndInOrderOnTheirThreads)
{
    constexpr int count = 1000;
    std::mutex lock;
    // Filled on the worker, hence the mutex. The list of ended actions needs none, because it is
    // touched on the main thread alone, which handlersOffMain checks.
    std::vector<int> ran;
    std::vector<int> ended;
    std::atomic<int> workerSteps{0};
    std::atomic<int> handlersOffMain{0};
    QThread *mainThread = QThread::currentThread();
    for (int i = 0; i < count; ++i) {
        // i is captured by value: the body runs long after this round of the loop has ended.
        queue(makeStep([&, i] {
                  if (QThread::currentThread()->objectName() == QLatin1String("TFSItemManager"))
                      ++workerSteps;
                  std::lock_guard<std::mutex> g(lock);
                  ran.push_back(i);
                  return true;
              }),
              TFSActionHandler([&, i](const IFSAction &a) {
                  if (QThread::currentThread() != mainThread)
                      ++handlersOffMain;
                  EXPECT_EQ(a->GetState(), TFSAction::asDone);
                  ended.push_back(i);
              }));
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return int(ended.size()) == count; }, 60000));
    std::vector<int> expected(count);
    for (int i = 0; i < count; ++i)
        expected[i] = i;
    // Read without the lock: each handler has reported by now, so no body can still be writing.
    EXPECT_EQ(ran, expected);
    EXPECT_EQ(ended, expected);
    EXPECT_EQ(workerSteps, count);
    EXPECT_EQ(handlersOffMain, 0);
    // The last handler may be called shortly before its action leaves the queue, so emptiness is
    // waited for rather than checked at once.
    EXPECT_TRUE(testsupport::waitFor([] { return TFSAction::GetQueuedActions().isEmpty(); }));
}

TEST(FSExecutor, StartAtFrontPauseAndRemoveChangeTheOrder)
{
    // A gate holds the worker in the first action while the queue is rearranged.
    std::atomic<bool> open{false};
    std::vector<QString> order;
    auto record = [&](const QString &name) {
        return makeStep([&, name] {
            order.push_back(name);
            return true;
        });
    };
    IFSAction gate = makeStep([&] {
        while (!open)
            QThread::msleep(1);
        return true;
    });
    int entered = 0;
    int left = 0;
    std::vector<IFSAction> ours;
    TFSActionHandler queueHandler(&entered, nullptr, [&](const IFSAction &a) {
        if (std::find(ours.begin(), ours.end(), a) == ours.end())
            return; // a late notice of an earlier test
        // One handler hears of both directions. IsAsync tells them apart: true while the action is
        // in the queue, false once it has left.
        if (a->IsAsync())
            ++entered;
        else
            ++left;
    });
    TFSAction::AddQueueHandler(queueHandler);
    fstest::Ended gateEnded;
    IFSAction a = record(QStringLiteral("a"));
    IFSAction b = record(QStringLiteral("b"));
    IFSAction c = record(QStringLiteral("c"));
    IFSAction d = record(QStringLiteral("d"));
    // Filled before the first action is queued, or the handler would take the gate's own entry for
    // a foreign one and drop it.
    ours = {gate, a, b, c, d};
    queue(gate, gateEnded.handler());
    fstest::Ended aEnded, bEnded, cEnded;
    queue(a, aEnded.handler());
    queue(b, bEnded.handler());
    queue(c, cEnded.handler());
    queue(d);
    // The gate and a to d. Entries are counted during Start itself, so no wait is needed.
    EXPECT_EQ(entered, 5);
    // Again at the front: moved, not entered twice.
    EXPECT_TRUE(c->Start(true));
    EXPECT_EQ(entered, 5);
    // Pausing keeps a in the queue but lets the worker pass over it, while Remove takes d out for
    // good.
    a->Pause();
    EXPECT_EQ(a->GetState(), TFSAction::asPaused);
    EXPECT_TRUE(d->Remove());
    EXPECT_FALSE(d->IsAsync());
    EXPECT_FALSE(d->Start(false)); // an action out of the queue cannot be started
    // The waiting order is now c, a, b: c was moved to the front, a is paused and d is gone. So c
    // and b run, and a stays until it is started again.
    open = true;
    ASSERT_TRUE(cEnded.wait());
    ASSERT_TRUE(bEnded.wait());
    EXPECT_EQ(order, (std::vector<QString>{"c", "b"}));
    EXPECT_EQ(a->GetState(), TFSAction::asPaused);
    EXPECT_TRUE(TFSAction::GetQueuedActions().contains(a));
    EXPECT_TRUE(a->Start(false));
    ASSERT_TRUE(aEnded.wait());
    EXPECT_EQ(order, (std::vector<QString>{"c", "b", "a"}));
    // A done action cannot be started again.
    EXPECT_FALSE(a->Start(false));
    // Four leave by finishing (gate, a, b, c) and d by being removed, which makes five.
    EXPECT_TRUE(testsupport::waitFor([&] { return left == 5; })) << left;
    // The handler refers to locals of this test, so it must be gone before they are.
    TFSAction::RemoveQueueHandler(queueHandler);
}

TEST(FSExecutor, ActionsMadeInABatchShareOneGroup)
{
    // A different item from the one the steps use: the batch still groups their actions, so it is
    // not tied to the item that opened it.
    IFSVirtualItem item = TFSVirtualItem::New(QStringLiteral("g"));
    const int before = makeStep([] { return true; })->GetGroup();
    item->BeginBatch();
    const int first = makeStep([] { return true; })->GetGroup();
    const int second = makeStep([] { return true; })->GetGroup();
    item->EndBatch();
    const int after = makeStep([] { return true; })->GetGroup();
    EXPECT_EQ(first, second);
    EXPECT_NE(before, first);
    EXPECT_NE(after, first);
}

TEST(FSExecutor, AFailingChildFailsItsParentWithTheChildsError)
{
    int goodRuns = 0;
    int badRuns = 0;
    IFSAction parent = makeStep([] { return true; });
    parent->AddChild(makeStep([&] {
        ++goodRuns;
        return true;
    }));
    // Placed between two good children to show that a failure does not cut the list short.
    parent->AddChild(makeStep([&]() -> bool {
        ++badRuns;
        throw EFSError(QStringLiteral("disk on fire"), QStringLiteral("EOSError"));
    }));
    IFSAction later = makeStep([&] {
        ++goodRuns;
        return true;
    });
    parent->AddChild(later);
    fstest::Ended ended;
    queue(parent, ended.handler());
    ASSERT_TRUE(ended.wait());
    EXPECT_EQ(parent->GetState(), TFSAction::asFailed);
    EXPECT_EQ(parent->GetErrorMessage(), QStringLiteral("disk on fire"));
    EXPECT_EQ(parent->GetErrorClass(), QStringLiteral("EOSError"));
    EXPECT_EQ(goodRuns, 2); // the children after the failed one still run
    EXPECT_EQ(badRuns, 1);
    // Starting it again runs the children left, never the failed one, and fails again.
    fstest::Ended again;
    parent->AddHandler(again.handler());
    EXPECT_TRUE(parent->Start(false));
    ASSERT_TRUE(again.wait());
    EXPECT_EQ(goodRuns, 2);
    EXPECT_EQ(badRuns, 1);
    EXPECT_EQ(parent->GetState(), TFSAction::asFailed);
    // Remove succeeds on a failed action too, not just on a waiting one.
    EXPECT_TRUE(parent->Remove());
}

TEST(FSExecutor, InlineActionRunsItsChildrenOnTheCallingThread)
{
    std::vector<int> order;
    IFSAction parent = makeStep([&] {
        order.push_back(0);
        return true;
    });
    fstest::Ended ended;
    parent->AddHandler(ended.handler());
    for (int i = 1; i <= 3; ++i)
        parent->AddChild(makeStep([&, i] {
            order.push_back(i);
            return true;
        }));
    // The parent is never marked as queued. RunSync returns after the children and the handler
    // have run, so the checks below need no waiting.
    parent->RunSync();
    // With children the own step is the after-children step (base: true when none left).
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(parent->GetState(), TFSAction::asDone);
    EXPECT_EQ(ended.calls(), 1);
}

TEST(FSExecutor, StoppingWithTwentyQueuedReturnsPromptlyAndCallsNoHandlerTwice)
{
    std::atomic<int> started{0};
    std::vector<std::shared_ptr<fstest::Ended>> ends;
    std::vector<IFSAction> actions;
    for (int i = 0; i < 20; ++i) {
        auto ended = std::make_shared<fstest::Ended>();
        IFSAction a = makeStep([&] {
            ++started;
            // Twenty steps of 50 ms take about a second in total, which leaves most of them
            // waiting when Shutdown is called.
            QThread::msleep(50);
            return true;
        });
        queue(a, ended->handler());
        ends.push_back(ended);
        actions.push_back(a);
    }
    // Makes sure Shutdown meets a worker that has already begun, not an idle one.
    ASSERT_TRUE(testsupport::waitFor([&] { return started > 0; }));
    QElapsedTimer timer;
    timer.start();
    TFSActionExecutor::Shutdown();
    EXPECT_LT(timer.elapsed(), testsupport::scaled(5000));
    EXPECT_LT(started, 20);
    // At most one call, not exactly one: an action dropped by the shutdown may never report.
    for (const auto &e : ends)
        EXPECT_LE(e->calls(), 1);
    // Delivers notices already posted to the main thread; the repeated check then catches a second
    // call that arrives late.
    QCoreApplication::processEvents();
    for (const auto &e : ends)
        EXPECT_LE(e->calls(), 1);
    for (const IFSAction &a : actions)
        EXPECT_FALSE(a->IsAsync());
    // A new executor serves later work.
    fstest::Ended ended;
    queue(makeStep([] { return true; }), ended.handler());
    EXPECT_TRUE(ended.wait());
}

} // namespace
