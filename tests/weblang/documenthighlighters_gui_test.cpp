#include "base/highlighterscheme.h"
#include "base/programfolders.h"
#include "app/services/services.h"
#include "base/settingsstore.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editortoolbar.h"
#include "app/ui/highlightermenu.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "platform/ui/editorcontrol.h"
#include "platform/ui/editorlexer.h"
#include "weblang/ui/vmwebdocumenthighlighters.h"
#include "weblang/ui/registerweblangpart.h"
#include "weblang/ui/vmweblanguageservices.h"
#include "weblang/vmwebattribute.h"

#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using M = THighlighterMenu;

class WebDocumentHighlighters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DocumentHighlighters::SetWeb(&web);
        tabs.SetSettings(&settings);
        savedFolder = SettingsFolder;
        SettingsFolder = dir.path() + QStringLiteral("/");
        QDir().mkpath(dir.filePath(QStringLiteral("Syntax")));
    }
    void TearDown() override
    {
        DocumentHighlighters::SetWeb(nullptr);
        SettingsFolder = savedFolder;
    }
    QString write(const QString &name, const QByteArray &content)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }
    static M *menu(TMainChildForm *form) { return form->EditorToolbar->PopupEditorHighlighters; }
    static IEditorHighlighter *shown(TMainChildForm *form)
    {
        EditorLexer *lexer = form->EditMemo->highlighterLexer();
        return lexer ? lexer->highlighter() : nullptr;
    }

    QTemporaryDir dir;
    QString savedFolder;
    TVmWebDocumentHighlighters web;
    TSettingsStore settings;
    TDocumentTabs tabs;
};

} // namespace

// The web items show the shared web highlighters; the others the editor's lexers.
TEST_F(WebDocumentHighlighters, WebItemsShowTheSharedWebHighlighters)
{
    TMainChildForm *form = tabs.NewExecute();
    for (M::TItem item :
         {M::hmMulti, M::hmPHP, M::hmHTML, M::hmCSS, M::hmJS, M::hmXML, M::hmSmarty}) {
        menu(form)->Choose(item);
        ASSERT_NE(shown(form), nullptr) << M::ItemName(item).toStdString();
        EXPECT_EQ(shown(form), web.get(M::ItemName(item))) << M::ItemName(item).toStdString();
    }
    for (M::TItem item : {M::hmSQL, M::hmVB, M::hmPerl, M::hmNone}) {
        menu(form)->Choose(item);
        EXPECT_EQ(shown(form), nullptr) << M::ItemName(item).toStdString();
    }
    // The plain PHP highlighter of the stock lexers stands apart from the web one.
    menu(form)->actGetSyntaxPHP();
    EXPECT_EQ(shown(form), nullptr);
    EXPECT_EQ(menu(form)->Checked(), M::hmPHP);
    menu(form)->actSetHighlighterPHP();
    EXPECT_EQ(shown(form), web.get("PHP"));
}

// An XML document opens with the web XML highlighter; once the window shows it
// has the stock XML lexer, until the XML item is chosen again.
TEST_F(WebDocumentHighlighters, XmlWindowShowsTheStockXmlLexerAtFirstShow)
{
    tabs.OpenFile(write("a.xml", "<?xml version=\"1.0\"?>\n<root a=\"1\"/>\n"));
    ASSERT_TRUE(testsupport::waitFor([this] { return tabs.count() == 1; }));
    TMainChildForm *form = tabs.ActiveDocument();
    EXPECT_EQ(shown(form), web.get("XML"));
    tabs.show();
    tabs.activateWindow();
    ASSERT_TRUE(testsupport::waitFor([form] { return shown(form) == nullptr; }));
    ASSERT_TRUE(form->EditMemo->lexer());
    EXPECT_STREQ(form->EditMemo->lexer()->language(), "XML");
    EXPECT_EQ(menu(form)->Checked(), M::hmXML);
    menu(form)->Choose(M::hmXML);
    EXPECT_EQ(shown(form), web.get("XML"));
}

