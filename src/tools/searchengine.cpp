#include "tools/searchengine.h"

#include "base/documenttext.h"
#include "base/idocumentfile.h"
#include "base/regularfile.h"
#include "base/safefile.h"
#include "tools/searcheditor.h"
#include "tools/searchmatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
enum Mode { mFind = 1, mFindAll, mReplace, mReplaceAll, mFindNext, mFindPrevious };

struct TPoint
{
    int line = 0;
    int column = 0;
};

bool before(const TPoint &a, const TPoint &b)
{
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// The version-control folders a folder search never enters.
bool isVcsFolder(const QString &name)
{
    for (const char *vcs : {"CVS", ".svn", ".git", ".hg"})
        if (name.compare(QLatin1String(vcs), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Calls found with the folder (ending in "/") and the name of each file.
void walk(const QString &folder, bool includeSubDir, const std::atomic<bool> *cancelled,
          const std::function<void(const QString &, const QString &)> &found)
{
    // The folder is read by its entries' types, without a stat of each file:
    // a large tree is walked in a fraction of the time.
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    struct Entry
    {
        QString name;
        bool isDir;
    };
    std::vector<Entry> entries;
    while (const dirent *e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st;
            if (::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            type = S_ISDIR(st.st_mode) ? DT_DIR : S_ISREG(st.st_mode) ? DT_REG : DT_UNKNOWN;
        }
        // Links are not followed (a link loop would never end), and devices,
        // pipes and sockets are no text files.
        if (type == DT_DIR || type == DT_REG)
            entries.push_back({QFile::decodeName(e->d_name), type == DT_DIR});
    }
    ::closedir(dir);
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.name < b.name; });
    QString prefix = folder;
    if (prefix.size() > 1 && prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    for (const Entry &entry : entries) {
        if (cancelled && *cancelled)
            return;
        if (!entry.isDir)
            found(prefix, entry.name);
        else if (includeSubDir && !isVcsFolder(entry.name))
            walk(prefix + entry.name, includeSubDir, cancelled, found);
    }
}

// Reads a regular file whole into buffer, which keeps its memory from file to
// file; name is taken in folder (a descriptor, or AT_FDCWD). False when it
// cannot be read or is no regular file. A NUL byte in the first block of a file
// without a UTF-16 mark makes it binary, and the rest is not read.
bool readLocalFile(int folder, const QString &name, QByteArray &buffer, qsizetype *size,
                   bool *binary)
{
    *binary = false;
    // A named pipe that took a listed file's place would hold the search, and Cancel with it.
    struct stat st;
    const int fd = OpenRegularFile(folder, QFile::encodeName(name).constData(), &st);
    if (fd < 0)
        return false;
    size_t capacity = size_t(buffer.size());
    const auto grow = [&](size_t want, size_t keep) {
        if (keep > 0)
            buffer.resize(qsizetype(want));
        else
            buffer = QByteArray(qsizetype(want), Qt::Uninitialized);
        capacity = want;
    };
    // One byte more than the file's size: a file that grew is seen to.
    const size_t want = size_t(st.st_size) + 1;
    if (capacity < want)
        grow(std::max(want, capacity * 2), 0);
    constexpr size_t firstBlock = 65536;
    size_t have = 0;
    for (;;) {
        if (have == capacity)
            grow(capacity * 2, have);
        const size_t room = have == 0 ? std::min(capacity, firstBlock) : capacity - have;
        const ssize_t got = ::read(fd, buffer.data() + have, room);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ::close(fd);
            return false;
        }
        const bool first = have == 0;
        have += size_t(got);
        // A short read of the whole size is the end: no read to hear it again.
        if (got == 0 || (have < capacity && have >= size_t(st.st_size)))
            break;
        if (first && have >= 2 && std::memcmp(buffer.data(), "\xFF\xFE", 2) != 0 &&
            std::memcmp(buffer.data(), "\xFE\xFF", 2) != 0 && std::memchr(buffer.data(), 0, have)) {
            *binary = true;
            break;
        }
    }
    ::close(fd);
    *size = qsizetype(have);
    return true;
}

// The first place of needle in [p, p + n), or nullptr. Sixteen places at a
// time are tried by the needle's first and last bytes; only where both agree
// is the rest compared.
const char *findBytes(const char *p, size_t n, const char *needle, size_t m)
{
    if (m == 1)
        return static_cast<const char *>(std::memchr(p, needle[0], n));
#if defined(__SSE2__)
    if (m >= 2 && n >= m) {
        const __m128i first = _mm_set1_epi8(needle[0]);
        const __m128i last = _mm_set1_epi8(needle[m - 1]);
        size_t i = 0;
        for (; i + m - 1 + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + m - 1));
            auto mask = unsigned(_mm_movemask_epi8(
                _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
            while (mask) {
                const unsigned bit = unsigned(__builtin_ctz(mask));
                if (std::memcmp(p + i + bit + 1, needle + 1, m - 2) == 0)
                    return p + i + bit;
                mask &= mask - 1;
            }
        }
        for (; i + m <= n; ++i)
            if (p[i] == needle[0] && std::memcmp(p + i + 1, needle + 1, m - 1) == 0)
                return p + i;
        return nullptr;
    }
#endif
    return static_cast<const char *>(::memmem(p, n, needle, m));
}

// findBytes without regard to ASCII case; needle is in lower case. Candidates
// are picked by the needle's first and last bytes, sixteen places at a time.
const char *findBytesNoCase(const char *p, size_t n, const char *needle, size_t m)
{
    const auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c | 0x20) : c; };
    const auto same = [&](const char *at) {
        for (size_t k = 0; k < m; ++k)
            if (fold(at[k]) != needle[k])
                return false;
        return true;
    };
    size_t i = 0;
#if defined(__SSE2__)
    if (n >= m) {
        // A letter's byte is compared with bit 5 set, which makes an upper-case
        // ASCII letter lower case and no other byte a letter.
        const auto bit = [](char c) { return char(c >= 'a' && c <= 'z' ? 0x20 : 0); };
        const __m128i first = _mm_set1_epi8(needle[0]);
        const __m128i firstBit = _mm_set1_epi8(bit(needle[0]));
        const __m128i last = _mm_set1_epi8(needle[m - 1]);
        const __m128i lastBit = _mm_set1_epi8(bit(needle[m - 1]));
        for (; i + m - 1 + 16 <= n; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i + m - 1));
            auto mask = unsigned(
                _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstBit), first),
                                                _mm_cmpeq_epi8(_mm_or_si128(b, lastBit), last))));
            while (mask) {
                const unsigned at = unsigned(__builtin_ctz(mask));
                if (same(p + i + at))
                    return p + i + at;
                mask &= mask - 1;
            }
        }
    }
