/*
 * Runs the editing commands of one document's editor and builds the context menu that offers them.
 * The object is a child of its form and reaches the editor through it; the menu is built once in
 * the constructor, and its states, visible items and shown keys are renewed just before it opens.
 * Commands read caret and selection as line, byte column or byte position, change text inside one
 * undo block and put the caret or selection back afterwards. What belongs elsewhere is looked up
 * by object name in the main window or asked from the service interfaces at the moment of use, and
 * missing parts are tolerated.
 */
#include "app/ui/editcommands.h"

#include "app/services/services.h"
#include "app/shortcuttable.h"
#include "app/textcommands.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "authoring/api/iauthoringservices.h"
#include "base/htmltext.h"
#include "base/settingsstore.h"
#include "codeinsight/api/icodeinsightservices.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/api/iweblanguageservices.h"
#include "platform/ui/desktopopen.h"
#include "platform/ui/messagebox.h"

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>

#include <memory>
#include <string_view>

// Static hooks shared by the editors of all documents. While one is empty, its command uses the
// normal dialog or opener; once set, it is called instead. AskText gets the title, the prompt and
// the text to edit in place, and returns false for a cancelled question.
std::function<bool(const QString &, const QString &, QString &)> TEditCommands::AskText;
std::function<void(const QString &)> TEditCommands::ShowInformation;
// Receives the present colour as 0xRRGGBB and returns the new one in the same form; a negative
// result means cancelled and leaves the text alone.
std::function<int(int)> TEditCommands::AskColour;
std::function<void(const QString &)> TEditCommands::OpenUrl;
// Receives the last part of a file name that could not be found, to preset the dialog with.
std::function<void(const QString &)> TEditCommands::ShowOpenDialog;

namespace {
// Said when a tag or bracket command finds no partner at the caret.
const QString kNoMatch = QStringLiteral("There is no bracket or tag at the caret to match.");
// The PHP string token kind of the web engine.
constexpr int PhpStringKind = 43;

// The percent-encoded search text is appended directly, so the prefix has to end where the value
// begins.
const char *const kPhpSearchPrefix = "https://www.php.net/search.php?pattern=";

// The context-menu items that show a main-window command's key.
struct PopupKey
{
    // Object name of the item inside EditPopup.
    const char *item;
    // Command name as the shortcut table knows it. The table turns it into the names of the main
    // window's items, so it need not be an action's object name itself.
    const char *command;
};
// The bookmark items are missing here because actSetShortcutPopUp forms their names from the
// numbers 0 to 9. A row whose item does not exist in the menu is skipped there.
constexpr PopupKey kPopupKeys[] = {
    {"btn_jumptodeclaration", "aGotoDeclaration"},
    {"EditPopupOpenInclude", "aOpenFileAtCursor"},
    {"EditPopupLookupPHP", "aPHPManual"},
    {"btn_popup_onlinesearch_php", "aSearchPHP"},
    {"btn_popup_onlinesearch_google", "aSearchGoogle"},
    {"btn_popup_onlinesearch_msn", "aSearchLive"},
    {"btn_popup_onlinesearch_yahoo", "aSearchYahoo"},
    {"btn_popup_onlinesearch_altavista", "aSearchAltervista"},
    {"btn_popup_onlinesearch_wikipedia", "aSearchWikipedia"},
    {"btn_popup_onlinesearch_koders", "aSearchKoders"},
    {"EditPopupUndo", "aUndo"},
    {"EditPopupRedo", "aRedo"},
    {"EditPopupCut", "aCut"},
    {"EditPopupCopy", "aCopy"},
    {"itemWordwrap", "aWordwrap"},
    {"btn_popup_selectbraces", "aSelectMatchingTag"},
    {"btn_popup_jumpbraces", "aFindMatchingTag"},
    {"EditComment1", "aComment"},
    {"EditUnComment1", "aUnComment"},
    {"btnTodoPHP", "aInlineTodoPHP"},
    {"btnTodoHTML", "aInlineTodoHTML"},
    {"btnBugPHP", "aInlineBugPHP"},
    {"btnBugHTML", "aInlineBugHTML"},
    {"miToggleBreakpoint", "acDebugToggleBreakpoint"},
};

// Items that run a command another part adds to the main window; they show only
// while that command exists and follow its state.
struct ForwardedItem
{
    // Object name of the item in EditPopup; updatePopup finds it by this name without a null
    // check, so buildPopup must create an item for each row.
    const char *item;
    const char *caption;
    // Object name of the action in the main window that the item triggers and whose enabled state
    // it copies.
    const char *command;
};
// The rows appear in the menu in this order. buildPopup also uses two of the names as landmarks:
// the phpDocumentor submenu follows "btnBugHTML", and a separator precedes "miToggleBreakpoint".
constexpr ForwardedItem kForwarded[] = {
    {"btnTodoPHP", "Todo (PHP)", "aInlineTodoPHP"},
    {"btnTodoHTML", "Todo (HTML)", "aInlineTodoHTML"},
    {"btnBugPHP", "Bug (PHP)", "aInlineBugPHP"},
    {"btnBugHTML", "Bug (HTML)", "aInlineBugHTML"},
    {"miToggleBreakpoint", "Toggle Breakpoint", "acDebugToggleBreakpoint"},
};

// Finds a main-window command by object name, or null when there is no window or no such command.
// Actions with the WidgetShortcut context are passed over because addItem gives that context to
// popup items, which merely display a key.
QAction *mainWindowAction(const char *name)
{
    if (!MainForm)
        return nullptr;
    for (QAction *a : MainForm->findChildren<QAction *>(QLatin1String(name)))
        if (a->shortcutContext() != Qt::WidgetShortcut)
            return a;
    return nullptr;
}
} // namespace

// The new object belongs to the form as its QObject child and is deleted with it, so callers need
// not keep or delete the pointer.
TEditCommands *TEditCommands::Install(TMainChildForm *form)
{
    return new TEditCommands(form);
}

