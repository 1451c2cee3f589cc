/*
 * Holds a single jump, which a later Set overwrites, and carries it out once in the editor of the
 * matching document. File names are compared by their document key on both sides, so different
 * spellings that share a key match.
 */
#include "app/ui/pendingjump.h"

#include "app/ui/documenttabs.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/mainchildform.h"
#include "platform/ui/editorcontrol.h"

#include <algorithm>

void TPendingJump::Set(const QString &fileName, int line, int column, bool recordsJump)
{
    m_pending = true;
    m_recordsJump = recordsJump;
    // Reset with each jump, so SetSelectsWord(false) has to come after Set.
    m_selectsWord = true;
    m_fileName = TDocumentTabs::DocumentKey(fileName);
    m_line = line;
    m_column = column;
}

void TPendingJump::ClearFor(const QString &fileName)
{
    if (m_pending && TDocumentTabs::DocumentKey(fileName) == m_fileName)
        m_pending = false;
}

bool TPendingJump::ApplyPendingJump(TMainChildForm *form)
{
    if (!m_pending || !form || TDocumentTabs::DocumentKey(form->GetDocumentPath()) != m_fileName)
        return false;
    // Only the pending mark is cleared; RecordsJump still answers for this jump afterwards.
    m_pending = false;
    // A document showing its page (Run, Localhost) would take the caret out of sight.
    if (!form->EditorToolbar->IsCodeView())
        form->EditorToolbar->btn_editClick();
    EditorControl *memo = form->EditMemo;
    // A line past the end lands on the last one: 200 in a file of 50 lines becomes 49.
    const int line = std::clamp(m_line, 0, std::max(0, memo->lineCount() - 1));
    const long caret = memo->positionAt(line, std::max(0, m_column));
    memo->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, caret);
    const long start =
        memo->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, caret, long(true));
    // With no word at the caret both ends are equal, and the caret stays where it was put.
    const long end = memo->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, caret, long(true));
    if (end > start && m_selectsWord)
        memo->setSelectionPositions(start, end);
    memo->SendScintilla(QsciScintillaBase::SCI_VERTICALCENTRECARET);
    memo->setFocus();
    return true;
}