// A PHP scheme file colours the engine's PHP attributes and the editor shows them.
TEST_F(WebDocumentHighlighters, SchemeFileColoursWebAttributes)
{
    TMainChildForm *before = tabs.NewExecute();
    menu(before)->Choose(M::hmMulti);
    write("Syntax/syntax_php2.dat", "[PHP: Keyword]\nForeground=#123456\nStyle=Italic\n");
    TMainChildForm *form = tabs.NewExecute();
    form->EditMemo->setAllText(QStringLiteral("<?php\nfunction f() { return 1; }\n"));
    menu(form)->Choose(M::hmPHP);
    const TVmWebAttribute *keyword = web.engine().attributeByName("PHP: Keyword");
    ASSERT_TRUE(keyword);
    EXPECT_EQ(keyword->foreground(), TVmWebColor::fromRgb(0x123456));
    EXPECT_EQ(keyword->style(), TVmWebAttribute::Italic);
    form->EditMemo->styleAll();
    const int style = form->EditMemo->styleAt(form->EditMemo->allText().toUtf8().indexOf("return"));
    EXPECT_EQ(form->EditMemo->lexer()->description(style), "PHP: Keyword");
    // Scintilla's colour is 0xBBGGRR.
    EXPECT_EQ(form->EditMemo->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, long(style)),
              0x563412);
    // A document that already showed PHP keywords takes the new colour too.
    EXPECT_EQ(before->EditMemo->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, long(style)),
              0x563412);
    EXPECT_TRUE(before->EditMemo->lexer()->font(style).italic());
    // Loading the same scheme again changes nothing, so no editor needs refreshing.
    THighlighterScheme same;
    ASSERT_TRUE(same.load(dir.filePath("Syntax/syntax_php2.dat")));
    EXPECT_FALSE(web.LoadScheme("PHP", same));
}

// The intelligent item pushes the dimming and embedding preferences to the web
// highlighters.
TEST_F(WebDocumentHighlighters, IntelligentOptionsReachTheWebHighlighters)
{
    TMainChildForm *form = tabs.NewExecute();
    for (bool on : {false, true}) {
        settings.setValue(Settings::cb_intelligent_highlighter_color_Checked, on);
        settings.setValue(Settings::cb_embed_php_in_html_Checked, on);
        settings.setValue(Settings::cb_embed_js_in_html_Checked, !on);
        settings.setValue(Settings::cb_embed_php_in_css_Checked, on);
        settings.setValue(Settings::cb_embed_php_in_js_Checked, !on);
        settings.setValue(Settings::colEditorIntelligentHighlighter_SelectedColor,
                          quint32(on ? 0x0000FF : 0xFF0000)); // 0xBBGGRR
        settings.setValue(Settings::colEditorIntelligentHighlighterSepBPanel_Color,
                          quint32(on ? 0x00FF00 : 0x102030));
        settings.setValue(Settings::colEditorIntelligentHighlighterSepFPanel_Color,
                          quint32(on ? 0x000080 : 0x405060));
        menu(form)->Choose(M::hmMulti);
        EXPECT_EQ(web.adapter("Intelligent highlighting")->ActiveHighlighterSwitch(), on);
        EXPECT_EQ(web.adapter("HTML")->Options()->PhpEmbeded(), on);
        EXPECT_EQ(web.adapter("HTML")->Options()->EsEmbeded(), !on);
        EXPECT_EQ(web.adapter("CSS")->Options()->PhpEmbeded(), on);
        EXPECT_EQ(web.adapter("JavaScript")->Options()->PhpEmbeded(), !on);
        EXPECT_EQ(web.engine().InactiveAttri->foreground(),
                  TVmWebColor::fromRgb(on ? 0xFF0000 : 0x0000FF));
        // The PHP marker and the script and style tags take the separator colours;
        // the PHP variable prefix keeps its own.
        for (int i = swsaPhpMarker; i <= swsaTagStyle; ++i) {
            const TVmWebAttribute *a = web.engine().SpecialAttri()->attribute(i);
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->background(), TVmWebColor::fromRgb(on ? 0x00FF00 : 0x302010)) << i;
            EXPECT_EQ(a->foreground(), TVmWebColor::fromRgb(on ? 0x800000 : 0x605040)) << i;
        }
        EXPECT_NE(web.engine().SpecialAttri()->attribute(swsaPhpVarPrefix)->background(),
                  TVmWebColor::fromRgb(on ? 0x00FF00 : 0x302010));
    }
}

