/*
 * Gives icon names for paths at once and refines them in a background thread. RequestImage answers
 * from the file name alone and queues the request; run then examines the file and stores what it
 * finds in LoadedName. applyResults copies that to ImageName and emits Changed if a name differs.
 * Requests, queue and stop flag are shared by the threads under m_lock, and m_wake rouses the
 * worker.
 */
#include "projects/shellimageloader.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QThread>

namespace {
TShellImageLoader *g_sharedImageLoader = nullptr;

QString iconNamesOf(const QMimeType &type)
{
    // The specific icon name comes first and the generic one after a line break, so a user of the
    // text can fall back to the second.
    return type.iconName() + QLatin1Char('\n') + type.genericIconName();
}
} // namespace

TShellImageLoader::TShellImageLoader(bool startThread, QObject *parent)
    : QObject(parent)
{
    // Once a minute, requests unused for more than 300 seconds are dropped, then those loaded more
    // than 600 seconds ago are queued again. Dropping first spares reading files nobody asks for.
    tShellImageCacheCheck.setInterval(60000);
    connect(&tShellImageCacheCheck, &QTimer::timeout, this, [this] {
        DropUnused(300);
        RefreshOld(600);
    });
    tShellImageCacheCheck.start();
    if (startThread)
        Start();
}

TShellImageLoader::~TShellImageLoader()
{
    if (g_sharedImageLoader == this)
        g_sharedImageLoader = nullptr;
    {
        // The lock must be released before the wait below: the worker needs it to see m_stop and
        // return, so waiting with it held would deadlock.
        std::unique_lock lock(m_lock);
        m_stop = true;
        m_requests.clear();
        m_queue.clear();
        m_wake.notify_all();
    }
    if (m_thread) {
        m_thread->wait();
        delete m_thread;
    }
}

TShellImageLoader *TShellImageLoader::Shared()
{
    return g_sharedImageLoader;
}

void TShellImageLoader::SetShared(TShellImageLoader *loader)
{
    g_sharedImageLoader = loader;
}

void TShellImageLoader::Start()
{
    if (m_thread)
        return;
    m_thread = QThread::create([this] { run(); });
    m_thread->setObjectName(QStringLiteral("TShellImageLoaderThread"));
    m_thread->start(QThread::LowPriority);
}

QString TShellImageLoader::NameOf(const QString &path, bool isFolder)
{
    if (isFolder)
        return QStringLiteral("folder\ninode-directory");
    // MatchExtension judges by the name without looking into the file, so the caller of
    // RequestImage does not wait for its content.
    static const QMimeDatabase db;
    return iconNamesOf(
        db.mimeTypeForFile(QFileInfo(path).fileName(), QMimeDatabase::MatchExtension));
}

QString TShellImageLoader::LookUp(const QString &path, bool isFolder)
{
    const QFileInfo info(path);
    // Folders have a fixed name, and a missing file has no content to examine, so both use the
    // quick answer.
    if (isFolder || !info.exists())
        return NameOf(path, isFolder);
    const QMimeDatabase db;
    return iconNamesOf(db.mimeTypeForFile(info));
}

QString TShellImageLoader::RequestImage(int &requestId, const QString &path, bool isFolder)
{
    std::unique_lock lock(m_lock);
    // requestId is both input and output. If DropUnused has removed request 7, a caller still
    // holding 7 gets a new request and its new id.
    auto it = m_requests.find(requestId);
    if (it == m_requests.end()) {
        TRequest request;
        request.Id = ++m_nextId;
        request.IsFolder = isFolder;
        request.Path = path;
        request.Created = request.Loaded = Now();
        // Both names start out equal, so applyResults sees a change only once the worker has found
        // a different one.
        request.ImageName = request.LoadedName = NameOf(path, isFolder);
        it = m_requests.insert(request.Id, request);
        m_queue.append(request.Id);
        m_wake.notify_one();
    }
    requestId = it->Id;
    // Each call renews LastUsed, which keeps the request from being dropped.
    it->LastUsed = Now();
    return it->ImageName;
}

void TShellImageLoader::Requeue(int requestId)
{
    std::unique_lock lock(m_lock);
    // An id waits in the queue at most once; one whose request is gone is skipped by run.
    if (!m_queue.contains(requestId)) {
        m_queue.append(requestId);
        m_wake.notify_one();
    }
}

void TShellImageLoader::DropUnused(int seconds)
{
    {
        std::unique_lock lock(m_lock);
        const QDateTime now = Now();
        for (auto it = m_requests.begin(); it != m_requests.end();)
            if (it->LastUsed.secsTo(now) > seconds)
                it = m_requests.erase(it);
            else
                ++it;
    }
    // Called after the block has released m_lock, because applyResults takes it itself.
    applyResults();
}

void TShellImageLoader::RefreshOld(int seconds)
{
    {
        std::unique_lock lock(m_lock);
        const QDateTime now = Now();
        for (const TRequest &request : std::as_const(m_requests))
            if (request.Loaded.secsTo(now) > seconds && !m_queue.contains(request.Id))
                m_queue.append(request.Id);
        if (!m_queue.isEmpty())
            m_wake.notify_one();
    }
    applyResults();
}

void TShellImageLoader::Clear()
{
    std::unique_lock lock(m_lock);
    m_requests.clear();
    m_queue.clear();
}

int TShellImageLoader::RequestCount() const
{
    std::unique_lock lock(m_lock);
    return int(m_requests.size());
}

int TShellImageLoader::QueueLength() const
{
    std::unique_lock lock(m_lock);
    return int(m_queue.size());
}

void TShellImageLoader::run()
{
    for (;;) {
        QString path;
        bool isFolder = false;
        int id = 0;
        {
            std::unique_lock lock(m_lock);
            // The condition is tested before sleeping, so a request queued before the worker got
            // here is not missed. Stopping takes precedence over waiting requests.
            m_wake.wait(lock, [this] { return !m_queue.isEmpty() || m_stop; });
            if (m_stop)
                return;
            id = m_queue.takeFirst();
            const auto it = m_requests.constFind(id);
            // An id of a request dropped meanwhile is passed over.
            if (it == m_requests.cend())
                continue;
            path = it->Path;
            isFolder = it->IsFolder;
        }
        // The file is read without the lock held.
        const QString name = LookUp(path, isFolder);
        {
            std::unique_lock lock(m_lock);
            // The request may have been dropped while the file was read, so it is looked up again
            // instead of using the earlier iterator.
            const auto it = m_requests.find(id);
            if (it == m_requests.end())
                continue;
            it->LoadedName = name;
            it->Loaded = Now();
        }
        // A queued call runs applyResults in the thread this object lives in, so Changed is not
        // emitted from the worker.
        QMetaObject::invokeMethod(this, &TShellImageLoader::applyResults, Qt::QueuedConnection);
    }
}

void TShellImageLoader::applyResults()
{
    bool changed = false;
    {
        std::unique_lock lock(m_lock);
        for (TRequest &request : m_requests)
            if (request.ImageName != request.LoadedName) {
                request.ImageName = request.LoadedName;
                changed = true;
            }
    }
    // Emitted once for all changed names and without the lock, so a connected slot can call
    // RequestImage straight away.
    if (changed)
        emit Changed();
}
