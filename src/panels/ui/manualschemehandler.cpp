#include "panels/ui/manualschemehandler.h"

#include "panels/phpmanual.h"

#include <QBuffer>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

TManualSchemeHandler::TManualSchemeHandler(const TPhpManual &manual, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_manual(manual)
{
}

void TManualSchemeHandler::RegisterScheme()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QByteArray name = TPhpManual::Scheme().toLatin1();
    if (QWebEngineUrlScheme::schemeByName(name).name() == name)
        return;
    QWebEngineUrlScheme scheme(name);
    // With a host the pages' relative links resolve as on a web server.
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Local: no web page may link into the manual.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme);
    QWebEngineUrlScheme::registerScheme(scheme);
}

void TManualSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    if (job->requestMethod() != QByteArrayLiteral("GET")) {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
        return;
    }
    const QUrl url = job->requestUrl();
    const std::optional<QByteArray> data = m_manual.Read(url);
    if (!data) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    // The job reads the buffer after this returns and is gone with it.
    auto *buffer = new QBuffer(job);
    buffer->setData(*data);
    job->reply(TPhpManual::MimeType(url.path()), buffer);
}
