#pragma once

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QList>
#include <QString>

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
    };
    static constexpr int kMaxMark = 24;
    static constexpr int kBookmarkCount = 10;

    explicit EditorControl(QWidget *parent = nullptr);
    ~EditorControl() override;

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
    void beginUpdate(); // holds painting until the matching endUpdate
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

    // Highlighting through a line-by-line highlighter; nullptr clears it.
    void setHighlighter(IEditorHighlighter *highlighter);
    EditorLexer *highlighterLexer() const { return m_lexer; }
    // Styles the whole document now (used when the caller needs every style, e.g.
    // exporters and tests).
    void styleAll();
    int styleAt(long position) const;
    uint32_t lineRange(int line) const;

private:
    void applyKeyBindings();
    void updateGutterWidth();

    EditorLexer *m_lexer = nullptr;
    QFont m_gutterFont;
    int m_updateLock = 0;
    int m_bookmarkHandles[kBookmarkCount];
};
