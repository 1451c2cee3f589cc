/*
 * Shows the settings of the preference table as pages beside a tree and keeps the edits in m_model
 * until OK. Each control reports to controlChanged(), which writes the model and then refreshes
 * the controls from it, so the model decides what they show. A few highlighter options act on the
 * open editors at once, and done() takes them back unless the dialog was accepted. OK waits for
 * answers PHP still owes from a worker thread, writes the files with copies to put back on
 * failure, and only then commits the model to the store and runs the main window's commands.
 */
#include "panels/ui/dlgpreferences.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "authoring/api/iinsertionchannel.h"
#include "base/codepages.h"
#include "base/mainthreadcall.h"
#include "base/programfolders.h"
#include "base/safefile.h"
#include "base/settingsstore.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "panels/markerfiles.h"
#include "panels/phpinifile.h"
#include "panels/preferencestable.h"
#include "panels/ui/listspage.h"
#include "panels/ui/schemespage.h"
#include "panels/ui/wrappingbutton.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/folderpicker.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThreadPool>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/stat.h>

// Hooks shared by all instances of the dialog: while one is empty, a message box is shown instead.
// ConfirmReset also answers the questions of the schemes page.
std::function<bool(const QString &)> Tdlg_preferences::ConfirmReset;
std::function<void(const QString &)> Tdlg_preferences::ShowError;

