/*
 * Builds the menus for going to declarations and for writing phpDocumentor blocks, and carries out
 * their commands. A jump collects declarations from the parse, lets the user choose in a list
 * where needed, and opens the target; while a list opened to follow the parse is showing, a timer
 * refills it. A documentation command reads the parse through ReadParse, has TCodeNavigator make
 * the blocks and passes them to WriteBlocks. With checkOnly set it takes the same path without
 * writing or waiting, which is how the menu learns what to enable.
 */
#include "codeinsight/ui/codenavigationcommands.h"

#include "app/api/documenthost.h"
#include "app/api/mainwindowhost.h"
#include "app/api/services.h"
#include "authoring/api/iinsertionchannel.h"
#include "base/settingsstore.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/codenavigator.h"
#include "codeinsight/globalcodefilter.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/frmglobalcodefilter.h"
#include "platform/ui/editorcontrol.h"
#include "projects/api/iprojectservices.h"

#include <QAction>
#include <QDate>
#include <QElapsedTimer>
#include <QMenu>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

constexpr int kNavigatorWait = 5000;
// How often an open declaration list takes what the parse added, at least: a list of
// many thousands takes a noticeable moment to make, so the pause is a multiple of that.
constexpr int kFollowInterval = 1000;

// The kinds next and previous declaration stop at.
constexpr TCodeItemKinds kStepKinds =
    CodeKindBit(cikFunction) | CodeKindBit(cikConst) | CodeKindBit(cikClass) |
    CodeKindBit(cikInterface) | CodeKindBit(cikInclude) | CodeKindBit(cikCssId) |
    CodeKindBit(cikCssClass) | CodeKindBit(cikJsFunction) | CodeKindBit(cikJsVariable);

// One row makes two commands with the same filter, one for the active file and one for the
// project. The order of the rows is the order in the menus.
struct DeclarationCommand
{
    const char *file;
    const char *project;
    const char *fileCaption;
    const char *projectCaption;
    // A set of bits, one for each kind of declaration: 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127 selects
    // all the kinds in the table.
    uint8_t flags;
    bool php; // in the "PHP" submenu
};
constexpr DeclarationCommand kDeclarationCommands[] = {
    {"btn_declaration_file_all", "btn_declaration_project_all", "All...", "All...", 127, false},
    {"btn_declaration_file_functions", "btn_declaration_project_functions", "Functions",
     "Functions...", 1, true},
    {"btn_declaration_file_classes", "btn_declaration_project_classes", "Classes...", "Classes...",
     2, true},
    {"btn_declaration_file_constants", "btn_declaration_project_constants", "Constants...",
     "Constants...", 4, true},
    {"btn_declaration_file_variables", "btn_declaration_project_variables", "Variables...",
     "Variables...", 8, true},
    {"btn_declaration_file_namespaces", "btn_declaration_project_namespaces", "Namespaces...",
     "Namespaces...", 16, true},
    {"btn_declaration_file_javascript", "btn_declaration_project_javascript", "JavaScript...",
     "JavaScript...", 32, false},
    {"btn_declaration_file_css", "btn_declaration_project_css", "CSS...", "CSS...", 64, false},
};

const char *const kPhpDocTags[] = {
    "@abstract",  "@access",     "@author", "@category", "@copyright", "@deprecated", "@example",
    "@final",     "@filesource", "@global", "@ignore",   "@internal",  "@license",    "@link",
    "@name",      "@package",    "@param",  "@return",   "@see",       "@since",      "@static",
    "@staticvar", "@subpackage", "@todo",   "@tutorial", "@uses",      "@var",        "@version",
};
const char *const kPhpDocInlineTags[] = {"{@id}",     "{@internal}", "{@inheritdoc}", "{@link}",
                                         "{@source}", "{@toc}",      "{@tutorial}"};

QString LineBreakOf(EditorControl *editor)
{
    const long eol = editor->SendScintilla(QsciScintillaBase::SCI_GETEOLMODE);
    // A mode other than CRLF and CR counts as LF.
    return eol == QsciScintillaBase::SC_EOL_CRLF ? QStringLiteral("\r\n")
           : eol == QsciScintillaBase::SC_EOL_CR ? QStringLiteral("\r")
                                                 : QStringLiteral("\n");
}

