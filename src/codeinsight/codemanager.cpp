#include "codeinsight/codemanager.h"

#include "base/processheap.h"
#include "base/regularfile.h"
#include "codeinsight/codebuiltindefinitions.h"
#include "codeinsight/codedeclarationlookup.h"
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codeparser.h"
#include "codeinsight/codeprojectscan.h"
#include "codeinsight/codeuseritemscan.h"
#include "codeinsight/syntaxchecker.h"
#include "weblang/vmwebtokenizer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <deque>
#include <unordered_set>
#include <utility>

namespace {

// QString::compare without regard to case, the same order, with a fast path for the ASCII
// part of two paths: the project list is kept in this order and each of thousands of paths
// is placed by a binary search among paths that share long beginnings.
int compareFileNames(const QString &a, const QString &b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const QChar *x = a.constData();
    const QChar *y = b.constData();
    qsizetype i = 0;
    // Equal ASCII characters four at a time: the paths share long beginnings.
    for (; i + 4 <= n; i += 4) {
        uint64_t u;
        uint64_t v;
        std::memcpy(&u, x + i, sizeof u);
        std::memcpy(&v, y + i, sizeof v);
        if (u != v || ((u | v) & 0xFF80FF80FF80FF80ull))
            break;
    }
    for (; i < n; ++i) {
        char16_t c = x[i].unicode();
        char16_t d = y[i].unicode();
        if (c >= 0x80 || d >= 0x80)
            return a.compare(b, Qt::CaseInsensitive); // the folding of the rest decides
        if (c >= 'A' && c <= 'Z')
            c = char16_t(c + 32);
        if (d >= 'A' && d <= 'Z')
            d = char16_t(d + 32);
        if (c != d)
            return c < d ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// What the workers' heaps together take in a project load of some thousand files: filled
// at once (PrefillThreadHeap). The workers share the files, and so their part.
constexpr size_t MB = 1024 * 1024;
constexpr size_t WorkersHeapPrefill = 12 * MB;

// An editor's text at least this large has the heaps trimmed after its parse.
constexpr qsizetype TrimHeapsTextBytes = 1 * MB;

qsizetype TextBytes(const QByteArrayList &lines)
{
    qsizetype bytes = 0;
    for (const QByteArray &line : lines)
        bytes += line.size() + 1;
    return bytes;
}

size_t WorkerHeapPrefill(int workers)
{
    return std::clamp(WorkersHeapPrefill / size_t(std::max(workers, 1)), 1 * MB, 8 * MB);
}

// Names and types repeat across the files of a project ("__construct", "$this", "string"):
// each worker keeps one copy of each for the files it reads, and their items share it.
class TNamePool
{
public:
    // A project's files hold some ten thousand distinct names: room for them from the
    // start spares the set its rehashes.
    TNamePool() { Texts.reserve(1 << 14); }

    void ShareItems(TCodeContainerBase *container)
    {
        if (!container)
            return;
        for (TCodeItemSortedList *list : container->Lists) {
            if (!list)
                continue;
            for (TCodeItem *item : *list)
                ShareItem(item);
        }
    }

private:
    void Share(QByteArray &text)
    {
        if (text.isEmpty())
            return;
        const auto [at, added] = Texts.insert(text);
        // Most names come shared already, through the parser.
        if (!added && at->constData() != text.constData())
            text = *at;
    }
    void ShareItem(TCodeItem *item)
    {
        // A function's Next links further constructors, which stand in lists themselves.
        for (TCodeItem *c = item; c; c = c->Kind == cikFunction ? nullptr : c->Next) {
            Share(c->Name);
            Share(c->TypeName);
            if (c->Kind == cikFunction || c->Kind == cikJsFunction) {
                if (c->Function.FirstParam)
                    ShareItem(c->Function.FirstParam);
                if (c->Kind == cikFunction)
                    ShareItems(c->Function.Locals);
            } else if (c->isClassLike()) {
                ShareItems(c->Class.Members);
            }
        }
    }

public:
    // Also the parser's, which makes the names of the files through it.
    TCodeParser::TSharedTexts Texts;
};

} // namespace

// One buffer for the file, not one per line. The bytes must outlive the views, and nothing
// that keeps a line's bytes may keep the view itself.
void TCodeManager::DiskFileLineViews(const char *data, qsizetype n, QByteArrayList &lines)
{
    // A line of code has some tens of bytes: room for more lines than that makes. A list
    // kept from file to file grows by doubling at least, and its fresh pages are filled at
    // once: each larger file moved it before.
    const qsizetype want = lines.size() + n / 24 + 16;
    if (lines.capacity() < want) {
        lines.reserve(std::max(want, lines.capacity() * 2));
        PopulatePages(lines.data(), size_t(lines.capacity()) * sizeof(QByteArray));
    }
    if (!std::memchr(data, '\r', size_t(n))) {
#ifdef __SSE2__
        // Nearly every file breaks its lines with LF alone. The breaks are found sixteen
        // bytes at a time, and the lines set in place in a list sized ahead from the bytes
        // (grown if the guess is short, cut to the lines at the end): a line of code is a
        // few tens of bytes, and an append or a search call for each cost more than the
        // looking.
        const __m128i lf = _mm_set1_epi8('\n');
        const qsizetype first = lines.size();
        lines.resize(first + n / 24 + 16);
        QByteArray *out = lines.data() + first;
        QByteArray *limit = lines.data() + lines.size();
        const char *start = data;
        const auto put = [&](const char *stop) {
            if (out == limit) {
                const qsizetype at = out - lines.data();
                lines.resize(lines.size() * 2);
                out = lines.data() + at;
                limit = lines.data() + lines.size();
            }
            *out++ = QByteArray::fromRawData(start, stop - start);
            start = stop + 1;
        };
        const qsizetype whole = n & ~qsizetype(15);
        for (qsizetype at = 0; at < whole; at += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
            for (unsigned mask = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))); mask;
                 mask &= mask - 1)
                put(data + at + std::countr_zero(mask));
        }
        for (qsizetype at = whole; at < n; ++at) {
            if (data[at] == '\n')
                put(data + at);
        }
        // the text after the last break, when there is some
        if (start < data + n)
            put(data + n);
        lines.resize(out - lines.data());
#else
        const char *start = data;
        const char *end = data + n;
        while (start < end) {
            const auto *lf =
                static_cast<const char *>(std::memchr(start, '\n', size_t(end - start)));
            const char *stop = lf ? lf : end;
            lines.append(QByteArray::fromRawData(start, stop - start));
            start = stop + 1;
        }
#endif
        return;
    }
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            lines.append(QByteArray::fromRawData(data + start, i - start));
            if (c == '\r' && i + 1 < n && data[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(QByteArray::fromRawData(data + start, n - start));
}

namespace {

// The files of a project come folder by folder: where several are read from one folder,
// each is opened by its name in its folder, which is kept open while the files read next
// are in it, so that the system does not walk the folders above it again for each file.
int openInFolder(const QString &name, TCodeManager::TDiskRead &read)
{
    const QByteArray path = QFile::encodeName(name);
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0)
        return OpenRegularFile(AT_FDCWD, path.constData());
    const QByteArrayView folder(path.constData(), slash);
    if (read.FolderFd < 0 || folder != QByteArrayView(read.Folder)) {
        // For one or two files the folder costs more calls than it spares.
        if (!read.ManyInFolder)
            return OpenRegularFile(AT_FDCWD, path.constData());
        if (read.FolderFd >= 0)
            ::close(read.FolderFd);
        read.Folder = folder.toByteArray();
        read.FolderFd = ::open(read.Folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (read.FolderFd < 0)
            return OpenRegularFile(AT_FDCWD, path.constData());
    }
    return OpenRegularFile(read.FolderFd, path.constData() + slash + 1);
}

// Reads a whole file into the worker's buffer, which grows as needed and is kept for the
// next file: a fresh block per file cost more in page faults than the read itself. False
// when the file cannot be opened or is no regular file: a folder, or a named pipe or a
// device in a listed file's place, which would hold the parse or never end.
//
// A read that leaves room in the buffer has reached the end, as it does for a regular
// file, and only one that fills it is followed by another. A call to the system costs more
// than most files take to read.
bool readWholeFile(const QString &name, TCodeManager::TDiskRead &read, qsizetype &size)
{
    std::unique_ptr<char[]> &buffer = read.Buffer;
    qsizetype &capacity = read.Capacity;
    const int fd = openInFolder(name, read);
    if (fd < 0)
        return false;
    // Room for most files of a project, and never less than the last one needed.
    qsizetype want = 256 * 1024;
    size = 0;
    for (;;) {
        if (want > capacity) {
            // Grown by half at least, so that a run of ever larger files seldom moves it,
            // and its fresh pages filled at once rather than faulted in one by one.
            want = std::max(want, capacity + capacity / 2);
            std::unique_ptr<char[]> grown(new char[size_t(want)]);
            PopulatePages(grown.get(), size_t(want));
            if (size > 0)
                std::memcpy(grown.get(), buffer.get(), size_t(size));
            buffer = std::move(grown);
            capacity = want;
        }
        const qsizetype room = capacity - size;
        const ssize_t got = ::read(fd, buffer.get() + size, size_t(room));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        size += qsizetype(got);
        if (got < room)
            break;
        want = capacity * 2;
    }
    ::close(fd);
    return true;
}

// Held while a step is handed to Qt's event queue and taken again before the step reads
// anything: Qt's own queue locks are invisible to thread checkers, this one is not.
std::mutex &PostLock()
{
    static std::mutex lock;
    return lock;
}

bool CountsAsParsed(uint8_t state)
{
    return state == TCodeManager::cfsParsed || state == TCodeManager::cfsHeld ||
           state == TCodeManager::cfsHeldStale;
}

// Sorts paths stably in compareFileNames order. The walk lists each folder's entries in
// QString order, so its list comes in runs already in this order, mostly broken where
// letters of both cases meet: the runs are merged two by two, each merge only where the
// two runs overlap.
void SortFileNames(QStringList &paths)
{
    const auto less = [](const QString &a, const QString &b) {
        return compareFileNames(a, b) < 0;
    };
    std::vector<qsizetype> bounds{0};
    for (qsizetype i = 1; i < paths.size(); ++i) {
        if (less(paths.at(i), paths.at(i - 1)))
            bounds.push_back(i);
    }
    bounds.push_back(paths.size());
    const auto begin = paths.begin();
    while (bounds.size() > 2) {
        std::vector<qsizetype> merged{0};
        size_t j = 0;
        for (; j + 2 < bounds.size(); j += 2) {
            auto first = begin + bounds[j];
            const auto middle = begin + bounds[j + 1];
            auto last = begin + bounds[j + 2];
            // What already lies before the other run, or after it, stays.
            last = std::lower_bound(middle, last, *(middle - 1), less);
            first = std::upper_bound(first, middle, *middle, less);
            std::inplace_merge(first, middle, last, less);
            merged.push_back(bounds[j + 2]);
        }
        if (j + 1 < bounds.size())
            merged.push_back(bounds.back());
        bounds.swap(merged);
    }
}

// The paths of a list taken so far, one of those that differ only in case (whose
// lower-case forms are equal): each kept as its place in the list and found by the hash of
// its lower-case form, which is made in a reused buffer instead of kept.
class TListedPaths
{
public:
    explicit TListedPaths(const QStringList &paths) : Paths(paths) {}

    // Adds the path at index unless one that differs from it only in case is in.
    bool Insert(qsizetype index)
    {
        if ((Count + 1) * 2 > qsizetype(Slots.size()))
            Grow();
        const uint32_t hash = Lower(Paths.at(index), Key);
        const size_t mask = Slots.size() - 1;
        for (size_t at = hash & mask;; at = (at + 1) & mask) {
            TSlot &slot = Slots[at];
            if (slot.Index == Empty) {
                slot = {uint32_t(index), hash};
                ++Count;
                return true;
            }
            if (slot.Hash == hash) {
                Lower(Paths.at(slot.Index), Other);
                if (Other == Key)
                    return false;
            }
        }
    }

private:
    static constexpr uint32_t Empty = ~0u;
    struct TSlot
    {
        uint32_t Index = Empty;
        uint32_t Hash = 0;
    };

    // The lower-case form of path, as QString::toLower makes it, and its hash.
    static uint32_t Lower(const QString &path, QString &into)
    {
        const qsizetype n = path.size();
        const char16_t *from = reinterpret_cast<const char16_t *>(path.constData());
        bool ascii = true;
        for (qsizetype i = 0; i < n && ascii; ++i)
            ascii = from[i] < 0x80;
        if (ascii) {
            into.resize(n);
            char16_t *to = reinterpret_cast<char16_t *>(into.data());
            for (qsizetype i = 0; i < n; ++i) {
                const char16_t c = from[i];
                to[i] = c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
            }
        } else {
            into = path.toLower();
        }
        return uint32_t(qHash(QStringView(into)));
    }

    void Grow()
    {
        std::vector<TSlot> old(std::max<size_t>(64, Slots.size() * 2));
        old.swap(Slots);
        const size_t mask = Slots.size() - 1;
        for (const TSlot &slot : old) {
            if (slot.Index == Empty)
                continue;
            size_t at = slot.Hash & mask;
            while (Slots[at].Index != Empty)
                at = (at + 1) & mask;
            Slots[at] = slot;
        }
    }

    const QStringList &Paths;
    std::vector<TSlot> Slots;
    qsizetype Count = 0;
    QString Key;
    QString Other;
};

// Adapts the project's filters to the folder walk, which asks by file name.
void SetScanFilters(TCodeProjectScan &scan, const std::shared_ptr<const IProjectScanFilter> &f)
{
    scan.MatchFile = [f](const QString &name, int use) { return !f || f->MatchFile(name, use); };
    scan.MatchDirectory = [f](const QString &name, int use) {
        return !f || f->MatchDirectory(name, use);
    };
}

} // namespace

TCodeManager::TCodeManager(const QString &dataDir, QObject *parent)
    : QObject(parent)
    , Items(std::make_unique<TCodeItemManager>())
    , Parser(std::make_unique<TCodeParser>(Items.get()))
    , BuiltIns(std::make_unique<TCodeBuiltInDefinitions>(Items.get(), dataDir))
    , SyntaxChecker(std::make_unique<TSyntaxChecker>())
{
    SpareContainer = new TCodeFileContainer(Items.get());
    Parser->SetPhpVersion(1);
    BuiltIns->OnLoadError = [this](const QString &text) {
        if (OnLoadError)
            OnLoadError(text);
    };
    ReparseTimer.setInterval(1500);
    ReparseTimer.setSingleShot(true);
    connect(&ReparseTimer, &QTimer::timeout, this, [this] { RequeueCurrentFile(); });
    Thread = std::thread([this] { Execute(); });
}

TCodeManager::~TCodeManager()
{
    // The window side goes first.
    OnClosePopup = nullptr;
    OnPopupVisible = nullptr;
    OnHookEditor = nullptr;
    OnCurrentParsed = nullptr;
    OnLoadError = nullptr;
    StatusHandlers.clear();
    ReparseTimer.stop();
    SyntaxChecker.reset();
    ClearFiles();
    {
        std::lock_guard sync(SyncLock);
        Terminated = true;
    }
    SyncDone.notify_all();
    Wake();
    // The thread leaves its loop after the file in hand; a synchronized step it waits for
    // gives up on Terminated, so nothing here needs to run the event loop.
    if (Thread.joinable())
        Thread.join();
    {
        std::lock_guard lock(FreeingLock);
        FreeingStop = true;
    }
    FreeingWake.notify_all();
    if (FreeingThread.joinable())
        FreeingThread.join();
    // Dropped off the main thread with no event loop left to hand them over.
    FreeRecords(std::exchange(PostedToFree, {}));
    RecordsToFree = 0;
    for (TCodeFileRecord *record : Files) {
        delete record->Container;
        delete record;
    }
    Files.clear();
    delete SpareContainer;
    BuiltIns.reset();
    Parser.reset();
    Items.reset();
}

bool TCodeManager::IsMainThread() const
{
    return QThread::currentThread() == thread();
}

// ---- list (ListLock held) ----

int TCodeManager::IndexOfName(const QString &fileName) const
{
    for (size_t i = 0; i < Files.size(); ++i) {
        const TCodeFileRecord *r = Files[i];
        if (r->State != cfsRemoved && r->Container->FileName == fileName)
            return int(i);
    }
    return -1;
}

int TCodeManager::IndexOfEditor(TEditor editor) const
{
    if (!editor)
        return -1;
    for (size_t i = 0; i < Files.size(); ++i) {
        if (Files[i]->Editor == editor)
            return int(i);
    }
    return -1;
}

TCodeManager::TCodeFileRecord *TCodeManager::MakeRecord(const QString &fileName)
{
    auto *record = new TCodeFileRecord;
    record->Container = new TCodeFileContainer(Items.get());
    record->Container->FileName = fileName;
    return record;
}

TCodeManager::TCodeFileRecord *TCodeManager::NewRecord(const QString &fileName)
{
    TCodeFileRecord *record = MakeRecord(fileName);
    Files.insert(Files.begin(), record);
    return record;
}

void TCodeManager::MoveToFront(TCodeFileRecord *record)
{
    auto it = std::find(Files.begin(), Files.end(), record);
    if (it != Files.end())
        std::rotate(Files.begin(), it, it + 1);
}

void TCodeManager::UnsetCurrentEditorLocked(bool requeue, TEditor &unhooked)
{
    if (!CurrentFile)
        return;
    if (requeue && CurrentFile->State == cfsParsed)
        CurrentFile->State = cfsQueued;
    unhooked = CurrentFile->Editor;
    CurrentFile = nullptr;
}

void TCodeManager::RequeueLocked(TCodeFileRecord *record)
{
    if (!record)
        return;
    switch (record->State) {
    case cfsQueued:
    case cfsParsed:
        record->State = cfsQueued;
        MoveToFront(record);
        break;
    case cfsHeld:
    case cfsHeldStale: {
        const bool visible = OnPopupVisible && OnPopupVisible();
        record->State = visible ? cfsHeldStale : cfsQueued;
        MoveToFront(record);
        break;
    }
    case cfsParsing:
        // The parse under way may have read the text before the change this call is
        // for: its result goes back to the queue rather than standing as current.
        record->ChangedInParse = true;
        break;
    default:
        break;
    }
}

// ---- main-thread operations ----

void TCodeManager::UnhookLater(TEditor editor)
{
    if (!editor || !OnHookEditor)
        return;
    if (IsMainThread()) {
        OnHookEditor(editor, false);
        return;
    }
    Post([this, editor] {
        if (OnHookEditor)
            OnHookEditor(editor, false);
    });
}

void TCodeManager::FreeRecords(TRecordList records)
{
    if (records.empty())
        return;
    // Freeing items changes the item manager, which the parse may be using.
    std::lock_guard parse(ParseLock);
    for (TCodeFileRecord *record : records) {
        delete record->Container;
        delete record;
    }
}

void TCodeManager::FreeDroppedRecords(TRecordList records)
{
    if (records.empty())
        return;
    RecordsToFree += int(records.size());
    if (IsMainThread()) {
        StartFreeing(std::move(records));
        return;
    }
    {
        std::lock_guard list(ListLock);
        PostedToFree.insert(PostedToFree.end(), records.begin(), records.end());
    }
    Post([this] {
        TRecordList posted;
        {
            std::lock_guard list(ListLock);
            posted.swap(PostedToFree);
        }
        StartFreeing(std::move(posted));
    });
}

void TCodeManager::StartFreeing(TRecordList records)
{
    if (records.empty())
        return;
    // Nothing reaches these records any more: they left the list under ListLock, the
    // popup that listed their items closed first, and the parse never reads another
    // file's items. The item manager's registries take their own lock, so the parse
    // goes on meanwhile.
    {
        std::lock_guard lock(FreeingLock);
        ToFree.push_back(std::move(records));
        if (!FreeingThread.joinable())
            FreeingThread = std::thread([this] { FreeingLoop(); });
    }
    FreeingWake.notify_one();
}

void TCodeManager::TrimHeapsLater()
{
    {
        std::lock_guard lock(FreeingLock);
        if (FreeingStop)
            return;
        TrimWanted = true;
        if (!FreeingThread.joinable())
            FreeingThread = std::thread([this] { FreeingLoop(); });
    }
    FreeingWake.notify_one();
}

void TCodeManager::FreeingLoop()
{
    std::unique_lock lock(FreeingLock);
    const auto due = [this] { return FreeingStop || TrimWanted || !ToFree.empty(); };
    bool freed = false;
    for (;;) {
        // The memory of what was freed goes back to the system once nothing more was freed
        // for a while: until then a file closed and opened again reuses it.
        // The wait starts once the parse thread rests, and again after each of its runs.
        if (freed) {
            FreeingWake.wait(lock, [&] { return due() || !ParsesRun; });
            const auto wakes = [&] { return due() || ParsesRun; };
            if (!due() && !FreeingWake.wait_for(lock, TrimAfter, wakes)) {
                // The parse thread may be marking itself at work meanwhile: it takes the
                // trim's lock first, so it either starts after the trim or stops it here.
                lock.unlock();
                std::unique_lock trim(TrimLock);
                lock.lock();
                if (wakes())
                    continue;
                freed = false;
                lock.unlock();
                TrimCodeBlocks();
                // Also what the file's other copies (its text, its tree) took of the heaps.
                GiveBackFreeHeap();
                if (OnHeapsTrimmed)
                    OnHeapsTrimmed();
                trim.unlock();
                lock.lock();
                continue;
            }
        } else {
            FreeingWake.wait(lock, due);
        }
        // A trim asked for counts as something freed: the wait starts again.
        freed = freed || TrimWanted;
        TrimWanted = false;
        if (ToFree.empty() && !FreeingStop)
            continue;
        // Asked to stop, it still frees every batch handed over before.
        if (ToFree.empty())
            return;
        const TRecordList records = std::move(ToFree.front());
        ToFree.pop_front();
        lock.unlock();
        if (OnFreeingRecords)
            OnFreeingRecords();
        for (TCodeFileRecord *record : records) {
            delete record->Container;
            delete record;
        }
        RecordsToFree -= int(records.size());
        freed = true;
        lock.lock();
    }
}

void TCodeManager::SetTrimDelay(std::chrono::milliseconds delay)
{
    {
        std::lock_guard lock(FreeingLock);
        TrimAfter = delay;
    }
    FreeingWake.notify_one();
}

void TCodeManager::SetParsesRun(bool run)
{
    {
        std::lock_guard trim(TrimLock);
        std::lock_guard lock(FreeingLock);
        ParsesRun = run;
    }
    FreeingWake.notify_one();
}

void TCodeManager::Wake()
{
    {
        std::lock_guard lock(WakeLock);
        WakeSignalled = true;
    }
    WakeEvent.notify_one();
}

void TCodeManager::AddFile(const QString &fileName)
{
    if (OnClosePopup)
        OnClosePopup();
    {
        std::lock_guard list(ListLock);
        if (IndexOfName(fileName) >= 0)
            return;
        NewRecord(fileName);
    }
    Wake();
}

void TCodeManager::RemoveFile(const QString &fileName)
{
    if (OnClosePopup)
        OnClosePopup();
    TRecordList dropped;
    TEditor unhooked = nullptr;
    {
        std::lock_guard list(ListLock);
        int index = IndexOfName(fileName);
        if (index < 0) {
            // An unreadable file is skipped by name lookups; its removal frees it.
            for (size_t i = 0; i < Files.size(); ++i) {
                TCodeFileRecord *r = Files[i];
                if (r->State == cfsRemoved && !r->Removed && r->Container->FileName == fileName)
                    index = int(i);
            }
        }
        if (index < 0)
            return;
        TCodeFileRecord *record = Files[size_t(index)];
        if (record == CurrentFile)
            UnsetCurrentEditorLocked(true, unhooked);
        record->HasTreeState = false;
        if (record->State == cfsParsing) {
            record->State = cfsRemoved;
            record->Removed = true;
            record->Editor = nullptr;
        } else {
            Files.erase(Files.begin() + index);
            dropped.push_back(record);
        }
    }
    UnhookLater(unhooked);
    FreeDroppedRecords(std::move(dropped));
    Wake();
}

void TCodeManager::ClearFiles()
{
    if (OnClosePopup) {
        if (IsMainThread())
            OnClosePopup();
        else
            Post([this] {
                if (OnClosePopup)
                    OnClosePopup();
            });
    }
    TRecordList dropped;
    TEditor unhooked = nullptr;
    {
        std::lock_guard list(ListLock);
        ProjectFiles.clear();
        UnsetCurrentEditorLocked(false, unhooked);
        for (int i = int(Files.size()) - 1; i >= 0; --i) {
            TCodeFileRecord *record = Files[size_t(i)];
            record->HasTreeState = false;
            if (record->State == cfsParsing) {
                record->State = cfsRemoved;
                record->Removed = true;
                record->Editor = nullptr;
            } else if (record->State == cfsRemoved && record->Removed) {
                // the thread frees it
            } else {
                Files.erase(Files.begin() + i);
                dropped.push_back(record);
            }
        }
    }
    UnhookLater(unhooked);
    FreeDroppedRecords(std::move(dropped));
    Wake();
}

void TCodeManager::AttachEditor(const QString &fileName, TEditor editor, int kind)
{
    if (OnClosePopup)
        OnClosePopup();
    bool wake = false;
    {
        std::lock_guard list(ListLock);
        const int index = IndexOfName(fileName);
        if (index >= 0) {
            TCodeFileRecord *record = Files[size_t(index)];
            record->Editor = editor;
            record->EditorKind = kind;
            if (record->State == cfsParsed) {
                record->State = cfsQueued;
                wake = true;
            }
            record->HasTreeState = true;
        }
    }
    SyntaxChecker->RestartSyntaxCheck();
    if (wake)
        Wake();
}

void TCodeManager::DetachEditor(TEditor editor)
{
    TEditor unhooked = nullptr;
    {
        std::lock_guard list(ListLock);
        const int index = IndexOfEditor(editor);
        if (index >= 0) {
            TCodeFileRecord *record = Files[size_t(index)];
            if (record == CurrentFile)
                UnsetCurrentEditorLocked(true, unhooked);
            record->Editor = nullptr;
            record->EditorKind = -1;
            if (record->State == cfsParsed)
                record->State = cfsQueued;
            record->HasTreeState = false;
        }
    }
    if (unhooked) {
        ReparseTimer.stop();
        // The check in hand was of this editor's text.
        SyntaxChecker->RestartSyntaxCheck();
    }
    UnhookLater(unhooked);
    Wake();
}

void TCodeManager::EditorChanged(TEditor editor, int kind)
{
    bool restartTimer = false;
    bool wake = false;
    {
        std::lock_guard list(ListLock);
        const int index = IndexOfEditor(editor);
        if (index >= 0) {
            TCodeFileRecord *record = Files[size_t(index)];
            if (kind >= 0)
                record->EditorKind = kind;
            if (record == CurrentFile) {
                restartTimer = true;
            } else {
                if (record->State == cfsParsed)
                    record->State = cfsQueued;
                // A parse under way may have read the text before this change.
                if (record->State == cfsParsing)
                    record->ChangedInParse = true;
                MoveToFront(record);
                wake = true;
            }
        }
    }
    if (restartTimer) {
        ReparseTimer.stop();
        ReparseTimer.start();
        SyntaxChecker->RestartSyntaxCheck();
    }
    if (wake)
        Wake();
}

void TCodeManager::RenameFile(TEditor editor, const QString &newName)
{
    if (OnClosePopup)
        OnClosePopup();
    bool current = false;
    {
        std::lock_guard list(ListLock);
        const int index = IndexOfEditor(editor);
        if (index >= 0) {
            Files[size_t(index)]->Container->FileName = newName;
            Files[size_t(index)]->Walked = false;
            current = Files[size_t(index)] == CurrentFile;
        }
    }
    if (current && OnCurrentParsed)
        OnCurrentParsed();
}

bool TCodeManager::SetActiveEditor(TEditor editor)
{
    if (OnClosePopup)
        OnClosePopup();
    ReleaseHeldFiles();
    TEditor unhooked = nullptr;
    bool hooked = false;
    {
        std::lock_guard list(ListLock);
        if (CurrentFile && editor && CurrentFile->Editor == editor)
            return false;
        UnsetCurrentEditorLocked(true, unhooked);
        if (editor) {
            const int index = IndexOfEditor(editor);
            if (index >= 0) {
                CurrentFile = Files[size_t(index)];
                if (CurrentFile->State == cfsQueued)
                    MoveToFront(CurrentFile);
                hooked = true;
            }
        }
    }
    ReparseTimer.stop();
    SyntaxChecker->RestartSyntaxCheck();
    if (SyntaxChecker->OnCurrentChanged)
        SyntaxChecker->OnCurrentChanged();
    UnhookLater(unhooked);
    if (hooked && OnHookEditor)
        OnHookEditor(editor, true);
    if (OnCurrentParsed)
        OnCurrentParsed();
    Wake();
    return true;
}

TCodeManager::TEditor TCodeManager::CurrentEditor() const
{
    std::lock_guard list(ListLock);
    return CurrentFile ? CurrentFile->Editor : nullptr;
}

QString TCodeManager::CurrentFileName() const
{
    std::lock_guard list(ListLock);
    return CurrentFile ? CurrentFile->Container->FileName : QString();
}

void TCodeManager::RequeueCurrentFile()
{
    ReparseTimer.stop();
    {
        std::lock_guard list(ListLock);
        RequeueLocked(CurrentFile);
    }
    Wake();
}

bool TCodeManager::WaitForFile(const QString &fileName, int timeoutMs)
{
    const TCodeFileRecord *wanted = nullptr;
    {
        std::lock_guard list(ListLock);
        const int index = IndexOfName(fileName);
        if (index < 0)
            return false;
        wanted = Files[size_t(index)];
    }
    for (;;) {
        {
            std::lock_guard list(ListLock);
            if (std::find(Files.begin(), Files.end(), wanted) == Files.end())
                return false;
            if (wanted->State == cfsParsed)
                return true;
            if (wanted->State == cfsRemoved)
                return false;
        }
        if (timeoutMs < 0)
            return false;
        quint64 seen = 0;
        {
            std::lock_guard progress(ProgressLock);
            seen = ProgressCount;
        }
        // The thread waits for its synchronized steps: run ours, nothing else.
        if (IsMainThread())
            QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        // Woken by the thread's next step, not after a fixed pause: a list waits for a
        // small file's parse only as long as the parse takes.
        const auto started = std::chrono::steady_clock::now();
        {
            std::unique_lock progress(ProgressLock);
            ProgressEvent.wait_for(progress, std::chrono::milliseconds(10),
                                   [&] { return ProgressCount != seen || Terminated; });
        }
        timeoutMs -= qMax(1, int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - started)
                                     .count()));
    }
}

