#include "codeinsight/codeprojectscan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// The largest entry a folder read gives: its fixed part and a name of 255 bytes with its
// NUL, rounded up to eight bytes.
constexpr size_t MaxEntrySize = (offsetof(dirent64, d_name) + 256 + 7) & ~size_t(7);

bool isAscii(const char *name, size_t length)
{
    for (size_t i = 0; i < length; ++i) {
        if (uchar(name[i]) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

void TCodeProjectScan::ScanFolder(const QString &folder, bool parse)
{
    if (!QFileInfo(folder).isDir())
        return;
    const QString clean = QDir::cleanPath(folder);
    Path = clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
    NativePath = QFile::encodeName(Path);
    Scan(-1, nullptr, parse);
}

void TCodeProjectScan::AddFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (MatchFile(name, 0)) {
        ParseFiles << path;
        if (OnParseFile)
            OnParseFile();
    }
    if (MatchFile(name, 1))
        ProjectFiles << path;
}

const QString &TCodeProjectScan::NameOf(const TEntry &entry)
{
    if (entry.Decoded >= 0)
        return Decoded[size_t(entry.Decoded)];
    // Filled in place: the string keeps its block from one entry to the next unless a
    // filter kept a copy of it.
    Name.resize(qsizetype(entry.Length));
    QChar *to = Name.data();
    const char *from = Names.data() + entry.Name;
    for (uint32_t i = 0; i < entry.Length; ++i)
        to[i] = QLatin1Char(from[i]);
    return Name;
}

// The local file systems whose folder reads give as many entries as fit, so that a read
// that leaves room for another has given the last: the call that would tell so, one for
// every folder of a project, is spared there. Others (network and user-space file
// systems) may give a part of a folder at a time, and are read until they give nothing.
bool TCodeProjectScan::FillsEachRead(int fd, quint64 device)
{
    for (const auto &[known, fills] : Devices) {
        if (known == device)
            return fills;
    }
    struct statfs system;
    bool fills = false;
    if (::fstatfs(fd, &system) == 0) {
        switch (static_cast<unsigned long>(system.f_type)) {
        case EXT4_SUPER_MAGIC: // also ext2 and ext3
        case BTRFS_SUPER_MAGIC:
        case XFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
            fills = true;
            break;
        default:
            break;
        }
    }
    Devices.emplace_back(device, fills);
    return fills;
}

void TCodeProjectScan::Scan(int parent, const char *name, bool parse)
{
    // The folder opened once: its identity on its device (where its canonical path would
    // read every link of every folder above it), then its entries.
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    const int fd =
        parent >= 0 ? ::openat(parent, name, flags) : ::open(NativePath.constData(), flags);
    if (fd < 0)
        return;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode)) {
        ::close(fd);
        return;
    }
    const QPair<quint64, quint64> identity(quint64(info.st_dev), quint64(info.st_ino));
    if (Visited.contains(identity)) {
        ::close(fd);
        return;
    }
    Visited.insert(identity);
    // The entries as QDir lists them by name (QString order of their names), each with
    // what it is: the directory entry tells that without a stat for nearly all of them.
    const size_t first = Entries.size();
    const size_t firstName = Names.size();
    const size_t firstDecoded = Decoded.size();
    if (DirBuffer.empty())
        DirBuffer.resize(32768);
    const bool fills = FillsEachRead(fd, quint64(info.st_dev));
    for (bool complete = false; !complete;) {
        const ssize_t got = ::getdents64(fd, DirBuffer.data(), DirBuffer.size());
        if (got <= 0)
            break;
        // Where the next entry would have fitted, this read reached the end.
        complete = fills && size_t(got) + MaxEntrySize <= DirBuffer.size();
        for (ssize_t at = 0; at < got;) {
            const auto *d = reinterpret_cast<const dirent64 *>(DirBuffer.data() + at);
            at += d->d_reclen;
            const char *n = d->d_name;
            if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
                continue;
            const size_t length = std::strlen(n);
            TEntry entry{uint32_t(Names.size()), uint32_t(length), -1, false, false};
            Names.insert(Names.end(), n, n + length);
            // A link counts as what it points to, as does an entry of a file system that
            // does not tell what it is.
            if (d->d_type == DT_LNK || d->d_type == DT_UNKNOWN) {
                struct stat target;
                if (::fstatat(fd, n, &target, 0) == 0) {
                    entry.IsDir = S_ISDIR(target.st_mode);
                    entry.IsFile = S_ISREG(target.st_mode);
                }
            } else {
                entry.IsDir = d->d_type == DT_DIR;
                entry.IsFile = d->d_type == DT_REG;
            }
            // A name that is not UTF-8 is known by its decoded form, which names another
            // entry or none.
            if (!isAscii(n, length)) {
                QString decoded = QFile::decodeName(QByteArray::fromRawData(n, qsizetype(length)));
                const QByteArray encoded = QFile::encodeName(decoded);
                if (std::strcmp(encoded.constData(), n) != 0) {
                    struct stat target;
                    const bool found = ::fstatat(fd, encoded.constData(), &target, 0) == 0;
                    entry.IsDir = found && S_ISDIR(target.st_mode);
                    entry.IsFile = found && S_ISREG(target.st_mode);
                }
                entry.Decoded = int32_t(Decoded.size());
                Decoded.push_back(std::move(decoded));
            }
            Entries.push_back(entry);
        }
    }
    // The folders below are opened from this one, which spares the system a walk of the
    // whole path for each; a scan that goes very deep opens them by path instead of
    // keeping a descriptor open for each level.
    constexpr int MaxOpenDepth = 64;
    int self = fd;
    if (Depth >= MaxOpenDepth) {
        ::close(fd);
        self = -1;
    }
    // ASCII names in the order of their bytes, which is their QString order; the others by
    // their decoded forms.
    const char *names = Names.data();
    const auto latin1 = [names](const TEntry &e) {
        return QLatin1StringView(names + e.Name, qsizetype(e.Length));
    };
    std::sort(Entries.begin() + ptrdiff_t(first), Entries.end(),
              [&](const TEntry &a, const TEntry &b) {
                  if (a.Decoded < 0 && b.Decoded < 0) {
                      const int order = std::memcmp(names + a.Name, names + b.Name,
                                                    std::min(a.Length, b.Length));
                      return order < 0 || (order == 0 && a.Length < b.Length);
                  }
                  if (a.Decoded < 0)
                      return Decoded[size_t(b.Decoded)].compare(latin1(a)) > 0;
                  if (b.Decoded < 0)
                      return Decoded[size_t(a.Decoded)].compare(latin1(b)) < 0;
                  return Decoded[size_t(a.Decoded)].compare(Decoded[size_t(b.Decoded)]) < 0;
              });
    const qsizetype pathLength = Path.size();
    const qsizetype nativeLength = NativePath.size();
    const size_t last = Entries.size();
    for (size_t i = first; i < last; ++i) {
        if (Cancelled || (StopFlag && *StopFlag))
            break;
        // The folders below add their entries after these, which may move them.
        const TEntry entry = Entries[i];
        const QString &name = NameOf(entry);
        if (entry.IsDir) {
            bool sub = false;
            bool subParse = false;
            if (parse && MatchDirectory(name, 0))
                sub = subParse = true;
            else if (MatchDirectory(name, 1))
                sub = true;
            if (sub) {
                Path += name;
                Path += QLatin1Char('/');
                if (entry.Decoded < 0)
                    NativePath.append(Names.data() + entry.Name, qsizetype(entry.Length));
                else
                    NativePath += QFile::encodeName(name);
                NativePath += '/';
                ++Depth;
                Scan(self, NativePath.constData() + nativeLength, subParse);
                --Depth;
                Path.truncate(pathLength);
                NativePath.truncate(nativeLength);
            }
        } else if (entry.IsFile) {
            // One string for both lists.
            QString path;
            if (parse && MatchFile(name, 0)) {
                path = Path + name;
                ParseFiles << path;
                if (OnParseFile)
                    OnParseFile();
            }
            if (MatchFile(name, 1)) {
                if (path.isNull())
                    path = Path + name;
                ProjectFiles << path;
            }
        }
    }
    if (self >= 0)
        ::close(self);
    Entries.resize(first);
    Names.resize(firstName);
    Decoded.resize(firstDecoded);
}
