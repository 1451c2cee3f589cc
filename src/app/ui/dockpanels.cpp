#include "app/ui/dockpanels.h"

#include "app/mainformcore.h"
#include "app/settings/docklayoutfile.h"
#include "app/ui/dockwindow.h"
#include "base/frmconstants.h"
#include "base/programfolders.h"
#include "platform/ui/captionkeys.h"
#include "platform/ui/emptylisttext.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QChildEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QTabBar>
#include <QTimer>

#include <algorithm>
#include <array>

namespace {
// A dock's title shows in its title bar, its tab and its menu item, which all take "&"
// for the mark of an access key: a caption's own "&" is shown as written.
QString dockTitle(QString caption)
{
    return caption.replace(QLatin1Char('&'), QLatin1String("&&"));
}

struct DockInfo
{
    const char *name;
    const char *caption;
    bool bottom; // output panels wait below the documents, the rest at the right
};

// In creation order: the main window's own panels, then the docks of the other
// parts that take part in the same layout.
constexpr DockInfo kDocks[] = {
    {"frmDockCodeExplorer", "Code Explorer", false},
    {"frmDockCodeLibraries", "Code Libraries", false},
    {"frmDockCodeSnippets", "Code Snippets", false},
    {"frmDockFileBrowser", "File Browser", false},
    {"frmDockProjects", "Projects", false},
    {"frmDockTemplates", "Templates", false},
    {"frmDockDatabaseConnections", "Database Connections", false},
    {"frmDockDB_1", "Database Management", true},
    {"frmDockFTP_1", "FTP/SFTP", false},
    {"frmDockTodo_1", "Todo", true},
    {"frmDockBug_1", "Bug", true},
    {"frmDockDebugPHP_1", "PHP", true},
    {"frmDockDebugPHPdoc_1", "phpDocumentor", true},
    {"frmDockDebugTidy", "HTML Tidy", true},
    {"frmDockHelp_1", "PHP Manual", true},
    {"frmDockProjectOverview_1", "Projects", false},
    {"frmDockFileSnapShots_1", "File Browser - Snapshots", false},
    {"frmDockInlineTodo_1", "File Todo", true},
    {"frmDockInlineBug_1", "File Bug", true},
    {"frmCodeInspector", "Code Inspector", false},
    {"frmSearchResults", "Search Results", true},
    {"frmVmWebSyntaxCheck", "Syntax Check", true},
    {"frmXdebugBreakpoints", "Breakpoints", true},
    {"frmXdebugCallStack", "Call Stack", true},
    {"frmXdebugEvaluate", "Evaluate", true},
    {"frmXdebugWatches", "Watches", true},
    {"frmXdebugContextVariables", "Context Variables", true},
    {"frmXdebugEventLog", "Event Log", true},
    {"frmProjectTodoBug", "Project Todo", true},
};

struct ItemInfo
{
    const char *item;
    const char *caption; // nullptr: the dock's caption
    const char *dock;
};

// The "Tool Panels" items in menu order.
constexpr ItemInfo kItems[] = {
    {"itemTabDocumentTreeview", nullptr, "frmDockCodeExplorer"},
    {"itemTabCodeLib", nullptr, "frmDockCodeLibraries"},
    {"itemTabSnippets", nullptr, "frmDockCodeSnippets"},
    {"itemTabFileBrowser", nullptr, "frmDockFileBrowser"},
    {"itemTabProject", "Project", "frmDockProjects"},
    {"itemTabTemplate", "Code Templates", "frmDockTemplates"},
    {"itemTabDB", nullptr, "frmDockDatabaseConnections"},
    {"itemTabCodeInspector", nullptr, "frmCodeInspector"},
    {nullptr, nullptr, nullptr},
    {"MenuItemViewToDo", "Todo Manager", "frmDockTodo_1"},
    {"MenuItemViewBug", "Bug Manager", "frmDockBug_1"},
    {"MenuItemViewDebug", "PHP", "frmDockDebugPHP_1"},
    {"MenuItemViewPHPManual", "Manuals", "frmDockHelp_1"},
    {"MenuItemViewFTP", "FTP Browser", "frmDockFTP_1"},
    {"MenuItemViewSearchResult", "Search Result", "frmSearchResults"},
    {"MenuItemViewDatabase", "phpMyAdmin", "frmDockDB_1"},
    {"MenuItemViewInsideToDo", nullptr, "frmDockInlineTodo_1"},
    {"MenuItemViewInsideBug", nullptr, "frmDockInlineBug_1"},
    {"MenuItemViewDebugDoc", "phpDocumentor", "frmDockDebugPHPdoc_1"},
    {"MenuItemViewDebugTidy", "Tidy", "frmDockDebugTidy"},
    {"MenuItemViewProjectsOverview", "Projects Overview", "frmDockProjectOverview_1"},
    {"MenuItemFileBrowserSnapshots", "Snapshots", "frmDockFileSnapShots_1"},
    {"MenuItemViewSyntaxCheck", nullptr, "frmVmWebSyntaxCheck"},
    {"MenuItemViewProjectToDo", nullptr, "frmProjectTodoBug"},
    {nullptr, nullptr, nullptr},
    {"MenuItemViewXdebugBreakpoints", nullptr, "frmXdebugBreakpoints"},
    {"MenuItemViewXdebugCallstack", nullptr, "frmXdebugCallStack"},
    {"MenuItemViewXdebugEvaluate", nullptr, "frmXdebugEvaluate"},
    {"MenuItemViewXdebugWatches", nullptr, "frmXdebugWatches"},
    {"MenuItemViewXdebugContextVariables", nullptr, "frmXdebugContextVariables"},
    {"MenuItemViewXdebugEventLog", nullptr, "frmXdebugEventLog"},
};

// The first start's group, tabbed at the right in this order.
constexpr const char *kDefaultGroup[] = {
    "frmDockCodeExplorer", "frmCodeInspector", "frmDockFileBrowser",  "frmDockProjects",
    "frmDockFTP_1",        "frmDockTemplates", "frmDockCodeSnippets",
};
constexpr int kDefaultWidth = 300;
// Below this a panel at the side shows no more than a sliver of its list, one at
// the bottom hardly a row: showing it from the menu makes it this large.
constexpr int kUsefulWidth = 260;
constexpr int kUsefulHeight = 200;

const char *const kRegistered = "velmoraRegistered";
const char *const kDockOfItem = "velmoraDock";

bool isRegistered(const QDockWidget *dock)
{
    return dock->property(kRegistered).toBool();
}
} // namespace

