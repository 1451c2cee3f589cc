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
