#pragma once

class EditorControl;

// Puts an editor's caret on a 1-based line and 1-based character column and selects
// length characters from there; a column beyond the line's end stops at the end.
class TEditorJump
{
public:
    static void Select(EditorControl *editor, int line, int column, int length);
};
