#pragma once

#include "remotefs/fstypes.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

// The progress of one queued action. Shown only for an action still queued
// after the delay, never over a question of the file actions; at most one per
// action. It closes when the action is done or cancelled; a failure stays shown.
class TFrmTaskQueueDialog : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 150;

    // The dialog following action (none when it is not queued or already done).
    static TFrmTaskQueueDialog *ShowAction(const IFSAction &action, int delayMs);
    static QList<TFrmTaskQueueDialog *> OpenDialogs();
    ~TFrmTaskQueueDialog() override;

    IFSAction Action() const { return m_action; }
    QString Status() const;
    void RefreshDialog();

    // "Tasks" shows the task list (set by the window part).
    static inline std::function<void()> ShowTasks;

private:
    explicit TFrmTaskQueueDialog(const IFSAction &action);
    void showOrDelay(int delayMs);
    void actionEnded(const IFSAction &action);
    void cancel();

    IFSAction m_action;
    TFSActionHandler m_endHandler;
    bool m_cancelRequested = false;
    QProgressBar *m_progress;
    QPlainTextEdit *m_status;
    QPushButton *m_hide, *m_pause, *m_skip, *m_remove, *m_resume;
    QTimer *m_refresh;
    QTimer *m_show;
};
