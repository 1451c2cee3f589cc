#pragma once

#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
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
    void Scan(const QString &folder, bool parse);
    QSet<QPair<quint64, quint64>> Visited; // devices and inodes of the folders scanned
    std::vector<char> DirBuffer;           // a folder's entries as the system gives them
};
