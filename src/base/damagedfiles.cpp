/*
 * Moves unreadable files aside and gathers them for a single report. keep acts on the disk and
 * records, add only records, and reportTo empties the list even when there is no reporter.
 */
#include "base/damagedfiles.h"

#include "base/safefile.h"

QString TDamagedFiles::keep(const QString &path, const QString &reason)
{
    // Two readers of one file tell it once.
    for (const TDamagedFile &f : std::as_const(m_files))
        if (f.Path == path)
            return f.BackupPath;
    const QString backup = TSafeFile::keepDamaged(path);
    if (backup.isEmpty())
        TSafeFile::holdDamaged(path);
    m_files.append({path, backup, reason});
    return backup;
}

void TDamagedFiles::add(const TDamagedFile &file)
{
    // Unlike in keep, the same path with another backup counts as a new entry.
    for (const TDamagedFile &f : std::as_const(m_files))
        if (f.Path == file.Path && f.BackupPath == file.BackupPath)
            return;
    m_files.append(file);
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
