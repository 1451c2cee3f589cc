/*
 * Builds the Help menu's manual items and routes each lookup to one of three places: the manual
 * panel, the desktop's viewer or browser, or the online manual. A lookup first refreshes m_manual
 * from the settings and then chooses by its kind: none, a folder or a CHM file. The panel is made
 * on demand and exists only in a build with VELMORA_WEBENGINE; elsewhere Panel() gives null and
 * embedded lookups go online. A change of the manual's settings reloads a visible panel through a
 * deferred call.
 */
#include "panels/ui/phpmanualcommands.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "base/frmconstants.h"
#include "base/settingsstore.h"
#include "panels/api/ipanelservices.h"
#include "platform/ui/desktopopen.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/messagebox.h"

#ifdef VELMORA_WEBENGINE
#include "panels/ui/frmdockhelp.h"
#endif

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

// Empty at start, which selects the desktop's own means. Being static, a replacement holds for
// every instance until it is set back.
std::function<bool(const QUrl &)> TPhpManualCommands::OpenUrl;
std::function<void(const QString &)> TPhpManualCommands::ShowError;

namespace {
// A Help menu entry for one fixed manual page: the action's object name, its caption, and the page
// name for ShowManualPage, without folder or extension.
struct ManualPageItem
{
    const char *name;
    const char *caption;
    const char *page;
};
constexpr ManualPageItem kManualPageItems[] = {
    {"MenuItemHelpPHPContents", "Table of Contents", "index"},
    {"MenuItemHelpPHPGettingStarted", "Getting Started", "getting-started"},
    {"MenuItemHelpPHPFunctionReference", "Function Reference", "funcref"},
    {"MenuItemHelpPHPLanguageReference", "Language Reference", "langref"},
};

// A Help menu entry for another manual. It holds the setting's key and not its value: the path is
// read at the click, so a changed path needs no new menu.
struct ReferenceItem
{
    const char *name;
    const char *caption;
    TTextSetting setting;
};
const ReferenceItem kReferenceItems[] = {
    {"MenuItemHelpHTML", "&HTML...", Settings::edtHelpHTML_Text},
    {"MenuItemHelpCSS", "&CSS...", Settings::edtHelpCSS_Text},
    {"MenuItemHelpPEAR", "P&EAR...", Settings::edtHelpXML_Text},
    {"MenuItemHelpJavaScript", "JavaScript...", Settings::edtHelpJS_Text},
    {"MenuItemHelpSQL", "SQL...", Settings::edtHelpSQL_Text},
};
} // namespace

