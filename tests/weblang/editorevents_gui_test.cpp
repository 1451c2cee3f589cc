// Typing in a document of the real window: brackets, quotes and tags close as they
// are typed, the matching tokens at the caret are painted, and Find Tag and Select
// Tag use the web highlighter's tokens.

#include "app/services/services.h"
#include "app/ui/documenthighlighters.h"
#include "app/ui/documenttabs.h"
#include "app/ui/editcommands.h"
#include "app/ui/editorevents.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/vmwebdocumenthighlighters.h"
#include "weblang/ui/vmweblanguageservices.h"

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

class EditorEvents : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Services().WebLanguage = &services;
        DocumentHighlighters::SetWeb(&highlighters);
        form = std::make_unique<TMainForm>(dir.path());
        form->Create({});
        form->show();
        QApplication::setActiveWindow(form.get());
    }
    void TearDown() override
    {
        for (TMainChildForm *doc : form->Documents->Documents())
            doc->EditMemo->setModifiedFlag(false);
        form.reset();
        Services().WebLanguage = nullptr;
        DocumentHighlighters::SetWeb(nullptr);
    }
    // A document with the highlighter item; "|" in text marks the caret.
    EditorControl *document(const char *highlighter, QString text)
    {
        TMainChildForm *doc = form->Documents->NewExecute();
        form->Documents->SetHighlighterItem(doc, QLatin1String(highlighter));
        const int at = text.indexOf('|');
        text.remove(at, 1);
        doc->EditMemo->setAllText(text);
        const QString before = text.left(at);
        const int line = int(before.count('\n'));
        doc->EditMemo->setCaret(
            line, int(before.mid(before.lastIndexOf('\n') + 1).toUtf8().size()));
        doc->EditMemo->setFocus();
        return doc->EditMemo;
    }
    // The text with "|" at the caret.
    static QString withCaret(EditorControl *e)
    {
        QString text = e->allText();
        const long pos = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        return QString::fromUtf8(text.toUtf8().insert(int(pos), '|'));
    }
    TEditorEvents *events() const
    {
        return form->ActiveDocument()->findChild<TEditorEvents *>();
    }
    TSettingsStore &settings() const { return form->Documents->Settings(); }

    QTemporaryDir dir;
    TVmWebDocumentHighlighters highlighters;
    TVmWebLanguageServices services{highlighters};
    std::unique_ptr<TMainForm> form;
};

} // namespace

