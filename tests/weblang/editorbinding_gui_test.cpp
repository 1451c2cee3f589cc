#include "platform/ui/editorcontrol.h"
#include "platform/ui/editorlexer.h"
#include "weblang/ui/vmwebdocumenthighlighters.h"
#include "weblang/ui/vmwebeditorhighlighter.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include "testsupport.h"

#include <QDir>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

// The attribute name of the style at the first occurrence of `needle` (plus an offset).
QString attributeAt(EditorControl &editor, const QByteArray &text, const char *needle,
                    int offset = 0)
{
    const qsizetype at = text.indexOf(needle);
    if (at < 0)
        return QStringLiteral("<missing>");
    return editor.lexer()->description(editor.styleAt(at + offset));
}

} // namespace

// A page with markup, CSS, JavaScript and PHP is coloured by each language's own
// attributes, through the one engine; the picture is kept in the build folder.
TEST(EditorBinding, MixedPageIsHighlightedPerLanguage)
{
    TVmWebEngine engine;
    std::unique_ptr<TVmWebBase> adapter = vmWebCreateAdapter("php");
    ASSERT_TRUE(adapter);
    adapter->SetEngine(&engine);
    TVmWebEditorHighlighter highlighter(adapter.get());

    const QByteArray text = testsupport::readFile(testsupport::fixture("weblang/editor/mixed.php"));
    ASSERT_FALSE(text.isEmpty());
    EditorControl editor;
    editor.resize(900, 620);
    editor.setHighlighter(&highlighter);
    editor.setAllText(QString::fromUtf8(text));
    editor.styleAll();

    EXPECT_EQ(attributeAt(editor, text, "<title>", 1), "ML: Tag name");
    EXPECT_TRUE(attributeAt(editor, text, "color: #333").startsWith("Css:"));
    EXPECT_TRUE(attributeAt(editor, text, "function greet").startsWith("Es:"));
    EXPECT_TRUE(attributeAt(editor, text, "$who =").startsWith("PHP:"));
    EXPECT_TRUE(attributeAt(editor, text, "echo").startsWith("PHP:"));
    EXPECT_EQ(attributeAt(editor, text, "Caf&eacute;"), "ML: Text");

    // Every line's state is the adapter's range word: rescanning from the stored word
    // of the line before gives the same state at the end of the line.
    for (int line = 1; line < editor.lineCount(); ++line) {
        adapter->SetRange(editor.lineRange(line - 1));
        const QByteArray bytes = editor.lineUtf8(line);
        adapter->SetLine(std::string_view(bytes.constData(), size_t(bytes.size())), line);
        while (!adapter->GetEol())
            adapter->Next();
        EXPECT_EQ(adapter->GetRange(), editor.lineRange(line)) << "line " << line;
    }

    editor.show();
    const QPixmap shot = editor.grab();
    const QString dir = QStringLiteral(VELMORA_BINARY_DIR "/artifacts");
    QDir().mkpath(dir);
    EXPECT_TRUE(shot.save(dir + QStringLiteral("/mixed-highlighting.png")));
}

// The highlighters the documents get by menu item colour their language: a PHP file
// under "PHP" and a page under "Intelligent highlighting" show PHP keywords as such.
TEST(EditorBinding, DocumentHighlightersScanThroughTheirEngine)
{
    TVmWebDocumentHighlighters highlighters;
    EXPECT_EQ(highlighters.get(QStringLiteral("Perl")), nullptr);
    struct Row
    {
        const char *item;
        QByteArray text;
        const char *needle;
        const char *prefix;
    };
    const Row rows[] = {
        {"Intelligent highlighting", "<p>x</p>\n<?php echo $a; ?>\n", "echo", "PHP:"},
        {"PHP", "<?php\nfunction f() { return 1; }\n", "return", "PHP:"},
        {"CSS", "a { color: red; }\n", "color", "Css:"},
        {"JavaScript", "var x = 1;\n", "var", "Es:"},
        {"HTML", "<b>bold</b>\n", "b>", "ML:"},
    };
    for (const Row &r : rows) {
        EditorControl editor;
        editor.setHighlighter(highlighters.get(QString::fromLatin1(r.item)));
        ASSERT_NE(editor.highlighterLexer(), nullptr) << r.item;
        editor.setAllText(QString::fromUtf8(r.text));
        editor.styleAll();
        EXPECT_TRUE(attributeAt(editor, r.text, r.needle).startsWith(QLatin1String(r.prefix)))
            << r.item << ": " << qPrintable(attributeAt(editor, r.text, r.needle));
    }
    // One adapter per item, shared by every editor that shows it.
    EXPECT_EQ(highlighters.get(QStringLiteral("PHP")), highlighters.get(QStringLiteral("PHP")));
}

// Editing inside a heredoc scans the edited line again from its stored state: the label
// is read at the heredoc's opener, so a body line whose text has the label's checksum
// (CRC-8 of "LUA" and of "t" agree) stays text. A second editor on the same adapter,
// styled in between, holds a heredoc that really ends at "t".
TEST(EditorBinding, HeredocBodyStaysTextWhenALineIsRescanned)
{
    ASSERT_EQ(TVmWebEngine::LabelCrc8("LUA"), TVmWebEngine::LabelCrc8("t"));
    TVmWebEngine engine;
    std::unique_ptr<TVmWebBase> adapter = vmWebCreateAdapter("php");
    ASSERT_TRUE(adapter);
    adapter->SetEngine(&engine);
    adapter->Options()->SetPhpVersion(spvPhp8);
    TVmWebEditorHighlighter highlighter(adapter.get());
    EditorControl editor;
    EditorControl other;
    editor.setHighlighter(&highlighter);
    other.setHighlighter(&highlighter);
    other.setAllText(QStringLiteral("<?php\n$b = <<<t\nx\nt;\necho 2;\n"));
    editor.setAllText(
        QStringLiteral("<?php\n$a = <<<LUA\nlocal x = {}\nt = 1\nreturn t\nLUA;\necho 1;\n"));
    other.styleAll();
    editor.styleAll();

    auto check = [&](const char *when) {
        const QByteArray text = editor.allText().toUtf8();
        const QString body = attributeAt(editor, text, "local ");
        EXPECT_EQ(attributeAt(editor, text, "t = 1"), body) << when;
        EXPECT_EQ(attributeAt(editor, text, "return t"), body) << when;
        EXPECT_NE(attributeAt(editor, text, "echo 1"), body) << when;
        const QByteArray otherText = other.allText().toUtf8();
        EXPECT_NE(attributeAt(other, otherText, "echo 2"), body) << when;
    };
    check("first styling");

    // The edited line and those after it are scanned again, the other editor between.
    const struct
    {
        int line;
        const char *text;
    } edits[] = {{3, "t = 12"}, {4, "return t + 1"}, {2, "local y = {}"}};
    for (const auto &e : edits) {
        editor.setLineText(e.line, QString::fromLatin1(e.text));
        other.setLineText(2, QStringLiteral("y"));
        other.styleAll();
        editor.styleAll();
        check(e.text);
    }
}
