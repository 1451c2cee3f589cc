/*
 * Expands templates in one editor. The event filter compares key presses with the shortcut and
 * calls Execute, which looks for a template name that ends at the caret and swaps it for the
 * template's text in one undo step. Names are matched in characters while Scintilla counts UTF-8
 * bytes, so columns are converted before they are handed over. Until a list is set, Execute finds
 * nothing.
 */
#include "app/ui/autocomplete.h"

#include "platform/ui/editorcontrol.h"

#include <QKeyEvent>

TAutoComplete::TAutoComplete(EditorControl *editor)
    : QObject(editor)
    , m_editor(editor)
{
    editor->installEventFilter(this);
}

void TAutoComplete::SetAutoCompleteList(const QStringList &lines)
{
    m_lines = lines;
    m_items = TAutoCompleteList::ParseLines(lines);
}

bool TAutoComplete::Execute()
{
    if (!m_editor || m_items.isEmpty())
        return false;
    const int line = m_editor->caretLine();
    const QString lineText = m_editor->lineText(line);
    const QString before = QString::fromUtf8(m_editor->lineUtf8(line).left(m_editor->caretColumn()));
    qsizetype runStart = before.size();
    while (runStart > 0 && !before[runStart - 1].isSpace())
        --runStart;
    // The longest name that ends at the caret: "<html>" after "x=" expands too.
    const TAutoCompleteList::Item *found = nullptr;
    qsizetype nameStart = 0;
    // Starts run from left to right, so the longer name wins: with templates "b" and "ab" and "ab"
    // before the caret, start 0 matches "ab" and "b" is not tried.
    for (qsizetype start = runStart; start < before.size() && !found; ++start) {
        const QString name = before.mid(start);
        for (const auto &item : std::as_const(m_items))
            if (item.Name.compare(name, Qt::CaseInsensitive) == 0) {
                found = &item;
                nameStart = start;
                break;
            }
    }
    if (!found)
        return false;
    qsizetype indentLength = 0;
    while (indentLength < lineText.size() && (lineText[indentLength] == QLatin1Char(' ')
                                              || lineText[indentLength] == QLatin1Char('\t')))
        ++indentLength;
    qsizetype caret = 0;
    const QString text = TAutoCompleteList::Expand(found->Result, lineText.left(indentLength),
                                                   &caret);
    // In "é <b" a name "<b" starts at character 2 but at byte 3, since "é" takes two bytes.
    const long start = m_editor->positionAt(line, int(before.left(nameStart).toUtf8().size()));
    const long end = m_editor->positionAt(line, int(before.toUtf8().size()));
    const QByteArray bytes = text.toUtf8();
    m_editor->beginUndoBlock();
    m_editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETRANGE, start, end);
    m_editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, long(bytes.size()),
                            bytes.constData());
    m_editor->endUndoBlock();
    // The caret offset counts characters of the new text, so the part before it is measured in
    // bytes.
    m_editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                            start + long(text.left(caret).toUtf8().size()));
    return true;
}

bool TAutoComplete::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)
        && !m_shortcut.isEmpty()) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (QKeySequence(key->keyCombination()) == m_shortcut) {
            // Taken from the window's shortcuts, so that the key reaches the editor.
            event->accept();
            // Only the key press expands; doing it for the override event too would expand twice
            // for one keystroke.
            if (event->type() == QEvent::KeyPress)
                Execute();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
