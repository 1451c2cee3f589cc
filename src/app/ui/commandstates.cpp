/*
 * Switches the window's commands on and off as documents open, close and change.
 * UpdateCommandStates sets the broad state by object name from the number of documents; Refresh
 * then runs the registered handlers, which can set finer states on top. Requests through Schedule
 * are gathered into one Refresh after the current event, or served sooner by Flush when a menu
 * opens or a key is pressed. While no document is open, the items of switched-off menus are held
 * back, and they are released before the handlers next run with a document.
 */
#include "app/ui/commandstates.h"

#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTimer>

// The constructor itself touches neither the document tabs nor the menus; that work is put into
// two steps of the form's start, CreateEnd for the tabs and ShowPanels for the commands.
TCommandStates::TCommandStates(TMainForm *form)
    : QObject(form)
    , m_form(form)
{
    setObjectName(QStringLiteral("CommandStates"));
    // The action lets other code ask for an update by name. It carries no count, so -1 has the
    // number read from the tabs.
    connect(m_form->Action(QStringLiteral("UpdateCommandStates")), &QAction::triggered, this,
            [this] { UpdateCommandStates(-1); });
    // After the window's own menus have followed the documents, so that the
    // handlers' finer states stand.
    form->AddStepHandler(TMainFormStep::CreateEnd, [this] {
        // The broad states are set first, from the count the signal brings; then the connections
        // move to the document that is now active.
        connect(m_form->Documents, &TDocumentTabs::DocumentCountChanged, this, [this](int count) {
            UpdateCommandStates(count);
            followActiveDocument();
        });
        connect(m_form->Documents, &QTabWidget::currentChanged, this,
                &TCommandStates::followActiveDocument);
    });
    // The commands exist once every part has registered its own.
    form->AddStepHandler(TMainFormStep::ShowPanels, [this] {
        // Connected before the first update, so that what the update does to the items already
        // reaches the title.
        if (auto *paragraph = m_form->findChild<QMenu *>(QStringLiteral("Menu_Paragraph")))
            titleFollowsItems(paragraph);
        UpdateCommandStates(-1);
        // A menu shows what its commands would do now.
        for (QAction *title : m_form->menuBar()->actions())
            if (QMenu *menu = title->menu())
                connect(menu, &QMenu::aboutToShow, this, &TCommandStates::Flush);
    });
    // The override event goes to whichever widget has the focus; a filter on the application sees
    // it before that widget does.
    qApp->installEventFilter(this);
}

void TCommandStates::AddHandler(std::function<void()> handler)
{
    // Handlers run in the order they were added, so where two set the same command the later one
    // decides. What a handler captures has to stay valid for as long as it can be called. The
    // request below gives the new handler its first run.
    m_handlers.push_back(std::move(handler));
    Schedule();
}

void TCommandStates::Schedule()
{
    // The first request sets the flag and starts the timer, and further ones return here: three
    // selection changes within one event lead to one run.
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, this, &TCommandStates::Flush);
}

void TCommandStates::Flush()
{
    // The timer ends here as well. If a menu or a key has already had the states brought up to
    // date, the flag is clear when the timer fires and nothing runs twice.
    if (m_pending)
        Refresh();
}

void TCommandStates::Refresh()
{
    // Asked again by a handler: once more after this event.
    if (m_running) {
        m_pending = true;
        return;
    }
    m_running = true;
    // Cleared before the handlers run, so that a request made by one of them can be told from the
    // request now being served.
    m_pending = false;
    const bool documents = !m_form->Documents->Documents().empty();
    // Items come back before the handlers run, so a handler can switch one off again. Without
    // documents the order is reversed: items are held back after the handlers, which overrules a
    // handler that has just switched one on.
    if (documents)
        releaseMenuItems();
    // A handler may add another.
    for (std::size_t i = 0; i < m_handlers.size(); ++i)
        m_handlers[i]();
    if (!documents)
        holdBackMenuItems();
    m_running = false;
    // A nested Refresh sets the flag without starting a timer. It has to be cleared first, because
    // Schedule returns at once while it is set. If a handler used Schedule itself, a second timer
    // results, and the later one finds nothing waiting.
    if (m_pending) {
        m_pending = false;
        Schedule();
    }
}

// Passes the event on in either case; it only brings the states up to date before the key is
// matched with a shortcut. A selection followed at once by a key would otherwise meet the
// commands' old states.
bool TCommandStates::eventFilter(QObject *watched, QEvent *event)
{
    // A key asks here before any command takes it.
    if (event->type() == QEvent::ShortcutOverride && m_pending)
        Flush();
    return QObject::eventFilter(watched, event);
}