TEST_F(EditorEvents, ClosingBracketsQuotesAndTags)
{
    struct Case
    {
        const char *highlighter;
        const char *text;
        const char *typed;
        const char *expected;
    };
    const Case cases[] = {
        {"PHP", "<?php f|", "(", "<?php f(|)"},
        {"PHP", "<?php f|", "()", "<?php f()|"}, // typing over the closer
        {"PHP", "<?php f|", "(1)", "<?php f(1)|"},
        {"PHP", "<?php $a = |", "[", "<?php $a = [|]"},
        {"PHP", "<?php $a = |", "\"", "<?php $a = \"|\""},
        {"PHP", "<?php $a = |", "'x'", "<?php $a = 'x'|"},     // the added quote is typed over
        {"PHP", "<?php $a = \"ab|", "(", "<?php $a = \"ab(|"}, // inside a string
        {"PHP", "<?php $a = 'a|b';", "{", "<?php $a = 'a{|b';"},
        {"PHP", "<?php if ($a) |", "{", "<?php if ($a) {|}"},
        {"PHP", "<?php /* a| */", "(", "<?php /* a(|) */"}, // comments are no strings
        {"PHP", "<?php f(|)", ")", "<?php f()|"},
        {"PHP", "<?php f|)", ")", "<?php f)|)"}, // no opener: typed as it is
        {"PHP", "|", "(", "(|)"},                // an empty document
        {"JavaScript", "f|", "(", "f(|)"},
        {"JavaScript", "s = 'a|';", "[", "s = 'a[|';"},
        {"CSS", "a |", "{", "a {|}"},
        {"CSS", "a { content: \"x|\" }", "(", "a { content: \"x(|\" }"},
        {"Blank", "x|", "(", "x(|)"},
        {"HTML", "<div|", ">", "<div>|</div>"},
        {"HTML", "<br|", ">", "<br>|"},
        {"HTML", "<p class=\"a\"|", ">", "<p class=\"a\">|</p>"},
        {"HTML", "<foo|", ">", "<foo>|</foo>"}, // not in the tables: closed too
        {"HTML", "a|", "(", "a(|"},             // markup: brackets stay as typed
        {"HTML", "<script>f|</script>", "(", "<script>f(|)</script>"},
        {"Intelligent highlighting", "<ul|", ">", "<ul>|</ul>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.highlighter) + " " + c.text + " + " + c.typed);
        EditorControl *e = document(c.highlighter, QString::fromUtf8(c.text));
        QTest::keyClicks(e, QString::fromUtf8(c.typed));
        EXPECT_EQ(withCaret(e), QString::fromUtf8(c.expected));
    }
}

TEST_F(EditorEvents, SelectionsAndSwitches)
{
    struct Case
    {
        bool keep;
        const char *typed;
        const char *expected;
    };
    const Case cases[] = {
        {true, "{", "<?php {word}|;"},
        {false, "{", "<?php {}|;"},
        {true, "\"", "<?php \"word\"|;"},
        {false, "(", "<?php ()|;"},
    };
    for (const Case &c : cases) {
        settings().setValue(Settings::chkKeepTextBrackets_Checked, c.keep);
        EditorControl *e = document("PHP", "<?php |word;");
        e->setSelectionPositions(6, 10);
        QTest::keyClicks(e, QString::fromUtf8(c.typed));
        EXPECT_EQ(withCaret(e), QString::fromUtf8(c.expected)) << c.typed << c.keep;
    }
    settings().setValue(Settings::chkAutoCloseBracket2_Checked, false);
    EditorControl *e = document("PHP", "<?php f|");
    QTest::keyClicks(e, "([");
    EXPECT_EQ(withCaret(e), "<?php f([|]");
    settings().setValue(Settings::chkEditorAutoCloseBracket_Checked, false);
    settings().setValue(Settings::chkEditorAutoCloseTags_Checked, false);
    e = document("PHP", "<?php f|");
    QTest::keyClicks(e, "[{");
    EXPECT_EQ(withCaret(e), "<?php f[{|");
    e = document("HTML", "<div|");
    QTest::keyClicks(e, ">");
    EXPECT_EQ(withCaret(e), "<div>|");
}

// The angle-bracket pair closes in code only when its own switch is on, and its
// closer is typed over like the others.
TEST_F(EditorEvents, AngleBracketsCloseWhenTheirSwitchIsOn)
{
    settings().setValue(Settings::chkEditorAutoCloseBracket_Checked, true);
    struct Case
    {
        bool on;
        const char *typed;
        const char *expected;
    };
    const Case cases[] = {
        {false, "<", "<?php $a = f|"},
        {true, "<", "<?php $a = f<|>"},
        {true, "<T>", "<?php $a = f<T>|"},
    };
    for (const Case &c : cases) {
        settings().setValue(Settings::chkAutoCloseBracket6_Checked, c.on);
        EditorControl *e = document("PHP", "<?php $a = f|");
        QTest::keyClicks(e, QString::fromUtf8(c.typed));
        QString expected = QString::fromUtf8(c.expected);
        if (!c.on)
            expected.replace("|", "<|");
        EXPECT_EQ(withCaret(e), expected) << c.on << c.typed;
    }
    settings().setValue(Settings::chkAutoCloseBracket6_Checked, false);
}

TEST_F(EditorEvents, EnterBetweenBracesIndents)
{
    settings().setValue(Settings::chkEditorAutoIndentBracket_Checked, true);
    EditorControl *e = document("PHP", "<?php\n  if ($a) {|}");
    e->setEolMode(QsciScintilla::EolUnix);
    QTest::keyClick(e, Qt::Key_Return);
    const QStringList lines = e->allText().split('\n');
    ASSERT_EQ(lines.size(), 4) << e->allText().toStdString();
    EXPECT_EQ(lines[1], "  if ($a) {");
    EXPECT_TRUE(lines[2].trimmed().isEmpty());
    EXPECT_GT(lines[2].size(), 2); // one step deeper than the opening line
    EXPECT_EQ(lines[3], "  }");
    EXPECT_EQ(e->caretLine(), 2);
}

TEST_F(EditorEvents, MatchingTokensArePainted)
{
    struct Case
    {
        const char *highlighter;
        const char *text;
        bool ifElse;
        int result;
        int painted; // characters carrying the indicator
    };
    const Case cases[] = {
        {"PHP", "<?php f(|$a);", false, 2, 2},
        {"PHP", "<?php f($a|);", false, -2, 2},
        {"PHP", "<?php f(|$a;", false, 1, 1},
        {"PHP", "<?php\nwh|ile (1):\n  f();\nendwhile;", false, 2, 13},
        {"PHP", "<?php\nfore|ach ($a as $b):\n", false, 0, 0}, // one-sided keyword
        {"PHP", "<?php if (1): f(); el|se: g(); endif;", false, 0, 0},
        {"PHP", "<?php if (1): f(); el|se: g(); endif;", true, -2, 6},
        {"PHP", "<?php try { f(); } ca|tch (E $e) {}", false, -2, 8},
        {"HTML", "<div><p>x</p></d|iv>", false, -2, 6},
        {"HTML", "<d|iv>", false, 1, 3},
        {"HTML", "<|br>", false, 2, 2}, // HTML 5 rules: a void element needs no "/>"
        {"HTML", "<b|r>", false, 0, 0}, // the name of an empty element has no partner
        {"CSS", "a |{ color: red; }", false, 2, 2},
        {"PHP", "<?php $a = \"(|\";", false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.highlighter) + " " + c.text);
        settings().setValue(Settings::chkMatchingIfElse_Checked, c.ifElse);
        EditorControl *e = document(c.highlighter, QString::fromUtf8(c.text));
        events()->PaintMatchingTokens();
        EXPECT_EQ(events()->LastMatch(), c.result);
        int painted = 0;
        const long length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        for (long p = 0; p < length; ++p)
            painted += e->hasIndicatorAt(EditorControl::MatchingTokenIndicator, p);
        EXPECT_EQ(painted, c.painted);
    }
    // Switched off: nothing.
    settings().setValue(Settings::chkEditorBracket_Checked, false);
    document("PHP", "<?php f(|$a);");
    events()->PaintMatchingTokens();
    EXPECT_EQ(events()->LastMatch(), 0);
}

