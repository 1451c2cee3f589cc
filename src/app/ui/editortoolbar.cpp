/*
 * Builds the toolbar of a document window together with the panels it switches between, one
 * holding the editor and one the preview. Install creates the toolbar, wraps the editor in its
 * panel and hooks the window's events; the constructor makes the buttons before the menus that
 * hang on them. Clicks on Debug, Run and Localhost go to the debugger service, and btn_editClick
 * is the way back to the code. The View menu writes the visibility settings to the store, then has
 * the open documents' toolbars read them again. The first time the window is shown, the filter
 * starts the choice of highlighter.
 */
#include "app/ui/editortoolbar.h"

#include "app/services/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/highlightermenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/toolbars.h"
#include "base/settingsstore.h"
#include "debugger/api/idebuggerservices.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/flowlayout.h"
#include "projects/api/iprojectservices.h"
#include "platform/ui/desktopopen.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QEvent>
#include <QFrame>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
using Target = IDebuggerServices::TPreviewTarget;

// False for an empty path and for a folder, so a browser setting that names only a directory
// leaves its menu item disabled.
bool fileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Changes a copy of the font and sets it back, so family and size stay; only bold and underline
// go.
void plainFont(QToolButton *button)
{
    QFont f = button->font();
    f.setBold(false);
    f.setUnderline(false);
    button->setFont(f);
}
} // namespace

namespace {
// The main window's toolbars, once it has them.
TToolbars *mainToolbars()
{
    // Looked up again on each call and null until both the main window and its toolbars exist, so
    // callers must test the result.
    return MainForm ? MainForm->findChild<TToolbars *>(QString(), Qt::FindDirectChildrenOnly)
                    : nullptr;
}
} // namespace

