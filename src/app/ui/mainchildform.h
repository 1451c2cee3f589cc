#pragma once

#include "app/document/documentprompts.h"
#include "app/document/linebreaktracker.h"
#include "base/idocumentfile.h"

#include <QByteArray>
#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QPoint>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class EditorControl;
class IWebWordMarker;
class TAutoComplete;
class TAutoCorrect;
class TEditorToolbar;
class TLongLineView;
class QAction;
class QTabWidget;
class TSettingsStore;

// One open document: its editor, the file its text came from (none for a new
// document), the text's encoding, byte-order mark and line-break style, and
// the bookkeeping of saves and outside changes. The main window creates it,
// loads text into it and shows it as one tab.
class TMainChildForm : public QWidget
{
    Q_OBJECT
public:
    enum FileLocation { flNone = 0, flLocal = 1, flRemote = 2 };

    explicit TMainChildForm(QWidget *parent = nullptr);
    ~TMainChildForm() override;

    EditorControl *EditMemo = nullptr;
    TAutoCorrect *acrAutoCorrect = nullptr;
    TAutoComplete *AutoComplete = nullptr;
    // Marker i marks by mode i (none without the web language services).
    std::vector<std::unique_ptr<IWebWordMarker>> WordMarkers;
    // The editor toolbar, with the code and preview panels and the highlighter menu.
    TEditorToolbar *EditorToolbar = nullptr;

    int Encoding = 3; // TDocumentEncoding
    bool WithBOM = false;
    int LineBreak = 0; // TLineBreakStyle
    // Lines of a mixed file whose break differs from LineBreak; dropped when the
    // user picks a style.
    TLineBreakTracker OtherLineBreaks;
    bool CodeChanged = false;
    int PendingSaves = 0;
    QDateTime FileAge;  // modification time of the local file when last seen
    QString StoredName; // the name of a document without a file
    bool CheckingChanges = false;
    QStringList DocumentTempFiles;
    TDocumentFilePtr FileItem;
    // The checked highlighter item's caption ("PHP", "HTML", "Blank", ...).
    QString Highlighter = QStringLiteral("PHP");

    // Editor mark images of the debugger's breakpoints.
    static constexpr int kBreakpointMark = 14;
    static constexpr int kDisabledBreakpointMark = 15;
    struct TBreakpoint
    {
        bool Enabled = true;
        int Line = 0; // 1-based, as the debugger counts
        bool operator==(const TBreakpoint &) const = default;
    };
    // The breakpoints as they stood when the document was last unmodified.
    QList<TBreakpoint> Breakpoints;
    bool BreakpointsRestoring = false;

    // Who answers the questions of every document (message boxes unless set).
    static void SetPrompts(IDocumentPrompts *prompts);
    static IDocumentPrompts &Prompts();
    // Answers whether a document of that name is open in another window.
    static std::function<bool(const QString &)> IsDocumentOpen;
    // The folder of the last file opened or saved under a name: where Save As of a new
    // document starts when no project is loaded.
    static QString LastUsedFolder;
    // The settings read here (the program's store unless set).
    void SetSettings(TSettingsStore *settings);
    TSettingsStore &Settings() const;

    int GetFileLocation() const;
    QString GetFileName() const;
    QString GetShortFileName() const;
    QString GetFileDir() const;
    QString GetDocumentPath(bool DirOnly = false) const;
    // The document path of a file: its path, or "ftp://user@host:port" + path
    // for a remote one (also for SFTP accounts).
    static QString DocumentPathOf(const IDocumentFile &file, bool DirOnly = false);
    QString GetDebuggerFileName() const;
    void SetDebuggerFileName(const QString &Name);
    void SetCodeChanged(bool Value) { CodeChanged = Value; }
    // A new document window: the code manager lists its file, binds its editor and makes
    // it current; the code-manager flag is set.
    void RegisterWithCodeManager();
    bool Modified() const;

    // Replaces the text with the decoded bytes (encoding, mark and line breaks
    // detected); the document is unmodified afterwards.
    void LoadFromStream(const QByteArray &data);
    // The same for bytes decoded already (byteCount: the file's size; bytes: the
    // file itself when at hand, written back as it was by a save without changes).
    void LoadDecoded(const TDecodedText &decoded, qsizetype byteCount,
                     const QByteArray &bytes = {});
    // How this document's settings say bytes are decoded.
    TTextLoadOptions LoadOptions() const;
    // The same for a new document under these settings, without a window.
    static TTextLoadOptions DefaultLoadOptions(const TSettingsStore &settings);
    // Asks whether a file that is not text is opened; false: it is not.
    static bool ConfirmBinaryLoad(const QString &name, const TDecodedText &decoded);
    // The bytes a save writes, timestamps refreshed and lines trimmed first when
    // those options are on. Nothing when the text cannot be written in the
    // document's encoding and the user does not agree to UTF-8.
    std::optional<QByteArray> SaveToStream();
    bool SaveToFile(const QString &FileName);
    void ApplyDefaultFileFormat();

    void actSave();
    void actSaveAs();
    void SaveDocument();
    // Writes the text into item; handler gets the result on the main thread.
    bool SaveToFSItem(const TDocumentFilePtr &item, IDocumentFile::Handler handler);
    void DocumentSaved(const TDocumentFileResult &result);
    void FileItemChanged(const TDocumentFileResult &result, const TDocumentFilePtr &item);
    void ReloadDocument();
    // Puts the document at the top of the recent-files list (documents with a file).
    void AddToRecentFiles();
    // A document with a file: the file is renamed and the window follows when
    // that has finished (a failure is shown). A new document: only its name changes.
    void RenameDocument(const QString &newName);
    void FileItemRenamed(const TDocumentFileResult &result, const QString &oldPath);
    void CheckChangedOnDisk(bool Force);
    // Marks modified after the main window changed encoding or line breaks.
    void actGetFileFormat();

