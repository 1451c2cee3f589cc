#pragma once

#include <QList>
#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>

// Keeps the manual panel's browser off the network: only the manual's own
// address and inline data load, every other request is blocked.
class TManualRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    static bool Allowed(const QUrl &url);
    void interceptRequest(QWebEngineUrlRequestInfo &info) override;

    // What was blocked, newest last (the last few hundred).
    QList<QUrl> Blocked;
};