bool TCodeManager::WaitForCurrentFile(int timeoutMs)
{
    QString name;
    {
        std::lock_guard list(ListLock);
        if (!CurrentFile)
            return false;
        RequeueLocked(CurrentFile);
        name = CurrentFile->Container->FileName;
    }
    ReparseTimer.stop();
    Wake();
    return WaitForFile(name, timeoutMs);
}

void TCodeManager::ReleaseHeldFiles()
{
    bool wake = false;
    {
        std::lock_guard list(ListLock);
        for (TCodeFileRecord *record : Files) {
            if (record->State == cfsHeld) {
                record->State = cfsParsed;
            } else if (record->State == cfsHeldStale) {
                record->State = cfsQueued;
                wake = true;
            }
        }
    }
    if (wake)
        Wake();
}

void TCodeManager::ReadParsedFiles(const TRecordVisit &visit, bool hold)
{
    std::lock_guard list(ListLock);
    for (TCodeFileRecord *record : Files) {
        if (!CountsAsParsed(record->State))
            continue;
        if (hold && record->State == cfsParsed)
            record->State = cfsHeld;
        visit(*record, record == CurrentFile);
    }
}

void TCodeManager::ReadLastResults(const TRecordVisit &visit)
{
    std::lock_guard list(ListLock);
    for (TCodeFileRecord *record : Files) {
        if (record->State != cfsRemoved)
            visit(*record, record == CurrentFile);
    }
}