// The account's full name from the user database, else its login name.
QString AccountFullName()
{
    if (const passwd *account = ::getpwuid(::getuid())) {
        // The field holds parts separated by commas, the name first: "Full Name,Room 5" gives
        // "Full Name".
        const QString name =
            QString::fromLocal8Bit(account->pw_gecos).section(QLatin1Char(','), 0, 0);
        // A blank name falls through to the login name below.
        if (!name.trimmed().isEmpty())
            return name.trimmed();
        return QString::fromLocal8Bit(account->pw_name);
    }
    // Reached only when the user database has no entry for the account; LOGNAME counts only if
    // USER is not set.
    return qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
}

// Shown by tellWhenNothing, which reads them as Latin-1.
const char *const kNoClass = "There is no class at the caret to document.";
const char *const kNoFunction = "There is no function at the caret to document.";
const char *const kNoClasses = "The file has no class without its documentation.";
const char *const kNoFunctions = "The file has no function without its documentation.";
const char *const kNoNextDeclaration = "There is no declaration after the caret.";
const char *const kNoPreviousDeclaration = "There is no declaration before the caret.";

// Raw UTF-8 text with one entry for each editor line, so an index into the list is the editor's
// line number counted from 0.
QByteArrayList LinesOf(const EditorControl *editor)
{
    QByteArrayList lines;
    const int count = editor->lineCount();
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << editor->lineUtf8(i);
    return lines;
}

} // namespace

// The window owns this object as its QObject parent. The host and the manager are held by
// reference, so both must outlive it.
TCodeNavigationCommands::TCodeNavigationCommands(IMainWindowHost &host, TEditorCodeManager &manager)
    : QObject(host.Window())
    , m_host(host)
    , m_manager(manager)
{
    setObjectName(QStringLiteral("CodeNavigationCommands"));
    CreateCommands();
    // An open list follows the parse: its start and end at once, its progress now and then.
    // Taken up from the window's events, not inside the thread's report, which waits.
    m_followTimer.setSingleShot(true);
    connect(&m_followTimer, &QTimer::timeout, this, &TCodeNavigationCommands::FollowParse);
    // The handler stays registered with the manager, and the QPointer turns it into a no-op once
    // this object is gone. It only notes the state and starts the timer; FollowParse does the
    // work.
    m_manager.Manager().AddThreadStatusHandler([self = QPointer(this)](bool working) {
        if (!self || !self->m_openList)
            return;
        // An end of the parse may have replaced results without adding a file.
        self->m_followEnded = self->m_followEnded || !working;
        // A delay of 0 runs FollowParse at the next turn of the event loop. Restarting the one
        // timer merges reports that come close together into a single refill.
        self->m_followTimer.start(0);
    });
}

