#include "app/ui/documentpreview.h"

#include "app/ui/editortoolbar.h"
#include "platform/ui/browsermodule.h"
#include "platform/ui/browserview.h"
#include "platform/ui/desktopopen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>


std::function<bool(const QUrl &)> TDocumentPreview::OpenInDesktop = [](const QUrl &url) {
    return DesktopOpen::OpenUrl(url);
};

TDocumentPreview *TDocumentPreview::Of(TEditorToolbar *toolbar)
{
    if (auto *known = toolbar->findChild<TDocumentPreview *>(QString(), Qt::FindDirectChildrenOnly))
        return known;
    return new TDocumentPreview(toolbar);
}

bool TDocumentPreview::Embedded()
{
    return BrowserModule::Built();
}

TDocumentPreview::TDocumentPreview(TEditorToolbar *toolbar)
    : QObject(toolbar)
    , m_toolbar(toolbar)
{
    connect(toolbar->btnBrowserGo, &QToolButton::clicked, this, &TDocumentPreview::go);
    connect(toolbar->edURL, &QLineEdit::returnPressed, this, &TDocumentPreview::go);
    IBrowserModule *module = BrowserModule::Get();
    if (!module)
        return;
    auto *page = toolbar->panel_preview->findChild<QWidget *>(QStringLiteral("BrowserPreview"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // Said when the browser cannot show the page; the desktop's browser still can.
    m_failure = new QWidget(page);
    m_failure->setObjectName(QStringLiteral("BrowserFailure"));
    auto *failureLayout = new QHBoxLayout(m_failure);
    m_failureText = new QLabel(m_failure);
    m_failureText->setObjectName(QStringLiteral("lblBrowserFailure"));
    m_failureText->setWordWrap(true);
    auto *desktop = new QPushButton(QStringLiteral("Open in Desktop Browser"), m_failure);
    desktop->setObjectName(QStringLiteral("btnBrowserDesktop"));
    connect(desktop, &QPushButton::clicked, this, [this] {
        if (m_url.isValid() && OpenInDesktop)
            OpenInDesktop(m_url);
    });
    failureLayout->addWidget(m_failureText, 1);
    failureLayout->addWidget(desktop);
    m_failure->hide();
    layout->addWidget(m_failure);
    m_view = module->CreateView(page, QStringLiteral("WebBrowser"));
    m_viewWidget = m_view->Widget();
    layout->addWidget(m_viewWidget);
    QLabel *status = toolbar->lbl_statusbar;
    m_view->OnLoadStarted = [this, status] {
        status->setText(QString());
        m_failure->hide();
    };
    m_view->OnRendererFailed = [this](int code) {
        ShowFailure(QStringLiteral("The embedded browser stopped (exit code %1) and cannot "
                                   "show this page. Your documents are not affected.")
                        .arg(code));
    };
    m_view->OnLoadProgress = [status](int percent) {
        status->setText(QString::number(percent) + QLatin1Char('%'));
    };
    m_view->OnUrlChanged = [this](const QUrl &url) { m_toolbar->edURL->setText(url.toString()); };
    m_view->OnLoadFinished = [this, status](bool ok) {
        status->setText(ok ? QStringLiteral("Done") : QStringLiteral("Failed"));
        // A run's own output stays in the Text tab; other pages (localhost,
        // links followed) show their document there.
        if (m_sourceGiven && m_view->Url() == m_url) {
            emit PageLoaded(ok);
            return;
        }
        m_sourceGiven = false;
        // A page that goes with its document (closed, or the window closed) still
        // hands back its pending answers while the document's widgets are being
        // deleted: the answer only comes back through the event loop, where a deleted
        // preview drops it.
        m_view->ToHtml([self = QPointer<TDocumentPreview>(this), ok](const QString &html) {
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self,
                [self, html, ok] {
                    self->m_toolbar->memoOutput->setPlainText(html);
                    emit self->PageLoaded(ok);
                },
                Qt::QueuedConnection);
        });
    };
}

TDocumentPreview::~TDocumentPreview()
{
    // The view lives in the document window, which may outlast this object by a
    // moment.
    if (m_viewWidget)
        m_view->ClearHandlers();
}

void TDocumentPreview::ShowPage(const QUrl &url, const QString &source)
{
    m_url = url;
    m_sourceGiven = !source.isEmpty();
    m_toolbar->edURL->setText(url.toString());
    m_toolbar->lbl_statusbar->setText(url.toString());
    m_toolbar->memoOutput->setPlainText(source);
    if (m_viewWidget) {
        m_view->Load(url);
        return;
    }
    // Without the embedded browser the page opens in the desktop's browser and
    // the preview shows its source.
    m_toolbar->SpTBXTabControl1->setCurrentWidget(m_toolbar->memoOutput);
    m_toolbar->lbl_statusbar->setText(url.toString());
    OpenInDesktop(url);
    emit PageLoaded(true);
}

void TDocumentPreview::ShowFailure(const QString &text)
{
    m_toolbar->lbl_statusbar->setText(QStringLiteral("Failed"));
    if (!m_failure)
        return;
    m_failureText->setText(text);
    m_failure->show();
    emit BrowserFailed(text);
}

void TDocumentPreview::go()
{
    const QUrl url = QUrl::fromUserInput(m_toolbar->edURL->text());
    if (url.isValid())
        ShowPage(url, QString());
}
