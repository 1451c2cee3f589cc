/*
 * Fills the editor toolbar's highlighter menu from one table and carries a choice over to the
 * document: its highlighter, scheme, preview buttons and recorded name. A click runs Choose, while
 * the actSet and actGet methods do similar work with fixed values. The checked action is the state
 * that later steps read back through Checked, so check must run before LoadHighlighterScheme and
 * actSetSyntax. TimerCreateMDITimer brings the editor in line with the checked item. The SQL
 * dialect is shared by all menus, so each reads it again before it shows.
 */
#include "app/ui/highlightermenu.h"

#include "app/document/highlighterchoice.h"
#include "panels/api/ipanelservices.h"
#include "weblang/api/iweblanguageservices.h"
#include "app/services/services.h"
#include "base/settingsstore.h"
#include "app/ui/editorpreferences.h"
#include "app/ui/editortoolbar.h"
#include "weblang/api/iwebhighlighters.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "app/ui/sqllexer.h"
#include "platform/ui/editorcontrol.h"

#include <QActionGroup>
#include <QGuiApplication>
#include <QToolButton>

using namespace DocumentHighlighters;

namespace {

// One row per item in the order of TItem, as the item number is the index into both kRows and
// m_items; moving a row without its enumerator would give items each other's highlighters. Of the
// flags, codeView makes Choose call btn_editClick, localhost and run enable the preview buttons,
// and caret drops the selection.
struct Row
{
    // The caption is shown and may be rewritten by actSetSyntax, while the name is recorded and
    // compared exactly. They can differ: SQL shows "SQL " with a space at its end but is recorded
    // as "SQL".
    const char *objectName;
    const char *caption;
    const char *name; // the document's record of its highlighter
    THighlighterId highlighter;
    int scheme; // the highlighter whose scheme the item loads, -1 for none
    bool codeView;
    bool localhost;
    bool run;
    bool caret;
};

// clang-format off
constexpr Row kRows[THighlighterMenu::hmCount] = {
    {"SyntaxItemMulti2", "Intelligent highlighting", "Intelligent highlighting", VmWebHtml,
     -1, false, true, true, true},
    {"SyntaxItemPHP", "PHP", "PHP", VmWebPHP, VmWebPHP, false, true, true, true},
    {"SyntaxItemHTML", "HTML", "HTML", VmWebHtml2, VmWebHtml2, false, true, true, false},
    {"SyntaxItemCSS", "CSS", "CSS", VmWebCSS, VmWebCSS, true, false, false, false},
    {"SyntaxItemSmarty", "Smarty", "Smarty", VmWebSmartySyn1, -1, false, true, true, true},
    {"SyntaxItemXML", "XML", "XML", VmWebXmlSyn1, syntax_xml, false, false, true, false},
    {"SyntaxItemPerl", "Perl", "Perl", syntax_perl, syntax_perl, true, false, false, false},
    {"SyntaxItemJS", "JavaScript", "JavaScript", VmWebJS, VmWebJS, true, false, false, false},
    {"SyntaxItemVB", "VBScript", "VBScript", syntax_vb, syntax_vb, true, false, false, false},
    {"SyntaxItemJava", "Java", "Java", syntax_java, syntax_java, true, false, false, false},
    {"SyntaxItemCSharp", "C#", "C#", syntax_csharp, syntax_csharp, true, false, false, false},
    {"SyntaxItemSQL", "SQL ", "SQL", syntax_sql, syntax_sql, true, false, false, false},
    {"SyntaxItemPython", "Python", "Python", syntax_python, syntax_python, true, false, false,
     false},
    {"SyntaxItemRuby", "Ruby", "Ruby", syntax_ruby, syntax_ruby, true, false, false, false},
    {"SyntaxItemNone", "Blank", "Blank", syntax_blank, syntax_blank, true, false, false, false},
};
// clang-format on

} // namespace

