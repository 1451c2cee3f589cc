/*
 * Carries search positions between the engine's lines and UTF-16 columns and the editor's byte
 * positions. Selections and pieces are converted by measuring the text of their line, and
 * ReplacePieces turns its pieces into byte edits for ReplaceUtf8, so both ways of replacing end in
 * the same editor call. The editor is held by a QPointer: once it is destroyed, the interface
 * methods do nothing or give zero or empty results.
 */
#include "tools/ui/searcheditoradapter.h"

#include "platform/ui/editorcontrol.h"

TSearchEditorAdapter::TSearchEditorAdapter(EditorControl *editor)
    : m_editor(editor)
{
}

int TSearchEditorAdapter::LineCount() const
{
    return m_editor ? m_editor->lineCount() : 0;
}

QString TSearchEditorAdapter::LineText(int line) const
{
    return m_editor ? m_editor->lineText(line) : QString();
}

// Takes the UTF-8 length of the text left of the column: in "é=1" column 2 gives 3 bytes, as "é"
// takes two. The caller must have checked m_editor.
int TSearchEditorAdapter::toBytes(int line, int column) const
{
    return int(m_editor->lineText(line).left(column).toUtf8().size());
}

// The way back: the line is cut in bytes first and decoded after, so 3 bytes of "é=1" give column
// 2. A character of four bytes counts as two columns.
int TSearchEditorAdapter::toColumn(int line, int bytes) const
{
    return int(QString::fromUtf8(m_editor->lineUtf8(line).left(bytes)).size());
}

void TSearchEditorAdapter::GetSelection(int *startLine, int *startColumn, int *endLine,
                                        int *endColumn) const
{
    if (!m_editor) {
        *startLine = *startColumn = *endLine = *endColumn = 0;
        return;
    }
    int l = 0;
    int c = 0;
    // The column arrives in bytes. Both calls share l and c, so the start must be stored before
    // the end is asked for.
    m_editor->lineColumnAt(m_editor->selectionStartPosition(), &l, &c);
    *startLine = l;
    *startColumn = toColumn(l, c);
    m_editor->lineColumnAt(m_editor->selectionEndPosition(), &l, &c);
    *endLine = l;
    *endColumn = toColumn(l, c);
}

void TSearchEditorAdapter::SetSelection(int anchorLine, int anchorColumn, int caretLine,
                                        int caretColumn)
{
    if (!m_editor)
        return;
    const long anchor = m_editor->positionAt(anchorLine, toBytes(anchorLine, anchorColumn));
    const long caret = m_editor->positionAt(caretLine, toBytes(caretLine, caretColumn));
    m_editor->setSelectionPositions(anchor, caret);
    m_editor->ensureLineVisible(caretLine);
}

void TSearchEditorAdapter::ReplacePieces(const QList<TSearchPiece> &pieces)
{
    if (!m_editor || pieces.isEmpty())
        return;
    // Columns become bytes in the line's text (a line read once for its pieces).
    TSearchUtf8Edits edits;
    // No line has this number, so the first piece loads its line.
    int line = -1;
    long lineStart = 0;
    QString text;
    for (const TSearchPiece &p : pieces) {
        if (p.Line != line) {
            line = p.Line;
            lineStart = m_editor->positionAt(line, 0);
            text = m_editor->lineText(line);
        }
        // Offsets refer to the unchanged document, since nothing is edited until the loop is over.
        // With the line at byte 100 and the text "é=1", column 2 and length 1 give 103 to 104.
        const long start = lineStart + long(QStringView(text).left(p.Column).toUtf8().size());
        const long end = start + long(QStringView(text).mid(p.Column, p.Length).toUtf8().size());
        const QByteArray bytes = p.Text.toUtf8();
        // The size before appending is where this text starts: "ab" and then "xyz" are stored at 0
        // and 2.
        edits.Pieces.push_back({start, end, edits.Texts.size(), bytes.size()});
        edits.Texts += bytes;
    }
    // Pieces within lines.
    edits.SameLines = !edits.Texts.contains('\n') && !edits.Texts.contains('\r');
    ReplaceUtf8(edits);
}

QByteArrayView TSearchEditorAdapter::Utf8Text() const
{
    if (!m_editor)
        return {};
    // A view into the editor's own buffer, not a copy: use it before the document changes again.
    const auto *text = reinterpret_cast<const char *>(
        m_editor->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    return QByteArrayView(text, m_editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
}

qsizetype TSearchEditorAdapter::LineStartByte(int line) const
{
    return m_editor ? m_editor->positionAt(line, 0) : 0;
}

void TSearchEditorAdapter::ReplaceUtf8(const TSearchUtf8Edits &edits)
{
    if (!m_editor || edits.Pieces.empty())
        return;
    // All pieces go in as one edit of the editor's: replacing them one by one through
    // the selection brought the caret into view and announced each change, a pass
    // over the whole document per hit. Marks keep their lines.
    QList<EditorControl::Replacement> pieces;
    pieces.reserve(qsizetype(edits.Pieces.size()));
    for (const TSearchUtf8Edits::Piece &p : edits.Pieces)
        pieces.append({long(p.Start), long(p.End), p.TextStart, p.TextLength});
    m_editor->replaceInLines(edits.Texts, pieces, edits.SameLines);
    // The caret ends behind the first replacement, as replacing it by hand leaves it.
    const long caret = edits.Caret >= 0 ? long(edits.Caret)
                                        : pieces.first().start + long(pieces.first().textLength);
    // Positions count in the edited text: a first piece at 10 with 3 new bytes puts the caret at
    // 13, with nothing selected.
    m_editor->setSelectionPositions(caret, caret);
}

void TSearchEditorAdapter::ClearSearchMarks()
{
    if (m_editor)
        m_editor->clearMarks(SearchMarkImage);
}

void TSearchEditorAdapter::AddSearchMark(int line)
{
    if (m_editor)
        m_editor->addMark(SearchMarkImage, line);
}