// Looks among the form's direct children, where the constructor's parent argument puts the object.
// A null form, or one without Install called, gives null.
TEditCommands *TEditCommands::Of(const TMainChildForm *form)
{
    return form ? form->findChild<TEditCommands *>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

// The form's EditMemo must exist by now, as the context menu is connected to it here.
TEditCommands::TEditCommands(TMainChildForm *form)
    : QObject(form)
    , m_form(form)
{
    setObjectName(QStringLiteral("EditCommands"));
    // The columns hold a meaningful value only for bookmarks that are set; zero means that a
    // bookmark set by other means than ToggleBookmark leads to the start of its line.
    std::fill(std::begin(m_bookmarkColumns), std::end(m_bookmarkColumns), 0);
    buildPopup();
    // With this policy Qt emits customContextMenuRequested instead of letting the editor show its
    // own menu.
    editor()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(editor(), &QWidget::customContextMenuRequested, this, &TEditCommands::ShowPopup);
}

// Reads the form's member at each call rather than keeping a second pointer that could go out of
// date.
EditorControl *TEditCommands::editor() const
{
    return m_form->EditMemo;
}

// Items of the submenus are found too, since addItem makes EditPopup the parent of every action.
// An unknown name gives null; updatePopup uses several results unchecked, so renaming an item in
// buildPopup means renaming it there as well.
QAction *TEditCommands::Action(const QString &name) const
{
    return EditPopup->findChild<QAction *>(name);
}

// Creates an item and places it in the given menu, while EditPopup stays its owner so that Action
// can find it whatever submenu it sits in. The name may be null when the caller sets it
// afterwards, as the bookmark loop does. An empty run leaves the item unconnected for callers that
// need the checked state from triggered(bool).
QAction *TEditCommands::addItem(QMenu *menu, const char *name, const QString &caption,
                                std::function<void()> run)
{
    auto *action = new QAction(caption, EditPopup);
    action->setObjectName(QLatin1String(name));
    // The keys are the main window's; here they are only shown.
    action->setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(action);
    if (run)
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
    return action;
}

// Called once from the constructor. The order of the calls is the order of the menu; anything that
// depends on the document or on the main window's state is left to updatePopup and the submenus'
// aboutToShow handlers.
void TEditCommands::buildPopup()
{
    EditPopup = new QMenu(m_form);
    EditPopup->setObjectName(QStringLiteral("EditPopup"));
    QMenu *p = EditPopup;
    // Makes a handler that looks the command up when the item is clicked, not now, so the popup
    // can be built before the main window has created its actions. A command that is not found
    // does nothing.
    auto mainCommand = [](const char *name) {
        return [name] {
            if (MainForm)
                if (auto *a = MainForm->findChild<QAction *>(QLatin1String(name)))
                    a->trigger();
        };
    };
    addItem(p, "btn_jumptodeclaration", QStringLiteral("Go to Declaration"), [this] {
        // Points in this class that name a place in the text carry the column in x and the line in
        // y, both counted from zero.
        if (!GotoDeclarationAt(QPoint(editor()->caretColumn(), editor()->caretLine())))
            tell(QStringLiteral("There is no name at the caret to look up."));
    });
    addItem(p, "EditPopupOpenInclude", QStringLiteral("Open File at Cursor..."),
            [this] { actOpenInclude(); });
    addItem(p, "btnEditColor", QStringLiteral("Edit Color..."), [this] { btnEditColorClick(); });
    addItem(p, "btnGoToLine", QStringLiteral("Go to Line..."), [this] { LineJump(); });
    p->addSeparator();
    addItem(p, "EditPopupUndo", QStringLiteral("Undo"), [this] {
        editor()->undo();
        m_form->UpdateMainWindow();
    });
    addItem(p, "EditPopupRedo", QStringLiteral("Redo"), [this] {
        editor()->redo();
        m_form->UpdateMainWindow();
    });
    p->addSeparator();
    addItem(p, "EditPopupCut", QStringLiteral("Cut"), [this] { editor()->cut(); });
    addItem(p, "EditPopupCopy", QStringLiteral("Copy"), [this] { editor()->copy(); });
    addItem(p, "EditPopupPaste", QStringLiteral("Paste"), [this] { editor()->paste(); });
    p->addSeparator();

    QMenu *caseMenu = p->addMenu(QStringLiteral("Case"));
    caseMenu->setObjectName(QStringLiteral("EditPopupCase"));
    QMenu *sel = caseMenu->addMenu(QStringLiteral("Selection"));
    addItem(sel, "CaseUpperSel", QStringLiteral("Uppercase"), [this] { CaseUpperSel(); });
    addItem(sel, "CaseLowerSel", QStringLiteral("Lowercase"), [this] { CaseLowerSel(); });
    addItem(sel, "CaseTitleSel", QStringLiteral("Capitalize"), [this] { CapitalizeSel(); });
    QMenu *all = caseMenu->addMenu(QStringLiteral("Entire Document"));
    addItem(all, "CaseUpperAll", QStringLiteral("Uppercase"), [this] { CaseUpperAll(); });
    addItem(all, "CaseLowerAll", QStringLiteral("Lowercase"), [this] { CaseLowerAll(); });
    addItem(all, "CaseTitleAll", QStringLiteral("Capitalize"), [this] { CapitalizeAll(); });
    QMenu *tags = caseMenu->addMenu(QStringLiteral("HTML Tags"));
    addItem(tags, "btn_popup_case_sel_html_uppercase", QStringLiteral("Selection Uppercase"),
            mainCommand("btn_case_sel_html_uppercase"));
    addItem(tags, "btn_popup_case_sel_html_lowercase", QStringLiteral("Selection Lowercase"),
            mainCommand("btn_case_sel_html_lowercase"));
    addItem(tags, "btn_popup_case_all_html_uppercase", QStringLiteral("Document Uppercase"),
            mainCommand("btn_case_all_html_uppercase"));
    addItem(tags, "btn_popup_case_all_html_lowercase", QStringLiteral("Document Lowercase"),
            mainCommand("btn_case_all_html_lowercase"));

    QMenu *text = p->addMenu(QStringLiteral("Text"));
    text->setObjectName(QStringLiteral("EditPopupText"));
    addItem(text, "btnRemoveEmptyLines", QStringLiteral("Remove Empty Lines"),
            [this] { actRemoveEmptyLines(); });
    addItem(text, "btnConvertCharsToCode", QStringLiteral("Convert Special Characters"),
            [this] { aConvertCharsToCodeAll(); });
    addItem(text, "btnAutoCorrect", QStringLiteral("Auto Correct"),
            [this] { m_form->actAutoCorrectAll(); });
    addItem(text, "btn_indent_popup", QStringLiteral("Indent"), [this] { actIndent(); });
    addItem(text, "btn_unindent_popup", QStringLiteral("Unindent"), [this] { actUnindent(); });

    QMenu *comments = p->addMenu(QStringLiteral("Comment"));
    comments->setObjectName(QStringLiteral("EditPopupComment"));
    addItem(comments, "EditComment1", QStringLiteral("Comment with //"),
            mainCommand("btn_item_php_linecomment"));
    addItem(comments, "btn_item_php_blockcomment", QStringLiteral("Comment with /** */"),
            mainCommand("btn_item_php_blockcomment"));
    addItem(comments, "btn_item_php_linecomment2", QStringLiteral("Comment with #"),
            mainCommand("btn_item_php_linecomment2"));
    addItem(comments, "EditUnComment1", QStringLiteral("Uncomment"),
            [this] { aUnCommentMoreLines(); });
    p->addSeparator();

    addItem(p, "btn_popup_jumpbraces", QStringLiteral("Find Tag"),
            [this] { GotoMatchingBracket(); });
    addItem(p, "btn_popup_selectbraces", QStringLiteral("Select Tag"),
            [this] { SelectToMatchingBracket(); });
    p->addSeparator();

    QMenu *toggle = p->addMenu(QStringLiteral("&Toggle Bookmarks"));
    toggle->setObjectName(QStringLiteral("miToggleBookmarks"));
    QMenu *go = p->addMenu(QStringLiteral("&Goto Bookmarks"));
    go->setObjectName(QStringLiteral("miGotoBookmarks"));
    // The lambdas copy n, so each item keeps its own number. The names T0 to T9 and G0 to G9 are
    // what actSetShortcutPopUp looks for.
    for (int n = 0; n < 10; ++n) {
        const QString caption = QStringLiteral("Bookmark %1").arg(n);
        QAction *t = addItem(toggle, nullptr, caption, [this, n] { ToggleBookmark(n); });
        t->setObjectName(QStringLiteral("T%1").arg(n));
        t->setCheckable(true);
        QAction *g = addItem(go, nullptr, caption, [this, n] { GotoBookmark(n); });
        g->setObjectName(QStringLiteral("G%1").arg(n));
    }
    // Item n is taken by its place in the submenu, so the ten items must stay first and in number
    // order. Clicking a checkable item flips its check; setting it from the editor here corrects
    // it at the next opening.
    connect(toggle, &QMenu::aboutToShow, this, [this, toggle] {
        for (int n = 0; n < 10; ++n)
            toggle->actions().at(n)->setChecked(editor()->bookmarkLine(n) >= 0);
    });
    // The same rule of places holds here; bookmarks that are not set are hidden instead of being
    // offered without a target.
    connect(go, &QMenu::aboutToShow, this, [this, go] {
        for (int n = 0; n < 10; ++n)
            go->actions().at(n)->setVisible(editor()->bookmarkLine(n) >= 0);
    });
    addItem(p, "btnClearBookmarks", QStringLiteral("Clear all bookmarks in the document..."),
            [this] { actClearBookmarks(); });
    addItem(p, "btnClearMarks", QStringLiteral("Clear search marks"), [this] { actClearMarks(); });
    p->addSeparator();

    QMenu *web = p->addMenu(QStringLiteral("Web Search"));
    web->setObjectName(QStringLiteral("EditPopupWebSearch"));
    // The row index is cast to WebSearch when an item is clicked, so the rows must follow the
    // order of that enumeration, and the loop below must run over as many rows as there are.
    const std::pair<const char *, const char *> services[] = {
        {"btn_popup_onlinesearch_php", "PHP"},
        {"btn_popup_onlinesearch_google", "Google"},
        {"btn_popup_onlinesearch_msn", "Bing"},
        {"btn_popup_onlinesearch_yahoo", "Yahoo!"},
        {"btn_popup_onlinesearch_altavista", "Altavista"},
        {"btn_popup_onlinesearch_wikipedia", "Wikipedia"},
        {"btn_popup_onlinesearch_koders", "Koders"},
    };
    for (int i = 0; i < 7; ++i)
        addItem(web, services[i].first, QLatin1String(services[i].second),
                [this, i] { SearchWeb(WebSearch(i)); });
    // The inline todo and bug notes, phpDocumentor and the breakpoint of the caret line.
    for (const ForwardedItem &f : kForwarded) {
        // The string_view makes this a comparison of characters; two plain char pointers would be
        // compared by address.
        if (f.item == std::string_view("miToggleBreakpoint"))
            p->addSeparator();
        // The command is found again at the click and its state tested again, because updatePopup
        // copied that state when the menu opened and it may have changed since.
        addItem(p, f.item, QLatin1String(f.caption), [name = f.command] {
            if (QAction *a = mainWindowAction(name); a && a->isEnabled())
                a->trigger();
        });
        if (f.item == std::string_view("btnBugHTML")) {
            QMenu *doc = p->addMenu(QStringLiteral("phpDocumentor"));
            doc->setObjectName(QStringLiteral("btn_phpdocumentor"));
            // The PHP menu's own items, shown here while the submenu is open.
            connect(doc, &QMenu::aboutToShow, this, [doc] {
                // Removes the actions from the last opening. They belong to another owner, so
                // QMenu takes them out without deleting them; without this step they would gather
                // at each opening.
                doc->clear();
                QMenu *source =
                    MainForm ? MainForm->findChild<QMenu *>(QStringLiteral("btnDocumentation"))
                             : nullptr;
                if (!source)
                    return;
                // Lets the handlers connected to the source menu bring its items up to date, as
                // they would if it were opened itself, before the items are taken over.
                emit source->aboutToShow();
                doc->addActions(source->actions());
            });
        }
    }
    p->addSeparator();
    addItem(p, "EditPopupLookupPHP", QStringLiteral("Help"), [] {
        if (!MainForm)
            return;
        // The manual shows where the preferences say: in its panel or outside.
        const bool external =
            MainForm->Settings().value(Settings::rb_phpmanual_display_external_Checked);
        // The first action found is triggered and the rest are skipped: the one for the preferred
        // display comes first, "aPHPManual" is the fallback.
        for (const char *name : {external ? "actPHPManualEx" : "actPHPManual", "aPHPManual"})
            if (auto *a = MainForm->findChild<QAction *>(QLatin1String(name))) {
                a->trigger();
                return;
            }
    });
    QMenu *marker = p->addMenu(QStringLiteral("Word Marker"));
    marker->setObjectName(QStringLiteral("EditPopupWordMarker"));
    // The text in the main window's "SearchList" becomes the word of marker 2. With fewer than
    // three markers, or without that list, nothing happens.
    addItem(marker, "aWordmarkerSearch", QStringLiteral("Mark Search Text"), [this] {
        if (m_form->WordMarkers.size() > 2 && MainForm)
            if (auto *search = MainForm->findChild<QObject *>(QStringLiteral("SearchList")))
                m_form->WordMarkers[2]->SetMarkWord(search->property("currentText").toString());
    });
    // Markers 0 and 1 take over the checked state of the main window's "btnMarker"; when there is
    // no such button they are switched on. Each index is compared with the number of markers
    // first, since a form may have fewer.
    addItem(marker, "aWordmarkerConfigure", QStringLiteral("Mark Words at the Caret"), [this] {
        const QAction *on =
            MainForm ? MainForm->findChild<QAction *>(QStringLiteral("btnMarker")) : nullptr;
        const bool enabled = !on || on->isChecked();
        for (std::size_t m : {std::size_t(1), std::size_t(0)})
            if (m < m_form->WordMarkers.size())
                m_form->WordMarkers[m]->SetEnabled(enabled);
    });
    p->addSeparator();
    // The new state comes from the editor, not from the item's check, while Gutter and Key Lock
    // below pass on the check that the click has just produced. updatePopup sets all three checks
    // from the editor before the menu shows.
    QAction *wrap = addItem(p, "itemWordwrap", QStringLiteral("Wordwrap"),
                            [this] { SetWordWrap(!editor()->wordWrap()); });
    wrap->setCheckable(true);
    QAction *gutter = addItem(p, "itemGutter", QStringLiteral("Gutter"), nullptr);
    gutter->setCheckable(true);
    connect(gutter, &QAction::triggered, this, [this](bool on) { SetGutter(on); });
    QAction *lock = addItem(p, "Edit_Keylock", QStringLiteral("Key Lock"), nullptr);
    lock->setCheckable(true);
    connect(lock, &QAction::triggered, this, [this](bool on) { SetKeyLock(on); });
    // Tied to the menu's own signal, so that ShowPopup and ShowBookmarkPopup both get fresh states
    // without asking for them.
    connect(EditPopup, &QMenu::aboutToShow, this, &TEditCommands::updatePopup);
}

// Runs between the request for the menu and its appearance. It sets visibility for the colour
// item, the forwarded items and the phpDocumentor submenu; an item hidden by ShowBookmarkPopup
// must not be among these, or it would be shown again here.
void TEditCommands::updatePopup()
{
    // Read anew at each opening, so changed key assignments show without rebuilding the menu.
    actSetShortcutPopUp();
    EditorControl *e = editor();
    const bool selection = e->hasSelection();
    Action(QStringLiteral("EditPopupUndo"))->setEnabled(e->undoAvailable());
    Action(QStringLiteral("EditPopupRedo"))->setEnabled(e->isRedoAvailable());
    Action(QStringLiteral("EditPopupCut"))->setEnabled(selection);
    Action(QStringLiteral("EditPopupCopy"))->setEnabled(selection);
    // "Edit Color..." only shows for a hexadecimal colour after "#".
    bool colour = false;
    const QString word = wordAtCaret();
    if (!word.isEmpty() && TTextCommands::ColourOfWord(word) >= 0) {
        // Two tests are needed: the word must read as a colour, and the byte before it must be
        // "#". With the caret in FF8800 of "#FF8800" both hold; the same word without "#" keeps
        // the item hidden. A word at position 0 has no byte before it, hence the test for start >
        // 0.
        const long start = e->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION,
                                            e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS),
                                            1L);
        colour = start > 0 &&
                 e->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, start - 1) == '#';
    }
    Action(QStringLiteral("btnEditColor"))->setVisible(colour);
    for (const ForwardedItem &f : kForwarded) {
        const QAction *command = mainWindowAction(f.command);
        QAction *item = Action(QLatin1String(f.item));
        // An item without its command disappears, and one whose command is disabled stays visible
        // but greyed.
        item->setVisible(command != nullptr);
        item->setEnabled(command && command->isEnabled());
    }
    if (QMenu *doc = EditPopup->findChild<QMenu *>(QStringLiteral("btn_phpdocumentor"))) {
        const QMenu *source =
            MainForm ? MainForm->findChild<QMenu *>(QStringLiteral("btnDocumentation")) : nullptr;
        // The submenu's items are filled in when it opens; here its entry merely follows the main
        // window's menu, and is disabled as well for an editor without lines.
        doc->menuAction()->setVisible(source != nullptr);
        doc->menuAction()->setEnabled(source && source->isEnabled() && e->lineCount() > 0);
    }
    Action(QStringLiteral("itemWordwrap"))->setChecked(e->wordWrap());
    Action(QStringLiteral("itemGutter"))->setChecked(e->gutterVisible());
    Action(QStringLiteral("Edit_Keylock"))->setChecked(e->isReadOnly());
}

