/*
 * Drives a TThreadWorker through the life of a task and checks what happens on which thread. A
 * caller reserves the worker with TryAcquire and gets a start procedure; calling it hands the task
 * over, and the body then runs on the worker's thread. OnTaskDoneInThread follows on that thread,
 * then OnTaskDone, on the owner's thread if the worker is synchronised. Stop ends the loop, and
 * after it the handlers are skipped. Tasks are counted in g_tasksAlive, which shows whether each
 * was freed; the last tests capture log output to check what is reported about failing handlers.
 */
#include "base/threadworker.h"

#include "base/baselogging.h"
#include "base/velmoraerror.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {
// Shared by all tests, so a task left over by one test would upset the counts of the next. Atomic,
// because a task may be created on one thread and freed on another.
std::atomic<int> g_tasksAlive{0};

// A task whose work is a function given by the test. The body receives the task itself, so it can
// watch Cancelled() while it runs.
class CountedTask : public TThreadTask
{
public:
    explicit CountedTask(bool freeWhenDone, std::function<void(CountedTask *)> body = {})
        : TThreadTask(freeWhenDone)
        , Body(std::move(body))
    {
        ++g_tasksAlive;
    }
    ~CountedTask() override { --g_tasksAlive; }
    std::function<void(CountedTask *)> Body;
    std::atomic<bool> Ran{false};
};

class TestWorker : public TThreadWorker
{
public:
    explicit TestWorker(bool synchronized, bool pumpsSynchronize = true)
        : TThreadWorker(synchronized, QStringLiteral("TTestWorker"), pumpsSynchronize)
    {
    }
    // The thread calls the virtual methods below and uses these members, so it must have ended
    // before this part of the object is destroyed; the base destructor would be too late.
    ~TestWorker() override { Shutdown(); }

    std::function<void(TThreadTask *)> BeforeTask;
    // Atomic, because the tests poll both counters while the worker is still running.
    std::atomic<int> Starts{0};
    std::atomic<int> Stops{0};

protected:
    void DoStart() override { ++Starts; }
    void DoStop() override { ++Stops; }
    void DoBeforeTask(TThreadTask *task) override
    {
        if (BeforeTask)
            BeforeTask(task);
    }
    void DoExecuteTask(TThreadTask *task) override
    {
        // The cast is unchecked: a TestWorker may only be given CountedTask objects.
        auto *t = static_cast<CountedTask *>(task);
        t->Ran = true;
        if (t->Body)
            t->Body(t);
    }
};

// A one-way gate a task body can wait on.
struct Gate
{
    std::atomic<bool> open{false};
    void wait() const
    {
        // The gate is opened from another thread, so a body waiting here must not be waited for
        // before that is done.
        while (!open.load())
            QThread::msleep(1);
    }
};

// Reserves the worker and starts the task in one step. On false the worker was not available, the
// task was not handed over, and it still belongs to the caller.
bool start(TThreadWorker &w, TThreadTask *task)
{
    TThreadStartProc proc;
    if (!w.TryAcquire(proc))
        return false;
    proc(task);
    return true;
}
} // namespace

TEST(ThreadWorker, ReservationIsExclusiveUntilTheBodyReturns)
{
    TestWorker w(true);
    Gate gate;
    std::atomic<bool> inBody{false};
    // A plain int is enough: this worker is synchronised, so the handler runs on the test's own
    // thread.
    int done = 0;
    w.OnTaskDone = [&](TThreadWorker *, TThreadTask *, bool) { ++done; };

    TThreadStartProc proc;
    ASSERT_TRUE(w.TryAcquire(proc));
    TThreadStartProc second;
    EXPECT_FALSE(w.TryAcquire(second)) << "reserved, not yet started";
    EXPECT_FALSE(second);
    proc(new CountedTask(true, [&](CountedTask *) {
        inBody = true;
        gate.wait();
    }));
    // Waits until the body is really running, so that the next checks meet a busy worker and not
    // just a reserved one.
    ASSERT_TRUE(testsupport::waitFor([&] { return inBody.load(); }));
    EXPECT_FALSE(w.IsIdle());
    EXPECT_FALSE(w.TryAcquire(second)) << "busy";
    gate.open = true;
    ASSERT_TRUE(testsupport::waitFor([&] { return done == 1; }));
    EXPECT_TRUE(w.IsIdle());
    EXPECT_EQ(g_tasksAlive.load(), 0);

    // Giving the reservation back without a task runs nothing.
    ASSERT_TRUE(w.TryAcquire(proc));
    // The procedure has to be called even when there is no task, or the worker would stay
    // reserved.
    proc(nullptr);
    EXPECT_TRUE(w.IsIdle());
    // Lets a stray notification arrive before the count is checked; without this, a wrong one
    // could go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(w.Starts.load(), 1) << "one thread, reused";
}