// The order matters: buildPanels first puts the panels into the window's layout, then the toolbar
// goes in at index 0, above them. The dock position is applied last, since SetDock moves a toolbar
// that is already in the layout.
TEditorToolbar *TEditorToolbar::Install(TMainChildForm *form)
{
    auto *toolbar = new TEditorToolbar(form);
    auto *layout = qobject_cast<QVBoxLayout *>(form->layout());
    if (!layout) {
        layout = new QVBoxLayout(form);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->setSpacing(0);
    toolbar->buildPanels(layout);
    layout->insertWidget(0, toolbar);
    // The window's Show event reaches eventFilter through this; without it the first choice of
    // highlighter would not start.
    form->installEventFilter(toolbar);
    toolbar->UpdateSwitches();
    if (TToolbars *toolbars = mainToolbars(); toolbars && toolbars->EditorToolbarAtBottom())
        toolbar->SetDock(DockBottom);
    return toolbar;
}

// addButton places buttons in m_rows, so that layout has to exist before the first call, and the
// order of the calls is the order on screen.
TEditorToolbar::TEditorToolbar(TMainChildForm *form)
    : QWidget(form)
    , m_form(form)
{
    setObjectName(QStringLiteral("EditorToolbarMain"));
    setWindowTitle(QStringLiteral("Editor"));
    // The buttons in rows that wrap; the close button stays at the right end.
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(2, 1, 2, 1);
    outer->setSpacing(2);
    auto *buttons = new QWidget(this);
    buttons->setObjectName(QStringLiteral("EditorToolbarButtons"));
    m_rows = new TFlowLayout(buttons);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(1);
    outer->addWidget(buttons, 1);

    btn_edit = addButton("btn_edit", QStringLiteral(" Code"), true);
    btn_edit->setToolTip(QStringLiteral("Code View"));
    btn_debug = addButton("btn_debug", QStringLiteral(" Debug"), true);
    btn_debug->setToolTip(QStringLiteral("Debug PHP"));
    btn_preview = addButton("btn_preview", QStringLiteral(" Run"), true);
    btn_preview->setToolTip(QStringLiteral("Run View"));
    btn_localhost = addButton("btn_localhost", QStringLiteral(" Localhost"), true);
    btn_localhost->setToolTip(QStringLiteral("Localhost View"));
    m_views = new QButtonGroup(this);
    // Exclusive: checking one view button unchecks the others. A click moves the check before its
    // handler runs, so a handler that shows no view has to check btn_edit again.
    m_views->setExclusive(true);
    for (QToolButton *b : {btn_edit, btn_debug, btn_preview, btn_localhost})
        m_views->addButton(b);
    btn_edit->setChecked(true);
    addSeparator();
    btn_syntax = addButton("btn_syntax", QStringLiteral("Highlighters"));
    itemHelp = addButton("itemHelp", QStringLiteral("PHP Manual"));
    addSeparator();
    btn_toolbar_wordwrap = addButton("btn_toolbar_wordwrap", QStringLiteral("Wordwrap"), true);
    btn_toolbar_gutter = addButton("btn_toolbar_gutter", QStringLiteral("Gutter"), true);
    SyntaxItemMulti =
        addButton("SyntaxItemMulti", QStringLiteral("Intelligent highlighting"), true);
    TBXButton2 = addButton("TBXButton2", QStringLiteral("Select files..."));
    TBXButton1 = addButton("TBXButton1", QStringLiteral("Project files..."));
    Edit_Close = addButton("Edit_Close", QString());
    // addButton has put the close button among the wrapping rows; it is taken out and added to the
    // outer layout, where it stays at the top right however many rows there are.
    m_rows->removeWidget(Edit_Close);
    outer->addWidget(Edit_Close, 0, Qt::AlignTop);
    Edit_Close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    Edit_Close->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Edit_Close->setToolTip(QStringLiteral("Close document"));
    // The intelligent item's twin is not shown on the toolbar.
    setButtonVisible(SyntaxItemMulti, false);

    // Needs the buttons above, because it attaches menus to them, and creates
    // PopupEditorHighlighters, which the handler of SyntaxItemMulti uses.
    buildMenus();

    connect(btn_edit, &QToolButton::clicked, this, &TEditorToolbar::btn_editClick);
    connect(btn_debug, &QToolButton::clicked, this, [this] {
        // Debugging is not a view of its own, so the check goes back to Code whether or not a
        // debugger is there.
        btn_edit->setChecked(true);
        if (Services().Debugger)
            Services().Debugger->DebugRun();
    });
    connect(btn_preview, &QToolButton::clicked, this, [this] { previewIn(int(Target::Internal)); });
    connect(btn_localhost, &QToolButton::clicked, this, [this] {
        if (Services().Debugger)
            Services().Debugger->PreviewLocalhost(Target::Internal);
        else
            btn_edit->setChecked(true);
    });
    // The same lookup as the editor's "Help" item, so both follow the manual's display choice.
    connect(itemHelp, &QToolButton::clicked, this, [this] {
        // The action is searched by name at click time, so it may be added to the window after
        // this toolbar; when there is none, the click does nothing.
        if (auto *help = m_form->findChild<QAction *>(QStringLiteral("EditPopupLookupPHP")))
            help->trigger();
    });
    connect(btn_toolbar_wordwrap, &QToolButton::clicked, this, [this] {
        // Toggles what the editor reports rather than trusting the button's state; UpdateSwitches
        // then sets the button to the result.
        Editor()->setWordWrap(!Editor()->wordWrap());
        UpdateSwitches();
    });
    connect(btn_toolbar_gutter, &QToolButton::clicked, this, [this](bool checked) {
        Editor()->setGutterVisible(checked);
        UpdateSwitches();
    });
    connect(SyntaxItemMulti, &QToolButton::clicked, this,
            [this] { PopupEditorHighlighters->Choose(THighlighterMenu::hmMulti); });
    connect(TBXButton2, &QToolButton::clicked, this, &TEditorToolbar::SelectFilesRequested);
    connect(TBXButton1, &QToolButton::clicked, this, &TEditorToolbar::ProjectFilesRequested);
    // QWidget::close sends a close event first, so the window can still refuse to close.
    connect(Edit_Close, &QToolButton::clicked, m_form, &QWidget::close);
}

// Read from the window on each call. The editor must exist before Install runs, since buildPanels
// and UpdateSwitches use it without a null test.
EditorControl *TEditorToolbar::Editor() const
{
    return m_form->EditMemo;
}

QToolButton *TEditorToolbar::addButton(const char *name, const QString &caption, bool checkable)
{
    auto *button = new QToolButton(this);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    m_rows->addWidget(button);
    return button;
}

void TEditorToolbar::addSeparator()
{
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(6);
    m_rows->addWidget(line);
}

// Runs once, from the constructor. What can change later, such as the debugger service, the
// browser programs and the dock side, is looked up in the aboutToShow handlers each time a menu
// opens.
void TEditorToolbar::buildMenus()
{
    PopupEditorDebug = new QMenu(this);
    PopupEditorDebug->setObjectName(QStringLiteral("PopupEditorDebug"));
    QAction *debug = PopupEditorDebug->addAction(QStringLiteral("Debug"));
    debug->setObjectName(QStringLiteral("btnDebug"));
    QAction *parameters = PopupEditorDebug->addAction(QStringLiteral("Debug with Parameters..."));
    parameters->setObjectName(QStringLiteral("btnDebugParameters"));
    connect(debug, &QAction::triggered, this, [] {
        if (Services().Debugger)
            Services().Debugger->DebugRun();
    });
    connect(parameters, &QAction::triggered, this, [] {
        if (Services().Debugger)
            Services().Debugger->DebugWithParameters();
    });
    connect(PopupEditorDebug, &QMenu::aboutToShow, this, [debug, parameters] {
        debug->setEnabled(Services().Debugger);
        parameters->setEnabled(Services().Debugger);
    });
    btn_debug->setMenu(PopupEditorDebug);
    // The button's main part still sends clicked; only its arrow opens the menu. Run and Localhost
    // are set up the same way.
    btn_debug->setPopupMode(QToolButton::MenuButtonPopup);

    // Browser items, in menu order, with the setting naming each program file.
    struct Browser
    {
        const char *suffix;
        const char *caption;
        Target target;
        TTextSetting program;
    };
    // The order here is shared: runItems below follows it, and the aboutToShow handlers find the
    // menu items by the same index. A new entry needs all of these and the loop limits of 5
    // changed together.
    const Browser browsers[] = {
        {"ie", "Internet Explorer", Target::InternetExplorer, Settings::edt_browser_ie_Text},
        {"firefox", "Firefox", Target::Firefox, Settings::edt_browser_firefox_Text},
        {"chrome", "Chrome", Target::Chrome, Settings::edt_browser_netscape_Text},
        {"opera", "Opera", Target::Opera, Settings::edt_browser_opera_Text},
        {"safari", "Safari", Target::Safari, Settings::edt_browser_safari_Text},
    };
    // Addresses of the member pointers, so that the loop can store the action it makes for each
    // browser in its member.
    QAction **runItems[] = {&btn_externalpreview_ie, &btn_externalpreview_firefox,
                            &btn_externalpreview_chrome, &btn_externalpreview_opera,
                            &btn_externalpreview_safari};
    PopupEditorRun = new QMenu(this);
    PopupEditorRun->setObjectName(QStringLiteral("PopupEditorRun"));
    PopupEditorLocalhost = new QMenu(this);
    PopupEditorLocalhost->setObjectName(QStringLiteral("PopupEditorLocalhost"));
    QAction *localhostRoot = PopupEditorLocalhost->addAction(QStringLiteral("Localhost"));
    localhostRoot->setObjectName(QStringLiteral("btnLocalhostRoot"));
    PopupEditorLocalhost->addSeparator();
    for (int i = 0; i < 5; ++i) {
        const Browser &b = browsers[i];
        QAction *run = PopupEditorRun->addAction(QLatin1String(b.caption));
        run->setObjectName(QStringLiteral("btn_externalpreview_") + QLatin1String(b.suffix));
        // Copied out as a number for the lambdas to keep; b refers to a local array that is gone
        // when the menu is used.
        const int target = int(b.target);
        connect(run, &QAction::triggered, this, [this, target] { previewIn(target); });
        *runItems[i] = run;
        QAction *local = PopupEditorLocalhost->addAction(QLatin1String(b.caption));
        local->setObjectName(QStringLiteral("btn_localhost_") + QLatin1String(b.suffix));
        connect(local, &QAction::triggered, this, [this, target] {
            if (Services().Debugger)
                Services().Debugger->PreviewLocalhost(Target(target));
        });
    }
    QAction *configureRun =
        PopupEditorRun->addAction(QStringLiteral("Configure External Browsers..."));
    // Created but hidden. It stands behind the browser items, so their indexes are not shifted.
    configureRun->setVisible(false);
    QAction *configureLocal =
        PopupEditorLocalhost->addAction(QStringLiteral("Configure External Browsers..."));
    configureLocal->setVisible(false);
    PopupEditorLocalhost->addSeparator();
    QAction *rootFolder = PopupEditorLocalhost->addAction(QStringLiteral("Localhost Folder"));
    rootFolder->setObjectName(QStringLiteral("btn_localhost_root"));

    // Each browser item only when its program is there.
    auto programOf = [this, browsers](int i) {
        // The lambda holds its own copy of the browser table, because the menu handlers call it
        // long after this function has returned.
        return m_form->Settings().value(browsers[i].program);
    };
    connect(PopupEditorRun, &QMenu::aboutToShow, this, [this, programOf] {
        const QList<QAction *> items = PopupEditorRun->actions();
        for (int i = 0; i < 5; ++i)
            items[i]->setEnabled(fileExists(programOf(i)));
    });
    connect(PopupEditorLocalhost, &QMenu::aboutToShow, this, [this, programOf, rootFolder] {
        const QList<QAction *> items = PopupEditorLocalhost->actions();
        // The Localhost item and the separator take indexes 0 and 1, so the browsers begin at 2:
        // Chrome, at i = 2, is items[4]. An item added above them would shift this offset.
        for (int i = 0; i < 5; ++i)
            items[2 + i]->setEnabled(fileExists(programOf(i)));
        rootFolder->setEnabled(
            QFileInfo(m_form->Settings().value(Settings::edt_localserverpath_Text)).isDir());
    });
    connect(rootFolder, &QAction::triggered, this, [this] {
        DesktopOpen::Open(m_form->Settings().value(Settings::edt_localserverpath_Text));
        // Opening the folder shows nothing in this window, so the code view is brought back.
        btn_editClick();
    });
    connect(localhostRoot, &QAction::triggered, this, [this] {
        // A loaded project's own address when it enables it; any value but "0" or
        // "1" opens nothing.
        const TProjectLocalServer project = LoadedProjectLocalServer(Services().Projects);
        // Stops before an address is chosen: a loaded project with an empty or unknown value does
        // not fall back to the general setting.
        if (project.Loaded && project.UseLocalhost != QLatin1String("0") &&
            project.UseLocalhost != QLatin1String("1")) {
            btn_editClick();
            return;
        }
        // With "1" the project's own address is taken; a loaded project with "0" uses the general
        // server address.
        const QString base = project.UseLocalhost == QLatin1String("1")
                                 ? project.Localhost
                                 : m_form->Settings().value(Settings::edt_serverpath_Text);
        // The scheme decides, so an address typed without "http" or "https" in front opens
        // nothing. The code view returns in either case.
        const QUrl url(base);
        // Only web addresses: the setting is no place for commands or files.
        if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
            DesktopOpen::OpenUrl(url);
        btn_editClick();
    });
    btn_preview->setMenu(PopupEditorRun);
    btn_preview->setPopupMode(QToolButton::MenuButtonPopup);
    btn_localhost->setMenu(PopupEditorLocalhost);
    btn_localhost->setPopupMode(QToolButton::MenuButtonPopup);

    PopupEditorHighlighters = new THighlighterMenu(this, m_form);
    btn_syntax->setMenu(PopupEditorHighlighters);
    // The whole button opens the menu, which is why btn_syntax has no clicked handler.
    btn_syntax->setPopupMode(QToolButton::InstantPopup);

    PopupEditorDock = new QMenu(this);
    PopupEditorDock->setObjectName(QStringLiteral("PopupEditorDock"));
    QAction *top = PopupEditorDock->addAction(QStringLiteral("Editor Toolbar Position: Top"));
    top->setObjectName(QStringLiteral("btn_editortoolbar_position_top"));
    QAction *bottom = PopupEditorDock->addAction(QStringLiteral("Editor Toolbar Position: Bottom"));
    bottom->setObjectName(QStringLiteral("btn_editortoolbar_position_bottom"));
    top->setCheckable(true);
    bottom->setCheckable(true);
    connect(PopupEditorDock, &QMenu::aboutToShow, this, [this, top, bottom] {
        // Triggering a checkable action flips its own mark, and the two are in no exclusive group,
        // so both marks are set from m_dock on each opening.
        top->setChecked(m_dock == DockTop);
        bottom->setChecked(m_dock == DockBottom);
    });
    // The choice is the window's and goes to the toolbar layout for the next ones.
    auto choose = [this](TDock dock) {
        SetDock(dock);
        if (TToolbars *toolbars = mainToolbars())
            toolbars->KeepEditorToolbarPlace(dock == DockBottom);
    };
    connect(top, &QAction::triggered, this, [choose] { choose(DockTop); });
    connect(bottom, &QAction::triggered, this, [choose] { choose(DockBottom); });
    // With this policy a right click arrives as a signal with a point in the toolbar's
    // coordinates, which popup needs mapped to the screen.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupEditorDock->popup(mapToGlobal(p)); });
}

// Puts the editor into panel_edit and a hidden panel_preview below it in the same layout.
// Afterwards views are switched by hiding one panel and showing the other, never by moving the
// editor again.
void TEditorToolbar::buildPanels(QVBoxLayout *layout)
{
    panel_edit = new QWidget(m_form);
    panel_edit->setObjectName(QStringLiteral("panel_edit"));
    auto *editLayout = new QVBoxLayout(panel_edit);
    editLayout->setContentsMargins(0, 0, 0, 0);
    // replaceWidget hands the old layout item to the caller, who must delete it. That frees only
    // the item; the editor itself lives on and moves into panel_edit on the next line.
    delete layout->replaceWidget(Editor(), panel_edit);
    editLayout->addWidget(Editor());

    panel_preview = new QWidget(m_form);
    panel_preview->setObjectName(QStringLiteral("panel_preview"));
    auto *previewLayout = new QVBoxLayout(panel_preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    SpTBXTabControl1 = new QTabWidget(panel_preview);
    SpTBXTabControl1->setObjectName(QStringLiteral("SpTBXTabControl1"));
    SpTBXTabControl1->setTabPosition(QTabWidget::South);
    previewLayout->addWidget(SpTBXTabControl1);

    // "Web": the address bar, the page area and the status line.
    auto *web = new QWidget;
    // Made without a parent: addTab takes the page over, as it does memoOutput further down.
    web->setObjectName(QStringLiteral("SpTBXTabSheet2"));
    auto *webLayout = new QVBoxLayout(web);
    webLayout->setContentsMargins(0, 0, 0, 0);
    auto *address = new QHBoxLayout;
    edURL = new QLineEdit(web);
    edURL->setObjectName(QStringLiteral("edURL"));
    btnBrowserGo = new QToolButton(web);
    btnBrowserGo->setObjectName(QStringLiteral("btnBrowserGo"));
    btnBrowserGo->setText(QStringLiteral("Go"));
    address->addWidget(edURL);
    address->addWidget(btnBrowserGo);
    webLayout->addLayout(address);
    auto *page = new QWidget(web);
    page->setObjectName(QStringLiteral("BrowserPreview"));
    // Stretch 1 gives the page area the height that the address bar and status line leave over.
    webLayout->addWidget(page, 1);
    lbl_statusbar = new QLabel(web);
    lbl_statusbar->setObjectName(QStringLiteral("lbl_statusbar"));
    webLayout->addWidget(lbl_statusbar);
    SpTBXTabControl1->addTab(web, QStringLiteral("Web"));

    // "Text": the page's source, read-only.
    memoOutput = new QPlainTextEdit;
    memoOutput->setObjectName(QStringLiteral("memoOutput"));
    memoOutput->setReadOnly(true);
    memoOutput->setContextMenuPolicy(Qt::CustomContextMenu);
    auto *popmenuOutput = new QMenu(memoOutput);
    popmenuOutput->setObjectName(QStringLiteral("popmenuOutput"));
    QAction *copy = popmenuOutput->addAction(QStringLiteral("Copy"));
    copy->setObjectName(QStringLiteral("btnOutputCopy"));
    connect(copy, &QAction::triggered, memoOutput, [this] {
        // Without a selection nothing is copied, so the clipboard keeps what it had.
        if (memoOutput->textCursor().hasSelection())
            memoOutput->copy();
    });
    connect(memoOutput, &QWidget::customContextMenuRequested, memoOutput,
            [this, popmenuOutput](const QPoint &p) {
                // For a scrolling widget such as this one the signal's point is relative to the
                // viewport, so it is mapped from there and not from the frame around it.
                popmenuOutput->popup(memoOutput->viewport()->mapToGlobal(p));
            });
    SpTBXTabControl1->addTab(memoOutput, QStringLiteral("Text"));

    layout->addWidget(panel_preview);
    // A new window starts in the code view, in step with btn_edit being checked in the
    // constructor.
    panel_preview->hide();
}

// Serves the Run button and the browser items, which pass their target as a number. Without a
// debugger the click has already moved the check to Run, so it is put back to Code.
void TEditorToolbar::previewIn(int target)
{
    if (!Services().Debugger) {
        btn_edit->setChecked(true);
        return;
    }
    Services().Debugger->PreviewInBrowser(Target(target));
}

// The way back to the code, called by the Code button and by several Localhost menu items.
// setChecked does not emit clicked, so checking btn_edit here does not call this again.
void TEditorToolbar::btn_editClick()
{
    btn_debug->setEnabled(true);
    for (QToolButton *b : {btn_preview, btn_localhost, btn_debug})
        plainFont(b);
    btn_edit->setChecked(true);
    panel_preview->hide();
    panel_edit->show();
    // The focus is set last, because a hidden widget cannot take it and the editor's panel has
    // only now been shown.
    Editor()->setFocus();
}

// Switches the panels only; which view button is checked is left to the caller.
void TEditorToolbar::ShowPreview()
{
    panel_edit->hide();
    panel_preview->show();
}

bool TEditorToolbar::IsCodeView() const
{
    // isHidden tells whether the panel itself was hidden. isVisible would also be false while the
    // document window is not on screen, and so would report the wrong view.
    return !panel_edit->isHidden();
}

// Moves the toolbar within the window's layout: index 0 is above the panels, the end is below
// them. Asking for the current side does nothing, and m_dock is set before the move so the dock
// menu shows the new side.
void TEditorToolbar::SetDock(TDock dock)
{
    auto *layout = qobject_cast<QVBoxLayout *>(m_form->layout());
    if (!layout || dock == m_dock)
        return;
    m_dock = dock;
    layout->removeWidget(this);
    if (dock == DockTop)
        layout->insertWidget(0, this);
    else
        layout->addWidget(this);
}

void TEditorToolbar::setButtonVisible(QToolButton *button, bool visible)
{
    button->setVisible(visible);
}

// Adds one submenu to the main window's View menu, for all documents together; its items change
// the stored settings, not just the active document's toolbar.
void TEditorToolbar::InstallViewMenu(TMainForm *form, QMenu *view)
{
    QMenu *sub = view->addMenu(QStringLiteral("Editor"));
    sub->setObjectName(QStringLiteral("btnSubEditor"));
    struct Item
    {
        const char *name;
        const char *caption;
        TBoolSetting key;
    };
    // Static because the aboutToShow handler reads it after this function has returned. The
    // actions are made in the same order, so one index serves both lists.
    static const Item items[] = {
        {"btnEditorToolbar", "Show Toolbar", Settings::btnEditorToolbar_Checked},
        {"btnEditorToolbarSyntaxBtn", "Highlighters", Settings::btnEditorToolbarSyntaxBtn_Checked},
        {"btnEditorToolbarRunBtn", "Run", Settings::btnEditorToolbarRunBtn_Checked},
        {"btnEditorToolbarDebugBtn", "Debug", Settings::btnEditorToolbarDebugBtn_Checked},
        {"btnEditorToolbarLocalhostBtn", "Localhost",
         Settings::btnEditorToolbarLocalhostBtn_Checked},
    };
    QList<QAction *> actions;
    for (const Item &item : items) {
        QAction *a = sub->addAction(QLatin1String(item.caption));
        a->setObjectName(QLatin1String(item.name));
        a->setCheckable(true);
        const TBoolSetting key = item.key;
        QObject::connect(a, &QAction::triggered, form, [form, key](bool on) {
            // The store the documents read their toolbars from.
            form->Documents->Settings().setValue(key, on);
            // Runs after the new value is stored, since ApplyPreferences reads the store.
            // Documents without a toolbar are skipped.
            for (TMainChildForm *doc : form->Documents->Documents())
                if (doc->EditorToolbar)
                    doc->EditorToolbar->ApplyPreferences();
        });
        actions << a;
    }
    QObject::connect(sub, &QMenu::aboutToShow, form, [form, actions] {
        TMainChildForm *doc = form->ActiveDocument();
        // False without a document, without a toolbar or while the toolbar is hidden.
        const bool shown = doc && doc->EditorToolbar && doc->EditorToolbar->isVisible();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            actions[i]->setChecked(form->Documents->Settings().value(items[i].key));
            // "Show Toolbar", at index 0, needs only a document, so a hidden toolbar can be
            // brought back; the four button items are enabled only while the toolbar is visible.
            actions[i]->setEnabled(i == 0 ? doc != nullptr : shown);
        }
    });
}

// Sets visibility only: the toolbar as a whole and its Debug, Run, Localhost and Highlighters
// buttons. The other buttons and the dock side are left as they are.
void TEditorToolbar::ApplyPreferences()
{
    const TSettingsStore &s = m_form->Settings();
    setVisible(s.value(Settings::btnEditorToolbar_Checked));
    setButtonVisible(btn_debug, s.value(Settings::btnEditorToolbarDebugBtn_Checked));
    setButtonVisible(btn_preview, s.value(Settings::btnEditorToolbarRunBtn_Checked));
    setButtonVisible(btn_localhost, s.value(Settings::btnEditorToolbarLocalhostBtn_Checked));
    setButtonVisible(btn_syntax, s.value(Settings::btnEditorToolbarSyntaxBtn_Checked));
}

// Copies the editor's state to the buttons. setChecked does not emit clicked, so the handlers that
// call this are not started again. It must also be called when something else changes word wrap or
// the gutter, or the buttons would show the old state.
void TEditorToolbar::UpdateSwitches()
{
    btn_toolbar_wordwrap->setChecked(Editor()->wordWrap());
    btn_toolbar_gutter->setChecked(Editor()->gutterVisible());
}

// Stores both values before emitting, so a slot that reads them back sees the new ones. The signal
// is sent on every call, even when nothing changed.
void TEditorToolbar::SetMainButtons(bool run, bool local)
{
    m_mainRun = run;
    m_mainLocal = local;
    emit MainButtonsChanged(run, local);
}

// Acts on the first Show of the window only: m_shown is set at once, so a window hidden and shown
// again keeps its highlighter. The event is only watched, and goes on to the base class.
bool TEditorToolbar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && event->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        // The highlighter is picked once the window is up, and only while the
        // program is the active one; otherwise when it next becomes active.
        QTimer::singleShot(0, this, [this] {
            // The zero timer lets the pending show work finish first. Because this is its context
            // object, the call is dropped if the toolbar is destroyed before then.
            if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
                PopupEditorHighlighters->TimerCreateMDITimer();
                return;
            }
            // A helper object that owns the one-time connection: deleting it ends the connection,
            // and as a child of the toolbar it goes when the toolbar does.
            auto *once = new QObject(this);
            connect(qApp, &QGuiApplication::applicationStateChanged, once,
                    [this, once](Qt::ApplicationState state) {
                        if (state != Qt::ApplicationActive || once->property("done").toBool())
                            return;
                        // deleteLater acts only when control returns to the event loop, so another
                        // activation could still arrive before that; the mark keeps the choice
                        // from running twice.
                        once->setProperty("done", true);
                        once->deleteLater();
                        PopupEditorHighlighters->TimerCreateMDITimer();
                    });
        });
    }
    return QWidget::eventFilter(watched, event);
}
