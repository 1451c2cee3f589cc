#pragma once

#include <QObject>
#include <QUrl>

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

signals:
    // The page finished loading (ok: it loaded).
    void PageLoaded(bool ok);

private:
    explicit TDocumentPreview(TEditorToolbar *toolbar);
    void go();

    TEditorToolbar *m_toolbar;
    QObject *m_view = nullptr;
    QUrl m_url;
    bool m_sourceGiven = false;
};