    // A text with a line too long for the editor is shown read-only in a view of its
    // own, under a bar that offers to edit it all the same.
    TLongLineView *LongLineView() const { return m_longLineView; }
    // Asks, then puts the text into the editor; true when it is there.
    bool EditLongLineAnyway();

    // The close question; false keeps the window open.
    bool FormCloseQuery();
    // "The file contains changes..." for this document.
    IDocumentPrompts::Answer AskSaveChanges();
    // Set once the program's exit has asked: the close asks nothing more.
    bool CloseAnswered = false;
    // The steps of an agreed close (bookmarks, breakpoints, temporary files,
    // code manager); the tab goes with Closed.
    void FormClose();
    void DeleteTempFiles();
    // The window became or stopped being the active document.
    void FormActivate();
    void FormDeactivate();

    // Mirroring into the main window: caption and tab, status bar labels, the
    // enabled state of its commands and the File menu's format checks.
    void UpdateCaption();
    void UpdateTabCaption();
    void UpdateMainWindow();
    // Cut, copy, indent and paste; paste reads the clipboard, so this runs on
    // activation and clipboard changes, not on every edit.
    void UpdateEditCommands();
    void actCheckChanges();
    void ShowFileFormat();
    // Caret, selection or modified state changed.
    void EditMemoStatusChange();
    // Whether the languages at the caret wait for the styling to come near it; the marks at
    // the caret, which read the styles those languages give, wait with them.
    bool LanguagesWaiting() const { return m_languagesWait.isValid(); }
    // A command of the main window (menus, toolbars) or of this window by
    // object name; every action of that name, none when it does not exist yet.
    QList<QAction *> FindCommands(const QString &name) const;
    // The tab bar this document is shown in, if any.
    QTabWidget *TabHost() const;
    bool IsActiveDocument() const;

    // The breakpoint snapshot from the editor's breakpoint marks; kept while
    // the document is modified, so that unsaved edits never move breakpoints.
    void UpdateBreakpointList();
    // The debugger's breakpoints of this document become the snapshot's again.
    void RestoreBreakpoints();
    // The loaded project keeps this document's bookmarks (bookmark numbers;
    // -1: none).
    void StoreBookmarks(int Placed = -1, int Cleared = -1);
    void RestoreBookmarks();
    bool IsInProject() const;
    // Completion of an upload of this document to another item.
    void UploadFinished(const TDocumentFileResult &result, const TDocumentFilePtr &item);

    // Preferences applied to the editor: once at creation, after every preference
    // change, and in full when the settings are loaded again.
    void actFirstTimeSettings();
    void actUpdate();
    void actLoadSettings();
    // The editing options of the preferences, rebuilt on every change of them.
    void EditorCommandOptions();
    // The caret takes the shape of the insert or overwrite mode.
    void RefreshCaret();
    // Auto-corrects the whole text; the caret stays where it was.
    void actAutoCorrectAll();
    // The main window's auto-complete definition lines (read from the settings
    // folder when there is no main window).
    static QStringList AutoCompleteLoadLines();

signals:
    // Caption, modified state or file changed: the tab and status bar follow.
    void StateChanged();
    // The document path changed (Save As, rename): old path given.
    void DocumentPathChanged(const QString &oldPath);
    void Closed();
    // A save this window started has ended (done: it succeeded).
    void SaveFinished(bool done);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QString newDocumentFolder() const;
    void finishSave(bool done);
    // The code manager and the debugger follow a new document path.
    void tellPathChanged(const QString &oldPath);
    void watchSettings();
    void loadAutoCorrections(const QString &path);
    QString text(const char *labelName) const;
    void setCommandsEnabled(std::initializer_list<const char *> names, bool enabled) const;
    void setCommandsChecked(std::initializer_list<const char *> names, bool checked) const;
    void setStatusText(const char *labelName, const QString &text) const;
    void showPosition() const;
    // The position and the commands that need a selection (every edit and caret move).
    void updateSelectionCommands();
    void hideErrorHint();

    TSettingsStore *m_settings = nullptr;
    QString m_debuggerFileName;
    bool m_closeAfterSave = false;
    // The file as loaded, so that a save never writes it shorter without an edit.
    qsizetype m_loadedBytes = -1;
    long m_loadedTextBytes = 0;
    int m_loadedEncoding = -1;
    bool m_loadedWithBom = false;
    bool m_lineBreaksChosen = false;
    void showLongLines(const QString &text, const QByteArray &bytes);
    void closeLongLines();
    TLongLineView *m_longLineView = nullptr;
    QWidget *m_longLineBar = nullptr;
    // The file as read (or last written) and its break style, while the view shows it.
    QByteArray m_longLineBytes;
    int m_longLineBreak = 0;
    bool m_updateQueued = false;
    QMetaObject::Connection m_settingsWatch;
    bool m_lastModified = false;
    void updateActiveLanguages();
    QPoint m_lastCaret{-1, -1};
    // Set while the languages at the caret wait for the styling to come near it: since when.
    QElapsedTimer m_languagesWait;
    bool m_activating = false;
    // The selection commands wait for the end of the editor's held updates.
    bool m_selectionCommandsDue = false;
};
