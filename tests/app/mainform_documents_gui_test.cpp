#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"

#include "apptesthelpers.h"
#include "scriptedprompts.h"
#include "testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

// Handed-over names open through the main window; the documents take the
// start page's place while any is open, and a document whose close is
// cancelled stops the main window from closing.
TEST(MainFormDocuments, OpenShowAndCloseThroughTheMainWindow)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = std::make_unique<TMainForm>(dir.path());
    form->Create({});
    form->show();
    const QString path = dir.filePath("page.php");
    apptest::writeFile(path, "<?php\n");

    ASSERT_TRUE(form->Core().OnOpenFile);
    form->Core().OnOpenFile(path);
    ASSERT_TRUE(testsupport::waitFor([&form] { return form->Documents->count() == 1; }));
    EXPECT_EQ(form->centralWidget(), form->Documents);
    EXPECT_TRUE(form->IsDocumentOpen(path));
    TMainChildForm *doc = form->ActiveDocument();
    ASSERT_NE(doc, nullptr);

    doc->EditMemo->insertAtCaret("// edited\n");
    prompts.saveChanges.always(IDocumentPrompts::Answer::Cancel);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(form->Documents->count(), 1);

    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    EXPECT_TRUE(form->Documents->CloseAll());
    EXPECT_EQ(form->centralWidget(), form->OpstartPanel);
    EXPECT_EQ(testsupport::readFile(path), "<?php\n");
    EXPECT_TRUE(form->close());
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}