TDockPanels::TDockPanels(QMainWindow *window, QMenu *viewMenu, TMainFormCore &core)
    : QObject(window)
    , m_window(window)
{
    // Tabs of a dock group show at the top, as the panels' own captions did.
    m_window->setTabPosition(Qt::AllDockWidgetAreas, QTabWidget::North);
    m_window->setDockOptions(m_window->dockOptions() | QMainWindow::AllowNestedDocks);
    // The window makes a tab bar for each tab group as it forms; each is told to
    // keep its titles whole (see eventFilter).
    m_window->installEventFilter(this);
    // The window's least size is set here (see eventFilter), once the panels share the
    // room; its layout would set it the moment a panel shows, and grow the window past
    // the screen.
    if (QLayout *layout = m_window->layout())
        layout->setSizeConstraint(QLayout::SetNoConstraint);
    m_menu = viewMenu->addMenu(QStringLiteral("Tool &Panels"));
    m_menu->setObjectName(QStringLiteral("btnViewToolPanels"));
    for (const DockInfo &info : kDocks)
        makeDock(QLatin1String(info.name), QLatin1String(info.caption), info.bottom);
    for (const ItemInfo &info : kItems) {
        if (!info.item) {
            m_menu->addSeparator();
            continue;
        }
        QDockWidget *dock = Dock(QLatin1String(info.dock));
        addItem(QLatin1String(info.item),
                info.caption ? QLatin1String(info.caption) : dock->windowTitle(), dock);
    }
    connect(m_menu, &QMenu::aboutToShow, this, &TDockPanels::ToolPanelsPopup);

    QAction *manager = viewMenu->addAction(QStringLiteral("Layout Manager..."));
    manager->setObjectName(QStringLiteral("btnViewLayoutManager"));
    connect(manager, &QAction::triggered, this, &TDockPanels::LayoutManager);
    // The layout program is a separate one, shipped with some installations only;
    // the item is offered where it is.
    manager->setVisible(false);
    connect(viewMenu, &QMenu::aboutToShow, this,
            [this, manager] { manager->setVisible(!layoutManagerProgram().isEmpty()); });

    core.AddStepHandler(TMainFormStep::ShowDockLayout, [this] {
        LoadDefaultLayout();
        LoadSavedLayout();
    });
    // Failures at close are the core's to ignore; a layout that cannot be
    // written leaves the previous one.
    core.AddStepHandler(TMainFormStep::CloseDockLayout, [this] { SaveLayout(); });
}

