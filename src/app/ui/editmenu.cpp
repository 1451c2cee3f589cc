/*
 * Builds the main window's Edit menu with the clipboard and bookmark toolbars, and sends each
 * triggered action to the document that is active at that moment. Plain editing goes straight to
 * that document's EditMemo, while most other commands go through its TEditCommands; both are
 * looked up again at every trigger, so no document pointer is stored here. The actions are
 * collected in m_documentCommands, which updateStates switches on or off together when the number
 * of documents changes. A command state handler then narrows this for bookmarks and selection
 * case, and the bookmark submenus refresh their items just before they open.
 */
#include "app/ui/editmenu.h"

#include "app/ui/documenttabs.h"
#include "app/ui/editcommands.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

// The actions come first because the lambdas connected further down find them by object name and
// use the result without a null check. A name changed in one of the add calls must therefore
// change in those lookups too.
TEditMenu::TEditMenu(TMainForm *form)
    : QObject(form)
    , m_form(form)
{
    setObjectName(QStringLiteral("EditMenu"));
    m_menu = form->Menu(QStringLiteral("MenuItemEdit"), QStringLiteral("E&dit"));
    QMenu *m = m_menu;
    add(m, "MenuItemEditUndo", QStringLiteral("&Undo"), &TEditMenu::undo,
        QKeySequence(Qt::CTRL | Qt::Key_Z));
    add(m, "MenuItemEditRedo", QStringLiteral("&Redo"), &TEditMenu::redo,
        QKeySequence(Qt::CTRL | Qt::Key_Y));
    m->addSeparator();
    add(m, "MenuItemEditCut", QStringLiteral("&Cut"), &TEditMenu::cut,
        QKeySequence(Qt::CTRL | Qt::Key_X));
    add(m, "MenuItemEditCopy", QStringLiteral("C&opy"), &TEditMenu::copy,
        QKeySequence(Qt::CTRL | Qt::Key_C));
    add(m, "MenuItemEditPaste", QStringLiteral("&Paste"), &TEditMenu::paste);
    add(m, "MenuItemEditSelectAll", QStringLiteral("&Select All"), &TEditMenu::selectAll,
        QKeySequence(Qt::CTRL | Qt::Key_A));
    m->addSeparator();
    QAction *wrap = add(m, "MenuItemEditWordwrap", QStringLiteral("Wordwrap"),
                        &TEditMenu::wordwrap, QKeySequence(Qt::CTRL | Qt::Key_R));
    // A checkable action flips its own tick when triggered, so the tick is only a display.
    // wordwrap() decides from the editor's state, and the tick is read back from the editor
    // whenever the menu opens.
    wrap->setCheckable(true);
    addForward(m, "MenuItemEditGoToLine", QStringLiteral("Go to Line..."),
               [](TEditCommands *c) { c->LineJump(); }, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    addForward(m, "MenuItemEditDuplicateLine", QStringLiteral("Duplicate Line"),
               [](TEditCommands *c) { c->DuplicateLine(); });
    add(m, "MenuItemEditDeleteLine", QStringLiteral("Delete Line"), &TEditMenu::deleteLine);
    add(m, "MenuItemEditDeleteEOL", QStringLiteral("Delete End of Line "),
        &TEditMenu::deleteEndOfLine);
    addForward(m, "MenuItemEditRemoveEmptyLines", QStringLiteral("Remove Empty Lines"),
               [](TEditCommands *c) { c->actRemoveEmptyLines(); });
    add(m, "MenuItemAutoCorrect", QStringLiteral("Auto Correct"), &TEditMenu::autoCorrect);
    addForward(m, "btn_indent", QStringLiteral("Indent"), [](TEditCommands *c) { c->actIndent(); });
    addForward(m, "btn_unindent", QStringLiteral("Unindent"), [](TEditCommands *c) { c->actUnindent(); });
    m->addSeparator();
    QMenu *sel = m->addMenu(QStringLiteral("Selection Case"));
    sel->setObjectName(QStringLiteral("MenuItemEditCaseSel"));
    addForward(sel, "MenuItemEditCaseSelUppercase", QStringLiteral("Uppercase"),
               [](TEditCommands *c) { c->CaseUpperSel(); });
    addForward(sel, "MenuItemEditCaseSelLowercase", QStringLiteral("Lowercase"),
               [](TEditCommands *c) { c->CaseLowerSel(); });
    addForward(sel, "MenuItemEditCapFirstLetterSel", QStringLiteral("Capitalize"),
               [](TEditCommands *c) { c->CapitalizeSel(); });
    QMenu *all = m->addMenu(QStringLiteral("Document Case"));
    all->setObjectName(QStringLiteral("MenuItemEditCaseAll"));
    addForward(all, "MenuItemEditCaseUppercase", QStringLiteral("Uppercase"),
               [](TEditCommands *c) { c->CaseUpperAll(); });
    addForward(all, "MenuItemEditCaseLowercase", QStringLiteral("Lowercase"),
               [](TEditCommands *c) { c->CaseLowerAll(); });
    addForward(all, "MenuItemEditCapFirstLetterAll", QStringLiteral("Capitalize"),
               [](TEditCommands *c) { c->CapitalizeAll(); });
    m->addSeparator();
    addForward(m, "MenuItemEditJumpBrace", QStringLiteral("Find Tag"),
               [](TEditCommands *c) { c->GotoMatchingBracket(); });
    addForward(m, "MenuItemEditSelectBrace", QStringLiteral("Select Tag"),
               [](TEditCommands *c) { c->SelectToMatchingBracket(); });
    m->addSeparator();

    // The numbered bookmarks: one command each, shared by the menu's and the
    // toolbar's submenus.
    for (int n = 0; n < 10; ++n) {
        // Both actions of a number share this caption and differ in name and key. For n = 3 they
        // are "T3" with Ctrl+Shift+3 and "G3" with Ctrl+3; adding n to Qt::Key_0 works because the
        // digit key codes are consecutive.
        const QString caption = QStringLiteral("Bookmark %1").arg(n);
        m_toggle[n] = form->AddAction({}, QStringLiteral("T%1").arg(n), caption,
                                      QKeySequence(Qt::CTRL | Qt::SHIFT | (Qt::Key_0 + n)),
                                      [this, n] {
                                          // The lambda holds n by value, so each action keeps its
                                          // own number after the loop ends. The commands are
                                          // fetched at the trigger, and without any the key does
                                          // nothing.
                                          if (TEditCommands *c = commands())
                                              c->ToggleBookmark(n);
                                      });
        // Triggering flips the tick regardless of what the editor does with the bookmark;
        // fillBookmarkMenu sets it from the editor before a toggle submenu is shown.
        m_toggle[n]->setCheckable(true);
        m_toggle[n]->setData(n);
        m_goto[n] = form->AddAction({}, QStringLiteral("G%1").arg(n), caption,
                                    QKeySequence(Qt::CTRL | (Qt::Key_0 + n)), [this, n] {
                                        if (TEditCommands *c = commands())
                                            c->GotoBookmark(n);
                                    });
        m_goto[n]->setData(n);
        // These actions bypass add() and addForward(), which do this registration themselves. Left
        // out here, they would not follow updateStates when the last document closes.
        m_documentCommands << m_toggle[n] << m_goto[n];
    }
    // Each call makes a new menu owned by the main window, but fills it with the same ten actions.
    // QMenu does not take ownership of an added action, so one action can sit in the Edit menu and
    // in a toolbar menu, and its tick, visibility and enabled state are the same in both.
    auto bookmarkMenu = [this](const char *name, const QString &caption, bool toggle) {
        auto *menu = new QMenu(caption, m_form);
        menu->setObjectName(QLatin1String(name));
        for (int n = 0; n < 10; ++n)
            menu->addAction(toggle ? m_toggle[n] : m_goto[n]);
        connect(menu, &QMenu::aboutToShow, this,
                [this, menu, toggle] { fillBookmarkMenu(menu, toggle); });
        return menu;
    };
    m->addMenu(bookmarkMenu("btnBookmarksToggle", QStringLiteral("Toggle"), true));
    m->addMenu(bookmarkMenu("btnBookmarksGoto", QStringLiteral("Go to"), false));
    QAction *next = addForward(m, "btnBookmarkNext", QStringLiteral("Next Bookmark"),
                               [](TEditCommands *c) { c->GotoNextBookmark(); });
    QAction *prev = addForward(m, "btnBookmarkPrev", QStringLiteral("Previous Bookmark"),
                               [](TEditCommands *c) { c->GotoPreviousBookmark(); });
    m->addSeparator();
    add(m, "btnCount", QStringLiteral("Count..."), &TEditMenu::count);

    // Clipboard toolbar.
    QToolBar *clip = form->Toolbar(QStringLiteral("ToolbarClipboard"), QStringLiteral("Clipboard"));
    // The toolbar has actions of its own, made with a null menu and no key passed. Giving them the
    // menu's keys as well would make those shortcuts ambiguous in Qt, and neither action would be
    // triggered.
    clip->addAction(add(nullptr, "ItemUndo", QStringLiteral("Undo"), &TEditMenu::undoAndUpdate));
    clip->addAction(add(nullptr, "ItemRedo", QStringLiteral("Redo"), &TEditMenu::redo));
    clip->addAction(add(nullptr, "ItemCut", QStringLiteral("Cut"), &TEditMenu::cut));
    clip->addAction(add(nullptr, "ItemCopy", QStringLiteral("Copy"), &TEditMenu::copy));
    clip->addAction(add(nullptr, "ItemPaste", QStringLiteral("Paste"), &TEditMenu::paste));
    clip->addAction(addForward(nullptr, "ItemIndent", QStringLiteral("Indent"),
                               [](TEditCommands *c) { c->actIndent(); }));
    clip->addAction(addForward(nullptr, "ItemUnIndent", QStringLiteral("Unindent"),
                               [](TEditCommands *c) { c->actUnindent(); }));

    // Bookmarks toolbar: the two submenus as buttons, then previous and next.
    QToolBar *marks = form->Toolbar(QStringLiteral("ToolbarBookmarks"), QStringLiteral("Bookmarks"));
    for (auto [name, caption, toggle] :
         {std::tuple{"btn_bookmark_toogle", "  Toggle  ", true},
          std::tuple{"btn_bookmark_goto", "  Go to  ", false}}) {
        QMenu *menu = bookmarkMenu(name, QLatin1String(caption), toggle);
        QAction *a = menu->menuAction();
        a->setObjectName(QLatin1String(name));
        marks->addAction(a);
        // The toolbar creates the button when the action is added, so it can only be fetched
        // afterwards. InstantPopup opens the menu on a plain click, as the menu's action has no
        // command of its own to run.
        if (auto *button = qobject_cast<QToolButton *>(marks->widgetForAction(a)))
            button->setPopupMode(QToolButton::InstantPopup);
    }
    QAction *tprev = addForward(nullptr, "btn_bookmark_prev", QStringLiteral("Previous Bookmark"),
                                [](TEditCommands *c) { c->GotoPreviousBookmark(); });
    QAction *tnext = addForward(nullptr, "btn_bookmark_next", QStringLiteral("Next Bookmark"),
                                [](TEditCommands *c) { c->GotoNextBookmark(); });
    marks->addAction(tprev);
    marks->addAction(tnext);
    Q_UNUSED(next);
    Q_UNUSED(prev);

    // setChecked does not emit triggered, the signal add() connects, so refreshing the tick here
    // does not switch the wrapping. With no document open the tick stays as it was.
    connect(m_menu, &QMenu::aboutToShow, this, [this] {
        if (TMainChildForm *doc = document())
            Action("MenuItemEditWordwrap")->setChecked(doc->EditMemo->wordWrap());
    });
    connect(form->Documents, &TDocumentTabs::DocumentCountChanged, this,
            &TEditMenu::updateStates);
    // The signal reports only later changes, so the starting state has to be set once by hand.
    updateStates();
    // Going to a bookmark, the next one or clearing them needs one set.
    form->AddCommandStateHandler([this] {
        // A null editor stands for no document and makes every test below false, which disables
        // all the actions handled here that belong to the main window.
        const EditorControl *editor = document() ? document()->EditMemo : nullptr;
        bool any = false;
        for (int n = 0; n < 10; ++n) {
            // A negative line means the bookmark is not set. With only bookmarks 2 and 5 set, "G2"
            // and "G5" are enabled, the other eight are disabled along with their Ctrl+digit keys,
            // and any ends up true, which enables the next and previous commands.
            const bool set = editor && editor->bookmarkLine(n) >= 0;
            m_goto[n]->setEnabled(set);
            any = any || set;
        }
        for (const char *name :
             {"btnBookmarkNext", "btnBookmarkPrev", "btn_bookmark_next", "btn_bookmark_prev"})
            Action(name)->setEnabled(any);
        // This action belongs to the document's own commands, not to the main window, so it is
        // looked up there and only when such commands exist.
        if (TEditCommands *c = commands())
            c->Action(QStringLiteral("btnClearBookmarks"))->setEnabled(any);
        // The selection's case needs a selection.
        const bool selection = editor && editor->hasSelection();
        for (const char *name : {"MenuItemEditCaseSelUppercase", "MenuItemEditCaseSelLowercase",
                                 "MenuItemEditCapFirstLetterSel"})
            Action(name)->setEnabled(selection);
    });
}

// Searches only the main window's direct children, so an action of the same name deeper in the
// object tree is not matched. An unknown name gives null.
QAction *TEditMenu::Action(const char *name) const
{
    return m_form->findChild<QAction *>(QLatin1String(name), Qt::FindDirectChildrenOnly);
}

// AddAction gets no callback; the member function is connected here with this object as receiver,
// so the connection ends with it. A null menu leaves the action unplaced, for the caller to put on
// a toolbar.
QAction *TEditMenu::add(QMenu *menu, const char *name, const QString &caption,
                        void (TEditMenu::*run)(), const QKeySequence &key)
{
    QAction *action = m_form->AddAction({}, QLatin1String(name), caption, key, nullptr);
    connect(action, &QAction::triggered, this, run);
    if (menu)
        menu->addAction(action);
    m_documentCommands << action;
    return action;
}

// Counterpart of add() for commands that live in TEditCommands. The target is resolved when the
// action is triggered, so one action serves whichever document is active then, and nothing happens
// if that yields no commands.
QAction *TEditMenu::addForward(QMenu *menu, const char *name, const QString &caption,
                               std::function<void(TEditCommands *)> run, const QKeySequence &key)
{
    QAction *action = m_form->AddAction({}, QLatin1String(name), caption, key, nullptr);
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] {
        if (TEditCommands *c = commands())
            run(c);
    });
    if (menu)
        menu->addAction(action);
    m_documentCommands << action;
    return action;
}

