#include "base/damagedfiles.h"

#include "base/safefile.h"

#include <QFileInfo>

QString TDamagedFiles::keep(const QString &path, const QString &reason)
{
    // Only a file is kept aside; anything else in its place (a folder) is left where it
    // is and, as a file that cannot be moved, never written over.
    if (!QFileInfo(path).isFile())
        return {};
    const QString backup = TSafeFile::keepDamaged(path);
    m_files.append({path, backup, reason});
    return backup;
}

void TDamagedFiles::reportTo(IFileProblemReporter *reporter)
{
    if (reporter && !m_files.isEmpty())
        reporter->reportDamagedFiles(m_files);
    m_files.clear();
}

TDamagedFiles &StartupDamagedFiles()
{
    static TDamagedFiles files;
    return files;
}
