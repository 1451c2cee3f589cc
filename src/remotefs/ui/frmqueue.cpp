/*
 * Shows the queued remote actions as rows of a tree, with the connections' protocol lines in a
 * text pane below. A queue handler adds and drops rows, while a timer runs Refresh to rewrite the
 * cells and sort the rows by queue position. Each row holds its action and the action's view data
 * points back to the row, so the two links must be set and cleared together. Log lines enter a
 * mutex-guarded buffer through AddLogLine on whatever thread logs, and drainLog moves them to the
 * pane on the window's thread. At most one window exists at a time, reached through g_instance.
 */
#include "remotefs/ui/frmqueue.h"

#include "remotefs/fsaction.h"
#include "remotefs/fsremoteconnection.h"

#include <QAction>
#include <QDateTime>
#include <QHeaderView>
#include <QMenu>
#include <QMutex>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QPointer<TFrmQueue> g_instance;
// The window the task list belongs to, once it is made.
QPointer<QWidget> g_owner;

// The connections' log lines on their way to the window's pane. Until the window is
// made they wait here, the newest of them as many as the pane keeps.
struct TPendingLog
{
    // Guards the fields below, which the logging threads and the window's thread share.
    QMutex lock;
    QStringList lines;
    // The connection of the newest line; a heading is written when the next line has another one.
    QString lastUrl;
    // Set while a drain is on its way, so that a burst of lines posts one drain and not one per
    // line.
    bool drainPosted = false;
};

// A local static is built once even if two threads make the first call together, so logging may
// start before any window exists.
TPendingLog &pendingLog()
{
    static TPendingLog log;
    return log;
}
constexpr int kActionRole = Qt::UserRole;
// The queue position found by the last Refresh, which is the sort key of the rows.
constexpr int kQueueIndexRole = Qt::UserRole + 1;

} // namespace

// Lets a QVariant carry the action, which is how a row stores it under kActionRole.
Q_DECLARE_METATYPE(IFSAction)

