#include "app/ui/mainform.h"

#include "app/ui/dlgcustomize.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/highlightermenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/toolbars.h"
#include "base/programfolders.h"
#include "platform/ui/editorcontrol.h"

#include "scriptedprompts.h"
#include "testsupport.h"

#include <Qsci/qscilexer.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QShortcutEvent>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {
// Commands of parts not in this build, registered as their parts will: by
// item name, each with its part's key. The two FTP items show one command's
// key, which Qt must not get twice.
struct StandIn
{
    const char *menu;
    const char *item;
    const char *caption;
    const char *key;
};
constexpr StandIn kStandIns[] = {
    {"MenuItemEdit", "MenuItemEditCopy", "&Copy", "Ctrl+C"},
    {"MenuItemEdit", "MenuItemEditGoToLine", "&Go To Line...", "Ctrl+G"},
    {"MenuItemTools", "btnConvertToPHP7", "Double Quotes and Linefeed", ""},
    {"MenuItemTools", "btnConvertToPHP8", "Single Quotes and Linefeed", ""},
    {"MenuItemFile", "btn_open_from_ftp", "Open from FTP...", "Ctrl+Alt+F"},
    {"MenuItemTools", "btn_tools_ftp", "FTP...", "Ctrl+Alt+F"},
    {"MenuItemSearch", "acSearchNext", "Find &Next", "F3"},
    {"", "aFindNext", "Find Next", "F3"},
};

std::unique_ptr<TMainForm> openToolbarsWindow(const QString &folder)
{
    auto form = std::make_unique<TMainForm>(folder);
    for (const StandIn &s : kStandIns)
        form->AddAction(QLatin1String(s.menu), QLatin1String(s.item), QLatin1String(s.caption),
                        QKeySequence(QLatin1String(s.key)), {});
    form->Create({});
    form->show();
    return form;
}

QAction *action(TMainForm &form, const char *name)
{
    for (QAction *a : form.findChildren<QAction *>(QLatin1String(name)))
        if (!a->menu())
            return a;
    ADD_FAILURE() << name;
    return nullptr;
}

QToolBar *toolbar(TMainForm &form, const char *name)
{
    QToolBar *t = form.Toolbars().Toolbar(QLatin1String(name));
    EXPECT_NE(t, nullptr) << name;
    return t;
}

// Records which command a key reached, and keeps the command's work from
// running (its dialogs would wait for a user).
struct ShortcutSpy : QObject
{
    QList<QPair<QAction *, bool>> hits; // action, ambiguous
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Shortcut)
            return false;
        hits.append({qobject_cast<QAction *>(watched),
                     static_cast<QShortcutEvent *>(event)->isAmbiguous()});
        return true;
    }
};
} // namespace

