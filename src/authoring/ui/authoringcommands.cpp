/*
 * Fills the authoring menus and toolbars from the command tables and carries out their commands on
 * the active document's editor. Construction makes the toolbars and top menus first, then one
 * action for each table row, then the parts that look those actions up by name. A triggered row
 * goes to run(), which writes its expanded texts in one of four ways or hands the row to
 * runAlgorithm(), where its name selects the code. Most writing passes through the insertion
 * channel, while a few deletions act on the editor directly. Enabled states follow a property set
 * on the actions and are renewed when documents open or close.
 */
#include "authoring/ui/authoringcommands.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "authoring/api/iinsertionchannel.h"
#include "authoring/codecommandtext.h"
#include "authoring/insertcommandtables.h"
#include "authoring/ui/dlgcolors.h"
#include "base/documenttext.h"
#include "base/htmltext.h"
#include "base/programfolders.h"
#include "base/settingsstore.h"
#include "base/tagcase.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/api/iweblanguageservices.h"
#include "platform/ui/desktopopen.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace {

struct TopMenu
{
    // The first part of a row's menu path, matched in menuAt(). It is separate from the object
    // name and the caption: "Insert" leads to the menu named "Menu_HTML" with the caption "HT&ML".
    const char *path;
    const char *name;
    const char *caption;
};
constexpr TopMenu kAuthoringTopMenus[] = {
    {"Format", "Menu_Format", "F&ormat"},     {"Paragraph", "Menu_Paragraph", "P&aragraph"},
    {"Insert", "Menu_HTML", "HT&ML"},         {"PHP", "MenuItemPHP", "P&HP"},
    {"JavaScript", "Menu_JS", "&JavaScript"}, {"CSS", "Menu_CSS", "&CSS"},
    {"Tools", "MenuTools", "&Tools"},         {"Edit", "MenuItemEdit", "E&dit"},
    {"Menu_Search", "Menu_Search", "F&ind"},
};

struct ToolbarName
{
    const char *name;
    const char *caption;
    // Applied in build() as soon as the toolbar exists, before any row puts a button on it.
    bool hidden;
};
constexpr ToolbarName kAuthoringToolbars[] = {
    {"ToolbarFormat", "Format", true},
    {"ToolbarParagraph", "Paragraph", true},
    {"ToolbarHTML", "HTML", false},
    {"ToolbarPHP", "PHP", false},
};

// The pages of the JavaScript libraries and the definition files their completion
// reads.
struct LibraryPages
{
    const char *menu; // under "JavaScript|Frameworks"
    const char *name; // as the information box names it
    const char *file; // the definition file
    // Start of the action names: "btnDojo" becomes "btnDojoDoc", "btnDojoDownload",
    // "btnDojoWebsite" and "btnDojoConfigure", so it must be unique among the libraries.
    const char *prefix;
    const char *documentation;
    const char *download;
    // An empty address leaves the item out, as for the first library.
    const char *website;
    const char *configure;
};
constexpr LibraryPages kLibraryPages[] = {
    {"jQuery", "jQuery", "xmlJavaScript-jQuery.xml", "btnjQuery", "https://api.jquery.com/",
     "https://jquery.com/download/", "", "Disable jQuery..."},
    {"Ext JS", "Ext JS", "xmlJavaScript-ExtJS.xml", "btnExtJS", "https://docs.sencha.com/extjs/",
     "https://www.sencha.com/products/extjs/", "https://www.sencha.com/", "Disable Ext JS..."},
    {"Yahoo! User Interface Library (YUI)", "Yahoo! User Interface Library (YUI)",
     "xmlJavaScript-YUI.xml", "btnYUI", "https://yuilibrary.com/yui/docs/",
     "https://yuilibrary.com/download/", "https://yuilibrary.com/",
     "Disable Yahoo! User Interface YUI..."},
    {"Dojo", "Dojo", "xmlJavaScript-Dojo.xml", "btnDojo", "https://dojotoolkit.org/documentation/",
     "https://dojotoolkit.org/download/", "https://dojotoolkit.org/", "Disable Dojo..."},
    {"MooTools", "MooTools", "xmlJavaScript-MooTools.xml", "btnMooTools",
     "https://mootools.net/core/docs", "https://mootools.net/core", "https://mootools.net/",
     "Disable MooTools..."},
    {"Prototype", "Prototype", "xmlJavaScript-Prototype.xml", "btnPrototype",
     "https://prototypejs.org/doc/", "https://prototypejs.org/download/",
     "https://prototypejs.org/", "Disable Prototype..."},
};

// The colours of the Colors button's palette.
constexpr QRgb kAuthoringPalette[] = {
    0x000000, 0x808080, 0xC0C0C0, 0xFFFFFF, 0x800000, 0xFF0000, 0x808000, 0xFFFF00, 0x008000,
    0x00FF00, 0x008080, 0x00FFFF, 0x000080, 0x0000FF, 0x800080, 0xFF00FF, 0xFF8000, 0xA52A2A,
};

// QColor::rgb() carries the alpha value in its top byte. The mask keeps the 24 colour bits, so
// opaque red goes from 0xFFFF0000 to 0xFF0000.
QString paletteColourText(const QColor &colour)
{
    return TCodeCommandText::ColourText(colour.rgb() & 0xFFFFFF);
}

// Name of the dynamic property that ties an action to an open document. updateStates() looks for
// it on the actions below the window, so an action that must work without a document must not
// carry it.
const char *const kNeedsDocument = "velmoraNeedsDocument";

// Where the comment of a PHP line comment starts on a line: the highlighter's
// token kind, never the status bar.
bool isPhpCommentAt(IWebLanguageServices *web, EditorControl *editor, int line, int column)
{
    // The point holds the column as x and the line as y. A negative column is answered with false
    // before the highlighter is asked, because uncommentAtCaret() steps to -1 when the caret is at
    // the start of a line.
    return column >= 0 && web->AttributeNameAt(editor, QPoint(column, line)).toLower() ==
                              QLatin1String("php: comment");
}

// Escapes text for a JavaScript string in single quotes. Backslashes are doubled first; done
// second, that step would also double the ones put before the apostrophes. The text it's becomes
// it\'s.
QString jsStringBody(const QString &text)
{
    QString body = text;
    body.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    body.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return body;
}

} // namespace

