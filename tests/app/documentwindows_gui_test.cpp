#include "app/mainformcore.h"
#include "app/ui/documentframe.h"
#include "app/ui/documenttabs.h"
#include "app/ui/documentwindows.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"

#include "scriptedprompts.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class DocumentWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        form = std::make_unique<TMainForm>(dir.path());
        form->Create({});
        form->show();
        QApplication::setActiveWindow(form.get());
        windows = form->findChild<TDocumentWindows *>();
        ASSERT_NE(windows, nullptr);
    }
    void TearDown() override
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        if (form && form->isVisible())
            form->close();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }
    // Three new documents; their names in tab order.
    QList<TMainChildForm *> three()
    {
        QList<TMainChildForm *> list;
        for (int i = 0; i < 3; ++i)
            list << form->Documents->NewExecute();
        return list;
    }
    QAction *action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
    }
    // A key pressed where the user types: in the active document's editor.
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target && form->ActiveDocument())
            target = form->ActiveDocument()->EditMemo;
        QTest::keyClick(target ? target : form.get(), k, modifiers);
    }

    // The page area lays its pages out when the events come; the places follow.
    static void settle()
    {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TDocumentWindows *windows = nullptr;
};

} // namespace

// Next and previous in tab order wrap around, from the menu and from the
// keys that replace the child-window key; with one document they are off.
TEST_F(DocumentWindows, NextAndPreviousInTabOrder)
{
    ASSERT_NE(action("MenuItemWindowNext"), nullptr);
    EXPECT_FALSE(action("MenuItemWindowNext")->isEnabled());
    EXPECT_TRUE(form->Menu("MenuWindow")->actions().contains(action("MenuItemWindowPrevious")));
    TMainChildForm *first = form->Documents->NewExecute();
    EXPECT_FALSE(action("MenuItemWindowNext")->isEnabled());
    EXPECT_FALSE(action("MenuItemWindowPrevious")->isEnabled());
    TMainChildForm *second = form->Documents->NewExecute();
    TMainChildForm *third = form->Documents->NewExecute();
    EXPECT_TRUE(action("MenuItemWindowNext")->isEnabled());
    ASSERT_FALSE(form->Core().WindowOrderNavigation);

    EXPECT_EQ(form->ActiveDocument(), third);
    action("MenuItemWindowNext")->trigger();
    EXPECT_EQ(form->ActiveDocument(), first);
    action("MenuItemWindowPrevious")->trigger();
    EXPECT_EQ(form->ActiveDocument(), third);

    struct Case
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        TMainChildForm *expected;
    };
    const Case cases[] = {
        {Qt::Key_Tab, Qt::ControlModifier, first},
        {Qt::Key_F6, Qt::ControlModifier, second},
        {Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier, first},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, third},
    };
    for (const Case &c : cases) {
        key(c.key, c.modifiers);
        EXPECT_EQ(form->ActiveDocument(), c.expected)
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
}

// With "1-2-3 File Tab Order" off the keys follow the order in which the
// documents were last active.
TEST_F(DocumentWindows, NextInLastActivatedOrder)
{
    const QList<TMainChildForm *> docs = three(); // A B C, C active
    form->Persistence().Store.setValue(Settings::btnFileTab_Checked, false);
    form->Core().WindowOrderNavigation = true;
    form->ActivateDocument(docs[0]);
    form->ActivateDocument(docs[2]);
    form->ActivateDocument(docs[1]); // last active: B, C, A
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->ActiveDocument(), docs[2]);
    key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(form->ActiveDocument(), docs[0]);
    action("MenuItemWindowPrevious")->trigger();
    EXPECT_EQ(form->ActiveDocument(), docs[2]);
}

// A modified document's close button asks; Cancel keeps window and tab.
TEST_F(DocumentWindows, CloseButtonAsksAndCancelKeeps)
{
    const QList<TMainChildForm *> docs = three();
    docs[0]->EditMemo->setAllText("changed");
    docs[0]->EditMemo->setModifiedFlag(true);
    QTabBar *bar = form->Documents->tabBar();
    auto *close = qobject_cast<QAbstractButton *>(bar->tabButton(0, QTabBar::RightSide)
                                                      ? bar->tabButton(0, QTabBar::RightSide)
                                                      : bar->tabButton(0, QTabBar::LeftSide));
    ASSERT_NE(close, nullptr);
    prompts.saveChanges.always(IDocumentPrompts::Answer::Cancel);
    close->click();
    EXPECT_EQ(prompts.asked.size(), 1);
    EXPECT_EQ(form->Documents->count(), 3);
    EXPECT_EQ(form->Documents->indexOf(docs[0]), 0);
    EXPECT_EQ(form->ActiveDocument(), docs[0]) << "selected before the question";

    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    close->click();
    EXPECT_EQ(form->Documents->count(), 2);
}