TEST(ThreadWorker, RaisingTaskIsRecordedAndTheNextRunsClean)
{
    TestWorker w(true);
    // Filled on the worker's thread without a lock. That works because the test reads it only
    // after OnTaskDone has run on the owner's thread, which comes after the handler in the thread.
    std::vector<std::pair<bool, QString>> inThread;
    std::vector<std::pair<bool, QString>> onMain;
    std::atomic<Qt::HANDLE> doneThread{nullptr};
    w.OnTaskDoneInThread = [&](TThreadWorker *, TThreadTask *t, bool) {
        inThread.emplace_back(t->Failed(), t->ErrorMessage());
    };
    w.OnTaskDone = [&](TThreadWorker *sender, TThreadTask *t, bool) {
        EXPECT_EQ(sender, &w);
        EXPECT_EQ(t->Worker(), &w);
        doneThread = QThread::currentThreadId();
        onMain.emplace_back(t->Failed(), t->ErrorMessage());
    };
    CountedTask kept(false, [](CountedTask *) { throw std::runtime_error("disk full"); });
    ASSERT_TRUE(start(w, &kept));
    ASSERT_TRUE(testsupport::waitFor([&] { return onMain.size() == 1; }));
    EXPECT_EQ(doneThread.load(), QThread::currentThreadId()) << "synchronised: on the owner";

    // The same task object runs again without its throwing body, which shows that a new run clears
    // the failure and message of the one before.
    kept.Body = {};
    ASSERT_TRUE(start(w, &kept));
    ASSERT_TRUE(testsupport::waitFor([&] { return onMain.size() == 2; }));
    const std::vector<std::pair<bool, QString>> expected = {{true, "disk full"}, {false, ""}};
    EXPECT_EQ(inThread, expected);
    EXPECT_EQ(onMain, expected);
    // The one task still alive is kept itself.
    EXPECT_EQ(g_tasksAlive.load(), 1) << "a task not freed when done stays the creator's";
}

TEST(ThreadWorker, RaisingInThreadHandlerMarksTheTaskAndHandlerErrorsAreSwallowed)
{
    TestWorker w(false);
    std::atomic<bool> failedSeen{false};
    std::atomic<bool> done{false};
    // The body succeeds here; it is this handler's error that marks the task as failed, in time
    // for OnTaskDone to see it.
    w.OnTaskDoneInThread = [](TThreadWorker *, TThreadTask *, bool) {
        throw std::runtime_error("in thread");
    };
    w.OnTaskDone = [&](TThreadWorker *, TThreadTask *t, bool) {
        failedSeen = t->Failed() && t->ErrorMessage() == "in thread";
        // The worker is not synchronised, so OnTaskDone stays on the worker's thread, and what it
        // shares with the test must be atomic.
        EXPECT_NE(QThread::currentThread(), QCoreApplication::instance()->thread());
        done = true;
        throw std::runtime_error("swallowed");
    };
    ASSERT_TRUE(start(w, new CountedTask(true)));
    // The flag done is set before the throw, so only IsIdle shows that the worker got past the
    // error.
    ASSERT_TRUE(testsupport::waitFor([&] { return done.load() && w.IsIdle(); }));
    EXPECT_TRUE(failedSeen.load());
    // Waited for, not checked at once, as the worker may free the task after it has become idle.
    ASSERT_TRUE(testsupport::waitFor([&] { return g_tasksAlive.load() == 0; }));
}