// These hooks take the place of the dialogs, the screen picker and the browser when they are set;
// an empty one leaves the real thing in use. They are tested when a command runs, so they can be
// set after the commands are built. AskText gets title, label and the text to edit, and returns
// false for a cancelled box.
std::function<bool(const QString &, const QString &, QString &)> TAuthoringCommands::AskText;
// An invalid colour counts as a cancelled choice, here and for PickScreenColour; nothing is
// written then.
std::function<QColor(const QColor &)> TAuthoringCommands::AskSystemColour;
std::function<QColor()> TAuthoringCommands::PickScreenColour;
std::function<void(const QString &, const QString &)> TAuthoringCommands::ShowInformation;
std::function<void(const QString &)> TAuthoringCommands::OpenUrl;

// The main window is the parent, so it deletes this object along with itself.
TAuthoringCommands::TAuthoringCommands(IMainWindowHost &host)
    : QObject(host.Window())
    , m_host(host)
{
    setObjectName(QStringLiteral("AuthoringCommands"));
    build();
    // The document windows exist once the window is created; the states follow
    // every opening and closing from then on.
    host.AddStepHandler(TMainFormStep::ShowPanels, [this] {
        // The tab object is known by name only and as a plain QObject, so the connection is made
        // by signature text. The slot drops the count and must stay declared as a slot. A misspelt
        // signature shows up at run time, not when compiling.
        if (QObject *tabs = m_host.Window()->findChild<QObject *>(QStringLiteral("TabMDI")))
            connect(tabs, SIGNAL(DocumentCountChanged(int)), this, SLOT(documentCountChanged()));
        updateStates();
    });
}

// ---- building ----

void TAuthoringCommands::build()
{
    // The toolbars come first because addRow(), toolbarMenuAt() and the functions below ask for
    // them by name without giving a caption.
    for (const ToolbarName &t : kAuthoringToolbars) {
        QToolBar *bar = m_host.Toolbar(QLatin1String(t.name), QLatin1String(t.caption));
        if (t.hidden)
            bar->hide();
    }
    // The menus in the order the menu bar shows them.
    for (const TopMenu &m : kAuthoringTopMenus)
        m_host.Menu(QLatin1String(m.name), QLatin1String(m.caption));
    // The rows have to be added before the steps that follow, which fetch actions such as
    // "bColorButton", "ClrDefault" and "btnMarker" by the names registered here.
    for (const TInsertCommandTable *table : InsertCommandTables::All())
        for (const TInsertCommand &row : *table)
            addRow(row);
    buildColourPalette();
    buildFormatBoxes();
    buildLibraryPages();
    buildDocumentationToolbar();

    // Selection items follow the selection when their submenus open.
    if (QMenu *cases = menuAt(QStringLiteral("Tools|Convert Case"))) {
        m_caseSelection = menuAt(QStringLiteral("Tools|Convert Case|Selected Text"));
        connect(cases, &QMenu::aboutToShow, this, &TAuthoringCommands::updateSelectionItems);
    }
    // These two actions are kept as members because updateSelectionItems() switches them each time
    // one of the two submenus below opens.
    m_specialToCodeSelection = m_host.Action(QStringLiteral("btnSpecialCharToCodeSel"));
    m_codeToSpecialSelection = m_host.Action(QStringLiteral("btnCodeToSpecialCharSel"));
    for (const char *path :
         {"Tools|Special Characters to HTML", "Tools|HTML to Special Characters"})
        connect(menuAt(QLatin1String(path)), &QMenu::aboutToShow, this,
                &TAuthoringCommands::updateSelectionItems);

    QAction *marker = m_host.Action(QStringLiteral("btnMarker"));
    marker->setCheckable(true);
    marker->setChecked(true);
    // Until this step runs the marker shows its default, checked.
    m_host.AddStepHandler(TMainFormStep::RestoreSettings, [this, marker] {
        marker->setChecked(m_host.Settings().value(Settings::btnMarker_Checked));
    });
    // Connected after the default is set, so that the default does not overwrite the stored
    // setting. The later restoring can only write back the value it has just read.
    connect(marker, &QAction::toggled, this,
            [this](bool on) { m_host.Settings().setValue(Settings::btnMarker_Checked, on); });
}

// Finds the menu for a path such as "JavaScript|Frameworks|Dojo". The first part is looked up in
// the table of top menus and each further part among the submenu titles of the menu reached so
// far; missing submenus are made on the way. An unknown first part gives null, and build() uses
// some results without a test, so the paths written there must begin with a part from that table.
QMenu *TAuthoringCommands::menuAt(const QString &path)
{
    if (QMenu *known = m_menusByPath.value(path))
        return known;
    const QStringList parts = path.split(QLatin1Char('|'));
    QMenu *menu = nullptr;
    for (const TopMenu &m : kAuthoringTopMenus)
        if (parts.first() == QLatin1String(m.path))
            menu = m_host.Menu(QLatin1String(m.name), QLatin1String(m.caption));
    if (!menu)
        return nullptr;
    for (int i = 1; i < parts.size(); ++i) {
        QMenu *child = nullptr;
        // Titles are compared exactly, so two spellings of one part, differing in case or in an
        // ampersand, make two submenus.
        for (QAction *a : menu->actions())
            if (a->menu() && a->menu()->title() == parts[i])
                child = a->menu();
        if (!child) {
            child = menu->addMenu(parts[i]);
            // The submenu as a whole is disabled without a document, which also puts its items out
            // of reach when they do not carry the property themselves. The top menus are not
            // marked and still open.
            child->menuAction()->setProperty(kNeedsDocument, true);
        }
        menu = child;
    }
    // Stored under the full path, so the rows that share a menu walk the titles once.
    m_menusByPath.insert(path, menu);
    return menu;
}

// Finds or makes the menu button for a path of the form "toolbar|caption". The menu belongs to the
// toolbar and is found again by an object name joined from both parts: "ToolbarPHP|phpDocumentor"
// is kept as "ToolbarPHP_phpDocumentor". Parts after the second are ignored.
QMenu *TAuthoringCommands::toolbarMenuAt(const QString &path)
{
    const QStringList parts = path.split(QLatin1Char('|'));
    QToolBar *bar = m_host.Toolbar(parts.first());
    const QString name = parts.first() + QLatin1Char('_') + parts.value(1);
    if (auto *menu = bar->findChild<QMenu *>(name))
        return menu;
    auto *menu = new QMenu(parts.value(1), bar);
    menu->setObjectName(name);
    menu->menuAction()->setProperty(kNeedsDocument, true);
    bar->addAction(menu->menuAction());
    // The toolbar makes a button for the menu's action. InstantPopup opens the menu on a plain
    // click, as the button has no command of its own.
    if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(menu->menuAction())))
        button->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

