#pragma once

#include <QPoint>
#include <QString>

class EditorControl;
struct TCodeInsightEdit;

// The caret line as completion sees it: characters, not the editor's byte columns.
class TCodeEditorCaret
{
public:
    static QString Line(const EditorControl *editor);
    // The caret's index among the characters of its line.
    static int CharIndex(const EditorControl *editor);
    static QString Before(const EditorControl *editor);
    // The caret as the code model counts: 1-based byte column and line.
    static QPoint ModelPoint(const EditorControl *editor);
    // The character at the caret; a blank past the line end.
    static QChar CharAtCaret(const EditorControl *editor);
    // Writes an accepted entry into the caret line as one undo step.
    static void Apply(EditorControl *editor, const TCodeInsightEdit &edit);
    // The caret's place on the screen: the left and the top of the caret line.
    static QPoint ScreenPoint(const EditorControl *editor, int charIndex);
    // The same for a place of any line: x its character index, y the 0-based line.
    static QPoint ScreenPointAt(const EditorControl *editor, QPoint place);
    static int LineHeight(const EditorControl *editor);
};