THighlighterMenu::THighlighterMenu(TEditorToolbar *toolbar, TMainChildForm *form)
    : QMenu(toolbar)
    , m_toolbar(toolbar)
    , m_form(form)
    , m_group(new QActionGroup(this))
    , m_dialectGroup(new QActionGroup(this))
{
    setObjectName(QStringLiteral("PopupEditorHighlighters"));
    m_group->setExclusive(true);
    m_dialectGroup->setExclusive(true);
    for (int i = 0; i < hmCount; ++i) {
        const Row &r = kRows[i];
        QAction *action = nullptr;
        // SQL opens a submenu of dialects. The submenu's own action stands for the item in
        // m_items, so it can be checked and made bold like the others.
        if (i == hmSQL) {
            QMenu *sql = addMenu(QString::fromLatin1(r.caption));
            action = sql->menuAction();
            for (int d = 0; d < TSqlLexer::sqlDialectCount; ++d) {
                QAction *dialect = sql->addAction(TSqlLexer::DialectCaption(d));
                dialect->setCheckable(true);
                dialect->setChecked(d == TSqlLexer::Dialect());
                m_dialectGroup->addAction(dialect);
                connect(dialect, &QAction::triggered, this, [this, d] { ChooseSqlDialect(d); });
                // Appended in dialect order, so the position in the list is the dialect's number;
                // Refresh and ChooseSqlDialect look it up that way.
                m_dialects << dialect;
            }
        } else {
            action = addAction(QString::fromLatin1(r.caption));
        }
        // triggered is not sent by setChecked, so check can mark an item without starting Choose
        // again.
        connect(action, &QAction::triggered, this, [this, i] { Choose(TItem(i)); });
        action->setObjectName(QLatin1String(r.objectName));
        action->setCheckable(true);
        m_group->addAction(action);
        m_items[i] = action;
    }
    // Shown bold in the resource until a document makes its own choice.
    QFont bold = m_items[hmPHP]->font();
    bold.setBold(true);
    m_items[hmPHP]->setFont(bold);

    addSeparator();
    QMenu *configure = addMenu(QStringLiteral("Configure"));
    struct ConfigureItem
    {
        // Points at the member to fill, so the loop can both create the action and store it.
        QAction **action;
        const char *name;
        const char *caption;
        const char *page;
    };
    const ConfigureItem items[] = {
        {&SpTBXItem1, "SpTBXItem1", "Intelligent highlighter...", "intelligent highlighting"},
        {&SpTBXItem2, "SpTBXItem2", "Highlighter version...", "highlighter versions"},
        {&btnConfigureSyntaxHighlighters, "btnConfigureSyntaxHighlighters",
         "Highlighter schemes...", "syntax highlighters"},
    };
    for (const ConfigureItem &c : items) {
        QAction *a = configure->addAction(QLatin1String(c.caption));
        a->setObjectName(QLatin1String(c.name));
        const QString page = QLatin1String(c.page);
        // The page is captured by value, because the table and its rows are gone once the
        // constructor returns.
        connect(a, &QAction::triggered, this, [page] {
            if (Services().Panels)
                Services().Panels->ShowPreferences({page});
        });
        *c.action = a;
    }
    // Must follow the loop, which sets the three pointers used there.
    updateConfigureItems();
    connect(this, &QMenu::aboutToShow, this, &THighlighterMenu::Refresh);
}

// Runs before this menu shows, and is called by InstallMainMenu as well, since showing the items
// in another menu does not send this one's aboutToShow. A dialect number without an item gives
// null and leaves the checks as they are.
void THighlighterMenu::Refresh()
{
    updateConfigureItems();
    // Another window may have picked the shared dialect.
    if (QAction *d = m_dialects.value(TSqlLexer::Dialect()))
        d->setChecked(true);
}

// The submenu is filled anew at each opening, as the active document may have changed. actions()
// returns a copy of the list, so removing items inside the loop does not disturb it.
void THighlighterMenu::InstallMainMenu(TMainForm *form, QMenu *parent)
{
    QMenu *menu = parent->addMenu(QStringLiteral("&Highlighters"));
    menu->setObjectName(QStringLiteral("btnSyntax"));
    // The active document's own items, not copies: a choice here is that
    // document's choice, checked wherever its items show.
    QObject::connect(menu, &QMenu::aboutToShow, form, [form, menu] {
        // The items stay their document's; a closed document takes its own along.
        for (QAction *a : menu->actions())
            menu->removeAction(a);
        TMainChildForm *doc = form->ActiveDocument();
        THighlighterMenu *own =
            doc && doc->EditorToolbar ? doc->EditorToolbar->PopupEditorHighlighters : nullptr;
        // Without a document or its toolbar the submenu stays empty.
        if (!own)
            return;
        own->Refresh();
        menu->addActions(own->actions());
    });
}

void THighlighterMenu::updateConfigureItems()
{
    // Without a preferences dialog there is nothing to configure.
    const bool dialog = Services().Panels != nullptr;
    SpTBXItem1->setEnabled(dialog);
    SpTBXItem2->setEnabled(dialog);
    btnConfigureSyntaxHighlighters->setEnabled(dialog);
}

// The group is exclusive, so the first checked item is the only one. With none checked the answer
// is hmNone, which callers use as an index into kRows without a test.
THighlighterMenu::TItem THighlighterMenu::Checked() const
{
    for (int i = 0; i < hmCount; ++i)
        if (m_items[i]->isChecked())
            return TItem(i);
    return hmNone;
}

