/*
 * Builds the Project menu, a status bar label, a start page list and an overview panel, and keeps
 * them all in step with the project services. Commands flow out to the services or to the owner's
 * callbacks; the result comes back through the services' signals, which rebuild the lists and menu
 * items from scratch rather than patching them. Position is the shared key: a row or menu item
 * stands for the project at the same index. The list widgets are made late, so the refresh code
 * accepts that either may not exist yet.
 */
#include "projects/ui/projectcommands.h"

#include "app/api/documenthost.h"
#include "app/api/mainformstep.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/settingsstore.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "platform/ui/colourcontrast.h"
#include "projects/ui/projectservices.h"
#include "tools/api/isearchtemplateservices.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QDockWidget>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QStatusBar>

namespace {
const char *const kNoProject = "No project loaded";

// A QLabel has no clicked signal, so this filter makes one from the mouse events. Its parent owns
// it, and giving it the watched label as parent makes both end together.
class TLabelClicks : public QObject
{
public:
    TLabelClicks(QObject *parent, std::function<void()> click)
        : QObject(parent)
        , m_click(std::move(click))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The click counts on release, and only for the left button; other events go on to the
        // label unchanged.
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_click();
            // The release is consumed here, so neither the label nor the bar behind it handles the
            // same click again.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_click;
};
} // namespace