// A partner far down a long text is not waited for: the search reads a bounded part at
// once and goes on from the event loop; the pair is painted once found. A change to the
// text drops a search under way.
TEST_F(EditorEvents, AFarPartnerIsPaintedOnceFound)
{
    services.MatchStepBytes = 64;
    QString text = QStringLiteral("<?php\nf(|");
    for (int i = 0; i < 400; ++i)
        text += QStringLiteral("  $a[%1] = \")\";\n").arg(i);
    text += QStringLiteral(");\n");
    const auto painted = [](EditorControl *e) {
        int count = 0;
        const long length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
        for (long p = 0; p < length; ++p)
            count += e->hasIndicatorAt(EditorControl::MatchingTokenIndicator, p);
        return count;
    };
    EditorControl *first = document("PHP", text);
    events()->PaintMatchingTokens();
    EXPECT_EQ(events()->LastMatch(), 0);
    ASSERT_TRUE(testsupport::waitFor([&] { return events()->LastMatch() == 2; }));
    EXPECT_EQ(painted(first), 2);

    // Straight from the service (the window's own painting off): a search dropped by an
    // edit never answers; one in another editor, started after it, does.
    settings().setValue(Settings::chkEditorBracket_Checked, false);
    TTokenMatch match;
    int dropped = 0;
    EXPECT_EQ(services.FindMatchingTokenNearLater(first, QPoint(2, 1),
                                                  IWebLanguageServices::mtBracketsAndTags, match,
                                                  [&](int, const TTokenMatch &) { ++dropped; }),
              IWebLanguageServices::MatchPending);
    EXPECT_EQ(match.OpenPosition, QPoint(1, 1));
    EXPECT_EQ(match.ClosePosition, QPoint(-1, -1));
    first->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, 1L, "\n");
    EditorControl *second = document("PHP", text);
    int code = 0;
    TTokenMatch found;
    EXPECT_EQ(services.FindMatchingTokenNearLater(second, QPoint(2, 1),
                                                  IWebLanguageServices::mtBracketsAndTags, match,
                                                  [&](int result, const TTokenMatch &late) {
                                                      code = result;
                                                      found = late;
                                                  }),
              IWebLanguageServices::MatchPending);
    ASSERT_TRUE(testsupport::waitFor([&] { return code != 0; }));
    EXPECT_EQ(code, 2);
    EXPECT_EQ(found.OpenPosition, QPoint(1, 1));
    EXPECT_EQ(found.ClosePosition, QPoint(0, 401));
    EXPECT_EQ(dropped, 0);
}