TEST(Toolbars, FifteenToolbarsAndTheirTogglesFollowVisibility)
{
    QTemporaryDir dir;
    auto form = openToolbarsWindow(dir.path());
    const std::pair<const char *, const char *> captions[] = {
        {"ToolbarEditor", "Editor"},
        {"ToolbarStandard", "File"},
        {"ToolbarClipboard", "Clipboard"},
        {"ToolbarSearch", "Find"},
        {"ToolbarPHP", "PHP"},
        {"ToolbarHTML", "HTML"},
        {"ToolbarForms", "Forms"},
        {"ToolbarFormat", "Format"},
        {"ToolbarParagraph", "Paragraph"},
        {"ToolbarDeclarations", "Declarations"},
        {"ToolbarWin", "Window"},
        {"ToolbarWebSearch", "Web"},
        {"ToolbarBookmarks", "Bookmarks"},
        {"ToolbarJumpHistory", "Jump History"},
        {"tbXdebug", "Debug"},
    };
    for (const auto &[name, caption] : captions) {
        SCOPED_TRACE(name);
        EXPECT_EQ(form->findChildren<QToolBar *>(QLatin1String(name)).size(), 1);
        EXPECT_EQ(toolbar(*form, name)->windowTitle(), QLatin1String(caption));
        const bool hiddenAtFirst =
            QByteArray("ToolbarForms ToolbarFormat ToolbarParagraph").contains(name);
        EXPECT_EQ(toolbar(*form, name)->isHidden(), hiddenAtFirst);
    }
    // The file toolbar of the File menu is the "File" toolbar of the list.
    EXPECT_NE(toolbar(*form, "ToolbarStandard")->findChild<QAction *>("ItemOpen"), nullptr);

    QMenu *menu = form->Toolbars().ToolbarsMenu();
    QMenu *popup = form->Toolbars().PopupToolbars();
    EXPECT_EQ(menu->title(), "&Toolbars");
    EXPECT_EQ(action(*form, "MenuItemOptionsToolbarWebSearch")->text(), "Web Search");
    EXPECT_EQ(popup->findChild<QAction *>("btn_item_toolbar_editor"), nullptr);
    ASSERT_NE(popup->findChild<QAction *>("btn_item_toolbar_debug"), nullptr);

    popup->findChild<QAction *>("btn_item_toolbar_forms")->trigger();
    EXPECT_FALSE(toolbar(*form, "ToolbarForms")->isHidden());
    popup->findChild<QAction *>("btn_item_toolbar_forms")->trigger();
    EXPECT_TRUE(toolbar(*form, "ToolbarForms")->isHidden());
    emit menu->aboutToShow();
    EXPECT_FALSE(action(*form, "MenuItemOptionsToolbarForms")->isChecked());
    EXPECT_TRUE(action(*form, "MenuItemOptionsToolbarPHP")->isChecked());
    action(*form, "MenuItemOptionsToolbarPHP")->trigger();
    emit popup->aboutToShow();
    EXPECT_FALSE(popup->findChild<QAction *>("btn_item_toolbar_php")->isChecked());

    // The window's context menu over its toolbars offers the same items.
    std::unique_ptr<QMenu> context(form->createPopupMenu());
    EXPECT_TRUE(context->actions().contains(popup->findChild<QAction *>("btn_item_toolbar_php")));
    context.reset();
    EXPECT_NE(popup->findChild<QAction *>("btn_item_toolbar_php"), nullptr);
    form->close();
}

// Toolbar places and visibility, the user's keys and the status bar come back
// after a restart on the same settings folder.
TEST(Toolbars, LayoutAndKeysSurviveARestart)
{
    QTemporaryDir dir;
    {
        auto form = openToolbarsWindow(dir.path());
        toolbar(*form, "ToolbarPHP")->hide();
        toolbar(*form, "ToolbarForms")->show();
        form->addToolBar(Qt::LeftToolBarArea, toolbar(*form, "ToolbarBookmarks"));
        form->addToolBar(Qt::BottomToolBarArea, toolbar(*form, "tbXdebug"));
        form->statusBar()->hide();
        form->Toolbars().SetCommandKey("aConvertToPhpLineFeedDouble", QKeySequence("Ctrl+Alt+7"));
        form->Toolbars().SetCommandKey("aOpen", QKeySequence("Ctrl+Shift+O"));
        form->close();
    }
    ASSERT_TRUE(QFile::exists(SettingsFolder + "Toolbars.ini"));

    auto form = openToolbarsWindow(dir.path());
    EXPECT_TRUE(toolbar(*form, "ToolbarPHP")->isHidden());
    EXPECT_FALSE(toolbar(*form, "ToolbarForms")->isHidden());
    EXPECT_TRUE(toolbar(*form, "ToolbarFormat")->isHidden());
    EXPECT_EQ(form->toolBarArea(toolbar(*form, "ToolbarBookmarks")), Qt::LeftToolBarArea);
    EXPECT_EQ(form->toolBarArea(toolbar(*form, "tbXdebug")), Qt::BottomToolBarArea);
    EXPECT_EQ(form->toolBarArea(toolbar(*form, "ToolbarWin")), Qt::TopToolBarArea);
    EXPECT_TRUE(form->statusBar()->isHidden());
    // The hidden command's key shows on its item and on no other.
    EXPECT_EQ(action(*form, "btnConvertToPHP7")->shortcut(), QKeySequence("Ctrl+Alt+7"));
    for (QAction *a : form->findChildren<QAction *>()) {
        if (a != action(*form, "btnConvertToPHP7")) {
            EXPECT_NE(a->shortcut(), QKeySequence("Ctrl+Alt+7")) << a->objectName().toStdString();
        }
    }
    EXPECT_EQ(action(*form, "MenuItemFileOpen")->shortcut(), QKeySequence("Ctrl+Shift+O"));
    EXPECT_EQ(form->Toolbars().DefaultKey("aOpen"), QKeySequence("Ctrl+O"));
    form->close();
}