// The order matters: the menu comes before the actions that are added to it by name, and the
// separator and action group before the refresh at the end, which uses both. The callbacks for the
// manager and for editing are tested when a command runs, not here, so the owner can set them
// after construction.
TProjectCommands::TProjectCommands(IMainWindowHost &host, TProjectServices &services)
    : QObject(host.Window())
    , m_host(host)
    , m_services(services)
{
    btnProject = host.Menu(QStringLiteral("btnProject"), QStringLiteral("&Project"));
    // The fixed point for the project items: refreshLists inserts them in front of this separator,
    // which keeps them at the top of the menu however often they are rebuilt.
    miProjectSeparator = btnProject->addSeparator();
    miProjectSeparator->setObjectName(QStringLiteral("miProjectSeparator"));
    m_projectGroup = new QActionGroup(this);
    m_projectGroup->setExclusive(true);

    btnProjectManager =
        host.AddAction(QStringLiteral("btnProject"), QStringLiteral("btnProjectManager"),
                       QStringLiteral("Project Manager..."), QKeySequence(Qt::Key_F11), [this] {
                           if (OnProjectManager)
                               OnProjectManager();
                       });
    btnProjectFiles = host.AddAction(
        QStringLiteral("btnProject"), QStringLiteral("btnProjectFiles"),
        QStringLiteral("Project Files..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
        [this] { ShowProjectFiles(); });
    QAction *todo = host.AddAction(QStringLiteral("btnProject"), QStringLiteral("btnProjectTodo"),
                                   QStringLiteral("Todo && Bug"), {}, [] {});
    todo->setVisible(false);

    QMenu *panels = btnProject->addMenu(QStringLiteral("Panels"));
    panels->setObjectName(QStringLiteral("btnProjectPanels"));
    itemPanelProject = panels->addAction(QStringLiteral("Project"));
    itemPanelProject->setObjectName(QStringLiteral("itemPanelProject"));
    itemPanelProject->setCheckable(true);
    // Connected to triggered, not toggled: updateMenuStates sets the tick with setChecked, which
    // emits toggled only. The dock therefore reacts to the user's click and not to the tick being
    // brought up to date.
    connect(itemPanelProject, &QAction::triggered, this, [this](bool on) {
        if (ProjectsDock) {
            ProjectsDock->setVisible(on);
            if (on)
                ProjectsDock->raise();
        }
    });
    itemPanelTodoBug = panels->addAction(QStringLiteral("Todo && Bug"));
    itemPanelTodoBug->setObjectName(QStringLiteral("itemPanelTodoBug"));
    itemPanelTodoBug->setCheckable(true);
    connect(itemPanelTodoBug, &QAction::triggered, this, [this](bool on) {
        // The dock is looked up by object name at each click, so nothing is held that could go
        // stale; without such a dock the click changes only the tick.
        if (auto *dock =
                m_host.Window()->findChild<QDockWidget *>(QStringLiteral("frmProjectTodoBug"))) {
            // Made before it shows, as the View menu's item does.
            if (on)
                m_host.MakeDockPanel(dock);
            dock->setVisible(on);
            if (on)
                dock->raise();
        }
    });
    panels->addSeparator();
    btnProjectPanel = panels->addAction(QStringLiteral("View Project Panel on Load"));
    btnProjectPanel->setObjectName(QStringLiteral("btnProjectPanel"));
    btnProjectPanel->setCheckable(true);
    btnProjectPanel->setChecked(m_services.ViewPanelOnLoad);
    // Here toggled is right: the tick is also set from the stored settings in the ShowPanels step,
    // and the service's flag has to follow that change as well as a click.
    connect(btnProjectPanel, &QAction::toggled, this, [this](bool on) {
        m_services.ViewPanelOnLoad = on;
        m_host.Settings().setValue(Settings::btnProjectPanel_Checked, on);
    });
    btnProjectSession = btnProject->addAction(QStringLiteral("Sessions"));
    btnProjectSession->setObjectName(QStringLiteral("btnProjectSession"));
    btnProjectSession->setCheckable(true);
    btnProjectSession->setChecked(m_services.Sessions);
    connect(btnProjectSession, &QAction::toggled, this, [this](bool on) {
        m_services.Sessions = on;
        m_host.Settings().setValue(Settings::btnProjectSession_Checked, on);
    });
    // The two options are kept with the window's settings.
    host.AddStepHandler(TMainFormStep::ShowPanels, [this] {
        // setChecked emits toggled only when the state differs, so a stored value equal to the
        // present one causes no write; a different one reaches the service through the handlers
        // above.
        btnProjectSession->setChecked(m_host.Settings().value(Settings::btnProjectSession_Checked));
        btnProjectPanel->setChecked(m_host.Settings().value(Settings::btnProjectPanel_Checked));
    });
    btnProject->addSeparator();
    btnProjectReload =
        host.AddAction(QStringLiteral("btnProject"), QStringLiteral("btnProjectReload"),
                       QStringLiteral("Reload"), {}, [this] {
                           // Reloading is loading the current project once more; with none loaded
                           // the command does nothing.
                           if (TXMLProjectType *p = m_services.Current())
                               m_services.LoadProject(p);
                       });
    btnProjectUnload =
        host.AddAction(QStringLiteral("btnProject"), QStringLiteral("btnProjectUnload"),
                       QStringLiteral("Close"), {}, [this] { m_services.UnloadProject(true); });
    // The states are computed afresh each time the menu opens, because a dock can be closed
    // without this class being told; the host's own state updates run the same code.
    connect(btnProject, &QMenu::aboutToShow, this, &TProjectCommands::updateMenuStates);
    host.AddCommandStateHandler([this] { updateMenuStates(); });

    // The projects overview panel, made when it first shows; it lists the projects
    // of that moment.
    host.AddDockPanel(QStringLiteral("frmDockProjectOverview_1"),
                      QStringLiteral("Projects Overview"),
                      [this]() -> QWidget * { return makeOverview(); });

    // The status bar label; a click edits the loaded project or opens the manager.
    ProjectLabel = new QLabel(QLatin1String(kNoProject));
    ProjectLabel->setObjectName(QStringLiteral("ProjectLabel"));
    ProjectLabel->setCursor(Qt::PointingHandCursor);
    ProjectLabel->installEventFilter(new TLabelClicks(ProjectLabel, [this] {
        // What a click does is decided when it happens, so the label needs no reconnecting when a
        // project is loaded or closed.
        if (m_services.Current()) {
            if (OnEditProject)
                OnEditProject();
        } else if (OnProjectManager) {
            OnProjectManager();
        }
    }));
    // The status bar becomes the label's parent, and the colour handler below reads its background
    // from there.
    if (auto *window = qobject_cast<QMainWindow *>(host.Window()))
        window->statusBar()->addPermanentWidget(ProjectLabel);

    host.AddStepHandler(TMainFormStep::CreateStartPage, [this] { addStartPageList(); });
    connect(&m_services, &TProjectServices::ProjectListChanged, this,
            &TProjectCommands::refreshLists);
    // Qt runs the slots of one signal in the order they were connected, so the lists and label
    // already show the new project when the host is told to update its command states.
    connect(&m_services, &TProjectServices::CurrentProjectChanged, this,
            &TProjectCommands::projectChanged);
    connect(&m_services, &TProjectServices::CurrentProjectChanged, this,
            [this] { m_host.CommandStatesChanged(); });
    connect(&m_services, &TProjectServices::ActiveDocumentInProject, this, [this](bool in) {
        // Blue while the document belongs to the project, else the bar's own text
        // colour; a dark bar gets a lighter blue, one it can be read on.
        if (!in) {
            // An empty palette drops the label's own colours, so it inherits from the bar again,
            // including any later theme change.
            ProjectLabel->setPalette(QPalette());
            return;
        }
        // The colours start from the bar's palette on each signal, so the contrast is worked out
        // against the background of that moment, not the one at construction.
        const QWidget *bar = ProjectLabel->parentWidget();
        QPalette palette = bar ? bar->palette() : ProjectLabel->palette();
        palette.setColor(QPalette::WindowText,
                         ColourContrast::Readable(Qt::blue, palette.color(QPalette::Window), 4.5));
        ProjectLabel->setPalette(palette);
    });
    // The signals report later changes only; this call puts the projects already known into the
    // menu.
    refreshLists();
}

// The host calls this when the panel is needed and receives a widget without a parent. The list is
// filled before it is returned, since earlier refreshes had no list to fill; from then on
// refreshLists keeps it current.
QWidget *TProjectCommands::makeOverview()
{
    auto *overview = new QWidget;
    auto *overviewLayout = new QVBoxLayout(overview);
    overviewLayout->setContentsMargins(0, 0, 0, 0);
    ListViewProjectsOverview = makeList(overview, QStringLiteral("ListViewProjectsOverview"));
    overviewLayout->addWidget(ListViewProjectsOverview);
    auto *overviewPopup = new QMenu(ListViewProjectsOverview);
    overviewPopup->setObjectName(QStringLiteral("PopupProjectsOverview"));
    QAction *openOverview = overviewPopup->addAction(QStringLiteral("Open Project"));
    connect(openOverview, &QAction::triggered, this,
            [this] { openSelected(ListViewProjectsOverview); });
    overviewPopup->addAction(btnProjectManager->text(), this, [this] {
        if (OnProjectManager)
            OnProjectManager();
    });
    connect(overviewPopup, &QMenu::aboutToShow, this, [this, openOverview] {
        QListWidgetItem *item = ListViewProjectsOverview->currentItem();
        // Disabled with no current row, and for the project that is already loaded.
        openOverview->setEnabled(
            item && m_services.Projects()->Project(ListViewProjectsOverview->row(item)) !=
                        m_services.Current());
    });
    ListViewProjectsOverview->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListViewProjectsOverview, &QWidget::customContextMenuRequested, overviewPopup,
            [this, overviewPopup](const QPoint &at) {
                // Item views report the menu position in viewport coordinates, so it is mapped
                // from the viewport and not from the list widget, whose frame would shift it.
                overviewPopup->popup(ListViewProjectsOverview->viewport()->mapToGlobal(at));
            });
    fillList(ListViewProjectsOverview);
    return overview;
}

