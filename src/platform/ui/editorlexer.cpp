#include "editorlexer.h"

#include <Qsci/qsciscintilla.h>

#include <QFont>

#include <algorithm>

namespace {

constexpr int kFirstPredefined = QsciScintillaBase::STYLE_DEFAULT; // 32
constexpr int kPredefinedCount = 8;                                 // 32..39

} // namespace

EditorLexer::EditorLexer(IEditorHighlighter *highlighter, QObject *parent)
    : QsciLexerCustom(parent)
    , m_highlighter(highlighter)
{
}

void EditorLexer::refreshStyles()
{
    const int styles = styleOfAttribute(m_highlighter->attributeCount());
    for (int style = 0; style < styles; ++style) {
        if (description(style).isEmpty())
            continue;
        setColor(defaultColor(style), style);
        setPaper(defaultPaper(style), style);
        setFont(defaultFont(style), style);
    }
}

int EditorLexer::styleOfAttribute(int attribute)
{
    if (attribute < 0)
        return 0;
    return attribute < kFirstPredefined ? attribute : attribute + kPredefinedCount;
}

int EditorLexer::attributeOfStyle(int style) const
{
    if (style >= kFirstPredefined && style < kFirstPredefined + kPredefinedCount)
        return -1;
    const int attribute = style < kFirstPredefined ? style : style - kPredefinedCount;
    return attribute < m_highlighter->attributeCount() ? attribute : -1;
}

const char *EditorLexer::language() const
{
    return "Velmora";
}

QString EditorLexer::description(int style) const
{
    const int attribute = attributeOfStyle(style);
    return attribute < 0 ? QString() : m_highlighter->attributeName(attribute);
}

QColor EditorLexer::defaultColor(int style) const
{
    const int attribute = attributeOfStyle(style);
    if (attribute >= 0) {
        const QColor c = m_highlighter->attributeStyle(attribute).foreground;
        if (c.isValid())
            return c;
    }
    return QsciLexerCustom::defaultColor(style);
}

QColor EditorLexer::defaultPaper(int style) const
{
    const int attribute = attributeOfStyle(style);
    if (attribute >= 0) {
        const QColor c = m_highlighter->attributeStyle(attribute).background;
        if (c.isValid())
            return c;
    }
    return QsciLexerCustom::defaultPaper(style);
}

QFont EditorLexer::defaultFont(int style) const
{
    QFont f = QsciLexer::defaultFont(); // the editor's font, set when bound
    const int attribute = attributeOfStyle(style);
    if (attribute >= 0) {
        const TEditorTextStyle s = m_highlighter->attributeStyle(attribute);
        f.setBold(s.bold);
        f.setItalic(s.italic);
        f.setUnderline(s.underline);
    }
    return f;
}

void EditorLexer::setEditor(QsciScintilla *editor)
{
    if (QsciScintilla *old = this->editor())
        disconnect(old, &QsciScintillaBase::SCN_MODIFIED, this, &EditorLexer::textModified);
    QsciLexerCustom::setEditor(editor);
    m_validLines = 0;
    m_dirty.clear();
    if (editor)
        connect(editor, &QsciScintillaBase::SCN_MODIFIED, this, &EditorLexer::textModified);
}

void EditorLexer::invalidateStyles()
{
    m_validLines = 0;
    m_dirty.clear();
    if (QsciScintilla *sci = editor())
        sci->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, 0L);
}

void EditorLexer::linesEditedFrom(int line)
{
    m_validLines = std::min(m_validLines, std::max(line, 0));
    while (!m_dirty.isEmpty() && m_dirty.last() >= m_validLines)
        m_dirty.removeLast();
}

void EditorLexer::textModified(int position, int modificationType, const char *, int,
                               int linesAdded, int, int, int, int, int)
{
    if (!(modificationType & (QsciScintillaBase::SC_MOD_INSERTTEXT
                              | QsciScintillaBase::SC_MOD_DELETETEXT)))
        return;
    const int line =
        int(editor()->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(position)));
    if (line >= m_validLines)
        return; // never styled yet: Scintilla asks for it in time
    // Lines after the edit move; lines that were deleted fold into the edited one. The
    // list is kept in order in place: an Undo of many separate changes comes here once per
    // change, and copying and sorting the whole list each time took minutes. Only the
    // entries from the edited line on are looked at, and none when no line came or went.
    const qsizetype from =
        std::lower_bound(m_dirty.cbegin(), m_dirty.cend(), line) - m_dirty.cbegin();
    if (linesAdded == 0) {
        if (from == m_dirty.size() || m_dirty.at(from) != line)
            m_dirty.insert(from, line);
    } else {
        const int lastEdited = line + std::max(linesAdded, 0);
        QList<int> after; // the later entries, moved: all past lastEdited, in order
        for (qsizetype i = from; i < m_dirty.size(); ++i) {
            const int moved = std::max(line, m_dirty.at(i) + linesAdded);
            if (m_dirty.at(i) > line && moved > lastEdited &&
                (after.isEmpty() || moved > after.last()))
                after << moved;
        }
        m_dirty.resize(from);
        for (int d = line; d <= lastEdited; ++d)
            m_dirty << d;
        m_dirty << after;
    }
    m_validLines = std::max(line + 1, m_validLines + linesAdded);
}