// Makes the action of one table row and places it on its toolbar and in its menu. The lambda keeps
// the name and looks the row up in m_rows when it is triggered, so names must be unique: a second
// row with the same name would replace the first for both actions.
void TAuthoringCommands::addRow(const TInsertCommand &row)
{
    const QString name = QLatin1String(row.Name);
    m_rows.insert(name, row);
    QAction *action = m_host.AddAction(
        {}, name, QString::fromUtf8(row.Caption),
        QKeySequence::fromString(QLatin1String(row.Shortcut), QKeySequence::PortableText),
        [this, name] { run(m_rows.value(name)); });
    // The texts of a table row are tested for being empty, not for null, so Hint and Menu must
    // point to a string even when there is nothing to show.
    if (*row.Hint) {
        action->setToolTip(QString::fromUtf8(row.Hint));
        action->setStatusTip(QString::fromUtf8(row.Hint));
    }
    // The marker switch changes a setting and stays usable without a document.
    if (name != QLatin1String("btnMarker")) {
        action->setProperty(kNeedsDocument, true);
        m_documentActions << action;
    }
    const QString toolbar = QLatin1String(row.Toolbar);
    // A bar in the toolbar text means a menu on that toolbar, as in "ToolbarPHP|phpDocumentor";
    // without one the action becomes a button of its own.
    if (!toolbar.isEmpty()) {
        if (toolbar.contains(QLatin1Char('|')))
            toolbarMenuAt(toolbar)->addAction(action);
        else
            m_host.AddToolbarButton(toolbar, action);
    }
    // Hidden items are reached from their toolbar only.
    if (*row.Menu && !(row.Hidden && !toolbar.isEmpty()))
        if (QMenu *menu = menuAt(QLatin1String(row.Menu)))
            menu->addAction(action);
}

// Hangs a menu of colour swatches on the colour button, followed by the default, custom, dialog
// and picker commands. Those four are the actions made by addRow(), so they run through run(),
// while a swatch calls SetPaletteColour() directly.
void TAuthoringCommands::buildColourPalette()
{
    QAction *button = m_host.Action(QStringLiteral("bColorButton"));
    auto *palette = new QMenu(QStringLiteral("Colors"), m_host.Window());
    palette->setObjectName(QStringLiteral("HTMLColorPalette"));
    for (const QRgb rgb : kAuthoringPalette) {
        // This constructor ignores the alpha byte and makes the colour opaque, so the table can
        // leave that byte at zero.
        const QColor colour(rgb);
        QPixmap swatch(16, 16);
        swatch.fill(colour);
        QAction *a = palette->addAction(QIcon(swatch), paletteColourText(colour));
        a->setObjectName(QStringLiteral("HTMLColorPalette_") + paletteColourText(colour).mid(1));
        connect(a, &QAction::triggered, this, [this, colour] { SetPaletteColour(colour); });
    }
    palette->addSeparator();
    // The check mark tells whether the current colour is black; SetPaletteColour() keeps it up to
    // date.
    m_default = m_host.Action(QStringLiteral("ClrDefault"));
    m_default->setCheckable(true);
    m_default->setChecked(true);
    for (const char *name :
         {"ClrDefault", "btnColorsCustom", "btn_item_morecolors", "btn_item_colorpicker"})
        palette->addAction(m_host.Action(QLatin1String(name)));
    button->setMenu(palette);
    // With MenuButtonPopup a click on the button runs its own command, which writes the current
    // colour again, and only the arrow opens the palette. The cast gives null when the action has
    // no button on this toolbar, and the step is skipped.
    if (auto *tool = qobject_cast<QToolButton *>(
            m_host.Toolbar(QStringLiteral("ToolbarFormat"))->widgetForAction(button)))
        tool->setPopupMode(QToolButton::MenuButtonPopup);
}

// Puts two boxes on the format toolbar, one that runs a row of the format table and one that
// writes a font name. Their object names matter, because updateStates() finds them by name.
void TAuthoringCommands::buildFormatBoxes()
{
    QToolBar *bar = m_host.Toolbar(QStringLiteral("ToolbarFormat"));
    auto *formats = new QComboBox(bar);
    formats->setObjectName(QStringLiteral("FormatOptions"));
    formats->setToolTip(QStringLiteral("Formatting"));
    for (const TInsertCommand &row : InsertCommandTables::FormatOptions())
        formats->addItem(QString::fromUtf8(row.Caption));
    // The chosen entry is matched by caption, and each row with that caption runs, so captions in
    // this table must differ. The rows are taken from the table itself and are not looked up in
    // m_rows.
    connect(formats, &QComboBox::textActivated, this, [this](const QString &entry) {
        for (const TInsertCommand &row : InsertCommandTables::FormatOptions())
            if (entry == QString::fromUtf8(row.Caption))
                run(row);
    });
    bar->addWidget(formats);

    // Installed fonts only: a name the desktop does not have is not offered.
    auto *fonts = new QComboBox(bar);
    fonts->setObjectName(QStringLiteral("FontBox"));
    fonts->setToolTip(QStringLiteral("Fonts"));
    fonts->addItems(QFontDatabase::families());
    // findText() gives -1 when the font is missing, and the box then stays on the first family.
    const int times = fonts->findText(QStringLiteral("Times New Roman"));
    if (times >= 0)
        fonts->setCurrentIndex(times);
    // textActivated comes from a choice by the user and not from setCurrentIndex() above, so
    // preselecting a font writes nothing. It also comes when the same entry is chosen again, which
    // lets one font be written twice in a row.
    connect(fonts, &QComboBox::textActivated, this, [this](const QString &name) {
        Replace(name);
        focusEditor();
    });
    bar->addWidget(fonts);
}