// Null when no document is active, so callers have to test the result before using it.
TMainChildForm *TEditMenu::document() const
{
    return m_form->ActiveDocument();
}

// Passes the document on untested, so this depends on Of() accepting null as well as a window
// without commands.
TEditCommands *TEditMenu::commands() const
{
    return TEditCommands::Of(document());
}

// The order matters: the blanket switch enables every collected action, including Undo with
// nothing to undo, and the document then corrects the finer states. The other way round, the
// blanket switch would overwrite them.
void TEditMenu::updateStates()
{
    // The document keeps the finer states (undo, selection, clipboard) itself.
    const bool open = document() != nullptr;
    for (QAction *action : std::as_const(m_documentCommands))
        action->setEnabled(open);
    if (TMainChildForm *doc = document())
        doc->UpdateMainWindow();
}

// Matches items to bookmarks by position, which holds because bookmarkMenu adds them in the order
// 0 to 9; an item inserted in front would shift them all. With bookmarks 1 and 4 set, the toggle
// menu still lists all ten and ticks those two, while the go-to menu shows only those two.
void TEditMenu::fillBookmarkMenu(QMenu *menu, bool toggle)
{
    const EditorControl *editor = document() ? document()->EditMemo : nullptr;
    const QList<QAction *> items = menu->actions();
    for (int n = 0; n < items.size() && n < 10; ++n) {
        const bool set = editor && editor->bookmarkLine(n) >= 0;
        if (toggle)
            items[n]->setChecked(set);
        else
            items[n]->setVisible(set);
    }
}

