#pragma once

#include <QUrl>
#include <QWebEnginePage>

#include <functional>

// The manual panel's page: a link to the web leaves for the desktop's browser
// instead of loading here.
class TManualPage : public QWebEnginePage
{
    Q_OBJECT
public:
    using QWebEnginePage::QWebEnginePage;

    std::function<void(const QUrl &)> OnExternalLink;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};
