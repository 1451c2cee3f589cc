#pragma once

#include <QList>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class IBrowserView;
class TPhpManual;

// The "PHP Manual" panel: the manual's pages in an embedded browser that loads
// nothing but the manual, with its navigation, back and next buttons and the
// "Function not found!" panel.
class TfrmDockHelp : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmDockHelp(const TPhpManual &manual, QWidget *parent = nullptr);
    ~TfrmDockHelp() override;

    // Loads an address of the manual. With reportMissing the error panel shows
    // when the page is missing and hides when it loads.
    void ShowUrl(const QUrl &url, bool reportMissing);
    // Whether the blank page stands where a missing page would be.
    bool ShowsBlank() const;

    // Made with the first page shown.
    IBrowserView *BrowserHelpPHP = nullptr;
    QToolButton *btnNavigation = nullptr;
    QToolButton *btnBack = nullptr;
    QToolButton *btnNext = nullptr;
    QMenu *NavigationMenu = nullptr;
    QAction *itemConfigure = nullptr;
    QLabel *PanelError = nullptr;
    // The latest addresses the browser refused to load (not the manual's own).
    QList<QUrl> Blocked;
    // The address of the page last shown.
    QUrl CurrentManualUrl;

    // A page item of the drop-down was chosen ("index", "funcref", ...).
    std::function<void(const QString &page)> OnShowPage;
    std::function<void()> OnConfigure;
    // A link to the web was followed (it does not load here).
    std::function<void(const QUrl &)> OnExternalLink;
    // Whether there is a manual to show pages of; the page items follow it.
    std::function<bool()> HasManual;

signals:
    // A load has ended: found is false for a missing page or a blocked one.
    void PageFinished(const QUrl &url, bool found);

private:
    bool ensureBrowser();
    void loadEnded(const QUrl &url, bool ok);

    const TPhpManual &m_manual;
    QStackedWidget *m_browserPlace = nullptr;
    bool m_reportMissing = false;
    // The address of our own load still under way.
    QUrl m_pending;
};
