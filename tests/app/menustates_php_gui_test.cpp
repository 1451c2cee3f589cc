// The menu bar walked with a PHP file in front and lines of it selected: every enabled
// item does something the user sees or says why not; every disabled one is off for
// its key and buttons too.
#include "tests/app/menuwalk.h"

#include <gtest/gtest.h>

namespace {
class MenuStatesPhp : public MenuStates
{
};
} // namespace

TEST_F(MenuStatesPhp, WithAPhpSelection)
{
    const QString php = work.filePath(QStringLiteral("state.php"));
    testsupport::writeFile(php, kPhp);
    const auto enter = [this, php] { enterState({php}, 1, 0, 3, 40); };
    enter();
    const QStringList faults = walk([this, enter] {
        TMainChildForm *doc = form->ActiveDocument();
        if (form->Documents->count() != 1 || !doc || doc->EditMemo->isReadOnly() ||
            !doc->EditorToolbar->IsCodeView())
            enter();
        doc = form->ActiveDocument();
        chooseHighlighter(doc, "SyntaxItemPHP");
        if (doc->EditMemo->text() != QLatin1String(kPhp) || doc->EditMemo->isModified()) {
            testsupport::writeFile(doc->GetFileName(), kPhp);
            doc->EditMemo->setText(QString::fromUtf8(kPhp));
            doc->EditMemo->setModified(false);
        }
        doc->EditMemo->setSelection(1, 0, 3, 40);
        settle();
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
