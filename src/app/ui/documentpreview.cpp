#include "app/ui/documentpreview.h"

#include "app/ui/editortoolbar.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#ifdef VELMORA_WEBENGINE
#include <QWebEngineView>
#endif

TDocumentPreview *TDocumentPreview::Of(TEditorToolbar *toolbar)
{
    if (auto *known = toolbar->findChild<TDocumentPreview *>(QString(), Qt::FindDirectChildrenOnly))
        return known;
    return new TDocumentPreview(toolbar);
}

bool TDocumentPreview::Embedded()
{
#ifdef VELMORA_WEBENGINE
    return true;
#else
    return false;
#endif
}

TDocumentPreview::TDocumentPreview(TEditorToolbar *toolbar)
    : QObject(toolbar)
    , m_toolbar(toolbar)
{
    connect(toolbar->btnBrowserGo, &QToolButton::clicked, this, &TDocumentPreview::go);
    connect(toolbar->edURL, &QLineEdit::returnPressed, this, &TDocumentPreview::go);
#ifdef VELMORA_WEBENGINE
    auto *page = toolbar->panel_preview->findChild<QWidget *>(QStringLiteral("BrowserPreview"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *view = new QWebEngineView(page);
    view->setObjectName(QStringLiteral("WebBrowser"));
    layout->addWidget(view);
    m_view = view;
    QLabel *status = toolbar->lbl_statusbar;
    connect(view, &QWebEngineView::loadStarted, this, [status] { status->setText(QString()); });
    connect(view, &QWebEngineView::loadProgress, this, [status](int percent) {
        status->setText(QString::number(percent) + QLatin1Char('%'));
    });
    connect(view, &QWebEngineView::urlChanged, this,
            [this](const QUrl &url) { m_toolbar->edURL->setText(url.toString()); });
    connect(view, &QWebEngineView::loadFinished, this, [this, status, view](bool ok) {
        status->setText(ok ? QStringLiteral("Done") : QStringLiteral("Failed"));
        // A run's own output stays in the Text tab; other pages (localhost,
        // links followed) show their document there.
        if (m_sourceGiven && view->url() == m_url) {
            emit PageLoaded(ok);
            return;
        }
        m_sourceGiven = false;
        view->page()->toHtml([this, ok](const QString &html) {
            m_toolbar->memoOutput->setPlainText(html);
            emit PageLoaded(ok);
        });
    });
#endif
}

void TDocumentPreview::ShowPage(const QUrl &url, const QString &source)
{
    m_url = url;
    m_sourceGiven = !source.isEmpty();
    m_toolbar->edURL->setText(url.toString());
    m_toolbar->lbl_statusbar->setText(url.toString());
    m_toolbar->memoOutput->setPlainText(source);
#ifdef VELMORA_WEBENGINE
    static_cast<QWebEngineView *>(m_view)->load(url);
#else
    // Without the embedded browser the page opens in the desktop's browser and
    // the preview shows its source.
    m_toolbar->SpTBXTabControl1->setCurrentWidget(m_toolbar->memoOutput);
    m_toolbar->lbl_statusbar->setText(url.toString());
    QDesktopServices::openUrl(url);
    emit PageLoaded(true);
#endif
}

void TDocumentPreview::go()
{
    const QUrl url = QUrl::fromUserInput(m_toolbar->edURL->text());
    if (url.isValid())
        ShowPage(url, QString());
}
