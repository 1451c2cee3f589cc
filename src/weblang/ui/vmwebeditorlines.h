#pragma once

#include "weblang/vmwebtokenizer.h"

class EditorControl;

// An editor's lines for token streams and matchers, with Scintilla's line states as the
// stored range words. Styled up to the wanted line first, so no stale or unset state is
// read; lines after it have no stored range and are scanned from there.
class TVmWebEditorLines : public TVmWebLines
{
public:
    // wantedLine is 0-based; the lines before it get their ranges from styling.
    TVmWebEditorLines(EditorControl *editor, int wantedLine);
    int Count() const override;
    QByteArray Line(int index) const override;
    bool StoredRange(int index, uint32_t &range) const override;

    // A token stream over the editor at a point (1-based byte column and line), and
    // at the start of a line (1-based): the editor's own web highlighter, or nullptr
    // when it has none. The lines object must outlive the stream.
    static IVmWebTokenStreamRef CreateFromEditor(EditorControl *editor,
                                                 const TVmWebEditorLines &lines,
                                                 TVmWebPoint point);
    static IVmWebTokenStreamRef CreateFromEditorAtLine(EditorControl *editor,
                                                       const TVmWebEditorLines &lines, int line);

private:
    EditorControl *m_editor;
    int m_styledLines;
};
