/*
 * Shows one busy window for each top-level window while file work runs longer than a delay. Each
 * work puts itself on its window's board when it is made and starts a one-shot timer; when the
 * timer ends, the board shows the dialog. The wrapped handler, or the work's destruction, takes it
 * off again. The board counts the works of one batch, which lasts from the first work added until
 * none is left, and then closes the dialog.
 */
#include "app/ui/delayedprogress.h"

#include "platform/addresstext.h"

#include <QList>
#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

#include <algorithm>

// The one busy window of a window, and the work it stands for.
class TProgressBoard : public QObject
{
public:
    explicit TProgressBoard(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QStringLiteral("ProgressBoard"));
    }

    // Returns the window's board, made at first need as its child and so destroyed with it.
    // Without a window there is no board, and the work runs with no display.
    static TProgressBoard *Of(QWidget *window)
    {
        if (!window)
            return nullptr;
        // By its name: the class has no meta-object of its own to be found by.
        if (auto *board = dynamic_cast<TProgressBoard *>(window->findChild<QObject *>(
                QStringLiteral("ProgressBoard"), Qt::FindDirectChildrenOnly)))
            return board;
        return new TProgressBoard(window);
    }

    void Add(TDelayedProgress *work)
    {
        // Counted from its start, not from when it is due, so the first dialog already knows the
        // whole batch.
        m_work.append(work);
        ++m_total;
    }
    // The work has run past the delay: the window shows (or counts it).
    void Due() { show(); }
    void Remove(TDelayedProgress *work, bool ended)
    {
        // Finished work comes here twice, from finish() and from its destructor; the second call
        // finds nothing and counts nothing.
        if (!m_work.removeOne(work))
            return;
        if (ended)
            ++m_ended;
        if (m_work.isEmpty()) {
            // The list is already empty, so the canceled signal that QProgressDialog sends on
            // closing reaches no work.
            if (m_dialog)
                m_dialog->close();
            m_total = 0;
            m_ended = 0;
            return;
        }
        if (m_dialog)
            update();
    }
    QProgressDialog *Dialog() const { return m_dialog; }

private:
    void show()
    {
        if (!m_dialog) {
            m_dialog = new QProgressDialog(QString(), QString(), 0, 0, m_window);
            m_dialog->setObjectName(QStringLiteral("TaskProgressDialog"));
            // Closing deletes the dialog and clears m_dialog, so a later batch builds a new one.
            m_dialog->setAttribute(Qt::WA_DeleteOnClose);
            m_dialog->setMinimumDuration(0);
            // The board alone decides when the dialog goes, not the bar reaching its maximum.
            m_dialog->setAutoClose(false);
            m_dialog->setAutoReset(false);
            // The works' ends, which follow at once, close the window and say what happened.
            connect(m_dialog, &QProgressDialog::canceled, this, [this] {
                // Guarded copies, because a cancelled work may end at once and leave m_work during
                // the loop.
                const QList<QPointer<TDelayedProgress>> work(m_work.cbegin(), m_work.cend());
                for (const QPointer<TDelayedProgress> &w : work)
                    if (w)
                        w->Cancel();
            });
        }
        update();
        m_dialog->show();
    }
    void update()
    {
        // A Cancel only while some of the work can be cut short.
        const bool cancellable =
            std::any_of(m_work.cbegin(), m_work.cend(),
                        [](const TDelayedProgress *w) { return w->CanCancel(); });
        // An empty text removes the button. One work that can be cancelled is enough to show it;
        // the others ignore the Cancel.
        m_dialog->setCancelButtonText(cancellable ? QStringLiteral("Cancel") : QString());
        if (m_total <= 1) {
            m_dialog->setRange(0, 0);
            m_dialog->setLabelText(m_work.value(0) ? m_work.value(0)->Text() : QString());
            return;
        }
        // With five works of which two have ended, the bar stands at 2 of 5 above the text of the
        // oldest one still running.
        m_dialog->setRange(0, m_total);
        m_dialog->setValue(m_ended);
        m_dialog->setLabelText(QStringLiteral("%1 of %2 files done\n%3")
                                   .arg(m_ended)
                                   .arg(m_total)
                                   .arg(m_work.value(0) ? m_work.value(0)->Text() : QString()));
    }

    QWidget *m_window;
    // Not owned; each work takes itself off in its destructor, so no pointer here outlives its
    // work.
    QList<TDelayedProgress *> m_work;
    int m_total = 0;
    int m_ended = 0;
    QPointer<QProgressDialog> m_dialog;
};

TDelayedProgress::TDelayedProgress(QWidget *parent, const QString &text,
                                   std::function<void()> cancel)
    : QObject(parent)
    , m_board(TProgressBoard::Of(parent ? parent->window() : nullptr))
    , m_text(WithoutPasswords(text))
    , m_cancel(std::move(cancel))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("DelayedProgress"));
    if (m_board)
        m_board->Add(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_due = true;
        if (m_board)
            m_board->Due();
    });
    m_timer->start(kDelayMs);
}

TDelayedProgress::~TDelayedProgress()
{
    // Gone with its parent before the work reported back: no longer waited for.
    if (m_board)
        m_board->Remove(this, false);
}

// Null until this work's own delay has passed, even while another work's dialog is showing.
QProgressDialog *TDelayedProgress::Dialog() const
{
    return m_due && m_board ? m_board->Dialog() : nullptr;
}

IDocumentFile::Handler TDelayedProgress::Around(QWidget *parent, const QString &text,
                                                IDocumentFile::Handler done)
{
    return Around(parent, text, nullptr, std::move(done));
}

IDocumentFile::Handler TDelayedProgress::Around(QWidget *parent, const QString &text,
                                                const TDocumentFilePtr &file,
                                                IDocumentFile::Handler done)
{
    std::function<void()> cancel;
    // Holds the file weakly: a pending Cancel does not keep it alive, and does nothing once it is
    // gone.
    if (file && file->CanCancel())
        cancel = [work = std::weak_ptr<IDocumentFile>(file)] {
            if (const TDocumentFilePtr f = work.lock())
                f->Cancel();
        };
    QPointer<TDelayedProgress> progress = new TDelayedProgress(parent, text, std::move(cancel));
    return [progress, done = std::move(done)](const TDocumentFileResult &result) {
        // The work leaves the board before done runs, and done runs even when the progress object
        // has gone with its parent.
        if (progress)
            progress->finish();
        if (done)
            done(result);
    };
}

void TDelayedProgress::finish()
{
    // The object lives on until the event loop deletes it, and a late timeout would show a dialog
    // for work that has ended.
    m_timer->stop();
    if (m_board)
        m_board->Remove(this, true);
    deleteLater();
}