#endif
    for (; i + m <= n; ++i)
        if (same(p + i))
            return p + i;
    return nullptr;
}

const char *findPiece(const char *p, size_t n, QByteArrayView needle, bool caseless)
{
    return caseless ? findBytesNoCase(p, n, needle.data(), size_t(needle.size()))
                    : findBytes(p, n, needle.data(), size_t(needle.size()));
}

enum TBytesKind { bytesBinary, bytesUtf8, bytesOther };

// What a file's bytes are: binary with a NUL byte (unless nulIsText, as in a
// document), else UTF-8 when every sequence is well formed (no overlong form,
// surrogate or code point past U+10FFFF: what the decoder accepts), else other
// text. One pass, sixteen bytes of ASCII at a time.
TBytesKind classifyBytes(const char *data, size_t n, bool nulIsText = false)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    size_t i = 0;
    while (i < n) {
#if defined(__SSE2__)
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
            const int nul =
                nulIsText ? 0 : _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128()));
            if (_mm_movemask_epi8(v) | nul)
                break;
        }
        if (i >= n)
            break;
#endif
        const unsigned char b = p[i];
        if (b == 0 && !nulIsText)
            return bytesBinary;
        if (b < 0x80) {
            ++i;
            continue;
        }
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        }
        bool wellFormed = length > 0 && i + length <= n && p[i + 1] >= low && p[i + 1] <= high;
        for (size_t k = 2; wellFormed && k < length; ++k)
            wellFormed = (p[i + k] & 0xC0) == 0x80;
        if (!wellFormed)
            return !nulIsText && std::memchr(p + i, 0, n - i) ? bytesBinary : bytesOther;
        i += length;
    }
    return bytesUtf8;
}

// The line feeds in [p, p + n), eight bytes at a time.
qsizetype countLineFeeds(const char *p, qsizetype n)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 low7 = 0x7F7F7F7F7F7F7F7FULL;
    qsizetype count = 0;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        const quint64 x = word ^ (ones * '\n');
        // The high bit of each byte that is zero, exactly.
        const quint64 zero = ~(((x & low7) + low7) | x | low7);
        // One bit per such byte, at its lowest place: their sum in the top byte.
        count += qsizetype(((zero >> 7) * ones) >> 56);
    }
    for (; i < n; ++i)
        count += p[i] == '\n';
    return count;
}

// Whether [p, p + n) is plain ASCII, eight bytes at a time.
bool isAscii(const char *p, qsizetype n)
{
    qsizetype i = 0;
    quint64 any = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, 8);
        any |= word;
    }
    for (; i < n; ++i)
        any |= quint64(static_cast<unsigned char>(p[i]));
    return (any & 0x8080808080808080ULL) == 0;
}

// The UTF-16 units of well-formed UTF-8 bytes: one for each byte that starts a
// character, and one more for each character beyond U+FFFF (a four-byte one).
qsizetype utf16Units(const char *p, qsizetype n)
{
    qsizetype units = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        units += (b & 0xC0) != 0x80;
        units += b >= 0xF0;
    }
    return units;
}

// Whether the character of well-formed UTF-8 bytes that ends before at (or
// starts at at) ends a whole word. Beyond ASCII only U+00A7, U+00B0 and U+00B4
// are delimiters: two bytes, C2 and the code itself.
bool isDelimiterCode(unsigned char code)
{
    return code == 0xA7 || code == 0xB0 || code == 0xB4;
}
bool delimiterBefore(QByteArrayView bytes, qsizetype at)
{
    if (at == 0)
        return true;
    const auto b = static_cast<unsigned char>(bytes[at - 1]);
    if (b < 0x80)
        return TSearchMatcher::IsWordDelimiter(QLatin1Char(char(b)));
    return at >= 2 && static_cast<unsigned char>(bytes[at - 2]) == 0xC2 && isDelimiterCode(b);
}
bool delimiterAt(QByteArrayView bytes, qsizetype at)
{
    if (at >= bytes.size())
        return true;
    const auto b = static_cast<unsigned char>(bytes[at]);
    if (b < 0x80)
        return TSearchMatcher::IsWordDelimiter(QLatin1Char(char(b)));
    return b == 0xC2 && at + 1 < bytes.size() &&
           isDelimiterCode(static_cast<unsigned char>(bytes[at + 1]));
}

// From this size a file of hit lines is kept whole rather than copied out.
constexpr qsizetype kAdoptSize = 65536;

const char kLineSeparatorUtf8[] = "\xE2\x80\xA8";

// The lines of a UTF-8 text with the breaks a document splits at: CR LF, LF,
// CR and U+2028 (the editor's lines end at the first three only: without
// separatorBreaks). The first line starts at begin and has the number firstLine.
class TUtf8Lines
{
public:
    TUtf8Lines(const char *data, qsizetype size, qsizetype begin, int firstLine = 0,
               bool separatorBreaks = true)
        : m_data(data)
        , m_size(size)
        , m_start(begin)
        , m_line(firstLine)
        , m_separatorBreaks(separatorBreaks)
    {
        m_onlyLineFeeds = !std::memchr(data + begin, '\r', size_t(size - begin)) &&
                          !(separatorBreaks &&
                            findBytes(data + begin, size_t(size - begin), kLineSeparatorUtf8, 3));
    }

    // Moves to the line that holds the byte at (at or after the current line's
    // start); its number, its start and its end before the break.
    void MoveTo(qsizetype at)
    {
        if (m_onlyLineFeeds) {
            const qsizetype skipped = countLineFeeds(m_data + m_start, at - m_start);
            if (skipped > 0) {
                m_line += int(skipped);
                m_start = static_cast<const char *>(
                              ::memrchr(m_data + m_start, '\n', size_t(at - m_start))) -
                          m_data + 1;
            }
            const void *end = std::memchr(m_data + at, '\n', size_t(m_size - at));
            m_end = end ? static_cast<const char *>(end) - m_data : m_size;
            m_breakLength = end ? 1 : 0;
            return;
        }
        for (;;) {
            findBreak();
            if (m_end > at || m_breakLength == 0)
                return;
            m_start = m_end + m_breakLength;
            ++m_line;
        }
    }
    // Moves past the current line; false at the end of the text.
    bool Next()
    {
        if (m_breakLength == 0)
            return false;
        m_start = m_end + m_breakLength;
        ++m_line;
        return m_start < m_size;
    }
    int Line() const { return m_line; }
    qsizetype Start() const { return m_start; }
    qsizetype End() const { return m_end; }

private:
    void findBreak()
    {
        // Each kind of break is looked for once up to its next place, which is kept
        // until the lines pass it: a text of one kind of break is read once, not
        // once a line.
        const auto next = [this](qsizetype &kept, auto &&find) {
            if (kept < m_start) {
                const char *at = find(m_data + m_start, size_t(m_size - m_start));
                kept = at ? at - m_data : m_size;
            }
            return kept;
        };
        const qsizetype lf = next(m_nextLf, [](const char *p, size_t n) {
            return static_cast<const char *>(std::memchr(p, '\n', n));
        });
        const qsizetype cr = next(m_nextCr, [](const char *p, size_t n) {
            return static_cast<const char *>(std::memchr(p, '\r', n));
        });
        const qsizetype ls =
            !m_separatorBreaks ? m_size : next(m_nextLs, [](const char *p, size_t n) {
                return findBytes(p, n, kLineSeparatorUtf8, 3);
            });
        m_end = std::min({lf, cr, ls});
        m_breakLength = m_end == m_size                                                  ? 0
                        : m_end == ls                                                    ? 3
                        : m_end == cr && m_end + 1 < m_size && m_data[m_end + 1] == '\n' ? 2
                                                                                         : 1;
    }