// A missing or unreadable file leaves the toolbars as made.
TEST(Toolbars, DamagedToolbarsFileLeavesTheToolbarsAsMade)
{
    QTemporaryDir dir;
    {
        auto form = openToolbarsWindow(dir.path());
        form->close();
    }
    QFile file(SettingsFolder + "Toolbars.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Toolbar:ToolbarPHP]\nArea=Sideways\nVisible=0\n"
               "[Toolbar:NoSuchToolbar]\nArea=Left\n[Shortcuts]\naOpen=\n"
               "[View]\nEditorToolbar=Left\n");
    file.close();
    auto form = openToolbarsWindow(dir.path());
    EXPECT_FALSE(toolbar(*form, "ToolbarPHP")->isHidden());
    EXPECT_EQ(form->toolBarArea(toolbar(*form, "ToolbarPHP")), Qt::TopToolBarArea);
    // The editor toolbar sits above or below its editor only.
    EXPECT_FALSE(form->Toolbars().EditorToolbarAtBottom());
    // An empty key is the user's choice of none.
    EXPECT_TRUE(action(*form, "MenuItemFileOpen")->shortcut().isEmpty());
    form->close();
}

// Each key of the window reaches exactly one command, the one that shows it;
// an item standing for another command shows that command's key.
TEST(Toolbars, EveryDefaultKeyRunsItsCommandOnly)
{
    QTemporaryDir dir;
    auto form = openToolbarsWindow(dir.path());
    QApplication::setActiveWindow(form.get());
    // Everything may receive its key: the work is not run here.
    for (QMenu *menu : form->findChildren<QMenu *>())
        menu->setEnabled(true);
    ShortcutSpy spy;
    QList<QAction *> bound;
    for (QAction *a : form->findChildren<QAction *>()) {
        a->setEnabled(true);
        a->installEventFilter(&spy);
        if (!a->shortcut().isEmpty())
            bound << a;
    }
    QStringList keys;
    for (QAction *a : bound)
        keys << a->shortcut().toString();
    for (const char *key :
         {"Ctrl+O", "Ctrl+S", "F12", "Ctrl+Shift+S", "Ctrl+N", "Ctrl+W", "Ctrl+Q", "Ctrl+C",
          "Ctrl+Alt+F", "F3"})
        EXPECT_TRUE(keys.contains(QLatin1String(key))) << key;
    EXPECT_EQ(keys.size(), QSet<QString>(keys.begin(), keys.end()).size())
        << keys.join(' ').toStdString();
    EXPECT_EQ(action(*form, "acSearchNext")->shortcut(), QKeySequence("F3"));
    EXPECT_TRUE(action(*form, "aFindNext")->shortcut().isEmpty());
    EXPECT_TRUE(action(*form, "btn_tools_ftp")->shortcut().isEmpty());

    for (QAction *a : bound) {
        SCOPED_TRACE(a->objectName().toStdString() + " " + a->shortcut().toString().toStdString());
        spy.hits.clear();
        QTest::keySequence(form.get(), a->shortcut());
        ASSERT_EQ(spy.hits.size(), 1);
        EXPECT_EQ(spy.hits.front().first, a);
        EXPECT_FALSE(spy.hits.front().second);
    }
    form->close();
}

