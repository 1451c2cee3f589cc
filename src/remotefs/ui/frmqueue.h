#pragma once

#include "remotefs/fstypes.h"

#include <QStringList>
#include <QWidget>

class QAction;
class QPlainTextEdit;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

// The task list: every action of the executor's queue with its progress and
// status, commands to pause, restart, reorder and remove them, and below the
// protocol log of the FTP and SFTP connections. One window for the whole run, made
// when first shown; the log collects from the start (CollectLog).
class TFrmQueue : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 250;
    static constexpr int kLogMax = 544;
    static constexpr int kLogKeep = 512;

    explicit TFrmQueue(QWidget *parent = nullptr);
    ~TFrmQueue() override;

    // The one window, none before it is made.
    static TFrmQueue *Instance();
    // The connections' log collects from now on, for a window made later as a tool
    // window of owner.
    static void CollectLog(QWidget *owner);
    static void ShowQueue();

    QTreeWidget *List() const { return m_list; }
    QPlainTextEdit *Log() const { return m_log; }
    QAction *Command(const QString &name) const;

    // A log line from any thread; shown on the main thread in batches.
    static void AddLogLine(const QString &url, const QString &line, bool outgoing);
    // The refresh the timer runs (tests call it to avoid waiting).
    void Refresh();

    // The cell texts of an action's row.
    static QString ProgressText(qint64 position, qint64 max);
    static QString StatusText(const QString &status, const QString &error);

    // Shows an action's progress dialog (set by the window part).
    static inline std::function<void(const IFSAction &)> ShowDetails;

private:
    void queueChanged(const IFSAction &action);
    void addActionRow(const IFSAction &action);
    void removeActionRow(const IFSAction &action);
    void fillRow(QTreeWidgetItem *row, const IFSAction &action);
    void updateActionStates();
    QList<IFSAction> selectedActions() const;
    QList<IFSAction> allActions() const;
    void drainLog();

    QTreeWidget *m_list;
    QPlainTextEdit *m_log;
    QTimer *m_refresh;
    QList<QAction *> m_commands;
    TFSActionHandler m_queueHandler;
};
