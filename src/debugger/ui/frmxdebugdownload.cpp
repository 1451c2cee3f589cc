/*
 * Blocks the user behind a small modal box while a source file is fetched from a debug session.
 * Execute() creates the box, sends the request and waits in exec(); the answer arrives through a
 * callback that ends the wait by accepting or rejecting. The request's id is kept in the box, so
 * that its destructor can withdraw the request however the box was closed.
 */
#include "debugger/ui/frmxdebugdownload.h"

#include "debugger/xdebugsessions.h"
#include "platform/ui/messagebox.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TfrmXdebugDownload::TfrmXdebugDownload(TXdebugSessions *sessions, QWidget *parent)
    : QDialog(parent)
    , m_sessions(sessions)
{
    setObjectName(QStringLiteral("frmXdebugDownload"));
    setWindowTitle(QStringLiteral("Xdebug"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Downloading file from Xdebug. Please wait..."), this));
    layout->addWidget(cancel, 0, Qt::AlignHCenter);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    cancel->setFocus();
}

TfrmXdebugDownload::~TfrmXdebugDownload()
{
    // An id of -1 means that no request was made, so there is nothing to withdraw.
    if (m_sessions && TransactionId >= 0)
        m_sessions->CancelSourceRequest(TransactionId);
}

void TfrmXdebugDownload::SourceReceived(const QString &text, bool success)
{
    if (success) {
        Source = text;
        accept();
        return;
    }
    // The message is shown while the box is still open, as its parent; the wait ends only once it
    // is dismissed.
    MessageBox::Show(QMessageBox::Critical, QStringLiteral("Download file from Xdebug failed!"),
                     QMessageBox::Ok, QMessageBox::NoButton, this, QStringLiteral("Xdebug"));
    reject();
}

bool TfrmXdebugDownload::Execute(QWidget *parent, int sessionId, TXdebugSessions *sessions,
                                 QString &source, const QString &file)
{
    TfrmXdebugDownload box(sessions, parent);
    // The box lives on the stack and may be gone when the answer comes. The guarded pointer turns
    // null with it, so a late callback does nothing instead of using a dead object.
    QPointer<TfrmXdebugDownload> alive(&box);
    box.TransactionId =
        sessions->RequestSource(sessionId, file, [alive](const QString &text, bool success) {
            if (alive)
                alive->SourceReceived(text, success);
        });
    if (box.exec() != QDialog::Accepted)
        return false;
    // The caller's string is written only on success and stays unchanged otherwise.
    source = box.Source;
    return true;
}