void TCodeNavigationCommands::CreateCommands()
{
    IMainWindowHost &h = m_host;
    QMenu *edit = h.Menu(QStringLiteral("MenuItemEdit"), QStringLiteral("E&dit"));
    edit->addSeparator();
    // The document's own jump item does the work, so both show one key.
    edit->addAction(h.AddAction(
        {}, QStringLiteral("btnGotoDeclaration"), QStringLiteral("Go to Declaration"), {}, [this] {
            IHostDocument *document = m_host.DocumentHost().ActiveDocument();
            QWidget *window =
                document && document->Editor() ? document->Editor()->parentWidget() : nullptr;
            // Walks outwards from the editor and takes the first ancestor that contains the
            // action. Starting at the nearest one makes the editor's own item win over that of
            // another open document.
            for (; window; window = window->parentWidget()) {
                auto *item = window->findChild<QAction *>(QStringLiteral("btn_jumptodeclaration"));
                if (item) {
                    item->trigger();
                    return;
                }
            }
        }));
    QMenu *fileMenu = edit->addMenu(QStringLiteral("File Declarations"));
    fileMenu->setObjectName(QStringLiteral("MenuItemFileDeclarations"));
    QMenu *projectMenu = edit->addMenu(QStringLiteral("Project Declarations"));
    projectMenu->setObjectName(QStringLiteral("MenuItemProjectDeclarations"));
    QMenu *filePhp = nullptr;
    QMenu *projectPhp = nullptr;
    // Gathers the commands handed to AddDocumentCommands below. The project lists are not among
    // them: ShowDeclarationList can open those without an active document.
    QList<QAction *> documentCommands;
    const QString toolbar = QStringLiteral("ToolbarDeclarations");
    for (const DeclarationCommand &c : kDeclarationCommands) {
        const uint8_t flags = c.flags;
        const bool all = flags == TGlobalCodeFilter::ffAll;
        QAction *fileAction =
            h.AddAction({}, QLatin1String(c.file), QLatin1String(c.fileCaption),
                        all ? QKeySequence(Qt::ALT | Qt::Key_G) : QKeySequence(), [this, flags] {
                            // The document is looked up when the command runs, not when it is
                            // made; without one nothing opens.
                            if (IHostDocument *document = m_host.DocumentHost().ActiveDocument())
                                ShowDeclarationList(flags, document->DocumentPath());
                        });
        // An empty file name stands for the whole project.
        QAction *projectAction =
            h.AddAction({}, QLatin1String(c.project), QLatin1String(c.projectCaption),
                        all ? QKeySequence(Qt::CTRL | Qt::Key_G) : QKeySequence(),
                        [this, flags] { ShowDeclarationList(flags, QString()); });
        documentCommands << fileAction;
        if (c.php) {
            // Made at the first row that needs it, so in both menus the submenu stands where the
            // first PHP row would, after "All...".
            if (!filePhp) {
                filePhp = fileMenu->addMenu(QStringLiteral("PHP"));
                projectPhp = projectMenu->addMenu(QStringLiteral("PHP"));
            }
            filePhp->addAction(fileAction);
            projectPhp->addAction(projectAction);
        } else {
            fileMenu->addAction(fileAction);
            projectMenu->addAction(projectAction);
        }
        // The bits grow down the table, so the comparison takes the rows up to the variables. The
        // row for all kinds has the highest number and needs its own test. Of the project commands
        // only that one gets a button.
        if (flags == TGlobalCodeFilter::ffAll || flags <= TGlobalCodeFilter::ffVariables) {
            h.AddToolbarButton(toolbar, fileAction);
            if (all)
                h.AddToolbarButton(toolbar, projectAction);
        }
    }
    QAction *next =
        h.AddAction({}, QStringLiteral("btn_declaration_next"), QStringLiteral("Next Declaration"),
                    QKeySequence(Qt::ALT | Qt::Key_Down),
                    [this] { tellWhenNothing(GotoNextDeclaration(true), kNoNextDeclaration); });
    QAction *previous = h.AddAction(
        {}, QStringLiteral("btn_declaration_previous"), QStringLiteral("Previous Declaration"),
        QKeySequence(Qt::ALT | Qt::Key_Up),
        [this] { tellWhenNothing(GotoNextDeclaration(false), kNoPreviousDeclaration); });
    edit->addAction(next);
    edit->addAction(previous);
    h.AddToolbarButton(toolbar, previous);
    h.AddToolbarButton(toolbar, next);
    documentCommands << next << previous;

    // The phpDocumentor commands of the PHP menu.
    QMenu *php = h.Menu(QStringLiteral("MenuItemPHP"), QStringLiteral("P&HP"));
    // The wizard's item may have made the submenu already.
    QMenu *doc = php->findChild<QMenu *>(QStringLiteral("btnDocumentation"));
    // Found by its object name, so whichever code comes first makes the submenu and the other adds
    // to it.
    if (!doc) {
        doc = php->addMenu(QStringLiteral("phpDocumentor"));
        doc->setObjectName(QStringLiteral("btnDocumentation"));
    }
    // Each entry becomes one menu action. The names are used again further down to fetch the
    // actions from the host, so they must stay the same in all those places.
    struct DocCommand
    {
        const char *name;
        const char *caption;
        QKeySequence key;
        std::function<void()> run;
    };
    const QList<DocCommand> docCommands = {
        {"btnPhpdoc_extract_class", "Class Documentation",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C),
         [this] { tellWhenNothing(InsertClassDoc(ActiveEditor(), false), kNoClass); }},
        {"btnPhpdoc_extract_function", "Function Documentation",
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D),
         [this] {
             // The first false means that the block is really written, the second asks for the
             // full form; the simple commands pass true there.
             tellWhenNothing(InsertFunctionDoc(ActiveEditor(), false, false), kNoFunction);
         }},
        {"btnPhpdoc_extract_simplefunction",
         "Simple Function Documentation",
         {},
         [this] {
             tellWhenNothing(InsertFunctionDoc(ActiveEditor(), false, true), kNoFunction);
         }},
        {"btnPhpdoc_extract_all_class",
         "Add Documentation to All Classes",
         {},
         [this] { tellWhenNothing(InsertAllClassDocs(ActiveEditor(), false), kNoClasses); }},
        {"btnPhpdoc_extract_all_function",
         "Add Documentation to All Functions",
         {},
         [this] {
             tellWhenNothing(InsertAllFunctionDocs(ActiveEditor(), false, false), kNoFunctions);
         }},
        {"btnPhpdoc_extract_all_simple_function",
         "Add Simple Documentation to All Functions",
         {},
         [this] {
             tellWhenNothing(InsertAllFunctionDocs(ActiveEditor(), false, true), kNoFunctions);
         }},
        {"btnPhpdoc_extract_all_class_allfiles",
         "Add Documentation to All Classes in Opened Files",
         {},
         [this] { InsertDocsInOpenFiles(true, false); }},
        {"btnPhpdoc_extract_all_function_allfiles",
         "Add Documentation to All Functions in Opened Files",
         {},
         [this] { InsertDocsInOpenFiles(false, false); }},
        {"btnPhpdoc_extract_all_simple_function_allfiles",
         "Add Simple Documentation to All Functions in Opened Files",
         {},
         [this] { InsertDocsInOpenFiles(false, true); }},
    };
    // Separators go in front of the first command for a whole file and the first one for all open
    // files. Both are found by name, so moving the entries means adjusting the names here.
    for (const DocCommand &c : docCommands) {
        if (QLatin1String(c.name) == QLatin1String("btnPhpdoc_extract_all_class") ||
            QLatin1String(c.name) == QLatin1String("btnPhpdoc_extract_all_class_allfiles"))
            doc->addSeparator();
        doc->addAction(
            h.AddAction({}, QLatin1String(c.name), QLatin1String(c.caption), c.key, c.run));
    }
    doc->addSeparator();
    QMenu *tags = doc->addMenu(QStringLiteral("Tags"));
    tags->setObjectName(QStringLiteral("btnPhpdocTags"));
    // A tag goes in front of the selection, which stays selected; one undo step.
    auto insertTag = [this](const QString &text) {
        if (IInsertionChannel *channel = m_host.Services().Insertion)
            channel->WrapSelection(text, QString());
    };
    // One count runs through both lists: the plain tags get 1 to 28 and the inline tags 29 to 35.
    // A tag inserted in the middle therefore changes the object names of all those after it.
    int number = 1;
    for (const char *tag : kPhpDocTags) {
        QAction *a = tags->addAction(QLatin1String(tag));
        a->setObjectName(QStringLiteral("btn_phpdoc_%1").arg(number++));
        // The captured pointer refers to a string literal and stays valid for the life of the
        // program.
        connect(a, &QAction::triggered, this,
                [insertTag, tag] { insertTag(QLatin1String(tag) + QLatin1Char(' ')); });
    }
    QMenu *inlineTags = tags->addMenu(QStringLiteral("Inline Tags"));
    for (const char *tag : kPhpDocInlineTags) {
        QAction *a = inlineTags->addAction(QLatin1String(tag));
        a->setObjectName(QStringLiteral("btn_phpdoc_%1").arg(number++));
        connect(a, &QAction::triggered, this,
                [insertTag, tag] { insertTag(QLatin1String(tag) + QLatin1Char(' ')); });
    }
    // The open menu tells from the text where the caret is what it can document; that
    // state holds until the document or its selection changes. Then any command may
    // apply again, and says so when there is nothing to document.
    connect(doc, &QMenu::aboutToShow, this, [this, doc] { UpdateDocumentationMenu(doc); });
    for (const DocCommand &c : docCommands)
        documentCommands << m_host.Action(QLatin1String(c.name));
    // The "Inline Tags" submenu is itself an action of the tags menu; it has a menu and is passed
    // over, while its own entries are taken.
    for (QAction *a : tags->actions() + inlineTags->actions())
        if (!a->menu())
            documentCommands << a;
    // Comes after all the actions exist, since the documentation commands are looked up by name
    // just above.
    h.AddDocumentCommands(documentCommands);
    // These commands are enabled from two open documents on, the same limit that
    // UpdateDocumentationMenu uses.
    h.AddCommandStateHandler([this] {
        const bool several = m_host.DocumentHost().Documents().size() > 1;
        for (const char *name :
             {"btnPhpdoc_extract_all_class_allfiles", "btnPhpdoc_extract_all_function_allfiles",
              "btnPhpdoc_extract_all_simple_function_allfiles"})
            m_host.Action(QLatin1String(name))->setEnabled(several);
    });
}

