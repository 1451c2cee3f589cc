#pragma once

#include <QElapsedTimer>
#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class EditorLexer;
class IEditorHighlighter;

// The editor control of a document: a Scintilla view with the operations the rest of
// the program expects of it. Lines are 0-based; columns are byte offsets into the
// line's UTF-8 text. Marks are Scintilla markers whose number is the mark's image
// index (0..9 bookmarks, 10 and 11 coloured marks, 13 the PHP error, 17 a search
// result, 20 a result mark, up to 24), so they move with the text.
class EditorControl : public QsciScintilla
{
    Q_OBJECT

public:
    enum Indicator {
        MatchingTokenIndicator = 8, // matching tag or bracket under the caret
        FirstWordMarkIndicator = 9, // the four word markers use 9..12
        WordMarkIndicatorCount = 4,
        // Framed word marks (an occurrence that touches the selection) use 13..16.
        FirstWordFrameIndicator = 13,
        // Closing characters the editor typed itself (brackets, quotes, end tags): the
        // user's own closer types over them. Never drawn.
        AutoClosedIndicator = 21,
    };
    // What the editor typed itself, by the value of AutoClosedIndicator on it:
    // - a closer, typed over by the same closer;
    // - offered text (the phpDoc star), typed over as far as the user types the same;
    // - an offered word ("important" after a CSS "!"), typed over as far as the user
    //   types the same; another word character drops the rest, any other key takes it.
    enum AutoInserted { AutoCloser = 1, AutoText = 2, AutoWord = 3 };
    // Marks text the editor typed itself as one of AutoInserted.
    void markAutoInserted(long position, long length, AutoInserted kind);
    // Caret shapes by the preference's item index.
    enum CaretShape { BlockCaret = 0, HalfBlockCaret, HorizontalLineCaret, VerticalLineCaret };
    // Selection modes by the preference's item index.
    enum SelectMode { ColumnSelection = 0, LineSelection, NormalSelection };
    static constexpr int kMaxMark = 24;
    static constexpr int kBookmarkCount = 10;

    explicit EditorControl(QWidget *parent = nullptr);
    ~EditorControl() override;
    // Whether the component's own counts of characters (which it makes at every change)
    // come to the program's line-indexed count.
    static bool countsCharactersByLines();

    // A hidden editor that shows and edits the same document.
    EditorControl *createSharedView(QWidget *parent = nullptr);

    // Text
    int lineCount() const;
    QByteArray lineUtf8(int line) const; // without its line break
    QString lineText(int line) const;
    void setLineText(int line, const QString &text); // one undo step
    QString allText() const;                      // lines joined by "\n"
    void setAllText(const QString &text);         // clears undo, marks unmodified
    long positionAt(int line, int column) const;  // byte position in the document
    void lineColumnAt(long position, int *line, int *column) const;
    // Replaces the bytes [start, end) without moving the caret or scrolling; no undo
    // block of its own, so many calls inside one block undo as one step.
    void replaceRange(long start, long end, QByteArrayView utf8);
    // Many replacements (ascending, not overlapping) as one undo step, each new text a
    // slice of texts. With sameLines (each new text breaks lines where the text it
    // replaces does) there is one change notice for all of them, and Undo and Redo of
    // the step are as quick.
    struct Replacement
    {
        long start = 0;
        long end = 0;
        qsizetype textStart = 0;
        qsizetype textLength = 0;
    };
    void replaceInLines(const QByteArray &texts, const QList<Replacement> &pieces,
                        bool sameLines);

    // Caret and selection
    int caretLine() const;
    int caretColumn() const;
    void setCaret(int line, int column);
    bool hasSelection() const { return selectionStartPosition() != selectionEndPosition(); }
    long selectionStartPosition() const;
    long selectionEndPosition() const;
    void setSelectionPositions(long anchor, long caret);

    // Editing; an insertion is one undo step.
    void insertAtCaret(const QString &text);
    void beginUndoBlock();
    void endUndoBlock();
    // Block indent and unindent: every line the selection touches (without one, the
    // caret line) gains or loses one indentation level at its start, as one undo step;
    // nothing else changes. A selection that ends at the start of a line leaves that
    // line out.
    void blockIndent() { shiftLines(true); }
    void blockUnindent() { shiftLines(false); }
    // Holds painting until the matching endUpdate. In between, a command may change the
    // text thousands of times: what only shows the state (status bar, command states)
    // may wait for updatesResumed instead of following every change.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateLock > 0; }
    bool modified() const { return isModified(); }
    void setModifiedFlag(bool modified);

