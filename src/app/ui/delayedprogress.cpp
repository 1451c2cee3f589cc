#include "app/ui/delayedprogress.h"

#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

TDelayedProgress::TDelayedProgress(QWidget *parent, const QString &text,
                                   std::function<void()> cancel)
    : QObject(parent)
    , m_parent(parent)
    , m_text(text)
    , m_cancel(std::move(cancel))
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("DelayedProgress"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_dialog = new QProgressDialog(m_text, m_cancel ? QStringLiteral("Cancel") : QString(), 0,
                                       0, m_parent);
        m_dialog->setObjectName(QStringLiteral("TaskProgressDialog"));
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_dialog->setMinimumDuration(0);
        // The work's end, which follows at once, closes the window and says what happened.
        if (m_cancel)
            connect(m_dialog, &QProgressDialog::canceled, this, [this] {
                if (m_cancel)
                    m_cancel();
            });
        m_dialog->show();
    });
    m_timer->start(kDelayMs);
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
    if (file && file->CanCancel())
        cancel = [work = std::weak_ptr<IDocumentFile>(file)] {
            if (const TDocumentFilePtr f = work.lock())
                f->Cancel();
        };
    QPointer<TDelayedProgress> progress = new TDelayedProgress(parent, text, std::move(cancel));
    return [progress, done = std::move(done)](const TDocumentFileResult &result) {
        if (progress)
            progress->finish();
        if (done)
            done(result);
    };
}

void TDelayedProgress::finish()
{
    m_timer->stop();
    if (m_dialog)
        m_dialog->close();
    deleteLater();
}
