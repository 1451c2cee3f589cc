#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class IMainWindowHost;
class IBrowserView;

// The "phpMyAdmin" panel: the user's database administration page, at the
// address of the preferences, in an embedded browser.
class TfrmDockDB : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmDockDB(IMainWindowHost &host, QWidget *parent = nullptr);

    // Shows the configured page; without an address, says so and opens the
    // preferences on their integration page.
    void LoadDB();
    // When the panel is shown: the page follows an address changed meanwhile.
    void PanelShown();
    // The address the browser was last sent to (about:blank at first).
    QUrl RequestedUrl() const { return m_requested; }

    // Made when the first page is shown: the browser engine starts only for
    // users of the panel.
    IBrowserView *BrowserDB = nullptr;

    // Shows the warning; tests answer here (the window's box otherwise).
    static std::function<void(const QString &)> ShowWarning;

private:
    void load(const QUrl &url);

    IMainWindowHost &m_host;
    QUrl m_requested;
    QString m_loadedAddress;
};