TFrmQueue::TFrmQueue(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_list(new QTreeWidget(this))
    , m_log(new QPlainTextEdit(this))
    , m_refresh(new QTimer(this))
{
    if (g_instance)
        throw std::logic_error("Only one task list window may exist");
    g_instance = this;
    setObjectName(QStringLiteral("frmQueue"));
    setWindowTitle(QStringLiteral("Task list"));
    resize(600, 400);
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter);
    m_list->setObjectName(QStringLiteral("VTQueue"));
    m_list->setHeaderLabels(
        {QStringLiteral("Task"), QStringLiteral("Progress"), QStringLiteral("Status")});
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setColumnWidth(0, 200);
    m_list->setColumnWidth(1, 70);
    m_list->setColumnWidth(2, 300);
    m_list->headerItem()->setTextAlignment(1, Qt::AlignRight);
    m_list->setContextMenuPolicy(Qt::ActionsContextMenu);
    splitter->addWidget(m_list);
    m_log->setObjectName(QStringLiteral("mLog"));
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QPlainTextEdit::NoWrap);
    splitter->addWidget(m_log);

    // Adds the action to the window itself, so its shortcut works with the focus in the list or in
    // the log. The object name is the key that Command looks it up by.
    auto command = [this](const char *name, const QString &text, const QKeySequence &key,
                          std::function<void()> run) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
        addAction(a);
        m_commands.append(a);
        return a;
    };
    QAction *details =
        command("acShowTask", QStringLiteral("Details"), QKeySequence(Qt::Key_Return), [this] {
            // Details acts on the current row, where the other task commands take the whole
            // selection.
            const IFSAction a = m_list->currentItem()
                                    ? m_list->currentItem()->data(0, kActionRole).value<IFSAction>()
                                    : IFSAction();
            if (a && ShowDetails)
                ShowDetails(a);
        });
    QAction *cleanUp = command(
        "acCleanUp", QStringLiteral("Clean up"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] {
            // The loop runs over a copied list of actions, so rows may disappear while it removes
            // them.
            for (const IFSAction &a : allActions())
                if (a->GetState() == TFSAction::asDone || a->GetState() == TFSAction::asFailed)
                    a->Remove();
            Refresh();
        });
    QAction *pause =
        command("acPause", QStringLiteral("Pause"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
            for (const IFSAction &a : selectedActions())
                a->Pause();
            Refresh();
        });
    QAction *resume = command("acResume", QStringLiteral("Resume / Restart"),
                              QKeySequence(Qt::CTRL | Qt::Key_R), [this] {
                                  // Start takes a flag: false here, true in the skip command
                                  // below, which puts the action at the head of the queue.
                                  for (const IFSAction &a : selectedActions())
                                      a->Start(false);
                                  Refresh();
                              });
    // Enter opens the details; Space moves the selection to the head of the queue.
    QAction *skip =
        command("acSkipQueue", QStringLiteral("Skip queue"), QKeySequence(Qt::Key_Space), [this] {
            for (const IFSAction &a : selectedActions())
                a->Start(true);
            Refresh();
        });
    QAction *remove =
        command("acRemove", QStringLiteral("Remove"), QKeySequence(Qt::Key_Delete), [this] {
            for (const IFSAction &a : selectedActions())
                a->Remove();
            Refresh();
        });
    QAction *removeAll = command("acRemoveAll", QStringLiteral("Remove all"),
                                 QKeySequence(Qt::SHIFT | Qt::Key_Delete), [this] {
                                     for (const IFSAction &a : allActions())
                                         a->Remove();
                                     Refresh();
                                 });
    QAction *selectAll = command("acSelectAll", QStringLiteral("Select all"),
                                 QKeySequence(Qt::CTRL | Qt::Key_A), [this] {
                                     m_list->selectAll();
                                     updateActionStates();
                                 });
    command("acClose", QStringLiteral("&Close"), {}, [this] { hide(); });
    auto separator = [this] {
        auto *s = new QAction(m_list);
        s->setSeparator(true);
        return s;
    };
    m_list->addActions({details, separator(), cleanUp, pause, resume, skip, remove, separator(),
                        removeAll, separator(), selectAll});
    connect(m_list, &QTreeWidget::itemDoubleClicked, details, &QAction::trigger);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, &TFrmQueue::updateActionStates);

    // The handler is registered before the existing queue is read, so an action queued in between
    // is not missed. One that arrives both ways still gets a single row, because addActionRow
    // returns when view data is set.
    m_queueHandler = TFSActionHandler(this, &TFrmQueue::staticMetaObject,
                                      [this](const IFSAction &a) { queueChanged(a); });
    TFSAction::AddQueueHandler(m_queueHandler);
    for (const IFSAction &a : TFSAction::GetQueuedActions())
        addActionRow(a);
    m_refresh->setInterval(kRefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &TFrmQueue::Refresh);
    m_refresh->start();
    updateActionStates();
    // What the connections logged before the window was made.
    TPendingLog &log = pendingLog();
    QMutexLocker lock(&log.lock);
    // Lines that came before the window existed posted no drain, so one is posted here. It has to
    // be queued: drainLog takes the same lock, and a direct call from here would deadlock.
    if (!log.lines.isEmpty() && !log.drainPosted) {
        log.drainPosted = true;
        QMetaObject::invokeMethod(this, &TFrmQueue::drainLog, Qt::QueuedConnection);
    }
}

TFrmQueue::~TFrmQueue()
{
    // The handler goes first, so that no queue change reaches a window being torn down. The view
    // data is then zeroed, since the actions may outlive the rows and a later window would take a
    // stale pointer for an existing row.
    TFSAction::RemoveQueueHandler(m_queueHandler);
    for (const IFSAction &a : allActions())
        a->SetViewData(0);
    g_instance = nullptr;
}

TFrmQueue *TFrmQueue::Instance()
{
    return g_instance.data();
}

