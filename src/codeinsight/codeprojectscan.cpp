#include "codeinsight/codeprojectscan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isAscii(const char *name)
{
    for (; *name; ++name) {
        if (uchar(*name) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

void TCodeProjectScan::ScanFolder(const QString &folder, bool parse)
{
    if (QFileInfo(folder).isDir())
        Scan(QDir::cleanPath(folder), parse);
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

void TCodeProjectScan::Scan(const QString &folder, bool parse)
{
    // The folder opened once: its identity on its device (where its canonical path would
    // read every link of every folder above it), then its entries.
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
    struct Entry
    {
        QString Name;
        bool IsDir;
        bool IsFile;
    };
    std::vector<Entry> entries;
    if (DirBuffer.empty())
        DirBuffer.resize(32768);
    for (;;) {
        const ssize_t got = ::getdents64(fd, DirBuffer.data(), DirBuffer.size());
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *d = reinterpret_cast<const dirent64 *>(DirBuffer.data() + at);
            at += d->d_reclen;
            const char *n = d->d_name;
            if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
                continue;
            Entry entry{QFile::decodeName(QByteArray::fromRawData(n, qsizetype(std::strlen(n)))),
                        false, false};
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
            if (!isAscii(n)) {
                const QByteArray encoded = QFile::encodeName(entry.Name);
                if (std::strcmp(encoded.constData(), n) != 0) {
                    struct stat target;
                    const bool found = ::fstatat(fd, encoded.constData(), &target, 0) == 0;
                    entry.IsDir = found && S_ISDIR(target.st_mode);
                    entry.IsFile = found && S_ISREG(target.st_mode);
                }
            }
            entries.push_back(std::move(entry));
        }
    }
    ::close(fd);
    std::sort(entries.begin(), entries.end(),
              [](const Entry &a, const Entry &b) { return a.Name.compare(b.Name) < 0; });
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    for (const Entry &entry : entries) {
        if (Cancelled || (StopFlag && *StopFlag))
            return;
        const QString &name = entry.Name;
        if (entry.IsDir) {
            if (parse && MatchDirectory(name, 0))
                Scan(prefix + name, true);
            else if (MatchDirectory(name, 1))
                Scan(prefix + name, false);
        } else if (entry.IsFile) {
            if (parse && MatchFile(name, 0)) {
                ParseFiles << prefix + name;
                if (OnParseFile)
                    OnParseFile();
            }
            if (MatchFile(name, 1))
                ProjectFiles << prefix + name;
        }
    }
}
