#include "base/programfolders.h"
#include "debugger/api/idebuggerservices.h"
#include "weblang/api/iweblanguageservices.h"
#include "app/services/services.h"
#include "base/settingsstore.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/highlightermenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/sqllexer.h"
#include "app/ui/vbscriptlexer.h"
#include "platform/ui/editorcontrol.h"

#include "apptesthelpers.h"
#include "scriptedprompts.h"
#include "tests/debugger/fakedebuggerservices.h"
#include "tests/weblang/fakeweblanguageservices.h"
#include "testsupport.h"

#include <Qsci/qscilexersql.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QLayout>
#include <QMenu>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using M = THighlighterMenu;

class HighlighterMenu : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        tabs.SetSettings(&settings);
        settings.setValue(Settings::chkNoFileExt_Checked, false);
        savedFolder = SettingsFolder;
        SettingsFolder = dir.path() + QStringLiteral("/settings/");
        QDir().mkpath(SettingsFolder + QStringLiteral("Syntax"));
    }
    void TearDown() override
    {
        TMainChildForm::SetPrompts(nullptr);
        SettingsFolder = savedFolder;
        TSqlLexer::SetDialect(TSqlLexer::sqlStandard);
    }
    QString file(const QString &name, const QByteArray &content)
    {
        const QString path = dir.filePath(name);
        apptest::writeFile(path, content);
        return path;
    }
    TMainChildForm *open(const QString &path)
    {
        const int before = tabs.count();
        tabs.OpenFile(path);
        EXPECT_TRUE(testsupport::waitFor([&] { return tabs.count() == before + 1; }));
        return tabs.ActiveDocument();
    }
    static M *menu(TMainChildForm *form) { return form->EditorToolbar->PopupEditorHighlighters; }
    static QString language(TMainChildForm *form)
    {
        const QsciLexer *lexer = form->EditMemo->lexer();
        return lexer ? QString::fromLatin1(lexer->language()) : QString();
    }
    // The style Scintilla gave the first occurrence of needle.
    static int styleOf(TMainChildForm *form, const char *needle)
    {
        form->EditMemo->styleAll();
        const QByteArray text = form->EditMemo->allText().toUtf8();
        return form->EditMemo->styleAt(text.indexOf(needle));
    }

    QTemporaryDir dir;
    QString savedFolder;
    TSettingsStore settings;
    ScriptedPrompts prompts;
    TDocumentTabs tabs;
};

} // namespace