TEST_F(EditorEvents, FindAndSelectTag)
{
    struct Case
    {
        const char *highlighter;
        const char *text;
        const char *found;    // caret after Find Tag
        const char *selected; // the text Select Tag selects
    };
    const Case cases[] = {
        {"HTML", "<ul><div class=\"a\">\n<p>x</p>\n</d|iv></ul>", "<ul><div class=\"a\">\n<p>x</p>\n</div></ul>",
         "<div class=\"a\">\n<p>x</p>\n</div>"},
        {"PHP", "<?php f($a[|1], \")\");", "<?php f($a[1|], \")\");", "[1]"},
        {"PHP", "<?php f(|\")\", 1);", "<?php f(\")\", 1|);", "(\")\", 1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EditorControl *e = document(c.highlighter, QString::fromUtf8(c.text));
        const long start = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        TEditCommands *commands = TEditCommands::Of(form->ActiveDocument());
        ASSERT_TRUE(commands->GotoMatchingBracket());
        Q_UNUSED(start);
        if (QByteArray(c.highlighter) != "HTML") {
            EXPECT_EQ(withCaret(e), QString::fromUtf8(c.found));
        }
        EXPECT_TRUE(commands->SelectToMatchingBracket());
        EXPECT_EQ(e->selectedText(), QString::fromUtf8(c.selected));
    }
}

// A double click in a comment selects the whole comment when "Select comment" is on
// (Scintilla's double-click notification, after it selected the word).
TEST_F(EditorEvents, DoubleClickSelectsComment)
{
    EditorControl *e = document("PHP", "<?php\n$a = 1; /* first\nsecond| */ $b = 2;");
    const long at = e->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS) - 2;
    e->setSelectionPositions(at - 4, at + 2); // the word Scintilla selected
    settings().setValue(Settings::chkEditorSelectComment_Checked, false);
    emit e->SCN_DOUBLECLICK(int(at), 2, 0);
    EXPECT_EQ(e->selectedText(), "second");
    settings().setValue(Settings::chkEditorSelectComment_Checked, true);
    emit e->SCN_DOUBLECLICK(int(at), 2, 0);
    EXPECT_EQ(e->selectedText(), "/* first\nsecond */");
    // Outside a comment the word stays selected.
    EXPECT_FALSE(events()->SelectCommentAt(e->positionAt(2, 12)));
}

