#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"

#include "apptesthelpers.h"
#include "scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
bool enabled(TMainForm &form, const char *name)
{
    const QList<QAction *> actions = form.findChildren<QAction *>(name);
    EXPECT_FALSE(actions.isEmpty()) << name;
    for (QAction *a : actions)
        if (!a->isEnabled())
            return false;
    return true;
}
} // namespace

// The commands follow the number of open documents: with none the caption is
// the program's title and Save is off; "Save All" needs two documents.
TEST(CommandStates, FollowTheNumberOfDocuments)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = std::make_unique<TMainForm>(dir.path());
    form->Create({});
    form->show();
    const QString title = form->Core().Caption();

    struct State
    {
        int documents;
        bool saveAll, close, saveAs;
    };
    const State states[] = {
        {0, false, false, false}, {1, false, true, true}, {2, true, true, true}};
    auto check = [&](const State &s) {
        SCOPED_TRACE(s.documents);
        EXPECT_EQ(form->Documents->count(), s.documents);
        EXPECT_EQ(enabled(*form, "MenuItemFileSaveAll"), s.saveAll);
        EXPECT_EQ(enabled(*form, "btn_save_all"), s.saveAll);
        EXPECT_EQ(enabled(*form, "MenuItemFileClose"), s.close);
        EXPECT_EQ(enabled(*form, "MenuItemFileSaveAs"), s.saveAs);
        if (s.documents == 0) {
            EXPECT_FALSE(enabled(*form, "MenuItemFileSave"));
            EXPECT_EQ(form->windowTitle(), title);
        }
    };
    check(states[0]);
    for (int i = 1; i <= 2; ++i) {
        const QString path = dir.filePath(QStringLiteral("doc%1.php").arg(i));
        apptest::writeFile(path, "<?php\n");
        form->OpenFile(path);
        ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == i; }));
        check(states[i]);
    }
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    EXPECT_TRUE(form->Documents->CloseDocument(form->ActiveDocument()));
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 1; }));
    check(states[1]);
    EXPECT_TRUE(form->Documents->CloseAll());
    check(states[0]);
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}