// Both project lists are made here, so activating a row loads its project in the same way in each.
QListWidget *TProjectCommands::makeList(QWidget *parent, const QString &name)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    connect(list, &QListWidget::itemActivated, this, [this, list] { openSelected(list); });
    return list;
}

void TProjectCommands::openSelected(QListWidget *list)
{
    const int row = list->currentRow();
    // The project is fetched before loading starts, because loading can signal a change that
    // clears and refills this very list. The row serves as the index because fillList adds rows in
    // project order; a null project loads nothing.
    if (TXMLProjectType *project = m_services.Projects()->Project(row))
        m_services.LoadProject(project);
}

// Runs in the CreateStartPage step, when the page can be found by name. Without the page it leaves
// early and refreshLists goes on skipping this list.
void TProjectCommands::addStartPageList()
{
    QWidget *page = m_host.Window()->findChild<QWidget *>(QStringLiteral("OpstartPanel"));
    if (!page)
        return;
    auto *layout = qobject_cast<QBoxLayout *>(page->layout());
    // A page with no layout gets a horizontal one; an existing box layout is extended, with the
    // projects column placed after what it holds.
    if (!layout && !page->layout())
        layout = new QHBoxLayout(page);
    auto *column = new QWidget(page);
    auto *columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(new QLabel(QStringLiteral("Projects"), column));
    ListViewProjects = makeList(column, QStringLiteral("ListViewProjects"));
    columnLayout->addWidget(ListViewProjects);
    if (layout)
        layout->addWidget(column);

    auto *popup = new QMenu(ListViewProjects);
    popup->setObjectName(QStringLiteral("PopupProjects"));
    QAction *open = popup->addAction(QStringLiteral("Open project"));
    connect(open, &QAction::triggered, this, [this] { openSelected(ListViewProjects); });
    QAction *close = popup->addAction(QStringLiteral("Close project"));
    connect(close, &QAction::triggered, this, [this] { m_services.UnloadProject(true); });
    popup->addAction(QStringLiteral("Project manager..."), this, [this] {
        if (OnProjectManager)
            OnProjectManager();
    });
    popup->addAction(QStringLiteral("Project files..."), this, [this] { ShowProjectFiles(); });
    connect(popup, &QMenu::aboutToShow, this, [this, open, close] {
        const int row = ListViewProjects->currentRow();
        // The row is tested first, so the project lookup is never made with -1 when nothing is
        // selected.
        open->setEnabled(row >= 0 && m_services.Projects()->Project(row) != m_services.Current());
        close->setEnabled(m_services.Current() != nullptr);
    });
    ListViewProjects->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ListViewProjects, &QWidget::customContextMenuRequested, popup,
            [this, popup](const QPoint &at) {
                popup->popup(ListViewProjects->viewport()->mapToGlobal(at));
            });
    refreshLists();
}