namespace {
using K = TPreferenceKind;

// The folder rows' "..." buttons: their names and the titles of the folder picker.
struct TPreferencesFolderBrowse
{
    // Compared with the row's name in buildControl(), so the two must be spelled alike.
    const char *edit;
    const char *button;
    const char *title;
};
// A folder row that is not listed here keeps a button without a name, and its picker takes the
// caption as title.
constexpr TPreferencesFolderBrowse kPreferencesFolderBrowse[] = {
    {"edt_localserverpath", "btnBrowseLocalhost", "Local server path"},
    {"edtFtpBackup", "btnFtpBackup", "FTP Backup Path"},
    {"edtUserPath", "btnBrowseUserPath", "Config Path"},
};
// File rows whose "..." button has a name of its own.
constexpr std::pair<const char *, const char *> kPreferencesFileBrowse[] = {
    {"edtAssIcon", "btnFileAssBrowse"},
};

// A node hangs under the last node of the level above it, so a level 2 line must follow its level
// 1 line. Levels run from 0 to 2, because buildTree() keeps its parents in an array of three.
struct TNode
{
    const char *caption;
    int level;
    const char *page;
    // Must be in lower case, since showEvent() lowers the request before it compares.
    const char *request; // the start-page request that selects the node
};

// The page tree in its order; "Panels" and "Search" have no node.
const TNode kNodes[] = {
    {"General", 0, "General", nullptr},
    {"On Startup", 1, "Startup", "on startup"},
    {"File Extensions", 1, "File Extensions", nullptr},
    {"Program Update", 1, "Update", nullptr},
    {"Paths", 1, "UserPath", nullptr},
    {"Editor", 0, "Editor", "editor"},
    {"Syntax Highlighters", 1, "Highlighters", "syntax highlighters"},
    {"Combined", 2, "Intelligent", "intelligent highlighting"},
    {"Versions", 2, "Version", "highlighter versions"},
    {"Code Explorer", 1, "CE", "code explorer"},
    {"Code Completions", 1, "CC", nullptr},
    {"Code Tip", 1, "CT", nullptr},
    {"Auto Completions", 1, "Auto Complete", nullptr},
    {"Auto Corrections", 1, "Auto Correct", nullptr},
    {"Tags", 1, "Brackets", nullptr},
    {"Print", 1, "Print", "print"},
    {"Todo+Bug", 1, "TB", nullptr},
    {"Templates", 1, "Template", nullptr},
    {"Debugger", 0, "Debug", "debugger"},
    {"Profiler", 1, "Profiling", nullptr},
    {"Syntax Check", 1, "SyntaxCheck", nullptr},
    {"Run", 1, "Run", "run"},
    {"Localhost", 1, "Localhost", nullptr},
    {"Integrations", 0, "Integrations", "integration"},
    {"PHP Manual", 1, "Manuals", "php manual"},
    {"Other Manuals", 1, "Help", "other manuals"},
    {"Web Search", 1, "Search Engines", "web search"},
    {"TortoiseSVN+GIT", 1, "SVN", nullptr},
    {"Browsers", 1, "Browsers", "browsers"},
};
// These pages are built all the same, so their rows have controls like the others, although no
// node leads to them.
const char *const kUnlistedPages[] = {"Panels", "Search"};

// The captions of a page's groups, each above the first setting of its group.
// Sub-captions name parts of one group.
struct TPreferenceHeader
{
    // Matched exactly with the name handed to addHeaders(), which may be a setting or a button
    // such as btnOpenFolder.
    const char *firstSetting;
    const char *caption;
    // False draws the caption bold, true draws it in italics.
    bool sub;
};
// A name may stand here more than once; its captions then appear in the order of this table.
// rd_programstart_openedfiles gets "On Startup" and below it "Existing Files".
constexpr TPreferenceHeader kPreferenceHeaders[] = {
    {"rbFileFormatWin", "File Format", false},
    {"rb_tab_top", "File Tab", false},
    {"chk_automatic_detect_document_changes", "Detect Changes", false},
    {"chk_fileencoding", "File Encoding", false},
    {"rb_filedialog_filepath", "File Dialog", false},
    {"chk_trim_save", "Trim", false},
    {"chkNewFiles", "New Files", false},
    {"rd_programstart_openedfiles", "On Startup", false},
    {"rd_programstart_openedfiles", "Existing Files", true},
    {"rd_programstart_php", "Create a New File", true},
    {"chk_programstart_splash", "Splash Screen", false},
    {"chk_programstart_loadproject", "Project", false},
    {"chk_programstart_multiinstances", "Multiple Instances", false},
    {"edt_fileext_php", "File Extensions", false},
    {"edtFilesystemFilter", "File Browser", false},
    {"chkAppUpdate", "New Version", false},
    {"edtFtpBackup", "FTP Backup", false},
    {"btnOpenFolder", "User Data", false},
    {"chkEditorShowSpecialChars", "Editor", false},
    {"rbDropFilesOpenFiles", "Drop Files", false},
    {"rb_gutter_bookmark_manager", "Gutter Click", false},
    {"colEditorActiveLineColor", "Colors", false},
    {"FontDialog1", "Font", false},
    {"cb_tag_php1", "PHP Range:", false},
    {"cb_intelligent_highlighter", "Combined Highlighters", false},
    {"colEditorIntelligentHighlighterSepBPanel", "Separators", false},
    {"cbVersionPHP", "Highlighter Versions", false},
    {"cb_ce_autoexpand_dependencies", "Code Explorer", false},
    {"cb_ce_autoexpand_dependencies", "Auto Expand", true},
    {"cb_ce_showfunctionparameters", "PHP", true},
    {"cb_ce_general_hottrack", "General", true},
    {"chk_codemanager_completion_space", "Code Completions", false},
    {"chk_codemanager_completion_space", "General", true},
    {"chk_codemanager_completion_trigger_html_open", "HTML", true},
    {"chk_codemanager_completion_trigger_php_classes", "PHP", true},
    {"cb_codemanager_completion_filechange", "Advanced", true},
    {"chkDisableCodeCompletionPHP", "Disable", true},
    {"chkEditorTooltipExtendedInformation", "Code Tip", false},
    {"chkEditorBracket", "Brackets and Tags", false},
    {"rb_bracket_style_normal", "Style", false},
    {"edtEditorPrintTitle", "Print Options", false},
    {"chkEditorPrintBlackAndWhite", "Options:", true},
    {"edt_todo_php_prefix", "Todo", false},
    {"edt_bug_php_prefix", "Bug", false},
    {"chkEditorAutoCorrectEnabled", "Options", false},
    {"up_xdebug_listenport", "PHP Debugger using Xdebug", false},
    {"chkxDebugServer", "Xdebug", true},
    {"chkxDebugBreakWarning", "Break on Exceptions:", true},
    {"edt_xdebug_viewer", "Profiler", false},
    {"chkSyntaxCheckPHP", "Syntax Check for PHP", false},
    {"chk_realtimesyntaxcheck_html_css", "HTML, XHTML and CSS", false},
    {"editDebugPathPHPInterpreter", "Run PHP", false},
    {"edt_serverpath", "Localhost", false},
    {"edt_database", "Database Browser - phpMyAdmin", false},
    {"edt_documentation", "Documentation - phpDocumentor", false},
    {"edt_ftpname", "FTP", false},
    {"edt_textdiff_name", "Text file differencing and merging tool", false},
    {"edtHelpPHP", "PHP Manual", false},
    {"rb_phpmanual_display_embed", "Open the PHP manual as:", true},
    {"edtHelpHTML", "Other Manuals", false},
    {"edt_onlinesearch_google", "Web Search", false},
    {"edtSvnPath", "TortoiseSVN", false},
    {"rbSvnFile", "Path:", true},
    {"edtGitPath", "GIT", false},
    {"edt_browser_ie", "External Web Browser", false},
    {"cbPanelAnimation", "Panels", false},
    {"chk_autocomplete", "Search", false},
    {"rb_search_default_dialog", "Default", true},
};

// The captions that stand above the setting (or button) of that name.
void addHeaders(QFormLayout *form, const char *name)
{
    // Goes on after a match, because one setting can have both a main caption and a sub-caption.
    for (const TPreferenceHeader &header : kPreferenceHeaders)
        if (qstrcmp(header.firstSetting, name) == 0) {
            auto *label = new QLabel(QLatin1String(header.caption), form->parentWidget());
            // The constructor finds "header_Multiple Instances" by this name, so a change to that
            // caption must be made there too.
            label->setObjectName(QStringLiteral("header_") + QLatin1String(header.caption));
            QFont font = label->font();
            font.setBold(!header.sub);
            font.setItalic(header.sub);
            label->setFont(font);
            form->addRow(label);
        }
}

// What a screen reader calls the controls that have no caption of their own.
constexpr std::pair<const char *, const char *> kCaptionlessNames[] = {
    {"intMaxFiles", "Max Files"},
    {"colEditorSyntaxErrorColorPanel", "Warning and error color"},
    {"editDebugPathIni", "Configuration"},
};

// Settings colours are 0x00BBGGRR.
QColor toColor(quint32 value)
{
    // The lowest byte is red: 0x000080FF gives red 255, green 128 and blue 0.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}
quint32 fromColor(const QColor &c)
{
    // The inverse of toColor(): red 255, green 128 and blue 0 give 255 + 128 * 256 = 33023, which
    // is 0x000080FF. Transparency is dropped.
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QFont toFont(const TSettingsFont &f)
{
    QFont font(f.Name, f.Size);
    // Style is a comma-separated list of words. A plain search is enough, as none of the four
    // words is part of another.
    font.setBold(f.Style.contains(QLatin1String("fsBold")));
    font.setItalic(f.Style.contains(QLatin1String("fsItalic")));
    font.setUnderline(f.Style.contains(QLatin1String("fsUnderline")));
    font.setStrikeOut(f.Style.contains(QLatin1String("fsStrikeOut")));
    return font;
}
// A QFont has no colour, so the caller passes in the one to keep.
TSettingsFont fromFont(const QFont &font, quint32 color)
{
    TSettingsFont f;
    f.Name = font.family();
    // pointSize() is -1 for a font sized in pixels; 10 is stored then.
    f.Size = font.pointSize() > 0 ? font.pointSize() : 10;
    f.Color = color;
    QStringList style;
    if (font.bold())
        style << QStringLiteral("fsBold");
    if (font.italic())
        style << QStringLiteral("fsItalic");
    if (font.underline())
        style << QStringLiteral("fsUnderline");
    if (font.strikeOut())
        style << QStringLiteral("fsStrikeOut");
    // Bold and underlined gives "fsBold,fsUnderline"; a plain font gives an empty text.
    f.Style = style.join(QLatin1Char(','));
    return f;
}

// The style sheet wants red first, the reverse of the stored order, so 0x000080FF is written as
// #ff8000.
void paintSwatch(QPushButton *button, quint32 value)
{
    button->setStyleSheet(
        QStringLiteral("background-color: %1;").arg(toColor(value).name(QColor::HexRgb)));
}
} // namespace

// The order of the steps counts: the model is loaded first because buildPage() already reads the
// editor font from it, and the controls get their values last, in one refreshControls(). Nothing
// is written to the store here.
Tdlg_preferences::Tdlg_preferences(IMainWindowHost &host, TSettingsStore &store, QWidget *parent)
    : QDialog(parent)
    , m_host(host)
    , m_store(store)
{
    setObjectName(QStringLiteral("dlg_preferences"));
    setWindowTitle(QStringLiteral("Preferences"));
    // Wide enough for every page without scrolling sideways, small enough for a
    // laptop screen.
    resize(960, 640);
    m_model.Load(store);
    // The association icon falls back to the shipped one when its file is gone.
    const QString icon = m_model.Value(QStringLiteral("edtAssIcon")).toString();
    // An empty path and a missing file are treated alike. Only the model changes, so after Cancel
    // the store still has the old path.
    if (icon.isEmpty() || !QFileInfo::exists(icon))
        m_model.SetValue(QStringLiteral("edtAssIcon"),
                         ProgramFolder + QStringLiteral("Data/Res/default.ico"));
    // Kept for undoLiveOptions(). Without web highlighters this stays empty, and
    // applyLiveOptions() then does nothing.
    if (IWebHighlighters *web = host.WebHighlighters())
        m_engineAtOpen = web->EngineOptions();

    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(this);
    m_tree = new QTreeWidget(splitter);
    m_tree->setObjectName(QStringLiteral("TreeViewPreferenceSelect"));
    m_tree->setAccessibleName(QStringLiteral("Pages"));
    m_tree->setHeaderHidden(true);
    m_tree->setItemsExpandable(false); // nodes cannot be collapsed
    m_tree->setRootIsDecorated(false);
    m_pages = new QStackedWidget(splitter);
    m_pages->setObjectName(QStringLiteral("TabControl"));
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    // The test keeps a page that two nodes name from being built twice.
    for (const TNode &node : kNodes)
        if (!m_pageWidgets.contains(QLatin1String(node.page)))
            m_pageWidgets.insert(QLatin1String(node.page), buildPage(QLatin1String(node.page)));
    for (const char *page : kUnlistedPages)
        m_pageWidgets.insert(QLatin1String(page), buildPage(QLatin1String(page)));
    // These steps come after the pages: addProfilerFolder() and addPageButtons() look up their
    // forms in m_pageWidgets, and the first also finds the viewer's row through m_controls.
    buildTree();
    addProfilerFolder();
    addPageButtons();

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    ok->setDefault(true);
    // Kept as a member because an OK that waits for PHP disables it, and answered() or done()
    // enables it again.
    m_okButton = ok;
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("ButtonCancel"));
    QPushButton *reset =
        buttons->addButton(QStringLiteral("Default..."), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("ButtonDefault"));
    connect(ok, &QPushButton::clicked, this, &Tdlg_preferences::ButtonOKClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(reset, &QPushButton::clicked, this, &Tdlg_preferences::ButtonDefaultClick);
    layout->addWidget(buttons);

    // The multiple-instances switch only means something in the portable edition.
    if (QWidget *multi = m_controls.value(QStringLiteral("chk_programstart_multiinstances")))
        multi->setVisible(Portable);
    // The caption has to go together with its switch, or it would stand above nothing.
    if (auto *header = findChild<QLabel *>(QStringLiteral("header_Multiple Instances")))
        header->setVisible(Portable);
    // Setting the page directly below leaves the tree's selection alone, so nodeSelected() does
    // not run for this first page.
    refreshControls();
    // Until a node is chosen the first page shows.
    m_pages->setCurrentWidget(m_pageWidgets.value(QStringLiteral("General")));
}

// parents[] holds the latest node of each level. "Combined", at level 2, thus lands under "Syntax
// Highlighters", which is under "Editor".
void Tdlg_preferences::buildTree()
{
    QTreeWidgetItem *parents[3] = {nullptr, nullptr, nullptr};
    for (const TNode &node : kNodes) {
        QTreeWidgetItem *item = node.level == 0 ? new QTreeWidgetItem(m_tree)
                                                : new QTreeWidgetItem(parents[node.level - 1]);
        item->setText(0, QLatin1String(node.caption));
        // The node carries the page's name, which may differ from its caption: "On Startup" leads
        // to the page "Startup".
        item->setData(0, Qt::UserRole, QLatin1String(node.page));
        parents[node.level] = item;
    }
    m_tree->expandAll();
    // Connected after the nodes are made, so nodeSelected() hears only of later changes.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &Tdlg_preferences::nodeSelected);
}

// Goes through the whole preference table and takes the rows of this page in table order, entering
// each control in m_controls under its setting's name. The page's name then decides which extra
// parts are added. The returned scroll area is already in the stack.
QWidget *Tdlg_preferences::buildPage(const QString &page)
{
    auto *scroll = new QScrollArea(m_pages);
    scroll->setObjectName(QStringLiteral("page_") + page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *form = new QFormLayout(content);
    for (const TPreferenceRow &row : PreferenceTable::Rows()) {
        if (QLatin1String(row.page) != page)
            continue;
        // For path and folder rows this is a box around a line edit, which buildControl() enters
        // separately as name + "_edit". The spoken name below goes to that edit, or to the control
        // itself where there is none.
        QWidget *control = buildControl(row);
        // A control that stands beside another's caption is named after it.
        if (!*row.caption)
            for (const auto &[setting, spoken] : kCaptionlessNames)
                if (qstrcmp(setting, row.name) == 0)
                    m_controls.value(QLatin1String(row.name) + QStringLiteral("_edit"), control)
                        ->setAccessibleName(QLatin1String(spoken));
        m_controls.insert(QLatin1String(row.name), control);
        // A layout would give the control its parent; a row outside the layout has to be handed to
        // the page by hand, or nothing would own it.
        if (!row.shown) {
            // Carried and reset like the others, never shown.
            control->setParent(content);
            control->hide();
            continue;
        }
        addHeaders(form, row.name);
        // These kinds carry the caption on the control itself and take the whole row. The others
        // get it as a label in front.
        const bool ownCaption =
            row.kind == K::Switch || row.kind == K::Choice || row.kind == K::Font;
        if (ownCaption)
            form->addRow(control);
        else
            form->addRow(QString::fromUtf8(row.caption), control);
    }
    if (page == QLatin1String("Highlighters")) {
        // Row 0 puts this part above the settings the loop has added. The callbacks set below give
        // it what it needs from the main window, the model and the message boxes.
        m_schemes = new TSchemesPage(content);
        form->insertRow(0, m_schemes);
        // Web colour edits show in the open editors while the dialog is open.
        m_schemes->Web = m_host.WebHighlighters();
        // The other highlighters' preview is the main window's lexer of that language.
        m_schemes->ShowHighlighter = [this](EditorControl *editor, const QString &file,
                                            const THighlighterScheme &scheme) {
            return m_host.ShowHighlighter(editor, file, scheme);
        };
        // The preview writes in the editors' font.
        const QVariant font = m_model.Value(QStringLiteral("FontDialog1"));
        // A value of another type or a font without a name leaves the preview with the font it
        // has.
        if (font.canConvert<TSettingsFont>() && !font.value<TSettingsFont>().Name.isEmpty())
            m_schemes->Preview()->setEditorFont(toFont(font.value<TSettingsFont>()));
        m_schemes->WriteMissingFiles = [this] { runCommand(QStringLiteral("actSetSyntax")); };
        m_schemes->Confirm = [this](const QString &question) {
            // Only Yes counts as consent; closing the box means no.
            return ConfirmReset ? ConfirmReset(question)
                                : MessageBox::Show(QMessageBox::Information, question,
                                                   QMessageBox::Yes | QMessageBox::No,
                                                   QMessageBox::NoButton, this) == QMessageBox::Yes;
        };
        // A switch of highlighter writes the schemes; a failure is told, the dialog stays.
        m_schemes->ShowError = [this](const QString &error) { showError(error); };
        // Reads the model at each call, so a colour changed in this dialog counts before OK.
        m_schemes->InactiveForeground = [this] {
            return m_model.Value(QStringLiteral("colEditorIntelligentHighlighter")).toLongLong();
        };
    } else if (page == QLatin1String("Auto Complete")) {
        m_autoComplete = new TListsPage(TListsPage::Kind::AutoComplete, content);
        form->insertRow(0, m_autoComplete);
        m_autoComplete->IndentText = [this] {
            // The insertion channel may be missing; one tab then serves as the indent.
            IInsertionChannel *channel = m_host.Services().Insertion;
            return channel ? channel->IndentText() : QStringLiteral("\t");
        };
        // The templates are written back after every change.
        connect(m_autoComplete, &TListsPage::Edited, this, [this] {
            // Written at each edit without waiting for OK, so Cancel does not take these changes
            // back.
            QString error;
            if (!m_autoComplete->Save(error))
                showError(QStringLiteral("Cannot write the file %1: %2")
                              .arg(m_autoComplete->Path(), error));
        });
    } else if (page == QLatin1String("Template")) {
        // No settings of its own: it tells where the templates are edited.
        auto *header = new QLabel(QStringLiteral("Default Templates"), content);
        header->setObjectName(QStringLiteral("header_Default Templates"));
        QFont font = header->font();
        font.setBold(true);
        header->setFont(font);
        form->addRow(header);
        for (const char *line : {"Edit the default templates:", "1. Go to File menu - New...",
                                 "2. Press the button Edit Templates..."})
            form->addRow(new QLabel(QLatin1String(line), content));
    } else if (page == QLatin1String("Auto Correct")) {
        m_autoCorrect = new TListsPage(TListsPage::Kind::AutoCorrect, content);
        form->insertRow(0, m_autoCorrect);
    }
    // Qt wants the content's layout in place before setWidget(). Later steps reach the form again
    // through this widget.
    scroll->setWidget(content);
    m_pages->addWidget(scroll);
    return scroll;
}

// Makes the control that fits the row's kind and connects its change signal to controlChanged().
// No value is set here. refreshControls() casts by the same kinds, so a different widget for a
// kind must be changed in both places. The lambdas capture name and caption by value because they
// outlive this call.
QWidget *Tdlg_preferences::buildControl(const TPreferenceRow &row)
{
    const QString name = QLatin1String(row.name);
    const QString caption = QString::fromUtf8(row.caption);
    QWidget *control = nullptr;
    switch (row.kind) {
    case K::Switch: {
        auto *box = new TWrappingButton<QCheckBox>(caption);
        connect(box, &QCheckBox::toggled, this,
                [this, name](bool on) { controlChanged(name, on); });
        control = box;
        break;
    }
    case K::Choice: {
        // Radio buttons with one parent exclude each other by default, which would tie separate
        // groups on a page together, so that is switched off below.
        auto *option = new TWrappingButton<QRadioButton>(caption);
        // The model keeps the group exclusive.
        option->setAutoExclusive(false);
        connect(option, &QRadioButton::toggled, this, [this, name, option](bool on) {
            // m_refreshing tells the two cases apart: a click on the chosen option is undone,
            // while refreshControls() may switch the old option off.
            if (!on && !m_refreshing) {
                // An option is switched off only by choosing another.
                QSignalBlocker block(option);
                // The blocker keeps this from sending toggled back into the same lambda.
                option->setChecked(true);
                return;
            }
            controlChanged(name, on);
        });
        control = option;
        break;
    }
    case K::Text:
    case K::Path:
    case K::Folder: {
        auto *edit = new QLineEdit;
        // Named here because its box gets a name of its own: edtUserPath is the edit,
        // edtUserPath_box the box around it.
        edit->setObjectName(name);
        connect(edit, &QLineEdit::textChanged, this,
                [this, name](const QString &text) { controlChanged(name, text); });
        // A text row is just the edit; path and folder rows go on to wrap it together with a
        // browse button.
        if (row.kind == K::Text) {
            control = edit;
            break;
        }
        auto *box = new QWidget;
        auto *h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(edit, 1);
        auto *browse = new QToolButton(box);
        browse->setText(QStringLiteral("..."));
        const bool folder = row.kind == K::Folder;
        // The picker's title is the caption without its final colon, "Path:" giving "Path". The
        // folder table below may replace it.
        QString title = caption;
        if (title.endsWith(QLatin1Char(':')))
            title.chop(1);
        for (const TPreferencesFolderBrowse &b : kPreferencesFolderBrowse)
            if (folder && name == QLatin1String(b.edit)) {
                browse->setObjectName(QLatin1String(b.button));
                title = QLatin1String(b.title);
            }
        for (const auto &[field, button] : kPreferencesFileBrowse)
            if (!folder && name == QLatin1String(field))
                browse->setObjectName(QLatin1String(button));
        connect(browse, &QToolButton::clicked, this, [this, edit, folder, title] {
            // A cancelled picker leaves the field unchanged.
            if (folder) {
                // The current text goes in and the choice is taken only when the picker returns
                // true. A missing final slash is added, so /srv/www becomes /srv/www/.
                QString chosen = edit->text();
                if (BrowseForFolder(this, title, QString(), chosen))
                    edit->setText(chosen.endsWith(QLatin1Char('/')) ? chosen
                                                                    : chosen + QLatin1Char('/'));
                return;
            }
            const QString chosen = QFileDialog::getOpenFileName(this, title, QString(),
                                                                QStringLiteral("All Files (*)"));
            if (!chosen.isEmpty())
                edit->setText(chosen);
        });
        h->addWidget(browse);
        box->setObjectName(name + QStringLiteral("_box"));
        // refreshControls() needs the edit to set its text, while the plain name in m_controls
        // leads to the box.
        m_controls.insert(name + QStringLiteral("_edit"), edit);
        control = box;
        break;
    }
    case K::Number: {
        auto *spin = new QSpinBox;
        spin->setRange(row.minimum, row.maximum);
        // Connected after setRange(), which moves the value when it lies outside the new range and
        // would otherwise report that as an edit.
        connect(spin, &QSpinBox::valueChanged, this,
                [this, name](int v) { controlChanged(name, v); });
        control = spin;
        break;
    }
    case K::List:
    case K::ListText:
    case K::CodePage: {
        auto *combo = new QComboBox;
        if (row.kind == K::CodePage) {
            // The two lists run in parallel. The model holds the position in the list and not the
            // page's number; ButtonOKClick() fills the lists again to translate it.
            QStringList names;
            QList<int> numbers;
            FillCodePageList(names, numbers);
            for (int i = 0; i < names.size(); ++i)
                combo->addItem(names[i], numbers[i]);
        } else {
            combo->addItems(PreferenceTable::Items(row));
        }
        // ListText rows store the entry's text, the other two its index. refreshControls() reads
        // them back the same way.
        const bool byText = row.kind == K::ListText;
        // Connected after the entries are in, since the first one moves the index from -1 to 0 and
        // would overwrite the setting. An index of -1 means no entry is current and is not passed
        // on.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, name, combo, byText](int i) {
            if (i >= 0)
                controlChanged(name, byText ? QVariant(combo->itemText(i)) : QVariant(i));
        });
        control = combo;
        break;
    }
    case K::Colour: {
        auto *swatch = new QPushButton;
        swatch->setFixedWidth(60);
        connect(swatch, &QPushButton::clicked, this, [this, name, caption] {
            const QColor chosen =
                QColorDialog::getColor(toColor(m_model.Value(name).toUInt()), this, caption);
            // A cancelled colour dialog returns an invalid colour. The swatch itself is repainted
            // by the refresh that controlChanged() starts.
            if (chosen.isValid())
                controlChanged(name, fromColor(chosen));
        });
        control = swatch;
        break;
    }
    case K::Font: {
        auto *button = new QPushButton(caption);
        connect(button, &QPushButton::clicked, this, [this, name] {
            const TSettingsFont current = m_model.Value(name).value<TSettingsFont>();
            bool ok = false;
            const QFont chosen = QFontDialog::getFont(&ok, toFont(current), this);
            if (ok)
                controlChanged(name, QVariant::fromValue(fromFont(chosen, current.Color)));
        });
        control = button;
        break;
    }
    }
    // Path and folder boxes already have their "_box" name; the other controls take the setting's
    // name here.
    if (control->objectName().isEmpty())
        control->setObjectName(name);
    return control;
}

// Copies the model into the controls. Setting a control fires the same signals as a user's edit,
// so m_refreshing stays up for the whole run; without it each signal would write the model and
// start another refresh.
void Tdlg_preferences::refreshControls()
{
    m_refreshing = true;
    for (const TPreferenceRow &row : PreferenceTable::Rows()) {
        const QString name = QLatin1String(row.name);
        QWidget *control = m_controls.value(name);
        if (!control)
            continue;
        const QVariant value = m_model.Value(name);
        switch (row.kind) {
        case K::Switch:
        case K::Choice:
            static_cast<QAbstractButton *>(control)->setChecked(value.toBool());
            break;
        case K::Text:
        case K::Path:
        case K::Folder: {
            auto *edit = row.kind == K::Text
                             ? static_cast<QLineEdit *>(control)
                             : static_cast<QLineEdit *>(m_controls.value(name + "_edit"));
            // setText() moves the caret to the end. As a refresh follows each keystroke, writing
            // back an equal text would throw the caret out of the middle of a word.
            if (edit->text() != value.toString())
                edit->setText(value.toString());
            break;
        }
        case K::Number:
            static_cast<QSpinBox *>(control)->setValue(value.toInt());
            break;
        case K::List:
        case K::CodePage:
            static_cast<QComboBox *>(control)->setCurrentIndex(value.toInt());
            break;
        case K::ListText: {
            auto *combo = static_cast<QComboBox *>(control);
            int i = combo->findText(value.toString());
            if (i < 0) {
                // A stored text that is not an entry stays what it is.
                combo->addItem(value.toString());
                // The added entry is the last one: with four entries before, count() is now 5 and
                // the index 4.
                i = combo->count() - 1;
            }
            combo->setCurrentIndex(i);
            break;
        }
        case K::Colour:
            paintSwatch(static_cast<QPushButton *>(control), value.toUInt());
            break;
        // The button shows only its caption, so there is no value to copy.
        case K::Font:
            break;
        }
        // Disabling the box of a path row also disables the edit and the browse button in it.
        control->setEnabled(m_model.Enabled(row));
    }
    m_refreshing = false;
}

// The way from the controls into the model. The PHP and manual folder buttons call it too, with
// values that no control has sent; the refresh then shows them in the fields.
void Tdlg_preferences::controlChanged(const QString &name, const QVariant &value)
{
    if (m_refreshing)
        return;
    m_model.SetValue(name, value);
    // Options of a group and the controls a switch enables follow.
    refreshControls();
    // These three take effect before OK. Only the version row passes true, so a tag switch leaves
    // the PHP version in force as it is.
    if (name == QLatin1String("cbVersionPHP") || name == QLatin1String("cb_tag_php1") ||
        name == QLatin1String("cb_tag_php2"))
        applyLiveOptions(name == QLatin1String("cbVersionPHP"));
}

// Searches the map from the widget back to its name, and returns an empty text when no page is the
// one shown.
QString Tdlg_preferences::CurrentPage() const
{
    for (auto it = m_pageWidgets.cbegin(); it != m_pageWidgets.cend(); ++it)
        if (it.value() == m_pages->currentWidget())
            return it.key();
    return {};
}

// Looks for the caption at any depth and takes the first match. Making the node current sets off
// nodeSelected(), which shows the page. An unknown caption returns false and leaves the selection
// alone.
bool Tdlg_preferences::SelectNode(const QString &caption)
{
    const QList<QTreeWidgetItem *> found =
        m_tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    m_tree->setCurrentItem(found.first());
    return true;
}

// Moves the bold mark to the new node, shows its page and has the files behind that page read.
void Tdlg_preferences::nodeSelected(QTreeWidgetItem *current, QTreeWidgetItem *previous)
{
    // There is no previous node on the first selection.
    if (previous) {
        QFont normal = previous->font(0);
        normal.setBold(false);
        previous->setFont(0, normal);
    }
    if (!current)
        return;
    QFont bold = current->font(0);
    bold.setBold(true);
    current->setFont(0, bold);
    const QString page = current->data(0, Qt::UserRole).toString();
    // A page name without a widget falls back to the General page.
    m_pages->setCurrentWidget(m_pageWidgets.value(page, m_pageWidgets.value("General")));
    m_visited.insert(page);
    // The scheme files are read on the page's first visit only, so OK leaves
    // them alone when it was never shown.
    if (page == QLatin1String("Highlighters") && m_schemes && !m_schemes->Loaded()) {
        // ButtonOKClick() copies the *.dat files of this same folder before saving, so the two
        // paths must change together.
        m_schemes->Load(SettingsFolder + QStringLiteral("Syntax"));
        // The flag is shared with the two lists below, so a damaged file is told once per dialog,
        // whichever comes first.
        if (!m_schemes->Damaged().isEmpty() && !m_toldDamaged) {
            // Told once.
            m_toldDamaged = true;
            showError(QStringLiteral("A colour scheme file cannot be read: %1.")
                          .arg(m_schemes->Damaged().join(QStringLiteral("; "))));
        }
    }
    for (TListsPage *list : {m_autoComplete, m_autoCorrect})
        if (list && page == (list == m_autoComplete ? QLatin1String("Auto Complete")
                                                    : QLatin1String("Auto Correct")))
            if (!list->Load(SettingsFolder) && !m_toldDamaged) {
                // Told once.
                m_toldDamaged = true;
                // An empty KeptAs() means there is no copy to name, which selects the first
                // wording.
                showError(list->KeptAs().isEmpty()
                              ? QStringLiteral("The file %1 cannot be read; it is left as it is.")
                                    .arg(list->Path())
                              : QStringLiteral("The file %1 cannot be read; it was kept as %2.")
                                    .arg(list->Path(), list->KeptAs()));
            }
}

// Opens at the page a start-page request asks for: "Web Search" is lowered to "web search" and
// selects that node. The first request that fits wins. The requests are cleared either way, so
// none of them steers a later opening.
void Tdlg_preferences::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    for (const QString &request : std::as_const(StartPageRequests)) {
        const QString wanted = request.toLower();
        for (const TNode &node : kNodes)
            if (node.request && wanted == QLatin1String(node.request)) {
                SelectNode(QLatin1String(node.caption));
                // This ends the life of the request the outer loop is looking at, so the function
                // must return right after it.
                StartPageRequests.clear();
                return;
            }
    }
    StartPageRequests.clear();
}

