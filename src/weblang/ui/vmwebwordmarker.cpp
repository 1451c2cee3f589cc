/*
 * Highlights the occurrences of one word on the visible lines of an editor with Scintilla
 * indicators. Editor signals, CaretChanged and several setters lead to Refresh, which takes the
 * word from ChosenWord and compares it, the line range and the text state with what the last
 * marking used. Only on a difference, or when forced, does it clear the old marks and let markLine
 * fill new ones. The mark mode decides both where the word comes from and which pair of indicators
 * is drawn.
 */
#include "weblang/ui/vmwebwordmarker.h"

#include "base/documenttext.h"
#include "platform/ui/editorcontrol.h"

namespace {

using Sci = QsciScintillaBase;

} // namespace

TVmWebWordMarker::TVmWebWordMarker(EditorControl *editor)
    : QObject(editor)
    , m_editor(editor)
{
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char *, int, int, int, int, int, int, int) {
                // Only inserted or deleted text counts. Filling an indicator raises SCN_MODIFIED
                // too, and without this filter each marking would flag the text as changed and
                // make the next Refresh mark again.
                if (type & (Sci::SC_MOD_INSERTTEXT | Sci::SC_MOD_DELETETEXT))
                    m_textChanged = true;
            });
    // Scintilla reports scrolling, selection and text changes here, after painting.
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { Refresh(); });
    applyStyle();
}

TVmWebWordMarker::~TVmWebWordMarker()
{
    // When the marker dies as a child of its editor, the QPointer is already null and clearMarks
    // returns at once.
    clearMarks();
}

bool TVmWebWordMarker::IsWordChar(QChar c)
{
    // The last test takes in everything outside ASCII, including both halves of a surrogate pair,
    // so a character stored as two QChars never splits a word.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$')
           || c.unicode() >= 0x80;
}

int TVmWebWordMarker::FillIndicator() const
{
    // Each mode has its own indicator, counted from the first one. A mode outside the range gives
    // -1, which applyStyle, clearMarks and Refresh take as nothing to do.
    if (m_markMode < 0 || m_markMode >= EditorControl::WordMarkIndicatorCount)
        return -1;
    return EditorControl::FirstWordMarkIndicator + m_markMode;
}

int TVmWebWordMarker::FrameIndicator() const
{
    if (m_markMode < 0 || m_markMode >= EditorControl::WordMarkIndicatorCount)
        return -1;
    return EditorControl::FirstWordFrameIndicator + m_markMode;
}

void TVmWebWordMarker::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (!enabled)
        clearMarks();
    Refresh(true);
}

void TVmWebWordMarker::SetMarkMode(int mode)
{
    if (mode == m_markMode)
        return;
    // Must run before m_markMode changes, because the indicator numbers derive from it: going from
    // mode 1 to 3, a later clear would look at first + 3 and leave the marks on first + 1.
    clearMarks();
    m_markMode = mode;
    applyStyle();
    Refresh(true);
}

void TVmWebWordMarker::SetMarkWord(const QString &word)
{
    if (word == m_markWord)
        return;
    m_markWord = word;
    Refresh(true);
}

void TVmWebWordMarker::SetBGColor(unsigned rgb)
{
    // The value is read as 0xRRGGBB, so 0xFF8000 gives red 255, green 128, blue 0. Higher bits are
    // dropped and cannot make equal colours look different below.
    const QColor colour = QColor::fromRgb(QRgb(rgb & 0xFFFFFF));
    if (colour == m_bgColor)
        return;
    m_bgColor = colour;
    // The colour belongs to the indicator, not to the filled ranges, so marks already on screen
    // change without a Refresh.
    applyStyle();
}

void TVmWebWordMarker::SetCaseSensitive(bool on)
{
    if (on == m_caseSensitive)
        return;
    m_caseSensitive = on;
    Refresh(true);
}

void TVmWebWordMarker::SetPaintStyle(PaintStyle style)
{
    if (style == m_paintStyle)
        return;
    m_paintStyle = style;
    applyStyle();
    Refresh(true);
}

void TVmWebWordMarker::applyStyle()
{
    if (!m_editor || FillIndicator() < 0)
        return;
    m_editor->SendScintilla(Sci::SCI_INDICSETSTYLE, long(FillIndicator()),
                            long(m_paintStyle == psUnderline ? Sci::INDIC_COMPOSITIONTHICK
                                                             : Sci::INDIC_STRAIGHTBOX));
    m_editor->setIndicatorColour(FillIndicator(), m_bgColor);
    m_editor->setIndicatorColour(FrameIndicator(), m_bgColor);
}

void TVmWebWordMarker::CaretChanged()
{
    Refresh();
}

QString TVmWebWordMarker::ChosenWord() const
{
    if (!m_editor)
        return {};
    switch (m_markMode) {
    case 0:
    case 1: {
        const long start = m_editor->selectionStartPosition();
        const long end = m_editor->selectionEndPosition();
        if (start == end)
            return {};
        int startLine = 0;
        int startColumn = 0;
        int endLine = 0;
        int endColumn = 0;
        m_editor->lineColumnAt(start, &startLine, &startColumn);
        m_editor->lineColumnAt(end, &endLine, &endColumn);
        // A selection over several lines chooses no word, since markLine searches line by line.
        if (startLine != endLine)
            return {};
        // The columns are byte offsets, so the line is cut as UTF-8 and decoded afterwards;
        // cutting a QString with them would go wrong after the first non-ASCII character.
        const QByteArray line = m_editor->lineUtf8(startLine);
        const QString selected =
            QString::fromUtf8(line.mid(startColumn, endColumn - startColumn));
        if (m_markMode == 0)
            return DocumentText::TrimLine(selected, trimBoth);
        // Mode 1: the selection is exactly the word at the caret.
        const QString before = QString::fromUtf8(line.left(startColumn));
        const QString after = QString::fromUtf8(line.mid(endColumn));
        if (selected.isEmpty() || !IsWordChar(selected.front()) || !IsWordChar(selected.back()))
            return {};
        // The ends alone are not enough: "foo-bar" starts and ends with word characters but is not
        // one word.
        for (QChar c : selected)
            if (!IsWordChar(c))
                return {};
        // Part of a word is refused: with "fo" selected in "foo bar", the following "o" is a word
        // character.
        if ((!before.isEmpty() && IsWordChar(before.back()))
            || (!after.isEmpty() && IsWordChar(after.front())))
            return {};
        // A no-break space passes IsWordChar as non-ASCII, and trimming removes it from the ends.
        return selected.trimmed();
    }
    case 2:
    case 3:
        return m_markWord;
    default:
        return {};
    }
}

