/*
 * Sets up the window's toolbars, the two menus that switch them, their saved placement and the
 * keyboard shortcuts of all named commands. Work hangs on steps of the main form: the layout is
 * loaded and shortcuts are applied when toolbars are created, placement is repeated once the dock
 * panels are shown, and all is saved at closing. m_layout is the shared state: it holds placement
 * as well as the user's own keys, and SaveLayout writes both. Rows too long for the window are
 * broken up by a deferred pass that each resize or show asks for.
 */
#include "app/ui/toolbars.h"

#include "app/api/mainwindowhost.h"
#include "app/mainformcore.h"
#include "app/shortcuttable.h"
#include "app/ui/commandicons.h"
#include "app/ui/dlgcustomize.h"
#include "base/programfolders.h"

#include <QAction>
#include <QHash>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace {
// The name is the toolbar's object name and ties together the table, the menu items and the saved
// layout; the captions are only for display.
struct ToolbarInfo
{
    const char *name;
    const char *caption;
    const char *menuItem;  // in "View > Toolbars"; nullptr: none
    const char *popupItem; // in the toolbars' context menu; nullptr: none
    // Replaces the caption in both menus when set: "ToolbarWebSearch" has the title "Web" but its
    // items read "Web Search".
    const char *itemCaption;
    // The state at first start; a saved entry of the same name overrides it in applyPlacement.
    bool shown;
};

constexpr ToolbarInfo kToolbars[] = {
    {"ToolbarEditor", "Editor", "btnEditor", nullptr, nullptr, true},
    {"ToolbarStandard", "File", "MenuItemOptionsToolbarStandard", "btn_item_toolbar_standard",
     nullptr, true},
    {"ToolbarClipboard", "Clipboard", "MenuItemOptionsToolbarClipboard",
     "btn_item_toolbar_clipboard", nullptr, true},
    {"ToolbarSearch", "Find", "MenuItemOptionsToolbarSearch", "btn_item_toolbar_search", nullptr,
     true},
    {"ToolbarPHP", "PHP", "MenuItemOptionsToolbarPHP", "btn_item_toolbar_php", nullptr, true},
    {"ToolbarHTML", "HTML", "MenuItemOptionsToolbarHTML", "btn_item_toolbar_html", nullptr, true},
    {"ToolbarForms", "Forms", "MenuItemOptionsToolbarForms", "btn_item_toolbar_forms", nullptr,
     false},
    {"ToolbarFormat", "Format", "MenuItemOptionsToolbarFormat", "btn_item_toolbar_format", nullptr,
     false},
    {"ToolbarParagraph", "Paragraph", "MenuItemOptionsToolbarParagraph",
     "btn_item_toolbar_paragraph", nullptr, false},
    {"ToolbarDeclarations", "Declarations", "MenuItemOptionsToolbarNavigation",
     "btn_item_toolbar_navigation", nullptr, true},
    {"ToolbarWin", "Window", "MenuItemOptionsToolbarWindow", "btn_item_toolbar_window", nullptr,
     true},
    {"ToolbarWebSearch", "Web", "MenuItemOptionsToolbarWebSearch", "btn_item_toolbar_websearch",
     "Web Search", true},
    {"ToolbarBookmarks", "Bookmarks", "MenuItemOptionsToolbarBookmarks",
     "btn_item_toolbar_bookmarks", nullptr, true},
    {"ToolbarJumpHistory", "Jump History", "MenuItemOptionsToolbarJumpHistory",
     "btn_item_toolbar_jumphistory", nullptr, true},
    {"tbXdebug", "Debug", nullptr, "btn_item_toolbar_debug", nullptr, true},
};

// Name of the dynamic property in which a menu item carries the object name of the toolbar it
// switches.
const char *const kToolbarOfItem = "velmoraToolbar";

Qt::ToolBarArea toQt(TToolbarLayoutFile::Area area)
{
    switch (area) {
    case TToolbarLayoutFile::Area::Bottom:
        return Qt::BottomToolBarArea;
    case TToolbarLayoutFile::Area::Left:
        return Qt::LeftToolBarArea;
    case TToolbarLayoutFile::Area::Right:
        return Qt::RightToolBarArea;
    case TToolbarLayoutFile::Area::Top:
        break;
    }
    return Qt::TopToolBarArea;
}

