#include "codeinsight/codeitem.h"

#include <zlib.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

const char *const CodeItemFlagNames[7] = {"public", "protected", "private", "static",
                                          "abstract", "final", "var"};
const char *const CodeClassKindNames[3] = {"", "abstract", "final"};
const char *const CodeIncludeKindNames[4] = {"include", "include_once", "require",
                                             "require_once"};
const char *const CodeItemKindNames[20] = {
    "none",       "keyword",   "param",        "function",    "variable",
    "const",      "class",     "interface",    "phpdoc-tag",  "include",
    "namespace",  "smarty-tag", "smarty-variable", "smarty-method", "css-id",
    "css-class",  "js-function", "js-variable", "js-const",    "js-class"};

namespace {
constexpr int MaxDescriptionBytes = 0x7FFF;
constexpr uint16_t CompressedFlag = 0x8000;
// The fastest level: packing takes an eighth less time than at the highest, and a project
// load holds no more memory for it.
constexpr int DeflateLevel = 1;

// Deflating a doc comment of a few hundred bytes costs little next to setting up a deflate
// state of the default size (a quarter of a megabyte, cleared) for it, which cost more than
// the rest of the parse. So each thread keeps states, each sized to the texts it packs, and
// resets them; the largest holds a whole description, and texts too long for it (none
// reach it) go through compress2.
class TSmallDeflaters
{
public:
    static constexpr int MinBits = 9;
    static constexpr int MaxBits = 15;

    ~TSmallDeflaters()
    {
        for (int i = 0; i <= MaxBits - MinBits; ++i) {
            if (Ready[i])
                deflateEnd(&Streams[i]);
        }
    }
    // A reset state whose window holds size bytes; nullptr when none is that large.
    z_stream *For(uLong size)
    {
        int bits = MinBits;
        while (bits <= MaxBits && (uLong(1) << bits) < size)
            ++bits;
        if (bits > MaxBits)
            return nullptr;
        const int i = bits - MinBits;
        z_stream &s = Streams[i];
        if (!Ready[i]) {
            s = z_stream{};
            // The hash table grows with the window: a table larger than the text is cleared
            // for nothing at every reset.
            Ready[i] = deflateInit2(&s, DeflateLevel, Z_DEFLATED, bits, std::min(bits - 6, 8),
                                    Z_DEFAULT_STRATEGY) == Z_OK;
            return Ready[i] ? &s : nullptr;
        }
        return deflateReset(&s) == Z_OK ? &s : nullptr;
    }

private:
    z_stream Streams[MaxBits - MinBits + 1];
    bool Ready[MaxBits - MinBits + 1] = {};
};

// The packed form of data (zlib format) in packed; false when it does not shrink.
bool deflateText(const char *data, uLong size, QByteArray &packed)
{
    uLongf packedSize = compressBound(size);
    packed.resize(qsizetype(packedSize));
    thread_local TSmallDeflaters deflaters;
    bool ok;
    if (z_stream *s = deflaters.For(size)) {
        s->next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        s->avail_in = uInt(size);
        s->next_out = reinterpret_cast<Bytef *>(packed.data());
        s->avail_out = uInt(packedSize);
        ok = deflate(s, Z_FINISH) == Z_STREAM_END;
        packedSize = s->total_out;
    } else {
        ok = compress2(reinterpret_cast<Bytef *>(packed.data()), &packedSize,
                       reinterpret_cast<const Bytef *>(data), size, DeflateLevel) == Z_OK;
    }
    if (ok && packedSize >= 1 && packedSize < size && packedSize <= MaxDescriptionBytes) {
        packed.truncate(qsizetype(packedSize));
        return true;
    }
    packed.clear();
    return false;
}
} // namespace