QDockWidget *TDockPanels::makeDock(const QString &name, const QString &caption, bool bottom)
{
    auto *dock = new TDockWindow(dockTitle(caption), m_window);
    dock->setObjectName(name);
    // Panels may not dock at the top, above the toolbars.
    dock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea |
                          Qt::BottomDockWidgetArea);
    m_window->addDockWidget(bottom ? Qt::BottomDockWidgetArea : Qt::RightDockWidgetArea, dock);
    // Floating, a panel is a tool window: the main window's menu keys stay live
    // while it is active, and its own underlined keys must come first.
    CaptionKeys::TakeOwnKeys(dock);
    dock->hide();
    m_docks.append(dock);
    m_shown.append(dock);
    // The showing order: the last one shown is the first to join another group.
    connect(dock->toggleViewAction(), &QAction::toggled, this, [this, dock](bool shown) {
        if (shown) {
            m_shown.removeOne(dock);
            m_shown.append(dock);
        }
    });
    return dock;
}

QAction *TDockPanels::addItem(const QString &item, const QString &caption, QDockWidget *dock)
{
    QAction *action = m_menu->addAction(caption);
    action->setObjectName(item);
    action->setCheckable(true);
    action->setEnabled(isRegistered(dock));
    action->setProperty(kDockOfItem, QVariant::fromValue(static_cast<QObject *>(dock)));
    // "Code Snippets" only ever shows its panel, whatever its check state.
    const bool showOnly = item == QLatin1String("itemTabSnippets");
    connect(action, &QAction::triggered, dock, [this, dock, action, showOnly](bool checked) {
        // A panel tabbed behind another is shown, so its item is checked; choosing
        // it brings it forward rather than closing what the user cannot see.
        if (!checked && (showOnly || !InFront(dock))) {
            checked = true;
            action->setChecked(true);
        }
        if (checked)
            BringToFront(dock);
        else
            dock->setVisible(false);
    });
    // The item stays in step when the dock's own close button hides it.
    connect(dock->toggleViewAction(), &QAction::toggled, action, &QAction::setChecked);
    return action;
}

QDockWidget *TDockPanels::Dock(const QString &name) const
{
    for (QDockWidget *dock : m_docks)
        if (dock->objectName() == name)
            return dock;
    return nullptr;
}

QDockWidget *TDockPanels::AddDockPanel(const QString &name, const QString &caption, QWidget *panel)
{
    QDockWidget *dock = Dock(name);
    if (!dock) {
        dock = makeDock(name, caption, false);
        addItem(name, caption, dock);
    }
    if (!caption.isEmpty())
        dock->setWindowTitle(dockTitle(caption));
    dock->setWidget(panel);
    EmptyListText::AttachAll(panel);
    dock->setProperty(kRegistered, true);
    for (QAction *item : m_menu->actions())
        if (item->property(kDockOfItem).value<QObject *>() == dock)
            item->setEnabled(true);
    return dock;
}

QDockWidget *TDockPanels::AddDockPanel(const QString &name, const QString &caption,
                                       std::function<QWidget *()> make)
{
    QDockWidget *dock = AddDockPanel(name, caption, static_cast<QWidget *>(nullptr));
    m_makers.insert(dock, std::move(make));
    // Shown, or its tab brought forward: it shows its panel from the first frame on.
    // While an arrangement is put in place docks show and hide in passing; which
    // show is known once it stands (makeShownPanels).
    connect(dock, &QDockWidget::visibilityChanged, this, [this, dock](bool visible) {
        if (visible && !m_arranging)
            MakeDockPanel(dock);
    });
    return dock;
}

QScopeGuard<std::function<void()>> TDockPanels::arranging()
{
    // Docks show and hide in passing while an arrangement is put in place. Which show
    // is known once the window has laid it out: the check is posted after the window's
    // own request to lay itself out.
    const bool outermost = !m_arranging;
    m_arranging = true;
    return QScopeGuard<std::function<void()>>([this, outermost] {
        if (!outermost)
            return;
        m_arranging = false;
        QTimer::singleShot(0, this, &TDockPanels::makeShownPanels);
    });
}

void TDockPanels::makeShownPanels()
{
    if (m_makers.isEmpty())
        return;
    // Laid out, the arrangement hides the docks behind another's tab.
    if (m_window->layout())
        m_window->layout()->activate();
    const QList<QDockWidget *> pending = m_makers.keys();
    for (QDockWidget *dock : pending)
        if (dock->isVisible() && InFront(dock))
            MakeDockPanel(dock);
}

void TDockPanels::MakeDockPanel(QDockWidget *dock)
{
    const auto it = m_makers.find(dock);
    if (it == m_makers.end())
        return;
    // Out of the table before it runs, so that it runs once.
    const std::function<QWidget *()> make = std::move(*it);
    m_makers.erase(it);
    QWidget *panel = make();
    dock->setWidget(panel);
    EmptyListText::AttachAll(panel);
    emit PanelMade(dock);
}