// The tab options of the preferences apply when they change.
TEST_F(DocumentWindows, TabOptionsFromThePreferences)
{
    three();
    TSettingsStore &store = form->Persistence().Store;
    EXPECT_TRUE(form->Documents->isMovable());
    EXPECT_TRUE(form->Documents->tabsClosable());
    EXPECT_EQ(form->Documents->tabPosition(), QTabWidget::North);
    store.setValue(Settings::chk_tab_reorder_Checked, false);
    store.setValue(Settings::chk_tab_closebutton_Checked, false);
    store.setValue(Settings::chk_tab_selectbeforeclose_Checked, false);
    store.setValue(Settings::rb_tab_bottom_Checked, true);
    EXPECT_FALSE(form->Documents->isMovable());
    EXPECT_FALSE(form->Documents->tabsClosable());
    EXPECT_FALSE(form->Documents->SelectBeforeClose);
    EXPECT_EQ(form->Documents->tabPosition(), QTabWidget::South);
    EXPECT_GT(form->Documents->tabBar()->geometry().top(),
              form->ActiveDocument()->mapTo(form->Documents, QPoint(0, 0)).y())
        << "the tabs sit below the documents";
    store.setValue(Settings::rb_tab_top_Checked, true);
    EXPECT_EQ(form->Documents->tabPosition(), QTabWidget::North);
}

// Tiling and cascading show every document at its place, in step with the
// tab bar; minimising hides them until a tab is chosen; maximising returns to
// one document over the whole area.
TEST_F(DocumentWindows, ArrangeTheDocumentsAsWindows)
{
    const QList<TMainChildForm *> docs = three();
    auto *stack =
        form->Documents->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(stack, nullptr);
    settle(); // the toolbars have found their rows
    const QRect area = stack->contentsRect();
    const auto visible = [&docs] {
        int n = 0;
        for (TMainChildForm *d : docs)
            n += d->isVisible();
        return n;
    };
    EXPECT_EQ(visible(), 1);

    action("MenuItemWindowTileVertical")->trigger();
    settle();
    EXPECT_EQ(visible(), 3);
    EXPECT_EQ(docs[0]->geometry(), QRect(0, 0, area.width() / 3, area.height()));
    EXPECT_LT(docs[0]->geometry().right(), docs[1]->geometry().left());
    EXPECT_EQ(windows->CurrentArrangement(), TDocumentWindows::TiledVertical);

    action("MenuItemWindowTileHorizontal")->trigger();
    settle();
    EXPECT_EQ(docs[0]->geometry().width(), area.width());
    EXPECT_LT(docs[0]->geometry().bottom(), docs[1]->geometry().top());

    // A new document joins the tiles.
    TMainChildForm *fourth = form->Documents->NewExecute();
    settle();
    EXPECT_TRUE(fourth->isVisible());
    EXPECT_LT(fourth->geometry().width() * fourth->geometry().height(),
              area.width() * area.height());

    action("MenuItemWindowCascade")->trigger();
    settle();
    EXPECT_EQ(docs[1]->pos() - docs[0]->pos(), QPoint(24, 24));
    form->Documents->setCurrentWidget(docs[1]);
    // The chosen tab's document is on top of the others.
    QWidget *top = stack->childAt(docs[1]->geometry().bottomRight() - QPoint(2, 2));
    while (top && top->parentWidget() != stack)
        top = top->parentWidget();
    EXPECT_EQ(top, docs[1]);

    action("MenuItemWindowMinimizeAll")->trigger();
    EXPECT_EQ(visible(), 0);
    EXPECT_FALSE(fourth->isVisible());
    form->Documents->setCurrentWidget(docs[2]);
    EXPECT_EQ(windows->CurrentArrangement(), TDocumentWindows::Maximized);
    EXPECT_TRUE(docs[2]->isVisible());
    EXPECT_EQ(visible(), 1);

    action("MenuItemWindowTileVertical")->trigger();
    action("MenuItemWindowMaxAll")->trigger();
    settle();
    EXPECT_EQ(visible(), 1);
    EXPECT_EQ(docs[2]->geometry(), area);
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
}

// After Minimize All a click on a tab brings the documents back, the tab in front
// too, as one or several documents: the editor fills the area again.
TEST_F(DocumentWindows, ATabClickAfterMinimizeAllShowsTheDocument)
{
    auto *stack =
        form->Documents->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(stack, nullptr);
    for (int count : {1, 2}) {
        SCOPED_TRACE(count);
        while (form->Documents->count() < count)
            form->Documents->NewExecute();
        settle();
        TMainChildForm *active = form->ActiveDocument();
        action("MenuItemWindowMinimizeAll")->trigger();
        settle();
        ASSERT_FALSE(active->isVisible());
        QTabBar *bar = form->Documents->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(bar->currentIndex()).center());
        settle();
        EXPECT_EQ(windows->CurrentArrangement(), TDocumentWindows::Maximized);
        EXPECT_TRUE(active->isVisible());
        EXPECT_TRUE(active->EditMemo->isVisible());
        EXPECT_EQ(active->geometry(), stack->contentsRect());
    }
}