TToolbarLayoutFile::Area fromQt(Qt::ToolBarArea area)
{
    switch (area) {
    case Qt::BottomToolBarArea:
        return TToolbarLayoutFile::Area::Bottom;
    case Qt::LeftToolBarArea:
        return TToolbarLayoutFile::Area::Left;
    case Qt::RightToolBarArea:
        return TToolbarLayoutFile::Area::Right;
    // Whatever is not bottom, left or right counts as top, including a toolbar that has no area in
    // the window.
    default:
        return TToolbarLayoutFile::Area::Top;
    }
}

// Keys bound to one widget (an editor's own commands) cannot clash with the
// window's commands.
bool isWindowCommand(const QAction *action)
{
    return action->shortcutContext() == Qt::WindowShortcut ||
           action->shortcutContext() == Qt::ApplicationShortcut;
}

// Works on its own copy of the text: "&Toolbars" becomes "Toolbars" and "Customize..." becomes
// "Customize".
QString plainCaption(QString text)
{
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    return text;
}
} // namespace

// Makes the toolbars and menus at once but leaves layout, icons and shortcuts to the step
// handlers, by when the commands of other parts can exist too.
TToolbars::TToolbars(QMainWindow *window, IMainWindowHost &host, QMenu *viewMenu,
                     TMainFormCore &core)
    : QObject(window)
    , m_window(window)
    , m_host(host)
{
    m_menu = viewMenu->addMenu(QStringLiteral("&Toolbars"));
    m_menu->setObjectName(QStringLiteral("MenuItemViewToolbars"));
    m_popup = new QMenu(window);
    m_popup->setObjectName(QStringLiteral("PopupToolbars"));
    for (const ToolbarInfo &info : kToolbars) {
        QToolBar *toolbar = host.Toolbar(QLatin1String(info.name), QLatin1String(info.caption));
        toolbar->setWindowTitle(QLatin1String(info.caption));
        if (!info.shown)
            toolbar->hide();
        const QString caption = QLatin1String(info.itemCaption ? info.itemCaption : info.caption);
        for (auto [menu, name] :
             {std::pair{m_menu, info.menuItem}, std::pair{m_popup, info.popupItem}}) {
            if (!name)
                continue;
            QAction *item = menu->addAction(caption);
            item->setObjectName(QLatin1String(name));
            item->setCheckable(true);
            item->setProperty(kToolbarOfItem, QLatin1String(info.name));
            // The toolbar is looked up at each click, so one that is gone makes the click do
            // nothing. isHidden is tested because isVisible is also false while the window itself
            // is not shown.
            connect(item, &QAction::triggered, this, [this, item] {
                if (QToolBar *t = Toolbar(item->property(kToolbarOfItem).toString()))
                    t->setVisible(t->isHidden());
            });
        }
    }
    m_popup->addSeparator();
    QAction *customize = m_popup->addAction(QStringLiteral("Customize..."));
    customize->setObjectName(QStringLiteral("btnCustomize"));
    connect(customize, &QAction::triggered, this, &TToolbars::Customize);
    m_menu->addSeparator();
    QAction *customizer = m_menu->addAction(QStringLiteral("Customizer..."));
    customizer->setObjectName(QStringLiteral("btnCustomizer"));
    connect(customizer, &QAction::triggered, this, &TToolbars::Customize);
    // Toolbars can change without these items, so the marks are taken from the real state each
    // time a menu opens.
    for (QMenu *menu : {m_menu, m_popup})
        connect(menu, &QMenu::aboutToShow, this, [this, menu] { UpdateToggles(menu); });

    // Icons of the desktop's size for menus, small ones on the buttons: the
    // default toolbars then fit a laptop screen in two rows.
    window->setIconSize(CommandIcons::ToolbarIconSize());
    // The order counts: LoadLayout reads the user's keys into m_layout, and aSetShortcut takes
    // them from there.
    core.AddStepHandler(TMainFormStep::CreateToolbars, [this] {
        CommandIcons::Apply(m_window);
        LoadLayout();
        aSetShortcut();
    });
    // The dock layout carries toolbar positions of its own; this file decides.
    core.AddStepHandler(TMainFormStep::ShowDockPanels, [this] {
        // Panels made their toolbars by now.
        CommandIcons::Apply(m_window);
        // Without a layout file the toolbars keep the places they were given at creation.
        if (m_layoutLoaded)
            applyPlacement();
        scheduleWrap();
    });
    window->installEventFilter(this);
    core.AddStepHandler(TMainFormStep::CloseToolbars, [this] { SaveLayout(); });
}