TEST(ThreadWorker, CancelReachesTheRunningThenTheFinishedTask)
{
    TestWorker w(true);
    w.CancelTask(); // nothing in hand: nothing happens
    std::atomic<bool> inBody{false};
    bool cancelledArg = false;
    bool cancelDuringNotify = false;
    int done = 0;
    w.OnTaskDone = [&](TThreadWorker *sender, TThreadTask *t, bool cancelled) {
        cancelledArg = cancelled;
        // True in the second notification only, since done is raised at the end of the handler.
        if (done == 1) {
            sender->CancelTask(); // during the notification: the finished task
            cancelDuringNotify = t->Cancelled();
        }
        ++done;
    };
    ASSERT_TRUE(start(w, new CountedTask(true, [&](CountedTask *t) {
                          inBody = true;
                          // Ends only by cancelling, so a CancelTask that missed the running task
                          // would show as a failed wait below.
                          while (!t->Cancelled())
                              QThread::msleep(1);
                      })));
    ASSERT_TRUE(testsupport::waitFor([&] { return inBody.load(); }));
    w.CancelTask();
    ASSERT_TRUE(testsupport::waitFor([&] { return done == 1; }));
    EXPECT_TRUE(cancelledArg);

    ASSERT_TRUE(start(w, new CountedTask(true)));
    ASSERT_TRUE(testsupport::waitFor([&] { return done == 2; }));
    // Cancelling the first task does not carry over to the second. The argument was fixed before
    // the handler called CancelTask, so it stays false although the task itself ends up cancelled.
    EXPECT_FALSE(cancelledArg);
    EXPECT_TRUE(cancelDuringNotify);
}

TEST(ThreadWorker, StopBetweenStartAndWakeRunsNothingAndFreesTheTask)
{
    std::atomic<bool> ran{false};
    int handlers = 0;
    {
        // The worker is destroyed at the end of this block, so no handler can still run when the
        // counts are checked.
        TestWorker w(true);
        w.OnTaskDone = [&](TThreadWorker *, TThreadTask *, bool) { ++handlers; };
        w.OnTaskDoneInThread = [&](TThreadWorker *, TThreadTask *, bool) { ++handlers; };
        // Runs inside Start on this thread, after the hand-over and before the wake-up.
        w.BeforeTask = [&w](TThreadTask *) { w.Stop(); };
        ASSERT_TRUE(start(w, new CountedTask(true, [&](CountedTask *) { ran = true; })));
        ASSERT_TRUE(testsupport::waitFor([&] { return w.Stops.load() == 1; }));
    }
    EXPECT_FALSE(ran.load());
    EXPECT_EQ(handlers, 0);
    EXPECT_EQ(g_tasksAlive.load(), 0);
}

TEST(ThreadWorker, StopWhileRunningFinishesTheBodySkipsHandlersFreesTask)
{
    Gate gate;
    std::atomic<bool> inBody{false};
    std::atomic<bool> finished{false};
    std::atomic<int> handlers{0};
    auto w = std::make_unique<TestWorker>(true);
    w->OnTaskDone = [&](TThreadWorker *, TThreadTask *, bool) { ++handlers; };
    w->OnTaskDoneInThread = [&](TThreadWorker *, TThreadTask *, bool) { ++handlers; };
    ASSERT_TRUE(start(*w, new CountedTask(true, [&](CountedTask *) {
        inBody = true;
        gate.wait();
        finished = true;
    })));
    ASSERT_TRUE(testsupport::waitFor([&] { return inBody.load(); }));
    // The order matters: Stop comes while the body is held, and the gate opens before the worker
    // is destroyed. Destroying waits for the body, so with the gate still shut both would wait for
    // ever.
    w->Stop();
    gate.open = true;
    w.reset();
    // The body was not cut short by Stop: destroying the worker returned only after its last
    // statement.
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(handlers.load(), 0);
    EXPECT_EQ(g_tasksAlive.load(), 0);
}