// The customizer refuses a key another command has, gives every command its
// part's key back on reset, shows and hides toolbars, and its keys apply.
TEST(Toolbars, CustomizerWarnsResetsAndShowsToolbars)
{
    QTemporaryDir dir;
    auto form = openToolbarsWindow(dir.path());
    TDlgCustomize dialog(&form->Toolbars(), form.get());
    QStringList warnings;
    dialog.ShowWarning = [&warnings](const QString &text) { warnings << text; };

    EXPECT_FALSE(dialog.AssignKey("aOpen", QKeySequence("Ctrl+S")));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.front().contains("\"Save\"")) << warnings.front().toStdString();
    EXPECT_EQ(action(*form, "MenuItemFileOpen")->shortcut(), QKeySequence("Ctrl+O"));

    EXPECT_TRUE(dialog.AssignKey("aOpen", QKeySequence("Ctrl+Shift+O")));
    EXPECT_EQ(action(*form, "MenuItemFileOpen")->shortcut(), QKeySequence("Ctrl+Shift+O"));
    // The freed key may go to another command.
    EXPECT_TRUE(dialog.AssignKey("aGotoLine", QKeySequence("Ctrl+O")));
    EXPECT_EQ(action(*form, "MenuItemEditGoToLine")->shortcut(), QKeySequence("Ctrl+O"));
    dialog.ResetAll();
    EXPECT_EQ(action(*form, "MenuItemFileOpen")->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(action(*form, "MenuItemEditGoToLine")->shortcut(), QKeySequence("Ctrl+G"));
    EXPECT_EQ(warnings.size(), 1);

    dialog.SetToolbarShown("ToolbarForms", true);
    EXPECT_FALSE(toolbar(*form, "ToolbarForms")->isHidden());
    dialog.SetToolbarShown("ToolbarHTML", false);
    EXPECT_TRUE(toolbar(*form, "ToolbarHTML")->isHidden());
    form->close();
}

// The editor toolbar's place, chosen in one document window, is written at once,
// goes to the windows opened later and comes back after a restart.
TEST(Toolbars, EditorToolbarPlaceIsKept)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    const auto belowEditor = [](TMainChildForm *doc) {
        auto *layout = qobject_cast<QVBoxLayout *>(doc->layout());
        return layout && layout->indexOf(doc->EditorToolbar) == layout->count() - 1 &&
               doc->EditorToolbar->Dock() == TEditorToolbar::DockBottom;
    };
    const auto choose = [](TMainChildForm *doc, const char *item) {
        QMenu *menu = doc->EditorToolbar->PopupEditorDock;
        emit menu->aboutToShow();
        menu->findChild<QAction *>(QLatin1String(item))->trigger();
    };
    {
        auto form = openToolbarsWindow(dir.path());
        TMainChildForm *first = form->Documents->NewExecute();
        EXPECT_FALSE(belowEditor(first));
        choose(first, "btn_editortoolbar_position_bottom");
        EXPECT_TRUE(belowEditor(first));
        // Written at once, not only at close.
        QFile file(SettingsFolder + "Toolbars.ini");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("EditorToolbar=Bottom"));
        emit first->EditorToolbar->PopupEditorDock->aboutToShow();
        EXPECT_TRUE(first->EditorToolbar->PopupEditorDock
                        ->findChild<QAction *>("btn_editortoolbar_position_bottom")
                        ->isChecked());
        EXPECT_TRUE(belowEditor(form->Documents->NewExecute()));
        form->close();
    }
    {
        auto form = openToolbarsWindow(dir.path());
        TMainChildForm *doc = form->Documents->NewExecute();
        EXPECT_TRUE(belowEditor(doc));
        choose(doc, "btn_editortoolbar_position_top");
        EXPECT_FALSE(belowEditor(doc));
        EXPECT_EQ(qobject_cast<QVBoxLayout *>(doc->layout())->indexOf(doc->EditorToolbar), 0);
        form->close();
    }
    auto form = openToolbarsWindow(dir.path());
    EXPECT_FALSE(belowEditor(form->Documents->NewExecute()));
    form->close();
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}

