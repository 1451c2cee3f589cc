#pragma once

#include "app/api/deferredpanel.h"
#include "base/idocumentfile.h"
#include "tools/searchengine.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <vector>

class IMainWindowHost;
class IHostDocument;
class QAction;
class QComboBox;
class QDockWidget;
class TfrmSearchReplace;
class TfrmSearchResults;
class TSearchEditorAdapter;

// The main window's find commands: the "F&ind" menu and its keys, the
// toolbar's search box, the "Find and Replace" window and the "Search
// Results" panel, all running the one search engine.
class TSearchCommands : public QObject
{
    Q_OBJECT
public:
    explicit TSearchCommands(IMainWindowHost &host);
    ~TSearchCommands() override;

    TVmWebSearchEngine &Engine() { return m_engine; }
    // The results panel, made now if it was not.
    TfrmSearchResults *ResultsPanel();
    QComboBox *SearchList() const { return m_searchList; }

    // "searchReplace.xml": a damaged file is kept as .bak and the user told.
    void LoadSettings(const QString &fileName);
    void SaveSettings(const QString &fileName);
    // Runs the engine with a mode (the find window's callback).
    void RunSearchRequest(int mode);
    // Find next or previous on the active document, asking before wrapping.
    void FindAgain(bool backward);
    // Shows the find window in its find (0) or replace (1) layout.
    void ShowFindWindow(int tab);
    // Shows the toolbar's search box with the selected text and puts the focus there.
    bool FocusSearchList();
    void ShowSearchReplace(bool documentOpen, bool projectLoaded);
    // Search box text and list from the settings.
    void RefreshSearchList();

    // The search texts as they were when the find window was last opened.
    QString LastSearchText;
    QString LastReplaceText;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void runEngine(int mode);
    void searchListEnter();
    void clearMarks(bool all);
    void clearHistory();
    void resetFindPosition();
    void placeFindWindow(TfrmSearchReplace *form);
    void findWindowClosed(TfrmSearchReplace *form);
    void runWorker(const std::function<void()> &work);
    TSearchEditorAdapter *adapter(IHostDocument *document);
    QString documentName(IHostDocument *document) const;
    bool confirmReplaceInFiles();
    bool ask(const QString &text);
    void tell(const QString &text, bool warning = false);

    IMainWindowHost &m_host;
    TVmWebSearchEngine m_engine;
    // The remote folder of the running search: its connection stays open, so
    // its files are found by their names without the password.
    TDocumentFilePtr m_remoteFolder;
    // Made when its dock first shows or a search has results for it.
    TDeferredPanel<TfrmSearchResults> m_results;
    QComboBox *m_searchList = nullptr;
    QAction *m_silent = nullptr;
    QPointer<TfrmSearchReplace> m_findWindow;
    std::vector<std::unique_ptr<TSearchEditorAdapter>> m_adapters;
};
