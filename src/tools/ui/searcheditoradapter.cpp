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
    for (const TSearchPiece &p : pieces) {
        const QString line = m_editor->lineText(p.Line);
        const long start = m_editor->positionAt(p.Line, 0) +
                           long(QStringView(line).left(p.Column).toUtf8().size());
        const long end = start + long(QStringView(line).mid(p.Column, p.Length).toUtf8().size());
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
