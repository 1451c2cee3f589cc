// The program's message box keeps its text whole and as written through what its callers
// do with it (a check box added after it is made, as the Help menu's question has), and
// Ctrl+C copies what the user selected of it, else all of it, never with anything added.

#include "platform/ui/wrappedmessagebox.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

const QString kLongName = QStringLiteral("/srv/") + QStringLiteral("0123456789").repeated(12) +
                          QStringLiteral("/a<b>c.php");

// The field that shows box's message, when it is shown and lies inside the box.
const QTextEdit *messageField(const QMessageBox &box)
{
    for (const QTextEdit *field : box.findChildren<QTextEdit *>()) {
        const QRect inBox(field->mapTo(&box, QPoint(0, 0)), field->size());
        if (field->isVisible() && box.rect().contains(inBox))
            return field;
    }
    return nullptr;
}

} // namespace

// A check box set after the box is made lays the box out anew: the message still shows in
// its field, above the check box, without overlapping it, and only once.
TEST(WrappedMessageBox, ACheckBoxAddedLaterKeepsTheTextInPlace)
{
    TWrappedMessageBox box(QMessageBox::Information, QStringLiteral("Title"),
                           "Open " + kLongName + "?", QMessageBox::Yes | QMessageBox::No);
    auto *check = new QCheckBox(QStringLiteral("Do not ask again"), &box);
    box.setCheckBox(check);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QTextEdit *field = messageField(box);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->toPlainText(), "Open " + kLongName + "?");
    const QRect text(field->mapTo(&box, QPoint(0, 0)), field->size());
    const QRect checkAt(check->mapTo(&box, QPoint(0, 0)), check->size());
    EXPECT_TRUE(check->isVisible());
    EXPECT_LE(text.bottom(), checkAt.top());
    int shown = 0;
    for (const QWidget *w : box.findChildren<QWidget *>())
        if (w->isVisible() &&
            (w->property("text").toString().contains(kLongName) ||
             (qobject_cast<const QTextEdit *>(w) &&
              qobject_cast<const QTextEdit *>(w)->toPlainText().contains(kLongName))))
            ++shown;
    EXPECT_EQ(shown, 1);
    box.reject();
}

// Ctrl+C, pressed where the keys are (the default button), copies the part of the message
// the mouse selected, else the whole message as the program wrote it.
TEST(WrappedMessageBox, CtrlCCopiesTheSelectionElseTheWholeMessage)
{
    const QString message = "The file " + kLongName + " cannot be opened!\r\nNo such file";
    TWrappedMessageBox box(QMessageBox::Critical, QStringLiteral("Title"), message,
                           QMessageBox::Ok);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QClipboard *clipboard = QGuiApplication::clipboard();

    clipboard->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text().toStdString(), message.toStdString());

    // The first word, selected with the mouse.
    const QTextEdit *field = messageField(box);
    ASSERT_NE(field, nullptr);
    QWidget *view = field->viewport();
    QTextCursor cursor(field->document());
    const QPoint from = field->cursorRect(cursor).center();
    cursor.setPosition(3);
    const QPoint to = field->cursorRect(cursor).center();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    ASSERT_EQ(field->textCursor().selectedText(), "The");
    // The keys stay with the buttons.
    EXPECT_FALSE(field->hasFocus());
    clipboard->clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text().toStdString(), "The");
    box.reject();
}
