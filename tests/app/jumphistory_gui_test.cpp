#include "app/api/documenthost.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"

#include "scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

// The Back and Forward drop-downs of the real window: jumps to a file and line are
// recorded, and an entry brings its document back (opened again when it was closed)
// with the caret where the jump left it.
namespace {

class JumpHistoryWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        form = std::make_unique<TMainForm>(dir.path());
        form->Create({});
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }
    QString file(const QString &name)
    {
        const QString path = dir.filePath(name);
        QByteArray text;
        for (int i = 1; i <= 40; ++i)
            text += "line " + QByteArray::number(i) + " of " + name.toUtf8() + "\n";
        testsupport::writeFile(path, text);
        return path;
    }
    bool shows(const QString &path, int line) const
    {
        TMainChildForm *doc = form->ActiveDocument();
        return doc && doc->GetDocumentPath() == path && doc->EditMemo->caretLine() == line - 1;
    }
    void jump(const QString &path, int line)
    {
        form->DocumentHost().OpenFileAtLine(path, line);
        ASSERT_TRUE(testsupport::waitFor([&] { return shows(path, line); }))
            << path.toStdString() << ":" << line;
    }
    QMenu *menu(const char *name) const { return form->findChild<QMenu *>(QLatin1String(name)); }
    static QStringList captions(const QMenu *menu)
    {
        QStringList list;
        for (const QAction *a : menu->actions())
            list << a->text();
        return list;
    }
    QAction *action(const char *name) const
    {
        return form->findChild<QAction *>(QLatin1String(name));
    }

    ScriptedPrompts prompts;
    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(JumpHistoryWindow, EntriesReopenTheirDocumentsAtTheirCarets)
{
    const QString a = file(QStringLiteral("a.php"));
    const QString b = file(QStringLiteral("b.php"));
    const QString c = file(QStringLiteral("c.php"));
    QMenu *backMenu = menu("btnJumpHistoryBackMenu");
    QMenu *forwardMenu = menu("btnJumpHistoryForwardMenu");
    ASSERT_NE(backMenu, nullptr);
    ASSERT_NE(forwardMenu, nullptr);
    EXPECT_FALSE(action("btnJumpHistoryBack")->isEnabled());
    EXPECT_FALSE(action("btnJumpHistoryForward")->isEnabled());

    // The drop-downs sit on the jump toolbar, the arrow beside the button.
    auto *bar = form->findChild<QToolBar *>(QStringLiteral("ToolbarJumpHistory"));
    ASSERT_NE(bar, nullptr);
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action("btnJumpHistoryBack")));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);
    EXPECT_EQ(button->defaultAction(), action("btnJumpHistoryBack"));
    EXPECT_EQ(action("btnJumpHistoryBack")->menu<QMenu *>(), backMenu);

    jump(a, 7);
    jump(b, 12);
    jump(c, 30);
    EXPECT_EQ(captions(backMenu), QStringList({b + " [12]", a + " [7]"}));
    EXPECT_TRUE(action("btnJumpHistoryBack")->isEnabled());

    // The oldest place, its document closed meanwhile: it opens again with the caret there.
    TMainChildForm *first = form->Documents->DocumentByPath(TDocumentTabs::DocumentKey(a));
    ASSERT_NE(first, nullptr);
    form->Documents->CloseDocument(first);
    ASSERT_FALSE(form->IsDocumentOpen(a));
    backMenu->actions().last()->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return shows(a, 7); }));
    EXPECT_TRUE(captions(backMenu).isEmpty());
    EXPECT_FALSE(action("btnJumpHistoryBack")->isEnabled());
    EXPECT_EQ(captions(forwardMenu), QStringList({b + " [12]", c + " [30]"}));

    // Straight to the newest place, past the middle one; an open document is activated.
    forwardMenu->actions().last()->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return shows(c, 30); }));
    EXPECT_EQ(captions(backMenu), QStringList({b + " [12]", a + " [7]"}));
    EXPECT_FALSE(action("btnJumpHistoryForward")->isEnabled());

    // One step back with the button itself.
    action("btnJumpHistoryBack")->trigger();
    ASSERT_TRUE(testsupport::waitFor([&] { return shows(b, 12); }));

    // A jump without a line does not count as a jump.
    form->DocumentHost().OpenFileAtLine(a, 0);
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return form->ActiveDocument() && form->ActiveDocument()->GetDocumentPath() == a; }));
    EXPECT_EQ(captions(backMenu), QStringList({a + " [7]"}));
}