void TEditMenu::undo()
{
    // The commands follow at once: an undo that leaves the text modified changes no
    // other state that would enable Redo.
    if (TMainChildForm *doc = document()) {
        doc->EditMemo->undo();
        doc->UpdateMainWindow();
    }
}

void TEditMenu::undoAndUpdate()
{
    if (TMainChildForm *doc = document()) {
        doc->EditMemo->undo();
        doc->UpdateMainWindow();
    }
}

void TEditMenu::redo()
{
    if (TMainChildForm *doc = document()) {
        doc->EditMemo->redo();
        doc->UpdateMainWindow();
    }
}

void TEditMenu::cut()
{
    if (TMainChildForm *doc = document())
        doc->EditMemo->cut();
}

void TEditMenu::copy()
{
    if (TMainChildForm *doc = document())
        doc->EditMemo->copy();
}

void TEditMenu::paste()
{
    if (TMainChildForm *doc = document())
        doc->EditMemo->paste();
}

void TEditMenu::selectAll()
{
    if (TMainChildForm *doc = document())
        doc->EditMemo->selectAll(true);
}

// Asks the editor for the present state and sets the opposite, instead of using the action's tick,
// which may be out of date when the command is run by its key without opening the menu.
void TEditMenu::wordwrap()
{
    if (TEditCommands *c = commands())
        c->SetWordWrap(!document()->EditMemo->wordWrap());
}

// Scintilla removes the whole line holding the caret together with its line break, whatever the
// caret's column.
void TEditMenu::deleteLine()
{
    if (TMainChildForm *doc = document())
        doc->EditMemo->SendScintilla(QsciScintillaBase::SCI_LINEDELETE);
}

void TEditMenu::deleteEndOfLine()
{
    TMainChildForm *doc = document();
    if (!doc)
        return;
    EditorControl *e = doc->EditMemo;
    const long caret = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // This position lies before the line break characters, so a caret standing there has no text
    // to its right. For a line running from 100 to 110, a caret at 104 deletes the six bytes up to
    // 110 and keeps the break, while a caret at 110 only brings up the status message.
    const long lineEnd =
        e->SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION,
                         e->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret));
    if (caret >= lineEnd) {
        m_form->ShowStatusText(
            QStringLiteral("There is nothing after the caret on the line to delete."));
        return;
    }
    e->SendScintilla(QsciScintillaBase::SCI_DELLINERIGHT);
}

void TEditMenu::autoCorrect()
{
    if (TMainChildForm *doc = document())
        doc->actAutoCorrectAll();
}

void TEditMenu::count()
{
    if (TEditCommands *c = commands())
        c->Count();
}