    const char *m_data;
    qsizetype m_size;
    qsizetype m_start;
    qsizetype m_end = 0;
    int m_breakLength = 0;
    int m_line = 0;
    bool m_separatorBreaks = true;
    bool m_onlyLineFeeds = true;
    qsizetype m_nextLf = -1;
    qsizetype m_nextCr = -1;
    qsizetype m_nextLs = -1;
};

// The threads a local find in files runs on. Files read from the cache are
// copied more than they are searched, so past a few threads more only cost
// processor time (copies through colder caches, memory of their own); and on a
// busy machine each thread takes a processor other work is waiting for.
int automaticThreads()
{
    const int processors = QThread::idealThreadCount();
    int idle = processors;
    double load = 0;
    if (::getloadavg(&load, 1) == 1)
        idle = processors - int(load + 0.5);
    return qBound(1, idle, 4);
}

bool wildcardAt(const QString &name, qsizetype n, const QString &mask, qsizetype m)
{
    while (m < mask.size()) {
        const QChar c = mask.at(m);
        if (c == QLatin1Char('*')) {
            for (qsizetype k = n; k <= name.size(); ++k)
                if (wildcardAt(name, k, mask, m + 1))
                    return true;
            return false;
        }
        if (n >= name.size() || (c != QLatin1Char('?') && c != name.at(n)))
            return false;
        ++n;
        ++m;
    }
    return n == name.size();
}
} // namespace

TVmWebSearchEngine::TVmWebSearchEngine() = default;
TVmWebSearchEngine::~TVmWebSearchEngine() = default;

bool TVmWebSearchEngine::Execute(int mode)
{
    ReplacedCount = 0;
    ChangedDocCount = 0;
    m_mode = mode;
    m_results.Clear();
    ErrorText.clear();
    UntouchedFiles.clear();
    ChangedFiles.clear();
    ChangedDocuments.clear();
    if (Settings.searchText.isEmpty() || mode < mFind || mode > mFindPrevious)
        return false;
    const TSearchMatcher matcher(Settings.searchText, Settings.searchMethod, Settings.caseSensitivy,
                                 Settings.wholeWordsOnly);
    if (!matcher.IsValid()) {
        ErrorText = matcher.ErrorText();
        return false;
    }

    if (mode == mFindAll || mode == mReplaceAll) {
        switch (Settings.searchScope) {
        case 0:
        case 1:
        case 2: {
            TSearchEngineCurrentDoc doc;
            if (OnGetCurrentDoc)
                OnGetCurrentDoc(doc);
            if (doc.Edit)
                searchEditor(doc.FileName, doc.Edit, matcher);
            break;
        }
        case 3: {
            QList<QPair<QString, ISearchEditor *>> docs;
            if (OnGetAllDocs)
                OnGetAllDocs([&docs](const QString &name, ISearchEditor *edit) {
                    docs.append({name, edit});
                });
            for (const auto &doc : docs)
                if (doc.second)
                    searchEditor(doc.first, doc.second, matcher);
            break;
        }
        case 4:
        case 5: {
            QStringList projectFiles;
            if (Settings.searchScope == 4) {
                if (OnGetProjectFiles)
                    OnGetProjectFiles(projectFiles);
            } else if (DocumentFiles::IsRemoteName(Settings.directoryPath)) {
                if (!OnListRemoteFolder || !OnReadRemoteFile || !OnWriteRemoteFile) {
                    ErrorText = QStringLiteral("The folder \"%1\" cannot be reached.")
                                    .arg(Settings.directoryPath);
                    return false;
                }
            } else if (!QFileInfo(Settings.directoryPath).isDir()) {
                ErrorText =
                    QStringLiteral("The folder \"%1\" does not exist.").arg(Settings.directoryPath);
                return false;
            }
            // A file open as a document is searched in its editor: the user's text,
            // saved or not, is what a replace changes (as one undo step), and the
            // file is never rewritten behind the editor's back.
            QHash<QString, ISearchEditor *> open;
            if (OnGetAllDocs)
                OnGetAllDocs([&open](const QString &name, ISearchEditor *edit) {
                    if (edit && !name.isEmpty())
                        open.insert(QDir::cleanPath(name), edit);
                });
            const QSet<QString> openFiles(open.keyBegin(), open.keyEnd());
            Cancelled = false;
            const auto work = [this, &projectFiles, &openFiles] {
                workerExecute(projectFiles, openFiles);
            };
            if (OnRunWorker)
                OnRunWorker(work);
            else
                work();
            for (const QString &path : std::as_const(m_openInScope)) {
                ISearchEditor *edit = open.value(QDir::cleanPath(path));
                const int changed = ChangedDocCount;
                if (edit)
                    lineSearchEditor(path, edit, matcher);
                if (ChangedDocCount > changed)
                    ChangedDocuments << path;
            }
            m_openInScope.clear();
            break;
        }
        default:
            break;
        }
        return false;
    }

    TSearchEngineCurrentDoc doc;
    if (OnGetCurrentDoc)
        OnGetCurrentDoc(doc);
    return doc.Edit ? searchEditor(doc.FileName, doc.Edit, matcher) : false;
}

bool TVmWebSearchEngine::searchEditor(const QString &name, ISearchEditor *edit,
                                      const TSearchMatcher &matcher)
{
    if (m_mode == mFindAll || (m_mode == mReplaceAll && Settings.searchScope < 4)) {
        lineSearchEditor(name, edit, matcher);
        return false;
    }
    return singleSearchEditor(edit, matcher);
}