void TCodeManager::ReadCurrentFile(const std::function<void(TCodeFileContainer *)> &visit)
{
    std::lock_guard list(ListLock);
    if (CurrentFile && CountsAsParsed(CurrentFile->State))
        visit(CurrentFile->Container);
}

bool TCodeManager::ReadEditorFile(TEditor editor,
                                  const std::function<void(TCodeFileContainer *)> &visit)
{
    std::lock_guard list(ListLock);
    const int index = editor ? IndexOfEditor(editor) : -1;
    if (index < 0)
        return false;
    TCodeFileRecord *record = Files[size_t(index)];
    // Another file's change queues it at once; the current file's waits for the pause
    // before its parse.
    if (record->State != cfsParsed && record->State != cfsHeld)
        return false;
    if (record == CurrentFile && ReparseTimer.isActive())
        return false;
    visit(record->Container);
    return true;
}

// ---- project scan ----

void TCodeManager::LoadProjectFiles(const TProjectScanRequest &request)
{
    LoadBegins = true;
    Wake();
    ProjectScanCancelled = false;
    ClearFiles();
    // The walk runs without ListLock, so the window and the thread go on meanwhile; a
    // cancel keeps what was found so far.
    TCodeProjectScan scan;
    scan.StopFlag = &ProjectScanCancelled;
    SetScanFilters(scan, request.Filter);
    // The files to parse are listed as records while the walk goes on, at first a few dozen at a
    // time, so that the parse begins with the first ones instead of after the whole walk.
    // An editor may add, rename or drop a record between two batches, so each batch looks
    // at the records the walk did not make as they are then; those it made are known by
    // the paths it listed, which also keep one of the paths that differ only in case.
    TListedPaths listed(scan.ParseFiles);
    QSet<QString> present;
    std::vector<TCodeFileRecord *> batch;
    qsizetype taken = 0;
    const auto takeListed = [&] {
        {
            std::lock_guard list(ListLock);
            present.clear();
            for (const TCodeFileRecord *record : Files) {
                if (!record->Walked && record->State != cfsRemoved)
                    present.insert(record->Container->FileName);
            }
            batch.clear();
            for (; taken < scan.ParseFiles.size(); ++taken) {
                if (!listed.Insert(taken))
                    continue;
                const QString &path = scan.ParseFiles.at(taken);
                if (!present.contains(path)) {
                    TCodeFileRecord *record = MakeRecord(path);
                    record->Walked = true;
                    batch.push_back(record);
                }
            }
            // Each goes first, as NewRecord puts it: the batch in reverse order before the
            // rest, in one move of the list.
            Files.insert(Files.begin(), batch.rbegin(), batch.rend());
        }
        Wake();
    };
    scan.OnParseFile = [&] {
        if (scan.ParseFiles.size() - taken >= std::max<qsizetype>(64, taken / 8))
            takeListed();
    };
    for (const TProjectScanRequest::TRoot &root : request.Roots) {
        if (ProjectScanCancelled)
            break;
        if (root.ClassName == QLatin1String("TFSLocalDirectoryItem")) {
            scan.ScanFolder(root.Path, true); // nothing unless it is a folder
        } else if (root.ClassName == QLatin1String("TFSLocalFileItem")) {
            scan.AddFile(root.Path);
        }
    }
    takeListed();
    // One sort of the whole list, not an insertion per path, and out of the lock. The sort
    // is stable, so of the paths that differ only in case the one listed before stays, then
    // the first found.
    QStringList found = std::move(scan.ProjectFiles);
    SortFileNames(found);
    {
        std::lock_guard list(ListLock);
        if (ProjectFiles.isEmpty()) {
            ProjectFiles = std::move(found);
        } else {
            ProjectFiles += found;
            SortFileNames(ProjectFiles);
        }
        ProjectFiles.erase(std::unique(ProjectFiles.begin(), ProjectFiles.end(),
                                       [](const QString &a, const QString &b) {
                                           return compareFileNames(a, b) == 0;
                                       }),
                           ProjectFiles.end());
    }
    Wake();
}

