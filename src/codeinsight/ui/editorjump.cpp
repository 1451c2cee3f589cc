/*
 * Turns a line and column counted in characters into Scintilla byte positions by stepping one
 * character at a time, then selects the span and scrolls it into view.
 */
#include "codeinsight/ui/editorjump.h"

#include "platform/ui/editorcontrol.h"

#include <algorithm>

void TEditorJump::Select(EditorControl *editor, int line, int column, int length)
{
    if (!editor || line < 1)
        return;
    line = std::min(line, editor->lineCount());
    using S = QsciScintillaBase;
    const long start = editor->SendScintilla(S::SCI_POSITIONFROMLINE, long(line - 1));
    const long end = editor->SendScintilla(S::SCI_GETLINEENDPOSITION, long(line - 1));
    // Scintilla counts bytes; the columns and lengths here count characters.
    long position = start;
    // Column 1 takes no step and column 4 takes three.
    for (int i = 1; i < column && position < end; ++i)
        position = editor->SendScintilla(S::SCI_POSITIONAFTER, position);
    position = std::min(position, end);
    long last = position;
    const long docLength = editor->SendScintilla(S::SCI_GETLENGTH);
    // Bounded by the document, not the line, so the selection can run across line ends.
    for (int i = 0; i < length && last < docLength; ++i)
        last = editor->SendScintilla(S::SCI_POSITIONAFTER, last);
    editor->setSelectionPositions(position, last);
    editor->SendScintilla(S::SCI_SCROLLCARET);
}
