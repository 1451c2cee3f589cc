#include "tools/ui/searcheditoradapter.h"

#include "platform/ui/editorcontrol.h"

#include <algorithm>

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

int TSearchEditorAdapter::toBytes(int line, int column) const
{
    return int(m_editor->lineText(line).left(column).toUtf8().size());
}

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
    // All pieces go in as one edit of the editor's: replacing them one by one through
    // the selection brought the caret into view and announced each change, a pass
    // over the whole document per hit. Pieces stay within their lines, so marks keep
    // their lines.
    QList<EditorControl::Replacement> edits;
    edits.reserve(pieces.size());
    // The line of the pieces before, read once however many hits it holds; in a line
    // of ASCII a column is its byte, in others the bytes are counted on from the last
    // piece's column.
    int line = -1;
    long lineStart = 0;
    bool ascii = true;
    QString text;
    int column = 0;
    long byte = 0;
    for (const TSearchPiece &p : pieces) {
        if (p.Line != line) {
            line = p.Line;
            lineStart = m_editor->positionAt(line, 0);
            const QByteArray bytes = m_editor->lineUtf8(line);
            ascii = std::none_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; });
            text = ascii ? QString() : QString::fromUtf8(bytes);
            column = 0;
            byte = 0;
        }
        long start = lineStart + p.Column;
        long end = start + p.Length;
        if (!ascii) {
            if (p.Column < column) {
                column = 0;
                byte = 0;
            }
            byte += long(QStringView(text).mid(column, p.Column - column).toUtf8().size());
            column = p.Column;
            start = lineStart + byte;
            end = start + long(QStringView(text).mid(p.Column, p.Length).toUtf8().size());
        }
        edits.append({start, end, p.Text.toUtf8()});
    }
    m_editor->replaceInLines(edits);
    // The caret ends behind the first replacement, as replacing it by hand leaves it.
    const long caret = edits.first().start + long(edits.first().text.size());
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