// Names of main window actions, run in this order by ButtonOKClick() once the settings are
// committed.
QStringList Tdlg_preferences::OkCommands()
{
    return {QStringLiteral("aSetHighlighterVersion"), QStringLiteral("actTabLayout"),
            QStringLiteral("actLoadAutoComplete"), QStringLiteral("actLoadFileExtension"),
            QStringLiteral("actSetCodeManagerCompletionOptions")};
}

// Brings the tag switches, and the PHP version when asked, into the running highlighter before OK.
// It sets the two flags by which undoLiveOptions() knows what to take back.
void Tdlg_preferences::applyLiveOptions(bool withPhpVersion)
{
    IWebHighlighters *web = m_host.WebHighlighters();
    // Without options in force there is nothing sure to go back to.
    if (!web || !m_engineAtOpen)
        return;
    // Starting from the options in force keeps those this dialog does not touch. If the engine
    // reports none, the ones remembered at opening serve as the base.
    const TWebEngineOptions now = web->EngineOptions().value_or(*m_engineAtOpen);
    TWebEngineOptions wanted = now;
    // Index 0 gives the engine version 0 and any other index gives it 2, while the code manager
    // further down gets the index itself.
    const int phpIndex = m_model.Value(QStringLiteral("cbVersionPHP")).toInt();
    // "PHP 4", "PHP 5": PHP 5 keeps the engine's newest vocabulary, as at OK.
    if (withPhpVersion)
        wanted.phpVersion = phpIndex == 0 ? 0 : 2;
    wanted.phpShortOpenTag = m_model.Value(QStringLiteral("cb_tag_php1")).toBool();
    wanted.phpAspTags = m_model.Value(QStringLiteral("cb_tag_php2")).toBool();
    // Equal options skip both the engine call and the restyling of the open documents.
    if (!(wanted == now)) {
        web->SetEngineOptions(wanted);
        m_engineChanged = true;
        restyleDocuments();
    }
    if (withPhpVersion)
        if (ICodeInsightServices *insight = m_host.Services().CodeInsight)
            if (ICodeManager *manager = insight->CodeManager()) {
                manager->SetPhpVersion(phpIndex);
                m_phpVersionChanged = true;
            }
}

