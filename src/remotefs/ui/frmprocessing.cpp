#include "remotefs/ui/frmprocessing.h"

#include "remotefs/fsaction.h"
#include "remotefs/fsdirectoryitem.h"
#include "remotefs/fsfileitem.h"
#include "remotefs/fsftpdirectoryitem.h"
#include "remotefs/fsremotepaths.h"

#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

int TfrmProcessing::ShowDelayMs = 250;
std::function<void(TfrmProcessing &)> TfrmProcessing::OnShown;

TfrmProcessing::TfrmProcessing(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProcessing"));
    setWindowTitle(QStringLiteral("Processing..."));
    // A dialog border with the title bar's close button only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    m_label = new QLabel(QStringLiteral("Please wait..."), this);
    m_label->setObjectName(QStringLiteral("lblProcessing"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    setMinimumWidth(260);
}

QString TfrmProcessing::Message() const
{
    return m_label->text();
}

void TfrmProcessing::keyPressEvent(QKeyEvent *event)
{
    // Keys are ignored: Esc does not give up the check, the close button does.
    event->accept();
}

void TfrmProcessing::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (OnShown)
        QTimer::singleShot(0, this, [this] {
            if (OnShown && isVisible())
                OnShown(*this);
        });
}

void TfrmProcessing::listingFailed(const QString &error)
{
    m_result = crFailed;
    // The window stays until the user closes it; it says why it waits no more.
    m_label->setText(error.isEmpty() ? QStringLiteral("The folder could not be listed.") : error);
}

int TfrmProcessing::CheckRemoteFile(const QString &path, const TFSFtpSettings &account,
                                    QWidget *parent, QString *error)
{
    const QString folderPath = ExtractRemotePath(path);
    const QString name = ExtractRemoteFileName(path);
    const IFSDirectoryItem folder = TFSFtpDirectoryItem::GetItem(
        account, folderPath.isEmpty() ? QStringLiteral("/") : folderPath);
    if (!folder)
        return crFailed;

    // The listing may end after the check gave up: its handler reaches the
    // window and the loop only while they exist.
    struct State
    {
        bool ended = false;
        bool failed = false;
        QString error;
        QPointer<TfrmProcessing> window;
        QPointer<QEventLoop> wait;
    };
    auto state = std::make_shared<State>();
    TfrmProcessing window(parent);
    QEventLoop wait;
    state->window = &window;
    state->wait = &wait;
    folder->Reload(TFSActionHandler([state](const IFSAction &action) {
        state->ended = true;
        if (action->GetState() == TFSAction::asFailed) {
            state->failed = true;
            state->error = action->GetErrorMessage();
        }
        if (state->window && state->window->isVisible()) {
            if (state->failed)
                state->window->listingFailed(state->error);
            else
                state->window->accept();
        }
        if (state->wait)
            state->wait->quit();
    }));
    if (!state->ended) {
        QTimer delay;
        delay.setSingleShot(true);
        // A coarse timer may fire a little early; the window waits its full delay.
        delay.setTimerType(Qt::PreciseTimer);
        QObject::connect(&delay, &QTimer::timeout, &wait, &QEventLoop::quit);
        delay.start(ShowDelayMs);
        wait.exec();
    }
    if (!state->ended || state->failed) {
        if (state->failed)
            window.listingFailed(state->error);
        const int shown = window.exec();
        if (shown != QDialog::Accepted) {
            if (error)
                *error = state->error;
            return window.ResultCode();
        }
    }
    const IFSFileBase entry = folder->FindChild(name);
    return std::dynamic_pointer_cast<TFSFileItem>(entry) ? crExists : crAbsent;
}
