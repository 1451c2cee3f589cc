/*
 * Writes text into the active editor through Scintilla messages and answers questions about the
 * active document. Each write first asks for an editor that accepts text and does nothing without
 * one, then converts the text to the document's line breaks and UTF-8, changes the document inside
 * one undo block and brings the caret into view. Queries need no writable editor and fall back to
 * a plain default when there is no document.
 */
#include "authoring/ui/insertionchannel.h"

#include "platform/ui/editorcontrol.h"

#include <Qsci/qsciscintillabase.h>

#include <QRegularExpression>

namespace {
QString editorLineBreak(const EditorControl *editor)
{
    switch (editor->SendScintilla(QsciScintillaBase::SCI_GETEOLMODE)) {
    case QsciScintillaBase::SC_EOL_CRLF:
        return QStringLiteral("\r\n");
    case QsciScintillaBase::SC_EOL_CR:
        return QStringLiteral("\r");
    default:
        return QStringLiteral("\n");
    }
}

// The text as the editor stores it: UTF-8, with the document's line breaks.
QByteArray editorBytes(const EditorControl *editor, const QString &text)
{
    // The pair comes first in the pattern so that "\r\n" matches as one break; with "\r" first it
    // would become two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QString converted = text;
    converted.replace(breaks, editorLineBreak(editor));
    return converted.toUtf8();
}

// After a write the caret is shown the way typing shows it.
void showCaret(EditorControl *editor)
{
    editor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    editor->refreshCaret();
}
} // namespace

TInsertionChannel::TInsertionChannel(TEditorSource activeEditor, TXhtmlSource xhtmlMode)
    : m_activeEditor(std::move(activeEditor))
    , m_xhtmlMode(std::move(xhtmlMode))
{
}

bool TInsertionChannel::HasDocument() const
{
    // The source itself may be empty, and calling an empty std::function throws, hence the test
    // before the call. A read-only document counts here too.
    return m_activeEditor && m_activeEditor();
}

EditorControl *TInsertionChannel::writableEditor() const
{
    EditorControl *editor = m_activeEditor ? m_activeEditor() : nullptr;
    return editor && !editor->isReadOnly() ? editor : nullptr;
}

void TInsertionChannel::MemoInsert(const QString &text)
{
    EditorControl *editor = writableEditor();
    // Empty text leaves the selection alone, so this call cannot be used to delete it.
    if (!editor || text.isEmpty())
        return;
    const QByteArray bytes = editorBytes(editor, text);
    editor->beginUndoBlock();
    // This message replaces the selection, or inserts at the caret when nothing is selected. It
    // takes no length and reads up to the first zero byte.
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACESEL, bytes.constData());
    editor->endUndoBlock();
    showCaret(editor);
}

void TInsertionChannel::MemoInsertAll(const QString &text)
{
    EditorControl *editor = writableEditor();
    if (!editor || text.isEmpty())
        return;
    const QByteArray bytes = editorBytes(editor, text);
    editor->beginUndoBlock();
    // The target is the whole document, from 0 to its length in bytes, so the replacement leaves
    // the user's selection out of it.
    editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, 0L,
                          editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(bytes.size()),
                          bytes.constData());
    editor->endUndoBlock();
    // The new text is now the entire document, so its byte count is also the end position, where
    // the caret goes.
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, long(bytes.size()));
    showCaret(editor);
}

// Positions are byte offsets, so lengths are taken from the converted bytes, not from the QString.
// With "<b>" and "</b>" around a selection from 10 to 15, the old text ends up at 13 to 18 and is
// selected again.
void TInsertionChannel::WrapSelection(const QString &open, const QString &close)
{
    EditorControl *editor = writableEditor();
    if (!editor)
        return;
    const QByteArray openBytes = editorBytes(editor, open);
    const QByteArray closeBytes = editorBytes(editor, close);
    const long openLength = long(openBytes.size());
    const long start = long(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART));
    const long end = long(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND));
    editor->beginUndoBlock();
    if (start != end) {
        // The closing text first, so the start position still holds for the opening one.
        editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(end),
                              closeBytes.constData());
        editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(start),
                              openBytes.constData());
        // The old text selected again, the caret at its start.
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, end + openLength, start + openLength);
    } else {
        // With nothing selected both parts go in together and the caret lands between them: at
        // position 10 with "<b>" it moves to 13, ready for typing.
        const QByteArray both = openBytes + closeBytes;
        editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, static_cast<unsigned long>(start),
                              both.constData());
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, start + openLength);
    }
    editor->endUndoBlock();
    showCaret(editor);
    editor->setFocus();
}

bool TInsertionChannel::IsXhtmlMode() const
{
    return m_xhtmlMode && m_xhtmlMode();
}

bool TInsertionChannel::IsTemplateMode() const
{
    // Answers false until SetTemplateSource has supplied a source, since the constructor takes
    // none.
    return m_templateMode && m_templateMode();
}

QString TInsertionChannel::IndentText() const
{
    // The break is looked up at each call, so the same lines follow the active document's mode. No
    // break is added after the last line.
    return m_indentLines.join(LineBreak());
}

QString TInsertionChannel::LineBreak() const
{
    EditorControl *editor = m_activeEditor ? m_activeEditor() : nullptr;
    return editor ? editorLineBreak(editor) : QStringLiteral("\n");
}

QString TInsertionChannel::SelectedText() const
{
    EditorControl *editor = m_activeEditor ? m_activeEditor() : nullptr;
    return editor ? editor->selectedText() : QString();
}