void TCommandStates::followActiveDocument()
{
    TMainChildForm *active = m_form->Documents->ActiveDocument();
    if (active != m_followed) {
        // Only the connections made here are cut, so others between the document and this object
        // stay. For a document that is already gone, disconnect just returns false.
        for (const QMetaObject::Connection &c : std::as_const(m_followedConnections))
            disconnect(c);
        m_followedConnections.clear();
        m_followed = active;
        // A selection changes with every step of a drag: the states follow once the
        // step has been handled (or a key asks first).
        if (active) {
            // A selection change only asks for a refresh, while a state change of the document
            // refreshes at once. With no active document nothing is connected.
            m_followedConnections
                << connect(active->EditMemo, &QsciScintilla::selectionChanged, this,
                           &TCommandStates::Schedule)
                << connect(active, &TMainChildForm::StateChanged, this, &TCommandStates::Refresh);
        }
    }
    // Runs even when the active document is the same as before.
    Refresh();
}

// The Edit, PHP and Window menus are "MenuItemEdit", "MenuItemPHP" and "MenuWindow" here.
const QStringList &TCommandStates::DocumentCommands()
{
    // These need at least one open document. A name may stand for an action, a menu or a widget,
    // and setEnabled tells them apart; a name that no object bears has no effect. Menus listed
    // here also have their items held back while they are off.
    static const QStringList names = {"itemSaveAs",
                                      "MenuItemFileRename",
                                      "ItemCB",
                                      "btn_tile_h_document",
                                      "btn_tile_v_document",
                                      "btn_cascade_document",
                                      "btn_arrange_document",
                                      "btnSyntax",
                                      "btnGit",
                                      "btnPhpDocTags",
                                      "Menu_Smarty",
                                      "Menu_JS",
                                      "btnHtmlITidy",
                                      "btn_toolbar_declaration_next",
                                      "btn_toolbar_declaration_previous",
                                      "btn_toolbar_declaration_file",
                                      "btnGotoDeclaration",
                                      "btnWebSearch",
                                      "btn_bookmark_toogle",
                                      "btn_bookmark_goto",
                                      "btn_bookmark_prev",
                                      "btn_bookmark_next",
                                      "btnCode",
                                      "btnDebug",
                                      "btnRun",
                                      "btnLocal",
                                      "btnHighlighters",
                                      "ItemIndent",
                                      "ItemUnIndent",
                                      "ClassList",
                                      "FunctionList",
                                      "tbRun",
                                      "tbRun2",
                                      "btn_xdebug_debug_with_parameters",
                                      "btn_xdebug_run_to_cursor",
                                      "btn_xdebug_run_to_cursor2",
                                      "btn_xdebug_toogle_breakpoint",
                                      "btn_xdebug_toogle_breakpoint2",
                                      "btn_xdebug_add_watch",
                                      "btn_xdebug_add_watch2",
                                      "btn_xdebug_proffiling",
                                      "btn_xdebug_proffiling2",
                                      "btn_SyntaxCheck",
                                      "btn_SyntaxCheck2",
                                      "ItemPrint",
                                      "acSearchNext",
                                      "acSearchPrev",
                                      "MenuItemFileSaveAs",
                                      "MenuItemFileClose",
                                      "MenuItemFileCloseAll",
                                      "MenuItemFilePrint",
                                      "MenuItemFilePrinterSetup",
                                      "MenuItemFileExportHTML",
                                      "MenuItemFileExportRTF",
                                      "MenuItemFileExportLATEX",
                                      "MenuItemFileRevert",
                                      "MenuItemFileFileFormat",
                                      "MenuItemFileFileEncoding",
                                      "MenuItemEdit",
                                      "MenuItemPHP",
                                      "MenuItemRunDebug",
                                      "MenuItemRunDebugParameters",
                                      "btnCase",
                                      "MenuItemEditSelectBrace",
                                      "MenuItemEditJumpBrace",
                                      "MenuItemEditRemoveEmptyLines",
                                      "btn_dateandtime",
                                      "MenuWindow",
                                      "Menu_CSS",
                                      "ItemPHPStructure",
                                      "ItemPHPphpDoc",
                                      "ItemPHPInsert",
                                      "ItemPHPVar",
                                      "ItemHTMLPHP",
                                      "ItemHTMLPHPCommentAll",
                                      "ItemLink",
                                      "ItemImage",
                                      "ItemTable",
                                      "ItemList",
                                      "ItemLayer",
                                      "FormatOptions",
                                      "FontBox",
                                      "ItemBold",
                                      "ItemItalic",
                                      "ItemUnderline",
                                      "ItemLeft",
                                      "ItemCenter",
                                      "ItemRight",
                                      "ItemJustify",
                                      "ItemParagraph",
                                      "ItemFont",
                                      "bColorButton",
                                      "ItemForm",
                                      "ItemTextbox",
                                      "ItemTextarea",
                                      "ItemPassword",
                                      "ItemButton",
                                      "ItemSubmit",
                                      "ItemReset",
                                      "ItemImageButton",
                                      "ItemRadiobutton",
                                      "ItemCheckbox",
                                      "ItemCombobox",
                                      "ItemFileUpload",
                                      "ItemHidden",
                                      "Menu_Format",
                                      "Menu_HTML",
                                      "SearchList"};
    return names;
}

const QStringList &TCommandStates::ViewCommands()
{
    // View > Page View and View > Editor.
    static const QStringList names = {"MenuItemPageView", "btnSubEditor"};
    return names;
}