void TVmWebSearchEngine::lineSearchEditor(const QString &name, ISearchEditor *edit,
                                          const TSearchMatcher &matcher)
{
    // The document is searched in its UTF-8 bytes, in place: only the lines a hit
    // (or a piece every hit holds) is on are looked at, and only those the matcher
    // must see are decoded. A replace builds the new text of the changed lines and
    // what lies between them into one buffer, which the editor takes in a few slices
    // and the results keep as the store of their lines.
    TPoint s;
    TPoint e;
    edit->GetSelection(&s.line, &s.column, &e.line, &e.column);
    const int scope = Settings.searchScope;
    const bool replacing = m_mode == mReplaceAll;
    const QByteArrayView text = edit->Utf8Text();
    // A selection end in bytes: its line's start and the bytes of the characters
    // before it.
    const auto bytePlace = [edit](const TPoint &p) {
        return edit->LineStartByte(p.line) +
               QStringView(edit->LineText(p.line)).left(p.column).toUtf8().size();
    };
    // Searched: the bytes [from, to), on the lines first to last, each line (an
    // entry) cut to that range; a hit's place is in its entry.
    int first = 0;
    int last = edit->LineCount() - 1;
    qsizetype from = 0;
    qsizetype to = text.size();
    if (scope == 0) {
        first = s.line;
        last = e.line;
        from = bytePlace(s);
        to = bytePlace(e);
    } else if (scope == 2 && !Settings.searchBackward) {
        first = s.line;
        from = bytePlace(s);
    } else if (scope == 2) {
        last = s.line;
        to = bytePlace(s);
    }
    if (last < first)
        return;

    // Plain text with the case switch on is found in the bytes: well-formed UTF-8
    // text is found in well-formed UTF-8 lines at character boundaries only, where
    // the decoded line has it too, so its places are the hits. Otherwise a piece
    // every hit holds picks the lines to decode, or every line is.
    const QByteArray &literal = matcher.LiteralUtf8();
    const bool bytesAreHits = !literal.isEmpty() && matcher.Literal().isValidUtf16();
    const TSearchRequiredText &piece = matcher.Required();
    const QByteArrayView needle = bytesAreHits ? QByteArrayView(literal) : piece.utf8;
    const bool caseless = !bytesAreHits && piece.caseless;
    const qsizetype literalUnits = matcher.Literal().size();
    const QByteArray replacement = Settings.replaceText.toUtf8();
    const qsizetype replacementUnits = Settings.replaceText.size();

    // The hit lines go straight into an item of their own, which takes store at
    // the end and joins the results.
    TSearchEngineList found;
    TSearchEngineFileItem *fileItem = nullptr;
    QVarLengthArray<TSearchEngineLineItem, 16> places; // a line's hits
    TSearchUtf8Edits edits;
    // The stored text of each hit line, the new one after a replace, where the
    // document's text between hit lines not far apart stands between them too:
    // their changes are then one piece, one change of the editor's, which costs
    // less than a change each. Where a line break may come, each line is a piece.
    QByteArray &store = edits.Texts;
    if (replacing)
        store.reserve(to - from);
    constexpr qsizetype joinedGap = 4096;
    const QString &with = Settings.replaceText;
    edits.SameLines = !with.contains(QLatin1Char('\n')) && !with.contains(QLatin1Char('\r')) &&
                      !(Settings.searchMethod == TSearchMatcher::RegularExpression &&
                        with.contains(QLatin1String("\\n")));
    qsizetype copied = -1; // the document's text up to here is in store
    bool joined = false;   // everything since the last piece's end is
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
    QStringEncoder encode(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString wide;
    int hits = 0;
    TUtf8Lines lines(text.data(), text.size(), edit->LineStartByte(first), first, false);
    qsizetype at = from;
    for (;;) {
        if (!needle.isEmpty()) {
            const char *place =
                at < to ? findPiece(text.data() + at, size_t(to - at), needle, caseless) : nullptr;
            if (!place)
                break;
            lines.MoveTo(place - text.data());
        } else {
            lines.MoveTo(lines.Start());
        }
        const int line = lines.Line();
        const qsizetype start = std::max(lines.Start(), from);
        const qsizetype end = std::max(std::min(lines.End(), to), start);
        const QByteArrayView bytes = text.sliced(start, end - start);
        places.clear();
        // Where the line's stored text starts, once it has a hit; before it, in a
        // replace, the gap since the line before is copied when it is not far.
        qsizetype stored = -1;
        bool gapCopied = false;
        const auto storeLine = [&] {
            if (replacing && copied >= 0 && start - copied <= joinedGap) {
                store.append(text.sliced(copied, start - copied));
                gapCopied = true;
            }
            stored = store.size();
        };
        const bool ascii = bytesAreHits && isAscii(bytes.data(), bytes.size());
        if (ascii || (bytesAreHits &&
                      classifyBytes(bytes.data(), size_t(bytes.size()), true) == bytesUtf8)) {
            qsizetype next = 0;
            qsizetype done = 0;  // bytes before this are counted (and copied)
            qsizetype units = 0; // in the stored line up to done
            while (const char *hit = findBytes(bytes.data() + next, size_t(bytes.size() - next),
                                               literal.data(), size_t(literal.size()))) {
                const qsizetype offset = hit - bytes.data();
                const qsizetype hitEnd = offset + literal.size();
                next = hitEnd;
                if (matcher.WholeWords() &&
                    !(delimiterBefore(bytes, offset) && delimiterAt(bytes, hitEnd))) {
                    next = offset + 1;
                    continue;
                }
                if (stored < 0)
                    storeLine();
                units += ascii ? offset - done : utf16Units(bytes.data() + done, offset - done);
                if (replacing) {
                    store.append(bytes.data() + done, offset - done);
                    store.append(replacement);
                    places.push_back({int(units) + 1, int(replacementUnits)});
                    units += replacementUnits;
                } else {
                    places.push_back({int(units) + 1, int(literalUnits)});
                    units += literalUnits;
                }
                done = hitEnd;
            }
            if (stored >= 0)
                store.append(replacing ? bytes.sliced(done) : bytes);
        } else {
            const qsizetype room = decode.requiredSpace(bytes.size());
            if (wide.size() < room)
                wide.resize(room);
            const QStringView entry(wide.constData(),
                                    decode.appendToBuffer(wide.data(), bytes) - wide.constData());
            const QList<TSearchMatcher::Hit> lineHits = matcher.FindAll(entry);
            if (!lineHits.isEmpty())
                storeLine();
            if (!replacing) {
                for (const TSearchMatcher::Hit &hit : lineHits)
                    places.push_back({int(hit.offset) + 1, int(hit.length)});
                if (!lineHits.isEmpty())
                    store.append(bytes);
            } else if (!lineHits.isEmpty()) {
                // The new line is built from the old one; what a replacement
                // inserts is never searched again.
                QString out;
                qsizetype done = 0;
                for (const TSearchMatcher::Hit &hit : lineHits) {
                    out += entry.mid(done, hit.offset - done);
                    const QString inserted = matcher.Replacement(hit, with);
                    places.push_back({int(out.size()) + 1, int(inserted.size())});
                    out += inserted;
                    done = hit.offset + hit.length;
                }
                out += entry.mid(done);
                store.resize(stored + encode.requiredSpace(out.size()));
                store.truncate(encode.appendToBuffer(store.data() + stored, out) -
                               store.constData());
            }
        }
        if (stored >= 0) {
            const qsizetype length = store.size() - stored;
            if (replacing) {
                joined = joined && gapCopied;
                copied = end;
                if (QByteArrayView(store).sliced(stored) != bytes) {
                    if (joined && edits.SameLines) {
                        edits.Pieces.back().End = end;
                        edits.Pieces.back().TextLength =
                            store.size() - edits.Pieces.back().TextStart;
                    } else {
                        if (edits.Pieces.empty())
                            edits.Caret = start + length;
                        edits.Pieces.push_back({start, end, stored, length});
                    }
                    joined = true;
                }
            }
            if (!fileItem) {
                fileItem = found.GetFileItem(name);
                // Room for every line that could hit, made at once: the untouched part
                // costs no memory, and the list is not copied as it grows.
                fileItem->ReserveUtf8(last - line + 1, 0);
            }
            fileItem->AddUtf8LineAt(stored, length, line, places.constData(), places.size());
            hits += int(places.size());
        }
        if (line >= last)
            break;
        lines.Next();
        at = lines.Start();
    }

    if (fileItem) {
        if (store.capacity() > 2 * store.size())
            store.squeeze();
        fileItem->AdoptUtf8(store);
    }
    // The text read in place is no longer looked at: the edit changes it.
    if (replacing && !edits.Pieces.empty()) {
        ++ChangedDocCount;
        ReplacedCount += hits;
        edit->ReplaceUtf8(edits);
    }
    edit->ClearSearchMarks();
    if (Settings.markResults && fileItem)
        for (int i = 0; i < fileItem->LineCount(); ++i)
            edit->AddSearchMark(fileItem->LineItem(i).Line);
    m_results.Merge(std::move(found));
}

bool TVmWebSearchEngine::SearchLines(const QString &name, QStringList &lines, int first,
                                     const TSearchMatcher &matcher, int mode, QList<int> *hitLines,
                                     int *hitCount, TSearchEngineList *into)
{
    TSearchEngineList &results = into ? *into : m_results;
    if (!matcher.IsValid())
        return false;
    bool changed = false;
    TSearchEngineFileItem *fileItem = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QList<TSearchMatcher::Hit> hits = matcher.FindAll(line);
        if (hits.isEmpty())
            continue;
        if (!fileItem)
            fileItem = results.GetFileItem(name);
        TSearchEngineItem item;
        item.Line = first + int(i);
        if (mode != mReplaceAll) {
            for (const TSearchMatcher::Hit &hit : hits)
                item.Items.append({int(hit.offset) + 1, int(hit.length)});
            fileItem->AddLine(line, item);
        } else {
            // The new line is built from the old one; what a replacement
            // inserts is never searched again.
            QString out;
            qsizetype done = 0;
            for (const TSearchMatcher::Hit &hit : hits) {
                out += QStringView(line).mid(done, hit.offset - done);
                const QString replacement = matcher.Replacement(hit, Settings.replaceText);
                item.Items.append({int(out.size()) + 1, int(replacement.size())});
                out += replacement;
                done = hit.offset + hit.length;
            }
            out += QStringView(line).mid(done);
            fileItem->AddLine(out, item);
            if (out != line) {
                lines[i] = out;
                changed = true;
            }
        }
        if (hitLines)
            hitLines->append(item.Line);
        if (hitCount)
            *hitCount += int(item.Items.size());
    }
    return changed;
}

