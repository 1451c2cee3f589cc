/*
 * Follows one queued action in a small window on top of the others and steers it with buttons.
 * ShowAction is the way in: it reuses the dialog that g_open lists for the action, or makes one,
 * and shows it now or after a delay. From then on a timer has RefreshDialog read the action's
 * state and progress, while a handler on the action leads to actionEnded, which closes the window
 * on success or after a cancel. The destructor takes back both the handler and the entry in
 * g_open.
 */
#include "remotefs/ui/frmtaskqueuedialog.h"

#include "remotefs/fsaction.h"
#include "remotefs/fsuserprompt.h"

#include "platform/ui/captionkeys.h"
#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Dialogs enter at the end of their constructor and leave in their destructor, so one still
// waiting for its delay is found here too.
QList<QPointer<TFrmTaskQueueDialog>> g_open;

// Progress bars count in int: large transfers are scaled to fit.
void setProgress(QProgressBar *bar, qint64 position, qint64 max)
{
    // Halves the maximum until it fits: 6442450944 needs two shifts and becomes 1610612736. The
    // position is shifted by the same amount, so the ratio stays.
    int shift = 0;
    while ((max >> shift) > std::numeric_limits<int>::max())
        ++shift;
    // The maximum goes first, because QProgressBar ignores a value outside its current range.
    bar->setMaximum(int(max >> shift));
    bar->setValue(int(qBound<qint64>(0, position, max) >> shift));
}
} // namespace

TFrmTaskQueueDialog::TFrmTaskQueueDialog(const IFSAction &action)
    : QDialog(MessageBox::Owner(), Qt::Tool | Qt::WindowStaysOnTopHint)
    , m_action(action)
    , m_progress(new QProgressBar(this))
    , m_status(new QPlainTextEdit(this))
    , m_refresh(new QTimer(this))
    , m_show(new QTimer(this))
{
    setObjectName(QStringLiteral("frmTaskQueueDialog"));
    // close() therefore ends the dialog's life, also when it was never shown; a later ShowAction
    // for the same action makes a new one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(action->GetCaption());
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_status->setObjectName(QStringLiteral("mStatus"));
    m_status->setReadOnly(true);
    m_progress->setObjectName(QStringLiteral("pbProgress"));
    form->addRow(QStringLiteral("Status:"), m_status);
    form->addRow(QStringLiteral("Progress:"), m_progress);
    layout->addLayout(form);
    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    auto button = [this, row](const char *name, const QString &text, const QKeySequence &key,
                              std::function<void()> run) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Buttons in a QDialog are auto-default and would take Enter when focused; without that,
        // Enter stays with Hide.
        b->setAutoDefault(false);
        if (!key.isEmpty())
            b->setShortcut(key);
        connect(b, &QPushButton::clicked, this, [run = std::move(run)] { run(); });
        row->addWidget(b);
        return b;
    };
    m_hide = button("btnBackground", QStringLiteral("Hide"), {}, [this] { close(); });
    m_hide->setDefault(true);
    m_pause =
        button("btnPause", QStringLiteral("Pause"), QKeySequence(Qt::CTRL | Qt::Key_P), [this] {
            m_action->Pause();
            RefreshDialog();
        });
    m_skip =
        button("btnSkipQueue", QStringLiteral("Skip queue"), QKeySequence(Qt::Key_Space), [this] {
            m_action->Start(true);
            RefreshDialog();
        });
    m_remove = button("btnRemove", QStringLiteral("Cancel"), QKeySequence(Qt::Key_Delete),
                      [this] { cancel(); });
    m_resume = button("btnResume", QStringLiteral("Resume / Restart"),
                      QKeySequence(Qt::CTRL | Qt::Key_R), [this] {
                          m_action->Start(false);
                          RefreshDialog();
                      });
    button("btnTasks", QStringLiteral("Tasks"), {}, [] {
        if (ShowTasks)
            ShowTasks();
    });
    // Opened over the main window, this window leaves the main window's keys live
    // while it is active, and that one prints on Ctrl+P and wraps lines on Ctrl+R:
    // the buttons here take theirs first.
    CaptionKeys::TakeOwnKeys(this);

    QPointer<TFrmTaskQueueDialog> self(this);
    // Kept in a member because the destructor must hand the same handler to RemoveHandler. The
    // QPointer makes a call after the dialog's end do nothing.
    m_endHandler =
        TFSActionHandler(this, &TFrmTaskQueueDialog::staticMetaObject, [self](const IFSAction &a) {
            if (self)
                self->actionEnded(a);
        });
    m_action->AddHandler(m_endHandler);
    m_refresh->setInterval(kRefreshMs);
    connect(m_refresh, &QTimer::timeout, this, &TFrmTaskQueueDialog::RefreshDialog);
    m_refresh->start();
    m_show->setSingleShot(true);
    connect(m_show, &QTimer::timeout, this, [this] {
        // Never over a question: the user answers that first.
        if (IsFSQuestionShowing())
            close();
        else
            show();
    });
    g_open.append(this);
    RefreshDialog();
}