// Each item sets its highlighter (the editor's own lexers where no web highlighters
// are installed), leaves a preview only where the table says, enables the localhost
// and run previews for the languages a server can run, and drops the selection for
// the PHP languages.
TEST_F(HighlighterMenu, ItemsChooseHighlighterViewAndPreviews)
{
    struct Case
    {
        M::TItem item;
        const char *language; // of the editor's lexer, "" for none
        bool codeView, localhost, run, dropsSelection;
        const char *button;
    };
    const Case cases[] = {
        {M::hmMulti, "HTML", false, true, true, true, "PHP + HTML + CSS + JavaScript"},
        {M::hmPHP, "HTML", false, true, true, true, "PHP"},
        {M::hmHTML, "HTML", false, true, true, false, "HTML"},
        {M::hmSmarty, "HTML", false, true, true, true, "Smarty"},
        {M::hmXML, "XML", false, false, true, false, "XML"},
        {M::hmCSS, "CSS", true, false, false, false, "CSS"},
        {M::hmJS, "JavaScript", true, false, false, false, "JavaScript"},
        {M::hmSQL, "SQL", true, false, false, false, "SQL "},
        {M::hmVB, "VBScript", true, false, false, false, "VBScript"},
        {M::hmJava, "Java", true, false, false, false, "Java"},
        {M::hmPerl, "Perl", true, false, false, false, "Perl"},
        {M::hmCSharp, "C#", true, false, false, false, "C#"},
        {M::hmPython, "Python", true, false, false, false, "Python"},
        {M::hmRuby, "Ruby", true, false, false, false, "Ruby"},
        {M::hmNone, "", true, false, false, false, "Blank"},
    };
    TMainChildForm *form = tabs.NewExecute();
    TEditorToolbar *bar = form->EditorToolbar;
    form->EditMemo->setAllText(QStringLiteral("<?php echo 1; ?>\n"));
    for (const Case &c : cases) {
        const std::string label = M::ItemName(c.item).toStdString();
        bar->ShowPreview();
        bar->btn_localhost->setChecked(true);
        form->EditMemo->setSelectionPositions(2, 5);
        menu(form)->Item(c.item)->trigger();

        EXPECT_EQ(language(form), c.language) << label;
        EXPECT_EQ(menu(form)->Checked(), c.item) << label;
        EXPECT_EQ(form->Highlighter, M::ItemName(c.item)) << label;
        for (int i = 0; i < M::hmCount; ++i)
            EXPECT_EQ(menu(form)->Item(M::TItem(i))->font().bold(), i == c.item) << label;
        EXPECT_EQ(bar->IsCodeView(), c.codeView) << label;
        EXPECT_EQ(bar->panel_preview->isHidden(), c.codeView) << label;
        EXPECT_EQ(bar->btn_edit->isChecked(), c.codeView) << label;
        EXPECT_EQ(bar->btn_localhost->isEnabled(), c.localhost) << label;
        EXPECT_EQ(bar->btn_preview->isEnabled(), c.run) << label;
        for (QAction *browser : {bar->btn_externalpreview_ie, bar->btn_externalpreview_chrome,
                                 bar->btn_externalpreview_firefox, bar->btn_externalpreview_opera})
            EXPECT_EQ(browser->isEnabled(), c.run) << label;
        EXPECT_EQ(bar->MainLocalEnabled(), c.localhost) << label;
        EXPECT_EQ(bar->MainRunEnabled(), c.run) << label;
        EXPECT_EQ(form->EditMemo->hasSelection(), !c.dropsSelection) << label;
        EXPECT_EQ(bar->btn_syntax->text(), c.button) << label;
        // The long intelligent caption gets a wider button.
        EXPECT_EQ(bar->btn_syntax->minimumWidth(), c.item == M::hmMulti ? 200 : 100) << label;
        EXPECT_EQ(bar->SyntaxItemMulti->isChecked(), c.item == M::hmMulti) << label;
    }
    // Code view back from a preview: exactly one panel shows.
    bar->ShowPreview();
    bar->btn_edit->click();
    EXPECT_TRUE(bar->IsCodeView());
    EXPECT_TRUE(bar->panel_preview->isHidden());
    EXPECT_TRUE(bar->btn_edit->isChecked());
}

// The markup name in the captions follows the XHTML mode of the web language.
TEST_F(HighlighterMenu, CaptionsFollowXhtmlMode)
{
    FakeWebLanguageServices web;
    web.xhtmlMode = true;
    Services().WebLanguage = &web;
    TMainChildForm *form = tabs.NewExecute();
    TEditorToolbar *bar = form->EditorToolbar;
    menu(form)->Choose(M::hmHTML);
    EXPECT_EQ(menu(form)->Item(M::hmHTML)->text(), "XHTML");
    EXPECT_EQ(bar->btn_syntax->text(), "XHTML");
    menu(form)->Choose(M::hmMulti);
    EXPECT_EQ(bar->btn_syntax->text(), "PHP + XHTML + CSS + JavaScript");
    EXPECT_EQ(bar->btn_syntax->toolTip(), "PHP + XHTML + CSS + JavaScript");
    EXPECT_EQ(menu(form)->Item(M::hmMulti)->text(), "PHP + XHTML + CSS + JavaScript");
    web.xhtmlMode = false;
    menu(form)->actSetSyntax();
    EXPECT_EQ(menu(form)->Item(M::hmHTML)->text(), "HTML");
    EXPECT_EQ(bar->btn_syntax->text(), "PHP + HTML + CSS + JavaScript");
    menu(form)->Choose(M::hmSQL);
    EXPECT_EQ(bar->btn_syntax->toolTip(), "SQL ");
    Services().WebLanguage = nullptr;
    menu(form)->actSetSyntax();
    EXPECT_EQ(menu(form)->Item(M::hmMulti)->text(), "PHP + HTML + CSS + JavaScript");
}

