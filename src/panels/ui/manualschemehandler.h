#pragma once

#include <QWebEngineUrlSchemeHandler>

class TPhpManual;

// Serves the pages of the user's PHP manual under its private address to the
// manual panel's browser. A missing page fails as not found.
class TManualSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
public:
    TManualSchemeHandler(const TPhpManual &manual, QObject *parent);

    // Makes the address known to the browser engine. It must come before the
    // engine's first page anywhere in the program; later calls do nothing.
    static void RegisterScheme();

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    const TPhpManual &m_manual;
};