void TFrmQueue::CollectLog(QWidget *owner)
{
    // Becomes the parent of the window that ShowQueue makes, which therefore dies with its owner.
    g_owner = owner;
    {
        TPendingLog &log = pendingLog();
        QMutexLocker lock(&log.lock);
        log.lines.clear();
        log.lastUrl.clear();
    }
    TFSRemoteConnection::SetRemoteLogHook(&TFrmQueue::AddLogLine);
}

void TFrmQueue::ShowQueue()
{
    // The constructor stores the new window in g_instance, so the pointer is valid on the next
    // line.
    if (!g_instance)
        new TFrmQueue(g_owner);
    g_instance->show();
    g_instance->raise();
    g_instance->activateWindow();
}

// Gives null for an unknown name. updateActionStates uses the result unchecked, so the names there
// must match those in the constructor.
QAction *TFrmQueue::Command(const QString &name) const
{
    for (QAction *a : m_commands)
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// IsAsync decides the direction: a true answer means the action needs a row, a false one that its
// row goes.
void TFrmQueue::queueChanged(const IFSAction &action)
{
    if (action->IsAsync())
        addActionRow(action);
    else
        removeActionRow(action);
}

void TFrmQueue::addActionRow(const IFSAction &action)
{
    if (action->GetViewData())
        return;
    auto *row = new QTreeWidgetItem(m_list);
    row->setData(0, kActionRole, QVariant::fromValue(action));
    row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    // The back link that Refresh and removeActionRow use to find the row without a search.
    action->SetViewData(reinterpret_cast<quintptr>(row));
    fillRow(row, action);
    updateActionStates();
}

void TFrmQueue::removeActionRow(const IFSAction &action)
{
    auto *row = reinterpret_cast<QTreeWidgetItem *>(action->GetViewData());
    if (!row)
        return;
    // Cleared before the row is deleted, so the action never points to a freed row. Deleting the
    // item also takes it out of the tree.
    action->SetViewData(0);
    delete row;
    updateActionStates();
}

// With a known maximum the result is a percentage: 512 of 2048 gives "25.00%". With a maximum of 0
// the bare position is shown, such as "300", and "0.00%" when that is 0 too, which also avoids a
// division by zero.
QString TFrmQueue::ProgressText(qint64 position, qint64 max)
{
    if (max != 0)
        return QString::asprintf("%.2f%%", double(position) / double(max) * 100.0);
    if (position != 0)
        return QString::number(position);
    return QString::asprintf("%.2f%%", 0.0);
}

// An error goes in front in brackets, as in "[timeout] Waiting".
QString TFrmQueue::StatusText(const QString &status, const QString &error)
{
    return error.isEmpty() ? status : QLatin1Char('[') + error + QStringLiteral("] ") + status;
}

void TFrmQueue::fillRow(QTreeWidgetItem *row, const IFSAction &action)
{
    // Indexed by the numeric action state, so the order must follow that of the state enum. The
    // index is clamped to 0 to 4 below.
    static const char *const states[] = {"Waiting", "Running", "Paused", "Done", "Failed"};
    row->setText(0, action->GetCaption());
    row->setText(1, ProgressText(action->GetProgressPosition(), action->GetProgressMax()));
    row->setText(2, StatusText(action->GetStatusText(), action->GetErrorMessage()));
    const int state = int(action->GetState());
    row->setToolTip(0, QLatin1String(states[qBound(0, state, 4)]));
}

// Numbers the queued rows first and sorts afterwards. If B moves ahead of A in the queue A, B, C,
// the rows get B 0, A 1, C 2 and are shown in that order.
void TFrmQueue::Refresh()
{
    const QList<IFSAction> queued = TFSAction::GetQueuedActions();
    for (int i = 0; i < queued.size(); ++i) {
        auto *row = reinterpret_cast<QTreeWidgetItem *>(queued[i]->GetViewData());
        if (!row)
            continue;
        row->setData(0, kQueueIndexRole, i);
        fillRow(row, queued[i]);
    }
    // Rows in queue order; those no longer queued keep their place at the end.
    const QList<QTreeWidgetItem *> selected = m_list->selectedItems();
    QList<QTreeWidgetItem *> rows;
    // Taking an item out of the tree does not delete it, so the pointers in selected stay valid.
    // The selection itself is lost and is set again after the rows return.
    while (m_list->topLevelItemCount() > 0)
        rows.append(m_list->takeTopLevelItem(0));
    std::stable_sort(rows.begin(), rows.end(), [](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        return a->data(0, kQueueIndexRole).toInt() < b->data(0, kQueueIndexRole).toInt();
    });
    m_list->addTopLevelItems(rows);
    for (QTreeWidgetItem *row : selected)
        row->setSelected(true);
    updateActionStates();
}

QList<IFSAction> TFrmQueue::selectedActions() const
{
    QList<IFSAction> result;
    for (QTreeWidgetItem *row : m_list->selectedItems())
        result.append(row->data(0, kActionRole).value<IFSAction>());
    return result;
}

QList<IFSAction> TFrmQueue::allActions() const
{
    QList<IFSAction> result;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        result.append(m_list->topLevelItem(i)->data(0, kActionRole).value<IFSAction>());
    return result;
}

void TFrmQueue::updateActionStates()
{
    const int selected = m_list->selectedItems().size();
    const int count = m_list->topLevelItemCount();
    for (const char *name : {"acRemove", "acSkipQueue", "acPause", "acResume", "acShowTask"})
        Command(QLatin1String(name))->setEnabled(selected > 0);
    Command(QStringLiteral("acCleanUp"))->setEnabled(count > 0);
    Command(QStringLiteral("acRemoveAll"))->setEnabled(count > 0);
    // Off when everything is selected already, and also for an empty list, where 0 < 0 is false.
    Command(QStringLiteral("acSelectAll"))->setEnabled(selected < count);
}

void TFrmQueue::AddLogLine(const QString &url, const QString &line, bool outgoing)
{
    TPendingLog &log = pendingLog();
    QMutexLocker lock(&log.lock);
    // Lines from connections A, A, B, A produce a heading for A, then one for B, then A again.
    if (url != log.lastUrl) {
        log.lastUrl = url;
        log.lines.append(QStringLiteral("*** %1").arg(url));
    }
    log.lines.append(QStringLiteral("%1 %2: %3")
                         .arg(outgoing ? QStringLiteral(">") : QStringLiteral("<"),
                              QDateTime::currentDateTime().toString(Qt::ISODate), line));
    // The window may go while a worker logs: the pointer is read once. The window takes
    // the waiting lines when it is made, under the same lock.
    TFrmQueue *queue = g_instance.data();
    if (!queue) {
        // Without a window the buffer is cut in batches: the 545th line exceeds kLogMax, the
        // oldest 33 go and 512 stay.
        if (log.lines.size() > kLogMax)
            log.lines.erase(log.lines.begin(), log.lines.end() - kLogKeep);
        return;
    }
    // The drain already posted will take this line too.
    if (log.drainPosted)
        return;
    // The timer is started from a call queued to the window, because a worker thread may have no
    // event loop to run it.
    log.drainPosted = true;
    // A burst of lines arrives in one update of the pane.
    QMetaObject::invokeMethod(
        queue, [queue] { QTimer::singleShot(50, queue, &TFrmQueue::drainLog); },
        Qt::QueuedConnection);
}

void TFrmQueue::drainLog()
{
    QStringList lines;
    {
        TPendingLog &log = pendingLog();
        QMutexLocker lock(&log.lock);
        // The swap keeps the lock short, so loggers do not wait for the pane to be filled. The
        // flag is cleared under the same lock, so a line added after the swap posts a new drain.
        lines.swap(log.lines);
        log.drainPosted = false;
    }
    if (lines.isEmpty())
        return;
    for (const QString &line : std::as_const(lines))
        m_log->appendPlainText(line);
    QTextDocument *doc = m_log->document();
    // Trims the pane from the top: with 600 blocks the selection spans the first 88, and 512
    // remain. The read-only setting bars user edits, not those of a cursor on the document.
    if (doc->blockCount() > kLogMax) {
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::Start);
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor,
                            doc->blockCount() - kLogKeep);
        cursor.removeSelectedText();
    }
}
