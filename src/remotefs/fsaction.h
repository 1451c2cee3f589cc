#pragma once

#include "remotefs/fstypes.h"
#include "remotefs/fsactionhandlers.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>

// One operation on a file-system item. It runs inline on the calling thread or queued on the
// executor's worker, one step at a time; child actions run one per step before its own last
// step. Its end is announced once, on the main thread, to the global finished handlers and
// then to its own handlers.
class TFSAction : public std::enable_shared_from_this<TFSAction>
{
public:
    enum State : uint8_t { asWaiting = 0, asRunning = 1, asPaused = 2, asDone = 3, asFailed = 4 };

    explicit TFSAction(const IFSBaseItem &item);
    virtual ~TFSAction();
    TFSAction(const TFSAction &) = delete;
    TFSAction &operator=(const TFSAction &) = delete;

    IFSBaseItem GetItem() const { return m_item; }
    qint64 GetProgressMax() const;
    qint64 GetProgressPosition() const;
    QString GetStatusText() const;
    quintptr GetViewData() const { return m_viewData; }
    void SetViewData(quintptr data) { m_viewData = data; }
    bool IsAsync() const;
    State GetState() const;
    QString GetErrorClass() const;
    QString GetErrorMessage() const;
    virtual QString GetCaption() const;
    void AddHandler(const TFSActionHandler &handler);
    void RemoveHandler(const TFSActionHandler &handler);
    bool Start(bool atFront = false);
    void Pause();
    bool Remove();
    // Marks the action as one for the executor queue (before Start).
    void SetQueued(bool queued);

    void SetStatusText(const QString &text);
    void SetProgressMax(qint64 value);
    void SetProgressPosition(qint64 value);
    void SetErrorClass(const QString &errorClass);
    void SetErrorMessage(const QString &message);
    void ClearResult();

    // Takes child, makes it waiting and this action waiting again.
    void AddChild(const IFSAction &child);
    int GetChildCount() const { return m_children.size(); }
    TFSAction *GetParent() const { return m_parent; }
    IFSAction GetRoot();
    int GetGroup() const { return m_group; }
    int GetGroupAnswer() const { return m_groupAnswer; }
    void SetGroupAnswerValue(int answer) { m_groupAnswer = answer; }
    // Gives answer to every queued action of this action's group.
    void SetGroupAnswer(int answer);

    // Runs fn on the main thread and waits for it; what it throws is swallowed.
    void RunInMainThread(const std::function<void()> &fn);

    // One step; true when the action is done.
    bool Run();
    // Inline mode: steps until done, failed or paused.
    void RunSync();

    static void AddGlobalHandler(const TFSActionHandler &handler);
    static void RemoveGlobalHandler(const TFSActionHandler &handler);
    static void AddQueueHandler(const TFSActionHandler &handler);
    static void RemoveQueueHandler(const TFSActionHandler &handler);
    static QList<IFSAction> GetQueuedActions();
    static TFSActionHandlers &GlobalHandlers();
    static TFSActionHandlers &QueueHandlers();

protected:
    virtual bool DoExecute() = 0;
    virtual bool DoAfterChildren() { return m_children.isEmpty(); }
    void SetState(State state);

private:
    friend class TFSActionExecutor;
    void NotifyFinished();
    void TakeChildError();

    mutable QMutex m_lock;
    bool m_queued = false;
    TFSActionHandlers m_handlers;
    qint64 m_progressMax = 0;
    qint64 m_progressPosition = 0;
    IFSBaseItem m_item;
    QString m_statusText;
    State m_state = asWaiting;
    QString m_errorClass;
    QString m_errorMessage;
    QList<IFSAction> m_children;
    bool m_notified = false;
    quintptr m_viewData = 0;
    std::atomic<int> m_groupAnswer{0};
    int m_group = 0;
    bool m_pauseRequested = false;
    bool m_removeRequested = false;
    TFSAction *m_parent = nullptr;
};