// Takes the highlighter back to the options remembered at opening. The PHP version comes from the
// store, which still has the old value because only OK commits.
void Tdlg_preferences::undoLiveOptions()
{
    if (m_engineChanged)
        if (IWebHighlighters *web = m_host.WebHighlighters()) {
            // The flag is set only after applyLiveOptions() has found m_engineAtOpen filled, so
            // there is a value to dereference.
            web->SetEngineOptions(*m_engineAtOpen);
            restyleDocuments();
        }
    if (m_phpVersionChanged)
        if (ICodeInsightServices *insight = m_host.Services().CodeInsight)
            if (ICodeManager *manager = insight->CodeManager())
                manager->SetPhpVersion(m_store.value(Settings::cbVersionPHP_ItemIndex));
    // With the flags down, a second call does nothing.
    m_engineChanged = m_phpVersionChanged = false;
}

// Passes over documents without an editor and editors without a lexer.
void Tdlg_preferences::restyleDocuments()
{
    // The editors show what the engine styled by the options before.
    for (IHostDocument *document : m_host.DocumentHost().Documents())
        if (EditorControl *editor = document->Editor())
            if (editor->highlighterLexer())
                editor->restyle();
}

// Looks the action up by object name among the window's direct children only. If the window or the
// action is missing, nothing happens and nothing is told.
void Tdlg_preferences::runCommand(const QString &name)
{
    // The main window's apply steps are its commands; the dialog only runs them.
    if (QWidget *window = m_host.Window())
        if (auto *action = window->findChild<QAction *>(name, Qt::FindDirectChildrenOnly))
            action->trigger();
}