// View > "Editor" shows or hides the document toolbars and their button groups in every
// open document; its button items are enabled while the active document shows its toolbar.
// A larger font in a narrow window: the editor toolbar's buttons go into further
// rows, each whole and in sight; none is left out behind an overflow button.
TEST(Toolbars, EditorToolbarWrapsItsButtonsIntoRows)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = openToolbarsWindow(dir.path());
    TMainChildForm *doc = form->Documents->NewExecute();
    TEditorToolbar *bar = doc->EditorToolbar;
    form->resize(1800, 700);
    QList<QToolButton *> shown;
    ASSERT_TRUE(testsupport::waitFor([&] {
        shown.clear();
        for (QToolButton *button : bar->findChildren<QToolButton *>())
            if (button->isVisible() && !button->objectName().startsWith(QLatin1String("qt_")))
                shown << button;
        return shown.size() >= 10;
    })) << shown.size();
    const int oneRow = bar->height();

    QFont large = form->font();
    large.setPointSizeF(large.pointSizeF() * 2);
    form->setFont(large);
    form->resize(640, 700);
    EXPECT_TRUE(testsupport::waitFor([&] { return bar->height() >= 2 * oneRow; }))
        << oneRow << " " << bar->height();
    QCoreApplication::processEvents();
    for (QToolButton *button : std::as_const(shown)) {
        SCOPED_TRACE(button->objectName().toStdString());
        EXPECT_TRUE(button->isVisible());
        const QRect at(button->mapTo(bar, QPoint(0, 0)), button->size());
        EXPECT_TRUE(bar->rect().contains(at));
        EXPECT_GE(button->width(), button->sizeHint().width());
        EXPECT_TRUE(QRect(QPoint(0, 0), doc->size())
                        .contains(QRect(button->mapTo(doc, QPoint(0, 0)), button->size())));
    }
    const auto overflow = QStringLiteral("qt_toolbar_ext_button");
    for (QToolButton *more : bar->findChildren<QToolButton *>(overflow))
        EXPECT_FALSE(more->isVisible());
    form->close();
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}