TEST(ThreadWorker, StopWhileIdleEndsTheLoopAndRunsDoStop)
{
    TestWorker w(true);
    TThreadStartProc proc;
    ASSERT_TRUE(w.TryAcquire(proc)); // the thread starts with its first reservation
    proc(nullptr);
    ASSERT_TRUE(testsupport::waitFor([&] { return w.Starts.load() == 1; }));
    w.Stop();
    ASSERT_TRUE(testsupport::waitFor([&] { return w.Stops.load() == 1; }));
    EXPECT_FALSE(w.TryAcquire(proc)) << "a stopped worker takes no more work";
}

// The worker waits in its synchronised call while the owner destroys it
// without running its event loop: Destroy must service the call, not deadlock.
TEST(ThreadWorker, DestroyWhileSynchronisedCallIsPending)
{
    for (bool pumpsSynchronize : {true, false}) {
        std::atomic<bool> aboutToSync{false};
        int handlers = 0;
        auto w = std::make_unique<TestWorker>(true, pumpsSynchronize);
        w->OnTaskDoneInThread = [&](TThreadWorker *, TThreadTask *, bool) { aboutToSync = true; };
        w->OnTaskDone = [&](TThreadWorker *, TThreadTask *, bool) { ++handlers; };
        ASSERT_TRUE(start(*w, new CountedTask(true)));
        while (!aboutToSync.load())
            QThread::msleep(1); // no event processing here on purpose
        // Nothing shows from outside that the worker has entered its synchronised call, so it gets
        // 20 ms to go there from the handler that set the flag.
        QThread::msleep(20);
        w.reset();
        EXPECT_EQ(handlers, 0) << "a stopped worker reports nothing";
        EXPECT_EQ(g_tasksAlive.load(), 0) << pumpsSynchronize;
    }
}

TEST(ThreadWorker, HandlerMayStartTheNextTask)
{
    TestWorker w(true);
    int done = 0;
    w.OnTaskDone = [&](TThreadWorker *sender, TThreadTask *, bool) {
        // The test starts the first task and the handler starts two more, when done becomes 1 and
        // 2; at 3 the chain ends. The worker must therefore be free to reserve again while
        // OnTaskDone is still running.
        if (++done < 3) {
            TThreadStartProc proc;
            EXPECT_TRUE(sender->TryAcquire(proc));
            // A failed EXPECT_TRUE does not leave the handler, so an empty procedure has to be
            // kept from being called.
            if (proc)
                proc(new CountedTask(true));
        }
    };
    ASSERT_TRUE(start(w, new CountedTask(true)));
    ASSERT_TRUE(testsupport::waitFor([&] { return done == 3 && w.IsIdle(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return g_tasksAlive.load() == 0; }));
}

// A worker that frees itself goes once its thread has ended, after its last
// task was reported, and also when it never ran at all.
TEST(ThreadWorker, FreeOnTerminateDeletesTheWorkerAfterStop)
{
    for (bool runTask : {true, false}) {
        auto *w = new TestWorker(true);
        // Becomes null when the worker is deleted. After Stop the worker may go at any time, so
        // only this pointer is looked at, not w.
        QPointer<TestWorker> alive(w);
        w->SetFreeOnTerminate(true);
        int done = 0;
        w->OnTaskDone = [&done](TThreadWorker *, TThreadTask *, bool) { ++done; };
        if (runTask) {
            ASSERT_TRUE(start(*w, new CountedTask(true)));
            ASSERT_TRUE(testsupport::waitFor([&] { return done == 1; }));
        }
        w->Stop();
        EXPECT_TRUE(testsupport::waitFor([&] {
            // The test runs no event loop of its own, so the deferred deletion is delivered by
            // hand.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return alive.isNull();
        })) << runTask;
        EXPECT_EQ(g_tasksAlive.load(), 0);
    }
}

namespace {
// Collects what the program logs while it lives; logging rules apply meanwhile.
class LogCapture
{
public:
    // The instance is set before the handler is installed, because a message may arrive at once
    // and handle uses s_capture without a check.
    explicit LogCapture(const QString &rules)
    {
        QLoggingCategory::setFilterRules(rules);
        s_capture = this;
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    // Undone in the reverse order: the old handler is back before the instance is cleared. The
    // empty rules then end what the constructor turned on.
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        s_capture = nullptr;
        QLoggingCategory::setFilterRules(QString());
    }
    // Returns a copy taken under the lock, as a worker may still be logging.
    QStringList Lines()
    {
        std::lock_guard lock(m_lock);
        return m_lines;
    }

private:
    // Qt takes a plain function as handler, so it finds the object through s_capture; hence only
    // one LogCapture may live at a time. Messages can come from any thread, which is why the lock
    // is taken.
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &text)
    {
        std::lock_guard lock(s_capture->m_lock);
        s_capture->m_lines.append(QString::fromUtf8(context.category) + QStringLiteral(": ") +
                                  text);
    }
    static inline LogCapture *s_capture = nullptr;
    QtMessageHandler m_previous = nullptr;
    std::mutex m_lock;
    QStringList m_lines;
};
} // namespace