// Adds the web pages and the notice on disabling completion to the menu of each library. It runs
// after the table rows are in, so these items stand below any rows placed in the same menu.
void TAuthoringCommands::buildLibraryPages()
{
    for (const LibraryPages &lib : kLibraryPages) {
        QMenu *menu = menuAt(QStringLiteral("JavaScript|Frameworks|") + QLatin1String(lib.menu));
        menu->addSeparator();
        const QString prefix = QLatin1String(lib.prefix);
        // The helper lives for one turn of the loop and may hold the prefix by reference. The
        // inner lambda outlives it and therefore takes a copy of the address.
        auto page = [this, menu, &prefix](const char *suffix, const QString &caption,
                                          const QString &url) {
            if (url.isEmpty())
                return;
            menu->addAction(
                m_host.AddAction({}, prefix + QLatin1String(suffix), caption, {}, [url] {
                    if (OpenUrl)
                        OpenUrl(url);
                    else
                        DesktopOpen::Open(url);
                }));
        };
        page("Doc", QStringLiteral("Documentation"), QLatin1String(lib.documentation));
        page("Download", QStringLiteral("Download"), QLatin1String(lib.download));
        page("Website", QStringLiteral("Website"), QLatin1String(lib.website));
        menu->addSeparator();
        const QString library = QLatin1String(lib.name);
        const QString file = QLatin1String(lib.file);
        // The texts are copied into the lambda, while the folder is worked out on each click, so a
        // program folder set later is still shown correctly.
        menu->addAction(m_host.AddAction(
            {}, prefix + QStringLiteral("Configure"), QLatin1String(lib.configure), {},
            [library, file] {
                // Completion reads its definitions from "Data" beside the program.
                const QString folder = QDir::toNativeSeparators(
                    QDir(ProgramFolder.isEmpty() ? ExecutableFolder() : ProgramFolder)
                        .filePath(QStringLiteral("Data")));
                // The three arguments are filled in by one call, so a percent sign with a digit in
                // the folder path is not taken for a place marker. For Dojo the text says to
                // rename xmlJavaScript-Dojo.xml to -xmlJavaScript-Dojo.xml.
                const QString text =
                    QStringLiteral("If you want to disable the support for %1 in Velmora 8 "
                                   "(code completion and code tip) simply rename the file %2 "
                                   "to -%2.\n\nThe file %2 is located in the folder %3.")
                        .arg(library, file, folder);
                if (ShowInformation)
                    ShowInformation(QStringLiteral("Information"), text);
                else
                    MessageBox::Information(text);
            }));
    }
}

// The generators get items of their own instead of the shared actions, because the captions differ
// here. Each item triggers its shared action and copies its enabled state. The rest is settled
// when the menu opens, since the tag submenu and the state of the documents may change until then.
void TAuthoringCommands::buildDocumentationToolbar()
{
    // The PHP toolbar's phpDocumentor submenu: the wizard, then the PHP menu's
    // generators under captions of its own (their states are the PHP menu's), then
    // the tags.
    struct Generator
    {
        const char *name;
        const char *caption;
    };
    static constexpr Generator kGenerators[] = {
        {"btnPhpdoc", "phpDocumentor..."},
        {"btnPhpdoc_extract_class", "Add class documentation"},
        {"btnPhpdoc_extract_function", "Add function documentation"},
        {"btnPhpdoc_extract_simplefunction", "Add simple function documentation"},
        {"btnPhpdoc_extract_all_class", "Add documentation to all classes in file"},
        {"btnPhpdoc_extract_all_function", "Add Documentation to all functions in file"},
        {"btnPhpdoc_extract_all_simple_function",
         "Add simple documentation to all functions in file"},
        {"btnPhpdoc_extract_all_class_allfiles",
         "Add documentation to all classes in all opened files"},
        {"btnPhpdoc_extract_all_function_allfiles",
         "Add documentation to all functions in all opened files"},
        {"btnPhpdoc_extract_all_simple_function_allfiles",
         "Add simple documentation to all functions in all opened files"},
    };
    QMenu *menu = toolbarMenuAt(QStringLiteral("ToolbarPHP|phpDocumentor"));
    // From here on toolbarMenuAt() no longer finds this menu, as it looks for
    // "ToolbarPHP_phpDocumentor". A later call with the same path would make a second menu, so
    // rows meant for this one have to be added first.
    menu->setObjectName(QStringLiteral("btn_toolbar_phpdoc"));
    QAction *wizard = nullptr;
    for (const Generator &g : kGenerators) {
        const QString name = QLatin1String(g.name);
        // The wizard comes with the tools part; without it the menu has none.
        QAction *shared = m_host.Window()->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
        if (!shared)
            continue;
        QAction *item = menu->addAction(QLatin1String(g.caption));
        item->setObjectName(QStringLiteral("btn_toolbar_") + name);
        connect(item, &QAction::triggered, shared, &QAction::trigger);
        // The state flows one way, from the shared action to the item. Switching the item off does
        // not touch the shared action, so no loop arises.
        connect(shared, &QAction::changed, item,
                [item, shared] { item->setEnabled(shared->isEnabled()); });
        // The changed signal reports later changes only, so the present state is copied once by
        // hand.
        item->setEnabled(shared->isEnabled());
        if (name == QLatin1String("btnPhpdoc")) {
            wizard = item;
            menu->addSeparator();
        }
    }
    menu->addSeparator();
    // The order of the steps counts: submenus first, then the generators through the PHP menu,
    // then everything off when no document is open, and the wizard last because it follows its own
    // rule.
    connect(menu, &QMenu::aboutToShow, this, [this, menu, wizard] {
        const bool open = !m_host.DocumentHost().Documents().isEmpty();
        QMenu *tags = m_host.Window()->findChild<QMenu *>(QStringLiteral("btnPhpdocTags"));
        // The submenu is built on the first opening at which the tags exist, and its object name
        // prevents a second one.
        if (tags && !menu->findChild<QMenu *>(QStringLiteral("btn_toolbar_phpdoc_tags"))) {
            // The PHP menu's tag submenu, shown here as "phpDocumentor Tags", and a
            // "Comment" item that does nothing.
            QMenu *shown = menu->addMenu(QStringLiteral("phpDocumentor Tags"));
            shown->setObjectName(QStringLiteral("btn_toolbar_phpdoc_tags"));
            // The tag actions are shared, not copied, so they work and change state in both menus.
            // A tag added to the PHP menu after this moment does not appear here.
            shown->addActions(tags->actions());
            shown->addSeparator();
            shown->addAction(QStringLiteral("Comment"))
                ->setObjectName(QStringLiteral("TBXItem159"));
        }
        for (QAction *a : menu->actions())
            if (a->menu())
                a->setEnabled(open);
        // The PHP menu's submenu decides the generators' states from the last
        // finished parse; without a document they are off.
        if (QMenu *php = m_host.Window()->findChild<QMenu *>(QStringLiteral("btnDocumentation")))
            if (open)
                emit php->aboutToShow();
        // Submenus were handled above, and separators and the wizard are left out.
        if (!open)
            for (QAction *a : menu->actions())
                if (!a->menu() && !a->isSeparator() && a != wizard)
                    a->setEnabled(false);
        // The wizard is as its item of the PHP menu is.
        if (QAction *shared = m_host.Window()->findChild<QAction *>(QStringLiteral("btnPhpdoc"),
                                                                    Qt::FindDirectChildrenOnly);
            wizard && shared)
            wizard->setEnabled(shared->isEnabled());
    });
}