void TCodeNavigationCommands::UpdateDocumentationMenu(QMenu *menu)
{
    EditorControl *editor = ActiveEditor();
    // The Insert functions are called with checkOnly set, so they search as the commands do but
    // write nothing and do not wait for a parse. Without an editor the results are false.
    const bool function = editor && InsertFunctionDoc(editor, true, false);
    const bool cls = editor && InsertClassDoc(editor, true);
    const bool allClasses = editor && InsertAllClassDocs(editor, true);
    const bool allFunctions = editor && InsertAllFunctionDocs(editor, true, false);
    const int open = int(m_host.DocumentHost().Documents().size());
    // The simple commands reuse the answers of the full ones, which saves a second search through
    // the text.
    const QList<std::pair<const char *, bool>> states = {
        {"btnPhpdoc_extract_function", function},
        {"btnPhpdoc_extract_simplefunction", function},
        {"btnPhpdoc_extract_class", cls},
        {"btnPhpdoc_extract_all_class", allClasses},
        {"btnPhpdoc_extract_all_function", allFunctions},
        {"btnPhpdoc_extract_all_simple_function", allFunctions},
        {"btnPhpdoc_extract_all_class_allfiles", open > 1},
        {"btnPhpdoc_extract_all_function_allfiles", open > 1},
        {"btnPhpdoc_extract_all_simple_function_allfiles", open > 1},
    };
    for (const auto &[name, enabled] : states) {
        if (QAction *a = m_host.Action(QLatin1String(name)))
            a->setEnabled(enabled);
    }
    (void)menu;
}