void TDockPanels::LoadDefaultLayout()
{
    const auto arranged = arranging();
    for (QDockWidget *dock : m_docks) {
        if (dock->isFloating())
            dock->setFloating(false);
        dock->hide();
    }
    QList<QDockWidget *> group;
    for (const char *name : kDefaultGroup) {
        QDockWidget *dock = Dock(QLatin1String(name));
        m_window->addDockWidget(Qt::RightDockWidgetArea, dock);
        if (!group.isEmpty())
            m_window->tabifyDockWidget(group.first(), dock);
        group.append(dock);
    }
    // The area takes the width of its widest dock; held fixed until the window has
    // laid the group out, then free for the user to drag. The layout is told the
    // width too: it keeps what it was told, not what the fixed size forced, and a
    // later pass of the window's layout would widen the area again. Fixed before the
    // dock shows, its panel is laid out once, at that width.
    for (QDockWidget *dock : group) {
        if (!isRegistered(dock))
            continue;
        dock->setFixedWidth(kDefaultWidth);
        dock->show();
        QTimer::singleShot(0, dock, [this, dock] {
            dock->setMinimumWidth(0);
            dock->setMaximumWidth(QWIDGETSIZE_MAX);
            m_window->resizeDocks({dock}, {kDefaultWidth}, Qt::Horizontal);
        });
    }
    // The output panels below the documents (the debugger's windows among them)
    // share one tab group across the area, so that each opens as wide as it.
    QDockWidget *firstBelow = nullptr;
    for (const DockInfo &info : kDocks) {
        if (!info.bottom)
            continue;
        QDockWidget *dock = Dock(QLatin1String(info.name));
        m_window->addDockWidget(Qt::BottomDockWidgetArea, dock);
        if (firstBelow)
            m_window->tabifyDockWidget(firstBelow, dock);
        else
            firstBelow = dock;
    }
    if (isRegistered(group.first()))
        group.first()->raise();
}

bool TDockPanels::LoadSavedLayout()
{
    const auto arranged = arranging();
    const QByteArray state = TDockLayoutFile::Read(layoutPath(), &StartupDamagedFiles());
    if (state.isEmpty())
        return false;
    if (!m_window->restoreState(state, TDockLayoutFile::Version)) {
        StartupDamagedFiles().keep(layoutPath(),
                                   QStringLiteral("Its arrangement is not one of this window"));
        LoadDefaultLayout();
        return false;
    }
    hideUnregistered();
    return true;
}

void TDockPanels::hideUnregistered()
{
    // A saved layout may show a panel whose part is not in this build.
    for (QDockWidget *dock : m_docks)
        if (!isRegistered(dock))
            dock->hide();
}

void TDockPanels::SaveLayout()
{
    if (SettingsFolder.isEmpty())
        return;
    TDockLayoutFile::Write(layoutPath(), m_window->saveState(TDockLayoutFile::Version));
}

QString TDockPanels::layoutPath() const
{
    return SettingsFolder + TDockLayoutFile::FileName();
}

void TDockPanels::ToolPanelsPopup()
{
    for (QAction *item : m_menu->actions()) {
        const auto *dock =
            qobject_cast<QDockWidget *>(item->property(kDockOfItem).value<QObject *>());
        if (dock)
            item->setChecked(dock->toggleViewAction()->isChecked());
    }
}

QString TDockPanels::layoutManagerProgram() const
{
    const QFileInfo info(LayoutManagerProgram.isEmpty()
                             ? ProgramFolder + QStringLiteral("LayoutManager")
                             : LayoutManagerProgram);
    return info.isFile() && info.isExecutable() ? info.absoluteFilePath() : QString();
}

void TDockPanels::LayoutManager()
{
    const QString program = layoutManagerProgram();
    if (!program.isEmpty() && QProcess::startDetached(program, QStringList()))
        return;
    const QString text = TfrmConstants::Text(TfrmConstants::Label::lblLayoutManagerNotFound);
    if (ShowWarning)
        ShowWarning(text);
    else
        MessageBox::Warning(text, m_window);
}

