#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QStringList>

class QKeyEvent;

class EditorControl;
class IEditorHighlighter;
class QTimer;
class QWidget;
class TMainChildForm;
struct TTokenMatch;

// What a document window does on its editor's key presses and caret moves: closing
// brackets, quotes and tags as they are typed, typing over a closing bracket, and
// painting the partner of the bracket, tag or keyword at the caret.
class TEditorEvents : public QObject
{
    Q_OBJECT
public:
    static TEditorEvents *Install(TMainChildForm *form);

    // A typed character; true when it was handled here (and not typed by the editor).
    bool KeyPress(QChar ch);
    // Backspace between an opener and the closer the editor added for it removes
    // both; true when it did.
    bool BackspacePressed();
    // Paints the matching tokens at the caret now (otherwise after each caret move).
    void PaintMatchingTokens();
    // Ctrl+click at a viewport point: jumps to the declaration of the name there (or
    // opens the included file), leaving the caret on it with nothing selected.
    void CtrlClickAt(QPoint at);
    // A click in the gutter's mark area on a line (0-based), by the gutter mode.
    void GutterClick(int line);
    // After a line break inside a PHP doc comment: the next line gets its " * ".
    bool PhpDocStar();
    // With "Select comment" on: selects the whole comment at a buffer position (the
    // double click); false outside a comment.
    bool SelectCommentAt(long position);
    // The highlighter attribute of the token at the caret in the main window's status
    // bar, markup as "HTML: " or "XHTML: ".
    void ShowTokenAttribute();
    // The matcher's last answer: 0 nothing, 2 / -2 both tokens, 1 / -1 one of them.
    int LastMatch() const { return m_lastMatch; }

    // What the debugger's evaluation tip shows for the mouse at a buffer position:
    // the selection when the position lies in it, else the variable there ("$" and
    // its name); empty for anything else. wordStart: where the word at the position
    // begins (the tip goes below it).
    static QString EvaluationExpression(const EditorControl *editor, long position,
                                        long *wordStart = nullptr);
    // Restarted by every mouse move over the text while a debug session is open; on
    // its timeout the expression under the mouse is evaluated in the tip.
    QTimer *EvaluateTimer() const { return m_evaluateTimer; }
    void EvaluateAtMouse();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit TEditorEvents(TMainChildForm *form);
    EditorControl *editor() const;
    bool closingAllowed() const;
    // Ctrl and the key releases that ask for the code tip.
    void codeTipKey(const QKeyEvent &key);
    bool typeOver(QChar ch);
    bool typeOverAutoClosed(QChar ch);
    int charAt(long position) const;
    // Whether an odd run of backslashes stands just before position.
    bool escapedAt(long position) const;
    static bool isWordByte(int c);
    // What the editor typed itself, by the value of its indicator (EditorControl's
    // AutoInserted).
    static constexpr int kAutoCloser = 1;
    static constexpr int kAutoText = 2;
    static constexpr int kAutoWord = 3;
    int autoKindAt(long position) const;
    bool isAutoClosed(long position) const;
    void markAutoClosed(long position, long length, int kind = kAutoCloser);
    void dropAutoTextToLineEnd();
    bool takeOfferedWord();
    void unmarkAutoClosed(long position, long length);
    void textInserted(long position, long length);
    // A line left blank by a line break loses its indentation once the caret leaves it.
    void watchBlankLine();
    void blankLineEdited(long position, long length, bool inserted, const char *text);
    void leaveBlankLine();
    bool closeTag();
    void schedulePaint();
    void paintAtCaret();
    void showMatch(int result, const TTokenMatch &match);

    TMainChildForm *m_form;
    EditorControl *m_editor = nullptr;
    QWidget *m_viewport = nullptr;
    bool m_paintQueued = false;
    // The names the token label reserves room for, and the highlighter and markup
    // (XHTML or not) they were read for.
    QStringList m_tokenNames;
    const IEditorHighlighter *m_tokenNamesFor = nullptr;
    bool m_tokenNamesXhtml = false;
    QElapsedTimer m_styleWait; // since when the caret's marks wait for styling to reach it
    bool m_releasing = false; // the editor handles a Ctrl+click's release itself first
    int m_lastMatch = 0;
    int m_matchSearch = 0;  // counts the painting searches, so a late answer finds its own
    long m_blankStart = -1; // the watched blank line: its start and its blanks
    long m_blankLength = 0;
    bool m_stripping = false;
    long m_tagOverAt = -1; // where typing over an end tag the editor closed goes on
    long m_tagStart = -1;  // and where that end tag starts
    QTimer *m_evaluateTimer = nullptr;
    QPoint m_mousePoint; // the viewport point of the last move
};
