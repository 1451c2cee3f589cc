#pragma once

#include "platform/ui/editorhighlighter.h"

#include <Qsci/qscilexercustom.h>

#include <QByteArray>
#include <QList>

// Feeds an IEditorHighlighter's tokens into Scintilla's styles. Each line's state
// word is kept as Scintilla's line state and a styling request hands all its styles
// to Scintilla in one call. After an edit, scanning stops at the first line past the
// edited ones whose state word came out as it was: every line after it still has
// valid styles. Scintilla forgets that on every edit, so the lexer keeps its own
// count of leading lines that were styled and not touched since.
class EditorLexer : public QsciLexerCustom
{
    Q_OBJECT

public:
    explicit EditorLexer(IEditorHighlighter *highlighter, QObject *parent = nullptr);

    IEditorHighlighter *highlighter() const { return m_highlighter; }

    // Scintilla style number of a highlighter attribute (the predefined styles 32..39
    // are skipped).
    static int styleOfAttribute(int attribute);

    const char *language() const override;
    QString description(int style) const override;
    QColor defaultColor(int style) const override;
    QColor defaultPaper(int style) const override;
    QFont defaultFont(int style) const override;
    void styleText(int start, int end) override;
    void setEditor(QsciScintilla *editor) override;
    // The lexer keeps the colours and fonts it read; this reads them again from its
    // highlighter, after the highlighter's scheme changed.
    void refreshStyles();
    // Forgets which lines hold valid styles, for a change that alters styles without
    // altering line states (such as dimming the languages away from the caret).
    void invalidateStyles();
    // Lines from this one on were edited while Scintilla told nobody (a quiet edit):
    // their styles and every later line's are scanned again when needed.
    void linesEditedFrom(int line);
    // Requests end at this position at most while it is not -1 (what shows when the
    // lexer is bound): the rest is styled when Scintilla paints or someone asks for it.
    void setStylingLimit(long position) { m_stylingLimit = position; }

    // How many lines the highlighter has scanned since the counter was last reset.
    qint64 scannedLines() const { return m_scannedLines; }
    void resetScannedLines() { m_scannedLines = 0; }

private:
    int attributeOfStyle(int style) const;
    void flushStyles(long from);
    void textModified(int position, int modificationType, const char *text, int length,
                      int linesAdded, int line, int foldNow, int foldPrev, int token,
                      int annotationLinesAdded);

    IEditorHighlighter *m_highlighter;
    QByteArray m_styles;
    qint64 m_scannedLines = 0;
    long m_stylingLimit = -1;
    int m_validLines = 0; // lines [0, m_validLines) hold styles valid for their state
    QList<int> m_dirty;   // sorted lines below m_validLines edited since they were styled
};