void TCodeNavigationCommands::tellWhenNothing(bool done, const char *why)
{
    // The commands return false when they found nothing to do; only then does the status bar say
    // why.
    if (!done)
        m_host.ShowStatusText(QLatin1String(why));
}

// Null without an active document and also for a document that has no text editor. PrepareEditor
// and ReadParse turn null away, so callers may pass the result straight on.
EditorControl *TCodeNavigationCommands::ActiveEditor() const
{
    IHostDocument *document = m_host.DocumentHost().ActiveDocument();
    return document ? document->Editor() : nullptr;
}

int TCodeNavigationCommands::StartKindOf(EditorControl *editor) const
{
    // The kind depends on the file name as well as on the editor, so the document that owns the
    // editor is searched for first. An editor that belongs to no open document gets the kind of an
    // empty name.
    for (IHostDocument *document : m_host.DocumentHost().Documents()) {
        if (document->Editor() == editor)
            return CodeStartKindOfName(document->FileName(),
                                       TEditorCodeManager::EditorKind(editor));
    }
    return CodeStartKindOfName(QString());
}

bool TCodeNavigationCommands::PrepareEditor(EditorControl *editor, bool alwaysWait, bool mayWait)
{
    // Makes the editor the manager's current one and tells whether its parse can be read. A
    // finished parse is enough unless alwaysWait is set; with mayWait false the answer comes
    // without waiting, even if alwaysWait is true.
    if (!editor)
        return false;
    TCodeManager &manager = m_manager.Manager();
    if (manager.CurrentEditor() != editor)
        m_manager.SetActiveEditor(editor);
    // Asked again because the switch may not have taken effect. The current file would then be
    // another editor's, and its positions would not fit this text.
    if (manager.CurrentEditor() != editor)
        return false;
    bool parsed = false;
    // The callback runs only when there is a parse to read, so its having run is the answer.
    manager.ReadCurrentFile([&parsed](TCodeFileContainer *) { parsed = true; });
    if (parsed && !alwaysWait)
        return true;
    // Asking whether a command would write (the submenus opening) takes the last
    // finished parse as it is, so the window never waits for one.
    if (!mayWait)
        return parsed;
    return manager.WaitForCurrentFile(kNavigatorWait);
}

