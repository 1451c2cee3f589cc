#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class EditorControl;

// One open document as the subsystems reach it. Valid while the document is
// open; ask IDocumentHost again after anything that may close it.
class IHostDocument
{
public:
    virtual ~IHostDocument() = default;

    // The local path or remote name of the file; empty for a new document.
    virtual QString FileName() const = 0;
    // The name the project lists, the code manager and stored bookmarks know the
    // document by (a remote one as "ftp://user@host:port/path"); empty for a
    // new document.
    virtual QString DocumentPath() const = 0;
    // The name part ("a.php", or "Untitled 1" for a new document).
    virtual QString ShortName() const = 0;
    virtual bool IsRemote() const = 0;
    virtual bool IsModified() const = 0;
    // The checked highlighter item's caption ("PHP", "HTML", "Blank", ...).
    virtual QString Highlighter() const = 0;
    // Writes the text as a save would, without changing the document.
    virtual bool SaveCopyTo(const QString &path) = 0;
    virtual EditorControl *Editor() const = 0;

    // The code view: the editor shows and takes the focus.
    virtual void ShowCodeView() = 0;
    // The run view: the page at url in the preview, source in its Text tab.
    virtual void ShowPage(const QUrl &url, const QString &source) = 0;
    // The localhost view: the page at url in the preview.
    virtual void ShowLocalhost(const QUrl &url) = 0;
    // Whether the preview is showing.
    virtual bool IsPreviewShown() const = 0;

    // Runs the document's Save command and waits for it; true when it saved.
    virtual bool Save() = 0;
    // The name the debugger engine knows this document's file by (its own
    // file name unless another was remembered).
    virtual QString DebuggerFileName() const = 0;
    virtual void SetDebuggerFileName(const QString &name) = 0;
    // Colours a 1-based line until the caret moves.
    virtual void SetMarkedLine(int line) = 0;
    // Marks the first PHP error of the live check on a 1-based line (gutter, status
    // bar, hint); line 0 or less removes the mark.
    virtual void ShowPhpError(int line, const QString &message)
    {
        (void)line;
        (void)message;
    }
    // The document's breakpoint snapshot follows its breakpoint marks again
    // (kept while the document is modified).
    virtual void UpdateBreakpointList() = 0;
};

// The open documents of the main window.
class IDocumentHost
{
public:
    virtual ~IDocumentHost() = default;

    // The active document; none without one.
    virtual IHostDocument *ActiveDocument() = 0;
    // Closes a document the usual way (asking about unsaved changes); false
    // when it stays open.
    virtual bool CloseDocument(IHostDocument *document) = 0;
    // Opens the file (or brings it to the front) with the caret on a 1-based
    // line, centred; line 0 leaves the caret where it is.
    virtual void OpenFileAtLine(const QString &name, int line) = 0;
    // The same with the caret on a 0-based byte column of the line and the word
    // there selected.
    virtual void OpenFileAtColumn(const QString &name, int line, int column)
    {
        (void)column;
        OpenFileAtLine(name, line);
    }
    // Opens the file with the highlighter of that caption.
    virtual void OpenFileWithHighlighter(const QString &name, const QString &highlighter) = 0;
    // The open documents in window order.
    virtual QList<IHostDocument *> Documents() = 0;
    // Brings the document to the front; its editor takes the focus.
    virtual void Activate(IHostDocument *document) = 0;
    // Every open document looks whether its file changed on disk, as on
    // coming back from another program.
    virtual void CheckChangedOnDisk() = 0;
    // The picker of File > "Files...": the index of the chosen name, -1 for none.
    using TFileListChooser = std::function<int(const QString &caption, const QStringList &names)>;
    virtual void SetFileListChooser(TFileListChooser chooser) = 0;
    // A new document window named name holding text, with no file behind it;
    // none when it could not be made.
    virtual IHostDocument *NewDocument(const QString &name, const QString &text) = 0;
    // Around a jump to another place: Begin remembers where the active document's
    // caret was, End records the jump in the Back and Forward history.
    virtual void JumpHistoryBeginJump() = 0;
    virtual void JumpHistoryEndJump() = 0;
};