QStringList TCodeManager::GetProjectFiles() const
{
    std::lock_guard list(ListLock);
    return ProjectFiles;
}

void TCodeManager::AddThreadStatusHandler(std::function<void(bool)> handler)
{
    StatusHandlers.push_back(std::move(handler));
}

void TCodeManager::EnumUserItems(
    const std::function<void(const QString &, const QList<TUserItemEntry> &)> &visit)
{
    std::lock_guard list(ListLock);
    for (TCodeFileRecord *record : Files) {
        if (!CountsAsParsed(record->State) || !record->Container->UserItems)
            continue;
        QList<TUserItemEntry> entries;
        for (const TProjectItemEntry &e : record->Container->UserItems->Entries) {
            TUserItemEntry u;
            u.Kind = e.Kind;
            u.Column = e.X;
            u.Line = e.Y;
            u.Text = QString::fromUtf8(e.Text);
            entries << u;
        }
        visit(record->Container->FileName, entries);
    }
}

// ---- settings ----

void TCodeManager::SetDataDir(const QString &dataDir)
{
    std::lock_guard parse(ParseLock);
    BuiltIns->DataDir = dataDir;
}

QString TCodeManager::DataDir()
{
    std::lock_guard parse(ParseLock);
    return BuiltIns->DataDir;
}