// ---- going to declarations ----

void TCodeNavigationCommands::GotoDeclaration(const QList<TCodeDeclaration> &items, uint8_t flags,
                                              const QString &file, const QString &word, bool follow)
{
    // A single match for a word is opened at once. A single item without a word still goes through
    // the list, because then the list itself was asked for.
    TCodeDeclaration target;
    if (items.size() == 1 && !word.isEmpty()) {
        target = items.first();
    } else {
        TfrmGlobalCodeFilter list(m_host.Window());
        // The files of the project are all read; the current file's own parse, which
        // asking for the list may start, leaves nothing out.
        list.ProjectLoaded = m_manager.Manager().OtherFilesParsed();
        // The history belongs to the host: the list works on its own copy, which is taken back
        // after Execute whether or not something was chosen.
        QStringList &history = m_host.DeclarationsHistory();
        list.SetHistory(history);
        list.SetSearchText(word);
        if (OnListCreated)
            OnListCreated(list);
        if (follow) {
            // Points to a local object. It is cleared as soon as Execute returns, because the
            // thread handler and FollowParse use it whenever it is not null.
            m_openList = &list;
            m_openFlags = flags;
            // The starting count, against which FollowParse notices that more files have been
            // parsed.
            m_openParsed = ParsedFileCount();
            m_followEnded = false;
            m_followInterval = kFollowInterval;
            // With the project fully parsed there is nothing to poll for; a later report from the
            // parser's thread can still start the timer.
            if (!list.ProjectLoaded)
                m_followTimer.start(m_followInterval);
        }
        // Blocks until the user has chosen or closed the list. The follow timer keeps firing
        // meanwhile, so the items may be replaced during this call.
        const bool chosen = list.Execute(flags, file, items, target);
        m_openList = nullptr;
        m_followTimer.stop();
        history = list.History();
        if (!chosen)
            return;
    }
    GotoCodeItem(target);
}

QList<TCodeDeclaration> TCodeNavigationCommands::CollectDeclarations(uint8_t flags) const
{
    QList<TCodeDeclaration> items;
    // Turns the menu's filter bits into item kinds and asks for the results available now; it
    // starts no wait of its own.
    TCodeDeclarationLookup(m_manager.Manager())
        .GetLastItems(TGlobalCodeFilter::FilterFlagsToItemKinds(flags), items);
    return items;
}

// Counts by visiting the parsed files. The number only serves to notice a change between two
// looks, not to show progress.
int TCodeNavigationCommands::ParsedFileCount() const
{
    int parsed = 0;
    m_manager.Manager().ReadParsedFiles(
        [&parsed](TCodeManager::TCodeFileRecord &, bool) { ++parsed; }, false);
    return parsed;
}

// Runs from the timer while a list is open. It refills the list after an end of the parse, a
// changed file count or a changed loaded state, and otherwise just waits for the next turn, so an
// unchanged list is not rebuilt.
void TCodeNavigationCommands::FollowParse()
{
    if (!m_openList)
        return;
    const bool loaded = m_manager.Manager().OtherFilesParsed();
    const int parsed = ParsedFileCount();
    // Reads and clears the flag in one step, so each noted end forces one refill even if the file
    // count is the same.
    const bool ended = std::exchange(m_followEnded, false);
    if (ended || parsed != m_openParsed || loaded != m_openList->ProjectLoaded) {
        QElapsedTimer took;
        took.start();
        m_openParsed = parsed;
        m_openList->UpdateItems(CollectDeclarations(m_openFlags), loaded);
        // A refill that took 100 ms keeps the pause at 1000 ms; one that took 700 ms makes it 2800
        // ms. While only the timer drives the updates, refilling thus takes about a fifth of the
        // time at most.
        m_followInterval = std::max(kFollowInterval, 4 * int(took.elapsed()));
    }
    // Once everything is parsed the polling ends, and only a new report from the parser starts it
    // again.
    if (!loaded)
        m_followTimer.start(m_followInterval);
}