void TVmWebWordMarker::clearMarks()
{
    if (!m_editor || FillIndicator() < 0)
        return;
    m_editor->clearIndicator(FillIndicator());
    m_editor->clearIndicator(FrameIndicator());
    m_markedWord.clear();
    // No real line range equals -1, so the next comparison in Refresh cannot take the cleared
    // state for a current marking.
    m_markedFirst = m_markedLast = -1;
}

void TVmWebWordMarker::Refresh(bool force)
{
    if (!m_editor || m_marking || FillIndicator() < 0)
        return;
    const QString word = m_enabled ? ChosenWord() : QString();
    // Nothing to mark and nothing marked: the caret, the text and the view do not
    // matter (the usual case on a caret move without a selection).
    if (!force && word.isEmpty() && m_markedWord.isEmpty())
        return;
    // The document lines on screen.
    const long firstDisplay = m_editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    const long onScreen = std::max(1L, m_editor->SendScintilla(Sci::SCI_LINESONSCREEN));
    const int first = int(m_editor->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstDisplay));
    // Folding and wrapping make display lines differ from document lines, hence the mapping. The
    // line just below the last full one is included, as it may be partly visible.
    const int last = std::min(
        m_editor->lineCount() - 1,
        int(m_editor->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstDisplay + onScreen)));
    const long selStart = m_editor->selectionStartPosition();
    const long selEnd = m_editor->selectionEndPosition();
    // The selection matters only in automatic style, where it decides between fill and frame; in
    // the other styles a moved selection alone needs no new marks.
    if (!force && !m_textChanged && word == m_markedWord && first == m_markedFirst
        && last == m_markedLast && (m_paintStyle != psAutomatic
                                    || (selStart == m_markedSelStart && selEnd == m_markedSelEnd)))
        return;
    m_marking = true;
    m_textChanged = false;
    clearMarks();
    if (!word.isEmpty())
        for (int line = first; line <= last; ++line)
            markLine(line, word, selStart, selEnd);
    // Stored after clearMarks, which resets these fields.
    m_markedWord = word;
    m_markedFirst = first;
    m_markedLast = last;
    m_markedSelStart = selStart;
    m_markedSelEnd = selEnd;
    m_marking = false;
}

void TVmWebWordMarker::markLine(int line, const QString &word, long selStart, long selEnd)
{
    const QString text = m_editor->lineText(line);
    const Qt::CaseSensitivity cs = m_caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool wholeWords = m_markMode == 1 || m_markMode == 3;
    const long lineStart = m_editor->positionAt(line, 0);
    qsizetype byteOffset = 0; // bytes of text[0, scanned)
    qsizetype scanned = 0;
    qsizetype at = 0;
    long count = 0;
    // The word must not be empty, which Refresh ensures: an empty match would not move the search
    // forward and the loop would not end.
    while ((at = text.indexOf(word, at, cs)) >= 0) {
        const qsizetype end = at + word.size();
        if (wholeWords
            && ((at > 0 && IsWordChar(text[at - 1]))
                || (end < text.size() && IsWordChar(text[end])))) {
            // Moves on by one character, not past the match, because a valid one may overlap it:
            // for "a-a" in "ba-a-a" the hit at 1 is refused and the one at 3 is marked.
            ++at;
            continue;
        }
        // Scintilla counts bytes, so only the text since the last mark is converted and added. For
        // "foo" in "é foo foo" the hits at 2 and 6 give byte offsets 3 and 3 + 4 = 7.
        byteOffset += text.mid(scanned, at - scanned).toUtf8().size();
        // Measured on the text found, not on the word, since upper and lower case forms can differ
        // in UTF-8 length.
        const qsizetype length = text.mid(at, word.size()).toUtf8().size();
        scanned = at;
        const long from = lineStart + long(byteOffset);
        const long to = from + long(length);
        // An occurrence that touches the selection is framed, so the selection shows.
        const bool touches = selStart != selEnd
                             && ((from >= selStart && from < selEnd)
                                 || (to - 1 >= selStart && to - 1 < selEnd)
                                 || (from <= selStart && to >= selEnd));
        // Both ranges exclude their end: a mark at 10 to 13 stays filled beside a selection of 13
        // to 15, but is framed for 12 to 15.
        const bool framed = m_paintStyle == psFrame || (m_paintStyle == psAutomatic && touches);
        m_editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT,
                                long(framed ? FrameIndicator() : FillIndicator()));
        // Alternating values keep two adjacent occurrences apart.
        m_editor->SendScintilla(Sci::SCI_SETINDICATORVALUE, 1 + (count++ & 1));
        m_editor->SendScintilla(Sci::SCI_INDICATORFILLRANGE, from, long(length));
        at = end; // occurrences never overlap
    }
    m_editor->SendScintilla(Sci::SCI_SETINDICATORVALUE, 1L); // the default other fills expect
}
