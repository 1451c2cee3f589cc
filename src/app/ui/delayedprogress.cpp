#include "app/ui/delayedprogress.h"

#include <QProgressDialog>
#include <QTimer>
#include <QWidget>

TDelayedProgress::TDelayedProgress(QWidget *parent, const QString &text)
    : QObject(parent)
    , m_parent(parent)
    , m_text(text)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("DelayedProgress"));
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_dialog = new QProgressDialog(m_text, QString(), 0, 0, m_parent);
        m_dialog->setObjectName(QStringLiteral("TaskProgressDialog"));
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        m_dialog->setMinimumDuration(0);
        m_dialog->show();
    });
    m_timer->start(kDelayMs);
}

IDocumentFile::Handler TDelayedProgress::Around(QWidget *parent, const QString &text,
                                                IDocumentFile::Handler done)
{
    QPointer<TDelayedProgress> progress = new TDelayedProgress(parent, text);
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
