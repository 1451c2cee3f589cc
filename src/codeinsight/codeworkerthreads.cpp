#include "codeinsight/codeworkerthreads.h"

#include <pthread.h>

TCodeWorkerThreads::~TCodeWorkerThreads()
{
    {
        std::lock_guard lock(Lock);
        Stop = true;
    }
    Wake.notify_all();
    for (std::thread &thread : Threads)
        thread.join();
}

void TCodeWorkerThreads::Run(int count, std::function<void()> work)
{
    {
        std::lock_guard lock(Lock);
        Work = std::move(work);
        Shares = count;
        ++Round;
        while (int(Threads.size()) < count)
            Threads.emplace_back([this] { Loop(); });
    }
    Wake.notify_all();
}

int TCodeWorkerThreads::ThreadCount() const
{
    std::lock_guard lock(Lock);
    return int(Threads.size());
}

void TCodeWorkerThreads::Loop()
{
    // Named so that they can be told apart among the process's threads.
    pthread_setname_np(pthread_self(), "TCodeParse");
    uint64_t done = 0; // the last round this thread took a share of
    std::unique_lock lock(Lock);
    for (;;) {
        // A thread takes one share of a round at most; one made during the round takes
        // its share like the others.
        Wake.wait(lock, [&] { return Stop || (Round != done && Shares > 0); });
        if (Stop)
            return;
        done = Round;
        --Shares;
        const std::function<void()> work = Work;
        lock.unlock();
        work();
        lock.lock();
    }
}