namespace {

#if defined(__SANITIZE_ADDRESS__)
#define VELMORA_ITEM_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMORA_ITEM_POOL 0
#endif
#endif
#ifndef VELMORA_ITEM_POOL
#define VELMORA_ITEM_POOL 1
#endif

#if VELMORA_ITEM_POOL
// The pools of the code model's blocks (items, their lists and bodies, doc comments), one
// for each size in steps of 16 bytes, and above 320 bytes four to each doubling. A parse
// of a file of tens of thousands of classes makes some hundred thousand of them: from the
// general heap each took a block with its header, and the parse thread's heap grew a
// little at a time, every step a system call and fresh small pages, which took half of
// the parse. Here blocks come from large regions, in huge pages where the system gives
// them, and a freed block is kept for the next of its size (a reparse makes as many as it
// frees). Each thread keeps a few free blocks of its own and exchanges them with the pool
// in batches, so that parse workers seldom wait on each other.
//
// What a closed file freed serves the next parse. When asked (TrimCodeBlocks), once freeing
// has paused, a region whose blocks are all free goes back to the system, and in the others
// the pages that only free blocks cover: a few blocks still in use (another file's, made
// while the large one was parsed) would otherwise keep whole regions in memory. Under the
// address sanitizer blocks come from the general heap, where it watches their use.
class TCodeBlockPool
{
public:
    static constexpr size_t Step = 16;
    static constexpr size_t SmallMax = 320;
    static constexpr int SmallSizes = int(SmallMax / Step) + 1;
    // Above the small sizes (long doc comments, mostly) four sizes to each doubling, so that
    // a block wastes at most a fifth of itself.
    static constexpr size_t MaxSize = 8192;
    static constexpr int Sizes = SmallSizes + 19;
    static constexpr size_t RegionSize = size_t(4) << 20;
    // A size's first region: in small pages, and small itself, so that a size used much
    // soon gets regions of huge pages, which the system fills far faster.
    static constexpr size_t FirstRegionSize = size_t(1) << 20;
    static constexpr size_t HugePage = size_t(2) << 20;
    static constexpr int Batch = 128;
    // A batch of a large size holds about as many bytes as one of a small size.
    static constexpr size_t LargeBatchBytes = size_t(32) << 10;

    struct TFree
    {
        TFree *Next;
    };
    // A thread's own free blocks, and a stretch of fresh ones not yet handed out: a fresh
    // block is first touched by its user, not by a link through it. Plain data, usable until
    // the thread's very end.
    struct TCache
    {
        TFree *Head;
        int Count;
        char *Fresh;
        char *FreshEnd;
    };

    static constexpr int SizeClass(size_t size)
    {
        if (size <= SmallMax)
            return int((size + Step - 1) / Step);
        // 2^e < size <= 2^(e+1), in quarters of 2^e: 5 to 8 of them (6 to 8 for e = 8).
        const int e = int(std::bit_width(size - 1)) - 1;
        const int quarters = int((size + (size_t(1) << (e - 2)) - 1) >> (e - 2));
        return SmallSizes + (e - 8) * 4 + (quarters - 6);
    }

    // How many blocks a thread takes from the pool or gives back at once.
    int BatchSize() const
    {
        return BlockSize <= SmallMax ? Batch : std::max(4, int(LargeBatchBytes / BlockSize));
    }

    static TCodeBlockPool &Of(int sizeClass)
    {
        // Never destroyed: blocks may be freed by static destructors after everything else.
        static TCodeBlockPool *pools = [] {
            auto *all = new TCodeBlockPool[Sizes];
            for (size_t size = 1; size <= MaxSize; ++size)
                all[SizeClass(size)].BlockSize = size; // the largest size of the class
            return all;
        }();
        return pools[sizeClass];
    }

    // Fills an empty cache with a batch: freed blocks if there are, else a fresh stretch.
    void Refill(TCache &cache)
    {
        TStretch fill;
        {
            std::lock_guard lock(Lock);
            const int batchSize = BatchSize();
            for (int i = 0; i < batchSize && Free; ++i) {
                TFree *block = Free;
                Free = block->Next;
                --FreeCount;
                block->Next = cache.Head;
                cache.Head = block;
                ++cache.Count;
            }
            if (cache.Head)
                return;
            const size_t batch = size_t(batchSize) * BlockSize;
            // Free blocks whose pages went back to the system, before fresh ones: their
            // place is still mapped, and a touch takes a page again.
            if (!Released.empty()) {
                TStretch &stretch = Released.back();
                const size_t taken = std::min(batch, stretch.Size);
                cache.Fresh = stretch.Start;
                cache.FreshEnd = stretch.Start + taken;
                stretch.Start += taken;
                stretch.Size -= taken;
                if (stretch.Size < BlockSize)
                    Released.pop_back();
                return;
            }
            if (Bump + batch > BumpEnd)
                NewRegion(); // the few blocks' room left at the old region's end is not worth a call
            if (Bump + batch > Populated)
                fill = PopulateAhead();
            cache.Fresh = Bump;
            cache.FreshEnd = Bump + batch;
            Bump += batch;
        }
        // Filled out of the lock: the other threads of this size go on meanwhile. A block
        // of the stretch that one of them touches first is filled by that touch instead.
        if (fill.Size > 0 && madvise(fill.Start, fill.Size, MADV_POPULATE_WRITE) != 0 &&
            errno == EINVAL)
            PopulateWorks.store(false, std::memory_order_relaxed);
    }

