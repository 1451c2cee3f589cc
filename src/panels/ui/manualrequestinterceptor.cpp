/*
 * Blocks each request whose scheme is not the manual's own, data, blob or about, and logs its
 * address in Blocked, where the oldest entry makes room once 256 are held.
 */
#include "panels/ui/manualrequestinterceptor.h"

#include "panels/phpmanual.h"

#include <QWebEngineUrlRequestInfo>

bool TManualRequestInterceptor::Allowed(const QUrl &url)
{
    const QString scheme = url.scheme();
    return scheme == TPhpManual::Scheme() || scheme == QLatin1String("data") ||
           scheme == QLatin1String("blob") || scheme == QLatin1String("about");
}

void TManualRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    if (Allowed(info.requestUrl()))
        return;
    info.block(true);
    if (Blocked.size() >= 256)
        Blocked.removeFirst();
    Blocked.append(info.requestUrl());
}