// ---- states ----

void TAuthoringCommands::documentCountChanged()
{
    updateStates();
    applyMarker();
}

// Switches the marked actions by whether a document is open. The search goes through all levels
// below the window and so reaches the entries of submenus as well. It also enables the selection
// commands without looking at the selection; updateSelectionItems() corrects those before their
// submenu is seen.
void TAuthoringCommands::updateStates()
{
    const bool open = !m_host.DocumentHost().Documents().isEmpty();
    for (QAction *action : m_host.Window()->findChildren<QAction *>())
        if (action->property(kNeedsDocument).toBool())
            action->setEnabled(open);
    // The two boxes are widgets without an action, so the property search above does not reach
    // them.
    for (const char *name : {"FormatOptions", "FontBox"})
        if (auto *box = m_host.Window()->findChild<QComboBox *>(QLatin1String(name)))
            box->setEnabled(open);
}

// Runs just before a submenu opens, so changes of the selection need not be followed all the time.
// Without an editor the states stay as updateStates() left them.
void TAuthoringCommands::updateSelectionItems()
{
    EditorControl *e = editor();
    if (!e)
        return;
    const bool selection = e->hasSelection();
    if (m_caseSelection)
        m_caseSelection->menuAction()->setEnabled(selection);
    m_specialToCodeSelection->setEnabled(selection);
    m_codeToSpecialSelection->setEnabled(selection);
}

// ---- the active document ----

EditorControl *TAuthoringCommands::editor() const
{
    // Callers have to test the result, as it is null when no document is active.
    IHostDocument *document = m_host.DocumentHost().ActiveDocument();
    return document ? document->Editor() : nullptr;
}

// Finds an action that belongs to the active document. The search starts at the editor's parent
// and widens to one ancestor after another, so the nearest match wins over an action of the same
// name further out. The result is null without an editor or a match.
QAction *TAuthoringCommands::documentAction(const QString &name) const
{
    EditorControl *e = editor();
    for (QWidget *w = e ? e->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto *action = w->findChild<QAction *>(name))
            return action;
    return nullptr;
}

// Falls back to a plain line feed when there is no insertion channel, so the text builders still
// get a usable break.
QString TAuthoringCommands::lineBreak() const
{
    IInsertionChannel *channel = m_host.Services().Insertion;
    return channel ? channel->LineBreak() : QStringLiteral("\n");
}

// Gathers the values for the place markers in a row's texts. It is made anew for each command, so
// the time, the indentation and the two prefixes are those of the moment. Without a channel its
// three fields keep their defaults.
TInsertContext TAuthoringCommands::Context() const
{
    TInsertContext context;
    if (IInsertionChannel *channel = m_host.Services().Insertion) {
        context.LineBreak = channel->LineBreak();
        context.Indentation = channel->IndentText();
        context.Xhtml = channel->IsXhtmlMode();
    }
    context.Timestamp = DocumentText::TimestampText(QDateTime::currentDateTime());
    context.TodoPrefix = m_host.Settings().value(Settings::edt_todo_php_prefix_Text);
    context.BugPrefix = m_host.Settings().value(Settings::edt_bug_php_prefix_Text);
    return context;
}

void TAuthoringCommands::focusEditor()
{
    if (EditorControl *e = editor()) {
        e->ensureCursorVisible();
        e->refreshCaret();
        e->setFocus();
    }
}

// ---- the ways of writing ----

void TAuthoringCommands::Wrap(const QString &open, const QString &close)
{
    if (IInsertionChannel *channel = m_host.Services().Insertion)
        channel->WrapSelection(open, close);
}

// An insertion is a wrap with nothing to close, so both take the same way through the channel.
void TAuthoringCommands::Insert(const QString &text)
{
    Wrap(text, QString());
}

// Puts text in the place of the selection. Unlike Wrap() and Channel(), it tests the editor itself
// and does nothing without one or when it is read-only.
void TAuthoringCommands::Replace(const QString &text)
{
    EditorControl *e = editor();
    if (!e || e->isReadOnly())
        return;
    if (text.isEmpty()) {
        // The channel writes nothing for an empty text; the selection still goes.
        e->beginUndoBlock();
        e->removeSelectedText();
        e->endUndoBlock();
    } else if (IInsertionChannel *channel = m_host.Services().Insertion) {
        channel->MemoInsert(text);
    }
}

// Goes straight to the channel, without the read-only test in Replace() and without its removal of
// the selection for an empty text.
void TAuthoringCommands::Channel(const QString &text)
{
    if (IInsertionChannel *channel = m_host.Services().Insertion)
        channel->MemoInsert(text);
}

// Makes a colour the current one and also writes it into the document. The button's icon and the
// check mark of the default entry follow, so the next click on the button writes this colour
// again.
void TAuthoringCommands::SetPaletteColour(const QColor &colour)
{
    m_palette = colour;
    if (m_default)
        m_default->setChecked(colour.rgb() == QColor(Qt::black).rgb());
    Replace(paletteColourText(colour));
    QPixmap swatch(16, 16);
    swatch.fill(colour);
    m_host.Action(QStringLiteral("bColorButton"))->setIcon(QIcon(swatch));
}

// ---- running ----

void TAuthoringCommands::run(const TInsertCommand &row)
{
    // Looking up an unknown name in m_rows gives a default row, whose missing name ends the call
    // here.
    if (!row.Name)
        return;
    const TInsertContext context = Context();
    const QString open = ExpandInsertText(row.Open, context);
    const QString close = ExpandInsertText(row.Close, context);
    switch (row.Way) {
    case TInsertWay::Wrap:
        Wrap(open, close);
        break;
    case TInsertWay::Insert:
        Insert(open);
        break;
    case TInsertWay::Replace:
        Replace(open);
        break;
    case TInsertWay::Channel:
        Channel(open);
        break;
    // The algorithm reads the row's texts itself and gets them unexpanded, so place markers in
    // such a row would be written as they stand.
    case TInsertWay::Run:
        runAlgorithm(row);
        break;
    }
}

