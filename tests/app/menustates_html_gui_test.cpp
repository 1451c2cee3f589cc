// The menu bar walked with an HTML page in front, the caret in its body: every enabled
// item does something the user sees or says why not; every disabled one is off for
// its key and buttons too.
#include "tests/app/menuwalk.h"

#include <gtest/gtest.h>

namespace {
class MenuStatesHtml : public MenuStates
{
};
} // namespace

TEST_F(MenuStatesHtml, WithAnHtmlPage)
{
    const QString html = work.filePath(QStringLiteral("state.html"));
    testsupport::writeFile(html, kHtml);
    const auto enter = [this, html] { enterState({html}, -1, 0, 0, 0); };
    enter();
    const auto caretInBody = [this] { form->ActiveDocument()->EditMemo->setCursorPosition(11, 0); };
    caretInBody();
    const QStringList faults = walk([this, enter, caretInBody] {
        TMainChildForm *doc = form->ActiveDocument();
        if (form->Documents->count() != 1 || !doc || doc->EditMemo->isReadOnly() ||
            !doc->EditorToolbar->IsCodeView())
            enter();
        doc = form->ActiveDocument();
        chooseHighlighter(doc, "SyntaxItemHTML");
        if (doc->EditMemo->text() != QLatin1String(kHtml) || doc->EditMemo->isModified()) {
            testsupport::writeFile(doc->GetFileName(), kHtml);
            doc->EditMemo->setText(QString::fromUtf8(kHtml));
            doc->EditMemo->setModified(false);
        }
        caretInBody();
        settle();
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

// The items that have nothing to do on the page's empty body line, the marks on it
// kept: each says why in the status bar and leaves text, caret and marks as they were.
TEST_F(MenuStatesHtml, ItemsWithNothingToDoSayWhy)
{
    const QString html = work.filePath(QStringLiteral("state.html"));
    testsupport::writeFile(html, kHtml);
    enterState({html}, -1, 0, 0, 0);
    EditorControl *editor = form->ActiveDocument()->EditMemo;
    editor->setBookmark(1, 11);
    const struct
    {
        const char *item;
        const char *told;
    } cases[] = {
        {"btn_cb_current", "There is nothing to format in the document."},
        {"btn_cb_all", "There is nothing to format in the open documents."},
        {"btn_item_php_lineuncomment", "There is no comment at the caret to uncomment."},
        {"btn_php_uncomment", "There is no comment on the line to uncomment."},
        {"btnEscapeSingleQuotes", "There is no selected text to escape."},
        {"btnEscapeSingleQuotesExtended", "There is no selected text to escape."},
        {"btnHtmlRemoveTagsSel", "There is no selected text to change."},
        {"MenuItemEditDeleteEOL", "There is nothing after the caret on the line to delete."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        editor->setCursorPosition(11, 0);
        form->statusBar()->clearMessage();
        QAction *action = form->findChild<QAction *>(QLatin1String(c.item));
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        settle();
        EXPECT_EQ(form->statusBar()->currentMessage(), QLatin1String(c.told));
        EXPECT_EQ(editor->text(), QString::fromUtf8(kHtml));
        EXPECT_FALSE(editor->isModified());
        EXPECT_EQ(editor->caretLine(), 11);
        EXPECT_EQ(editor->bookmarkLine(1), 11);
    }
}
