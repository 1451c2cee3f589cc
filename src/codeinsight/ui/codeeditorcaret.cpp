/*
 * Converts between character indexes, in which completion counts, and the UTF-8 byte columns and
 * positions of the editor. The reading methods start from the caret line, apart from
 * ScreenPointAt, which takes any line. Apply is the one that changes the text, and it relies on
 * the edit's indexes referring to the caret line as it was before the change.
 */
#include "codeinsight/ui/codeeditorcaret.h"

#include "codeinsight/codeinsight.h"
#include "platform/ui/editorcontrol.h"

namespace {
// The index is clamped to the line, so one past the end gives the end. In "für", index 2 gives
// byte column 3, as the umlaut takes two bytes.
int ByteColumn(const QString &line, int charIndex)
{
    return int(line.left(qBound(0, charIndex, int(line.size()))).toUtf8().size());
}
} // namespace

QString TCodeEditorCaret::Line(const EditorControl *editor)
{
    return editor->lineText(editor->caretLine());
}

int TCodeEditorCaret::CharIndex(const EditorControl *editor)
{
    const QByteArray bytes = editor->lineUtf8(editor->caretLine());
    // The caret column counts bytes, so the bytes are cut first and decoded afterwards.
    return int(QString::fromUtf8(bytes.left(editor->caretColumn())).size());
}

QString TCodeEditorCaret::Before(const EditorControl *editor)
{
    return Line(editor).left(CharIndex(editor));
}

QPoint TCodeEditorCaret::ModelPoint(const EditorControl *editor)
{
    return QPoint(editor->caretColumn() + 1, editor->caretLine() + 1);
}

QChar TCodeEditorCaret::CharAtCaret(const EditorControl *editor)
{
    const QString line = Line(editor);
    const int index = CharIndex(editor);
    return index < line.size() ? line.at(index) : QLatin1Char(' ');
}

void TCodeEditorCaret::Apply(EditorControl *editor, const TCodeInsightEdit &edit)
{
    const int line = editor->caretLine();
    const QString text = Line(editor);
    editor->beginUndoBlock();
    // The text at the line end goes in first: it lies behind the replaced range, so the positions
    // computed below from the old line still hold.
    if (!edit.AppendAtLineEnd.isEmpty()) {
        const long end = editor->positionAt(line, int(text.toUtf8().size()));
        editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, end,
                              edit.AppendAtLineEnd.toUtf8().constData());
    }
    const long start = editor->positionAt(line, ByteColumn(text, edit.Start));
    const long end = editor->positionAt(line, ByteColumn(text, edit.End));
    editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, start);
    editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, end);
    const QByteArray bytes = edit.Text.toUtf8();
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, bytes.size(), bytes.constData());
    const QString written = text.left(edit.Start) + edit.Text;
    // A negative Caret means right behind the written text: Start 4 with "count" gives 9.
    // CaretLine is an offset from the edited line.
    const int caret = edit.Caret >= 0 ? edit.Caret : int(written.size());
    const int caretLine = line + edit.CaretLine;
    // Read again after the replacement, because the byte column depends on the line's new
    // characters.
    const QString newLine = editor->lineText(caretLine);
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                          editor->positionAt(caretLine, ByteColumn(newLine, caret)));
    // Still inside the undo block, so one undo takes the tab back as well.
    if (edit.TabAtCaret)
        editor->SendScintilla(QsciScintillaBase::SCI_TAB);
    editor->endUndoBlock();
}

QPoint TCodeEditorCaret::ScreenPoint(const EditorControl *editor, int charIndex)
{
    return ScreenPointAt(editor, QPoint(charIndex, editor->caretLine()));
}

QPoint TCodeEditorCaret::ScreenPointAt(const EditorControl *editor, QPoint place)
{
    const int line = place.y();
    const long pos = editor->positionAt(line, ByteColumn(editor->lineText(line), place.x()));
    // SendScintilla is not const, though the messages sent here only ask for coordinates.
    auto *e = const_cast<EditorControl *>(editor);
    const int x = int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, pos));
    const int y = int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, pos));
    return editor->viewport()->mapToGlobal(QPoint(x, y));
}

int TCodeEditorCaret::LineHeight(const EditorControl *editor)
{
    auto *e = const_cast<EditorControl *>(editor);
    return int(e->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, editor->caretLine()));
}