// Copies the main window's keys onto the popup items for display. Without a main window the items
// keep the keys they had.
void TEditCommands::actSetShortcutPopUp()
{
    if (!MainForm)
        return;
    // The key of the main window's item that holds the command's key.
    auto keyOf = [](const QString &command) {
        // One command can belong to several items, such as a menu entry and a button; the first
        // that has a key decides. Popup items are left out by their context, since they carry
        // copies that may be out of date.
        for (const QString &item : TShortcutTable::ItemsOf(command))
            for (const QAction *a : MainForm->findChildren<QAction *>(item))
                if (a->shortcutContext() != Qt::WidgetShortcut && !a->shortcut().isEmpty())
                    return a->shortcut();
        // An empty sequence is a result too: it removes a key that the item showed before and that
        // has since been taken from the command.
        return QKeySequence();
    };
    for (const PopupKey &k : kPopupKeys)
        if (QAction *item = Action(QLatin1String(k.item)))
            item->setShortcut(keyOf(QLatin1String(k.command)));
    for (int n = 0; n < 10; ++n) {
        // T0 to T9 and G0 to G9 are created by buildPopup without condition, so these lookups need
        // no null check, unlike the table above.
        Action(QStringLiteral("T%1").arg(n))
            ->setShortcut(keyOf(QStringLiteral("aBookmarkToogle%1").arg(n)));
        Action(QStringLiteral("G%1").arg(n))
            ->setShortcut(keyOf(QStringLiteral("aBookmarkGoto%1").arg(n)));
    }
}