// "Blank" shows php.ini and its kin (any case) and the debugger's php.ini as INI
// files, also after the window's first show picks its highlighter again.
TEST_F(HighlighterMenu, BlankIniDocumentsGetTheIniLexer)
{
    const QString custom = file("custom.cfg", "[x]\n");
    settings.setValue(Settings::editDebugPathIni_Text, custom);
    struct Case
    {
        const char *name;
        bool ini;
    };
    const Case cases[] = {
        {"PHP5.INI", true},  {"php.ini", true},    {"Php4.Ini", true},
        {"php6.ini", false}, {"custom.cfg", true}, {"notes.txt", false},
    };
    for (const Case &c : cases) {
        TMainChildForm *form = open(c.name == QLatin1String("custom.cfg")
                                        ? custom
                                        : file(QLatin1String(c.name), "[PHP]\nx=1\n"));
        ASSERT_TRUE(form) << c.name;
        EXPECT_EQ(form->Highlighter, "Blank") << c.name;
        EXPECT_EQ(language(form), c.ini ? "Properties" : "") << c.name;
        menu(form)->TimerCreateMDITimer();
        EXPECT_EQ(language(form), c.ini ? "Properties" : "") << c.name;
    }
}

// The dialect is one for all SQL documents: picking MySQL in one window restyles
// every SQL document with MySQL's words and "#" comments.
TEST_F(HighlighterMenu, SqlDialectRestylesEverySqlDocument)
{
    const QByteArray text = "select a from t limit 1; # note\n";
    TMainChildForm *first = open(file("a.sql", text));
    TMainChildForm *second = open(file("b.sql", text));
    TMainChildForm *other = open(file("c.sql", text));
    ASSERT_TRUE(first && second && other);
    menu(other)->Choose(M::hmNone);
    for (TMainChildForm *form : {first, second}) {
        EXPECT_EQ(styleOf(form, "limit"), QsciLexerSQL::Identifier);
        EXPECT_NE(styleOf(form, "note"), QsciLexerSQL::CommentLineHash);
    }
    menu(first)->SqlDialectItem(TSqlLexer::sqlMySQL)->trigger();
    EXPECT_EQ(TSqlLexer::Dialect(), TSqlLexer::sqlMySQL);
    for (TMainChildForm *form : {first, second}) {
        EXPECT_EQ(styleOf(form, "limit"), QsciLexerSQL::Keyword);
        EXPECT_EQ(styleOf(form, "note"), QsciLexerSQL::CommentLineHash);
    }
    EXPECT_EQ(language(other), "");
    // The other windows show the shared dialect checked when their menu opens.
    emit menu(second)->aboutToShow();
    EXPECT_TRUE(menu(second)->SqlDialectItem(TSqlLexer::sqlMySQL)->isChecked());

    menu(second)->SqlDialectItem(TSqlLexer::sqlOracle)->trigger();
    EXPECT_EQ(styleOf(first, "limit"), QsciLexerSQL::Identifier);
    EXPECT_FALSE(TSqlLexer::DialectKeywords(TSqlLexer::sqlStandard).split(' ').contains("limit"));
    EXPECT_TRUE(TSqlLexer::DialectKeywords(TSqlLexer::sqlOracle).split(' ').contains("varchar2"));
    // MSSQL 2K knows MSSQL 7's words and its own; MSSQL 7 not the later ones.
    const QList<QByteArray> mssql2k = TSqlLexer::DialectKeywords(TSqlLexer::sqlMSSQL2K).split(' ');
    EXPECT_TRUE(mssql2k.contains("nolock"));
    EXPECT_TRUE(mssql2k.contains("sql_variant"));
    EXPECT_TRUE(mssql2k.contains("select"));
    EXPECT_FALSE(
        TSqlLexer::DialectKeywords(TSqlLexer::sqlMSSQL7).split(' ').contains("sql_variant"));
}