TFrmTaskQueueDialog::~TFrmTaskQueueDialog()
{
    m_action->RemoveHandler(m_endHandler);
    g_open.removeAll(this);
}

QList<TFrmTaskQueueDialog *> TFrmTaskQueueDialog::OpenDialogs()
{
    QList<TFrmTaskQueueDialog *> result;
    for (const auto &d : std::as_const(g_open))
        if (d)
            result.append(d.data());
    return result;
}

TFrmTaskQueueDialog *TFrmTaskQueueDialog::ShowAction(const IFSAction &action, int delayMs)
{
    // A question holds back delayed requests only: with a delay of 0 the dialog comes up even
    // then.
    if (!action || (delayMs > 0 && IsFSQuestionShowing()))
        return nullptr;
    if (!action->IsAsync() || action->GetState() == TFSAction::asDone)
        return nullptr;
    for (TFrmTaskQueueDialog *d : OpenDialogs())
        if (d->m_action == action) {
            d->showOrDelay(delayMs);
            return d;
        }
    auto *dialog = new TFrmTaskQueueDialog(action);
    dialog->showOrDelay(delayMs);
    return dialog;
}

void TFrmTaskQueueDialog::showOrDelay(int delayMs)
{
    if (delayMs <= 0) {
        // Stops a delay still running, whose timeout could otherwise close the window just shown
        // if a question is up by then.
        m_show->stop();
        show();
        // A failure is what the user must read now.
        if (m_action->GetState() == TFSAction::asFailed) {
            raise();
            activateWindow();
        }
        return;
    }
    // Starting a running timer begins the delay anew: two calls with 500 ms, 300 ms apart, show
    // the dialog 800 ms after the first.
    m_show->start(delayMs);
}

void TFrmTaskQueueDialog::actionEnded(const IFSAction &action)
{
    if (action->GetState() == TFSAction::asDone || m_cancelRequested)
        close();
    else
        RefreshDialog();
}

void TFrmTaskQueueDialog::cancel()
{
    // Set before Remove(), so that an end reported during that call already closes the window,
    // whatever state the action ended in.
    m_cancelRequested = true;
    m_action->Remove();
    // If the action is still queued after Remove(), the window stays until actionEnded is called.
    if (!m_action->IsAsync())
        close();
}

QString TFrmTaskQueueDialog::Status() const
{
    return m_status->toPlainText();
}

void TFrmTaskQueueDialog::RefreshDialog()
{
    const bool queued = m_action->IsAsync();
    const TFSAction::State s = m_action->GetState();
    // Hiding leaves the task in the task list, whatever its state: a failure read is
    // put away with Enter as a waiting task is.
    m_hide->setEnabled(queued);
    m_remove->setEnabled(queued);
    m_skip->setEnabled(queued && (s == TFSAction::asWaiting || s == TFSAction::asPaused ||
                                  s == TFSAction::asFailed));
    m_pause->setEnabled(queued && (s == TFSAction::asWaiting || s == TFSAction::asRunning));
    m_resume->setEnabled(queued && (s == TFSAction::asPaused || s == TFSAction::asFailed));
    // A bar of unknown length moves while the task works and stands still once it
    // stopped.
    const bool working = s == TFSAction::asWaiting || s == TFSAction::asRunning;
    const qint64 max = m_action->GetProgressMax();
    // With a maximum of 0 the range is 0 to 0, which QProgressBar draws as a moving busy bar; a
    // stopped task gets the range 0 to 1 instead.
    setProgress(m_progress, m_action->GetProgressPosition(), max > 0 || working ? max : 1);
    QString text;
    switch (s) {
    case TFSAction::asWaiting:
        // indexOf gives -1 when the action is not in the list; the text then says 0.
        text = QStringLiteral("Waiting in queue (%1)")
                   .arg(qMax(0, TFSAction::GetQueuedActions().indexOf(m_action)));
        break;
    case TFSAction::asRunning:
        text = QStringLiteral("Processing...");
        break;
    case TFSAction::asPaused:
        text = QStringLiteral("Paused");
        break;
    case TFSAction::asDone:
        text = QStringLiteral("Success");
        break;
    case TFSAction::asFailed:
        text = QStringLiteral("Failed");
        break;
    }
    QString status = m_action->GetStatusText();
    if (s == TFSAction::asFailed && !m_action->GetErrorMessage().isEmpty())
        status = m_action->GetErrorMessage();
    text += QStringLiteral("\n") + status;
    // Runs several times a second: setting the same text again would reset the user's selection
    // and scroll position.
    if (m_status->toPlainText() != text)
        m_status->setPlainText(text);
}
