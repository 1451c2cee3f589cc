/*
 * Drives an editor control with synthetic mouse and key events and checks the caret and selection
 * that result. Each test starts from the same three lines of text, turns a byte position into a
 * viewport point by asking Scintilla for its coordinates, and sends the event there. The outcome
 * is then read back through Scintilla messages or the control's own selection calls. Events are
 * delivered synchronously, so each expectation can directly follow the input that causes it.
 */
#include "platform/ui/editorcontrol.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

using Sci = QsciScintillaBase;

class EditorMouse : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // With wrapping off, each text line is one display line, so a Down key moves by a whole
        // text line. The lines start at bytes 0, 17 and 31, and the text ends at 45; the positions
        // expected below depend on these numbers.
        editor.resize(600, 300);
        editor.setWordWrap(false);
        editor.show();
        editor.setAllText(QStringLiteral("alpha beta gamma\ndelta epsilon\nzeta eta theta"));
    }
    // The middle of the character at a byte position.
    QPointF pointAt(long position)
    {
        const long x = editor.SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0L, position);
        const long y = editor.SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0L, position);
        // Two pixels right of the character's left edge and half a line down, so the point falls
        // on this character and not on the border with its neighbour.
        return QPointF(x + 2, y + editor.SendScintilla(Sci::SCI_TEXTHEIGHT, 0L) / 2);
    }
    // `button` is the one that caused the event and `buttons` those held after it: a left release
    // passes LeftButton and NoButton, a drag move NoButton and LeftButton.
    void mouse(QEvent::Type type, long position, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QPointF at = pointAt(position);
        QMouseEvent e(type, at, editor.viewport()->mapToGlobal(at), button, buttons, mods);
        QApplication::sendEvent(editor.viewport(), &e);
    }
    void press(long position, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, position, button, button);
    }

    EditorControl editor;
};

TEST_F(EditorMouse, RightClickMovesTheCaretOutsideTheSelection)
{
    editor.setSelectionPositions(0, 5); // "alpha"
    press(2, Qt::RightButton);
    EXPECT_TRUE(editor.hasSelection()); // inside: the selection stays for the menu
    press(8, Qt::RightButton);
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_GETCURRENTPOS), 8);

    editor.setRightMouseMovesCaret(false);
    editor.setCaret(0, 0);
    // Byte 8 lies in "beta", yet the caret has to stay at 0 now.
    press(8, Qt::RightButton);
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_GETCURRENTPOS), 0);
}

TEST_F(EditorMouse, WithoutDragAndDropAClickIntoTheSelectionPlacesTheCaret)
{
    editor.setSelectionPositions(0, 10);
    press(3);
    EXPECT_TRUE(editor.hasSelection()); // a drag may start
    // Ends the pending press, so that the second half starts with no button down.
    mouse(QEvent::MouseButtonRelease, 3, Qt::LeftButton, Qt::NoButton);

    editor.setDragDropEditing(false);
    editor.setSelectionPositions(0, 10);
    press(3);
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_GETCURRENTPOS), 3);
    mouse(QEvent::MouseButtonRelease, 3, Qt::LeftButton, Qt::NoButton);
}

TEST_F(EditorMouse, ColumnModeKeysSelectABlock)
{
    editor.setSelectMode(EditorControl::ColumnSelection);
    editor.setCaret(0, 1);
    for (int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::ShiftModifier);
        QApplication::sendEvent(&editor, &e);
    }
    EXPECT_TRUE(editor.SendScintilla(Sci::SCI_SELECTIONISRECTANGLE));
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_GETSELECTIONS), 3);
    // Two steps down and two right from column 1 cover columns 1 to 3 of each line, and every
    // piece ends in a newline.
    EXPECT_EQ(editor.selectedText(), QStringLiteral("lp\nel\net\n"));
    // Plain moves end the block and keep the mode.
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(&editor, &left);
    EXPECT_FALSE(editor.hasSelection());
    EXPECT_EQ(editor.selectMode(), EditorControl::ColumnSelection);
}

TEST_F(EditorMouse, LineModeKeysSelectWholeLines)
{
    editor.setSelectMode(EditorControl::LineSelection);
    editor.setCaret(0, 3);
    auto shift = [this](int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::ShiftModifier);
        QApplication::sendEvent(&editor, &e);
        return std::make_pair(editor.selectionStartPosition(), editor.selectionEndPosition());
    };
    // 30 is the end of the second line without its newline, though the caret began at column 3.
    EXPECT_EQ(shift(Qt::Key_Down), std::make_pair(0L, 30L));
    EXPECT_EQ(shift(Qt::Key_Down), std::make_pair(0L, 45L));
    EXPECT_EQ(shift(Qt::Key_Up), std::make_pair(0L, 30L));
}

TEST_F(EditorMouse, ColumnModeDragsABlock)
{
    editor.setSelectMode(EditorControl::ColumnSelection);
    press(1);
    mouse(QEvent::MouseMove, editor.positionAt(2, 3), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, editor.positionAt(2, 3), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(editor.SendScintilla(Sci::SCI_SELECTIONISRECTANGLE));
    EXPECT_EQ(editor.SendScintilla(Sci::SCI_GETSELECTIONS), 3);

    // The same drag in normal mode serves as the contrast: it must not leave a block.
    editor.setSelectMode(EditorControl::NormalSelection);
    press(1);
    mouse(QEvent::MouseMove, editor.positionAt(2, 3), Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, editor.positionAt(2, 3), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(editor.SendScintilla(Sci::SCI_SELECTIONISRECTANGLE));
}

} // namespace