// The match is exact, including case. hmCount means not found and must be ruled out before the
// result goes to HighlighterOf or check, which index without a test; ItemName accepts it and gives
// an empty string.
THighlighterMenu::TItem THighlighterMenu::ItemByName(const QString &name)
{
    for (int i = 0; i < hmCount; ++i)
        if (name == QLatin1String(kRows[i].name))
            return TItem(i);
    return hmCount;
}

QString THighlighterMenu::ItemName(TItem item)
{
    return item < hmCount ? QLatin1String(kRows[item].name) : QString();
}

THighlighterId THighlighterMenu::HighlighterOf(TItem item)
{
    return kRows[item].highlighter;
}

// Marks the item and records it, but leaves the editor alone; the caller still has to set the
// highlighter. Checking it unchecks the former item through the group.
void THighlighterMenu::check(TItem item)
{
    for (int i = 0; i < hmCount; ++i) {
        QFont f = m_items[i]->font();
        f.setBold(i == item);
        m_items[i]->setFont(f);
    }
    m_items[item]->setChecked(true);
    // Written before the main window is told, so commands that go by the document's highlighter
    // name find the new one.
    m_form->Highlighter = ItemName(item);
    // Commands of a language follow the document's.
    if (MainForm)
        MainForm->CommandStatesChanged();
}

void THighlighterMenu::setHighlighter(THighlighterId id)
{
    // An ini file has no item of its own: with Blank chosen it gets syntax_ini, while the menu and
    // the recorded name still say Blank.
    if (id == syntax_blank &&
        HighlighterChoice::IsIniDocument(m_form->GetFileName(), m_form->GetShortFileName(),
                                         m_form->Settings().value(Settings::editDebugPathIni_Text)))
        id = syntax_ini;
    Apply(m_form->EditMemo, id);
}

// The two flags are separate because of XML, whose row has run without localhost: it can be
// previewed, but btn_localhost is disabled.
void THighlighterMenu::setPreviewButtons(bool local, bool run)
{
    m_toolbar->btn_localhost->setEnabled(local);
    m_toolbar->btn_preview->setEnabled(run);
    for (QAction *browser :
         {m_toolbar->btn_externalpreview_ie, m_toolbar->btn_externalpreview_chrome,
          m_toolbar->btn_externalpreview_firefox, m_toolbar->btn_externalpreview_opera})
        browser->setEnabled(run);
}

void THighlighterMenu::caretToSelectionStart()
{
    EditorControl *editor = m_form->EditMemo;
    const long start = editor->selectionStartPosition();
    // Both ends at one position drop the selection: one from 10 to 25 becomes a caret at 10.
    editor->setSelectionPositions(start, start);
}

void THighlighterMenu::Choose(TItem item)
{
    const Row &r = kRows[item];
    m_toolbar->SyntaxItemMulti->setChecked(item == hmMulti);
    m_toolbar->btn_syntax->setText(m_items[item]->text());
    if (r.codeView)
        m_toolbar->btn_editClick();
    // Comes before the scheme and actSetSyntax, which take the item from Checked() and not from
    // the parameter; earlier calls would still work on the former choice.
    check(item);
    LoadHighlighterScheme();
    setPreviewButtons(r.localhost, r.run);
    // The options are handed over before the highlighter is set, so that they are in place when it
    // is applied.
    if (item == hmMulti)
        ApplyIntelligentOptions();
    setHighlighter(r.highlighter);
    // The arguments are the other way round than in setPreviewButtons: for XML that one gets
    // false, true and this one true, false.
    m_toolbar->SetMainButtons(r.run, r.localhost);
    if (r.caret)
        caretToSelectionStart();
    // Last, because it replaces the button text set above for the intelligent and the HTML item.
    actSetSyntax();
}

void THighlighterMenu::ChooseSqlDialect(int dialect)
{
    // Set before Choose, so the SQL highlighter is applied with the new dialect. Choose runs even
    // if SQL is already checked.
    TSqlLexer::SetDialect(dialect);
    if (QAction *d = m_dialects.value(dialect))
        d->setChecked(true);
    Choose(hmSQL);
}

// Takes the same values as the PHP row but, unlike Choose, does not touch the toolbar's
// SyntaxItemMulti.
void THighlighterMenu::actSetHighlighterPHP()
{
    m_toolbar->btn_syntax->setText(QStringLiteral("PHP"));
    check(hmPHP);
    LoadHighlighterScheme();
    setPreviewButtons(true, true);
    setHighlighter(VmWebPHP);
    m_toolbar->SetMainButtons(true, true);
    caretToSelectionStart();
    actSetSyntax();
}

