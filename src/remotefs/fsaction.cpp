/*
 * Carries out a file action step by step and records its state, progress and error. Start hands
 * the action to the executor, while RunSync loops on the calling thread; the work itself is done
 * in Run. A step either lets one waiting child run or does the action's own work through DoExecute
 * or DoAfterChildren. Adding a child sets the action back to waiting, which is how a step asks for
 * another one. State, texts and progress are guarded by m_lock, as other threads may read them
 * during a run.
 */
#include "remotefs/fsaction.h"

#include "base/velmoraerror.h"
#include "remotefs/fsactionexecutor.h"
#include "remotefs/fsbaseitem.h"
#include "remotefs/fserror.h"
#include "remotefs/remotefslogging.h"

namespace {
// Removes each occurrence, not just a leading one, since the path may stand in the middle of a
// message: "Cannot open \\?\C:\a.txt" becomes "Cannot open C:\a.txt".
QString stripLongPathPrefix(QString text)
{
    return text.remove(QStringLiteral("\\\\?\\"));
}
} // namespace

TFSAction::TFSAction(const IFSBaseItem &item) : m_item(item)
{
    m_group = TFSActionExecutor::Instance()->NewGroup();
}

TFSAction::~TFSAction() = default;

// m_lock is not recursive, so code that already holds it must read the fields directly instead of
// calling this or another locking method.
qint64 TFSAction::GetProgressMax() const
{
    QMutexLocker lock(&m_lock);
    return m_progressMax;
}

qint64 TFSAction::GetProgressPosition() const
{
    QMutexLocker lock(&m_lock);
    return m_progressPosition;
}

QString TFSAction::GetStatusText() const
{
    QMutexLocker lock(&m_lock);
    return m_statusText;
}

bool TFSAction::IsAsync() const
{
    QMutexLocker lock(&m_lock);
    return m_queued;
}

TFSAction::State TFSAction::GetState() const
{
    QMutexLocker lock(&m_lock);
    return m_state;
}

void TFSAction::SetState(State state)
{
    QMutexLocker lock(&m_lock);
    m_state = state;
}

QString TFSAction::GetErrorClass() const
{
    QMutexLocker lock(&m_lock);
    return m_errorClass;
}

QString TFSAction::GetErrorMessage() const
{
    QMutexLocker lock(&m_lock);
    return m_errorMessage;
}

QString TFSAction::GetCaption() const
{
    return QString();
}

void TFSAction::AddHandler(const TFSActionHandler &handler)
{
    m_handlers.Add(handler);
}

void TFSAction::RemoveHandler(const TFSActionHandler &handler)
{
    m_handlers.Remove(handler);
}

// shared_from_this needs an action already owned by a shared pointer; one created on the stack
// cannot be started, paused or removed.
bool TFSAction::Start(bool atFront)
{
    return TFSActionExecutor::Instance()->Start(shared_from_this(), atFront);
}

void TFSAction::SetQueued(bool queued)
{
    QMutexLocker lock(&m_lock);
    m_queued = queued;
}

void TFSAction::Pause()
{
    TFSActionExecutor::Instance()->Pause(shared_from_this());
}

bool TFSAction::Remove()
{
    return TFSActionExecutor::Instance()->Remove(shared_from_this());
}

// Progress and status go up to the top action, so that it always shows what its running
// child reports.
void TFSAction::SetStatusText(const QString &text)
{
    // Each lock is released before the parent's is taken, so no two actions are locked at once.
    for (TFSAction *a = this; a; a = a->m_parent) {
        QMutexLocker lock(&a->m_lock);
        a->m_statusText = text;
    }
}

// The value replaces that of each ancestor and is not added up, so a parent shows the range of the
// child that reported last.
void TFSAction::SetProgressMax(qint64 value)
{
    for (TFSAction *a = this; a; a = a->m_parent) {
        QMutexLocker lock(&a->m_lock);
        a->m_progressMax = value;
    }
}

void TFSAction::SetProgressPosition(qint64 value)
{
    for (TFSAction *a = this; a; a = a->m_parent) {
        QMutexLocker lock(&a->m_lock);
        a->m_progressPosition = value;
    }
}

void TFSAction::SetErrorClass(const QString &errorClass)
{
    QMutexLocker lock(&m_lock);
    m_errorClass = errorClass;
}

void TFSAction::SetErrorMessage(const QString &message)
{
    QMutexLocker lock(&m_lock);
    m_errorMessage = stripLongPathPrefix(message);
}

void TFSAction::ClearResult()
{
    // These setters take m_lock themselves, so they must run before it is locked below. They also
    // reset the ancestors' progress and status, while the error is cleared for this action only.
    SetProgressMax(0);
    SetProgressPosition(0);
    SetStatusText(QString());
    QMutexLocker lock(&m_lock);
    m_errorMessage.clear();
    m_errorClass.clear();
}

// The list owns the child, and the child points back with a plain pointer, so the two do not keep
// each other alive.
void TFSAction::AddChild(const IFSAction &child)
{
    child->m_parent = this;
    child->SetState(asWaiting);
    m_children.append(child);
    SetState(asWaiting);
}

IFSAction TFSAction::GetRoot()
{
    TFSAction *a = this;
    while (a->m_parent)
        a = a->m_parent;
    return a->shared_from_this();
}

void TFSAction::SetGroupAnswer(int answer)
{
    // The action's own answer is set directly, so it also holds when the action is not in the
    // queue.
    m_groupAnswer = answer;
    TFSActionExecutor::Instance()->SetGroupAnswer(m_group, answer);
}