void TEditCommands::ShowPopup(const QPoint &editorPoint)
{
    EditPopup->popup(editor()->mapToGlobal(editorPoint));
}

// Shows the same EditPopup with the general editing items hidden, leaving the bookmark items, the
// remaining commands and those that updatePopup shows. The items are hidden before the menu opens
// and come back when it closes, so the next ShowPopup finds the full menu.
void TEditCommands::ShowBookmarkPopup(const QPoint &editorPoint)
{
    static const char *const hidden[] = {
        "btn_jumptodeclaration", "EditPopupLookupPHP", "EditPopupUndo",  "EditPopupRedo",
        "EditPopupCut",          "EditPopupCopy",      "EditPopupPaste", "btn_popup_selectbraces",
        "btn_popup_jumpbraces",  "itemWordwrap",       "Edit_Keylock",   "EditPopupOpenInclude",
        "btnGoToLine",
    };
    QList<QAction *> items;
    for (const char *name : hidden)
        if (QAction *a = Action(QLatin1String(name)))
            items << a;
    // A submenu is hidden through the action that stands for it in its parent menu.
    for (QMenu *sub : {EditPopup->findChild<QMenu *>(QStringLiteral("EditPopupCase")),
                       EditPopup->findChild<QMenu *>(QStringLiteral("EditPopupText")),
                       EditPopup->findChild<QMenu *>(QStringLiteral("EditPopupComment")),
                       EditPopup->findChild<QMenu *>(QStringLiteral("EditPopupWebSearch")),
                       EditPopup->findChild<QMenu *>(QStringLiteral("EditPopupWordMarker"))})
        if (sub)
            items << sub->menuAction();
    for (QAction *a : items)
        a->setVisible(false);
    // popup() returns while the menu is still open, so the items have to come back from the menu's
    // closing signal and not after the call. The list is captured by value because this function
    // has ended by then. The single-shot connection keeps handlers from piling up with each
    // opening.
    connect(
        EditPopup, &QMenu::aboutToHide, this,
        [items] {
            for (QAction *a : items)
                a->setVisible(true);
        },
        Qt::SingleShotConnection);
    EditPopup->popup(editor()->mapToGlobal(editorPoint));
}

