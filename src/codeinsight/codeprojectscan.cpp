#include "codeinsight/codeprojectscan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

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
    // The folder's identity on its device: one stat, where its canonical path would read
    // every link of every folder above it.
    struct stat info;
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
        return;
    const QPair<quint64, quint64> identity(quint64(info.st_dev), quint64(info.st_ino));
    if (Visited.contains(identity))
        return;
    Visited.insert(identity);
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden
                                       | QDir::System,
                                   QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (Cancelled || (StopFlag && *StopFlag))
            return;
        const QString name = entry.fileName();
        if (entry.isDir()) {
            if (parse && MatchDirectory(name, 0))
                Scan(entry.filePath(), true);
            else if (MatchDirectory(name, 1))
                Scan(entry.filePath(), false);
        } else if (entry.isFile()) {
            if (parse && MatchFile(name, 0)) {
                ParseFiles << entry.filePath();
                if (OnParseFile)
                    OnParseFile();
            }
            if (MatchFile(name, 1))
                ProjectFiles << entry.filePath();
        }
    }
}
