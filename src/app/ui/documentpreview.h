#pragma once

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class IBrowserView;
class QLabel;
class QWidget;
class TEditorToolbar;

// The page area of a document's preview panel: the embedded browser when the
// program is built with one, otherwise the desktop's browser, with the page's
// source in the Text tab either way.
class TDocumentPreview : public QObject
{
    Q_OBJECT
public:
    // The preview of that editor toolbar, made on first use.
    static TDocumentPreview *Of(TEditorToolbar *toolbar);
    // Whether pages show inside the program.
    static bool Embedded();

    // Shows the page at url; source (when not empty) fills the Text tab.
    void ShowPage(const QUrl &url, const QString &source);
    QUrl Url() const { return m_url; }
    // The browser could not show the page: says so above the page, with a
    // button that opens it in the desktop's browser.
    void ShowFailure(const QString &text);
    // Opens a page in the desktop's browser (tests replace it).
    static std::function<bool(const QUrl &)> OpenInDesktop;

signals:
    // The page finished loading (ok: it loaded).
    void PageLoaded(bool ok);
    // The embedded browser stopped; text says so.
    void BrowserFailed(const QString &text);

private:
    explicit TDocumentPreview(TEditorToolbar *toolbar);
    ~TDocumentPreview() override;
    void go();

    TEditorToolbar *m_toolbar;
    IBrowserView *m_view = nullptr; // a child widget of the page area
    QPointer<QWidget> m_viewWidget;
    QWidget *m_failure = nullptr;
    QLabel *m_failureText = nullptr;
    QUrl m_url;
    bool m_sourceGiven = false;
};