// A scheme file in the settings folder's "Syntax" folder sets the colours and
// styles of the named attributes, each on the lexer styles of its kind of token;
// what it does not name or cannot be read keeps its default.
TEST_F(HighlighterMenu, SchemeFileSetsStyles)
{
    apptest::writeFile(SettingsFolder + QStringLiteral("Syntax/syntax_sql.dat"),
                       "[Reserved Word]\nForeground=#FF0000\nStyle=Bold,Underline\n"
                       "[Number]\nForeground=red\nBackground=#00FF00\n"
                       "[No such attribute]\nForeground=#123456\n");
    TMainChildForm *form = open(file("q.sql", "select 1;\n"));
    ASSERT_TRUE(form);
    const QsciLexer *lexer = form->EditMemo->lexer();
    ASSERT_TRUE(lexer);
    EXPECT_EQ(lexer->color(QsciLexerSQL::Keyword), QColor(0xFF, 0, 0));
    EXPECT_TRUE(lexer->font(QsciLexerSQL::Keyword).bold());
    EXPECT_TRUE(lexer->font(QsciLexerSQL::Keyword).underline());
    EXPECT_EQ(lexer->paper(QsciLexerSQL::Number), QColor(0, 0xFF, 0));
    // The default of numbers: black.
    EXPECT_EQ(lexer->color(QsciLexerSQL::Number), QColor(0, 0, 0));
    // Scintilla's own colour (0xBBGGRR) of the keyword style.
    EXPECT_EQ(form->EditMemo->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE,
                                            long(QsciLexerSQL::Keyword)),
              0x0000FF);

    // Another language keeps its own colours.
    menu(form)->Choose(M::hmPython);
    EXPECT_NE(form->EditMemo->lexer()->color(5), QColor(0xFF, 0, 0));
}

// VBScript documents are styled by Scintilla's VBScript lexer with our keywords.
TEST_F(HighlighterMenu, VbScriptKeywordsAreStyled)
{
    TMainChildForm *form =
        open(file("s.vbs", "Dim total\nIf total > 1 Then MsgBox \"big\" ' check\n"));
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Highlighter, "VBScript");
    EXPECT_EQ(styleOf(form, "Dim"), TVbScriptLexer::Keyword);
    EXPECT_EQ(styleOf(form, "Then"), TVbScriptLexer::Keyword);
    EXPECT_EQ(styleOf(form, "MsgBox"), TVbScriptLexer::Function);
    EXPECT_EQ(styleOf(form, "\"big\""), TVbScriptLexer::String);
    EXPECT_EQ(styleOf(form, "' check"), TVbScriptLexer::Comment);
    EXPECT_EQ(styleOf(form, "total"), TVbScriptLexer::Identifier);
}