// Picks the code for a row by its name. Exact names and the two transform tables are tried before
// the prefixes "btnConvertToPHP" and "btnEscape", so a new name starting with either prefix is
// caught by that branch unless it has an earlier one. A name that matches nothing does nothing.
void TAuthoringCommands::runAlgorithm(const TInsertCommand &row)
{
    const QString name = QLatin1String(row.Name);
    const QString open = QString::fromUtf8(row.Open);
    const QString close = QString::fromUtf8(row.Close);
    using Transform = QString (*)(const QString &);
    // Both tables are filled once, on the first call. A name that is not in them gives a null
    // function, which lets the chain below go on to the next test.
    static const QHash<QString, Transform> selectionTransforms = {
        {QStringLiteral("btn_case_sel_html_uppercase"), &UpperCaseHtmlTags},
        {QStringLiteral("btn_case_sel_html_lowercase"), &LowerCaseHtmlTags},
        {QStringLiteral("btnSpecialCharToCodeSel"), &TextToHtmlEntities},
        {QStringLiteral("btnCodeToSpecialCharSel"), &HtmlEntitiesToText},
        {QStringLiteral("btnHtmlRemoveTagsSel"), &HtmlToPlainText},
    };
    static const QHash<QString, Transform> documentTransforms = {
        {QStringLiteral("btn_case_all_html_uppercase"), &UpperCaseHtmlTags},
        {QStringLiteral("btn_case_all_html_lowercase"), &LowerCaseHtmlTags},
        {QStringLiteral("btnCodeToSpecialCharAll"), &HtmlEntitiesToText},
        {QStringLiteral("btnHtmlRemoveTagsAll"), &HtmlToPlainText},
    };
    if (Transform t = selectionTransforms.value(name)) {
        transformSelection(t);
    } else if (Transform t = documentTransforms.value(name)) {
        transformDocument(t);
    } else if (name == QLatin1String("btnSpecialCharToCodeAll")) {
        // The active document has an action of its own for this conversion, which is why the name
        // is missing from the table of document transforms.
        if (QAction *a = documentAction(QStringLiteral("btnConvertCharsToCode")))
            a->trigger();
    } else if (name == QLatin1String("btn_trim_default")) {
        trimDocument(trimBoth);
    } else if (name == QLatin1String("btn_trim_left")) {
        trimDocument(trimLeft);
    } else if (name == QLatin1String("btn_trim_right")) {
        trimDocument(trimRight);
    } else if (name == QLatin1String("btnMarker")) {
        // QAction emits toggled before triggered, so the new setting is already stored when the
        // documents are told.
        applyMarker();
    } else if (name == QLatin1String("btn_item_HtmlComment")) {
        htmlComment();
    } else if (name == QLatin1String("btn_item_php_blockcomment")) {
        // The last argument selects the source of the indentation: true takes the caret line,
        // while false, for the JavaScript comment, takes the lines above.
        blockComment(QStringLiteral("/**"), QStringLiteral(" * "), QStringLiteral(" */"), true);
    } else if (name == QLatin1String("SpTBXItem335")) {
        blockComment(QStringLiteral("/*"), QStringLiteral(" "), QStringLiteral(" */"), false);
    } else if (name == QLatin1String("btn_item_php_linecomment") ||
               name == QLatin1String("btn_item_php_linecomment2")) {
        lineComment(open);
    } else if (name == QLatin1String("btn_item_php_lineuncomment")) {
        uncomment();
    } else if (name == QLatin1String("btn_item_php_linecommentremove")) {
        removeCommentAtCaret();
    } else if (name == QLatin1String("btn_php_uncomment")) {
        if (QAction *a = documentAction(QStringLiteral("EditUnComment1")))
            a->trigger();
    } else if (name.startsWith(QLatin1String("btnConvertToPHP"))) {
        convertLines(row);
    } else if (name.startsWith(QLatin1String("btnEscape"))) {
        // The first character of Open is the quote to escape, so Open must not be empty in these
        // rows. Close is not written; any text in it asks for quotes around the result.
        escapeSelection(open.front(), !close.isEmpty());
    } else if (name == QLatin1String("TBXItem178")) {
        docBlock();
    } else if (name == QLatin1String("SpTBXItem336")) {
        historyGo(row);
    } else if (name == QLatin1String("bColorButton") || name == QLatin1String("bColorButtonX")) {
        Replace(paletteColourText(m_palette));
    } else if (name == QLatin1String("ClrDefault")) {
        SetPaletteColour(Qt::black);
    } else if (name == QLatin1String("btnColorsCustom")) {
        const QColor chosen = AskSystemColour ? AskSystemColour(m_palette)
                                              : QColorDialog::getColor(m_palette, m_host.Window());
        // A cancelled dialog gives an invalid colour and leaves the palette as it was.
        if (chosen.isValid())
            SetPaletteColour(chosen);
    } else if (name == QLatin1String("btn_item_morecolors")) {
        // The value field's text is written as it stands, so a colour typed by name
        // ("red") or as "#rrggbb" goes in as well as one picked (shown as "#RRGGBB").
        Tdlg_colors::SetCurrentColour(m_palette);
        Tdlg_colors dialog(m_host.Window());
        dialog.Refresh();
        if (dialog.exec() == QDialog::Accepted)
            Channel(dialog.ValueText().trimmed());
    } else if (name == QLatin1String("btn_item_colorpicker") ||
               name == QLatin1String("TBXItem93") || name == QLatin1String("TBXItem94")) {
        // One of the three picker commands leaves the window on the screen, so that colours can be
        // taken from the program itself.
        const bool minimise = name != QLatin1String("TBXItem94");
        QWidget *window = m_host.Window();
        QColor picked;
        QString reason;
        // The picker puts the window away once it has taken the screen, and brings it
        // back before it ends: a box of a minimised window would not show.
        if (PickScreenColour)
            picked = PickScreenColour();
        else if (!Tdlg_colors::PickFromScreen(minimise ? window : nullptr, picked, reason))
            picked = QColor();
        if (!picked.isValid() && !reason.isEmpty()) {
            if (ShowInformation)
                ShowInformation(QStringLiteral("Color Picker"), reason);
            else
                MessageBox::Show(QMessageBox::Information, reason, QMessageBox::Ok,
                                 QMessageBox::NoButton, window, QStringLiteral("Color Picker"));
        }
        // The picked colour is written but does not become the current palette colour, unlike one
        // from the custom dialog.
        if (picked.isValid())
            Replace(paletteColourText(picked));
    }
}

// ---- comments ----

bool TAuthoringCommands::deleteCommentAtCaret()
{
    EditorControl *e = editor();
    IWebLanguageServices *web = m_host.Services().WebLanguage;
    if (!e || !web)
        return false;
    QPoint start;
    QPoint end;
    // Points carry the column as x and the line as y, here and in the two results, while
    // positionAt() takes the line first.
    if (!web->GetCommentRange(e, QPoint(e->caretColumn(), e->caretLine()), start, end))
        return false;
    // The block groups the deletion, so one undo brings the comment back.
    e->beginUndoBlock();
    e->setSelectionPositions(e->positionAt(start.y(), start.x()), e->positionAt(end.y(), end.x()));
    e->removeSelectedText();
    e->endUndoBlock();
    return true;
}