    // Hands the fresh blocks a thread no longer wants back, as freed ones.
    void ReturnFresh(TCache &cache)
    {
        std::lock_guard lock(Lock);
        for (; cache.Fresh + BlockSize <= cache.FreshEnd; cache.Fresh += BlockSize) {
            auto *block = reinterpret_cast<TFree *>(cache.Fresh);
            block->Next = Free;
            Free = block;
            ++FreeCount;
        }
        cache.Fresh = cache.FreshEnd = nullptr;
    }

    // Hands count blocks of the cache back.
    void Drain(TCache &cache, int count)
    {
        std::lock_guard lock(Lock);
        while (count-- > 0 && cache.Head) {
            TFree *block = cache.Head;
            cache.Head = block->Next;
            --cache.Count;
            block->Next = Free;
            Free = block;
            ++FreeCount;
        }
    }

    // Unmaps the regions all of whose handed-out blocks are back in the pool, and gives back
    // the pages of the others that only free blocks cover; the bytes given back. Blocks a
    // thread keeps for itself keep their pages.
    size_t Trim()
    {
        std::lock_guard lock(Lock);
        if (Regions.empty() || (FreeCount == 0 && Released.empty()))
            return 0;
        if (Bump)
            Regions.back().Handed = Bump;
        // The regions by address, and how many of each one's blocks are free.
        std::vector<TRegion *> byStart;
        for (TRegion &region : Regions)
            byStart.push_back(&region);
        std::sort(byStart.begin(), byStart.end(),
                  [](const TRegion *a, const TRegion *b) { return a->Start < b->Start; });
        const auto regionOf = [&](const void *block) -> TRegion * {
            auto at = std::upper_bound(byStart.begin(), byStart.end(),
                                       static_cast<const char *>(block),
                                       [](const char *b, const TRegion *r) { return b < r->Start; });
            return at == byStart.begin() ? nullptr : *(at - 1);
        };
        for (TRegion &region : Regions)
            region.FreeBlocks = 0;
        for (TFree *block = Free; block; block = block->Next) {
            if (TRegion *region = regionOf(block))
                ++region->FreeBlocks;
        }
        for (const TStretch &stretch : Released) {
            if (TRegion *region = regionOf(stretch.Start))
                region->FreeBlocks += stretch.Size / BlockSize;
        }
        bool any = false;
        for (TRegion &region : Regions) {
            const size_t handed = size_t(region.Handed - region.Start) / BlockSize;
            region.Unused = handed > 0 && region.FreeBlocks == handed;
            any = any || region.Unused;
        }
        size_t given = 0;
        if (any) {
            // The free list without the blocks of the regions that go.
            TFree **link = &Free;
            while (TFree *block = *link) {
                const TRegion *region = regionOf(block);
                if (region && region->Unused) {
                    *link = block->Next;
                    --FreeCount;
                } else {
                    link = &block->Next;
                }
            }
            Released.erase(std::remove_if(Released.begin(), Released.end(),
                                          [&](const TStretch &stretch) {
                                              const TRegion *region = regionOf(stretch.Start);
                                              return region && region->Unused;
                                          }),
                           Released.end());
            if (Bump && Regions.back().Unused)
                Bump = BumpEnd = Populated = nullptr; // the next batch maps a new region
            for (const TRegion &region : Regions) {
                if (region.Unused) {
                    munmap(region.Start, region.Size);
                    given += region.Size;
                }
            }
            Regions.erase(std::remove_if(Regions.begin(), Regions.end(),
                                         [](const TRegion &r) { return r.Unused; }),
                          Regions.end());
            byStart.clear();
            for (TRegion &region : Regions)
                byStart.push_back(&region);
            std::sort(byStart.begin(), byStart.end(),
                      [](const TRegion *a, const TRegion *b) { return a->Start < b->Start; });
        }
        return given + ReleaseFreePages(regionOf);
    }