void TEditCommands::setCaretClamped(int line, int column)
{
    EditorControl *e = editor();
    // The inner maximum keeps the upper bound at 0 for an editor without lines; std::clamp
    // requires that the upper bound is not below the lower one.
    line = std::clamp(line, 0, std::max(0, e->lineCount() - 1));
    column = std::clamp(column, 0, int(e->lineUtf8(line).size()));
    e->setCaret(line, column);
}

// The undo block makes the replacement a single undo step. The caller selects the text beforehand
// and restores any selection it wants afterwards.
void TEditCommands::replaceSelection(const QString &text)
{
    EditorControl *e = editor();
    e->beginUpdate();
    e->beginUndoBlock();
    e->replaceSelectedText(text);
    e->endUndoBlock();
    e->endUpdate();
}

// Replaces the whole document in one undo step. Selecting everything loses the caret, so it is
// noted as line and column first and put back, limited to the new text, at the end. A former
// selection is not restored.
void TEditCommands::replaceAll(const QString &text)
{
    EditorControl *e = editor();
    const int line = e->caretLine();
    const int column = e->caretColumn();
    e->beginUpdate();
    e->beginUndoBlock();
    e->selectAll(true);
    e->replaceSelectedText(text);
    e->endUndoBlock();
    e->endUpdate();
    setCaretClamped(line, column);
}

// Converts the selected text and selects the result again, so that another case command can follow
// at once. Without a selection nothing changes.
void TEditCommands::caseSel(QString (*map)(const QString &))
{
    EditorControl *e = editor();
    if (!e->hasSelection())
        return;
    // Both ends are read before the replacement, which moves them. Which of the two is lower tells
    // in which direction the selection was made.
    const long anchor = e->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    const long caret = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const QString converted = map(e->selectedText());
    replaceSelection(converted);
    // The same characters stay selected (their bytes may have changed in number).
    const long start = std::min(anchor, caret);
    // Positions count bytes, so the new end comes from the converted text: from start 10, five
    // ASCII letters and one two-byte letter make 7 bytes and end at 17, whatever length the old
    // text had.
    const long end = start + long(converted.toUtf8().size());
    // The ends are swapped for a selection made backwards, so the caret stays at its side and
    // extending with Shift goes on from there.
    if (anchor <= caret)
        e->setSelectionPositions(start, end);
    else
        e->setSelectionPositions(end, start);
}

void TEditCommands::caseAll(QString (*map)(const QString &))
{
    replaceAll(map(editor()->text()));
}

void TEditCommands::CaseUpperSel() { caseSel(&TTextCommands::UpperCase); }
void TEditCommands::CaseLowerSel() { caseSel(&TTextCommands::LowerCase); }
void TEditCommands::CaseUpperAll() { caseAll(&TTextCommands::UpperCase); }
void TEditCommands::CaseLowerAll() { caseAll(&TTextCommands::LowerCase); }
void TEditCommands::CapitalizeSel() { caseSel(&TTextCommands::CapitalizeWords); }
void TEditCommands::CapitalizeAll() { caseAll(&TTextCommands::CapitalizeWords); }

// The text is written back only if it differs; a document without empty lines gets no undo step
// and keeps its selection.
void TEditCommands::actRemoveEmptyLines()
{
    const QString text = editor()->text();
    const QString result = TTextCommands::RemoveEmptyLines(text);
    if (result != text)
        replaceAll(result);
}

// Converts the whole document, whatever is selected, and like actRemoveEmptyLines leaves it
// untouched when there is nothing to convert.
void TEditCommands::aConvertCharsToCodeAll()
{
    const QString text = editor()->text();
    const QString result = TextToHtmlEntities(text);
    if (result != text)
        replaceAll(result);
}

// With a selection, comment openers are removed at the start of each line it touches; without one,
// the caret's line goes through UncommentLine. The status text about a missing comment belongs to
// the second case alone.
void TEditCommands::aUnCommentMoreLines()
{
    EditorControl *e = editor();
    if (e->hasSelection()) {
        int firstLine = 0;
        // The start position gives the first selected line whichever way the selection was made;
        // the column is not needed, as the selection is widened to column 0.
        e->lineColumnAt(e->selectionStartPosition(), &firstLine, nullptr);
        // Widened to whole lines at its start; it ends where it ended. Splitting at
        // "\n" keeps a "\r" with its line, so the line breaks stay as they were.
        const long start = e->positionAt(firstLine, 0);
        e->setSelectionPositions(start, e->selectionEndPosition());
        QStringList lines = e->selectedText().split(QLatin1Char('\n'));
        // Only comment openers at the start of a line: a "//" after code or in a
        // string on a selected line is the line's own text.
        for (QString &line : lines)
            line = TTextCommands::UncommentLineStart(line);
        const QString joined = lines.join(QLatin1Char('\n'));
        replaceSelection(joined);
        // The replaced lines are selected again, with the end counted in UTF-8 bytes of the new
        // text.
        e->setSelectionPositions(start, start + long(joined.toUtf8().size()));
    } else {
        const int line = e->caretLine();
        const int column = e->caretColumn();
        const QString before = e->lineText(line);
        const QString after = TTextCommands::UncommentLine(before);
        if (after != before) {
            e->setLineText(line, after);
            // The caret moves two columns left with the text, but not past the start: column 7
            // becomes 5 and column 1 becomes 0.
            setCaretClamped(line, std::max(0, column - 2));
        } else if (MainForm) {
            MainForm->ShowStatusText(
                QStringLiteral("There is no comment on the line to uncomment."));
        }
    }
    e->ensureCursorVisible();
}

// Opens the file named by the selection or, without one, by the text around the caret. For a
// remote document the name becomes an address at once, with no test that it exists; otherwise the
// possible folders are tried, and the open dialog is the last resort.
void TEditCommands::actOpenInclude()
{
    EditorControl *e = editor();
    QString name;
    if (e->hasSelection()) {
        name = e->selectedText();
    } else {
        const QString line = e->lineText(e->caretLine());
        // The caret column counts bytes but NameAt works on a QString, so the bytes before the
        // caret are decoded and counted as characters. After a single "é", which takes two bytes,
        // column 2 becomes index 1.
        const int index =
            int(QString::fromUtf8(e->lineUtf8(e->caretLine()).left(e->caretColumn())).size());
        name = TTextCommands::NameAt(line, index);
    }
    name = name.trimmed();
    if (name.isEmpty() || !MainForm)
        return;
    // Names written with backslashes are brought to the form that the tests for "/" below and Qt's
    // path functions expect.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (m_form->GetFileLocation() == TMainChildForm::flRemote) {
        const QString folder = m_form->GetDocumentPath(true);
        if (name.startsWith(QLatin1Char('/'))) {
            // The host part of the document's address with this path.
            const QUrl url(m_form->GetDocumentPath());
            QUrl target = url;
            target.setPath(name);
            MainForm->OpenFile(target.toString());
        } else {
            MainForm->OpenFile(folder + (folder.endsWith(QLatin1Char('/')) ? QString()
                                                                           : QStringLiteral("/")) +
                               name);
        }
        return;
    }
    // The document's folder first: a name in a document is meant relative to it.
    QStringList candidates;
    if (QDir::isAbsolutePath(name)) {
        candidates << name;
    } else {
        // Only a document with a local file has a folder of its own to offer; for others the
        // program's current directory is the one candidate.
        if (m_form->GetFileLocation() == TMainChildForm::flLocal)
            candidates << QDir(m_form->GetFileDir()).filePath(name);
        candidates << QDir::current().filePath(name);
    }
    // The first candidate that is a regular file wins; a folder of that name does not count.
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate).isFile()) {
            MainForm->OpenFile(QDir::cleanPath(QFileInfo(candidate).absoluteFilePath()));
            return;
        }
    // Not found: the open dialog, preset with the name's last part.
    const QString shortName =
        name.mid(std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char(':'))) +
                 1);
    // The hook receives the short name, "a.php" for "inc/a.php" and the whole name when it has no
    // separator. The main window's open command takes no argument and starts without it.
    if (ShowOpenDialog)
        ShowOpenDialog(shortName);
    else if (auto *open = MainForm->findChild<QAction *>(QStringLiteral("MenuItemFileOpen")))
        open->trigger();
}

