#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <condition_variable>
#include <functional>
#include <mutex>

class QThread;

// The icons of local files and folders in the workspace views, found on one
// thread of their own so that painting never reads a file. Painting asks with
// the request id it keeps in the item and gets at once the icon named by the
// file name alone; the thread then looks at the file itself (its content type)
// and hands the answer back queued, never waiting for the window's thread.
// An icon is named by its theme name and a generic name, one a line.
class TShellImageLoader : public QObject
{
    Q_OBJECT
public:
    // startThread false: requests wait until Start (tests look at the queue).
    explicit TShellImageLoader(bool startThread = true, QObject *parent = nullptr);
    ~TShellImageLoader() override;

    // The loader the workspace panels of the running window share, none without.
    static TShellImageLoader *Shared();
    static void SetShared(TShellImageLoader *loader);

    void Start();
    // The icon to paint now for path; requestId is the caller's (0 or one no longer
    // known: a new request, whose id is given back).
    QString RequestImage(int &requestId, const QString &path, bool isFolder);
    // Asks the thread again for a request; an id already waiting is not added twice.
    void Requeue(int requestId);
    // Forgets requests not painted for more than seconds; asks again for those
    // answered more than seconds ago.
    void DropUnused(int seconds);
    void RefreshOld(int seconds);
    void Clear();

    int RequestCount() const;
    int QueueLength() const;
    // The clock (tests set their own).
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTimeUtc(); };
    // Every 60 s: drops what was not painted for 300 s, asks again after 600 s.
    QTimer tShellImageCacheCheck;

    // The icon named by a file name alone, and by the file itself.
    static QString NameOf(const QString &path, bool isFolder);
    static QString LookUp(const QString &path, bool isFolder);

signals:
    // Answers were taken over: the views repaint.
    void Changed();

private:
    struct TRequest
    {
        int Id = 0;
        bool IsFolder = false;
        QString ImageName;  // painted now
        QString LoadedName; // the thread's latest answer
        QString Path;
        QDateTime Created;
        QDateTime Loaded;
        QDateTime LastUsed;
    };
    void run();
    void applyResults();

    // Standard locks, which the thread checkers see through.
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    QHash<int, TRequest> m_requests;
    QList<int> m_queue;
    int m_nextId = 0;
    bool m_stop = false;
    QThread *m_thread = nullptr;
};
