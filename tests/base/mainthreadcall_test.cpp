#include "base/mainthreadcall.h"
#include "base/velmoraerror.h"

#include "testsupport.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {
class EOwnError : public EVelmoraError
{
public:
    EOwnError(const QString &message, int code)
        : EVelmoraError(message)
        , Code(code)
    {
    }
    int Code;
};

// Runs body on a thread of its own; the owner's event loop runs until it ends.
void onOtherThread(const std::function<void()> &body)
{
    std::atomic<bool> finished{false};
    std::thread t([&] {
        body();
        finished = true;
    });
    const bool ended = testsupport::waitFor([&] { return finished.load(); });
    t.join();
    ASSERT_TRUE(ended);
}
} // namespace

TEST(MainThreadCall, RunsOnTheContextsThreadAndHandsDataBothWays)
{
    QObject context;
    QThread *ranOn = nullptr;
    int result = 0;
    onOtherThread([&] {
        // Plain data written before the call and read after it: the thread checker
        // must see both hand-overs.
        int input = 20;
        RunOnContextThread(&context, [&] {
            ranOn = QThread::currentThread();
            result = input + 1;
        });
        result *= 2;
    });
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(result, 42);
}

TEST(MainThreadCall, OnTheContextsThreadRunsDirectly)
{
    QObject context;
    bool ran = false;
    // No event loop runs here: the call must not be posted.
    RunOnContextThread(&context, [&] { ran = true; });
    EXPECT_TRUE(ran);

    EXPECT_THROW(RunOnContextThread(&context, [] { throw EOwnError("direct", 1); }), EOwnError);
}

TEST(MainThreadCall, ExceptionsReachTheCallerWithTheirType)
{
    QObject context;
    QString message;
    int code = 0;
    bool logicError = false;
    onOtherThread([&] {
        try {
            RunOnContextThread(&context, [] { throw EOwnError("no such host", 7); });
        } catch (const EOwnError &e) {
            message = e.Message();
            code = e.Code;
        }
        try {
            RunOnContextThread(&context, [] { throw std::logic_error("bad state"); });
        } catch (const std::logic_error &e) {
            logicError = std::string(e.what()) == "bad state";
        }
    });
    EXPECT_EQ(message, "no such host");
    EXPECT_EQ(code, 7);
    EXPECT_TRUE(logicError);
}

// An owner that waits for its thread without running its event loop serves only its
// own pending calls, and the thread's call completes instead of deadlocking.
TEST(MainThreadCall, StoppingOwnerServesThePendingCall)
{
    QObject owner;
    std::atomic<bool> finished{false};
    int calls = 0;
    QThread *ranOn = nullptr;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            RunOnContextThread(&owner, [&] {
                ++calls;
                ranOn = QThread::currentThread();
            });
        finished = true;
    });
    while (!finished.load()) {
        QCoreApplication::sendPostedEvents(&owner, QEvent::MetaCall);
        QThread::msleep(1);
    }
    worker.join();
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

// A call whose event is discarded (its context went away) fails on the caller
// instead of leaving it waiting for ever.
TEST(MainThreadCall, DiscardedCallFailsOnTheCaller)
{
    QObject context;
    std::atomic<bool> finished{false};
    bool ran = false;
    QString failure;
    std::thread worker([&] {
        try {
            RunOnContextThread(&context, [&] { ran = true; });
        } catch (const EVelmoraError &e) {
            failure = e.Message();
        }
        finished = true;
    });
    while (!finished.load()) {
        QCoreApplication::removePostedEvents(&context, QEvent::MetaCall);
        QThread::msleep(1);
    }
    worker.join();
    EXPECT_FALSE(ran);
    EXPECT_FALSE(failure.isEmpty());
}
