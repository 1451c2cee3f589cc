#include "tools/ui/toolrunprogress.h"

#include "base/programrun.h"

#include <QProgressDialog>

TToolRunProgress::TToolRunProgress(TProgramRun &run, const QString &label, QWidget *window)
    : QObject(&run)
{
    m_dialog = new QProgressDialog(label, QStringLiteral("Cancel"), 0, 0, window);
    m_dialog->setObjectName(QStringLiteral("dlgToolRunProgress"));
    m_dialog->setWindowTitle(QStringLiteral("Please wait"));
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(kShowAfterMs);
    m_dialog->setAutoReset(false);
    m_dialog->setAutoClose(false);
    m_dialog->setValue(0);
    TProgramRun *r = &run;
    connect(m_dialog, &QProgressDialog::canceled, r, [r] { r->Cancel(); });
    connect(r, &TProgramRun::Finished, this, [this] {
        if (m_dialog) {
            m_dialog->disconnect(this);
            // Gone from the screen now: the output window that follows runs its own
            // event loop, and the deferred deletion waits until that ends. reset()
            // also stops the timer that would show the window later.
            m_dialog->reset();
            m_dialog->hide();
            m_dialog->deleteLater();
        }
        deleteLater();
    });
}

TToolRunProgress::~TToolRunProgress()
{
    if (m_dialog)
        m_dialog->deleteLater();
}
