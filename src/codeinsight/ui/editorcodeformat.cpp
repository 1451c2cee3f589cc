/*
 * Passes the source editor's lines and caret through the caller's formatter and writes the result
 * to the target, unless the run fails or the same editor would get identical text. The formatter's
 * caret offset then sets both scroll position and caret.
 */
#include "codeinsight/ui/editorcodeformat.h"

#include "codeinsight/beautifier/vmwebcodeformat.h"
#include "platform/ui/editorcontrol.h"

bool FormatEditor(TVmWebCodeFormat &format, EditorControl *source, EditorControl *target,
                  bool asUndoable, bool *changed)
{
    if (changed)
        *changed = false;
    QByteArrayList lines;
    const int count = source->lineCount();
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << source->lineUtf8(i);
    // The editor holds one kind of line break; the file's own is applied when it is saved.
    switch (target->eolMode()) {
    case QsciScintilla::EolWindows:
        format.LineBreak = QByteArrayLiteral("\r\n");
        break;
    case QsciScintilla::EolMac:
        format.LineBreak = QByteArrayLiteral("\r");
        break;
    default:
        format.LineBreak = QByteArrayLiteral("\n");
        break;
    }
    const int caretLine = source->caretLine();
    format.SetCaret(caretLine, source->caretColumn());
    const int rowOffset = caretLine - source->firstVisibleLine();
    QByteArray text;
    const bool ok = format.Format(lines, text);
    // Reset before the result is checked, so a failed run leaves no caret in the caller's
    // formatter either.
    format.SetCaret(-1, 0);
    if (!ok)
        return false;
    const QByteArray old = target == source ? lines.join(format.LineBreak) : QByteArray();
    if (target == source && text == old)
        return true;
    if (changed)
        *changed = true;
    target->beginUpdate();
    const QString newText = QString::fromUtf8(text);
    if (asUndoable) {
        target->beginUndoBlock();
        target->selectAll(true);
        target->replaceSelectedText(newText);
        target->endUndoBlock();
    } else {
        target->setAllText(newText);
    }
    // Measured after the replacement, because the offset counts in the new text; a negative offset
    // falls back to the start.
    const long length = long(target->SendScintilla(QsciScintilla::SCI_GETLENGTH));
    const long position = qBound(0L, long(format.CaretOutPos()), length);
    int line = 0;
    int column = 0;
    target->lineColumnAt(format.CaretOutPos() >= 0 ? position : 0, &line, &column);
    target->setFirstVisibleLine(qMax(0, line - rowOffset));
    target->endUpdate();
    target->setCaret(line, column);
    return true;
}
