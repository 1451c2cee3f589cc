#include "base/processheap.h"

#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool Tuned = false;

} // namespace

void TuneProcessHeap()
{
#if defined(__GLIBC__)
    constexpr int MB = 1024 * 1024;
    // A heap grows a megabyte at a time, and keeps a megabyte free at its end.
    mallopt(M_TOP_PAD, 1 * MB);
    // The largest the library would raise it to by itself.
    mallopt(M_MMAP_THRESHOLD, 32 * MB);
    // A thread's heap gives its free end back only when a block is freed into it and the
    // end is this large; emptying the heaps later (malloc_trim) leaves a thread heap's end
    // alone. At 64 MB, the heaps of the threads that parsed and listed a large file kept
    // some 150 MB after it was closed.
    mallopt(M_TRIM_THRESHOLD, 2 * MB);
    // Small blocks freed join their neighbours at once rather than wait in the "fast"
    // lists: a thread heap whose last blocks waited there kept its whole free end, as only
    // a free that joins the end gives it back. The per-thread cache still serves the
    // blocks freed and taken again at once.
    mallopt(M_MXFAST, 0);
    Tuned = true;
#endif
}

void PopulatePages(void *block, std::size_t size)
{
#if defined(MADV_POPULATE_WRITE)
    static const auto page = uintptr_t(sysconf(_SC_PAGESIZE));
    const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
    if (end > start)
        madvise(reinterpret_cast<void *>(start), end - start, MADV_POPULATE_WRITE);
#else
    (void)block;
    (void)size;
#endif
}

void PrefillThreadHeap(std::size_t bytes)
{
#if defined(__GLIBC__) && defined(MADV_POPULATE_WRITE)
    thread_local bool filled = false;
    if (!Tuned || filled)
        return;
    filled = true;
    void *block = std::malloc(bytes);
    if (!block)
        return;
    // A small block after it keeps it from the heap's free end, which would give it back
    // at once; freed, it waits for the thread's next blocks. The small one goes with the
    // thread.
    struct TGuard
    {
        void *Block = std::malloc(64);
        ~TGuard() { std::free(Block); }
    };
    thread_local TGuard guard;
    (void)guard;
    PopulatePages(block, bytes);
    std::free(block);
#else
    (void)bytes;
#endif
}

void GiveBackFreeHeap()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