void THighlighterMenu::actSetHighlighterMulti()
{
    m_toolbar->btn_syntax->setText(m_items[hmMulti]->text());
    m_toolbar->SyntaxItemMulti->setChecked(true);
    check(hmMulti);
    // Loads nothing for this item, as its row has -1 for the scheme.
    LoadHighlighterScheme();
    setPreviewButtons(true, true);
    setHighlighter(VmWebHtml);
    m_toolbar->SetMainButtons(true, true);
    caretToSelectionStart();
    actSetSyntax();
}

// Sets syntax_php where the table has VmWebPHP, and calls neither SetMainButtons nor actSetSyntax.
// TimerCreateMDITimer goes by the table's entry.
void THighlighterMenu::actGetSyntaxPHP()
{
    m_toolbar->btn_syntax->setText(m_items[hmPHP]->text());
    check(hmPHP);
    LoadHighlighterScheme();
    setPreviewButtons(true, true);
    setHighlighter(syntax_php);
    caretToSelectionStart();
}

// Without actSetSyntax the button keeps the item's present text, and no scheme is loaded, in line
// with the -1 in the table.
void THighlighterMenu::actGetSyntaxMulti()
{
    m_toolbar->btn_syntax->setText(m_items[hmMulti]->text());
    m_toolbar->SyntaxItemMulti->setChecked(true);
    check(hmMulti);
    setPreviewButtons(true, true);
    ApplyIntelligentOptions();
    setHighlighter(VmWebHtml);
    caretToSelectionStart();
}

void THighlighterMenu::actSetSyntax()
{
    // Without the web language service plain HTML is assumed. In XHTML mode the long text becomes
    // "PHP + XHTML + CSS + JavaScript".
    const bool xhtml = Services().WebLanguage && Services().WebLanguage->IsXhtmlMode();
    const QString markup = xhtml ? QStringLiteral("XHTML") : QStringLiteral("HTML");
    const QString multi = QStringLiteral("PHP + ") + markup + QStringLiteral(" + CSS + JavaScript");
    QToolButton *button = m_toolbar->btn_syntax;
    const TItem checked = Checked();
    if (checked == hmMulti) {
        button->setText(multi);
        button->setToolTip(multi);
        button->setMinimumWidth(200);
    } else {
        // For these three the tooltip is left as it is; other items get their button text.
        if (checked != hmPHP && checked != hmHTML && checked != hmCSS)
            button->setToolTip(button->text());
        button->setMinimumWidth(100);
    }
    // Rewritten whatever is checked, since the mode may have changed and Choose copies an item's
    // text onto the button.
    m_items[hmMulti]->setText(multi);
    m_items[hmPHP]->setText(QStringLiteral("PHP"));
    m_items[hmHTML]->setText(markup);
    m_items[hmCSS]->setText(QStringLiteral("CSS"));
    // Choose may have put the item's earlier text on the button, so it is set again after the
    // renaming.
    if (checked == hmHTML)
        button->setText(markup);
}

void THighlighterMenu::TimerCreateMDITimer()
{
    const TItem checked = Checked();
    // The stock XML lexer until the XML item is chosen again.
    const THighlighterId id = checked == hmXML ? syntax_xml : kRows[checked].highlighter;
    // Styling a large document again is not free: only a different highlighter.
    const THighlighterId current = Current(m_form->EditMemo);
    // Blank in the menu with syntax_ini in the editor counts as a match, because setHighlighter
    // makes that swap itself; without the exception an ini document would be styled again at each
    // run.
    if (current != id && !(id == syntax_blank && current == syntax_ini))
        setHighlighter(id);
    m_toolbar->UpdateSwitches();
    m_form->CheckingChanges = false;
    // Runs even when the highlighter was left alone.
    LoadHighlighterScheme();
    m_form->UpdateMainWindow();
}

void THighlighterMenu::LoadHighlighterScheme()
{
    // The scheme need not be the highlighter's own: XML uses VmWebXmlSyn1 with the scheme of
    // syntax_xml. The intelligent item and Smarty have -1, so the editor keeps the scheme it has.
    const int scheme = kRows[Checked()].scheme;
    if (scheme >= 0)
        DocumentHighlighters::LoadScheme(m_form->EditMemo, THighlighterId(scheme));
}

void THighlighterMenu::ApplyIntelligentOptions()
{
    IWebHighlighters *web = Web();
    if (!web)
        return;
    // Read from the settings at each call, so changed preferences count the next time the
    // intelligent item is applied.
    web->SetIntelligentOptions(TEditorPreferences::IntelligentOptions(m_form->Settings()));
}
