#include "codeinsight/codeprojectscan.h"

#include <QDir>
#include <QFileInfo>

void TCodeProjectScan::ScanFolder(const QString &folder, bool parse)
{
    if (QFileInfo(folder).isDir())
        Scan(QDir::cleanPath(folder), parse);
}

void TCodeProjectScan::AddFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    if (MatchFile(name, 0))
        ParseFiles << path;
    if (MatchFile(name, 1))
        ProjectFiles << path;
}

void TCodeProjectScan::Scan(const QString &folder, bool parse)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || Visited.contains(canonical))
        return;
    Visited.insert(canonical);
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
            if (parse && MatchFile(name, 0))
                ParseFiles << entry.filePath();
            if (MatchFile(name, 1))
                ProjectFiles << entry.filePath();
        }
    }
}