// Turns the PHP string at a place in the text into the path or address of a file. Empty means that
// there is no web service, no token, no PHP string or nothing between its quotes. A non-empty
// result does not promise that the file exists: existence is tested only on the way up the
// folders, and the later cases return the path they form.
QString TEditCommands::IncludeTargetAt(QPoint point) const
{
    IWebLanguageServices *web = Services().WebLanguage;
    if (!web)
        return {};
    const std::unique_ptr<IWebTokenizer> tokens = web->CreateTokenizer(editor(), point);
    if (!tokens)
        return {};
    const TVmWebTokenizerInfo token = tokens->Current();
    if (token.Kind != PhpStringKind)
        return {};
    QString path = QString::fromUtf8(token.Text);
    // One quote at each end.
    if (path.startsWith(QLatin1Char('"')) || path.startsWith(QLatin1Char('\'')))
        path.remove(0, 1);
    if (path.endsWith(QLatin1Char('"')) || path.endsWith(QLatin1Char('\'')))
        path.chop(1);
    if (path.isEmpty())
        return {};
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool relative = !path.startsWith(QLatin1Char('/'));
    if (relative && m_form->GetFileLocation() == TMainChildForm::flLocal) {
        // From the document's folder up through its parents: the first that holds it.
        QDir folder(m_form->GetFileDir());
        // For "inc/db.php" in a document of /www/site, the candidates are /www/site/inc/db.php,
        // /www/inc/db.php and /inc/db.php. cdUp fails at the root, which ends the loop.
        for (;;) {
            const QString candidate = folder.filePath(path);
            if (QFileInfo(candidate).isFile())
                return QDir::cleanPath(candidate);
            if (!folder.cdUp())
                break;
        }
    } else if (relative && !m_form->GetDocumentPath(true).isEmpty()) {
        // For a document with an address but no local file the name is joined to its folder, with
        // a slash added only if the folder lacks one.
        const QString folder = m_form->GetDocumentPath(true);
        return folder + (folder.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
               path;
    }
    // Reached by paths that begin with "/" and by relative ones without a match or a folder; the
    // relative ones are resolved against the program's current directory.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// An include file has priority over the declarations of a word. True means that a file was handed
// over for opening or a search was started, not that a declaration was found; false means that
// there was nothing to look up. The callback jumped runs after the search has been answered and is
// not called when a file is opened.
bool TEditCommands::GotoDeclarationAt(QPoint point, std::function<void()> jumped)
{
    const QString target = IncludeTargetAt(point);
    if (!target.isEmpty() && MainForm) {
        MainForm->OpenFile(target);
        return true;
    }
    // Otherwise the declarations of the word there, when there is a word.
    ICodeInsightServices *insight = Services().CodeInsight;
    ICodeManager *manager = insight ? insight->CodeManager() : nullptr;
    EditorControl *e = editor();
    // The line is checked before it is turned into a position, as the point may come from a caller
    // and not from the caret.
    if (!manager || point.y() < 0 || point.y() >= e->lineCount())
        return false;
    const long at = e->positionAt(point.y(), point.x());
    // Equal word ends mean that no word touches the place, so no search is started.
    if (e->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, at, 1L)
        == e->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, at, 1L))
        return false;
    // In a large file the declarations come once its new parse arrives, the window free
    // meanwhile.
    manager->FindDeclarations(
        e, point,
        [jumped = std::move(jumped)](const QList<TCodeDeclaration> &declarations,
                                     const QString &identifier) {
            // The answer may come long after this function has returned. The lambda therefore
            // holds neither the editor nor this object, and asks for the service again instead of
            // relying on the pointer found above.
            if (ICodeInsightServices *services = Services().CodeInsight)
                services->GotoDeclaration(declarations, 127, QString(), identifier);
            if (jumped)
                jumped();
        });
    return true;
}

// Returns the word that touches the caret, or an empty string. updatePopup, the colour command and
// the web search share it.
QString TEditCommands::wordAtCaret() const
{
    EditorControl *e = editor();
    const long pos = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // The last argument limits the search to word characters, so between two punctuation marks
    // start and end are equal and the result is empty.
    const long start = e->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, pos, 1L);
    const long end = e->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, pos, 1L);
    if (end <= start)
        return {};
    QByteArray bytes(int(end - start), '\0');
    // Scintilla writes a closing zero byte after the text; QByteArray keeps room for one beyond
    // its size, so the array need not be made larger.
    e->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, start, end, bytes.data());
    return QString::fromUtf8(bytes);
}

// Replaces the hexadecimal colour at the caret with a chosen one. The colour comes from the hook,
// else from the authoring service, else from Qt's dialog, and a negative value from any of them
// means cancelled.
void TEditCommands::btnEditColorClick()
{
    const int colour = TTextCommands::ColourOfWord(wordAtCaret());
    if (colour < 0)
        return;
    int chosen;
    if (AskColour) {
        chosen = AskColour(colour);
    } else if (IAuthoringServices *authoring = Services().Authoring) {
        QColor c = QColor::fromRgb(QRgb(colour));
        // QColor::rgb() has the opaque alpha FF in its top byte, which would make the int negative
        // and look like a cancelled choice. The mask turns FF3366CC into 3366CC.
        chosen = authoring->ExecuteColorDialog(c) ? int(c.rgb() & 0xFFFFFF) : -1;
    } else {
        const QColor c = QColorDialog::getColor(QColor::fromRgb(QRgb(colour)), m_form);
        chosen = c.isValid() ? int(c.rgb() & 0xFFFFFF) : -1;
    }
    if (chosen < 0)
        return;
    EditorControl *e = editor();
    const long pos = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // The selection covers the word alone, so a "#" before it stays in the text.
    e->setSelectionPositions(e->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, pos, 1L),
                             e->SendScintilla(QsciScintillaBase::SCI_WORDENDPOSITION, pos, 1L));
    // Always six digits, filled with zeros: 255 is written as 0000FF.
    replaceSelection(QStringLiteral("%1").arg(chosen, 6, 16, QLatin1Char('0')).toUpper());
}