// Adds the buttons that stand for no setting at the end of their pages, so it has to run after the
// rows are in.
void Tdlg_preferences::addPageButtons()
{
    // A page is a scroll area whose content holds the form. Where that does not fit, the result is
    // null and the helper below adds no button.
    auto formOf = [this](const char *page) -> QFormLayout * {
        auto *scroll = qobject_cast<QScrollArea *>(m_pageWidgets.value(QLatin1String(page)));
        return scroll ? qobject_cast<QFormLayout *>(scroll->widget()->layout()) : nullptr;
    };
    auto button = [this](QFormLayout *form, const char *name, const char *caption,
                         std::function<void()> run) {
        if (!form)
            return;
        // The caption table lists buttons as well: btnOpenFolder gets "User Data" above it.
        addHeaders(form, name);
        auto *b = new QPushButton(QLatin1String(caption));
        b->setObjectName(QLatin1String(name));
        connect(b, &QPushButton::clicked, this, std::move(run));
        form->addRow(b);
    };
    button(formOf("Update"), "btnCheckNewVersion", "Check for new version",
           [this] { runCommand(QStringLiteral("MenuItemHelpNewVersion")); });
    // The Help menu's commands show the folder and the settings file.
    button(formOf("UserPath"), "btnOpenFolder", "Open Folder...",
           [this] { runCommand(QStringLiteral("btn_datafolder")); });
    button(formOf("UserPath"), "btnConfigurationFile", "Configuration File...",
           [this] { runCommand(QStringLiteral("btnConfigurationFile")); });
    // The manual may also be a folder of its HTML pages.
    button(formOf("Manuals"), "btnBrowsePHPFolder", "Manual folder...", [this] {
        // The setting may name a file or a folder, so no slash is added here, unlike in the folder
        // rows.
        QString chosen = m_model.Value("edtHelpPHP").toString();
        if (BrowseForFolder(this, QStringLiteral("PHP manual"), QString(), chosen))
            controlChanged(QStringLiteral("edtHelpPHP"), chosen);
    });
    button(formOf("Debug"), "btnUseDefaultPhp", "Use default PHP/Xdebug",
           [this] { useDefaultPhp(); });
}

