#include "remotefs/fsftpaccountssync.h"

#include "base/safefile.h"
#include "remotefs/fserror.h"

#include <QHash>

#include <algorithm>

TKeyedFileMerge::TRecords TFtpAccountsFileSync::Records(const TXMLFtpType &accounts)
{
    QList<QPair<QString, QByteArray>> records;
    for (int i = 0; i < accounts.GetCount(); ++i) {
        const TXMLItemType &item = accounts.Item(i);
        QByteArray bytes;
        for (const auto &a : item.Attributes())
            bytes += a.first.toUtf8() + '=' + a.second.toUtf8() + '\0';
        records.append({item.GetName(), bytes});
    }
    return TKeyedFileMerge::Numbered(records);
}

void TFtpAccountsFileSync::Reset(const TXMLFtpType &accounts)
{
    m_merge.Reset(Records(accounts));
}

bool TFtpAccountsFileSync::NoteChanges(const TXMLFtpType &accounts, const QDateTime &now)
{
    return m_merge.NoteChanges(Records(accounts), now);
}

TFtpAccountsFileSync::TResult TFtpAccountsFileSync::Write(TXMLFtpType &accounts,
                                                          const QString &fileName, int waitMs)
{
    TResult result;
    const auto write = [&](const QByteArray &data, bool read, const QDateTime &fileTime,
                           QString &error) {
        IXMLFtpType disk;
        if (read) {
            try {
                disk = LoadFtpAccountsFromData(data, fileName);
            } catch (const EFSError &) {
                // Never written over: kept aside, and this window's list replaces it.
                result.Kept = TSafeFile::keepDamaged(fileName);
                if (result.Kept.isEmpty()) {
                    error =
                        QStringLiteral("%1 cannot be read and cannot be kept aside").arg(fileName);
                    return false;
                }
            }
        }
        if (disk) {
            const TKeyedFileMerge::TRecords mine = Records(accounts);
            const TKeyedFileMerge::TRecords theirs = Records(*disk);
            QHash<QString, int> mineAt, theirsAt;
            for (int i = 0; i < mine.size(); ++i)
                mineAt.insert(mine[i].first, i);
            for (int i = 0; i < theirs.size(); ++i)
                theirsAt.insert(theirs[i].first, i);
            QList<int> removed;
            QList<int> added;
            for (const TKeyedFileMerge::TStep &step : m_merge.Merge(mine, theirs, fileTime)) {
                result.Taken = true;
                if (step.kind == TKeyedFileMerge::TStep::Replace)
                    accounts.Item(mineAt.value(step.key)) = disk->Item(theirsAt.value(step.key));
                else if (step.kind == TKeyedFileMerge::TStep::Remove)
                    removed.append(mineAt.value(step.key));
                else
                    added.append(theirsAt.value(step.key));
            }
            std::sort(removed.begin(), removed.end(), std::greater<int>());
            for (int i : removed)
                accounts.Delete(i);
            for (int i : added)
                accounts.Add() = disk->Item(i);
        }
        try {
            accounts.Save(fileName);
        } catch (const EFSError &e) {
            error = e.Message();
            return false;
        }
        return true;
    };
    if (!TKeyedFileMerge::Locked(fileName, write, result.Error, waitMs, &result.Busy))
        return result;
    result.Written = true;
    Reset(accounts);
    return result;
}
