#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>

class EditorControl;
class QAction;
class QMenu;
class QPoint;
class TMainChildForm;

// The editing commands of one document window: case conversion, empty lines,
// entities, uncommenting, the file at the caret, colours, line jumps, block
// indentation, matching tokens, bookmarks and marks, web search, the switches,
// and the window's context menu `EditPopup` that offers them. The main window's
// Edit menu runs the same commands on the active document.
class TEditCommands : public QObject
{
    Q_OBJECT
public:
    // Builds the commands and the context menu into the window.
    static TEditCommands *Install(TMainChildForm *form);
    // The commands of the window (nullptr for a window without them).
    static TEditCommands *Of(const TMainChildForm *form);

    // The questions the commands ask; dialogs unless a test sets them.
    // Go to Line: the entered text, or nothing when cancelled.
    static std::function<bool(const QString &title, const QString &prompt, QString &text)>
        AskText;
    static std::function<void(const QString &text)> ShowInformation;
    // The colour dialog seeded with 0xRRGGBB: the chosen colour, -1 when cancelled.
    static std::function<int(int rgb)> AskColour;
    // Opens a web address (the desktop's browser unless set).
    static std::function<void(const QString &url)> OpenUrl;
    // "Open File at Cursor..." found no file: the open dialog (the File menu's
    // "&Open..." unless set), told the name's last part.
    static std::function<void(const QString &name)> ShowOpenDialog;

    QMenu *EditPopup = nullptr;
    QAction *Action(const QString &name) const;

    // Case conversion of the selection (nothing without one) or the whole text.
    void CaseUpperSel();
    void CaseLowerSel();
    void CaseUpperAll();
    void CaseLowerAll();
    void CapitalizeSel();
    void CapitalizeAll();
    void actRemoveEmptyLines();
    void aConvertCharsToCodeAll();
    void aUnCommentMoreLines();
    void actOpenInclude();
    // Ctrl+click and "Go to Declaration": the file a PHP string at point names
    // (0-based byte column and line), searched from the document's folder upwards.
    // jumped runs after the jump to a declaration, which in a large file comes when its
    // new parse arrives (and never when the user moved on before).
    bool GotoDeclarationAt(QPoint point, std::function<void()> jumped = {});
    // The file a PHP string names for this document; empty when point holds none.
    QString IncludeTargetAt(QPoint point) const;
    void btnEditColorClick();
    void LineJump();
    void actIndent();
    void actUnindent();
    void DuplicateLine();
    void Count();

    // Matching tokens: true when both partners were found.
    bool GotoMatchingBracket();
    bool SelectToMatchingBracket();

    // Bookmarks 0..9 keep a column as well as their line.
    void ToggleBookmark(int number);
    void GotoBookmark(int number);
    void GotoNextBookmark();
    void GotoPreviousBookmark();
    int BookmarkColumn(int number) const;
    void actClearBookmarks();
    void actClearMarks();

    // "PHP", "Google", "Bing", "Yahoo!", "Altavista", "Wikipedia", "Koders".
    enum class WebSearch { Php, Google, Bing, Yahoo, Altavista, Wikipedia, Koders };
    // The address a web search opens for the selection or the word at the caret.
    QString WebSearchUrl(WebSearch service) const;
    void SearchWeb(WebSearch service);

    void SetWordWrap(bool on);
    void SetGutter(bool on);
    void SetKeyLock(bool on);

    // The context menu's items take the main window's keys and states.
    void actSetShortcutPopUp();
    // Shows the context menu at a point of the editor (not blocking).
    void ShowPopup(const QPoint &editorPoint);
    // The same menu with only its bookmark, mark and switch items (a gutter click);
    // the other items return when it closes.
    void ShowBookmarkPopup(const QPoint &editorPoint);

private:
    void GotoNearestBookmark(bool forward);
    explicit TEditCommands(TMainChildForm *form);
    EditorControl *editor() const;
    void buildPopup();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption,
                     std::function<void()> run);
    void updatePopup();
    // Replaces the selection as one undo step with painting held.
    void replaceSelection(const QString &text);
    // Replaces the whole text as one undo step; the caret returns to its line
    // and column (clamped).
    void replaceAll(const QString &text);
    void caseSel(QString (*map)(const QString &));
    void caseAll(QString (*map)(const QString &));
    void setCaretClamped(int line, int column);
    QString wordAtCaret() const;
    bool findMatch(long *open, long *close, int *closeLength, bool *tags) const;
    // Says in the status bar why a command did nothing.
    void tell(const QString &text) const;
    // The commands that need a bookmark follow.
    void bookmarksChanged() const;

    TMainChildForm *m_form;
    int m_bookmarkColumns[10];
};