// Asks for a line and brings it to the middle of the view. Text that is no number leaves caret and
// view as they are; a cancelled question keeps the caret's line but still moves to its start and
// centres it.
void TEditCommands::LineJump()
{
    EditorControl *e = editor();
    // Lines are counted from 1 for the user and from 0 in the editor, so one is added here and
    // taken off again after the input.
    QString text = QString::number(e->caretLine() + 1);
    const QString title = QStringLiteral("Go To Line");
    const QString prompt = QStringLiteral("Enter line number");
    bool ok;
    if (AskText) {
        ok = AskText(title, prompt, text);
    } else {
        text = QInputDialog::getText(m_form, title, prompt, QLineEdit::Normal, text, &ok);
    }
    int line = e->caretLine();
    if (ok) {
        bool number = false;
        const int entered = text.trimmed().toInt(&number);
        if (!number)
            return;
        // Numbers beyond the document go to its nearest end: with 100 lines, 250 gives index 99
        // and 0 gives index 0.
        line = std::clamp(entered - 1, 0, std::max(0, e->lineCount() - 1));
    }
    e->setCaret(line, 0);
    // The line in the middle of the view.
    const long visible = e->SendScintilla(QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, long(line));
    const long onScreen = e->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN);
    e->setFirstVisibleLine(int(std::max(0L, visible - onScreen / 2)));
}

void TEditCommands::actIndent()
{
    editor()->blockIndent();
}

void TEditCommands::actUnindent()
{
    editor()->blockUnindent();
}

// Inserts a copy of the caret's line as one undo step and leaves the caret at the start of the
// lower of the two equal lines. The selection plays no part.
void TEditCommands::DuplicateLine()
{
    EditorControl *e = editor();
    const int line = e->caretLine();
    const QString text = e->lineText(line);
    // The copy ends like its line; the last line has no break, so the document's.
    QString eol = e->text(line).mid(text.size());
    if (eol.isEmpty())
        eol = e->eolMode() == QsciScintilla::EolWindows ? QStringLiteral("\r\n")
              : e->eolMode() == QsciScintilla::EolMac   ? QStringLiteral("\r")
                                                        : QStringLiteral("\n");
    e->beginUpdate();
    e->beginUndoBlock();
    // With a line below, the copy is inserted at the start of that line and pushes it down; the
    // copy brings its own line break.
    if (line + 1 < e->lineCount()) {
        e->setCaret(line + 1, 0);
        e->insertAt(text + eol, line + 1, 0);
        e->setCaret(line + 1, 0);
    } else {
        // On the last line the copy goes above it, at the start of that line.
        e->insertAt(text + eol, line, 0);
        // The insertion has moved the original down by one, so line + 1 is the original here,
        // while in the other branch it is the copy.
        e->setCaret(line + 1, 0);
    }
    e->endUndoBlock();
    e->endUpdate();
}

// Shows line, word and character counts for the document and the latter two for the selection;
// without a selection those are taken from an empty text.
void TEditCommands::Count()
{
    EditorControl *e = editor();
    const QString all = e->text();
    const QString selection = e->selectedText();
    const QString crlf = QStringLiteral("\r\n");
    const QString text =
        m_form->GetDocumentPath() + crlf + crlf + QStringLiteral("Total number of lines: ") +
        QString::number(e->lineCount()) + crlf + QStringLiteral("Total number of words: ") +
        QString::number(TTextCommands::CountWords(all)) + crlf +
        QStringLiteral("Total number of characters: ") +
        QString::number(TTextCommands::CountCharacters(all)) + crlf + crlf +
        QStringLiteral("Selected number of words: ") +
        QString::number(TTextCommands::CountWords(selection)) + crlf +
        QStringLiteral("Selected number of characters: ") +
        QString::number(TTextCommands::CountCharacters(selection));
    if (ShowInformation)
        ShowInformation(text);
    else
        MessageBox::Information(text, m_form);
}

// Looks for the pair at the caret in three stages: web tags, then brackets and tags of the web
// languages, then Scintilla's own braces. On success open and close are byte positions and
// closeLength is the byte length of the closing token; on false they must not be used. tags is set
// only by the first stage and tells SelectToMatchingBracket to widen its range.
bool TEditCommands::findMatch(long *open, long *close, int *closeLength, bool *tags) const
{
    EditorControl *e = editor();
    const long caret = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    *tags = false;
    if (IWebLanguageServices *web = Services().WebLanguage) {
        TTokenMatch match;
        const int found = web->FindMatchingTagNear(e, int(caret), match);
        // Both 2 and -2 are taken as a complete pair; any other result moves on to the next stage.
        if (found == 2 || found == -2) {
            *open = e->positionAt(match.OpenPosition.y(), match.OpenPosition.x());
            *close = e->positionAt(match.ClosePosition.y(), match.ClosePosition.x());
            *closeLength = int(match.CloseText.toUtf8().size());
            *tags = true;
            return true;
        }
    }
    if (IWebLanguageServices *web = Services().WebLanguage) {
        TTokenMatch match;
        const QPoint at(e->caretColumn(), e->caretLine());
        const int found =
            web->FindMatchingTokenNear(e, at, IWebLanguageServices::mtBracketsAndTags, match);
        if (found == 2 || found == -2) {
            *open = e->positionAt(match.OpenPosition.y(), match.OpenPosition.x());
            *close = e->positionAt(match.ClosePosition.y(), match.ClosePosition.x());
            *closeLength = int(match.CloseText.toUtf8().size());
            return true;
        }
        // Plain brace matching is allowed only when the web service found nothing at all and sees
        // no web language at the caret. Otherwise its answer stands, and no second opinion is
        // taken from Scintilla.
        if (found != 0 || web->GetLanguagesAtCaret(e, nullptr) != 0)
            return false;
    }
    // Editors without a web highlighter: Scintilla's braces, at the caret or just
    // before it.
    for (long at : {caret, caret - 1}) {
        // At the start of the document there is no character before the caret.
        if (at < 0)
            continue;
        // Gives -1 when the character is no brace or has no partner; then the position before the
        // caret is tried.
        const long partner = e->SendScintilla(QsciScintillaBase::SCI_BRACEMATCH, at, 0L);
        if (partner < 0)
            continue;
        *open = std::min(at, partner);
        *close = std::max(at, partner);
        *closeLength = 1;
        return true;
    }
    return false;
}

void TEditCommands::tell(const QString &text) const
{
    if (MainForm)
        MainForm->ShowStatusText(text);
}