void TCodeManager::SetPhpVersion(int version)
{
    version = version == 0 ? 0 : 1;
    if (version == PhpVersion())
        return;
    // Items of the old built-ins may be on show.
    if (OnClosePopup)
        OnClosePopup();
    {
        std::lock_guard parse(ParseLock);
        Parser->SetPhpVersion(version);
        BuiltIns->SetPhpVersion(version);
    }
    if (Preloading)
        PreloadPhpBuiltIns();
}

int TCodeManager::PhpVersion() const
{
    return Parser->PhpVersion();
}

void TCodeManager::SetUserItemPrefixes(const QString &todo1, const QString &todo2,
                                       const QString &bug1, const QString &bug2)
{
    std::lock_guard settings(SettingsLock);
    TodoPrefix1 = todo1;
    TodoPrefix2 = todo2;
    BugPrefix1 = bug1;
    BugPrefix2 = bug2;
    UserItemScanStale = true;
}

const TCodeUserItemScan &TCodeManager::CurrentUserItemScan()
{
    QString todo1, todo2, bug1, bug2;
    {
        std::lock_guard settings(SettingsLock);
        if (UserItemScan && !UserItemScanStale)
            return *UserItemScan;
        UserItemScanStale = false;
        todo1 = TodoPrefix1;
        todo2 = TodoPrefix2;
        bug1 = BugPrefix1;
        bug2 = BugPrefix2;
    }
    UserItemScan = std::make_unique<TCodeUserItemScan>(todo1, todo2, bug1, bug2);
    return *UserItemScan;
}

void TCodeManager::SetWaitAfterFileChange(int ms)
{
    ReparseTimer.setInterval(std::max(0, ms));
}

void TCodeManager::SetPrepareCurrentResult(std::function<void(TCodeFileContainer *)> prepare)
{
    std::lock_guard settings(SettingsLock);
    PrepareCurrentResult = std::move(prepare);
}

void TCodeManager::SetThreadNice(int nice)
{
    ThreadNice = nice;
    Wake();
}

void TCodeManager::SetParseThreadCount(int count)
{
    ParseThreads = std::max(0, count);
}

int TCodeManager::ParseThreadCount() const
{
    const int count = ParseThreads;
    return count > 0 ? count : std::max(1, QThread::idealThreadCount());
}