TPhpManualCommands::TPhpManualCommands(IMainWindowHost &host)
    : m_host(host)
{
    setObjectName(QStringLiteral("PhpManualCommands"));
#ifdef VELMORA_WEBENGINE
    // The callbacks capture this, so what the user does inside the panel runs through the same
    // methods as the menu items.
    m_panel = std::make_unique<TDeferredPanel<TfrmDockHelp>>(
        host, QStringLiteral("frmDockHelp_1"), QStringLiteral("PHP Manual"), [this] {
            auto *panel = new TfrmDockHelp(m_manual);
            panel->OnShowPage = [this](const QString &page) { ShowManualPage(page); };
            panel->OnConfigure = [this] {
                if (IPanelServices *panels = m_host.Services().Panels)
                    panels->ShowPreferences({QStringLiteral("php manual")});
            };
            panel->OnExternalLink = [this](const QUrl &url) { openExternal(url); };
            // m_manual only reflects the last configure(), so the settings are read again before
            // the answer.
            panel->HasManual = [this] {
                configure();
                return m_manual.GetKind() != TPhpManual::Kind::None;
            };
            return panel;
        });
#endif
    host.AddAction({}, QStringLiteral("actPHPManual"), QStringLiteral("PHP Manual"), {},
                   [this] { LookupEmbedded(LookupWord(), true); });
    host.AddAction({}, QStringLiteral("actPHPManualEx"), QStringLiteral("PHP Manual"), {},
                   [this] { LookupExternal(LookupWord()); });
    // The code library hands its node's value over as the action's data.
    QAction *lookup =
        host.AddAction({}, QStringLiteral("actLookup"), QStringLiteral("PHP Manual"), {}, nullptr);
    // The word is taken from the action's data at the moment of the trigger, so the data must be
    // set before it. With false the panel does not report a missing page, unlike the lookup of
    // actPHPManual.
    connect(lookup, &QAction::triggered, this,
            [this, lookup] { LookupEmbedded(lookup->data().toString(), false); });
    addMenus();
    // A new manual chosen in the preferences shows its contents at once when
    // the panel is in view.
    connect(&host.Settings(), &TSettingsStore::changed, this, [this](int index) {
        // Two settings decide which manual is used: its path and the switch for the extended one.
        // Changes of others are ignored.
        if (index != Settings::edtHelpPHP_Text.index &&
            index != Settings::chk_extended_phpmanual_Checked.index)
            return;
        // Path and switch change in one batch: one load after both.
        QDockWidget *dock = Dock();
        // The flag folds several changes into one load: the first sets it and posts the call, the
        // second finds it set and returns. A hidden panel, or one without a dock, is left alone.
        if (m_indexPending || !dock || !dock->isVisible())
            return;
        m_indexPending = true;
        // A zero timer fires once control is back in the event loop, when both settings are
        // stored. The flag is cleared first so that a later change can post again, and this as the
        // context drops the call if the object is gone by then.
        QTimer::singleShot(0, this, [this] {
            m_indexPending = false;
            if (m_host.Settings().value(Settings::rb_phpmanual_display_embed_Checked))
                ShowManualPage(QStringLiteral("index"));
        });
    });
}

// Kept out of the header, where TfrmDockHelp is only declared; here its full type is included in a
// build with the browser.
TPhpManualCommands::~TPhpManualCommands() = default;

TfrmDockHelp *TPhpManualCommands::Panel()
{
#ifdef VELMORA_WEBENGINE
    return m_panel ? m_panel->Get() : nullptr;
#else
    return nullptr;
#endif
}

// Null in a build without the browser, since m_panel is never made there.
QDockWidget *TPhpManualCommands::Dock() const
{
    return m_panel ? m_panel->Dock() : nullptr;
}

void TPhpManualCommands::addMenus()
{
    QMenu *help = m_host.Menu(QStringLiteral("MenuHelp"), QStringLiteral("He&lp"));
    auto *references = new QMenu(QStringLiteral("References"), help);
    references->setObjectName(QStringLiteral("MenuItemHelpReferences"));
    // Right after "Help...", ahead of the web links.
    QAction *before = nullptr;
    // Looks for the item that follows "MenuItemHelpHelp". If that one is missing or stands last,
    // before stays null and insertMenu appends at the end.
    const QList<QAction *> items = help->actions();
    for (int i = 0; i < items.size(); ++i)
        if (items[i]->objectName() == QLatin1String("MenuItemHelpHelp") && i + 1 < items.size())
            before = items[i + 1];
    help->insertMenu(before, references);

    m_phpMenu = references->addMenu(QStringLiteral("PHP"));
    m_phpMenu->setObjectName(QStringLiteral("MenuItemHelpPHP"));
    // Registers the action with the host under its object name and then places it in the given
    // menu; the action comes back for callers that change it later.
    const auto add = [this](QMenu *menu, const char *name, const QString &caption,
                            const QKeySequence &key, std::function<void()> run) {
        QAction *a = m_host.AddAction({}, QLatin1String(name), caption, key, std::move(run));
        menu->addAction(a);
        return a;
    };
    add(m_phpMenu, "MenuItemHelpPHPManual", QStringLiteral("&PHP Manual..."), {},
        [this] { OpenManual(); });
    m_searchFunction = add(m_phpMenu, "MenuItemHelpSearchPHP", QStringLiteral("Search Function"),
                           QKeySequence(Qt::Key_F1), [this] { SearchFunction(); });
    m_phpMenu->addSeparator();
    for (const ManualPageItem &item : kManualPageItems) {
        // Captured by value below, so each item keeps its own page after the loop has moved on.
        const QString page = QLatin1String(item.page);
        m_pageItems << add(m_phpMenu, item.name, QLatin1String(item.caption), {},
                           [this, page] { ShowManualPage(page); });
    }
    QAction *configureItem = add(m_phpMenu, "MenuItemHelpPHPConfigure",
                                 QStringLiteral("Configure PHP Manual..."), {}, [this] {
                                     if (IPanelServices *panels = m_host.Services().Panels)
                                         panels->ShowPreferences({QStringLiteral("php manual")});
                                 });
    configureItem->setVisible(false);
    // aboutToShow comes before the menu appears, so the word under the caret and the manual's
    // state are current each time it opens.
    connect(m_phpMenu, &QMenu::aboutToShow, this, &TPhpManualCommands::updatePhpMenu);

    for (const ReferenceItem &item : kReferenceItems) {
        const TTextSetting setting = item.setting;
        add(references, item.name, QLatin1String(item.caption), {},
            [this, setting] { openReference(m_host.Settings().value(setting)); });
    }
}

