#include "base/processheap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

void TuneProcessHeap()
{
#if defined(__GLIBC__)
    constexpr int MB = 1024 * 1024;
    mallopt(M_TOP_PAD, 4 * MB);
    // The largest the library would raise it to by itself.
    mallopt(M_MMAP_THRESHOLD, 32 * MB);
    mallopt(M_TRIM_THRESHOLD, 64 * MB);
#endif
}
