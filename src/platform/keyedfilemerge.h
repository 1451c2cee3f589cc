#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>

// Keeps a settings file of keyed records (projects, accounts) up to date while the
// program runs, with more than one window writing it. Each write reads the file
// again under a lock and merges per record: one only this window changed is written
// as it is here, one only the file changed is taken from the file, and where both
// changed the newer change wins (this window's change time against the file's).
// Records another window added are taken in; one it removed goes when this window
// did not change it. A record is its key and its bytes, in the file's order.
class TKeyedFileMerge
{
public:
    using TRecords = QList<QPair<QString, QByteArray>>;

    // What the merge takes from the file into this window's records.
    struct TStep
    {
        enum Kind { Add, Replace, Remove };
        Kind kind;
        QString key;
        QByteArray bytes; // the file's, for Add and Replace
    };

    // The records as they were read or written last: what "changed" is measured against.
    void Reset(const TRecords &records);
    // Whether the records differ from those read or written last; the ones that do
    // are given the change time now (when they have none yet).
    bool NoteChanges(const TRecords &records, const QDateTime &now);
    // What to take from the file's records (written at fileTime) into mine. A record
    // of key keep is never replaced or removed.
    QList<TStep> Merge(const TRecords &mine, const TRecords &theirs, const QDateTime &fileTime,
                       const QString &keep = QString()) const;

    // Runs write while holding "<fileName>.lock", given the file's bytes (empty when
    // missing or unreadable, read false then) and its time. A lock left by a dead
    // process is taken over. False, with error, when the lock cannot be had within
    // waitMs (busy set then) or write fails.
    static bool Locked(const QString &fileName,
                       const std::function<bool(const QByteArray &data, bool read,
                                                const QDateTime &fileTime, QString &error)> &write,
                       QString &error, int waitMs = 5000, bool *busy = nullptr);

    // "key" becomes "key\n<n>": which of the records of that key it is.
    static TRecords Numbered(const QList<QPair<QString, QByteArray>> &records);

private:
    TRecords m_whole;
    QMap<QString, QByteArray> m_base;
    QHash<QString, QDateTime> m_changedAt;
};