bool TVmWebSearchEngine::singleSearchEditor(ISearchEditor *edit, const TSearchMatcher &matcher)
{
    const bool backwards = Settings.searchBackward != (m_mode == mFindPrevious);
    const bool wholeScope =
        !(m_mode == mFindNext || m_mode == mFindPrevious) && Settings.searchScope != 2;
    TPoint s;
    TPoint e;
    edit->GetSelection(&s.line, &s.column, &e.line, &e.column);
    const int count = edit->LineCount();
    TPoint lo{0, 0};
    TPoint hi{qMax(0, count - 1), count > 0 ? int(edit->LineText(count - 1).size()) : 0};
    if (Settings.searchScope == 0 && before(s, e)) {
        lo = s;
        hi = e;
    }
    TPoint at = wholeScope ? (backwards ? hi : lo) : (backwards ? s : e);
    if (before(at, lo))
        at = lo;
    if (before(hi, at))
        at = hi;

    // The next hit from `at` in the search direction, within lo..hi. The hit
    // looks into hitLine, which holds its line until the next call.
    QString hitLine;
    const auto next = [&](TPoint from, TPoint *start, TPoint *end, TSearchMatcher::Hit *hit) {
        if (!backwards) {
            for (int l = from.line; l <= hi.line && l < count; ++l) {
                hitLine = edit->LineText(l);
                const QString &text = hitLine;
                const qsizetype begin = l == from.line ? from.column : 0;
                const qsizetype stop = l == hi.line ? hi.column : text.size();
                if (begin > stop)
                    continue;
                if (matcher.FindFirst(text, begin, stop, hit)) {
                    *start = {l, int(hit->offset)};
                    *end = {l, int(hit->offset + hit->length)};
                    return true;
                }
            }
            return false;
        }
        for (int l = from.line; l >= lo.line && l >= 0; --l) {
            hitLine = edit->LineText(l);
            const QString &text = hitLine;
            const qsizetype stop = l == from.line ? from.column : text.size();
            const qsizetype begin = l == lo.line ? lo.column : 0;
            const QList<TSearchMatcher::Hit> hits = matcher.FindAll(text, begin, stop);
            if (!hits.isEmpty()) {
                *hit = hits.last();
                *start = {l, int(hit->offset)};
                *end = {l, int(hit->offset + hit->length)};
                return true;
            }
        }
        return false;
    };

    int found = 0;
    int replaced = 0;
    TPoint start;
    TPoint end;
    TSearchMatcher::Hit hit;
    bool askEach = true;
    while (next(at, &start, &end, &hit)) {
        ++found;
        if (m_mode != mReplace) {
            if (backwards)
                edit->SetSelection(end.line, end.column, start.line, start.column);
            else
                edit->SetSelection(start.line, start.column, end.line, end.column);
            break;
        }
        edit->SetSelection(start.line, start.column, end.line, end.column);
        TReplaceAnswer answer = TReplaceAnswer::All;
        const QString foundText = hitLine.mid(hit.offset, hit.length);
        // Replacing a hit by itself is nothing to ask about: it is passed over.
        if (askEach)
            answer = foundText == matcher.Replacement(hit, Settings.replaceText)
                         ? TReplaceAnswer::No
                     : OnConfirmReplace ? OnConfirmReplace(edit, foundText)
                                        : TReplaceAnswer::Yes;
        if (answer == TReplaceAnswer::Cancel)
            break;
        if (answer == TReplaceAnswer::All)
            askEach = false;
        if (answer == TReplaceAnswer::No) {
            at = backwards ? start : end;
            if (!backwards && hit.length == 0)
                ++at.column;
            if (backwards && hit.length == 0 && --at.column < 0)
                break;
            continue;
        }
        const QString text = matcher.Replacement(hit, Settings.replaceText);
        edit->ReplacePieces({{start.line, start.column, int(hit.length), text}});
        ++replaced;
        if (backwards) {
            at = start;
            if (hit.length == 0 && --at.column < 0)
                break;
            continue;
        }
        // After the inserted text; the scope's end moves with it.
        const int breaks = int(text.count(QLatin1Char('\n')));
        TPoint after{start.line + breaks,
                     breaks ? int(text.size() - text.lastIndexOf(QLatin1Char('\n')) - 1)
                            : start.column + int(text.size())};
        if (hi.line == start.line)
            hi = {hi.line + breaks, hi.column - int(end.column) + after.column};
        else
            hi.line += breaks;
        at = after;
        if (hit.length == 0)
            ++at.column;
    }

    if (found > 0) {
        ++ChangedDocCount;
        ReplacedCount += m_mode == mReplace ? replaced : found;
        return false;
    }
    if (OnNoMatch)
        OnNoMatch(QStringLiteral("No matches were found for \"%1\"").arg(Settings.searchText));
    // The selection collapses in the search direction.
    if (backwards)
        edit->SetSelection(s.line, s.column, s.line, s.column);
    else
        edit->SetSelection(e.line, e.column, e.line, e.column);
    return true;
}

