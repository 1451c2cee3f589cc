#include "projects/ui/projectloaddialog.h"

#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <atomic>
#include <memory>

TProjectLoadDialog::TProjectLoadDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("JvThreadSimpleDialogProjectLoad"));
    setWindowTitle(QStringLiteral("Loading project"));
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Scanning for project files. Please wait..."), this));
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
    // A message to wait, as large as it needs: the window manager gives it no resize
    // handle.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TProjectLoadDialog::reject()
{
    // The window stays until the worker has ended; closing it only asks.
    btnCancel->click();
}

bool TProjectLoadDialog::Run(QWidget *parent, std::function<void()> scan,
                             std::function<void()> stop)
{
    TProjectLoadDialog dialog(parent);
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(dialog.btnCancel, &QPushButton::clicked, &dialog, [&dialog, cancelled, stop] {
        if (cancelled->exchange(true))
            return;
        dialog.btnCancel->setEnabled(false);
        if (stop)
            stop();
    });
    std::unique_ptr<QThread> thread(QThread::create(std::move(scan)));
    thread->setObjectName(QStringLiteral("ProjectLoad"));
    // Delivered through the window's event loop, so it cannot come before exec.
    QObject::connect(thread.get(), &QThread::finished, &dialog, &QDialog::accept,
                     Qt::QueuedConnection);
    thread->start();
    dialog.exec();
    thread->wait();
    return !cancelled->load();
}