// Rebuilds the list with one row per project, in project order, which openSelected and the menus
// rely on. Clearing also drops the selection. With three projects and the second loaded, row 1 is
// bold and rows 0 and 2 are not.
void TProjectCommands::fillList(QListWidget *list)
{
    TXMLProjectsType *projects = m_services.Projects();
    list->clear();
    for (int i = 0; i < projects->Count(); ++i) {
        auto *row = new QListWidgetItem(projects->Project(i)->Name(), list);
        QFont font = row->font();
        font.setBold(projects->Project(i) == m_services.Current());
        row->setFont(font);
    }
}

void TProjectCommands::refreshLists()
{
    TXMLProjectsType *projects = m_services.Projects();
    for (QListWidget *list : {ListViewProjects, ListViewProjectsOverview.data()})
        if (list)
            fillList(list);
    // The old actions go first, as their handlers hold indexes from the previous list. Deleting an
    // action also takes it out of the exclusive group, and the list is cleared afterwards so that
    // no dangling pointer stays in it.
    for (QAction *item : std::as_const(m_projectItems)) {
        btnProject->removeAction(item);
        delete item;
    }
    m_projectItems.clear();
    for (int i = 0; i < projects->Count(); ++i) {
        auto *item = new QAction(projects->Project(i)->Name(), btnProject);
        item->setData(i);
        item->setCheckable(true);
        item->setChecked(projects->Project(i) == m_services.Current());
        m_projectGroup->addAction(item);
        connect(item, &QAction::triggered, this, [this, i] { m_services.LoadProjectAt(i); });
        // Inserting each item before the same separator keeps project order: items 0, 1 and 2 end
        // up as 0, 1, 2, separator.
        btnProject->insertAction(miProjectSeparator, item);
        m_projectItems.append(item);
    }
}

// Receives the newly current project, or null after closing. The lists are refreshed in both
// cases, since bold text and tick must move or vanish.
void TProjectCommands::projectChanged(TXMLProjectType *project)
{
    refreshLists();
    if (project) {
        // The panel comes forward only when the option is on, and closing a project does not hide
        // it. The dock is tested throughout because it is set from outside this class.
        if (m_services.ViewPanelOnLoad && ProjectsDock) {
            ProjectsDock->show();
            ProjectsDock->raise();
        }
        if (ProjectsDock)
            ProjectsDock->setWindowTitle(QStringLiteral("Project - ") + project->Name());
        ProjectLabel->setText(project->Name());
        ProjectLabel->setToolTip(project->Name() + QStringLiteral("\n\n\n") +
                                 project->Description());
    } else {
        if (ProjectsDock)
            ProjectsDock->setWindowTitle(QLatin1String(kNoProject));
        ProjectLabel->setText(QLatin1String(kNoProject));
        ProjectLabel->setToolTip(QString());
    }
}

// Reads the real state instead of tracking it. A dock that does not exist counts as not visible,
// so its item is unticked.
void TProjectCommands::updateMenuStates()
{
    const bool loaded = m_services.Current() != nullptr;
    btnProjectReload->setEnabled(loaded);
    btnProjectUnload->setEnabled(loaded);
    itemPanelProject->setChecked(ProjectsDock && ProjectsDock->isVisible());
    auto *todo = m_host.Window()->findChild<QDockWidget *>(QStringLiteral("frmProjectTodoBug"));
    itemPanelTodoBug->setChecked(todo && todo->isVisible());
}

void TProjectCommands::ShowProjectFiles()
{
    ICodeInsightServices *insight = m_host.Services().CodeInsight;
    // Without code insight or a loaded project the list is empty, and the chooser is still offered
    // with no files.
    QStringList files =
        insight && m_services.Current() ? insight->CodeManager()->GetProjectFiles() : QStringList();
    // Sorting has to come before the highlights are collected, because they are positions in the
    // sorted list.
    files.sort();
    QSet<QString> open;
    for (IHostDocument *document : m_host.DocumentHost().Documents())
        open.insert(document->DocumentPath());

    // The search part's "Go to File" list picks them; without it there is no list.
    ISearchTemplateServices *search = m_host.Services().SearchTemplates;
    if (!search)
        return;
    QList<int> highlighted;
    // Paths are compared as exact text. With a.php, b.php and c.php in the list and b.php open,
    // highlighted holds just 1.
    for (int i = 0; i < files.size(); ++i)
        if (open.contains(files.at(i)))
            highlighted << i;
    const QStringList chosen =
        search->ChooseFiles(QStringLiteral("Project Files"), files, highlighted);
    // Each chosen file is opened in turn; an empty choice opens nothing.
    for (const QString &file : std::as_const(chosen))
        m_host.DocumentHost().OpenFileAtLine(file, 0);
}
