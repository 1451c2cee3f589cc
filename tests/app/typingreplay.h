#pragma once

// Types a text into an editor of the real window key by key, as a user types a file
// into a new document: only keys a user presses, popups allowed to open. It never
// accepts a popup entry (Escape closes a list whose focused entry the next key would
// write), before a line break it deletes a bracket the editor closed that nothing further
// in the text closes, and on a new line it removes the indentation the editor put there
// with Home, Shift+Home and Delete before typing the line's own leading whitespace.

#include "app/services/services.h"
#include "codeinsight/codeinsight.h"
#include "codeinsight/ui/codecompletionpopup.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "platform/ui/editorcontrol.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QString>
#include <QStringList>

namespace typingreplay {

inline TCodeCompletionPopup *completionPopup()
{
    auto *insight = static_cast<TCodeInsightServices *>(Services().CodeInsight);
    return insight ? &insight->Manager().Popup() : nullptr;
}

// One key press and its release, as the window system delivers them. Every few keys
// (and at every line break) the window catches up, as it does between a user's keys:
// popups whose time has come open then.
inline void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  const QString &text = QString())
{
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
    static int keys = 0;
    if (++keys % 8 == 0 || key == Qt::Key_Return)
        QApplication::processEvents();
}

inline bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Whether the open list would take next into its filter rather than end the word with it
// (a digit ends a script name, "\\" continues a PHP one): as the list's provider says.
inline bool filtersWith(QChar next)
{
    TCodeCompletionPopup *popup = completionPopup();
    TCodeInsight *insight = popup ? popup->Insight() : nullptr;
    if (!insight || next == QLatin1Char('\n'))
        return isWordChar(next);
    QChar copy = next;
    return insight->ClassifyChar(copy) == 0;
}

// A list is open and the next key (a character, Enter or Tab) would write its entry.
inline void closeListBefore(QWidget *target, QChar next)
{
    TCodeCompletionPopup *popup = completionPopup();
    if (popup && popup->IsShown() && popup->FocusedRow() >= 0 && !filtersWith(next))
        press(target, Qt::Key_Escape);
}

inline void typeCharacter(EditorControl *editor, QChar c)
{
    closeListBefore(editor, c);
    int key = Qt::Key_unknown;
    if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
        key = c.toUpper().unicode(); // Qt's codes of the ASCII keys are their characters
    press(editor, key, Qt::NoModifier, QString(c));
}

// How many of closer the text still has to type beyond the openers it types, counted
// plainly (strings and comments included).
inline int closersOwed(QStringView rest, QChar closer)
{
    const QChar opener = closer == QLatin1Char(')')   ? QLatin1Char('(')
                         : closer == QLatin1Char(']') ? QLatin1Char('[')
                                                      : QLatin1Char('{');
    return int(qMax<qsizetype>(0, rest.count(closer) - rest.count(opener)));
}

// The line is typed whole: brackets still standing after the caret the editor closed
// itself. A user deletes one that nothing further in the file closes (a bracket opened
// in a comment, say) and lets the others travel on to be typed over where the file
// closes them.
inline void dropUnownedClosers(EditorControl *editor, QStringView rest)
{
    const QString after =
        QString::fromUtf8(editor->lineUtf8(editor->caretLine()).mid(editor->caretColumn()));
    if (after.isEmpty() || after.contains(QRegularExpression(QStringLiteral("[^)\\]}]"))))
        return;
    QHash<QChar, int> kept;
    int moved = 0;
    for (QChar c : after) {
        if (kept[c] < closersOwed(rest, c)) {
            ++kept[c];
            press(editor, Qt::Key_Right);
            ++moved;
        } else {
            press(editor, Qt::Key_Delete);
        }
    }
    for (; moved > 0; --moved)
        press(editor, Qt::Key_Left);
}

// Types text (lines split at "\n") at the caret.
inline void typeText(EditorControl *editor, const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype lineEnd = 0; // where the line being typed ends in text
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            closeListBefore(editor, QLatin1Char('\n'));
            dropUnownedClosers(editor, QStringView(text).mid(lineEnd));
            press(editor, Qt::Key_Return);
            // Whatever the editor indented goes; the file's own whitespace follows.
            if (editor->caretColumn() > 0) {
                press(editor, Qt::Key_Home);
                press(editor, Qt::Key_Home, Qt::ShiftModifier);
                if (editor->hasSelection())
                    press(editor, Qt::Key_Delete);
            }
        }
        for (QChar c : lines.at(i))
            typeCharacter(editor, c);
        lineEnd += lines.at(i).size() + 1;
    }
}

// Empty when the editor holds expected; otherwise where they differ first: the line
// number (1-based) and both versions of the line.
inline QString firstDifference(const QString &expected, const QString &got)
{
    if (expected == got)
        return QString();
    const QStringList want = expected.split(QLatin1Char('\n'));
    const QStringList have = got.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < qMax(want.size(), have.size()); ++i) {
        if (want.value(i) != have.value(i) || i >= want.size() || i >= have.size())
            return QStringLiteral("line %1\n  file:   \"%2\"\n  editor: \"%3\"")
                .arg(i + 1)
                .arg(i < want.size() ? want.at(i) : QStringLiteral("(none)"),
                     i < have.size() ? have.at(i) : QStringLiteral("(none)"));
    }
    return QStringLiteral("the texts differ");
}

// Whether a file can be typed with the keys of the default settings: UTF-8 with "\n"
// line breaks and no tab character (Tab types blanks there).
inline bool typeable(const QByteArray &bytes)
{
    if (bytes.contains('\t') || bytes.contains('\r') || bytes.startsWith("\xEF\xBB\xBF"))
        return false;
    for (char c : bytes)
        if (uchar(c) < 0x20 && c != '\n')
            return false; // no key types it
    const QString text = QString::fromUtf8(bytes);
    return text.toUtf8() == bytes;
}

} // namespace typingreplay