void TCodeManager::PreloadPhpBuiltIns()
{
    Preloading = true;
    PreloadWanted = true;
    Wake();
}

void TCodeManager::LoadPhpBuiltInsAhead()
{
    std::lock_guard parse(ParseLock);
    if (BuiltIns->PhpBuiltIns ||
        !QFileInfo(QDir(BuiltIns->DataDir).filePath(QStringLiteral("xmlPhp.xml"))).isReadable())
        return;
    // The main thread tells the error, at the first use.
    auto report = std::move(BuiltIns->OnLoadError);
    BuiltIns->OnLoadError = [this](const QString &text) { PreloadError = text; };
    BuiltIns->LoadPhpBuiltIns(Parser->PhpVersion());
    BuiltIns->OnLoadError = std::move(report);
}

TCodePhpBuiltInContainer *TCodeManager::PhpBuiltIns()
{
    QString missing;
    QString loadError;
    {
        std::lock_guard parse(ParseLock);
        loadError = std::exchange(PreloadError, QString());
        if (!BuiltIns->PhpBuiltIns && !PhpDefinitionsMissingTold) {
            const QString path = QDir(BuiltIns->DataDir).filePath(QStringLiteral("xmlPhp.xml"));
            if (!QFileInfo(path).isReadable()) {
                PhpDefinitionsMissingTold = true;
                missing = path;
            }
        }
        BuiltIns->LoadPhpBuiltIns(Parser->PhpVersion());
    }
    if (!loadError.isEmpty() && OnLoadError)
        OnLoadError(loadError);
    // Without the file PHP completion lacks every built-in function: worth telling, once.
    if (!missing.isEmpty() && OnLoadError)
        OnLoadError(QStringLiteral("The built-in PHP definitions cannot be read from \"%1\"; "
                                   "PHP completion offers only the names of your files.")
                        .arg(QDir::toNativeSeparators(missing)));
    return BuiltIns->PhpBuiltIns;
}

TCodeJsBuiltInContainer *TCodeManager::JsBuiltIns()
{
    QString error;
    {
        std::lock_guard parse(ParseLock);
        if (!BuiltIns->JsBuiltIns) {
            // Told after the lock is left: the box runs an event loop.
            auto report = std::move(BuiltIns->OnLoadError);
            BuiltIns->OnLoadError = [&error](const QString &text) { error = text; };
            BuiltIns->LoadJsBuiltIns();
            BuiltIns->OnLoadError = std::move(report);
        }
    }
    if (!error.isEmpty() && OnLoadError)
        OnLoadError(error);
    return BuiltIns->JsBuiltIns;
}

// ---- inspection ----

int TCodeManager::StateOf(const QString &fileName) const
{
    std::lock_guard list(ListLock);
    const int index = IndexOfName(fileName);
    if (index >= 0)
        return Files[size_t(index)]->State;
    for (const TCodeFileRecord *r : Files) {
        if (r->Container->FileName == fileName)
            return r->State;
    }
    return -1;
}

QStringList TCodeManager::QueueOrder() const
{
    std::lock_guard list(ListLock);
    QStringList names;
    for (const TCodeFileRecord *r : Files)
        names << r->Container->FileName;
    return names;
}

bool TCodeManager::OtherFilesParsed() const
{
    std::lock_guard list(ListLock);
    for (const TCodeFileRecord *r : Files)
        if (r != CurrentFile && (r->State == cfsQueued || r->State == cfsParsing))
            return false;
    return true;
}

// ---- the parse thread ----

void TCodeManager::NoteProgress()
{
    {
        std::lock_guard progress(ProgressLock);
        ++ProgressCount;
    }
    ProgressEvent.notify_all();
}

void TCodeManager::Post(std::function<void()> work)
{
    {
        std::lock_guard post(PostLock());
        QMetaObject::invokeMethod(
            this,
            [work = std::move(work)] {
                {
                    std::lock_guard handOver(PostLock());
                }
                work();
            },
            Qt::QueuedConnection);
    }
    NoteProgress();
}

bool TCodeManager::Synchronize(const std::function<void()> &work)
{
    auto done = std::make_shared<bool>(false);
    if (Terminated)
        return false;
    std::unique_lock post(PostLock());
    QMetaObject::invokeMethod(
        this,
        [this, work, done] {
            {
                std::lock_guard handOver(PostLock());
            }
            if (!Terminated)
                work();
            {
                std::lock_guard sync(SyncLock);
                *done = true;
            }
            SyncDone.notify_all();
        },
        Qt::QueuedConnection);
    post.unlock();
    NoteProgress();
    std::unique_lock sync(SyncLock);
    SyncDone.wait(sync, [&] { return *done || Terminated; });
    return *done;
}

void TCodeManager::SetProcessState(TCodeProcessState state)
{
    ProcessState = state;
}

void TCodeManager::SetWorking(bool working)
{
    Working = working;
    if (Terminated)
        return;
    Synchronize([this, working] {
        // A failing indicator must not stop the others or the parse thread's report.
        for (const auto &handler : StatusHandlers) {
            try {
                handler(working);
            } catch (...) {
            }
        }
    });
}

void TCodeManager::ApplyThreadNice(int &appliedNice)
{
    const auto tid = id_t(syscall(SYS_gettid));
    if (const int nice = ThreadNice; nice != appliedNice) {
        // Without the privilege a thread cannot go back to a lower value; what it
        // has is kept, and the next wake tries again.
        setpriority(PRIO_PROCESS, tid, nice);
        appliedNice = getpriority(PRIO_PROCESS, tid);
    }
}

bool TCodeManager::NextDiskFiles(std::vector<TDiskParse> &batch, size_t limit)
{
    batch.clear();
    std::lock_guard list(ListLock);
    for (TCodeFileRecord *record : Files) {
        if (record->State != cfsQueued)
            continue;
        // A file in an editor is read on the main thread, and goes first when it is first.
        if (record->Editor)
            break;
        record->State = cfsParsing;
        TDiskParse job;
        job.Record = record;
        job.Name = record->Container->FileName;
        job.Kind = CodeStartKindOfName(job.Name, record->EditorKind);
        batch.push_back(job);
        if (batch.size() >= limit)
            break;
    }
    return !batch.empty();
}

TCodeManager::TDiskRead::~TDiskRead()
{
    if (FolderFd >= 0)
        ::close(FolderFd);
}

void TCodeManager::ParseDiskFile(TCodeParser &parser, TDiskParse &job,
                                 const TCodeUserItemScan &userItems, TDiskRead &read)
{
    qsizetype size = 0;
    if (!readWholeFile(job.Name, read, size))
        return;
    read.Lines.clear();
    DiskFileLineViews(read.Buffer.get(), size, read.Lines);
    const QByteArrayList &lines = read.Lines;
    job.Read = true;
    job.Result = new TCodeFileContainer(Items.get());
    job.Result->FileName = job.Name;
    try {
        parser.KeepLocals = false;
        parser.Parse(TVmWebStringLines(lines), job.Result, job.Kind);
    } catch (const EVelmoraError &) {
        // The parser recovers from what it knows; what it kept is used.
    }
    userItems.Scan(QByteArrayView(read.Buffer.get(), size), lines, job.Result);
    job.Result->DropLocals();
    job.Result->Pack();
}

