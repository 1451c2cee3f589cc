#pragma once

#include "app/api/deferredpanel.h"
#include "panels/phpmanual.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class IMainWindowHost;
class QAction;
class QDockWidget;
class QMenu;
class TfrmDockHelp;

// The PHP manual and the other references: the Help menu's "References"
// items, the function lookups (F1, the editor's and the code library's), the
// manual panel and its pages. With no manual configured a lookup goes to the
// PHP project's online manual in the desktop's browser.
class TPhpManualCommands : public QObject
{
    Q_OBJECT
public:
    explicit TPhpManualCommands(IMainWindowHost &host);
    ~TPhpManualCommands() override;

    // How addresses and files reach the desktop's browser or viewer, and how an
    // error is told; tests replace them (nullptr restores the desktop's).
    static std::function<bool(const QUrl &)> OpenUrl;
    static std::function<void(const QString &)> ShowError;

    // The selected text, else the word at the caret of the active document;
    // empty without a document.
    QString LookupWord() const;
    // "Search Function": embedded or external, as the preferences choose.
    void SearchFunction();
    // The function's page in the panel. With reportMissing the panel's error
    // shows when the manual lacks it.
    void LookupEmbedded(const QString &word, bool reportMissing);
    // The function's page outside the program: a folder copy's page in the
    // desktop's browser, a CHM in the desktop's viewer (which cannot be told
    // the topic).
    void LookupExternal(const QString &word);
    // A page of the manual ("index", "funcref") in the panel; nothing without
    // a manual.
    void ShowManualPage(const QString &name);
    // "&PHP Manual...": the whole manual outside the program.
    void OpenManual();

    const TPhpManual &Manual() const { return m_manual; }
    // The manual panel, made now if it was not; none in a build without the browser.
    TfrmDockHelp *Panel();
    QDockWidget *Dock() const;

private:
    void configure();
    void showPanel();
    bool openExternal(const QUrl &url);
    void error(const QString &text);
    void openReference(const QString &path);
    void updatePhpMenu();
    void addMenus();

    IMainWindowHost &m_host;
    TPhpManual m_manual;
    // Made when its dock first shows or a page is looked up in it.
    std::unique_ptr<TDeferredPanel<TfrmDockHelp>> m_panel;
    QMenu *m_phpMenu = nullptr;
    QAction *m_searchFunction = nullptr;
    QList<QAction *> m_pageItems;
    bool m_indexPending = false;
};