// Works in two steps: the program's path is entered at once, the configuration's when PHP has
// answered. If no PHP is found, both fields stay as they are.
void Tdlg_preferences::useDefaultPhp()
{
    // The PHP of this system: php-cgi (else php) from PATH, with the php.ini
    // that PHP reports it loads.
    QString php = QStandardPaths::findExecutable(QStringLiteral("php-cgi"));
    if (php.isEmpty())
        php = QStandardPaths::findExecutable(QStringLiteral("php"));
    if (php.isEmpty())
        return;
    controlChanged(QStringLiteral("edt_php_debug"), php);
    // The question goes to the php program even when php-cgi was entered above. Without it the
    // configuration is left alone.
    const QString cli = QStandardPaths::findExecutable(QStringLiteral("php"));
    if (cli.isEmpty())
        return;
    // The first function runs on a worker, so it captures the path by value and not the dialog.
    askPhp([cli] { return TPhpIniFile::LoadedConfiguration(cli); },
           [this](const QString &ini) {
               // An empty answer keeps the path already entered.
               if (!ini.isEmpty())
                   controlChanged(QStringLiteral("edt_php_configuration"), ini);
           });
}

namespace {
// PHP may take its time or never answer: it is asked off the window's thread.
QThreadPool &askWorkers()
{
    // Made at first use and separate from Qt's global pool, so a slow PHP does not hold up work
    // there. Its destructor waits for tasks still running when the program ends.
    static QThreadPool workers;
    return workers;
}
} // namespace

// Runs work on a worker thread and brings its answer back to the application's thread for done.
// m_asking counts the questions under way; it is changed on the dialog's thread only and so needs
// no lock. work must not touch the dialog.
void Tdlg_preferences::askPhp(std::function<QString()> work,
                              std::function<void(const QString &)> done)
{
    ++m_asking;
    // Turns null when the dialog is deleted. The worker merely carries it along, since a test made
    // there could be overtaken by the deletion.
    QPointer<Tdlg_preferences> self(this);
    askWorkers().start([self, work = std::move(work), done = std::move(done)] {
        const QString answer = work();
        // The dialog is looked at on its own thread only: it may be going meanwhile.
        if (QCoreApplication *app = QCoreApplication::instance())
            PostToContextThread(app, [self, done, answer] {
                // The dialog went away while PHP was asked, so the answer is dropped.
                if (!self)
                    return;
                // The order counts: the question is taken off the count, done() stores its answer,
                // and answered() comes last because it may resume an OK that needs both.
                --self->m_asking;
                done(answer);
                self->answered();
            });
    });
}

// Resumes a waiting OK after the last answer. With two questions under way, the first answer
// leaves m_asking at 1 and returns here.
void Tdlg_preferences::answered()
{
    if (m_asking > 0 || !m_okWhenAnswered)
        return;
    // Lowered before the call, because ButtonOKClick() starts from the top and may have to wait
    // again: an answer can change the php.ini path, and with it the version to ask for.
    m_okWhenAnswered = false;
    m_okButton->setEnabled(true);
    ButtonOKClick();
}

