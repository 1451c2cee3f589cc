#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// The threads a project's parse runs on, kept from one load to the next: a load no longer
// starts its threads one after the other before the first file, nor ends them one after
// the other after the last. Each Run hands the same work to a number of them at once.
class TCodeWorkerThreads
{
public:
    TCodeWorkerThreads() = default;
    TCodeWorkerThreads(const TCodeWorkerThreads &) = delete;
    TCodeWorkerThreads &operator=(const TCodeWorkerThreads &) = delete;
    // Waits for the work in hand, then ends the threads.
    ~TCodeWorkerThreads();

    // Starts work on count threads, made as needed, and returns at once. The caller learns
    // of the work's end from the work itself, and starts the next only after it.
    void Run(int count, std::function<void()> work);
    int ThreadCount() const;

private:
    void Loop();

    mutable std::mutex Lock;
    std::condition_variable Wake;
    std::vector<std::thread> Threads;
    std::function<void()> Work;
    uint64_t Round = 0; // counts the calls of Run
    int Shares = 0;     // of this round's work, not yet taken by a thread
    bool Stop = false;
};