void TVmWebSearchEngine::findInText(const QString &name, const QString &text,
                                    const TSearchMatcher &matcher, TSearchEngineList &into)
{
    // Line by line over the text in place: only lines with hits are copied.
    TSearchEngineFileItem *fileItem = nullptr;
    qsizetype start = 0;
    int line = 0;
    const QStringView all(text);
    while (start < all.size() || (start == 0 && all.isEmpty())) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = all.size();
        const QStringView view = all.mid(start, end - start);
        const QList<TSearchMatcher::Hit> hits = matcher.FindAll(view);
        if (!hits.isEmpty()) {
            if (!fileItem)
                fileItem = into.GetFileItem(name);
            TSearchEngineItem item;
            item.Line = line;
            for (const TSearchMatcher::Hit &hit : hits)
                item.Items.append({int(hit.offset) + 1, int(hit.length)});
            fileItem->AddLine(view, item);
        }
        // A final line break ends the last line; it does not start another.
        if (end >= all.size() - 1)
            break;
        start = end + 1;
        ++line;
    }
}

void TVmWebSearchEngine::findInUtf8(const QString &name, QByteArrayView data, qsizetype begin,
                                    QByteArrayView needle, bool caseless,
                                    const TSearchMatcher &matcher, TFilesOutcome &out,
                                    QByteArray *owner)
{
    TUtf8Lines lines(data.data(), data.size(), begin);
    // A U+FEFF that starts a line is a character there, as in the decoded file, not
    // a mark to drop: it moves every offset after it and ends no word.
    QStringDecoder decode(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                      QStringConverter::Flag::ConvertInitialBom);
    // Only a plain text's places are its hits; a piece of a pattern just picks
    // the lines to search. Well-formed UTF-8 text is found in well-formed UTF-8
    // lines only at character boundaries, where the decoded line has it too: its
    // hits are its byte places, counted in UTF-16 units, and no line is decoded.
    const bool needleIsHit = !matcher.Literal().isEmpty() && matcher.Literal().isValidUtf16();
    const qsizetype needleUnits = matcher.Literal().size();
    std::vector<THitLine> &found = out.HitLines;
    found.clear();
    qsizetype foundBytes = 0;
    qsizetype from = begin;
    while (from < data.size()) {
        const char *at =
            findPiece(data.data() + from, size_t(data.size() - from), needle, caseless);
        if (!at)
            break;
        lines.MoveTo(at - data.data());
        // The matcher has the last word on the line: whole words, offsets in
        // UTF-16 units.
        const QByteArrayView bytes(data.data() + lines.Start(), lines.End() - lines.Start());
        TSearchEngineItem item;
        item.Line = lines.Line();
        if (needleIsHit) {
            const bool ascii = isAscii(bytes.data(), bytes.size());
            qsizetype next = 0;
            qsizetype counted = 0; // bytes before this are counted in units
            qsizetype units = 0;
            while (const char *hit = findBytes(bytes.data() + next, size_t(bytes.size() - next),
                                               needle.data(), size_t(needle.size()))) {
                const qsizetype offset = hit - bytes.data();
                const qsizetype end = offset + needle.size();
                if (matcher.WholeWords() &&
                    !(delimiterBefore(bytes, offset) && delimiterAt(bytes, end))) {
                    next = offset + 1;
                    continue;
                }
                units +=
                    ascii ? offset - counted : utf16Units(bytes.data() + counted, offset - counted);
                item.Items.append({int(units) + 1, int(needleUnits)});
                units += needleUnits;
                counted = end;
                next = end;
            }
        } else {
            QString &text = out.Wide;
            const qsizetype room = decode.requiredSpace(bytes.size());
            if (text.size() < room)
                text.resize(room);
            const qsizetype length = decode.appendToBuffer(text.data(), bytes) - text.constData();
            matcher.ForEachPlace(QStringView(text.constData(), length),
                                 [&item](qsizetype offset, qsizetype length) {
                                     item.Items.append({int(offset) + 1, int(length)});
                                 });
        }
        if (!item.Items.isEmpty()) {
            found.push_back({bytes, 0, std::move(item)});
            foundBytes += bytes.size();
        }
        if (!lines.Next())
            break;
        from = lines.Start();
    }
    if (found.empty())
        return;
    TSearchEngineFileItem *fileItem = out.Results.GetFileItem(name);
    // A large file that is mostly hit lines (a packed script is one long line)
    // is not copied out line by line: the item takes its bytes.
    if (owner && owner->constData() == data.data() && data.size() >= kAdoptSize &&
        foundBytes * 2 >= data.size() && fileItem->LineCount() == 0) {
        QByteArray bytes = std::move(*owner);
        *owner = QByteArray();
        for (THitLine &line : found)
            line.Start = line.Bytes.data() - data.data();
        bytes.truncate(data.size());
        bytes.squeeze();
        fileItem->AdoptUtf8(std::move(bytes));
        fileItem->ReserveUtf8(qsizetype(found.size()), 0);
        for (THitLine &line : found)
            fileItem->AddUtf8LineAt(line.Start, line.Bytes.size(), std::move(line.Item));
        found.clear();
        return;
    }
    // The file's lines go in at once, into room made once for all of them.
    fileItem->ReserveUtf8(qsizetype(found.size()), foundBytes);
    for (THitLine &line : found)
        fileItem->AddUtf8Line(line.Bytes, std::move(line.Item));
    found.clear();
}

