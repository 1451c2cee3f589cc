/*
 * Corrects words in one editor as they are finished. Typed characters arrive by Scintilla's
 * notification and clicks by a filter on the viewport; both end in correctBefore, which asks the
 * list for a correction ending at a byte column and replaces the word in one undo step. CorrectAll
 * runs the whole text through the list instead. The list works in characters and the editor in
 * UTF-8 bytes, so positions are converted between the two.
 */
#include "app/ui/autocorrect.h"

#include "platform/ui/editorcontrol.h"

#include <QEvent>

TAutoCorrect::TAutoCorrect(EditorControl *editor)
    : QObject(editor)
    , m_editor(editor)
{
    connect(editor, &QsciScintillaBase::SCN_CHARADDED, this, &TAutoCorrect::characterTyped);
    // A scroll area gets its mouse events through the viewport, so a filter on the editor itself
    // would miss the clicks.
    editor->viewport()->installEventFilter(this);
}

void TAutoCorrect::characterTyped(int character)
{
    if (!m_enabled || !m_editor)
        return;
    // Characters outside ASCII are letters of some script: they continue a word.
    if (character >= 0x80 || TAutoCorrectList::IsWordChar(QChar(character)))
        return;
    const int caretLine = m_editor->caretLine();
    // The caret already stands on the new line, so the finished word is at the end of the line
    // above.
    if (character == '\n' || character == '\r') {
        if (caretLine > 0)
            correctBefore(caretLine - 1, int(m_editor->lineUtf8(caretLine - 1).size()));
        return;
    }
    // The typed character stands just before the caret.
    correctBefore(caretLine, m_editor->caretColumn() - 1);
}

bool TAutoCorrect::CorrectAtCaret()
{
    if (!m_editor)
        return false;
    const int line = m_editor->caretLine();
    const int column = m_editor->caretColumn();
    const QByteArray text = m_editor->lineUtf8(line);
    // Only at a word's end: not in the middle of one.
    if (column < text.size() && TAutoCorrectList::IsWordChar(QChar(text[column])))
        return false;
    return correctBefore(line, column);
}

bool TAutoCorrect::correctBefore(int line, int byteColumn)
{
    // Nothing can end at column 0; characterTyped even passes -1 when the caret stands at a line's
    // start.
    if (byteColumn <= 0 || m_list.Entries().empty())
        return false;
    const QString before = QString::fromUtf8(m_editor->lineUtf8(line).left(byteColumn));
    qsizetype from = 0;
    qsizetype length = 0;
    QString correction;
    if (!m_list.FindCorrectionBefore(before, before.size(), m_options, &from, &length,
                                     &correction))
        return false;
    const long start = m_editor->positionAt(line, int(before.left(from).toUtf8().size()));
    const long oldLength = long(before.mid(from, length).toUtf8().size());
    const QByteArray replacement = correction.toUtf8();
    const long caret = m_editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    m_editor->beginUndoBlock();
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, start, start + oldLength);
    m_editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(replacement.size()),
                            replacement.constData());
    m_editor->endUndoBlock();
    // The caret keeps its distance from the word's end: a word at 10 to 13 with the caret at 14
    // and a replacement of 5 bytes puts it at 16.
    if (caret >= start + oldLength)
        m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                                caret + long(replacement.size()) - oldLength);
    return true;
}

bool TAutoCorrect::CorrectAll()
{
    if (!m_editor)
        return false;
    const QString text = m_editor->allText();
    const QString corrected = m_list.CorrectText(text, m_options);
    // Leaving here keeps an unchanged text free of an empty undo step.
    if (corrected == text)
        return false;
    const int line = m_editor->caretLine();
    const int column = m_editor->caretColumn();
    const QByteArray bytes = corrected.toUtf8();
    m_editor->beginUndoBlock();
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, 0L,
                            m_editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH));
    m_editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(bytes.size()),
                            bytes.constData());
    m_editor->endUndoBlock();
    // Corrections can shorten the text, so both values are limited: column 12 on a line that now
    // has 9 bytes becomes 9.
    const int l = std::min(line, m_editor->lineCount() - 1);
    m_editor->setCaret(l, std::min(column, int(m_editor->lineUtf8(l).size())));
    return true;
}

bool TAutoCorrect::eventFilter(QObject *watched, QEvent *event)
{
    // The filter runs before the editor handles the click, so the caret is still at its old place.
    if (event->type() == QEvent::MouseButtonPress && m_enabled && m_onMouseDown)
        CorrectAtCaret();
    return QObject::eventFilter(watched, event);
}