    // Marks and bookmarks
    int addMark(int imageIndex, int line); // a handle, or -1
    void removeMark(int handle);
    int markLine(int handle) const; // -1 when the mark is gone
    bool hasMark(int imageIndex, int line) const;
    QList<int> linesWithMark(int imageIndex) const;
    void clearMarks(int imageIndex);
    void setBookmark(int number, int line);
    void clearBookmark(int number);
    int bookmarkLine(int number) const; // -1 when not set
    bool gotoBookmark(int number);

    // Indicators over byte ranges of a line
    void setIndicatorRange(int indicator, int line, int startColumn, int endColumn);
    void clearIndicator(int indicator);
    bool hasIndicatorAt(int indicator, long position) const;
    void setIndicatorColour(int indicator, const QColor &colour);

    // Gutter and view
    void setGutterVisible(bool visible);
    bool gutterVisible() const;
    void setWordWrap(bool on);
    bool wordWrap() const;
    void setExtraLineSpacing(int pixels);

    // Editing behaviour
    void setTabsToSpaces(bool on) { setIndentationsUseTabs(!on); }
    bool tabsToSpaces() const { return !indentationsUseTabs(); }
    void setSmartHome(bool on);   // Home goes to the first non-blank first
    bool smartHome() const { return m_smartHome; }
    void setSmartEnd(bool on);    // End goes to the last non-blank first
    bool smartEnd() const { return m_smartEnd; }
    void setDragDropEditing(bool on) { m_dragDrop = on; }
    bool dragDropEditing() const { return m_dragDrop; }
    void setShowSpecialChars(bool on); // blanks and line ends visible
    bool showSpecialChars() const;
    // Off: every typed character is an undo step of its own.
    void setGroupUndo(bool on) { m_groupUndo = on; }
    bool groupUndo() const { return m_groupUndo; }
    // Undo takes back at most this many of the latest steps (0: none; negative: no
    // limit). Scintilla keeps its whole history and has no message to drop the
    // oldest steps, so the limit is kept here: the steps undone since the last edit
    // are counted, and a new edit starts the count again, which is what a history
    // that keeps only the latest steps allows.
    void setMaxUndo(int steps) { m_maxUndo = steps; }
    int maxUndo() const { return m_maxUndo; }
    // Whether Undo has a step to take back within the limit.
    bool undoAvailable() const;
    void setScrollPastEol(bool on); // the caret may stand behind the line end
    bool scrollPastEol() const;
    void setRightMouseMovesCaret(bool on) { m_rightMouseMoves = on; }
    bool rightMouseMovesCaret() const { return m_rightMouseMoves; }
    // Off: Tab moves the focus instead of being typed.
    void setWantTabs(bool on) { m_wantTabs = on; }
    bool wantTabs() const { return m_wantTabs; }
    void setRightEdge(int column); // 0: no edge line
    int rightEdge() const;
    void setMaxScrollWidth(int characters);
    int maxScrollWidth() const { return m_maxScrollWidth; }

    // Looks. The text and background colours are the scheme's pair: styles without
    // colours of their own take these, never the desktop palette's, which a dark
    // desktop would give light text on the scheme's white.
    void setBackgroundColour(const QColor &colour);
    QColor backgroundColour() const { return m_background; }
    void setTextColour(const QColor &colour);
    QColor textColour() const { return m_foreground; }
    // Sets a stock lexer, its default colours the editor's own first.
    void setStockLexer(QsciLexer *lexer);
    void setActiveLineColour(const QColor &colour); // invalid: no active-line colour
    QColor activeLineColour() const;
    void setGutterColour(const QColor &colour);
    QColor gutterColour() const { return m_gutterColour; }
    void setEditorFont(const QFont &font);
    void setGutterFont(const QFont &font);
    QFont gutterFont() const { return m_gutterFont; }
    void setCaretShapes(CaretShape insert, CaretShape overwrite);
    CaretShape insertCaret() const { return m_insertCaret; }
    CaretShape overwriteCaret() const { return m_overwriteCaret; }
    // Gives the caret the shape of the current insert or overwrite mode.
    void refreshCaret();
    // Column mode also makes Shift with the arrow, Home, End and page keys select
    // a column block.
    void setSelectMode(SelectMode mode);
    SelectMode selectMode() const { return m_selectMode; }