    size_t MappedBytes()
    {
        std::lock_guard lock(Lock);
        size_t bytes = 0;
        for (const TRegion &region : Regions)
            bytes += region.Size;
        return bytes;
    }

private:
    // Gives back the whole pages that runs of neighbouring free blocks cover; the blocks of
    // such a run leave the free list for a released stretch, as their links went with the
    // pages. The lock is held.
    template<typename RegionOf>
    size_t ReleaseFreePages(const RegionOf &regionOf)
    {
        static const auto page = size_t(sysconf(_SC_PAGESIZE));
        if (FreeCount * BlockSize < 2 * page)
            return 0;
        std::vector<char *> blocks;
        blocks.reserve(FreeCount);
        for (TFree *block = Free; block; block = block->Next)
            blocks.push_back(reinterpret_cast<char *>(block));
        std::sort(blocks.begin(), blocks.end());
        Free = nullptr;
        FreeCount = 0;
        const auto link = [this](char *at) {
            auto *block = reinterpret_cast<TFree *>(at);
            block->Next = Free;
            Free = block;
            ++FreeCount;
        };
        size_t given = 0;
        for (size_t i = 0; i < blocks.size();) {
            // A run of neighbours within one region: a stretch never spans two, which a trim
            // may unmap apart.
            const TRegion *region = regionOf(blocks[i]);
            size_t j = i + 1;
            while (j < blocks.size() && blocks[j] == blocks[j - 1] + BlockSize &&
                   regionOf(blocks[j]) == region)
                ++j;
            char *const start = blocks[i];
            char *const end = blocks[j - 1] + BlockSize;
            const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + page - 1) & ~(page - 1);
            const uintptr_t last = reinterpret_cast<uintptr_t>(end) & ~(page - 1);
            if (last > first &&
                madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED) == 0) {
                Released.push_back({start, size_t(end - start)});
                given += last - first;
            } else {
                for (size_t k = i; k < j; ++k)
                    link(blocks[k]);
            }
            i = j;
        }
        return given;
    }

    // Fresh memory is taken from the system a stretch at a time: a first touch of each page
    // would stop the thread once per page (in a virtual machine, some microseconds each),
    // where one call fills a stretch of pages for little more than the cost of clearing
    // them. A stretch is small next to a region, so a size seldom used holds little more
    // than it uses; it covers at least a batch.
    struct TStretch
    {
        char *Start = nullptr;
        size_t Size = 0;
    };

    // The stretch to fill, which counts as filled from here on.
    TStretch PopulateAhead()
    {
        char *start = std::max(Populated, Bump);
        // The large sizes hold little each: a batch at a time.
        const size_t step = BlockSize <= SmallMax ? PopulateStep : LargeBatchBytes;
        Populated = std::min(BumpEnd,
                             std::max(start + step, Bump + size_t(BatchSize()) * BlockSize));
        // Huge pages come whole at their first touch; systems without the call fill pages
        // as they are touched.
        if (HugeRegion || !PopulateWorks.load(std::memory_order_relaxed))
            return {};
        return {start, size_t(Populated - start)};
    }

    // The first regions of all sizes, one after the other in one mapping made at the first
    // block: each a mapping of its own took three calls at the start of a parse, when every
    // worker takes its first blocks of many sizes, and each call made the others wait.
    static char *FirstRegions()
    {
        static char *const regions = [] {
            void *at = mmap(nullptr, size_t(Sizes) * FirstRegionSize, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            return at == MAP_FAILED ? nullptr : static_cast<char *>(at);
        }();
        return regions;
    }

    void NewRegion()
    {
        // A size's first region in small pages: a huge page is memory taken at its first
        // touch, and most sizes never fill one region (a project of small files).
        const bool first = Regions.empty();
        const size_t size = first ? FirstRegionSize : RegionSize;
        char *region = nullptr;
        if (first && !TookFirstRegion) {
            // Its place in the shared mapping serves once: a trim unmaps it.
            TookFirstRegion = true;
            if (char *regions = FirstRegions())
                region = regions + (this - &Of(0)) * FirstRegionSize;
        }
        if (!region) {
            // Aligned to the huge page size, so that the whole region may be made of them.
            const size_t mapped = size + HugePage;
            void *at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (at == MAP_FAILED)
                throw std::bad_alloc();
            const auto start = reinterpret_cast<uintptr_t>(at);
            const uintptr_t aligned = (start + HugePage - 1) & ~uintptr_t(HugePage - 1);
            if (aligned > start)
                munmap(at, aligned - start);
            if (const uintptr_t tail = start + mapped - (aligned + size))
                munmap(reinterpret_cast<void *>(aligned + size), tail);
            region = reinterpret_cast<char *>(aligned);
        }
        // The last region is the bumped one while Bump is set; a trim may have taken it.
        if (Bump && !first)
            Regions.back().Handed = Bump;
        HugeRegion = !first && madvise(region, size, MADV_HUGEPAGE) == 0;
        Regions.push_back({region, region, size});
        Bump = region;
        BumpEnd = Bump + size;
        Populated = Bump;
    }

    static constexpr size_t PopulateStep = size_t(128) << 10;
    static inline std::atomic<bool> PopulateWorks{true};

    struct TRegion
    {
        char *Start;
        char *Handed; // the end of the blocks handed out; the bump pointer's in the last
        size_t Size;
        size_t FreeBlocks = 0;
        bool Unused = false;
    };

    std::mutex Lock;
    size_t BlockSize = 0;
    TFree *Free = nullptr;
    size_t FreeCount = 0;
    char *Bump = nullptr;
    char *BumpEnd = nullptr;
    char *Populated = nullptr;
    std::vector<TRegion> Regions; // in the order they were made; the last one is bumped
    // Runs of free blocks whose pages went back to the system, each within one region.
    std::vector<TStretch> Released;
    bool HugeRegion = false;
    bool TookFirstRegion = false;
};