// With the caret on strlen the item reads: Search "strlen" in the PHP Manual. With a document but
// no word it disappears; without a document it shows its plain caption, greyed.
void TPhpManualCommands::updatePhpMenu()
{
    IHostDocument *doc = m_host.DocumentHost().ActiveDocument();
    m_searchFunction->setEnabled(doc != nullptr);
    if (doc) {
        const QString word = LookupWord();
        m_searchFunction->setVisible(!word.isEmpty());
        m_searchFunction->setText(QStringLiteral("Search \"%1\" in the PHP Manual").arg(word));
    } else {
        m_searchFunction->setVisible(true);
        m_searchFunction->setText(QStringLiteral("Search Function"));
    }
    configure();
    const bool has = m_manual.GetKind() != TPhpManual::Kind::None;
    for (QAction *a : std::as_const(m_pageItems))
        a->setEnabled(has);
}

// Called ahead of each use of the manual's kind, path or pages in this class, so a new choice in
// the preferences works without a restart.
void TPhpManualCommands::configure()
{
    const TSettingsStore &s = m_host.Settings();
    m_manual.Configure(s.value(Settings::edtHelpPHP_Text),
                       s.value(Settings::chk_extended_phpmanual_Checked));
}

QString TPhpManualCommands::LookupWord() const
{
    IHostDocument *doc = m_host.DocumentHost().ActiveDocument();
    EditorControl *e = doc ? doc->Editor() : nullptr;
    if (!e)
        return {};
    if (e->hasSelectedText())
        return e->selectedText();
    // Scintilla counts positions in bytes. In "echo strlen($a)" with the caret inside strlen,
    // start is 5 and end is 11. The argument 1 restricts the search to word characters.
    const long pos = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const long start = e->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, pos, 1L);
    const long end = e->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, pos, 1L);
    // With no word character on either side of the caret both calls return the caret's position,
    // and there is no word to look up.
    if (end <= start)
        return {};
    // Scintilla adds a terminating zero after the text. QByteArray holds one byte beyond its size
    // for that, so end - start bytes are enough.
    QByteArray bytes(int(end - start), '\0');
    e->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, bytes.data());
    return QString::fromUtf8(bytes);
}

void TPhpManualCommands::SearchFunction()
{
    // Only the external switch is asked; when it is off the lookup is embedded, whatever the embed
    // setting says.
    if (m_host.Settings().value(Settings::rb_phpmanual_display_external_Checked))
        LookupExternal(LookupWord());
    else
        LookupEmbedded(LookupWord(), true);
}

void TPhpManualCommands::showPanel()
{
    QDockWidget *dock = Dock();
    if (!dock)
        return;
    // show() brings back a closed dock; raise() puts it in front when it shares its place with
    // others as tabs.
    dock->show();
    dock->raise();
}