QStringList TVmWebSearchEngine::WalkFolder(const QString &folder, bool includeSubDir,
                                           const std::atomic<bool> *cancelled)
{
    QStringList files;
    walk(folder, includeSubDir, cancelled,
         [&files](const QString &in, const QString &name) { files << in + name; });
    return files;
}

QStringList TVmWebSearchEngine::SplitMasks(const QString &masks)
{
    return masks.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool TVmWebSearchEngine::MatchWildcard(const QString &name, const QString &mask)
{
    return wildcardAt(name, 0, mask, 0);
}

bool TVmWebSearchEngine::MatchesMasks(const QString &path, const QStringList &masks)
{
    if (masks.isEmpty())
        return true;
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    for (const QString &mask : masks)
        if (MatchWildcard(name, mask))
            return true;
    return false;
}

void TVmWebSearchEngine::workerExecute(const QStringList &projectFiles,
                                       const QSet<QString> &openFiles)
{
    const bool remote =
        Settings.searchScope == 5 && DocumentFiles::IsRemoteName(Settings.directoryPath);
    QStringList listed = projectFiles;
    if (remote) {
        // The address is checked here, when the search starts: an unreachable
        // server or a missing folder says so instead of finding nothing.
        QString error;
        if (!OnListRemoteFolder(Settings.directoryPath, Settings.includeSubDir, listed, error)) {
            ErrorText = QStringLiteral("The folder \"%1\" cannot be reached: %2")
                            .arg(Settings.directoryPath, error);
            return;
        }
    }
    const QStringList masks = SplitMasks(Settings.directoryMasks);

    // The files are shared out among a few threads in batches of one folder;
    // each thread keeps its own results, which are merged afterwards. A local
    // folder is searched while it is walked, and its files are opened by
    // their names in the folder.
    // Remote files come one at a time through the connection's queue.
    struct TBatch
    {
        QString folder; // ending in "/"; empty when the names are full paths
        QStringList names;
    };
    const bool walking = Settings.searchScope == 5 && !remote;
    std::vector<TBatch> batches;
    std::mutex lock;
    std::condition_variable more;
    bool walked = !walking;
    size_t next = 0;
    TBatch batch;
    const auto hand = [&] {
        if (batch.names.isEmpty())
            return;
        const std::lock_guard<std::mutex> guard(lock);
        batches.push_back(std::move(batch));
        batch = TBatch();
        more.notify_all();
    };
    const auto add = [&](const QString &folder, const QString &name) {
        if (!MatchesMasks(name, masks))
            return;
        if (batch.folder != folder || batch.names.size() >= 64)
            hand();
        batch.folder = folder;
        batch.names << name;
    };
    if (!walking) {
        for (const QString &file : std::as_const(listed))
            add(QString(), file);
        hand();
    }
    const auto take = [&](TBatch *taken) {
        std::unique_lock<std::mutex> guard(lock);
        more.wait(guard, [&] { return next < batches.size() || walked; });
        if (next >= batches.size() || Cancelled)
            return false;
        *taken = std::move(batches[next++]);
        return true;
    };
    // A replace waits on its writes, which more threads overlap: it keeps them.
    const int threads = remote                  ? 1
                        : WorkerThreads > 0     ? WorkerThreads
                        : m_mode == mReplaceAll ? int(qBound(1, QThread::idealThreadCount(), 8))
                                                : automaticThreads();
    std::vector<TFilesOutcome> outcomes(static_cast<size_t>(threads));
    const auto work = [&](TFilesOutcome &out) {
        // A matcher of its own: nothing compiled is shared between threads.
        const TSearchMatcher own(Settings.searchText, Settings.searchMethod, Settings.caseSensitivy,
                                 Settings.wholeWordsOnly);
        TBatch mine;
        while (take(&mine)) {
            const int folder = mine.folder.isEmpty()
                                   ? -1
                                   : ::open(QFile::encodeName(mine.folder).constData(),
                                            O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            for (const QString &name : std::as_const(mine.names)) {
                if (Cancelled)
                    break;
                const QString path = mine.folder + name;
                if (!openFiles.isEmpty() && openFiles.contains(QDir::cleanPath(path))) {
                    out.OpenFiles << path;
                    continue;
                }
                if (folder >= 0)
                    searchFile(path, folder, name, own, out);
                else
                    searchFile(path, AT_FDCWD, path, own, out);
            }
            if (folder >= 0)
                ::close(folder);
        }
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work, std::ref(outcomes[size_t(t)]));
    if (walking) {
        walk(Settings.directoryPath, Settings.includeSubDir, &Cancelled, add);
        hand();
        const std::lock_guard<std::mutex> guard(lock);
        walked = true;
        more.notify_all();
    }
    work(outcomes[0]);
    for (std::thread &t : pool)
        t.join();
    for (TFilesOutcome &out : outcomes) {
        m_results.Merge(std::move(out.Results));
        ReplacedCount += out.ReplacedCount;
        ChangedDocCount += out.ChangedDocCount;
        UntouchedFiles += out.UntouchedFiles;
        ChangedFiles += out.ChangedFiles;
        m_openInScope += out.OpenFiles;
    }
    UntouchedFiles.sort();
    ChangedFiles.sort();
    m_openInScope.sort();
}

void TVmWebSearchEngine::searchFile(const QString &path, int folder, const QString &name,
                                    const TSearchMatcher &matcher, TFilesOutcome &out)
{
    const bool remote = DocumentFiles::IsRemoteName(path);
    QByteArray data;
    if (remote) {
        QString error;
        if (!OnReadRemoteFile(path, data, error)) {
            if (m_mode == mReplaceAll)
                out.UntouchedFiles << QStringLiteral("%1: %2").arg(path, error);
            return;
        }
    } else {
        qsizetype size = 0;
        bool binary = false;
        if (!readLocalFile(folder, name, out.Buffer, &size, &binary) || binary)
            return;
        data = QByteArray::fromRawData(out.Buffer.constData(), size);
    }
    // What holds the bytes, which a find may take over.
    QByteArray *owner = remote ? &data : &out.Buffer;
    const bool utf16 = data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF");
    const QByteArray &needle = matcher.LiteralUtf8();
    // ASCII text is ASCII bytes in every encoding a file without a UTF-16 mark is
    // read in (a file with a NUL byte is binary): a file without its bytes is
    // passed over before its encoding is looked at.
    const bool asciiNeedle = !needle.isEmpty() && isAscii(needle.constData(), needle.size());
    if (asciiNeedle && !utf16 &&
        !findBytes(data.constData(), size_t(data.size()), needle.constData(),
                   size_t(needle.size())))
        return;
    // The same for a piece every hit holds (see TSearchRequiredText), for
    // patterns and text found without regard to case; a piece beyond ASCII is
    // looked for only in UTF-8 files, below.
    const TSearchRequiredText &piece = matcher.Required();
    const bool asciiPiece = needle.isEmpty() && !piece.IsEmpty() && piece.IsAscii();
    if (asciiPiece && !utf16 &&
        !findPiece(data.constData(), size_t(data.size()), piece.utf8, piece.caseless))
        return;
    const TBytesKind kind =
        utf16 ? bytesOther : classifyBytes(data.constData(), size_t(data.size()));
    // A NUL byte outside UTF-16 text marks a binary file, which is passed over.
    if (kind == bytesBinary)
        return;
    // Plain text with the case switch on is looked for in the bytes of a UTF-8
    // file first: a file without it is passed over undecoded, and a find
    // decodes only the lines it is on.
    if (kind == bytesUtf8 && !needle.isEmpty()) {
        const qsizetype begin = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        if (!asciiNeedle && !findBytes(data.constData() + begin, size_t(data.size() - begin),
                                       needle.constData(), size_t(needle.size())))
            return;
        if (m_mode == mFindAll) {
            findInUtf8(path, data, begin, needle, false, matcher, out, owner);
            return;
        }
    }
    // A piece of a pattern in a UTF-8 file: only the lines that hold it can
    // hold a hit, since each line is matched alone.
    if (kind == bytesUtf8 && needle.isEmpty() && !piece.IsEmpty()) {
        const qsizetype begin = data.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        if (!asciiPiece && !findPiece(data.constData() + begin, size_t(data.size() - begin),
                                      piece.utf8, piece.caseless))
            return;
        if (m_mode == mFindAll) {
            findInUtf8(path, data, begin, piece.utf8, piece.caseless, matcher, out, owner);
            return;
        }
    }
    TDecodedText decoded;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString whole = utf8(data);
    if (!utf16 && !utf8.hasError()) {
        // Valid UTF-8 all through: the document's test looks at the start of
        // a file only, and a search must not misread a late accent.
        decoded.encoding = encUtf8;
        decoded.withBom = data.startsWith("\xEF\xBB\xBF");
        decoded.lineBreak = lbUnix;
        decoded.text = DocumentText::SplitLines(whole, &decoded.lineBreak, &decoded.otherBreaks);
    } else {
        TTextLoadOptions options;
        options.defaultEncoding = encUtf8;
        options.defaultLineBreak = lbUnix;
        decoded = DocumentText::Decode(data, options);
    }
    // Plain text that is not in the file at all needs no line split.
    if (Settings.searchMethod == TSearchMatcher::PlainText &&
        !decoded.text.contains(Settings.searchText,
                               Settings.caseSensitivy ? Qt::CaseSensitive : Qt::CaseInsensitive))
        return;
    if (m_mode == mFindAll) {
        findInText(path, decoded.text, matcher, out.Results);
        return;
    }
    QStringList lines = decoded.text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start another.
    const bool finalBreak = lines.size() > 1 && lines.last().isEmpty();
    if (finalBreak)
        lines.removeLast();
    int hits = 0;
    if (!SearchLines(path, lines, 0, matcher, m_mode, nullptr, &hits, &out.Results) ||
        m_mode != mReplaceAll)
        return;
    QString text = lines.join(QLatin1Char('\n'));
    if (finalBreak)
        text += QLatin1Char('\n');
    const TEncodedText encoded = DocumentText::Encode(
        text, decoded.encoding, decoded.withBom, decoded.lineBreak, true, 0, decoded.otherBreaks);
    QString why;
    if (!encoded.lossless) {
        why = QStringLiteral("the file's code page cannot hold the replacement");
    } else if (remote) {
        if (!OnWriteRemoteFile(path, encoded.bytes, why) && why.isEmpty())
            why = QStringLiteral("the file could not be written");
    } else if (!QFileInfo::exists(path)) {
        why = QStringLiteral("the file is gone");
    } else if (!QFileInfo(path).permission(QFileDevice::WriteOwner)) {
        // By its mode, not by access(): a root user could write it anyway.
        why = QStringLiteral("the file is read-only");
    } else if (!QFileInfo(QFileInfo(path).absolutePath()).permission(QFileDevice::WriteOwner)) {
        why = QStringLiteral("its folder is read-only");
    } else {
        QSaveFile out(path);
        // A read-only folder cannot take the new file beside the old one.
        out.setDirectWriteFallback(false);
        if (!out.open(QIODevice::WriteOnly))
            why = out.errorString();
        else if (!TSafeFile::writeAndCommit(out, encoded.bytes, &why) && why.isEmpty())
            why = QStringLiteral("the file could not be written");
    }
    if (!why.isEmpty()) {
        out.UntouchedFiles << QStringLiteral("%1: %2").arg(path, why);
        // The results show the file as it still is: its own lines with the hits that
        // were not replaced, and why.
        out.Results.Remove(path);
        QStringList unchanged = decoded.text.split(QLatin1Char('\n'));
        if (finalBreak)
            unchanged.removeLast();
        SearchLines(path, unchanged, 0, matcher, mFindAll, nullptr, nullptr, &out.Results);
        if (TSearchEngineFileItem *item = out.Results.Find(path))
            item->NotReplaced = why;
        return;
    }
    ++out.ChangedDocCount;
    out.ReplacedCount += hits;
    out.ChangedFiles << path;
}