// Repeating the command moves back and forth between the two ends, because the caret lands on the
// token from which the other one is the target.
bool TEditCommands::GotoMatchingBracket()
{
    long open = 0, close = 0;
    int closeLength = 0;
    bool tags = false;
    if (!findMatch(&open, &close, &closeLength, &tags)) {
        tell(kNoMatch);
        return false;
    }
    EditorControl *e = editor();
    const long caret = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    // On the closing token: to the opening one; otherwise to the closing one.
    const bool onClose = caret >= close && caret <= close + closeLength;
    // Both edges of the closing token count as being on it. With open 10, close 50 and length 1, a
    // caret at 50 or 51 goes to 10, and one at 10, 11 or anywhere between goes to 50.
    e->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, onClose ? open : close);
    return true;
}

// Selects from the opening to the closing token, both included, whichever of them the caret is at.
bool TEditCommands::SelectToMatchingBracket()
{
    long open = 0, close = 0;
    int closeLength = 0;
    bool tags = false;
    if (!findMatch(&open, &close, &closeLength, &tags)) {
        tell(kNoMatch);
        return false;
    }
    long start = open;
    long end = close + closeLength;
    if (tags) {
        // The angle brackets of the tags too.
        start = std::max(0L, start - 1);
        // For tags the found range lies inside the angle brackets: open 11, close 40 and a closing
        // text of 4 bytes give the selection 10 to 45.
        end += 1;
    }
    editor()->setSelectionPositions(start, end);
    return true;
}

// Removes the bookmark if it is on the caret's line; otherwise sets it there, which also moves one
// that was on another line. Numbers outside 0 to 9 are ignored because they index
// m_bookmarkColumns.
void TEditCommands::ToggleBookmark(int number)
{
    if (number < 0 || number > 9)
        return;
    EditorControl *e = editor();
    if (e->bookmarkLine(number) == e->caretLine()) {
        e->clearBookmark(number);
        // StoreBookmarks takes the number that was set and the number that was removed, with -1
        // for neither.
        m_form->StoreBookmarks(-1, number);
    } else {
        e->setBookmark(number, e->caretLine());
        // Kept here beside the editor's own record, from which this class reads just the line;
        // GotoBookmark needs both.
        m_bookmarkColumns[number] = e->caretColumn();
        m_form->StoreBookmarks(number, -1);
    }
    e->viewport()->update();
    bookmarksChanged();
}

void TEditCommands::bookmarksChanged() const
{
    if (MainForm)
        MainForm->CommandStatesChanged();
}

// Does nothing for a bookmark that is not set. The column dates from when it was set, and the line
// may have become shorter since, hence the clamped move.
void TEditCommands::GotoBookmark(int number)
{
    EditorControl *e = editor();
    const int line = e->bookmarkLine(number);
    if (line < 0)
        return;
    setCaretClamped(line, m_bookmarkColumns[number]);
    e->ensureCursorVisible();
}

// Gives -1 for a number out of range and for a bookmark that is not set, so a column left over
// from a removed one is not reported.
int TEditCommands::BookmarkColumn(int number) const
{
    return number >= 0 && number < 10 && editor()->bookmarkLine(number) >= 0
               ? m_bookmarkColumns[number]
               : -1;
}

void TEditCommands::GotoNextBookmark()
{
    GotoNearestBookmark(true);
}

void TEditCommands::GotoPreviousBookmark()
{
    GotoNearestBookmark(false);
}

// Gathers the bookmarks that are set, with their present lines, and lets ChooseBookmark pick one
// relative to the caret. A negative answer, as for an empty list, leaves the caret where it is.
void TEditCommands::GotoNearestBookmark(bool forward)
{
    EditorControl *e = editor();
    QList<TTextCommands::TBookmark> set;
    for (int n = 0; n < 10; ++n)
        if (e->bookmarkLine(n) >= 0)
            set.append({n, e->bookmarkLine(n), m_bookmarkColumns[n]});
    const int n = TTextCommands::ChooseBookmark(set, e->caretLine(), e->caretColumn(),
                                                e->lineCount(), forward);
    if (n >= 0)
        GotoBookmark(n);
}

void TEditCommands::actClearBookmarks()
{
    EditorControl *e = editor();
    for (int n = 0; n < 10; ++n) {
        // Only bookmarks that are set are reported to the form as removed, so this test has to
        // come before the bookmark is cleared.
        if (e->bookmarkLine(n) >= 0)
            m_form->StoreBookmarks(-1, n);
        e->clearBookmark(n);
        e->clearMarks(n);
    }
    e->viewport()->update();
    bookmarksChanged();
}

void TEditCommands::actClearMarks()
{
    editor()->clearMarks(17);
    editor()->viewport()->update();
}

// Builds the address from the service's prefix and the selection, or the word at the caret without
// one. PHP has a fixed prefix, the other services take theirs from the settings. The text "a&b c"
// is appended as "a%26b%20c"; with neither selection nor word the prefix stands alone.
QString TEditCommands::WebSearchUrl(WebSearch service) const
{
    EditorControl *e = editor();
    const QString text = e->hasSelection() ? e->selectedText() : wordAtCaret();
    const TSettingsStore &s = m_form->Settings();
    QString prefix;
    switch (service) {
    case WebSearch::Php:
        prefix = QLatin1String(kPhpSearchPrefix);
        break;
    case WebSearch::Google:
        prefix = s.value(Settings::edt_onlinesearch_google_Text);
        break;
    case WebSearch::Bing:
        prefix = s.value(Settings::edt_onlinesearch_bing_Text);
        break;
    case WebSearch::Yahoo:
        prefix = s.value(Settings::edt_onlinesearch_yahoo_Text);
        break;
    case WebSearch::Altavista:
        prefix = s.value(Settings::edt_onlinesearch_altavista_Text);
        break;
    case WebSearch::Wikipedia:
        prefix = s.value(Settings::edt_onlinesearch_wikipedia_Text);
        break;
    case WebSearch::Koders:
        prefix = s.value(Settings::edt_onlinesearch_koders_Text);
        break;
    }
    // Encoded, so that "&", "#" or blanks in the text stay part of the query.
    return prefix + QString::fromLatin1(QUrl::toPercentEncoding(text));
}

void TEditCommands::SearchWeb(WebSearch service)
{
    const QString url = WebSearchUrl(service);
    if (OpenUrl)
        OpenUrl(url);
    else
        DesktopOpen::Open(url);
}

// The main window is updated as well, since its own controls may show the same state; SetGutter
// does likewise.
void TEditCommands::SetWordWrap(bool on)
{
    editor()->setWordWrap(on);
    m_form->UpdateMainWindow();
}

void TEditCommands::SetGutter(bool on)
{
    editor()->setGutterVisible(on);
    m_form->UpdateMainWindow();
}

// The lock is the editor's read-only flag itself and has no field of its own, so updatePopup shows
// the item checked whenever the editor is read-only, whoever set it.
void TEditCommands::SetKeyLock(bool on)
{
    editor()->setReadOnly(on);
}
