#include "app/ui/documentwindows.h"

#include "app/ui/documentframe.h"
#include "app/ui/documenttabs.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTabBar>

namespace {
const QString kMenu = QStringLiteral("MenuWindow");
} // namespace

TDocumentWindows::TDocumentWindows(TMainForm *form)
    : QObject(form)
    , m_form(form)
    , m_tabs(form->Documents)
{
    setObjectName(QStringLiteral("DocumentWindows"));
    // The tab widget's page area: one page shown normally, all of them while
    // tiled or cascaded.
    m_stack = m_tabs->findChild<QStackedWidget *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_stack) {
        m_layout = qobject_cast<QStackedLayout *>(m_stack->layout());
        m_stack->installEventFilter(this);
    }

    form->Menu(kMenu, QStringLiteral("&Window"));
    addCommand("MenuItemWindowTileHorizontal", "Tile &Horizontal",
               [this] { Arrange(TiledHorizontal); });
    addCommand("MenuItemWindowTileVertical", "Tile &Vertical", [this] { Arrange(TiledVertical); });
    addCommand("MenuItemWindowCascade", "&Cascade", [this] { Arrange(Cascaded); });
    // Minimised documents leave only their tabs, so there are no icons to line up;
    // the command keeps what the tab bar shows in view.
    addCommand("MenuItemWindowArrangeIcons", "&Arrange Icons", [this] { placeWindows(); });
    addCommand("MenuItemWindowMinimizeAll", "&Minimize All", [this] { Arrange(Minimized); });
    addCommand("MenuItemWindowMaxAll", "Ma&ximize All", [this] { Arrange(Maximized); });
    form->Menu(kMenu)->addSeparator();
    // Ctrl+Tab and Ctrl+F6 step between documents as the child-window keys
    // of other desktops do.
    addCommand("MenuItemWindowNext", "&Next", [this] {
        NextDocument();
    })->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_F6)});
    addCommand("MenuItemWindowPrevious", "&Previous", [this] { PreviousDocument(); })
        ->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6)});

    connect(m_tabs, &TDocumentTabs::DocumentCountChanged, this,
            &TDocumentWindows::documentCountChanged);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (TMainChildForm *active = m_tabs->ActiveDocument())
            m_order.Activated(active);
        // Choosing a minimised document brings the documents back.
        if (m_arrangement == Minimized && m_tabs->ActiveDocument())
            Arrange(Maximized);
        else if (m_arrangement != Maximized && m_tabs->ActiveDocument())
            m_tabs->ActiveDocument()->raise();
        frameWindows();
    });
    // A click on the tab in front, which changes no tab, brings minimised
    // documents back as well.
    connect(m_tabs->tabBar(), &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && m_arrangement == Minimized)
            Arrange(Maximized);
    });
    // Tiles follow the tabs when these are dragged to a new order.
    connect(m_tabs->tabBar(), &QTabBar::tabMoved, this, [this] { placeWindows(); });
    // Clicking into a tiled document selects its tab.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (m_arrangement == Maximized || !now)
            return;
        for (QWidget *w = now; w && w != m_tabs; w = w->parentWidget())
            if (auto *document = qobject_cast<TMainChildForm *>(w)) {
                if (m_tabs->indexOf(document) >= 0 && m_tabs->currentWidget() != document)
                    m_tabs->setCurrentWidget(document);
                return;
            }
    });

    form->AddStepHandler(TMainFormStep::RestoreSettings, [this] { ApplyTabLayout(); });
    connect(&form->Persistence().Store, &TSettingsStore::changed, this, [this](int index) {
        for (int tabSetting :
             {SettingIndex::chk_tab_reorder_Checked, SettingIndex::chk_tab_closebutton_Checked,
              SettingIndex::chk_tab_selectbeforeclose_Checked, SettingIndex::rb_tab_top_Checked,
              SettingIndex::rb_tab_bottom_Checked})
            if (index == tabSetting) {
                ApplyTabLayout();
                return;
            }
    });
    documentCountChanged(m_tabs->count());
}

QAction *TDocumentWindows::addCommand(const char *name, const char *caption,
                                      std::function<void()> run)
{
    return m_form->AddAction(kMenu, QLatin1String(name), QLatin1String(caption), {},
                             std::move(run));
}

void TDocumentWindows::ApplyTabLayout()
{
    const TSettingsStore &settings = m_form->Persistence().Store;
    m_tabs->setMovable(settings.value(Settings::chk_tab_reorder_Checked));
    m_tabs->setTabsClosable(settings.value(Settings::chk_tab_closebutton_Checked));
    m_tabs->SelectBeforeClose = settings.value(Settings::chk_tab_selectbeforeclose_Checked);
    if (settings.value(Settings::rb_tab_top_Checked))
        m_tabs->setTabPosition(QTabWidget::North);
    else if (settings.value(Settings::rb_tab_bottom_Checked))
        m_tabs->setTabPosition(QTabWidget::South);
}

void TDocumentWindows::NextDocument()
{
    step(true);
}

void TDocumentWindows::PreviousDocument()
{
    step(false);
}