// Without a selection the bare marker is inserted; with one, the text builder gets the selected
// text and replaces it. An existing comment at the caret is removed first, and nothing else
// happens then.
void TAuthoringCommands::lineComment(const QString &marker)
{
    EditorControl *e = editor();
    if (!e || deleteCommentAtCaret())
        return;
    if (!e->hasSelection()) {
        Insert(marker);
        return;
    }
    Replace(TCodeCommandText::LineComment(e->selectedText(), marker, lineBreak()));
}

// Adds a block comment, or removes the one at the caret. Without a selection an empty comment is
// wrapped around the caret, and with one the selected text is rebuilt as a comment. The two cases
// find their indentation in different ways.
void TAuthoringCommands::blockComment(const QString &open, const QString &linePrefix,
                                      const QString &close, bool indentFromCaretLine)
{
    EditorControl *e = editor();
    if (!e || deleteCommentAtCaret())
        return;
    const QString eol = lineBreak();
    int startLine = 0;
    int startColumn = 0;
    int endLine = 0;
    int endColumn = 0;
    // Without a selection start and end are both the caret, so startLine is then the caret's line.
    e->lineColumnAt(e->selectionStartPosition(), &startLine, &startColumn);
    e->lineColumnAt(e->selectionEndPosition(), &endLine, &endColumn);
    if (!e->hasSelection()) {
        QString indent;
        if (indentFromCaretLine) {
            indent = TCodeCommandText::LineIndentation(e->lineText(startLine));
        } else {
            QStringList lines;
            // The lines down to and including the caret's are handed over; what follows has no
            // part in the indentation.
            for (int i = 0; i <= startLine; ++i)
                lines << e->lineText(i);
            indent = TCodeCommandText::IndentationAbove(lines, startLine);
        }
        Wrap(open + eol + indent + linePrefix, eol + indent + close);
        return;
    }
    // The indentation of the line the caret reaches once the opening text is in:
    // what follows the selection on its last line (or, for the JavaScript
    // comment, the line above when that is empty).
    const QString after = QString::fromUtf8(e->lineUtf8(endLine).mid(endColumn));
    const QString before = QString::fromUtf8(e->lineUtf8(startLine).left(startColumn));
    QString indent = TCodeCommandText::LineIndentation(after);
    if (!indentFromCaretLine && after.isEmpty())
        indent = TCodeCommandText::LineIndentation(before + open);
    Replace(
        TCodeCommandText::BlockComment(e->selectedText(), indent, open, linePrefix, close, eol));
}

// A comment already at the caret is not removed here, unlike in the line and block comment
// commands.
void TAuthoringCommands::htmlComment()
{
    EditorControl *e = editor();
    if (!e)
        return;
    if (!e->hasSelection())
        Wrap(QStringLiteral("<!-- "), QStringLiteral(" -->"));
    else
        Replace(TCodeCommandText::HtmlComment(e->selectedText(), lineBreak()));
}

void TAuthoringCommands::docBlock()
{
    EditorControl *e = editor();
    if (!e)
        return;
    const QString eol = lineBreak();
    if (!e->hasSelection())
        Wrap(QStringLiteral("/**") + eol + QLatin1Char('*'),
             eol + QLatin1Char('*') + eol + QStringLiteral("*/"));
    else
        Replace(TCodeCommandText::DocBlock(e->selectedText(), eol));
}

// Turns the selected lines into PHP code, in the form that ConvertFormOf() derives from the row's
// two texts. Without a selection those texts are simply put around the caret.
void TAuthoringCommands::convertLines(const TInsertCommand &row)
{
    EditorControl *e = editor();
    if (!e)
        return;
    const QString open = QString::fromUtf8(row.Open);
    const QString close = QString::fromUtf8(row.Close);
    if (!e->hasSelection()) {
        Wrap(open, close);
        return;
    }
    int line = 0;
    int column = 0;
    e->lineColumnAt(e->selectionStartPosition(), &line, &column);
    // The lines from the top down to the start of the selection are collected, because the
    // indentation is looked for upwards from there.
    QStringList lines;
    for (int i = 0; i <= line; ++i)
        lines << e->lineText(i);
    // The indentation the block stands at, from the selection's first line.
    const QString removeIndent = TCodeCommandText::IndentationAbove(lines, line);
    // The part of the first line in front of the selection, cut by bytes as the column counts
    // them. It stays in the document, and the converter needs it to know what the new text
    // follows.
    const QString before = QString::fromUtf8(e->lineUtf8(line).left(column));
    Replace(TCodeCommandText::ConvertLines(e->selectedText(),
                                           TCodeCommandText::ConvertFormOf(open, close),
                                           removeIndent, before, lineBreak()));
}

// Escapes the given quote in the selected text and, if around is set, also encloses the text in
// it. Without a selection the user gets a status text instead of a silent refusal.
void TAuthoringCommands::escapeSelection(QChar quote, bool around)
{
    EditorControl *e = editor();
    if (!e)
        return;
    if (!e->hasSelection()) {
        m_host.ShowStatusText(QStringLiteral("There is no selected text to escape."));
        return;
    }
    e->beginUpdate();
    Replace(TCodeCommandText::EscapeQuotes(e->selectedText(), quote, around));
    e->endUpdate();
}

// A selection is left to the document's own uncomment action; a bare caret is handled here and
// concerns the comment on its line.
void TAuthoringCommands::uncomment()
{
    EditorControl *e = editor();
    if (!e)
        return;
    if (e->hasSelection()) {
        if (QAction *a = documentAction(QStringLiteral("EditUnComment1")))
            a->trigger();
    } else {
        uncommentAtCaret();
    }
}