// Tiled or cascaded, every document is a window: a title bar naming it and a
// border, one editor toolbar of its own, the title bars of those behind in
// sight; its title bar chooses it, maximises it and closes it. Filling the area
// again, no frame shows and only the document in front shows its toolbar.
TEST_F(DocumentWindows, ArrangedDocumentsAreFramedWindowsWithOneToolbarEach)
{
    const QList<TMainChildForm *> docs = three();
    auto *stack =
        form->Documents->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_NE(stack, nullptr);
    settle();
    const auto frameOf = [](TMainChildForm *d) {
        return d->findChild<TDocumentFrame *>(QString(), Qt::FindDirectChildrenOnly);
    };
    const auto toolbarsShown = [](TMainChildForm *d) {
        int n = 0;
        for (TEditorToolbar *bar : d->findChildren<TEditorToolbar *>())
            n += bar->isVisible();
        return n;
    };
    // The document whose widget is seen at a point of the page area.
    const auto seenAt = [stack](const QPoint &p) -> QWidget * {
        QWidget *w = stack->childAt(p);
        while (w && w->parentWidget() != stack)
            w = w->parentWidget();
        return w;
    };
    const auto filledAgain = [&] {
        settle();
        int toolbars = 0;
        for (TMainChildForm *d : docs) {
            toolbars += toolbarsShown(d);
            EXPECT_TRUE(!frameOf(d) || !frameOf(d)->isVisible());
        }
        EXPECT_EQ(toolbars, 1);
        EXPECT_EQ(toolbarsShown(form->ActiveDocument()), 1);
        EXPECT_EQ(form->ActiveDocument()->geometry(), stack->contentsRect());
    };

    for (const char *command :
         {"MenuItemWindowTileVertical", "MenuItemWindowTileHorizontal", "MenuItemWindowCascade"}) {
        SCOPED_TRACE(command);
        action(command)->trigger();
        settle();
        for (TMainChildForm *d : docs) {
            TDocumentFrame *frame = frameOf(d);
            ASSERT_NE(frame, nullptr);
            EXPECT_TRUE(frame->isVisible());
            EXPECT_EQ(toolbarsShown(d), 1);
            // The title bar is at the top, inside a border.
            EXPECT_GT(frame->y(), 0);
            EXPECT_GT(frame->x(), 0);
            EXPECT_LT(frame->geometry().bottom(), d->EditMemo->mapTo(d, QPoint(0, 0)).y());
            // Its title is in sight, not under another document.
            const QPoint title = frame->mapTo(
                stack, frame->PartRect(QStyle::SC_TitleBarLabel).topLeft() + QPoint(4, 4));
            EXPECT_EQ(seenAt(title), d);
        }
        // A click on the title bar of a document behind chooses it.
        TDocumentFrame *first = frameOf(docs[0]);
        QTest::mouseClick(first, Qt::LeftButton, {},
                          first->PartRect(QStyle::SC_TitleBarLabel).center());
        EXPECT_EQ(form->ActiveDocument(), docs[0]);
        EXPECT_EQ(form->Documents->currentWidget(), docs[0]);
        // Its maximise button fills the area with it.
        TDocumentFrame *second = frameOf(docs[1]);
        QTest::mouseClick(second, Qt::LeftButton, {},
                          second->PartRect(QStyle::SC_TitleBarMaxButton).center());
        EXPECT_EQ(windows->CurrentArrangement(), TDocumentWindows::Maximized);
        EXPECT_EQ(form->ActiveDocument(), docs[1]);
        filledAgain();
        // "Maximize All" after the arrangement does the same.
        action(command)->trigger();
        settle();
        action("MenuItemWindowMaxAll")->trigger();
        filledAgain();
    }

    // The close button closes that document alone.
    action("MenuItemWindowCascade")->trigger();
    settle();
    TDocumentFrame *last = frameOf(docs[2]);
    QTest::mouseClick(last, Qt::LeftButton, {},
                      last->PartRect(QStyle::SC_TitleBarCloseButton).center());
    EXPECT_TRUE(testsupport::waitFor([&] { return form->Documents->count() == 2; }));
    EXPECT_EQ(windows->CurrentArrangement(), TDocumentWindows::Cascaded);
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
}