void TCodeNavigationCommands::GotoCodeItem(const TCodeDeclaration &item)
{
    // "parent" inside a method stands for the parent class: go to that class.
    const TCodeDeclaration target = m_manager.ResolveParentClass(item);
    // Without a file name there is no place to open.
    if (target.FileName.isEmpty())
        return;
    m_host.DocumentHost().OpenFileAtColumn(target.FileName, target.Line + 1, target.Column);
}

// The result of PrepareEditor is ignored on purpose of the call: without an editor or a finished
// parse the list still opens, with what is known, and follow is set so that it fills up later.
void TCodeNavigationCommands::ShowDeclarationList(uint8_t flags, const QString &file)
{
    // What is parsed now, at once: a project's parse may have thousands of files to go,
    // and the list takes them as they come.
    PrepareEditor(ActiveEditor(), false, false);
    GotoDeclaration(CollectDeclarations(flags), flags, file, QString(), true);
}

bool TCodeNavigationCommands::GotoNextDeclaration(bool forward)
{
    EditorControl *editor = ActiveEditor();
    // Asks for the wait even if a finished parse exists, because one made before the last typing
    // could give lines that have since moved.
    if (!PrepareEditor(editor, true))
        return false;
    QPoint target;
    // QPoint carries the column in x and the line in y, so the target is unpacked in reverse order
    // for setCaret, which takes the line first.
    const QPoint caret(editor->caretColumn(), editor->caretLine());
    if (!TCodeNavigator(m_manager.Manager()).FindDeclaration(kStepKinds, caret, forward, target))
        return false;
    editor->setCaret(target.y(), target.x());
    // Setting the caret alone need not bring it into view, so the scroll is asked for separately.
    editor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    editor->setFocus();
    return true;
}

// ---- documentation blocks ----

TCodeClassDocValues TCodeNavigationCommands::ClassDocValues() const
{
    TCodeClassDocValues values;
    // Without a project service or an open project the package stays empty.
    if (IProjectServices *projects = m_host.Services().Projects) {
        if (IXMLProjectType *project = projects->CurrentProject())
            values.Package = project->Name();
    }
    // The name from the settings comes first; the account's name is only the fallback.
    values.Author = m_host.Settings().value(Settings::UserName);
    if (values.Author.isEmpty())
        values.Author = AccountFullName();
    values.Copyright = QString::number(QDate::currentDate().year());
    // Written literally: version control with keyword substitution fills it in later.
    values.Version = QStringLiteral("$Id$");
    values.Access = QStringLiteral("public");
    return values;
}

void TCodeNavigationCommands::WriteBlocks(EditorControl *editor, const QList<TCodeDocBlock> &blocks,
                                          bool caretToBlock)
{
    // Returns before the undo block is opened, so neither an empty list nor a read-only text
    // leaves an undo step.
    if (blocks.isEmpty() || editor->isReadOnly())
        return;
    const QString eol = LineBreakOf(editor);
    editor->beginUpdate();
    // Groups the insertions, so one undo takes back all the blocks of a command.
    editor->beginUndoBlock();
    long first = -1;
    // The blocks come last first, so each insertion leaves the earlier lines in place.
    for (const TCodeDocBlock &block : blocks) {
        // The last line gets a line break too, which pushes the documented declaration down as a
        // whole: the lines "a" and "b" become "a\nb\n" with LF.
        const QByteArray text = (block.Lines.join(eol) + eol).toUtf8();
        const long at = editor->positionAt(std::min(block.Line, editor->lineCount()), 0);
        editor->SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, at, text.constData());
        // After the loop this is the start of the block written last, the topmost one. The callers
        // that ask for the caret there pass a single block.
        first = at;
    }
    editor->endUndoBlock();
    editor->endUpdate();
    if (caretToBlock && first >= 0)
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, first);
}

bool TCodeNavigationCommands::ReadParse(EditorControl *editor, bool mayWait,
                                        const std::function<void(TCodeFileContainer *)> &visit)
{
    // Calls visit with the editor's parse and returns true, or returns false without calling it
    // when no parse can be read. visit should only gather results, as the callers do, and leave
    // changes to the text until it has returned.
    if (!editor)
        return false;
    // The editor's own parse when nothing changed since: no file becomes current, and a
    // large file is not parsed again.
    if (m_manager.Manager().ReadEditorFile(editor, visit))
        return true;
    // Writing waits for the text as it stands: a function typed just now is the one meant.
    if (!PrepareEditor(editor, mayWait, mayWait))
        return false;
    // Set inside the callback, because PrepareEditor's success alone does not prove that the file
    // was there to visit.
    bool read = false;
    m_manager.Manager().ReadCurrentFile([&](TCodeFileContainer *file) {
        read = true;
        visit(file);
    });
    return read;
}

