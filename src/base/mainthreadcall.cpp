#include "base/mainthreadcall.h"

#include "base/velmoraerror.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

namespace {
// Held while a call is handed to Qt's event queue and taken again before the call
// reads anything: Qt's own queue locks are invisible to thread checkers, this one
// is not, so what the caller wrote before the call is seen as written before it.
// Recursive, because Qt discards an event it cannot post on the posting thread.
std::recursive_mutex g_postLock;

// What the caller waits on: set once, by the call or by its discarded event.
struct TCallResult
{
    std::mutex Lock;
    std::condition_variable Finished;
    bool Done = false;
    std::exception_ptr Failure;

    void Finish(std::exception_ptr failure)
    {
        {
            std::lock_guard lock(Lock);
            Done = true;
            Failure = std::move(failure);
        }
        Finished.notify_all();
    }
};

// Travels with the posted event; if the event goes away unserved, the caller is
// released with a failure instead of waiting for ever.
struct TCallTicket
{
    std::shared_ptr<TCallResult> Result;
    bool Served = false;

    ~TCallTicket()
    {
        if (Served)
            return;
        Result->Finish(std::make_exception_ptr(
            EVelmoraError(QStringLiteral("A call to another thread was dropped unrun"))));
    }
};

// The posted call's hold on its ticket. It may be released on the context's thread
// without the call having run, so it takes over the caller's writes before it lets go.
struct TTicketHold
{
    explicit TTicketHold(std::shared_ptr<TCallTicket> ticket)
        : Ticket(std::move(ticket))
    {
    }
    // Moving leaves the caller's copy empty, so only the posted call holds the ticket.
    TTicketHold(TTicketHold &&) = default;
    TTicketHold(const TTicketHold &) = default;
    ~TTicketHold() { std::lock_guard handOver(g_postLock); }

    std::shared_ptr<TCallTicket> Ticket;
};
} // namespace

void RunOnContextThread(QObject *context, const std::function<void()> &fn)
{
    if (QThread::currentThread() == context->thread()) {
        fn();
        return;
    }
    auto result = std::make_shared<TCallResult>();
    {
        TTicketHold hold(std::make_shared<TCallTicket>());
        hold.Ticket->Result = result;
        std::lock_guard post(g_postLock);
        QMetaObject::invokeMethod(
            context,
            [hold = std::move(hold), &fn] {
                {
                    std::lock_guard handOver(g_postLock);
                }
                const std::shared_ptr<TCallTicket> &ticket = hold.Ticket;
                ticket->Served = true;
                std::exception_ptr failure;
                try {
                    fn();
                } catch (...) {
                    failure = std::current_exception();
                }
                ticket->Result->Finish(std::move(failure));
            },
            Qt::QueuedConnection);
    }
    std::unique_lock lock(result->Lock);
    result->Finished.wait(lock, [&result] { return result->Done; });
    if (result->Failure)
        std::rethrow_exception(result->Failure);
}

namespace {
// The posted call's function: whoever runs or drops it takes over the poster's writes
// first, as TTicketHold does for a waiting call.
struct TPostedCall
{
    explicit TPostedCall(std::function<void()> fn)
        : Fn(std::move(fn))
    {
    }
    TPostedCall(TPostedCall &&) = default;
    TPostedCall(const TPostedCall &) = default;
    ~TPostedCall() { std::lock_guard handOver(g_postLock); }

    std::function<void()> Fn;
};
} // namespace

void PostToContextThread(QObject *context, std::function<void()> fn)
{
    TPostedCall call(std::move(fn));
    std::lock_guard post(g_postLock);
    QMetaObject::invokeMethod(
        context,
        [call = std::move(call)] {
            {
                std::lock_guard handOver(g_postLock);
            }
            call.Fn();
        },
        Qt::QueuedConnection);
}