// Takes the marker off the line comment at the caret and keeps the comment's text. In "$a; //
// note" with the caret at column 8 the search goes back to column 4, the two slashes are deleted,
// and "$a;  note" remains.
void TAuthoringCommands::uncommentAtCaret()
{
    EditorControl *e = editor();
    IWebLanguageServices *web = m_host.Services().WebLanguage;
    if (!e || !web)
        return;
    const int line = e->caretLine();
    int column = e->caretColumn();
    const auto nothing = [this] {
        m_host.ShowStatusText(QStringLiteral("There is no comment at the caret to uncomment."));
    };
    // A caret right behind the last character of a comment is no longer on a comment token, so the
    // column before it is tried as well. At column 0 that gives -1, which counts as no comment.
    if (!isPhpCommentAt(web, e, line, column)) {
        --column;
        if (!isPhpCommentAt(web, e, line, column))
            return nothing();
    }
    // Walks back to the first column of the unbroken comment token, where the marker must stand.
    while (column > 0 && isPhpCommentAt(web, e, line, column - 1))
        --column;
    const QByteArray text = e->lineUtf8(line).mid(column);
    // Neither "//" nor "#" at the start means another kind of comment, such as a block comment,
    // and that is left alone.
    const int marker = text.startsWith("//") ? 2 : text.startsWith('#') ? 1 : 0;
    if (!marker)
        return nothing();
    const long at = e->positionAt(line, column);
    e->beginUndoBlock();
    // The message takes a start and a length in bytes. The markers are plain ASCII, so their
    // length in characters is also their length in bytes.
    e->SendScintilla(QsciScintillaBase::SCI_DELETERANGE, at, long(marker));
    e->endUndoBlock();
}

// Deletes the comment with its text, where uncommentAtCaret() keeps the text. The message also
// appears when the language services are absent, but not without an editor.
void TAuthoringCommands::removeCommentAtCaret()
{
    if (editor() && !deleteCommentAtCaret())
        m_host.ShowStatusText(QStringLiteral("There is no comment at the caret to remove."));
}

// Lets other parts start a comment command without knowing the row names. The row runs just as it
// does from the menu, with the same expansion and the same switching of comments.
void TAuthoringCommands::RunCommentCommand(IAuthoringServices::TCommentCommand command)
{
    using C = IAuthoringServices::TCommentCommand;
    const char *name = nullptr;
    switch (command) {
    case C::PhpLine:
        name = "btn_item_php_linecomment";
        break;
    case C::PhpBlock:
        name = "btn_item_php_blockcomment";
        break;
    case C::PhpLine2:
        name = "btn_item_php_linecomment2";
        break;
    case C::TodoPhp:
        name = "aInlineTodoPHP";
        break;
    case C::TodoHtml:
        name = "aInlineTodoHTML";
        break;
    case C::BugPhp:
        name = "aInlineBugPHP";
        break;
    case C::BugHtml:
        name = "aInlineBugHTML";
        break;
    }
    // A command without a case leaves the name null, which makes an empty key; the lookup then
    // gives a default row, and run() does nothing.
    run(m_rows.value(QLatin1String(name)));
}

// ---- transforms ----

void TAuthoringCommands::transformSelection(QString (*transform)(const QString &))
{
    EditorControl *e = editor();
    if (!e)
        return;
    if (!e->hasSelection()) {
        m_host.ShowStatusText(QStringLiteral("There is no selected text to change."));
        return;
    }
    e->beginUpdate();
    Replace(transform(e->selectedText()));
    e->endUpdate();
}

// Rewrites the whole document and puts the caret back near its old place. The text is written only
// when the transform changes it, so a command without effect adds nothing to the undo history.
void TAuthoringCommands::transformDocument(const std::function<QString(const QString &)> &transform)
{
    EditorControl *e = editor();
    if (!e || e->isReadOnly())
        return;
    // Taken before writing, because replacing the whole text moves the caret.
    const int line = e->caretLine();
    const int column = e->caretColumn();
    const QString text = transform(e->text());
    if (text == e->text())
        return;
    e->beginUpdate();
    if (IInsertionChannel *channel = m_host.Services().Insertion)
        channel->MemoInsertAll(text);
    e->endUpdate();
    // Back on its line; a column past the new end stops at the line's end.
    const int lastLine = std::max(0, e->lineCount() - 1);
    const int toLine = std::min(line, lastLine);
    // The limit is the length in bytes, the unit in which the caret column was read.
    e->setCaret(toLine, std::min(column, int(e->lineUtf8(toLine).size())));
    e->ensureCursorVisible();
}

// Trims each line by the given mode and hands the finished text to transformDocument(), which
// brings the read-only test and the handling of the caret.
void TAuthoringCommands::trimDocument(int mode)
{
    EditorControl *e = editor();
    if (!e)
        return;
    QStringList lines;
    bool changed = false;
    // The lines are read from the last to the first and put in front, so the list ends up in
    // document order.
    for (int i = e->lineCount() - 1; i >= 0; --i) {
        const QString line = e->lineText(i);
        lines.prepend(DocumentText::TrimLine(line, mode));
        changed = changed || lines.front() != line;
    }
    if (!changed) {
        m_host.ShowStatusText(QStringLiteral("There are no blanks to trim."));
        return;
    }
    // The break stands between the lines and not after the last one, so an empty last line keeps
    // the document's closing break. Mixed line breaks become uniform, but only if some line was
    // trimmed.
    const QString joined = lines.join(lineBreak());
    // The text is already complete, so the function ignores the one it is given.
    transformDocument([&joined](const QString &) { return joined; });
}

// Asks for an address and writes it between the row's two texts. The box starts with the scheme
// filled in, and an address left at that is still written.
void TAuthoringCommands::historyGo(const TInsertCommand &row)
{
    QString address = QStringLiteral("http://");
    const bool accepted = AskText ? AskText(QStringLiteral("URL"), QStringLiteral("URL"), address)
                                  : [&address, this] {
                                        bool ok = false;
                                        address = QInputDialog::getText(
                                            m_host.Window(), QStringLiteral("URL"),
                                            QStringLiteral("URL"), QLineEdit::Normal, address, &ok);
                                        return ok;
                                    }();
    // A cancelled box writes nothing.
    if (!accepted)
        return;
    // The address is escaped but the row's texts are not, as they are code that holds the quotes
    // themselves.
    Insert(QString::fromUtf8(row.Open) + jsStringBody(address) + QString::fromUtf8(row.Close));
}

// Triggers the marker action of each open document, not just the active one. The switch's state is
// not passed along. The search climbs from the editor as in documentAction() and stops at the
// first match, so a document triggers one action at most.
void TAuthoringCommands::applyMarker()
{
    for (IHostDocument *document : m_host.DocumentHost().Documents()) {
        EditorControl *e = document->Editor();
        for (QWidget *w = e ? e->parentWidget() : nullptr; w; w = w->parentWidget())
            if (auto *action = w->findChild<QAction *>(QStringLiteral("aWordmarkerConfigure"))) {
                action->trigger();
                break;
            }
    }
}
