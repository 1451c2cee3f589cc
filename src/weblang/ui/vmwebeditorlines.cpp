/*
 * Presents an editor's text and stored line states as a TVmWebLines, so that token streams and
 * matchers can start in the middle of a document. The constructor has Scintilla style up to the
 * wanted line and notes how far styling got; StoredRange() answers just for lines before that
 * mark, and CreateFromEditor() starts a stream from such a state.
 */
#include "weblang/ui/vmwebeditorlines.h"

#include "platform/ui/editorcontrol.h"
#include "weblang/ui/vmweblanguageservices.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebtokenmatcher.h"

TVmWebEditorLines::TVmWebEditorLines(EditorControl *editor, int wantedLine)
    : m_editor(editor)
{
    const int count = editor->lineCount();
    // A wanted line past the end means the last one: 7 in a text of 5 lines becomes 4. The inner
    // maximum keeps the upper bound from falling below 0, as std::clamp needs.
    const int wanted = std::clamp(wantedLine, 0, std::max(0, count - 1));
    // Scintilla keeps a line's state once it has styled the line.
    const long end = editor->positionAt(wanted, 0);
    const long styled = editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    if (styled < end)
        editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, styled, end);
    int line = 0;
    // Read again after styling. The line holding the end of the styled text may be half done, so
    // just the lines before it count as styled.
    editor->lineColumnAt(editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED), &line,
                         nullptr);
    m_styledLines = line;
}

int TVmWebEditorLines::Count() const
{
    return m_editor->lineCount();
}

QByteArray TVmWebEditorLines::Line(int index) const
{
    return m_editor->lineUtf8(index);
}

bool TVmWebEditorLines::StoredRange(int index, uint32_t &range) const
{
    if (index < 0 || index >= m_styledLines)
        return false;
    range = m_editor->lineRange(index);
    return true;
}

IVmWebTokenStreamRef TVmWebEditorLines::CreateFromEditor(EditorControl *editor,
                                                         const TVmWebEditorLines &lines,
                                                         TVmWebPoint point)
{
    TVmWebBase *adapter = TVmWebLanguageServices::AdapterOf(editor);
    if (!adapter)
        return nullptr;
    // RangeBefore takes a 0-based line: for Y = 5 it gives the state in which line index 4 starts.
    const uint32_t range = TVmWebTokenMatcher::RangeBefore(lines, *adapter, point.Y - 1);
    // A start range of 0 would mean "the stored one"; the reset range of line 1 is
    // what the stream takes there anyway.
    auto stream = TVmWebTokenizer::Create(&lines, point.Y <= 1 ? 0 : range, point, adapter);
    return stream;
}

IVmWebTokenStreamRef TVmWebEditorLines::CreateFromEditorAtLine(EditorControl *editor,
                                                               const TVmWebEditorLines &lines,
                                                               int line)
{
    return CreateFromEditor(editor, lines, {1, line});
}