// Looks at the window's direct children only, so a toolbar of the same name inside a panel is not
// found. Gives nullptr when there is none.
QToolBar *TToolbars::Toolbar(const QString &name) const
{
    return m_window->findChild<QToolBar *>(name, Qt::FindDirectChildrenOnly);
}

QMenu *TToolbars::CreatePopupMenu(QWidget *parent)
{
    // The window deletes the menu it is given; the items stay ours.
    auto *menu = new QMenu(parent);
    menu->addActions(m_popup->actions());
    // Only the actions are shown in the new menu, so the aboutToShow of m_popup does not fire and
    // the marks must be refreshed here.
    UpdateToggles(m_popup);
    return menu;
}

void TToolbars::UpdateToggles(QMenu *menu)
{
    for (QAction *item : menu->actions())
        if (QToolBar *toolbar = Toolbar(item->property(kToolbarOfItem).toString()))
            item->setChecked(!toolbar->isHidden());
}

QString TToolbars::layoutPath() const
{
    return SettingsFolder + TToolbarLayoutFile::FileName();
}

void TToolbars::LoadLayout()
{
    // Without a settings folder nothing is read, and SaveLayout writes nothing either.
    if (SettingsFolder.isEmpty())
        return;
    m_layoutLoaded = m_layout.Read(layoutPath(), &StartupDamagedFiles());
    if (m_layoutLoaded)
        applyPlacement();
    // Searched for as a child because QMainWindow::statusBar() would create a bar where there is
    // none.
    if (QStatusBar *bar = m_window->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly))
        bar->setVisible(m_layout.StatusBar);
}

// Takes every toolbar with a saved entry out of the window and adds it again in saved order, since
// the order of adding decides the place. Entries without a toolbar are skipped, and toolbars
// without an entry stay where they are.
void TToolbars::applyPlacement()
{
    QList<std::pair<QToolBar *, TToolbarLayoutFile::Toolbar>> placed;
    for (const TToolbarLayoutFile::Toolbar &saved : m_layout.Toolbars)
        if (QToolBar *toolbar = Toolbar(saved.name))
            placed.append({toolbar, saved});
    for (const auto &[toolbar, saved] : placed) {
        // The break goes first, while the toolbar is still in the window to identify it; otherwise
        // the old row split would remain.
        if (m_window->toolBarBreak(toolbar))
            m_window->removeToolBarBreak(toolbar);
        m_window->removeToolBar(toolbar);
    }
    for (const auto &[toolbar, saved] : placed) {
        const Qt::ToolBarArea area = toQt(saved.area);
        // The break has to be added before the toolbar, which then starts the new row.
        if (saved.lineBreak)
            m_window->addToolBarBreak(area);
        m_window->addToolBar(area, toolbar);
        // removeToolBar also hid the toolbar, so visibility must be set after it is back.
        toolbar->setVisible(saved.visible);
    }
}

void TToolbars::SaveLayout()
{
    if (SettingsFolder.isEmpty())
        return;
    QList<QToolBar *> toolbars;
    // A toolbar without an object name could not be found again at loading and is left out.
    for (QToolBar *toolbar : m_window->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
        if (!toolbar->objectName().isEmpty())
            toolbars.append(toolbar);
    // In the order they sit: area, then row (or column), then along it.
    const auto key = [this](QToolBar *t) {
        const Qt::ToolBarArea area = m_window->toolBarArea(t);
        const QRect g = t->geometry();
        // In the side areas toolbars stack in columns, so x comes before y there. At the top,
        // toolbars at (0,0), (200,0) and (0,30) get the keys (0,0), (0,200) and (30,0) within
        // their area, which is the order they are read in.
        const bool across = area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea;
        return std::tuple(int(fromQt(area)), across ? g.x() : g.y(), across ? g.y() : g.x());
    };
    std::stable_sort(toolbars.begin(), toolbars.end(),
                     [&key](QToolBar *a, QToolBar *b) { return key(a) < key(b); });
    // Only the toolbar list is rebuilt; shortcuts and the editor toolbar's place stay in m_layout
    // and are written along with it.
    m_layout.Toolbars.clear();
    for (QToolBar *toolbar : toolbars)
        m_layout.Toolbars.append({toolbar->objectName(), !toolbar->isHidden(),
                                  fromQt(m_window->toolBarArea(toolbar)),
                                  m_window->toolBarBreak(toolbar)});
    if (QStatusBar *bar = m_window->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly))
        m_layout.StatusBar = !bar->isHidden();
    m_layout.Write(layoutPath());
}

