/*
 * Hands clicked http, https and mailto links of the main frame to OnExternalLink and cancels their
 * loading, even with no handler set; other navigation gets the base class's answer.
 */
#include "panels/ui/manualpage.h"

bool TManualPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    const QString scheme = url.scheme();
    const bool web = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                     scheme == QLatin1String("mailto");
    if (web && isMainFrame && type == NavigationTypeLinkClicked) {
        if (OnExternalLink)
            OnExternalLink(url);
        return false;
    }
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}