// Adds a row that the preference table does not have, because its value lives in php.ini and not
// in the settings store.
void Tdlg_preferences::addProfilerFolder()
{
    auto *scroll = qobject_cast<QScrollArea *>(m_pageWidgets.value(QStringLiteral("Profiling")));
    auto *form = scroll ? qobject_cast<QFormLayout *>(scroll->widget()->layout()) : nullptr;
    if (!form)
        return;
    // Read through the stored php.ini path. The later steps compare with this value and leave
    // php.ini alone while the folder is the same.
    m_profilerOutputAtOpen =
        TPhpIniFile::ProfilerOutputDir(m_store.value(Settings::edt_php_configuration_Text));
    m_profilerOutput = new QLineEdit(m_profilerOutputAtOpen);
    m_profilerOutput->setObjectName(QStringLiteral("edt_xdebug_output"));
    auto *box = new QWidget;
    auto *h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(m_profilerOutput, 1);
    auto *browse = new QToolButton(box);
    browse->setObjectName(QStringLiteral("btnBrowseProfilerOutput"));
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        QString chosen = m_profilerOutput->text();
        if (BrowseForFolder(this, QStringLiteral("Xdebug's profiler output directory"), QString(),
                            chosen))
            m_profilerOutput->setText(
                chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
    });
    h->addWidget(browse);
    // Under the viewer's row (below the page's caption).
    int row = 0;
    // getWidgetPosition() must have a place for the role, but only the row is used. With the
    // caption in row 0 and the viewer in row 1, the new row becomes row 2.
    QFormLayout::ItemRole role;
    if (QWidget *viewer = m_controls.value(QStringLiteral("edt_xdebug_viewer")))
        form->getWidgetPosition(viewer, &row, &role);
    form->insertRow(row + 1, QStringLiteral("Output directory:"), box);
}