bool TToolbars::EditorToolbarAtBottom() const
{
    return m_layout.EditorToolbar == TToolbarLayoutFile::Area::Bottom;
}

// Writes the file at once instead of waiting for the closing step.
void TToolbars::KeepEditorToolbarPlace(bool bottom)
{
    m_layout.EditorToolbar =
        bottom ? TToolbarLayoutFile::Area::Bottom : TToolbarLayoutFile::Area::Top;
    SaveLayout();
}

// Collects the named window commands, each action once. The order is a rule others rely on:
// aSetShortcut gives a contested key to the action that comes first here.
QList<QAction *> TToolbars::commandItems() const
{
    // One walk over the window's objects: a search by name for each of the
    // table's hundreds of items made the start slow.
    const QList<QAction *> all = m_window->findChildren<QAction *>();
    // Several actions can share one object name, so each name maps to a list.
    QHash<QString, QList<QAction *>> named;
    for (QAction *action : all)
        if (!action->objectName().isEmpty())
            named[action->objectName()].append(action);
    QList<QAction *> items;
    // Keeps an action from being listed twice, whether the table names its item again or the
    // second loop meets it.
    QSet<QAction *> seen;
    // The table's items first, in its order, then every other named command.
    for (const TShortcutTable::Pair &pair : TShortcutTable::Pairs())
        for (QAction *action : named.value(QLatin1String(pair.item)))
            if (!action->menu() && !seen.contains(action) && isWindowCommand(action)) {
                items.append(action);
                seen.insert(action);
            }
    for (QAction *action : all)
        if (!action->objectName().isEmpty() && !action->isSeparator() && !action->menu() &&
            !seen.contains(action) && isWindowCommand(action)) {
            items.append(action);
            seen.insert(action);
        }
    return items;
}

void TToolbars::rememberDefaults()
{
    rememberDefaults(commandItems());
}

// Records the keys the actions were created with. It must see an action before aSetShortcut
// changes its key, or a user's key would be taken for the default.
void TToolbars::rememberDefaults(const QList<QAction *> &items)
{
    for (QAction *action : items) {
        // An action gone since leaves its entry empty, so one made later at the
        // same address counts as new.
        QPointer<QAction> &seen = m_defaultsSeen[action];
        // Already recorded: its present key may be the user's, so it is not looked at again.
        if (seen == action)
            continue;
        seen = action;
        // Several items can stand for one command; the first that has a key supplies the default,
        // and later ones do not replace it.
        const QString command = TShortcutTable::CommandOf(action->objectName());
        if (!action->shortcut().isEmpty() && m_defaults.value(command).isEmpty())
            m_defaults.insert(command, action->shortcut());
    }
}

QKeySequence TToolbars::DefaultKey(const QString &command) const
{
    return m_defaults.value(command);
}

// A stored entry wins even when it is empty: an empty text means the user removed the key, while a
// missing entry means the default applies.
QKeySequence TToolbars::CommandKey(const QString &command) const
{
    const auto it = m_layout.Shortcuts.constFind(command);
    if (it != m_layout.Shortcuts.cend())
        return QKeySequence::fromString(*it, QKeySequence::PortableText);
    return DefaultKey(command);
}

void TToolbars::SetCommandKey(const QString &command, const QKeySequence &key)
{
    // Brings the defaults up to date first, because the comparison below depends on them.
    rememberDefaults();
    // A key equal to the default is kept as no entry at all, so only real changes are stored. If
    // the default is Ctrl+S, setting Ctrl+S drops the entry and setting no key stores an empty
    // text.
    if (key == DefaultKey(command))
        m_layout.Shortcuts.remove(command);
    else
        m_layout.Shortcuts.insert(command, key.toString(QKeySequence::PortableText));
    aSetShortcut();
}

void TToolbars::ResetKeys()
{
    m_layout.Shortcuts.clear();
    aSetShortcut();
}

// Lists each command once, though several items may stand for it, and leaves out actions without a
// text.
QStringList TToolbars::Commands() const
{
    QStringList commands;
    for (QAction *action : commandItems()) {
        const QString command = TShortcutTable::CommandOf(action->objectName());
        if (!action->text().isEmpty() && !commands.contains(command))
            commands << command;
    }
    return commands;
}