// UpdateCommandStates only switches these off, when no document is open. It does not switch them
// on, since an open document alone does not tell whether there is something to undo or save.
const QStringList &TCommandStates::EditingCommands()
{
    static const QStringList names = {"ItemSave", "MenuItemFileSave", "ItemUndo", "ItemRedo",
                                      "ItemCut",  "ItemCopy",         "ItemPaste"};
    return names;
}

void TCommandStates::holdBackMenuItems()
{
    // A menu that is off would still give its items' keys: each item is off with it,
    // and goes back on with the menu.
    std::function<void(QMenu *)> hold = [&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            // A submenu's title keeps its state, and its items are visited even if that title is
            // off already.
            if (QMenu *sub = action->menu())
                hold(sub);
            else if (!action->isSeparator() && action->isEnabled()) {
                // Only items that were on are recorded. With Undo on and Redo off, just Undo
                // enters the list, so releasing it later does not switch on Redo. A second call
                // finds held items off and does not record them again.
                action->setEnabled(false);
                m_heldBack << action;
            }
        }
    };
    // Menus that have been destroyed or are switched on are passed over.
    for (const QPointer<QMenu> &menu : std::as_const(m_documentMenus))
        if (menu && !menu->menuAction()->isEnabled())
            hold(menu);
}

void TCommandStates::releaseMenuItems()
{
    // Switches the recorded items on whatever has happened to them since, which is why this must
    // come before the handlers. The list is emptied so that the next refresh does not do it again.
    for (const QPointer<QAction> &action : std::as_const(m_heldBack))
        if (action)
            action->setEnabled(true);
    m_heldBack.clear();
}

void TCommandStates::titleFollowsItems(QMenu *menu)
{
    // Whoever turns an item on or off, the title follows at once.
    const auto follow = [menu] {
        // One visible, enabled item that is not a separator is enough. A menu whose only enabled
        // item is hidden gets a disabled title.
        bool any = false;
        for (const QAction *action : menu->actions())
            any = any || (!action->isSeparator() && action->isVisible() && action->isEnabled());
        menu->menuAction()->setEnabled(any);
    };
    // The title's action is not among the menu's own actions, so switching it does not call this
    // again. Items added later are counted when another one changes, but their own changes are not
    // followed.
    for (QAction *action : menu->actions())
        connect(action, &QAction::changed, menu, follow);
    // No signal reports the state the items start with, so the title is set once by hand.
    follow();
}

void TCommandStates::setEnabled(const QList<QObject *> &objects, bool enabled)
{
    for (QObject *object : objects) {
        // A QMenu is a QWidget too and has to be tested before it: the title in the menu bar
        // follows the menu's action, not the widget. Objects of any other kind are ignored.
        if (auto *action = qobject_cast<QAction *>(object))
            action->setEnabled(enabled);
        else if (auto *menu = qobject_cast<QMenu *>(object))
            menu->menuAction()->setEnabled(enabled);
        else if (auto *widget = qobject_cast<QWidget *>(object))
            widget->setEnabled(enabled);
    }
}

void TCommandStates::UpdateCommandStates(int childCount)
{
    const int count = childCount >= 0 ? childCount : int(m_form->Documents->Documents().size());
    static const QStringList saveAll = {QStringLiteral("btn_save_all"),
                                        QStringLiteral("MenuItemFileSaveAll")};
    // The walk below keeps only objects named in this set. A further list used in this method has
    // to be added here as well, or its names would find no objects.
    static const QSet<QString> named = [] {
        QSet<QString> names(saveAll.cbegin(), saveAll.cend());
        for (const QStringList *list : {&DocumentCommands(), &ViewCommands(), &EditingCommands()})
            names.unite(QSet<QString>(list->cbegin(), list->cend()));
        return names;
    }();
    // One walk over the window's objects for all the names: a search by name walks
    // them all, and the window holds thousands.
    QHash<QString, QList<QObject *>> byName;
    for (QObject *object : m_form->findChildren<QObject *>()) {
        const QString name = object->objectName();
        if (!name.isEmpty() && named.contains(name))
            byName[name].append(object);
    }
    // These need two documents: a count of 1 leaves them off, 2 switches them on.
    for (const QString &name : saveAll)
        setEnabled(byName.value(name), count >= 2);
    // Has to be filled before the Refresh at the end, where holdBackMenuItems reads it.
    m_documentMenus.clear();
    for (const QStringList *list : {&DocumentCommands(), &ViewCommands()}) {
        for (const QString &name : *list) {
            const QList<QObject *> objects = byName.value(name);
            setEnabled(objects, count > 0);
            for (QObject *object : objects)
                if (auto *menu = qobject_cast<QMenu *>(object))
                    m_documentMenus << menu;
        }
    }
    if (count == 0) {
        for (const QString &name : EditingCommands())
            setEnabled(byName.value(name), false);
        m_form->setWindowTitle(m_form->Core().Caption());
    }
    // Has to come last: with a document open, the loop above has switched on every listed command,
    // including those a handler had off, and the handlers now set their finer states again.
    Refresh();
}