void TDockPanels::BringToFront(QDockWidget *dock)
{
    // Made before it shows, also where the window itself is not on the screen.
    MakeDockPanel(dock);
    dock->show();
    dock->raise();
    const Qt::DockWidgetArea area = m_window->dockWidgetArea(dock);
    if (dock->isFloating() || area == Qt::NoDockWidgetArea)
        return;
    const bool across = area == Qt::BottomDockWidgetArea || area == Qt::TopDockWidgetArea;
    // Measured once the window has laid the dock out.
    QTimer::singleShot(0, dock, [this, dock, across] {
        const QSize needed = dock->widget() ? dock->widget()->minimumSizeHint() : QSize();
        if (across) {
            const int height = std::max(kUsefulHeight, needed.height());
            if (dock->height() < height)
                m_window->resizeDocks({dock}, {height}, Qt::Vertical);
        } else {
            const int width = std::max(kUsefulWidth, needed.width());
            if (dock->width() < width)
                m_window->resizeDocks({dock}, {width}, Qt::Horizontal);
        }
    });
}

bool TDockPanels::InFront(const QDockWidget *dock) const
{
    if (dock->isHidden())
        return false;
    if (dock->isFloating())
        return true;
    // The window keeps a tab bar per tab group; each tab's data is its dock.
    const auto id = reinterpret_cast<quintptr>(dock);
    for (const QTabBar *bar :
         m_window->findChildren<QTabBar *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (bar->isHidden())
            continue;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabData(i).value<quintptr>() == id)
                return i == bar->currentIndex();
    }
    return true;
}

QSize TDockPanels::room() const
{
    const QScreen *screen = m_window->screen();
    if (!screen)
        return {};
    // The window manager's frame takes its share of the screen too.
    const QSize frame = m_window->frameGeometry().size() - m_window->geometry().size();
    return screen->availableGeometry().size() - frame;
}

QList<QList<QDockWidget *>> TDockPanels::stacks(Qt::DockWidgetArea area) const
{
    // The tab groups of the area, each by its docks in showing order.
    QList<QList<QDockWidget *>> stacks;
    for (QDockWidget *dock : m_shown) {
        if (dock->isHidden() || dock->isFloating() || m_window->dockWidgetArea(dock) != area)
            continue;
        auto stack = std::find_if(stacks.begin(), stacks.end(), [&](const auto &docks) {
            return m_window->tabifiedDockWidgets(dock).contains(docks.first());
        });
        if (stack != stacks.end())
            stack->append(dock);
        else
            stacks.append({dock});
    }
    return stacks;
}

void TDockPanels::shareTheRoom()
{
    m_sharingDue = false;
    QLayout *layout = m_window->layout();
    const QSize room = this->room();
    // An arrangement under way is judged once it stands.
    if (!layout || room.isEmpty() || m_arranging)
        return;
    // Panels side by side add up their least sizes; as tabs of one group they take the
    // largest. The group shown last joins the one shown first, in the area that adds
    // to the side that is too large, until the window's least size fits the screen.
    for (QSize least = layout->totalMinimumSize();
         least.width() > room.width() || least.height() > room.height();
         least = layout->totalMinimumSize()) {
        const bool tall = least.height() > room.height();
        const auto order = tall ? std::array{Qt::RightDockWidgetArea, Qt::LeftDockWidgetArea,
                                             Qt::BottomDockWidgetArea}
                                : std::array{Qt::BottomDockWidgetArea, Qt::RightDockWidgetArea,
                                             Qt::LeftDockWidgetArea};
        QList<QList<QDockWidget *>> groups;
        for (const Qt::DockWidgetArea area : order) {
            groups = stacks(area);
            if (groups.size() > 1)
                break;
        }
        if (groups.size() < 2)
            return;
        const QList<QDockWidget *> last = groups.takeLast();
        for (QDockWidget *dock : last)
            m_window->tabifyDockWidget(groups.first().first(), dock);
        last.last()->raise();
    }
}

bool TDockPanels::eventFilter(QObject *watched, QEvent *event)
{
    // The window's layout has just been redone: its least size follows, within the
    // screen.
    if (watched == m_window && event->type() == QEvent::LayoutRequest) {
        if (const QLayout *layout = m_window->layout(); layout && !room().isEmpty())
            m_window->setMinimumSize(layout->totalMinimumSize().boundedTo(room()));
        // The panels share the room once what changed the layout has come to rest (a
        // group held at its width while it forms, a layout being put in place).
        if (!m_sharingDue) {
            m_sharingDue = true;
            QTimer::singleShot(0, this, &TDockPanels::shareTheRoom);
        }
    }
    if (watched == m_window && event->type() == QEvent::ChildPolished) {
        // A dock group's tabs scroll rather than cut their titles to "C...".
        if (auto *bar = qobject_cast<QTabBar *>(static_cast<QChildEvent *>(event)->child())) {
            bar->setElideMode(Qt::ElideNone);
            bar->setUsesScrollButtons(true);
        }
    }
    return QObject::eventFilter(watched, event);
}