TEST(Toolbars, ViewEditorMenuSwitchesTheDocumentToolbars)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = openToolbarsWindow(dir.path());
    QMenu *sub = form->findChild<QMenu *>(QStringLiteral("btnSubEditor"));
    ASSERT_NE(sub, nullptr);
    QMenu *view = form->findChild<QMenu *>(QStringLiteral("MenuItemView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->actions().contains(sub->menuAction()));
    const auto item = [&](const char *name) {
        return sub->findChild<QAction *>(QLatin1String(name));
    };
    const char *const buttons[] = {"btnEditorToolbarSyntaxBtn", "btnEditorToolbarRunBtn",
                                   "btnEditorToolbarDebugBtn", "btnEditorToolbarLocalhostBtn"};
    QStringList captions;
    for (QAction *a : sub->actions())
        captions << a->text();
    EXPECT_EQ(captions, QStringList({"Show Toolbar", "Highlighters", "Run", "Debug", "Localhost"}));

    // Without a document only the toolbar switch could do anything, and it is off too.
    emit sub->aboutToShow();
    EXPECT_FALSE(item("btnEditorToolbar")->isEnabled());
    for (const char *b : buttons)
        EXPECT_FALSE(item(b)->isEnabled()) << b;

    TMainChildForm *first = form->Documents->NewExecute();
    TMainChildForm *second = form->Documents->NewExecute();
    emit sub->aboutToShow();
    EXPECT_TRUE(item("btnEditorToolbar")->isChecked());
    for (const char *b : buttons) {
        EXPECT_TRUE(item(b)->isEnabled()) << b;
        EXPECT_TRUE(item(b)->isChecked()) << b;
    }
    // The Run group goes from both documents' toolbars, and comes back.
    const auto runShown = [](TMainChildForm *doc) {
        return !doc->EditorToolbar->btn_preview->isHidden();
    };
    item("btnEditorToolbarRunBtn")->trigger();
    EXPECT_FALSE(form->Documents->Settings().value(Settings::btnEditorToolbarRunBtn_Checked));
    for (TMainChildForm *doc : {first, second})
        EXPECT_FALSE(runShown(doc));
    item("btnEditorToolbarRunBtn")->trigger();
    for (TMainChildForm *doc : {first, second})
        EXPECT_TRUE(runShown(doc));
    // Without the toolbar the button items wait for it.
    item("btnEditorToolbar")->trigger();
    for (TMainChildForm *doc : {first, second})
        EXPECT_TRUE(doc->EditorToolbar->isHidden());
    emit sub->aboutToShow();
    EXPECT_TRUE(item("btnEditorToolbar")->isEnabled());
    EXPECT_FALSE(item("btnEditorToolbar")->isChecked());
    for (const char *b : buttons)
        EXPECT_FALSE(item(b)->isEnabled()) << b;
    item("btnEditorToolbar")->trigger();
    EXPECT_TRUE(second->EditorToolbar->isVisible());
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    form->Documents->CloseAll();
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}

// View > "&Highlighters" shows the active document's own highlighter items: a choice
// there is that document's, and the list follows the document in front.
TEST(Toolbars, HighlightersMenuShowsTheActiveDocumentsItems)
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMainChildForm::SetPrompts(&prompts);
    auto form = openToolbarsWindow(dir.path());
    QMenu *menu = form->findChild<QMenu *>(QStringLiteral("btnSyntax"));
    ASSERT_NE(menu, nullptr);
    QMenu *view = form->findChild<QMenu *>(QStringLiteral("MenuItemView"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->actions().contains(menu->menuAction()));
    EXPECT_EQ(menu->title(), QStringLiteral("&Highlighters"));
    EXPECT_FALSE(menu->menuAction()->isEnabled());

    // Opened as the user opens it, so that the list is made as it shows.
    const auto shown = [&] {
        menu->popup(QPoint(0, 0));
        EXPECT_TRUE(testsupport::waitFor([&] { return menu->isVisible(); }));
        const QList<QAction *> items = menu->actions();
        menu->hide();
        return items;
    };
    const auto own = [](TMainChildForm *doc) {
        return doc->EditorToolbar->PopupEditorHighlighters->actions();
    };
    TMainChildForm *first = form->Documents->NewExecute();
    TMainChildForm *second = form->Documents->NewExecute();
    EXPECT_TRUE(menu->menuAction()->isEnabled());
    ASSERT_EQ(form->ActiveDocument(), second);
    const QList<QAction *> items = shown();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items, own(second));

    // The Python item of the list is the document's own: choosing it there changes
    // that document alone.
    QAction *python = nullptr;
    for (QAction *a : items)
        if (a == second->EditorToolbar->PopupEditorHighlighters->Item(THighlighterMenu::hmPython))
            python = a;
    ASSERT_NE(python, nullptr);
    const THighlighterMenu::TItem before = first->EditorToolbar->PopupEditorHighlighters->Checked();
    python->trigger();
    EXPECT_EQ(second->EditorToolbar->PopupEditorHighlighters->Checked(),
              THighlighterMenu::hmPython);
    EXPECT_EQ(first->EditorToolbar->PopupEditorHighlighters->Checked(), before);
    ASSERT_NE(second->EditMemo->lexer(), nullptr);
    EXPECT_STREQ(second->EditMemo->lexer()->language(), "Python");

    form->ActivateDocument(first);
    ASSERT_EQ(form->ActiveDocument(), first);
    EXPECT_EQ(shown(), own(first));

    // A closed document's items leave the list with it.
    prompts.saveChanges.always(IDocumentPrompts::Answer::No);
    ASSERT_TRUE(form->Documents->CloseDocument(first));
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->Documents().size() == 1; }));
    EXPECT_EQ(shown(), own(second));
    form->Documents->CloseAll();
    ASSERT_TRUE(testsupport::waitFor([&] { return form->Documents->Documents().isEmpty(); }));
    EXPECT_FALSE(menu->menuAction()->isEnabled());
    form.reset();
    TMainChildForm::SetPrompts(nullptr);
}