    // Highlighting through a line-by-line highlighter; nullptr clears it.
    void setHighlighter(IEditorHighlighter *highlighter);
    EditorLexer *highlighterLexer() const { return m_lexer; }
    // Styles the whole document now (used when the caller needs every style, e.g.
    // exporters and tests).
    void styleAll();
    // Whether what needs the lexer's state at the caret should wait for the idle styling
    // and ask again in StyleWaitStepMs: the caret went far into a large text just opened,
    // and styling all the text above it at once would hold the window. since is started at
    // the first wait; after StyleWaitMaxMs it waits no more.
    bool waitForStylingAtCaret(QElapsedTimer &since) const;
    static constexpr int StyleWaitStepMs = 40;
    static constexpr int StyleWaitMaxMs = 1500;
    // Styles the text again although no line state changed: the lines on screen at
    // once, the rest as Scintilla reaches them.
    void restyle();
    int styleAt(long position) const;
    uint32_t lineRange(int line) const;

signals:
    // A line break was typed and processed (auto indentation included).
    void lineBreakTyped();
    // The last endUpdate of a nest.
    void updatesResumed();
    // setHighlighter put another highlighter (or none) in place.
    void highlighterChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool focusNextPrevChild(bool next) override;

public slots:
    void undo() override;
    void redo() override;

private:
    // Runs edit() with Scintilla's change notices held back, then gives one notice
    // for the text from firstChanged on (unknown: -1).
    void quietly(const std::function<void()> &edit, long firstChanged);
    // The quiet edit's notices are held back from the accessibility bridge too: with a
    // client listening, the changed span is told in one update, from start, of before
    // bytes replaced by after bytes.
    QString textRange(long start, long end) const;
    void announceReplacedSpan(long start, const QString &oldText, long newLength);
    void textModified(int type);
    // Typed keys and inserts at the caret while no accessibility client listens:
    // QScintilla's accessibility bridge counts the characters from the start of the
    // document on every change notice, so a keystroke would cost a pass over the
    // text. Each change made meanwhile is announced from its before-notice instead,
    // with the same details, just after it is made (at the next notice, the next
    // character or the end); the first other notice ends the holding.
    struct HeldChange
    {
        int type = 0;
        int position = 0;
        int length = 0;
        QByteArray text;
        long linesBefore = 0;
    };
    bool holdChanges();
    void releaseChanges();
    void announceHeldChange();
    void beforeChange(int type, int position, const char *text, int length);
    void applyKeyBindings();
    void characterTyped(int character);
    // Auto-indentation is off while text outside ASCII is typed.
    class NoIndentForLetters
    {
    public:
        NoIndentForLetters(EditorControl *editor, const QString &typed);
        ~NoIndentForLetters();
        NoIndentForLetters(const NoIndentForLetters &) = delete;
        NoIndentForLetters &operator=(const NoIndentForLetters &) = delete;

    private:
        EditorControl *m_editor = nullptr;
    };
    void shiftLines(bool indent);
    void applySelectMode();
    void rebuildLexer();
    void updateGutterWidth();

    EditorLexer *m_lexer = nullptr;
    QFont m_gutterFont;
    int m_updateLock = 0;
    // Where a quiet edit stands in the undo history: on top of the undo stack, on top
    // of the redo stack, or nowhere that Undo or Redo reaches next.
    enum class QuietStep { None, Undo, Redo } m_quietStep = QuietStep::None;
    // The span the quiet edit changed, in bytes: from start, before bytes became after.
    struct QuietSpan
    {
        long start = 0;
        long before = 0;
        long after = 0;
    } m_quietSpan;
    long m_heldMask = -1; // the notice mask to restore while changes are held
    bool m_hasHeldChange = false;
    bool m_announcing = false;
    HeldChange m_heldChange;
    int m_bookmarkHandles[kBookmarkCount];
    QColor m_gutterColour;
    QColor m_background = Qt::white;
    QColor m_foreground = Qt::black;
    bool m_smartHome = true;
    bool m_smartEnd = true;
    bool m_dragDrop = true;
    bool m_groupUndo = true;
    int m_maxUndo = -1;
    int m_stepsUndone = 0; // since the last edit, less those redone
    bool m_undoRedoRunning = false;
    bool m_rightMouseMoves = true;
    bool m_wantTabs = true;
    int m_maxScrollWidth = 0;
    SelectMode m_selectMode = NormalSelection;
    CaretShape m_insertCaret = VerticalLineCaret;
    CaretShape m_overwriteCaret = BlockCaret;
};