void TCodeManager::ParseDiskFiles(std::vector<TDiskParse> &batch,
                                  const TCodeUserItemScan &userItems)
{
    SetProcessState(cpsProcessing);
    const int threads = ParseThreadCount();
    // The workers' parsers follow the parse thread's settings.
    int phpVersion = 0;
    {
        std::lock_guard parse(ParseLock);
        phpVersion = Parser->PhpVersion();
    }
    // The jobs stay where they are while the workers hold them.
    std::deque<TDiskParse> jobs(batch.begin(), batch.end());
    batch.clear();
    // The lock, its condition and the count of workers still running are shared with the
    // workers, which use them last: this call returns once none runs, while a worker may
    // still be leaving the lock.
    struct TWorkerSync
    {
        std::mutex Lock;
        std::condition_variable Changed;
        int Running = 0;
    };
    const auto sync = std::make_shared<TWorkerSync>();
    std::mutex &queueLock = sync->Lock;
    std::condition_variable &changed = sync->Changed;
    std::deque<TDiskParse *> waiting;
    std::vector<TDiskParse *> done;
    bool closed = false;
    // The queue is topped up below this many jobs, by twice as many: some milliseconds of
    // work for every worker, so that none runs dry while the parse thread waits for the
    // file list's lock, which the folder walk takes to add files, or for a merge.
    const size_t low = size_t(threads) * 32;
    constexpr size_t MaxFolderRun = 8;
    const size_t mergeAt = size_t(threads) * 16;
    int &running = sync->Running;
    running = threads;
    for (TDiskParse &job : jobs)
        waiting.push_back(&job);
    const int nice = ThreadNice;
    const size_t prefill = WorkerHeapPrefill(threads);
    Workers.Run(threads, [&, sync] {
        PrefillThreadHeap(prefill);
        int applied = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
        if (applied != nice)
            ApplyThreadNice(applied);
        {
            TNamePool names;
            // Each worker makes its own parser, all at once rather than one after
            // the other before the first starts. A project is read once: the parser
            // is not kept for the next.
            TCodeParser parser(Items.get());
            parser.SetPhpVersion(phpVersion);
            parser.SharedPool = &names.Texts;
            TDiskRead read;
            std::vector<TDiskParse *> run;
            std::unique_lock queue(queueLock);
            for (;;) {
                changed.wait(queue, [&] { return !waiting.empty() || closed; });
                if (waiting.empty())
                    break;
                // The files of one folder are taken together while the others have plenty
                // left: they are opened from the one folder, which each worker opened again
                // for nearly every file when the files of a folder went to all of them.
                run.assign(1, waiting.front());
                waiting.pop_front();
                const QString &first = run.front()->Name;
                const qsizetype folder = first.lastIndexOf(QLatin1Char('/')) + 1;
                while (run.size() < MaxFolderRun && waiting.size() > size_t(threads) * 4) {
                    const QString &next = waiting.front()->Name;
                    if (folder == 0 || next.lastIndexOf(QLatin1Char('/')) + 1 != folder ||
                        QStringView(next).first(folder) != QStringView(first).first(folder))
                        break;
                    run.push_back(waiting.front());
                    waiting.pop_front();
                }
                queue.unlock();
                read.ManyInFolder = run.size() >= 3;
                for (TDiskParse *job : run) {
                    if (Terminated)
                        break;
                    ParseDiskFile(parser, *job, userItems, read);
                    if (TCodeFileContainer *result = job->Result) {
                        names.ShareItems(result->Php);
                        names.ShareItems(result->Js);
                        names.ShareItems(result->Css);
                    }
                }
                queue.lock();
                done.insert(done.end(), run.begin(), run.end());
                // Only the parse thread waits for a result, and only for these: a
                // wake for each file cost more than the merge. It is woken out of the
                // lock, which it would otherwise wait for at once.
                if (done.size() >= mergeAt || (!closed && waiting.size() < low)) {
                    queue.unlock();
                    changed.notify_all();
                    queue.lock();
                }
            }
        }
        // The blocks this worker kept for itself go back to the pools: its thread waits for
        // the next load.
        ReleaseThreadCodeBlocks();
        std::lock_guard queue(sync->Lock);
        --sync->Running;
        sync->Changed.notify_all();
    });
    // The queue is topped up from the file list until a file in an editor is first or none
    // is left, and before results are merged: a merge waits for the main thread, and the
    // workers must not run dry meanwhile. Results go in several per worker at a time, since
    // each merge is a round trip to the main thread.
    std::unique_lock queue(queueLock);
    for (;;) {
        changed.wait_for(queue, std::chrono::milliseconds(20), [&] {
            return done.size() >= mergeAt || running == 0 ||
                   (!closed && waiting.size() < low);
        });
        std::vector<TDiskParse *> finished;
        finished.swap(done);
        const bool topUp = !closed && waiting.size() < low;
        const bool over = running == 0;
        queue.unlock();
        if (topUp) {
            std::vector<TDiskParse> more;
            const bool found = !Terminated && NextDiskFiles(more, low * 2);
            queue.lock();
            if (found) {
                for (TDiskParse &job : more) {
                    jobs.push_back(job);
                    waiting.push_back(&jobs.back());
                }
            } else {
                closed = true;
            }
            changed.notify_all();
            queue.unlock();
        }
        if (!finished.empty())
            MergeDiskFiles(finished);
        queue.lock();
        if (over && done.empty())
            break;
    }
    queue.unlock();
    // What the workers left free in their heaps is kept for the next load: handing it back
    // (malloc_trim) gave back under 2 MB of a load of 5,000 files, and took the load's
    // end 10 to 80 ms, a look at every free block of every heap.
    SetProcessState(cpsEnd);
}

void TCodeManager::MergeDiskFiles(const std::vector<TDiskParse *> &jobs)
{
    std::vector<TCodeFileContainer *> unused;
    bool refresh = false;
    Synchronize([this, &jobs, &unused, &refresh] {
        std::lock_guard list(ListLock);
        for (TDiskParse *job : jobs) {
            TCodeFileRecord *record = job->Record;
            if (record->State != cfsParsing || record->Removed || Terminated)
                continue;
            // Once out of the parsing state the record is the main thread's, which may
            // drop it as soon as the lock is left: this thread does not read it again.
            job->Record = nullptr;
            if (!job->Read) {
                record->State = cfsRemoved;
                continue;
            }
            if (record->Editor) {
                // Opened while it was read from disk: the editor's text counts.
                record->State = cfsQueued;
                continue;
            }
            unused.push_back(record->Container);
            job->Result->FileName = record->Container->FileName;
            record->Container = job->Result;
            job->Result = nullptr;
            record->State = cfsParsed;
            refresh = refresh || record == CurrentFile;
        }
    });
    if (refresh)
        Synchronize([this] {
            if (OnCurrentParsed)
                OnCurrentParsed();
        });
    if (OnDiskFilesMerged)
        OnDiskFilesMerged();
    TRecordList dropped;
    {
        // What was not handed over is still this thread's: removed records, and every
        // record when the manager is going.
        std::lock_guard list(ListLock);
        for (TDiskParse *job : jobs) {
            TCodeFileRecord *record = job->Record;
            if (!record) {
                // handed over above
            } else if (record->Removed) {
                Files.erase(std::find(Files.begin(), Files.end(), record));
                dropped.push_back(record);
            } else if (record->State == cfsParsing) {
                record->State = cfsQueued;
            }
            if (job->Result) {
                unused.push_back(job->Result);
                job->Result = nullptr;
            }
        }
    }
    {
        std::lock_guard parse(ParseLock);
        for (TCodeFileContainer *container : unused)
            delete container;
    }
    FreeRecords(std::move(dropped));
}

bool TCodeManager::HasQueuedFile() const
{
    std::lock_guard list(ListLock);
    return std::any_of(Files.begin(), Files.end(), [](const TCodeFileRecord *record) {
        return record->State == cfsQueued;
    });
}

bool TCodeManager::NextFile()
{
    std::lock_guard list(ListLock);
    ParsingRecord = nullptr;
    ParsingName.clear();
    for (TCodeFileRecord *record : Files) {
        if (record->State == cfsQueued) {
            record->State = cfsParsing;
            ParsingRecord = record;
            ParsingName = record->Container->FileName;
            return true;
        }
    }
    return false;
}

