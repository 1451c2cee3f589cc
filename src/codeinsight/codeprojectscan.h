#pragma once

#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// The folder scan of a project load: lists the files to parse and the project's file list
// under the project's filters (use 0 the parser's, use 1 the file list's). A folder reached
// again through a symbolic link (a link to an ancestor, or two links to one folder) is not
// scanned twice, so a link cycle cannot make the scan run forever.
class TCodeProjectScan
{
public:
    // Filters of the project: (name without folder, use) -> whether it passes.
    std::function<bool(const QString &, int)> MatchFile;
    std::function<bool(const QString &, int)> MatchDirectory;
    // Set from another thread to stop the scan; what was listed so far stays.
    std::atomic<bool> Cancelled{false};
    // A stop flag the scan's owner keeps; checked like Cancelled.
    const std::atomic<bool> *StopFlag = nullptr;
    // Called after each path added to ParseFiles, so that its owner can take the paths while
    // the scan goes on.
    std::function<void()> OnParseFile;

    // Scans a folder (its path with or without a trailing "/").
    void ScanFolder(const QString &folder, bool parse = true);
    // A single file item of the workspace.
    void AddFile(const QString &path);

    QStringList ParseFiles;
    QStringList ProjectFiles;

private:
    // An entry of a folder: its name's bytes in Names, and for a name that is not ASCII its
    // decoded form in Decoded (else -1).
    struct TEntry
    {
        uint32_t Name;
        uint32_t Length;
        int32_t Decoded;
        bool IsDir;
        bool IsFile;
    };
    // Scans the folder Path names (NativePath as the system knows it): found from the open
    // folder above it by its name where it has one (parent not -1), else by its path.
    void Scan(int parent, const char *name, bool parse);
    const QString &NameOf(const TEntry &entry);
    // Whether a read of a folder on the device (open as fd) gives every entry that fits.
    bool FillsEachRead(int fd, quint64 device);

    QSet<QPair<quint64, quint64>> Visited; // devices and inodes of the folders scanned
    std::vector<char> DirBuffer;           // a folder's entries as the system gives them
    std::vector<std::pair<quint64, bool>> Devices; // what FillsEachRead found of each device
    // The folder in hand, each with a trailing "/", grown and cut back as the scan goes
    // down and up.
    QString Path;
    QByteArray NativePath;
    // The entries of the folders on the way down from the root, each folder's after its
    // parent's: one set of blocks for the whole scan instead of some for each entry.
    std::vector<TEntry> Entries;
    std::vector<char> Names;
    std::vector<QString> Decoded;
    QString Name; // the name of an ASCII entry, as the filters take it
    int Depth = 0;
};
