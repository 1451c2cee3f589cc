/*
 * Merges keyed records from a shared file with this window's copy by comparing both against a
 * common base. Reset sets that base and forgets the change times, NoteChanges stamps records that
 * left it, and Merge returns the steps to apply without changing anything itself. Locked supplies
 * the file's current bytes to a callback under a lock file, and Numbered makes repeated keys
 * distinct, which the maps here rely on.
 */
#include "platform/keyedfilemerge.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

void TKeyedFileMerge::Reset(const TRecords &records)
{
    m_whole = records;
    m_base.clear();
    for (const auto &r : records)
        m_base.insert(r.first, r.second);
    m_changedAt.clear();
}

bool TKeyedFileMerge::NoteChanges(const TRecords &records, const QDateTime &now)
{
    if (records == m_whole)
        return false;
    // The first noted time stays until Reset. A removal or a new order alone gives no record a
    // time, yet still returns true.
    for (const auto &r : records)
        if (!m_changedAt.contains(r.first) && m_base.value(r.first) != r.second)
            m_changedAt.insert(r.first, now);
    return true;
}

QList<TKeyedFileMerge::TStep> TKeyedFileMerge::Merge(const TRecords &mine, const TRecords &theirs,
                                                     const QDateTime &fileTime,
                                                     const QString &keep) const
{
    QMap<QString, QByteArray> own;
    for (const auto &r : mine)
        own.insert(r.first, r.second);
    QList<TStep> steps;
    QHash<QString, bool> inFile;
    for (const auto &their : theirs) {
        inFile.insert(their.first, true);
        const auto base = m_base.constFind(their.first);
        const bool inBase = base != m_base.cend();
        if (inBase && *base == their.second)
            continue; // the other windows left it as it was
        const auto here = own.constFind(their.first);
        if (here == own.cend()) {
            // Added elsewhere; one this window removed stays removed.
            if (!inBase)
                steps.append({TStep::Add, their.first, their.second});
            continue;
        }
        if (*here == their.second || their.first == keep)
            continue;
        // With base "a", "b" here noted at 10:05 and "c" in the file, a file time of 10:00 keeps
        // "b", while 10:10 gives a Replace with "c". Equal times keep the record here.
        const bool changedHere = !inBase || *base != *here;
        if (changedHere && m_changedAt.value(their.first) >= fileTime)
            continue; // the change here is the newer one
        steps.append({TStep::Replace, their.first, their.second});
    }
    // Removed elsewhere and not changed here: removed here too.
    for (const auto &r : mine) {
        if (inFile.contains(r.first) || r.first == keep)
            continue;
        // A record missing from the base was added here, and one that differs from it was edited
        // here; both stay although the file lacks them.
        const auto base = m_base.constFind(r.first);
        if (base != m_base.cend() && *base == r.second)
            steps.append({TStep::Remove, r.first, {}});
    }
    return steps;
}

bool TKeyedFileMerge::Locked(
    const QString &fileName,
    const std::function<bool(const QByteArray &, bool, const QDateTime &, QString &)> &write,
    QString &error, int waitMs, bool *busy)
{
    // Another window writes for a moment only; a lock left by a dead one is taken over.
    QLockFile lock(fileName + QStringLiteral(".lock"));
    lock.setStaleLockTime(10000);
    if (busy)
        *busy = false;
    if (!lock.tryLock(waitMs)) {
        // Set only when another holder has the lock, not when the lock file could not be created,
        // for example for want of permission.
        if (busy)
            *busy = lock.error() == QLockFile::LockFailedError;
        error = QStringLiteral("Another window keeps %1 locked").arg(fileName);
        return false;
    }
    QFile file(fileName);
    const bool read = file.open(QIODevice::ReadOnly);
    const QByteArray data = read ? file.readAll() : QByteArray();
    const QDateTime time = read ? QFileInfo(fileName).lastModified() : QDateTime();
    file.close();
    // The lock is still in scope, so it covers the whole callback and is released by its
    // destructor afterwards.
    return write(data, read && file.error() == QFileDevice::NoError, time, error);
}

TKeyedFileMerge::TRecords
TKeyedFileMerge::Numbered(const QList<QPair<QString, QByteArray>> &records)
{
    TRecords out;
    QHash<QString, int> seen;
    // Keys a, b, a become "a\n0", "b\n0", "a\n1": the count runs per key, in list order.
    for (const auto &r : records)
        out.append({r.first + QLatin1Char('\n') + QString::number(seen[r.first]++), r.second});
    return out;
}
