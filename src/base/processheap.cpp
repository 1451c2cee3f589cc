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
    mallopt(M_TOP_PAD, 4 * MB);
    // The largest the library would raise it to by itself.
    mallopt(M_MMAP_THRESHOLD, 32 * MB);
    mallopt(M_TRIM_THRESHOLD, 64 * MB);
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
    PopulatePages(block, bytes);
    // Freed at the end of the heap, the block joins its free end, which stays.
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