void TPhpManualCommands::LookupEmbedded(const QString &word, bool reportMissing)
{
    // A selection may carry blanks or a line break around the name; one of blanks alone ends the
    // lookup here.
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty())
        return;
    configure();
    // Without a manual the panel is not needed, and so not made.
    TfrmDockHelp *panel = m_manual.GetKind() == TPhpManual::Kind::None ? nullptr : Panel();
    // Reached with no manual configured or in a build without the browser. The word then goes
    // online, and reportMissing has no effect.
    if (!panel) {
        openExternal(TPhpManual::OnlineFunctionUrl(trimmed));
        return;
    }
#ifdef VELMORA_WEBENGINE
    showPanel();
    panel->ShowUrl(m_manual.PageUrl(TPhpManual::FunctionPage(trimmed)), reportMissing);
#else
    (void)reportMissing;
#endif
}

void TPhpManualCommands::LookupExternal(const QString &word)
{
    const QString trimmed = word.trimmed();
    if (trimmed.isEmpty())
        return;
    configure();
    switch (m_manual.GetKind()) {
    case TPhpManual::Kind::Chm:
        openExternal(QUrl::fromLocalFile(m_manual.Path()));
        return;
    case TPhpManual::Kind::Folder: {
        // An empty result means that the folder lacks the page. The break then leads to the online
        // manual below, as if no manual were set.
        const QString file = m_manual.PageFile(TPhpManual::FunctionPage(trimmed));
        if (!file.isEmpty()) {
            openExternal(QUrl::fromLocalFile(file));
            return;
        }
        break;
    }
    case TPhpManual::Kind::None:
        break;
    }
    openExternal(TPhpManual::OnlineFunctionUrl(trimmed));
}

void TPhpManualCommands::ShowManualPage(const QString &name)
{
    configure();
    // There is no way online here, unlike in LookupEmbedded: without a manual or a panel the call
    // ends silently.
    TfrmDockHelp *panel = m_manual.GetKind() == TPhpManual::Kind::None ? nullptr : Panel();
    if (!panel)
        return;
#ifdef VELMORA_WEBENGINE
    showPanel();
    panel->ShowUrl(m_manual.PageUrl(name), false);
#endif
}

void TPhpManualCommands::OpenManual()
{
    configure();
    switch (m_manual.GetKind()) {
    case TPhpManual::Kind::Chm:
        openExternal(QUrl::fromLocalFile(m_manual.Path()));
        return;
    case TPhpManual::Kind::Folder: {
        const QString index = m_manual.PageFile(QStringLiteral("index"));
        // A folder without an index page is opened itself, so the user still reaches the manual.
        openExternal(QUrl::fromLocalFile(index.isEmpty() ? m_manual.Path() : index));
        return;
    }
    case TPhpManual::Kind::None:
        break;
    }
    // Only the case without a manual gets here, as the other two have returned. The message comes
    // first, then the preferences at the page where a manual can be set.
    error(TfrmConstants::Text(TfrmConstants::Label::lblNoHelpFound));
    if (IPanelServices *panels = m_host.Services().Panels)
        panels->ShowPreferences({QStringLiteral("php manual")});
}

void TPhpManualCommands::openReference(const QString &path)
{
    // A path that names nothing is told as an empty one.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        error(TfrmConstants::Text(TfrmConstants::Label::lblNoHelpFound));
        if (IPanelServices *panels = m_host.Services().Panels)
            panels->ShowPreferences({QStringLiteral("other manuals")});
        return;
    }
    // A file address needs a full path, so a relative setting is resolved against the current
    // directory.
    openExternal(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool TPhpManualCommands::openExternal(const QUrl &url)
{
    // Each address or file this class opens outside the program passes here, so a test's
    // replacement sees them all.
    if (OpenUrl)
        return OpenUrl(url);
    return DesktopOpen::OpenUrl(url);
}

void TPhpManualCommands::error(const QString &text)
{
    if (ShowError)
        ShowError(text);
    else
        MessageBox::Warning(text, m_host.Window());
}