// The toolbar's switches follow and drive the editor; the dock menu moves it;
// the configure items need a preferences dialog; the close button closes.
TEST_F(HighlighterMenu, ToolbarSwitchesDockAndClose)
{
    TMainChildForm *form = tabs.NewExecute();
    TEditorToolbar *bar = form->EditorToolbar;
    EditorControl *editor = form->EditMemo;
    const bool wrap = editor->wordWrap();
    EXPECT_EQ(bar->btn_toolbar_wordwrap->isChecked(), wrap);
    bar->btn_toolbar_wordwrap->click();
    EXPECT_EQ(editor->wordWrap(), !wrap);
    EXPECT_EQ(bar->btn_toolbar_wordwrap->isChecked(), !wrap);
    const bool gutter = editor->gutterVisible();
    bar->btn_toolbar_gutter->click();
    EXPECT_EQ(editor->gutterVisible(), !gutter);
    editor->setGutterVisible(gutter);
    form->UpdateMainWindow();
    EXPECT_EQ(bar->btn_toolbar_gutter->isChecked(), gutter);

    EXPECT_FALSE(menu(form)->btnConfigureSyntaxHighlighters->isEnabled());
    tabs.show();
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->btn_preview->isVisible());
    EXPECT_FALSE(bar->SyntaxItemMulti->isVisible());
    settings.setValue(Settings::btnEditorToolbarRunBtn_Checked, false);
    bar->ApplyPreferences();
    QCoreApplication::processEvents(); // the toolbar lays its buttons out later
    EXPECT_FALSE(bar->btn_preview->isVisible());
    EXPECT_TRUE(bar->btn_localhost->isVisible());
    settings.setValue(Settings::btnEditorToolbar_Checked, false);
    TMainChildForm *hidden = tabs.NewExecute();
    EXPECT_FALSE(hidden->EditorToolbar->isVisible());
    EXPECT_TRUE(hidden->EditorToolbar->isHidden());
    tabs.CloseDocument(hidden);
    tabs.setCurrentWidget(form);

    auto *layout = form->layout();
    EXPECT_EQ(layout->indexOf(bar), 0);
    bar->SetDock(TEditorToolbar::DockBottom);
    EXPECT_EQ(layout->indexOf(bar), layout->count() - 1);
    bar->SetDock(TEditorToolbar::DockTop);
    EXPECT_EQ(layout->indexOf(bar), 0);

    EXPECT_EQ(editor->parentWidget(), bar->panel_edit);
    bar->Edit_Close->click();
    EXPECT_TRUE(testsupport::waitFor([this] { return tabs.count() == 0; }));
}

// Run, its browsers and Debug reach the debugger with the right target; without
// a debugger they leave the code view as it is. A browser item is offered only
// when its program is there.
TEST_F(HighlighterMenu, PreviewButtonsReachTheDebugger)
{
    using T = IDebuggerServices::TPreviewTarget;
    TMainChildForm *form = tabs.NewExecute();
    TEditorToolbar *bar = form->EditorToolbar;
    bar->btn_preview->click();
    EXPECT_TRUE(bar->btn_edit->isChecked());

    FakeDebuggerServices debugger;
    Services().Debugger = &debugger;
    bar->btn_preview->click();
    bar->btn_externalpreview_ie->trigger();
    bar->btn_externalpreview_firefox->trigger();
    bar->btn_externalpreview_chrome->trigger();
    bar->btn_externalpreview_opera->trigger();
    bar->btn_externalpreview_safari->trigger();
    bar->btn_debug->click();
    EXPECT_TRUE(bar->btn_edit->isChecked());
    bar->PopupEditorDebug->actions().at(1)->trigger();
    Services().Debugger = nullptr;
    auto preview = [](T t) { return QStringLiteral("PreviewInBrowser %1").arg(int(t)); };
    EXPECT_EQ(debugger.calls,
              QStringList({preview(T::Internal), preview(T::InternetExplorer), preview(T::Firefox),
                           preview(T::Chrome), preview(T::Opera), preview(T::Safari), "DebugRun",
                           "DebugWithParameters"}));

    const QString firefox = file("firefox-bin", "#!/bin/sh\n");
    settings.setValue(Settings::edt_browser_firefox_Text, firefox);
    settings.setValue(Settings::edt_browser_netscape_Text, dir.filePath("missing"));
    emit bar->PopupEditorRun->aboutToShow();
    EXPECT_TRUE(bar->btn_externalpreview_firefox->isEnabled());
    EXPECT_FALSE(bar->btn_externalpreview_chrome->isEnabled());
    EXPECT_FALSE(bar->btn_externalpreview_ie->isEnabled());
}