void TFSAction::RunInMainThread(const std::function<void()> &fn)
{
    try {
        TFSActionExecutor::Instance()->Synchronize(fn);
    } catch (...) {
        // A main-thread step that fails is ignored; its action decides by its own result.
        qCWarning(lcRemoteFs) << "A main-thread step of a file action failed:"
                              << ExceptionMessage(std::current_exception());
    }
}

// A parent that fails because of a child reports the child's reason to its caller.
void TFSAction::TakeChildError()
{
    // The first failed child that has a message supplies the error; failed children without one
    // are passed over.
    for (const IFSAction &child : std::as_const(m_children)) {
        if (child->GetState() != asFailed)
            continue;
        const QString message = child->GetErrorMessage();
        if (message.isEmpty())
            continue;
        SetErrorClass(child->GetErrorClass());
        SetErrorMessage(message);
        if (GetStatusText().isEmpty())
            SetStatusText(message);
        return;
    }
}

void TFSAction::NotifyFinished()
{
    // The extra reference keeps the action alive even if a handler drops the last other one.
    IFSAction self = shared_from_this();
    GlobalHandlers().Call(self);
    m_handlers.Call(self);
    m_notified = true;
}

bool TFSAction::Run()
{
    IFSAction keep = shared_from_this();
    bool result = false;
    SetState(asRunning);
    const int count = m_children.size();
    // Noted before a child runs, because a finished child leaves the list. When the last one is
    // done, DoAfterChildren must follow in this same step, not DoExecute again.
    const bool hadChildren = count > 0;
    bool ownWork = true;
    for (int i = 0; i < count && i < m_children.size(); ++i) {
        IFSAction child = m_children[i];
        // Failed and paused children are skipped but stay in the list. If A is done and B has
        // failed, the next step finds no waiting child, and the default DoAfterChildren returns
        // false because B is still there.
        if (child->GetState() != asWaiting)
            continue;
        const bool childDone = child->Run();
        if (childDone && child->GetState() == asDone) {
            m_children.removeOne(child);
            child->m_parent = nullptr;
        }
        if (m_children.isEmpty()) {
            SetState(asRunning);
        } else {
            SetState(asWaiting);
            ownWork = false;
        }
        // One child step per call, so the executor can turn to other work or requests in between.
        break;
    }
    if (ownWork) {
        try {
            if (hadChildren) {
                result = DoAfterChildren();
            } else {
                ClearResult();
                result = DoExecute();
            }
        } catch (const EFSError &e) {
            result = false;
            SetErrorClass(e.ClassName());
            SetErrorMessage(e.Message());
            if (GetStatusText().isEmpty())
                SetStatusText(e.Message());
        } catch (const std::exception &e) {
            result = false;
            const QString message = QString::fromLocal8Bit(e.what());
            SetErrorClass(QStringLiteral("Exception"));
            SetErrorMessage(message);
            if (GetStatusText().isEmpty())
                SetStatusText(message);
        }
        // The state is no longer asRunning when the work added a child. The action is then
        // unfinished: it is not announced, and its result counts as false.
        if (GetState() == asRunning) {
            if (!result && GetErrorMessage().isEmpty())
                TakeChildError();
            SetState(result ? asDone : asFailed);
            // The final state is set first so that handlers see it. m_notified prevents a second
            // announcement if the action is run again.
            if (!m_notified && !TFSActionExecutor::IsStopping())
                RunInMainThread([this] { NotifyFinished(); });
        } else {
            result = false;
        }
    }
    bool removeNow = false;
    {
        QMutexLocker lock(&m_lock);
        // A pause takes effect only between steps, while work remains; a finished or failed action
        // keeps its state.
        if (m_pauseRequested && m_state == asWaiting) {
            m_pauseRequested = false;
            m_state = asPaused;
        }
        if (m_removeRequested
            && (m_state == asWaiting || m_state == asPaused || m_state == asFailed)) {
            m_removeRequested = false;
            removeNow = true;
        }
    }
    // Called after the lock is released, so the executor can use the action's locking methods.
    if (removeNow)
        TFSActionExecutor::Instance()->Remove(keep);
    return result;
}

void TFSAction::RunSync()
{
    IFSAction keep = shared_from_this();
    SetState(asRunning);
    // A false result with state asWaiting means more steps remain. With one simple child, the
    // first pass adds it and the second runs it and finishes.
    while (!Run() && GetState() == asWaiting) {
    }
}

void TFSAction::AddGlobalHandler(const TFSActionHandler &handler)
{
    GlobalHandlers().Add(handler);
}

void TFSAction::RemoveGlobalHandler(const TFSActionHandler &handler)
{
    GlobalHandlers().Remove(handler);
}

void TFSAction::AddQueueHandler(const TFSActionHandler &handler)
{
    QueueHandlers().Add(handler);
}

void TFSAction::RemoveQueueHandler(const TFSActionHandler &handler)
{
    QueueHandlers().Remove(handler);
}

QList<IFSAction> TFSAction::GetQueuedActions()
{
    return TFSActionExecutor::Instance()->GetQueuedActions();
}

TFSActionHandlers &TFSAction::GlobalHandlers()
{
    // Created on the first call, so handlers can be added during static initialisation in any
    // order.
    static TFSActionHandlers handlers;
    return handlers;
}

TFSActionHandlers &TFSAction::QueueHandlers()
{
    static TFSActionHandlers handlers;
    return handlers;
}
