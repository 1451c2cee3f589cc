// Without libFuzzer: runs a harness once over each file named, or each file below a
// folder named, so that the regular test run replays the inputs the fuzzers found.
// A folder that does not exist holds no inputs.
//
// With --runs=N it then goes on with N inputs made from those by small random changes
// (bytes flipped, set, inserted, removed, repeated, or two inputs spliced), drawn from
// --seed=S (default 1): the same files and numbers always make the same inputs, so a
// run in CI gives the same result for the same commit. Made inputs are at most 4 KB, as
// libFuzzer's are by default. When a checker ends the program on a made input, that
// input is written to --last=FILE, to be kept as a regression case.

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
// Present only in a build with a sanitizer.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {

constexpr qsizetype kMaxMadeSize = 4096;

std::string g_lastPath;
const QByteArray *g_current = nullptr;

// Runs as the checker ends the program: plain system calls only.
void writeCurrentInput()
{
    if (!g_current || g_lastPath.empty())
        return;
    const int fd = ::open(g_lastPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return;
    const char *data = g_current->constData();
    size_t left = size_t(g_current->size());
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n <= 0)
            break;
        data += n;
        left -= size_t(n);
    }
    ::close(fd);
    static const char note[] = "the failing input was written to --last\n";
    (void)!::write(2, note, sizeof note - 1);
}

// splitmix64: small, and the same numbers on every platform and library.
class Draw
{
public:
    explicit Draw(uint64_t seed)
        : m_state(seed)
    {
    }
    uint64_t next()
    {
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 .. n-1; n > 0
    size_t below(size_t n) { return size_t(next() % n); }

private:
    uint64_t m_state;
};

// Values that often sit on a reader's edges.
const uint8_t kEdgeBytes[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, '\n', '\r', '<', '>', '"', '\'',
                              '\\', '$',  '{',  '}',  '(',  ')',  '[',  ']', ';', ' ', '?'};

void mutateOnce(QByteArray &data, const QList<QByteArray> &inputs, Draw &draw)
{
    const size_t size = size_t(data.size());
    switch (draw.below(size == 0 ? 1 : 7)) {
    case 0: { // insert a few bytes
        const int count = int(1 + draw.below(8));
        QByteArray bytes;
        for (int i = 0; i < count; ++i)
            bytes.append(char(draw.below(2) ? kEdgeBytes[draw.below(sizeof kEdgeBytes)]
                                            : uint8_t(draw.next())));
        data.insert(qsizetype(draw.below(size + 1)), bytes);
        break;
    }
    case 1: // flip a bit
        data[qsizetype(draw.below(size))] ^= char(1u << draw.below(8));
        break;
    case 2: // set a byte to an edge value
        data[qsizetype(draw.below(size))] = char(kEdgeBytes[draw.below(sizeof kEdgeBytes)]);
        break;
    case 3: { // remove a range
        const size_t at = draw.below(size);
        data.remove(qsizetype(at), qsizetype(1 + draw.below(std::min<size_t>(size - at, 64))));
        break;
    }
    case 4: { // repeat a range
        const size_t at = draw.below(size);
        const size_t len = 1 + draw.below(std::min<size_t>(size - at, 64));
        const QByteArray part = data.mid(qsizetype(at), qsizetype(len));
        data.insert(qsizetype(draw.below(size + 1)), part.repeated(int(1 + draw.below(4))));
        break;
    }
    case 5: { // splice with another input
        const QByteArray &other = inputs[qsizetype(draw.below(size_t(inputs.size())))];
        if (other.isEmpty())
            break;
        const size_t from = draw.below(size_t(other.size()));
        const QByteArray part = other.mid(
            qsizetype(from),
            qsizetype(1 + draw.below(std::min<size_t>(size_t(other.size()) - from, 256))));
        data.insert(qsizetype(draw.below(size + 1)), part);
        break;
    }
    default: { // cut the end off
        data.truncate(qsizetype(draw.below(size)));
        break;
    }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QStringList files;
    long long runs = 0;
    uint64_t seed = 1;
    QString last;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg.startsWith(QLatin1String("--runs="))) {
            runs = arg.mid(7).toLongLong();
            continue;
        }
        if (arg.startsWith(QLatin1String("--seed="))) {
            seed = arg.mid(7).toULongLong();
            continue;
        }
        if (arg.startsWith(QLatin1String("--last="))) {
            last = arg.mid(7);
            continue;
        }
        if (QFileInfo(arg).isFile()) {
            files.append(arg);
            continue;
        }
        QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files.append(it.next());
    }
    std::sort(files.begin(), files.end());
    QList<QByteArray> inputs;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
            return 1;
        }
        const QByteArray data = file.readAll();
        std::fprintf(stderr, "%s\n", qPrintable(path));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(data.constData()),
                               size_t(data.size()));
        inputs.append(data);
    }
    std::printf("%lld inputs replayed\n", static_cast<long long>(files.size()));
    if (runs <= 0)
        return 0;
    if (inputs.isEmpty())
        inputs.append(QByteArray());
    g_lastPath = QFile::encodeName(last).toStdString();
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(writeCurrentInput);
    Draw draw(seed);
    for (long long run = 0; run < runs; ++run) {
        QByteArray data = inputs[qsizetype(draw.below(size_t(inputs.size())))];
        if (data.size() > kMaxMadeSize)
            data =
                data.mid(qsizetype(draw.below(size_t(data.size() - kMaxMadeSize))), kMaxMadeSize);
        const int changes = int(1 + draw.below(4));
        for (int i = 0; i < changes; ++i)
            mutateOnce(data, inputs, draw);
        data.truncate(kMaxMadeSize);
        g_current = &data;
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(data.constData()),
                               size_t(data.size()));
        g_current = nullptr;
    }
    std::printf("%lld inputs made from seed %llu\n", runs, static_cast<unsigned long long>(seed));
    return 0;
}