// Tries actions named after the command, then the items the table gives for it, and falls back to
// the command's own name. A text equal to that name is no real caption and is passed over.
QString TToolbars::CommandCaption(const QString &command) const
{
    // A command registered under its own name carries its full caption; the
    // menu items standing for it may show a shorter one.
    for (QAction *action : m_window->findChildren<QAction *>(command))
        if (!action->text().isEmpty() && action->text() != command && !action->menu())
            return plainCaption(action->text());
    for (const QString &item : TShortcutTable::ItemsOf(command))
        for (QAction *action : m_window->findChildren<QAction *>(item))
            if (!action->text().isEmpty())
                return plainCaption(action->text());
    return command;
}

// Compares the keys in force, the user's before the defaults. except leaves out the command being
// edited, so that it does not clash with itself; an empty key clashes with nothing.
QString TToolbars::CommandWithKey(const QKeySequence &key, const QString &except) const
{
    if (key.isEmpty())
        return {};
    for (const QString &command : Commands())
        if (command != except && CommandKey(command) == key)
            return command;
    return {};
}

// Gives every command item its key in force. The defaults are recorded first, since this is where
// the original keys get overwritten.
void TToolbars::aSetShortcut()
{
    const QList<QAction *> items = commandItems();
    rememberDefaults(items);
    QHash<QString, QAction *> taken;
    for (QAction *action : items) {
        const QKeySequence key = CommandKey(TShortcutTable::CommandOf(action->objectName()));
        const QString text = key.toString(QKeySequence::PortableText);
        // Qt treats a key shared by two active actions as ambiguous and triggers neither. If two
        // items both want Ctrl+S, the first keeps it and the second is cleared.
        if (!key.isEmpty() && taken.contains(text)) {
            action->setShortcut({});
            continue;
        }
        if (action->shortcut() != key)
            action->setShortcut(key);
        if (!key.isEmpty())
            taken.insert(text, action);
    }
    emit ShortcutsApplied();
}

// The keys are applied again however the dialog was closed; its result is not looked at.
void TToolbars::Customize()
{
    TDlgCustomize dialog(this, m_window);
    dialog.exec();
    aSetShortcut();
}

// Only listens: the event is passed on to the base class and never held back.
bool TToolbars::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        scheduleWrap();
    return QObject::eventFilter(watched, event);
}

void TToolbars::scheduleWrap()
{
    // After the window's layout has placed the toolbars at the new width.
    if (m_wrapPending)
        return;
    // Many resize events before the next turn of the event loop lead to a single pass.
    m_wrapPending = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the pass, because WrapRows may ask for another one and would otherwise be
        // ignored.
        m_wrapPending = false;
        WrapRows();
    });
}

void TToolbars::WrapRows()
{
    // Positions mean nothing yet in a window that is not shown; its Show event asks for a new
    // pass.
    if (!m_window->isVisible())
        return;
    // Completes any pending layout, so the y values that tell the rows apart are current.
    if (m_window->layout())
        m_window->layout()->activate();
    QList<QToolBar *> toolbars;
    for (QToolBar *toolbar : m_window->findChildren<QToolBar *>(Qt::FindDirectChildrenOnly))
        if (toolbar->isVisible() && !toolbar->isFloating() &&
            m_window->toolBarArea(toolbar) == Qt::TopToolBarArea)
            toolbars.append(toolbar);
    std::stable_sort(toolbars.begin(), toolbars.end(), [](QToolBar *a, QToolBar *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    // A row that cannot show all its toolbars whole breaks before the first that
    // does not fit; rows are never joined, so the user's own rows stay.
    const QMargins margins =
        m_window->layout() ? m_window->layout()->contentsMargins() : QMargins();
    const int available = m_window->width() - margins.left() - margins.right();
    int used = 0;
    int lastY = -1;
    bool changed = false;
    for (QToolBar *toolbar : toolbars) {
        // A new row starts at another height or at an existing break. The break test also covers
        // one whose row has not been laid out yet.
        if (toolbar->y() != lastY || m_window->toolBarBreak(toolbar)) {
            used = 0;
            lastY = toolbar->y();
        }
        // The size hint is the full width; the actual width may already be squeezed.
        const int width = toolbar->sizeHint().width();
        // With 1000 available and widths of 400, 400 and 300, the sum stands at 800 and 1100 would
        // not fit, so the third toolbar starts a row with 300 used. Testing used > 0 leaves a
        // toolbar wider than the window alone in its row instead of breaking before it again and
        // again.
        if (used > 0 && used + width > available) {
            m_window->insertToolBarBreak(toolbar);
            used = 0;
            // Asks for another pass; the passes end once one adds no break.
            changed = true;
        }
        used += width;
    }
    // The rows moved: the next rows are measured again where they now sit.
    if (changed)
        scheduleWrap();
}
