#include "app/ui/documenttabs.h"
#include "app/ui/filemenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"

#include "scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The File menu's commands reach the documents and follow whether any is
// open; the exports write the document's text in each format.
TEST(FileMenu, CommandsWorkOnTheDocuments)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = std::make_unique<TMainForm>(dir.path());
    form->Create({});
    TFileMenu *menu = form->findChild<TFileMenu *>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->Action("MenuItemFileSaveAll"), nullptr);
    EXPECT_FALSE(menu->Action("MenuItemFileSaveAll")->isEnabled());

    menu->Action("MenuItemFileNewPHP")->trigger();
    ASSERT_EQ(form->Documents->count(), 1);
    EXPECT_FALSE(menu->Action("MenuItemFileSaveAll")->isEnabled()); // needs two documents
    EXPECT_TRUE(menu->Action("MenuItemFileSaveAs")->isEnabled());
    TMainChildForm *doc = form->ActiveDocument();
    doc->EditMemo->setAllText("<?php echo \"a < b\"; ?>\n");

    struct Case
    {
        TFileMenu::ExportKind kind;
        const char *file;
        const char *expected;
    };
    const Case cases[] = {
        {TFileMenu::ExportKind::Html, "x.html", "a &lt; b"},
        {TFileMenu::ExportKind::Rtf, "x.rtf", "{\\rtf1"},
        {TFileMenu::ExportKind::Latex, "x.tex", "\\begin{document}"},
    };
    for (const Case &c : cases) {
        const QString path = dir.filePath(c.file);
        EXPECT_TRUE(TFileMenu::ExportDocument(doc, c.kind, path));
        EXPECT_TRUE(testsupport::readFile(path).contains(c.expected)) << c.file;
    }
    EXPECT_FALSE(TFileMenu::ExportDocument(doc, TFileMenu::ExportKind::Html,
                                           dir.filePath("missing/x.html")));

    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    EXPECT_FALSE(menu->Action("MenuItemFileCloseAll")->isEnabled()); // needs two documents
    menu->Action("MenuItemFileClose")->trigger();
    EXPECT_EQ(form->Documents->count(), 0);
    EXPECT_FALSE(menu->Action("MenuItemFileClose")->isEnabled());
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}