thread_local TCodeBlockPool::TCache BlockCaches[TCodeBlockPool::Sizes];

// The block size of each size class, the largest size that falls in it.
constexpr auto BlockSizes = [] {
    std::array<uint16_t, TCodeBlockPool::Sizes> sizes{};
    for (size_t size = 1; size <= TCodeBlockPool::MaxSize; ++size)
        sizes[size_t(TCodeBlockPool::SizeClass(size))] = uint16_t(size);
    return sizes;
}();
static_assert(BlockSizes[TCodeBlockPool::SmallSizes] == 384 && BlockSizes.back() == 8192);

// Gives this thread's free blocks back to the pools.
void flushBlockCaches()
{
    for (int i = 1; i < TCodeBlockPool::Sizes; ++i) {
        if (BlockCaches[i].Count > 0)
            TCodeBlockPool::Of(i).Drain(BlockCaches[i], BlockCaches[i].Count);
        if (BlockCaches[i].Fresh != BlockCaches[i].FreshEnd)
            TCodeBlockPool::Of(i).ReturnFresh(BlockCaches[i]);
    }
}

// Gives a finished thread's free blocks back to the pools.
struct TBlockCacheFlush
{
    ~TBlockCacheFlush() { flushBlockCaches(); }
};
thread_local TBlockCacheFlush BlockCacheFlush;
#endif

} // namespace

void *AllocCodeBlock(size_t size)
{
#if VELMORA_ITEM_POOL
    if (size > 0 && size <= TCodeBlockPool::MaxSize) {
        (void)&BlockCacheFlush; // made once per thread, so that its blocks go back at its end
        const int sizeClass = TCodeBlockPool::SizeClass(size);
        TCodeBlockPool::TCache &cache = BlockCaches[sizeClass];
        if (!cache.Head && cache.Fresh == cache.FreshEnd)
            TCodeBlockPool::Of(sizeClass).Refill(cache);
        if (TCodeBlockPool::TFree *block = cache.Head) {
            cache.Head = block->Next;
            --cache.Count;
            return block;
        }
        void *block = cache.Fresh;
        cache.Fresh += BlockSizes[size_t(sizeClass)];
        return block;
    }
#endif
    return ::operator new(size);
}

void FreeCodeBlock(void *block, size_t size)
{
    if (!block)
        return;
#if VELMORA_ITEM_POOL
    if (size > 0 && size <= TCodeBlockPool::MaxSize) {
        (void)&BlockCacheFlush;
        const int sizeClass = TCodeBlockPool::SizeClass(size);
        TCodeBlockPool::TCache &cache = BlockCaches[sizeClass];
        auto *free = static_cast<TCodeBlockPool::TFree *>(block);
        free->Next = cache.Head;
        cache.Head = free;
        const int keep = sizeClass < TCodeBlockPool::SmallSizes
                             ? 2 * TCodeBlockPool::Batch
                             : 2 * TCodeBlockPool::Of(sizeClass).BatchSize();
        if (++cache.Count > keep) {
            TCodeBlockPool &pool = TCodeBlockPool::Of(sizeClass);
            pool.Drain(cache, pool.BatchSize());
        }
        return;
    }
#endif
    ::operator delete(block, size);
}

void ReleaseThreadCodeBlocks()
{
#if VELMORA_ITEM_POOL
    flushBlockCaches();
#endif
}

size_t TrimCodeBlocks()
{
#if VELMORA_ITEM_POOL
    // This thread's own blocks first, so that they do not keep a region.
    flushBlockCaches();
    size_t given = 0;
    for (int i = 1; i < TCodeBlockPool::Sizes; ++i)
        given += TCodeBlockPool::Of(i).Trim();
    return given;
#else
    return 0;
#endif
}