// With dimming on, the languages away from the caret take the inactive style, in
// lines on screen and in lines far below alike; moving the caret swaps them.
TEST_F(WebDocumentHighlighters, IntelligentDimmingFollowsTheCaret)
{
    TVmWebLanguageServices services(web);
    Services().WebLanguage = &services;
    settings.setValue(Settings::cb_intelligent_highlighter_color_Checked, true);
    TMainChildForm *form = tabs.NewExecute();
    menu(form)->Choose(M::hmMulti);
    form->resize(600, 300);
    form->show();
    EditorControl *editor = form->EditMemo;
    QString text = QStringLiteral("<style>\nbody { color: red; }\n</style>\n");
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("<p>filler</p>\n");
    text += QStringLiteral("<?php\n$name = 1;\n?>\n");
    editor->setAllText(text);
    editor->styleAll();
    const long css = editor->positionAt(1, 0);
    const long php = editor->positionAt(404, 1);

    editor->setCaret(404, 2);
    form->EditMemoStatusChange();
    editor->styleAll();
    const int phpActive = editor->styleAt(php);
    const int cssDimmed = editor->styleAt(css);

    editor->setCaret(1, 2);
    form->EditMemoStatusChange();
    editor->styleAll();
    EXPECT_NE(editor->styleAt(css), cssDimmed);
    EXPECT_NE(editor->styleAt(php), phpActive);
    EXPECT_EQ(editor->styleAt(php), cssDimmed) << "both dimmed alike";
    Services().WebLanguage = nullptr;
}

namespace {

// The real main window with the web languages plugged in, dimming on.
class WebDimmingWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form = std::make_unique<TMainForm>(dir.path());
        RegisterWebLangPart(*form);
        form->Create({});
        form->Settings().setValue(Settings::cb_intelligent_highlighter_Checked, true);
        form->Settings().setValue(Settings::cb_intelligent_highlighter_color_Checked, true);
        form->resize(800, 600);
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        form->Documents->CloseAll();
        form.reset();
    }
    EditorControl *open(const QString &name, const QByteArray &text)
    {
        const QString path = dir.filePath(name);
        testsupport::writeFile(path, text);
        form->OpenFile(path);
        EXPECT_TRUE(testsupport::waitFor([&] {
            return form->ActiveDocument() && form->ActiveDocument()->GetDocumentPath() == path;
        }));
        return form->ActiveDocument()->EditMemo;
    }
    static long positionOf(EditorControl *editor, const QByteArray &needle)
    {
        return long(editor->text().toUtf8().indexOf(needle));
    }

    QTemporaryDir dir;
    std::unique_ptr<TMainForm> form;
};

} // namespace

// A document opened while another is active is dimmed around its own caret from its
// first paint: the shared highlighter does not keep the languages of the caret of the
// document that was active before it.
TEST_F(WebDimmingWindow, OpenedDocumentDimsAroundItsOwnCaret)
{
    EditorControl *first = open(QStringLiteral("first.php"),
                                "<style>\nbody { color: red; }\n</style>\n<p>one</p>\n");
    ASSERT_EQ(form->ActiveDocument()->Highlighter, QStringLiteral("Intelligent highlighting"));
    first->setCaret(1, 3);
    form->ActiveDocument()->EditMemoStatusChange();
    QApplication::processEvents();

    // Its caret at the start, in the markup.
    EditorControl *second = open(QStringLiteral("second.php"),
                                 "<p>two</p>\n<style>\np { color: blue; }\n</style>\n");
    ASSERT_NE(second, first);
    EXPECT_EQ(second->caretLine(), 0);
    testsupport::waitFor([] { return false; }, 100);
    second->styleAll();
    const long markup = positionOf(second, "two");
    const long css = positionOf(second, "color: blue");
    ASSERT_GT(markup, 0);
    ASSERT_GT(css, 0);
    const int markupAtOpen = second->styleAt(markup);
    const int cssAtOpen = second->styleAt(css);

    // Into the style sheet: the markup dims and the style sheet lights up.
    second->setCaret(2, 3);
    form->ActiveDocument()->EditMemoStatusChange();
    second->styleAll();
    EXPECT_NE(second->styleAt(markup), markupAtOpen) << "the markup was lit at the open";
    EXPECT_NE(second->styleAt(css), cssAtOpen) << "the style sheet was dimmed at the open";
}