// Finds the function at the caret and makes its block. True means there is something to document,
// also when checkOnly keeps it from being written.
bool TCodeNavigationCommands::InsertFunctionDoc(EditorControl *editor, bool checkOnly, bool simple)
{
    TCodeDocBlock block;
    bool found = false;
    // found is set inside the callback, so the order of the two conditions matters: || tests it
    // only after ReadParse has run. Not checking also means being allowed to wait, so a real
    // command works on the current text.
    if (!ReadParse(editor, !checkOnly, [&](TCodeFileContainer *file) {
            found = TCodeNavigator::FunctionDocIn(
                file, LinesOf(editor), StartKindOf(editor),
                QPoint(editor->caretColumn(), editor->caretLine()), simple, block);
        }) ||
        !found)
        return false;
    // The text is changed only here, after the parse has been released, since the change itself
    // makes that parse out of date.
    if (!checkOnly)
        WriteBlocks(editor, {block}, true);
    return true;
}

bool TCodeNavigationCommands::InsertClassDoc(EditorControl *editor, bool checkOnly)
{
    TCodeDocBlock block;
    bool found = false;
    // Works like InsertFunctionDoc, but also passes the package, author and similar values. They
    // are gathered afresh for each call, so a changed setting or project shows at once.
    if (!ReadParse(editor, !checkOnly, [&](TCodeFileContainer *file) {
            found = TCodeNavigator::ClassDocIn(file, LinesOf(editor), StartKindOf(editor),
                                               QPoint(editor->caretColumn(), editor->caretLine()),
                                               ClassDocValues(), block);
        }) ||
        !found)
        return false;
    if (!checkOnly)
        WriteBlocks(editor, {block}, true);
    return true;
}

// False stands both for a parse that could not be read and for a file with nothing left to
// document; the caller shows the same message for both.
bool TCodeNavigationCommands::InsertAllFunctionDocs(EditorControl *editor, bool checkOnly,
                                                    bool simple)
{
    QList<TCodeDocBlock> blocks;
    if (!ReadParse(editor, !checkOnly, [&](TCodeFileContainer *file) {
            blocks = TCodeNavigator::AllFunctionDocsIn(file, LinesOf(editor),
                                                       StartKindOf(editor), simple);
        }))
        return false;
    // The caret is not sent to a block, as there may be several of them across the file.
    if (!checkOnly)
        WriteBlocks(editor, blocks, false);
    return !blocks.isEmpty();
}

bool TCodeNavigationCommands::InsertAllClassDocs(EditorControl *editor, bool checkOnly)
{
    QList<TCodeDocBlock> blocks;
    if (!ReadParse(editor, !checkOnly, [&](TCodeFileContainer *file) {
            // Needs no start kind, unlike the search for functions; the class values are the same
            // for all the blocks of the file.
            blocks = TCodeNavigator::AllClassDocsIn(file, LinesOf(editor), ClassDocValues());
        }))
        return false;
    if (!checkOnly)
        WriteBlocks(editor, blocks, false);
    return !blocks.isEmpty();
}

void TCodeNavigationCommands::InsertDocsInOpenFiles(bool classes, bool simple)
{
    // Remembered first, because PrepareEditor may make other editors current during the loop.
    EditorControl *active = ActiveEditor();
    // Results are not reported file by file. A document without a text editor yields null, which
    // ReadParse turns away, and each changed file gets its own undo step.
    for (IHostDocument *document : m_host.DocumentHost().Documents()) {
        EditorControl *editor = document->Editor();
        if (classes)
            InsertAllClassDocs(editor, false);
        else
            InsertAllFunctionDocs(editor, false, simple);
    }
    // Makes the editor in front the manager's current one again, so that later lookups read its
    // file and not the last one of the loop.
    if (active)
        m_manager.SetActiveEditor(active);
}