TEST(BaseLogging, CategoryIsOffUntilARuleTurnsItOn)
{
    EXPECT_STREQ(lcBase().categoryName(), "velmora.base");
    // Without a rule even warnings and critical messages are off, not just debug output.
    EXPECT_FALSE(lcBase().isDebugEnabled());
    EXPECT_FALSE(lcBase().isWarningEnabled());
    EXPECT_FALSE(lcBase().isCriticalEnabled());
    {
        LogCapture log(QStringLiteral("velmora.*=true"));
        EXPECT_TRUE(lcBase().isDebugEnabled());
        EXPECT_TRUE(lcBase().isWarningEnabled());
    }
    EXPECT_FALSE(lcBase().isWarningEnabled());
}

// A failing task-done handler is dropped so the worker goes on; what it raised is
// logged, and only when the category is on.
TEST(ThreadWorker, DroppedHandlerErrorIsLoggedWhenEnabled)
{
    for (bool enabled : {false, true}) {
        // Declared before the worker and so destroyed after it: the worker's thread has ended
        // before the capture goes away.
        LogCapture log(enabled ? QStringLiteral("velmora.base=true") : QString());
        TestWorker w(true);
        int done = 0;
        w.OnTaskDone = [&](TThreadWorker *, TThreadTask *, bool) {
            ++done;
            throw EVelmoraError(QStringLiteral("handler broke"));
        };
        ASSERT_TRUE(start(w, new CountedTask(true)));
        // Waits for idle as well, because the start that follows fails if the worker is still busy
        // with the error.
        ASSERT_TRUE(testsupport::waitFor([&] { return done == 1 && w.IsIdle(); }));
        ASSERT_TRUE(start(w, new CountedTask(true))) << "the worker goes on";
        ASSERT_TRUE(testsupport::waitFor([&] { return done == 2; }));
        // Only lines with the handler's text count, so other messages caught meanwhile do not
        // disturb the number. Two tasks ran and each notification threw, which makes two lines
        // when the category is on.
        const QStringList lines = log.Lines().filter(QStringLiteral("handler broke"));
        if (enabled) {
            ASSERT_EQ(lines.size(), 2) << log.Lines().join('\n').toStdString();
            EXPECT_TRUE(lines[0].startsWith(QStringLiteral("velmora.base: ")))
                << lines[0].toStdString();
        } else {
            EXPECT_TRUE(lines.isEmpty());
        }
    }
    ASSERT_TRUE(testsupport::waitFor([&] { return g_tasksAlive.load() == 0; }));
}