// Makes sure the chosen folder exists and accepts files before anything else is written. The
// folders it makes are listed in created, deepest first, also when it fails halfway, so that the
// caller can remove them.
bool Tdlg_preferences::prepareProfilerFolder(QStringList &created, QString &error)
{
    // The same cases writeProfilerFolder writes: nothing to check otherwise.
    const QString ini = m_model.Value(QStringLiteral("edt_php_configuration")).toString();
    const QString folder = m_profilerOutput ? m_profilerOutput->text().trimmed() : QString();
    if (ini.isEmpty() || folder.isEmpty() ||
        !m_model.Value(QStringLiteral("chk_profiler_configure")).toBool() ||
        folder == m_profilerOutputAtOpen)
        return true;
    // Drops the final slash the browse button adds. With it, QFileInfo::path() would return the
    // same folder once more and the list below would name it twice.
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // Walks up to the first folder that exists. If only /var/tmp is there, /var/tmp/a/b gives
    // /var/tmp/a and then /var/tmp/a/b, parents first. The second test ends the walk at the root,
    // which is its own parent.
    QStringList missing;
    for (QString at = path; !QFileInfo::exists(at) && at != QFileInfo(at).path();
         at = QFileInfo(at).path())
        missing.prepend(at);
    for (const QString &dir : std::as_const(missing)) {
        // Made one by one, so that created names exactly the folders made here. The process's
        // umask narrows the 0777.
        if (::mkdir(QFile::encodeName(dir).constData(), 0777) != 0) {
            error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        // Put in front, since rmdir() removes only empty folders and the deepest must go first.
        created.prepend(dir);
    }
    // The walk also stops at an existing plain file, which is caught here.
    if (!QFileInfo(path).isDir()) {
        error = QStringLiteral("it is not a folder");
        return false;
    }
    // Xdebug writes there as this user: a file of ours must go in and out.
    QTemporaryFile probe(path + QStringLiteral("/.velmora-probe-XXXXXX"));
    // Opening replaces the X's with a unique name and creates the file; it is removed again when
    // probe goes out of scope.
    if (!probe.open()) {
        error = probe.errorString();
        return false;
    }
    return true;
}

// Names the PHP and php.ini pair whose Xdebug version is needed, as the key of m_xdebugMajor.
// Empty means the profiler folder will not be written and there is nothing to ask. A change to
// either path gives a new key and so a new question.
QString Tdlg_preferences::profilerVersionKey() const
{
    const QString ini = m_model.Value(QStringLiteral("edt_php_configuration")).toString();
    const QString folder = m_profilerOutput ? m_profilerOutput->text() : QString();
    if (ini.isEmpty() || !m_model.Value(QStringLiteral("chk_profiler_configure")).toBool() ||
        folder == m_profilerOutputAtOpen)
        return {};
    // ButtonOKClick() takes the two paths apart again at the first line break.
    return m_model.Value(QStringLiteral("edt_php_debug")).toString() + QLatin1Char('\n') + ini;
}

bool Tdlg_preferences::writeProfilerFolder(QString &error)
{
    // Only a changed folder, only when asked for: php.ini is the user's file. The
    // dialog's values: the settings are not committed yet.
    const QString ini = m_model.Value(QStringLiteral("edt_php_configuration")).toString();
    const QString folder = m_profilerOutput ? m_profilerOutput->text() : QString();
    if (ini.isEmpty() || !m_model.Value(QStringLiteral("chk_profiler_configure")).toBool() ||
        folder == m_profilerOutputAtOpen)
        return true;
    // The name of the php.ini key depends on this number; 3 is used when no answer is stored for
    // the pair.
    const int major = m_xdebugMajor.value(profilerVersionKey(), 3);
    if (!TPhpIniFile::Write(ini, QStringLiteral("XDebug"), TPhpIniFile::ProfilerKey(major), folder,
                            error)) {
        // error goes in as the reason and comes out as the full message. One arg() call fills both
        // places together, so a %1 inside the path is not taken for a marker.
        error = QStringLiteral("The profiler folder cannot be written into %1: %2").arg(ini, error);
        return false;
    }
    // From here on this folder counts as the one in php.ini, so it is not written a second time.
    m_profilerOutputAtOpen = folder;
    return true;
}

// The hook, when set, takes the message in place of the box.
void Tdlg_preferences::showError(const QString &message)
{
    if (ShowError)
        ShowError(message);
    else
        MessageBox::Critical(message, this);
}

namespace {
// The files one OK writes, as they were before it: a step that fails puts back what
// the steps before it wrote, so that OK changes all or nothing.
class TFilesBefore
{
public:
    // Has to be called before the file is written. A path taken twice is kept as it was the first
    // time, so a later call cannot replace the old state with a new one.
    void take(const QString &path)
    {
        if (path.isEmpty())
            return;
        for (const Entry &e : std::as_const(m_entries))
            if (e.path == path)
                return;
        bool read = false;
        const QByteArray bytes = TSafeFile::read(path, &read);
        m_entries.append({path, QFileInfo(path).isFile() && read, bytes});
    }
    void putBack() const
    {
        for (const Entry &e : m_entries) {
            if (e.existed) {
                // A file that still has its old bytes is not written again. The second test covers
                // an empty file that has since vanished, which the bytes alone may not show.
                if (TSafeFile::read(e.path) != e.bytes || !QFileInfo(e.path).isFile())
                    TSafeFile::write(e.path, e.bytes);
            } else if (QFileInfo(e.path).isFile()) {
                QFile::remove(e.path);
            }
        }
    }

private:
    struct Entry
    {
        QString path;
        bool existed = false;
        QByteArray bytes;
    };
    QList<Entry> m_entries;
};
} // namespace

// Keeps two switches as marker files whose presence means off. With the splash screen switched
// off, on is false and Set() is asked to have nosplashscreen.dat there. The first failure ends the
// loop, and the caller puts back what was written.
bool Tdlg_preferences::writeMarkerFiles(QString &error)
{
    struct Marker
    {
        const char *setting;
        const char *file;
    };
    // ButtonOKClick() lists the same file names for its copies; a new marker must be added there
    // too.
    const Marker markers[] = {{"chk_programstart_splash", "nosplashscreen.dat"},
                              {"chk_programstart_multiinstances", "nomultipleinstance.dat"}};
    for (const Marker &m : markers) {
        // The dialog's value: OK commits the settings only once every file is written.
        const bool on = m_model.Value(QLatin1String(m.setting)).toBool();
        // A switch that is on has no file.
        if (!TMarkerFiles::Set(ProgramFolder, QLatin1String(m.file), !on, error))
            return false;
    }
    return true;
}

// One click can run this twice: while an answer from PHP is due it returns early, and answered()
// calls it again from the top. So nothing may be written before that return. After it come the
// copies, the files, the commit and last the main window's commands.
void Tdlg_preferences::ButtonOKClick()
{
    // The key the profiler folder goes under depends on the Xdebug version. PHP is
    // asked on a worker; OK goes on when every answer is in.
    const QString versionKey = profilerVersionKey();
    // Without contains() the second run would ask the same question again and OK would never get
    // past it.
    if (!versionKey.isEmpty() && !m_xdebugMajor.contains(versionKey)) {
        // "/usr/bin/php-cgi", a line break and "/etc/php.ini" are split into php and ini. The
        // second section() takes everything after the first break.
        const QString php = versionKey.section(QLatin1Char('\n'), 0, 0);
        const QString ini = versionKey.section(QLatin1Char('\n'), 1);
        askPhp([php, ini] { return QString::number(TPhpIniFile::XdebugMajor(php, ini)); },
               [this, versionKey](const QString &major) {
                   m_xdebugMajor.insert(versionKey, major.toInt());
               });
    }
    // Questions from useDefaultPhp() count as well, since their answer may still change the
    // php.ini path.
    if (m_asking > 0) {
        m_okWhenAnswered = true;
        // Further clicks are kept out until answered() or done() enables the button.
        m_okButton->setEnabled(false);
        return;
    }
    // First everything that can fail, each file kept as it was: a failure puts the
    // files back and leaves every setting as it was, the dialog open.
    TFilesBefore before;
    // Schemes that were not loaded are not saved below either, so they need no copies.
    if (m_schemes && m_schemes->Loaded() && !SettingsFolder.isEmpty()) {
        const QDir syntax(QDir(SettingsFolder).filePath(QStringLiteral("Syntax")));
        for (const QString &name : syntax.entryList({QStringLiteral("*.dat")}, QDir::Files))
            before.take(syntax.filePath(name));
    }
    for (TListsPage *list : {m_autoComplete, m_autoCorrect})
        if (list && list->Loaded())
            before.take(list->Path());
    // A marker can lie in the program's folder or in the user's, so both places are remembered,
    // whichever is written.
    for (const char *marker : {"nosplashscreen.dat", "nomultipleinstance.dat"}) {
        before.take(QDir(TMarkerFiles::Folder(ProgramFolder)).filePath(QLatin1String(marker)));
        before.take(QDir(TMarkerFiles::UserFolder()).filePath(QLatin1String(marker)));
    }
    const QString ini = m_model.Value(QStringLiteral("edt_php_configuration")).toString();
    if (!ini.isEmpty() && QFileInfo(ini).isFile())
        before.take(ini);
    QStringList madeFolders;
    // Puts the files back first and then removes the folders, which come deepest first. The
    // message is shown last, when everything is already undone. As it returns nothing, the steps
    // below can leave with return fail(...).
    const auto fail = [&](const QString &message) {
        before.putBack();
        for (const QString &made : std::as_const(madeFolders))
            QDir().rmdir(made);
        showError(message);
    };
    QString failed;
    // madeFolders is filled even when this fails halfway, so fail() also removes the folders made
    // up to then.
    if (!prepareProfilerFolder(madeFolders, failed))
        return fail(QStringLiteral("The profiler output folder %1 cannot be used: %2")
                        .arg(m_profilerOutput->text(), failed));
    if (m_schemes && m_schemes->Loaded() && !m_schemes->Save(failed))
        return fail(QStringLiteral("The colour scheme cannot be written: %1").arg(failed));
    for (TListsPage *list : {m_autoComplete, m_autoCorrect})
        if (list && list->Loaded() && !list->Save(failed))
            return fail(QStringLiteral("Cannot write the file %1: %2").arg(list->Path(), failed));
    if (!writeMarkerFiles(failed))
        return fail(QStringLiteral("Cannot write the file %1.").arg(failed));
    // A php.ini the user may not write (a system one, owned by root) is no reason to
    // drop the other settings: the user is told, and OK goes on.
    QString iniProblem;
    // Stands after the last step that can call fail(), so a php.ini written here never has to be
    // put back.
    if (!writeProfilerFolder(iniProblem))
        showError(iniProblem + QStringLiteral("\n\nThe other settings are applied."));

    // The chosen code page also becomes the one of ANSI text.
    const QVariant codePage = m_model.Value(QStringLiteral("codePage"));
    // The value is a position in the list: 2 picks numbers[2]. A position outside the list leaves
    // the active code page as it is.
    if (codePage.isValid()) {
        QStringList names;
        QList<int> numbers;
        FillCodePageList(names, numbers);
        const int index = codePage.toInt();
        if (index >= 0 && index < numbers.size())
            SetActiveCodePage(numbers[index]);
    }
    // One batch: the store only changes here.
    m_model.Commit(m_store);
    // The code page in force for ANSI text, as a number (written on OK only:
    // opening and cancelling write nothing).
    m_store.setValue(Settings::edtCodePages_Text, QString::number(ActiveCodePage()));
    // Reached only when the steps that can stop OK have passed, so the schemes are not marked as
    // saved for an OK that was broken off.
    if (m_schemes && m_schemes->Loaded()) {
        m_schemes->MarkSaved();
        runCommand(QStringLiteral("actSetSyntax"));
        runCommand(QStringLiteral("loadSyntax"));
    }
    // These run after the commit, so a command that reads the store finds the new values.
    for (const QString &command : OkCommands())
        runCommand(command);
    runCommand(QStringLiteral("UpdateCommandStates"));
    // After opening from the print preview this command is left out. The flag holds for one OK and
    // is cleared below.
    if (!OpenedFromPrintPreview)
        runCommand(QStringLiteral("actSetChanges"));
    OpenedFromPrintPreview = false;
    // Leads to done() with Accepted, which keeps the live options in force.
    accept();
}

// Resets the model only. The store keeps its values until OK, so Cancel still leads back to the
// settings as they were.
void Tdlg_preferences::ButtonDefaultClick()
{
    const QString question =
        QStringLiteral("You are about to reset the preferences settings, do you wish to continue?");
    const bool yes =
        ConfirmReset
            ? ConfirmReset(question)
            : MessageBox::Show(QMessageBox::Warning, question, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::NoButton, this) == QMessageBox::Yes;
    if (!yes)
        return;
    // The model does not tell the controls of the change, so the refresh has to follow.
    m_model.ResetToDefaults();
    refreshControls();
    // The tag switches act at once, as when clicked; the version waits for OK.
    applyLiveOptions(false);
}

// accept(), reject(), Escape and closing the window all arrive here, which is why the live changes
// are taken back here and not in the Cancel button.
void Tdlg_preferences::done(int result)
{
    // An OK waiting for PHP is dropped with the dialog.
    m_okWhenAnswered = false;
    // Matters when the dialog is shown again after it was closed during a wait.
    m_okButton->setEnabled(true);
    // After an OK the options tried live stay in force; any other result takes back the engine's
    // options and then the scheme colours.
    if (result != QDialog::Accepted) {
        undoLiveOptions();
        if (m_schemes)
            m_schemes->RestoreLiveEdits();
    }
    // Colour changes that were tried but not saved go again.
    runCommand(QStringLiteral("loadSyntax"));
    // Comes last because it hides the dialog and sends finished(); whoever listens finds the
    // editors already restored.
    QDialog::done(result);
}
