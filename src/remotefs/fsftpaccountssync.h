#pragma once

#include "platform/keyedfilemerge.h"
#include "remotefs/fsftpaccounts.h"

#include <QDateTime>
#include <QString>

// Keeps the accounts file up to date while an account list is edited, with more than
// one window writing it: merged per account under a lock (see TKeyedFileMerge). An
// account is known by its name (and which of the accounts of that name it is), so a
// renamed account is the old one removed and a new one added.
class TFtpAccountsFileSync
{
public:
    struct TResult
    {
        bool Written = false;
        // Accounts were taken from the file into the list (added, changed, removed).
        bool Taken = false;
        // The file could not be read whole and was kept under this name first.
        QString Kept;
        QString Error;
        // Another window held the lock past the wait: nothing was written, try again.
        bool Busy = false;
    };

    // The accounts as they were read: what "changed" is measured against.
    void Reset(const TXMLFtpType &accounts);
    // Whether the accounts differ from those read or written last.
    bool NoteChanges(const TXMLFtpType &accounts, const QDateTime &now);
    // Merges the file into accounts and writes the result, waiting up to waitMs for
    // another window's lock.
    TResult Write(TXMLFtpType &accounts, const QString &fileName, int waitMs = 5000);

    // One record per account, in the list's order.
    static TKeyedFileMerge::TRecords Records(const TXMLFtpType &accounts);

private:
    TKeyedFileMerge m_merge;
};