void EditorLexer::flushStyles(long from)
{
    if (m_styles.isEmpty())
        return;
    QsciScintilla *sci = editor();
    sci->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, from);
    sci->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, long(m_styles.size()),
                       m_styles.constData());
    m_styles.resize(0);
}

void EditorLexer::styleText(int start, int end)
{
    QsciScintilla *sci = editor();
    if (!sci || !m_highlighter)
        return;
    if (m_stylingLimit >= 0) {
        if (start >= m_stylingLimit)
            return;
        end = int(std::min<long>(end, m_stylingLimit));
    }
    const long docLength = sci->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const int lineCount = int(sci->SendScintilla(QsciScintillaBase::SCI_GETLINECOUNT));
    m_validLines = std::min(m_validLines, lineCount);
    int line = int(sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, long(start)));
    // A request that reaches the end of the text includes the last (maybe empty) line.
    const long endPosition = end >= docLength ? docLength : std::max(start, end - 1);
    const int endLine =
        int(sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, endPosition));
    auto lineStartOf = [sci, lineCount, docLength](int l) {
        return l < lineCount ? sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, long(l))
                             : docLength;
    };
    // The text is read in place, a line at a time. Scintilla's gap, where the user types,
    // then moves at most to the start of the line holding it; a pointer to the whole text
    // would move it to the end and back at every key, a pass over the rest of the text.
    auto lineText = [sci](long position, long length) -> const char * {
        if (length <= 0)
            return "";
        return reinterpret_cast<const char *>(
            sci->SendScintilla(QsciScintillaBase::SCI_GETRANGEPOINTER, position, length));
    };

    auto storedRange = [sci](int l) {
        return uint32_t(sci->SendScintilla(QsciScintillaBase::SCI_GETLINESTATE, long(l)));
    };
    uint32_t range = line > 0 ? storedRange(line - 1) : m_highlighter->resetRange();
    m_styles.resize(0);
    m_highlighter->setEditor(sci);
    long segmentStart = lineStartOf(line);
    long pos = segmentStart;
    bool restStillValid = false;
    while (line < lineCount) {
        const long lineStart = pos;
        const long lineEnd = sci->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                                                long(line));
        const long next = lineStartOf(line + 1);
        const int length = int(lineEnd - lineStart);
        const qsizetype base = m_styles.size();
        m_styles.resize(base + (next - lineStart));
        char *styles = m_styles.data() + base;
        memset(styles, 0, size_t(next - lineStart));

        m_highlighter->setRange(range);
        m_highlighter->setLine(lineText(lineStart, length), length, line);
        ++m_scannedLines;
        while (!m_highlighter->eol()) {
            const int tokenStart = std::clamp(m_highlighter->tokenStart(), 0, length);
            const int tokenEnd =
                std::clamp(tokenStart + m_highlighter->tokenLength(), tokenStart, length);
            const char style = char(styleOfAttribute(m_highlighter->tokenAttribute()));
            memset(styles + tokenStart, style, size_t(tokenEnd - tokenStart));
            m_highlighter->next();
        }
        range = m_highlighter->range();
        const uint32_t stored = storedRange(line);
        sci->SendScintilla(QsciScintillaBase::SCI_SETLINESTATE, long(line), long(range));
        while (!m_dirty.isEmpty() && m_dirty.first() <= line)
            m_dirty.removeFirst();
        pos = next;

        // Lines after this one were styled from this state before: when it came out
        // the same, they are valid up to the next edited line.
        if (stored == range && line + 1 < m_validLines) {
            if (m_dirty.isEmpty()) {
                restStillValid = true;
                break;
            }
            const int nextDirty = m_dirty.first();
            if (nextDirty > line + 1) {
                flushStyles(segmentStart);
                line = nextDirty;
                range = storedRange(line - 1);
                pos = segmentStart = lineStartOf(line);
                continue;
            }
        }
        if (line >= endLine && line + 1 >= m_validLines)
            break; // the rest was never styled: Scintilla asks for it when needed
        ++line;
    }
    m_highlighter->setEditor(nullptr);
    flushStyles(segmentStart);
    const int lastStyled = std::min(line, lineCount - 1);
    if (restStillValid) {
        m_validLines = std::max(m_validLines, lastStyled + 1);
        // Tell Scintilla that everything up to the end of the valid lines is styled.
        sci->SendScintilla(QsciScintillaBase::SCI_STARTSTYLING, lineStartOf(m_validLines));
    } else {
        m_validLines = lastStyled + 1;
        m_dirty.clear();
    }
}
