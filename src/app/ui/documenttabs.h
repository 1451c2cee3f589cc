#pragma once

#include "base/documenttext.h"

#include "app/document/highlighterchoice.h"
#include "base/idocumentfile.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QTabWidget>

#include <functional>

class TMainChildForm;
class TSettingsStore;

// The open documents of the main window, one tab each: opening files (an open
// document is only brought to the front), new documents from the templates,
// saving and closing several at once, and each document's highlighter.
class TDocumentTabs : public QTabWidget
{
    Q_OBJECT
public:
    // The new-file commands, in menu order (the templates' order).
    enum NewKind {
        nkPhp,
        nkHtml,
        nkCss,
        nkXml,
        nkJs,
        nkVb,
        nkSql,
        nkPerl,
        nkJava,
        nkCSharp,
        nkPython,
        nkRuby,
        nkSmarty,
        nkText,
    };

    explicit TDocumentTabs(QWidget *parent = nullptr);

    void SetSettings(TSettingsStore *settings) { m_settings = settings; }
    TSettingsStore &Settings() const;
    // The template texts by file name ("php_default.txt"); the program's
    // state files unless set.
    std::function<QString(const QString &fileName)> TemplateText;
    // The web engine's HTML version (0..6 as the engine numbers them) for the
    // built-in HTML starts; the HTML version preference unless set.
    std::function<int()> HtmlVersion;
    // Switches the SQL highlighter to a dialect by its caption ("Standard",
    // "MySQL", "MSSQL 2K", ...); set by the highlighter menu.
    std::function<void(TMainChildForm *form, const QString &dialect)> SetSqlDialect;

    // The extension preferences as the highlighter table reads them.
    static TExtensionPreferences ExtensionPreferences(const TSettingsStore &settings);

    QList<TMainChildForm *> Documents() const;
    TMainChildForm *ActiveDocument() const;

    // The identity of a name as documents report theirs: local names cleaned to
    // absolute form (compared case-sensitively), remote names as given.
    static QString DocumentKey(const QString &name);
    bool FindOpenDocument(const QString &Name);     // brings it to the front
    bool IsDocumentOpen(const QString &Name) const; // no side effect
    TMainChildForm *DocumentByPath(const QString &Name) const;

    // Activates an open document or loads the file; the window appears when the
    // load has finished. A load still running after 250 ms shows its progress.
    void OpenFile(const QString &Name);
    // The window for a finished load (item and its bytes), or for text without
    // a file (item null). Null when it was already open or the load failed.
    // decoded: the bytes decoded already (off the main thread), when they were.
    // inFront false: the new tab goes in behind the document in front.
    TMainChildForm *CreateDocumentWindow(const TDocumentFilePtr &item,
                                         const TDocumentFileResult &loaded,
                                         const QString &Name = {}, const QString &Text = {},
                                         const TDecodedText *decoded = nullptr,
                                         bool inFront = true);
    TMainChildForm *NewDocumentWindow(const QString &Name, bool inFront = true);
    // "Untitled N": numbers are never given twice in one run.
    TMainChildForm *NewExecute();
    TMainChildForm *NewFromTemplate(NewKind kind);
    int CurrentHtmlVersion() const;

    // The document's highlighter by its menu caption (the "Blank" of a php.ini
    // becomes INI).
    void SetHighlighterItem(TMainChildForm *form, const QString &item);
    // The caption chosen for a file by its extension.
    QString HighlighterForFile(const QString &shortName) const;

    void SaveAll();
    // select: the document comes to the front first, so that its question is
    // asked in view.
    bool CloseDocument(TMainChildForm *form, bool select = true);
    // A tab's close button selects its document before closing it.
    bool SelectBeforeClose = true;
    // Stops at the first document whose close is refused; false then.
    bool CloseAll();
    // The program's exit: every modified document is asked before any closes
    // (Cancel keeps them all); those answered Yes are saved, and the exit goes on
    // only when every save has succeeded: closeAgain runs then, and this answers
    // true without asking again. A failed save stops the exit with its text kept.
    bool QueryExit(std::function<void()> closeAgain);
    // The names of the documents with a file, in tab order, with the files still loading
    // where their tabs will go: a close meanwhile still reopens them at the next start.
    QStringList OpenedFileNames() const;
    // After an agreed exit: closes every document without asking again.
    void CloseAnswered();
    void CloseOther(TMainChildForm *keep);
    void Revert(TMainChildForm *form);

signals:
    void DocumentCountChanged(int count);
    // A load of Name failed: error says why (the recent list drops it).
    void OpenFailed(const QString &Name, const QString &error);
    // A window for a loaded or created file, or for text, has just been made.
    void DocumentWindowCreated(TMainChildForm *form);
    // A double-click on the tab bar that hit no tab.
    void EmptyTabBarDoubleClicked();

private:
    void exitSaveFinished(bool done, const std::function<void()> &closeAgain);
    void updateTab(TMainChildForm *form);
    // Gives the keys to the document's editor unless it shows its preview.
    static void FocusEditor(TMainChildForm *form);

    TSettingsStore *m_settings = nullptr;
    int m_newDocumentCount = 0;
    // Loads run side by side; their windows open in the order they were asked for,
    // except behind a load that has taken over a second (a pipe, a slow server).
    struct PendingOpen
    {
        quint64 id = 0;
        qint64 startedMs = 0;
        bool done = false;
        std::function<void()> finish;
        QString path; // the document's, for the list the next start reopens
    };
    QList<PendingOpen> m_pendingOpens;
    // Opens that stopped holding the others up: the tab each goes after once loaded
    // (none: the first place), so the tabs still come in the order they were asked for.
    struct LateOpen
    {
        QPointer<QWidget> after;
        QString path;
    };
    QHash<quint64, LateOpen> m_lateOpens;
    quint64 m_lastOpenId = 0;
    // The latest open whose window has appeared: a late file asked for before it comes in
    // behind, so the file asked for last stays in front.
    quint64 m_lastShownOpen = 0;
    void finishOpensInOrder();
    // The exit in progress: documents whose changes are dropped, saves running.
    QList<QPointer<TMainChildForm>> m_exitDiscarded;
    int m_exitSaves = 0;
    bool m_exitFailed = false;
    bool m_exitRetry = false;
    QPointer<TMainChildForm> m_activeForm;
};
