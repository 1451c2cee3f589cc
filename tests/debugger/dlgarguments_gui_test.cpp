// The script arguments dialog keeps its history newest first, whatever the answer.
#include "debugger/ui/dlgarguments.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {
// Answers the next message box with button and keeps its text.
void answerNextBox(QMessageBox::StandardButton button, QString *text)
{
    // The zero timer only fires once an event loop runs, so this must be called before the click
    // that opens the box; the box's own modal loop then runs the lambda. The string behind text
    // has to outlive that moment.
    QTimer::singleShot(0, [button, text] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // A failed ASSERT leaves just this lambda, so without a box nothing is clicked and *text
        // keeps its old value.
        ASSERT_NE(box, nullptr);
        *text = box->text();
        box->button(button)->click();
    });
}
} // namespace

TEST(ArgumentsDialog, HistoryNewestFirst)
{
    struct Case
    {
        const char *name;
        QStringList history;
        const char *typed;
        bool ok;
        QStringList after;
    };
    const Case cases[] = {
        {"new text on OK", {"a=1", "b=2"}, "c=3", true, {"c=3", "a=1", "b=2"}},
        {"known text moves up", {"a=1", "b=2", "c=3"}, "b=2", true, {"b=2", "a=1", "c=3"}},
        {"cancel keeps the text too", {"a=1"}, "id=5&x=1", false, {"id=5&x=1", "a=1"}},
        {"empty text changes nothing", {"a=1", "b=2"}, "", true, {"a=1", "b=2"}},
    };
    for (const Case &c : cases) {
        QStringList history = c.history;
        QString text;
        // Queued ahead of Ask because Ask blocks until the dialog closes. Capturing c by reference
        // works since the lambda runs during that call, within the same loop pass.
        QTimer::singleShot(0, [&c] {
            auto *dialog = qobject_cast<Tdlg_arguments *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Debug PHP with Parameters");
            dialog->cb_arguments->setEditText(QLatin1String(c.typed));
            if (c.ok)
                dialog->accept();
            else
                dialog->reject();
        });
        // Ask updates history in place, also on cancel. Typing "b=2" over {"a=1", "b=2", "c=3"}
        // moves the entry to the front and leaves no second copy.
        EXPECT_EQ(Tdlg_arguments::Ask(nullptr, history, &text), c.ok) << c.name;
        EXPECT_EQ(history, c.after) << c.name;
        if (c.ok) {
            EXPECT_EQ(text, c.typed) << c.name;
        }
    }
}

TEST(ArgumentsDialog, ClearAsksFirst)
{
    // The dialog is never shown here; click() still reaches the button's handler, and only the
    // confirmation box runs a loop.
    Tdlg_arguments dialog({"a=1", "b=2"});
    auto *clear = dialog.findChild<QPushButton *>("btnClear");
    ASSERT_NE(clear, nullptr);
    QString asked;
    answerNextBox(QMessageBox::No, &asked);
    clear->click();
    EXPECT_EQ(asked, "You are about to clear the history of arguments. Continue?");
    EXPECT_EQ(dialog.History(), (QStringList{"a=1", "b=2"}));
    // Each queued answer serves one box, so the second click needs its own.
    answerNextBox(QMessageBox::Yes, &asked);
    clear->click();
    EXPECT_TRUE(dialog.History().isEmpty());
}
