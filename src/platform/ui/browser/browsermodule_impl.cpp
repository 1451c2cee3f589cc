// The embedded browser's module: views on Qt WebEngine, loaded by the program
// with its first page (platform/ui/browsermodule.cpp).
#include "platform/ui/browserview.h"

#include <QAction>
#include <QBuffer>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QStringList>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

// Serves the manual's pages under its scheme; a missing page fails as not found.
class TManualSchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    TManualSchemeHandler(const TManualViewSetup &setup, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_setup(setup)
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        if (job->requestMethod() != QByteArrayLiteral("GET")) {
            job->fail(QWebEngineUrlRequestJob::RequestDenied);
            return;
        }
        const QUrl url = job->requestUrl();
        const std::optional<QByteArray> data = m_setup.Read ? m_setup.Read(url) : std::nullopt;
        if (!data) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The job reads the buffer after this returns and is gone with it.
        auto *buffer = new QBuffer(job);
        buffer->setData(*data);
        job->reply(m_setup.MimeType ? m_setup.MimeType(url.path()) : QByteArray("text/html"),
                   buffer);
    }

private:
    TManualViewSetup m_setup;
};

// Lets the manual's pages load nothing but the manual (and inline data).
class TManualRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    TManualRequestInterceptor(const TManualViewSetup &setup, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_setup(setup)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QString scheme = info.requestUrl().scheme();
        if (scheme == m_setup.Scheme || scheme == QLatin1String("data") ||
            scheme == QLatin1String("blob") || scheme == QLatin1String("about"))
            return;
        info.block(true);
        if (m_setup.OnBlocked)
            m_setup.OnBlocked(info.requestUrl());
    }

private:
    TManualViewSetup m_setup;
};

// The manual's page: a link to the web leaves for the desktop's browser
// instead of loading here.
class TManualPage : public QWebEnginePage
{
public:
    TManualPage(QWebEngineProfile *profile, std::function<void(const QUrl &)> onExternalLink,
                QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_onExternalLink(std::move(onExternalLink))
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        const QString scheme = url.scheme();
        const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                         scheme == QLatin1String("mailto");
        if (web && isMainFrame && type == NavigationTypeLinkClicked) {
            if (m_onExternalLink)
                m_onExternalLink(url);
            return false;
        }
        return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    }

private:
    std::function<void(const QUrl &)> m_onExternalLink;
};

// A view in a frame of its own, which holds the profile of a manual view so
// that the page goes before its profile.
class TBrowserView : public QWidget, public IBrowserView
{
public:
    TBrowserView(QWidget *parent, const QString &objectName, const TManualViewSetup *manual)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_view = new QWebEngineView(this);
        m_view->setObjectName(objectName);
        layout->addWidget(m_view);
        if (manual) {
            m_profile = new QWebEngineProfile(this);
            m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
            m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
            m_profile->setUrlRequestInterceptor(new TManualRequestInterceptor(*manual, m_profile));
            m_profile->installUrlSchemeHandler(manual->Scheme.toLatin1(),
                                               new TManualSchemeHandler(*manual, m_profile));
            m_view->setPage(new TManualPage(m_profile, manual->OnExternalLink, m_view));
        }
        QWebEnginePage *page = m_view->page();
        connect(m_view, &QWebEngineView::loadStarted, this, [this] {
            if (OnLoadStarted)
                OnLoadStarted();
        });
        connect(m_view, &QWebEngineView::loadProgress, this, [this](int percent) {
            if (OnLoadProgress)
                OnLoadProgress(percent);
        });
        connect(m_view, &QWebEngineView::urlChanged, this, [this](const QUrl &url) {
            if (OnUrlChanged)
                OnUrlChanged(url);
        });
        connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (OnLoadFinished)
                OnLoadFinished(ok);
        });
        connect(page, &QWebEnginePage::loadingChanged, this,
                [this](const QWebEngineLoadingInfo &info) {
                    if (info.status() != QWebEngineLoadingInfo::LoadStartedStatus && OnLoadEnded)
                        OnLoadEnded(info.url(), info.status() ==
                                                    QWebEngineLoadingInfo::LoadSucceededStatus);
                });
        connect(page, &QWebEnginePage::renderProcessTerminated, this,
                [this](QWebEnginePage::RenderProcessTerminationStatus state, int code) {
                    if (state != QWebEnginePage::NormalTerminationStatus && OnRendererFailed)
                        OnRendererFailed(code);
                });
        QAction *back = m_view->pageAction(QWebEnginePage::Back);
        QAction *forward = m_view->pageAction(QWebEnginePage::Forward);
        for (QAction *a : {back, forward})
            connect(a, &QAction::changed, this, [this, back, forward] {
                if (OnHistoryChanged)
                    OnHistoryChanged(back->isEnabled(), forward->isEnabled());
            });
    }

    ~TBrowserView() override
    {
        ClearHandlers();
        // The page must go before its profile.
        delete m_view;
        delete m_profile;
    }

    QWidget *Widget() override { return this; }
    void Load(const QUrl &url) override { m_view->load(url); }
    void SetHtml(const QString &html) override { m_view->setHtml(html); }
    QUrl Url() const override { return m_view->url(); }
    QString Title() const override { return m_view->title(); }
    void ToHtml(const std::function<void(const QString &)> &done) override
    {
        m_view->page()->toHtml(done);
    }
    void ToPlainText(const std::function<void(const QString &)> &done) override
    {
        m_view->page()->toPlainText(done);
    }
    void RunJavaScript(const QString &script) override { m_view->page()->runJavaScript(script); }
    void Back() override { m_view->back(); }
    void Forward() override { m_view->forward(); }

private:
    QWebEngineView *m_view = nullptr;
    QWebEngineProfile *m_profile = nullptr;
};

class TBrowserModule : public IBrowserModule
{
public:
    IBrowserView *CreateView(QWidget *parent, const QString &objectName) override
    {
        return new TBrowserView(parent, objectName, nullptr);
    }
    IBrowserView *CreateManualView(QWidget *parent, const QString &objectName,
                                   const TManualViewSetup &setup) override
    {
        return new TBrowserView(parent, objectName, &setup);
    }
};

} // namespace

extern "C" Q_DECL_EXPORT IBrowserModule *VelmoraBrowserModule(const QStringList &schemes)
{
    // The views draw through Qt Quick's software renderer. One composed through OpenGL
    // needs its window composed so too: Qt makes a window that was not anew when the
    // first view comes (a new X window, gone for a moment, its maximised state lost),
    // and setting every window up for it beforehand costs each start the OpenGL driver
    // and each frame its composition. A renderer the user chose is kept.
    if (!qEnvironmentVariableIsSet("QT_QUICK_BACKEND"))
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Known to the engine before its first profile: with a host, the pages'
    // relative links resolve as on a web server; local, so no web page may link
    // into them.
    for (const QString &name : schemes) {
        const QByteArray latin = name.toLatin1();
        if (QWebEngineUrlScheme::schemeByName(latin).name() == latin)
            continue;
        QWebEngineUrlScheme scheme(latin);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
    static TBrowserModule module;
    return &module;
}
