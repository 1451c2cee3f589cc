#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"

#include "apptesthelpers.h"
#include "scriptedprompts.h"
#include "tests/support/everypart.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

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

namespace {
// The items of a menu and of its sub-menus.
QList<QAction *> menuItems(QMenu *menu)
{
    QList<QAction *> items;
    for (QAction *action : menu->actions()) {
        if (action->menu())
            items << menuItems(action->menu());
        else if (!action->isSeparator())
            items << action;
    }
    return items;
}
} // namespace

// With every part: without a document the document menus are off, and so is each item
// in them (their keys and toolbar buttons with it), and the commands on a document
// elsewhere; a document turns them on again.
TEST(CommandStates, DocumentMenusAndCommandsNeedADocument)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = std::make_unique<TMainForm>(dir.path());
    testsupport::RegisterEveryPart(*form);
    form->Create({});
    form->show();
    QApplication::setActiveWindow(form.get());

    struct Item
    {
        const char *name;
        bool menu;
        // Back on with a document (an item whose own state asks for more stays off).
        bool withDocument;
    };
    const Item items[] = {
        // Its items hold the project declarations (Ctrl+G) too.
        {"MenuItemEdit", true, true},
        {"MenuItemPHP", true, true},
        {"Menu_CSS", true, true},
        {"Menu_JS", true, true},
        {"btnPhpdoc", false, true},
        {"acDebugAddWatch", false, true},
        {"btnGotoDeclaration", false, true},
        {"MenuItemEditSelectAll", false, true},
        // The Window menu, View > Page View and View > Editor work on documents; the
        // Paragraph menu is off while all its items are.
        {"MenuWindow", true, true},
        {"MenuItemPageView", true, true},
        {"btnSubEditor", true, true},
        {"Menu_Paragraph", true, true},
    };
    const auto check = [&](bool document) {
        form->CommandStatesChanged();
        for (const Item &item : items) {
            SCOPED_TRACE(item.name);
            if (item.menu) {
                auto *menu = form->findChild<QMenu *>(QLatin1String(item.name));
                ASSERT_NE(menu, nullptr);
                EXPECT_EQ(menu->menuAction()->isEnabled(), document);
                if (!document)
                    for (QAction *action : menuItems(menu))
                        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
            } else {
                const QList<QAction *> actions = form->findChildren<QAction *>(item.name);
                ASSERT_FALSE(actions.isEmpty());
                for (QAction *action : actions)
                    EXPECT_EQ(action->isEnabled(), document && item.withDocument);
            }
        }
    };
    ASSERT_NO_FATAL_FAILURE(check(false));
    // Ctrl+G (the project's declarations) opens nothing.
    QTest::keyClick(form.get(), Qt::Key_G, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    const QString path = dir.filePath("doc.php");
    apptest::writeFile(path, "<?php\nfunction a() {}\n");
    form->OpenFile(path);
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 1; }));
    ASSERT_NO_FATAL_FAILURE(check(true));
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    EXPECT_TRUE(form->Documents->CloseAll());
    ASSERT_NO_FATAL_FAILURE(check(false));
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}