void TDocumentWindows::step(bool forward)
{
    const QList<TMainChildForm *> documents = m_tabs->Documents();
    if (documents.size() < 2)
        return;
    TMainChildForm *target = nullptr;
    if (m_form->Core().WindowOrderNavigation) {
        // Windows never activated (opened behind others) join at the back.
        forgetClosed(documents);
        for (TMainChildForm *document : documents)
            if (!m_order.Order().contains(document)) {
                m_order.Activated(document);
                m_order.Next();
            }
        if (TMainChildForm *active = m_tabs->ActiveDocument();
            active && m_order.Order().front() != active)
            m_order.Activated(active);
        target = qobject_cast<TMainChildForm *>(forward ? m_order.Next() : m_order.Previous());
    } else {
        const int index =
            TWindowOrder::NextTabIndex(m_tabs->currentIndex(), m_tabs->count(), forward);
        target = qobject_cast<TMainChildForm *>(m_tabs->widget(index));
    }
    if (target)
        m_form->ActivateDocument(target);
}

void TDocumentWindows::forgetClosed(const QList<TMainChildForm *> &documents)
{
    // Compared as addresses only: a closed window may be gone already.
    for (QObject *known : m_order.Order())
        if (!documents.contains(static_cast<TMainChildForm *>(known)))
            m_order.Removed(known);
}

void TDocumentWindows::documentCountChanged(int count)
{
    for (const char *name : {"MenuItemWindowNext", "MenuItemWindowPrevious"})
        m_form->Action(QLatin1String(name))->setEnabled(count > 1);
    for (const char *name : {"MenuItemWindowTileHorizontal", "MenuItemWindowTileVertical",
                             "MenuItemWindowCascade", "MenuItemWindowMinimizeAll"})
        m_form->Action(QLatin1String(name))->setEnabled(count > 0);
    forgetClosed(m_tabs->Documents());
    if (count == 0 && m_arrangement != Maximized)
        Arrange(Maximized);
    else if (m_arrangement != Maximized)
        placeWindows();
    arrangementChanged();
}

void TDocumentWindows::arrangementChanged()
{
    // Filling the area, the documents are already maximised and have no places to
    // line up again.
    const bool placed = m_tabs->count() > 0 && m_arrangement != Maximized;
    for (const char *name : {"MenuItemWindowArrangeIcons", "MenuItemWindowMaxAll"})
        m_form->Action(QLatin1String(name))->setEnabled(placed);
}

void TDocumentWindows::Arrange(Arrangement arrangement)
{
    if (!m_layout)
        return;
    m_arrangement = arrangement;
    arrangementChanged();
    if (arrangement == Maximized) {
        frameWindows();
        m_layout->setEnabled(true);
        m_layout->setStackingMode(QStackedLayout::StackOne);
        m_layout->setGeometry(m_stack->contentsRect());
        // Minimised, the page in front was hidden; the layout shows a page only
        // when it comes to the front.
        if (QWidget *current = m_layout->currentWidget())
            current->show();
        if (TMainChildForm *active = m_tabs->ActiveDocument())
            m_form->ActivateDocument(active);
        return;
    }
    // The page area's layout would lay every page over the whole area; while
    // the documents have places of their own it rests.
    m_layout->setEnabled(false);
    m_layout->setStackingMode(QStackedLayout::StackAll);
    placeWindows();
}

void TDocumentWindows::placeWindows()
{
    if (!m_layout || m_arrangement == Maximized)
        return;
    QList<TMainChildForm *> documents = m_tabs->Documents();
    // Cascaded, the active document takes the front place, so that it covers
    // none of the title bars of those behind it.
    if (TMainChildForm *active = m_tabs->ActiveDocument();
        m_arrangement == Cascaded && documents.removeOne(active))
        documents.append(active);
    frameWindows();
    if (m_arrangement == Minimized) {
        for (TMainChildForm *document : documents)
            document->hide();
        return;
    }
    const QRect area = m_stack->contentsRect();
    const QList<QRect> places =
        m_arrangement == Cascaded
            ? TWindowOrder::Cascade(area, int(documents.size()))
            : TWindowOrder::Tile(area, int(documents.size()), m_arrangement == TiledHorizontal);
    for (int i = 0; i < documents.size() && i < places.size(); ++i) {
        documents[i]->setGeometry(places[i]);
        documents[i]->show();
        documents[i]->raise();
    }
    if (TMainChildForm *active = m_tabs->ActiveDocument())
        active->raise();
}

void TDocumentWindows::frameWindows()
{
    // Tiled or cascaded, each document is a window with a title bar and a
    // border; filling the area it needs neither.
    const bool framed = m_arrangement == TiledHorizontal || m_arrangement == TiledVertical ||
                        m_arrangement == Cascaded;
    TMainChildForm *active = m_tabs->ActiveDocument();
    for (TMainChildForm *document : m_tabs->Documents()) {
        auto *frame =
            framed ? TDocumentFrame::Of(document)
                   : document->findChild<TDocumentFrame *>(QString(), Qt::FindDirectChildrenOnly);
        if (!frame)
            continue;
        if (!frame->OnActivate) {
            frame->OnActivate = [this, document] { m_form->ActivateDocument(document); };
            frame->OnMaximize = [this, document] {
                m_form->ActivateDocument(document);
                Arrange(Maximized);
            };
            frame->OnClose = [document] { document->close(); };
        }
        frame->SetFramed(framed);
        frame->SetActive(document == active);
    }
}

bool TDocumentWindows::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_stack && m_arrangement != Maximized && event->type() == QEvent::Resize)
        placeWindows();
    return QObject::eventFilter(watched, event);
}