// Ctrl+click on the string of an include opens the file it names, searched from the
// document's folder upwards; a click without Ctrl only moves the caret.
TEST_F(EditorEvents, CtrlClickOpensInclude)
{
    QDir root(dir.filePath("site"));
    root.mkpath("lib");
    root.mkpath("a/b");
    QFile lib(root.filePath("lib/util.php"));
    ASSERT_TRUE(lib.open(QIODevice::WriteOnly));
    lib.write("<?php\n");
    lib.close();
    QFile page(root.filePath("a/b/page.php"));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<?php\ninclude 'lib/util.php';\n$x = 'missing.php';\n");
    page.close();
    form->OpenFile(root.filePath("a/b/page.php"));
    ASSERT_TRUE(testsupport::waitFor([this] { return form->Documents->count() == 1; }));
    TMainChildForm *doc = form->ActiveDocument();
    EditorControl *e = doc->EditMemo;
    e->setFocus();
    const long at = e->positionAt(1, 12); // inside 'lib/util.php'
    const QPoint pixel(int(e->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0L, at)) + 2,
                       int(e->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0L, at)) + 3);
    QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::NoModifier, pixel);
    EXPECT_EQ(form->Documents->count(), 1);
    QTest::mouseClick(e->viewport(), Qt::LeftButton, Qt::ControlModifier, pixel);
    ASSERT_TRUE(testsupport::waitFor([this] { return form->Documents->count() == 2; }));
    EXPECT_EQ(form->ActiveDocument()->GetFileName(), root.filePath("lib/util.php"));

    TEditCommands *commands = TEditCommands::Of(doc);
    EXPECT_EQ(commands->IncludeTargetAt(QPoint(8, 2)),
              QDir::cleanPath(QDir::current().filePath("missing.php"))); // found nowhere
    EXPECT_EQ(commands->IncludeTargetAt(QPoint(1, 2)), ""); // "$x" is no string
}

// Enter inside a PHP doc comment continues its column of stars.
TEST_F(EditorEvents, PhpDocStar)
{
    struct Case
    {
        const char *text;
        const char *expected;
    };
    const Case cases[] = {
        {"<?php\n/** Sum.|\nfunction f() {}", "<?php\n/** Sum.\n * |\nfunction f() {}"},
        {"<?php\n/**\n * Sum.|\n */", "<?php\n/**\n * Sum.\n * |\n */"},
        {"<?php\n/* plain|", "<?php\n/* plain\n|"},
        {"<?php\n$a = 1;|", "<?php\n$a = 1;\n|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EditorControl *e = document("PHP", QString::fromUtf8(c.text));
        e->setEolMode(QsciScintilla::EolUnix);
        QTest::keyClick(e, Qt::Key_Return);
        EXPECT_EQ(withCaret(e), QString::fromUtf8(c.expected));
    }
}

// A caret that goes to the end of a large text just opened does not have the window style
// the whole text at once for the languages and the token at the caret: they wait for the
// styling done while the window idles, and then show for the caret.
TEST_F(EditorEvents, ACaretFarAheadOfTheStylingWaitsForTheIdleStyling)
{
    QString text = QStringLiteral("<?php\n");
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("$v%1 = 1; // a line\n").arg(i);
    text += QStringLiteral("$last|Name = 2;");
    EditorControl *e = document("Intelligent highlighting", text);
    QCoreApplication::processEvents();
    const long length = e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    const auto endStyled = [e] { return e->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED); };
    EXPECT_LT(endStyled(), length / 2);
    // The label is made at the first token shown.
    const auto shown = [this] {
        auto *label = form->findChild<QLabel *>(QStringLiteral("lblTokenAttribute"));
        return label ? label->text() : QStringLiteral("no label");
    };
    EXPECT_TRUE(testsupport::waitFor([&] { return shown().endsWith(QLatin1String("PHP: Variable")); }))
        << shown().toStdString();
}

// The status bar names the token at the caret; markup as "HTML: " (or "XHTML: ").
TEST_F(EditorEvents, TokenAttributeInStatusBar)
{
    struct Case
    {
        const char *highlighter;
        const char *text;
        const char *shown;
    };
    const Case cases[] = {
        {"HTML", "<d|iv>", "Tag name"},
        {"PHP", "<?php $a|b = 1;", "PHP: Variable"},
        {"CSS", "a { col|or: red; }", "Css: Property"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        document(c.highlighter, QString::fromUtf8(c.text));
        events()->ShowTokenAttribute();
        auto *label = form->findChild<QLabel *>(QStringLiteral("lblTokenAttribute"));
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->text().endsWith(QLatin1String(c.shown))) << label->text().toStdString();
        if (QByteArray(c.highlighter) == "HTML") {
            EXPECT_TRUE(label->text().startsWith(services.IsXhtmlMode() ? "XHTML: " : "HTML: "));
        }
    }
}