size_t CodeBlockPoolBytes()
{
    size_t bytes = 0;
#if VELMORA_ITEM_POOL
    for (int i = 1; i < TCodeBlockPool::Sizes; ++i)
        bytes += TCodeBlockPool::Of(i).MappedBytes();
#endif
    return bytes;
}

QByteArray TCodeItem::defaultValue() const
{
    if (Kind != cikParam || !Param.DefaultValue)
        return {};
    return QByteArray(Param.DefaultValue);
}

void TCodeItem::setDefaultValue(const QByteArray &text)
{
    if (Param.DefaultValue) {
        FreeCodeBlock(Param.DefaultValue, std::strlen(Param.DefaultValue) + 1);
        Param.DefaultValue = nullptr;
    }
    // Kept up to a zero byte, as it is read back: its length tells the block's size.
    const size_t size = qstrnlen(text.constData(), size_t(text.size()));
    if (size == 0)
        return;
    Param.DefaultValue = static_cast<char *>(AllocCodeBlock(size + 1));
    std::memcpy(Param.DefaultValue, text.constData(), size);
    Param.DefaultValue[size] = '\0';
}

void AppendCodeItemChain(TCodeItem *&first, TCodeItem *item)
{
    if (!first) {
        first = item;
        return;
    }
    TCodeItem *last = first->Last ? first->Last : first;
    last->Next = item;
    first->Last = item;
}

void FreeCodeItemDescription(TCodeItem *item)
{
    FreeCodeBlock(item->Description, item->DescriptionSize & MaxDescriptionBytes);
    item->Description = nullptr;
    item->DescriptionSize = 0;
}

void SetCodeItemDescription(TCodeItem *item, const QString &text)
{
    if (text.isEmpty()) {
        FreeCodeItemDescription(item);
        return;
    }
    SetCodeItemDescriptionUtf8(item, text.toUtf8());
}

void SetCodeItemDescriptionUtf8(TCodeItem *item, QByteArrayView utf8, int plainLimit)
{
    FreeCodeItemDescription(item);
    if (utf8.isEmpty())
        return;
    if (utf8.size() > MaxDescriptionBytes) {
        // Cut at a character boundary so that the kept text still decodes whole.
        qsizetype cut = MaxDescriptionBytes;
        while (cut > 0 && (uchar(utf8[cut]) & 0xC0) == 0x80)
            --cut;
        utf8 = utf8.first(cut);
    }
    const char *data = utf8.data();
    uLong size = uLong(utf8.size());
    QByteArray packed;
    if (size > uLong(plainLimit))
        deflateText(data, size, packed);
    if (!packed.isEmpty()) {
        item->Description = static_cast<char *>(AllocCodeBlock(size_t(packed.size())));
        std::memcpy(item->Description, packed.constData(), size_t(packed.size()));
        item->DescriptionSize = uint16_t(packed.size()) | CompressedFlag;
    } else if (size > 0) {
        item->Description = static_cast<char *>(AllocCodeBlock(size));
        std::memcpy(item->Description, data, size);
        item->DescriptionSize = uint16_t(size);
    }
}

QString GetCodeItemDescription(const TCodeItem *item)
{
    return CodeItemDescriptionText(item->Description, item->DescriptionSize);
}

QString CodeItemDescriptionText(const char *data, uint16_t size)
{
    const int count = size & MaxDescriptionBytes;
    if (count == 0 || !data)
        return {};
    if (!(size & CompressedFlag))
        return QString::fromUtf8(data, count);
    // The plain text never exceeds 32767 bytes, so one buffer of that size holds it.
    QByteArray plain(MaxDescriptionBytes, Qt::Uninitialized);
    uLongf plainSize = uLongf(plain.size());
    if (uncompress(reinterpret_cast<Bytef *>(plain.data()), &plainSize,
                   reinterpret_cast<const Bytef *>(data), uLong(count))
        != Z_OK)
        return {};
    return QString::fromUtf8(plain.constData(), qsizetype(plainSize));
}

int CompareCodeNames(const char *a, qsizetype alen, const char *b, qsizetype blen)
{
    const qsizetype n = alen < blen ? alen : blen;
    if (n > 0) {
        const int r = std::memcmp(a, b, size_t(n));
        if (r != 0)
            return r;
    }
    return alen < blen ? -1 : (alen > blen ? 1 : 0);
}