namespace {
template <typename MakeLine> QByteArrayList splitEditorText(const QByteArray &text, MakeLine make)
{
    QByteArrayList lines;
    lines.reserve(text.size() / 32 + 1); // about the bytes of a line of code
    const char *p = text.constData();
    const qsizetype n = text.size();
    qsizetype start = 0;
    if (!std::memchr(p, '\r', size_t(n))) {
        // Nearly every text breaks its lines with LF alone: found by a vector search.
        while (const void *lf = std::memchr(p + start, '\n', size_t(n - start))) {
            const qsizetype i = static_cast<const char *>(lf) - p;
            lines.append(make(p + start, i - start));
            start = i + 1;
        }
        lines.append(make(p + start, n - start));
        return lines;
    }
    for (qsizetype i = 0; i < n; ++i) {
        const char c = p[i];
        if (c != '\n' && c != '\r')
            continue;
        lines.append(make(p + start, i - start));
        if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    lines.append(make(p + start, n - start));
    return lines;
}
} // namespace

QByteArrayList TCodeManager::EditorTextLines(const QByteArray &text)
{
    return splitEditorText(text, [](const char *p, qsizetype n) { return QByteArray(p, n); });
}

QByteArrayList TCodeManager::EditorTextLineViews(const QByteArray &text)
{
    return splitEditorText(text, QByteArray::fromRawData);
}

void TCodeManager::Execute()
{
    // Named so that its priority can be found among the process's threads.
    pthread_setname_np(pthread_self(), "TCodeManager");
    int appliedNice = getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
    while (!Terminated) {
        {
            std::unique_lock lock(WakeLock);
            WakeEvent.wait_for(lock, std::chrono::milliseconds(1000),
                               [this] { return WakeSignalled || Terminated; });
            if (!WakeSignalled)
                continue;
            WakeSignalled = false;
        }
        if (Terminated)
            break;
        ApplyThreadNice(appliedNice);
        SetParsesRun(true);
        if (LoadBegins.exchange(false)) {
            // What the parse of a project's files needs is made while the walk lists the
            // first of them.
            CurrentUserItemScan();
            // Woken for this alone: the load's files wake the thread again.
            if (!PreloadWanted && !HasQueuedFile()) {
                SetParsesRun(false);
                continue;
            }
        }
        const TCodeUserItemScan *userItems = &CurrentUserItemScan();
        if (PreloadWanted.exchange(false)) {
            // Before the status handlers are told: that step waits for the main thread,
            // which may be busy making the window the built-ins are read for.
            Working = true;
            LoadPhpBuiltInsAhead();
        }
        SetWorking(true);
        std::vector<TDiskParse> batch;
        for (;;) {
            if (Terminated)
                break;
            // A pause after each file asks for one file at a time.
            if (ThreadWaitAfterProcess <= 0 &&
                NextDiskFiles(batch, size_t(ParseThreadCount()) * 16)) {
                ParseDiskFiles(batch, *userItems);
                continue;
            }
            if (!NextFile())
                break;
            SetProcessState(cpsBegin);
            TCodeFileRecord *record = ParsingRecord;
            bool hasEditor = false;
            int kind = 0;
            {
                std::lock_guard list(ListLock);
                hasEditor = record->Editor != nullptr;
                kind = CodeStartKindOfName(ParsingName, record->EditorKind);
            }
            QByteArrayList lines;
            // An editor's whole text, kept while the parse reads its lines in place: one
            // block for a large file, not one per line.
            QByteArray text;
            int outcome = cfsRemoved;
            if (hasEditor) {
                // 1 copied, 0 parts remain, -1 not copied.
                int copied = -1;
                bool whole = false;
                TEditorTextCopy parts;
                do {
                    copied = -1;
                    // Between two parts the window goes on with its other events.
                    Synchronize([this, record, &lines, &text, &parts, &copied, &whole] {
                        TEditor editor = nullptr;
                        {
                            std::lock_guard list(ListLock);
                            if (record->State == cfsParsing)
                                editor = record->Editor;
                        }
                        if (!editor)
                            return;
                        if (OnCopyEditorTextPart) {
                            copied = OnCopyEditorTextPart(editor, parts);
                            whole = true;
                        } else if (OnGetEditorText) {
                            copied = OnGetEditorText(editor, text) ? 1 : -1;
                            whole = true;
                        } else if (OnGetEditorLines) {
                            copied = OnGetEditorLines(editor, lines) ? 1 : -1;
                        }
                    });
                } while (copied == 0 && !Terminated);
                if (copied == 1 && parts.Started)
                    text = std::move(parts.Text);
                if (copied == 1 && whole)
                    lines = EditorTextLineViews(text);
                outcome = copied == 1 ? cfsParsing : cfsQueued;
            } else {
                QFile file;
                const int fd =
                    OpenRegularFile(AT_FDCWD, QFile::encodeName(ParsingName).constData());
                if (fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
                    lines = TVmWebStringLines::FromText(file.readAll()).Lines;
                    outcome = cfsParsing;
                } else if (fd >= 0) {
                    ::close(fd);
                }
            }
            if (outcome == cfsParsing) {
                SetProcessState(cpsProcessing);
                std::lock_guard parse(ParseLock);
                SpareContainer->FileName = ParsingName;
                try {
                    Parser->KeepLocals = hasEditor;
                    Parser->Parse(TVmWebStringLines(lines), SpareContainer, kind);
                } catch (const EVelmoraError &) {
                    // The parser recovers from what it knows; what it kept is used.
                }
                userItems->Scan(lines, SpareContainer);
                if (!hasEditor) {
                    SpareContainer->DropLocals();
                    SpareContainer->Pack();
                }
                bool current = false;
                {
                    std::lock_guard list(ListLock);
                    current = record == CurrentFile;
                }
                std::function<void(TCodeFileContainer *)> prepare;
                if (current) {
                    std::lock_guard settings(SettingsLock);
                    prepare = PrepareCurrentResult;
                }
                if (prepare)
                    prepare(SpareContainer);
            } else {
                SetProcessState(cpsFailed);
            }
            TRecordList dropped;
            {
                std::lock_guard list(ListLock);
                if (record->Removed) {
                    Files.erase(std::find(Files.begin(), Files.end(), record));
                    dropped.push_back(record);
                    outcome = cfsRemoved;
                } else if (outcome == cfsQueued) {
                    record->State = cfsQueued;
                    Files.erase(std::find(Files.begin(), Files.end(), record));
                    Files.push_back(record);
                } else if (outcome == cfsRemoved) {
                    record->State = cfsRemoved;
                }
            }
            if (outcome != cfsParsing)
                NoteProgress();
            if (outcome == cfsParsing && !Terminated) {
                bool refresh = false;
                bool swapped = false;
                Synchronize([this, record, &refresh, &swapped] {
                    std::lock_guard list(ListLock);
                    if (record->State != cfsParsing || record->Removed)
                        return;
                    const QString name = record->Container->FileName;
                    std::swap(SpareContainer, record->Container);
                    record->Container->FileName = name;
                    // Text changed since it was read is parsed again.
                    record->State = record->ChangedInParse ? cfsQueued : cfsParsed;
                    record->ChangedInParse = false;
                    refresh = record == CurrentFile;
                    swapped = true;
                });
                if (refresh)
                    Synchronize([this] {
                        if (OnCurrentParsed)
                            OnCurrentParsed();
                    });
                // The copies of a large text and what its parse and the explorer's lists
                // made on the way lie free in the heaps now.
                if (swapped && hasEditor && TextBytes(lines) >= TrimHeapsTextBytes)
                    TrimHeapsLater();
                // Once swapped in, the record is the main thread's. Otherwise it is still
                // this thread's: removed while the result waited, or the manager is going.
                if (!swapped) {
                    std::lock_guard list(ListLock);
                    if (record->Removed) {
                        Files.erase(std::find(Files.begin(), Files.end(), record));
                        dropped.push_back(record);
                    }
                }
            }
            {
                std::lock_guard list(ListLock);
                ParsingRecord = nullptr;
            }
            {
                // The spare holds the old result now, or a result nobody took.
                std::lock_guard parse(ParseLock);
                SpareContainer->Clear();
                SpareContainer->FileName.clear();
            }
            FreeRecords(std::move(dropped));
            SetProcessState(cpsEnd);
            if (const int pause = ThreadWaitAfterProcess; pause > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        }
        // The blocks the thread kept for itself go back to the pools while it waits: kept,
        // they were spread over most of the pools' regions, and a closed file's regions
        // could not go back to the system.
        ReleaseThreadCodeBlocks();
        SetParsesRun(false);
        SetWorking(false);
    }
}
