/*
 * Parses PHP and HTML text directly, without a code manager or editor, and checks the model the
 * parser leaves in a file container: classes, functions, types, scopes and descriptions.
 * Containers and parser share one item manager, whose ItemCount shows whether items are released.
 * Most tests go through the ParseText fixture, which parses into the same container again and
 * again; items found earlier must not be used after the next parse. Where two ways of parsing
 * should agree, the test compares text dumps of both models.
 */
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codemodeldump.h"
#include "codeinsight/codeparser.h"
#include "parserfixtures.h"
#include "qtprint.h"
#include "testsupport.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebtokenizer.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(CodeParser, PhpFixturesGiveTheirExpectedModel)
{
    checkParserFixtures({QStringLiteral("*.php")});
}

// A file no editor shows is parsed without its methods' locals, which are dropped after the
// parse anyway: what stays is the same as from a full parse.
TEST(CodeParser, ParseWithoutLocalsKeepsTheSameModel)
{
    const QDir dir(testsupport::fixture(QStringLiteral("codeinsight/parser")));
    const QStringList files =
        dir.entryList({QStringLiteral("*.php"), QStringLiteral("*.html")}, QDir::Files);
    // Without this check a wrong folder would give no files, and the loop below would pass without
    // testing anything.
    ASSERT_FALSE(files.isEmpty());
    TCodeItemManager manager;
    TCodeParser parser(&manager);
    for (const QString &name : files) {
        const TVmWebStringLines lines =
            TVmWebStringLines::FromText(testsupport::readFile(dir.filePath(name)));
        QStringList dumps;
        // The full parse comes first, so dumps.at(0) is the reference and dumps.at(1) the parse
        // without locals.
        for (const bool keep : {true, false}) {
            // Each pass fills a container of its own, which is destroyed before the next begins,
            // so no items carry over from one parse to the other.
            TCodeFileContainer file(&manager);
            parser.KeepLocals = keep;
            parser.Parse(lines, &file, TCodeParser::StartMarkup);
            // Called in both passes. It removes the locals which the full parse has collected,
            // leaving the two models comparable.
            file.DropLocals();
            dumps << DumpCodeFile(&file, true).join(QLatin1Char('\n'));
        }
        EXPECT_EQ(dumps.at(1), dumps.at(0)) << name.toStdString();
        // Two empty dumps would be equal as well, so the reference must hold something.
        EXPECT_FALSE(dumps.at(0).isEmpty()) << name.toStdString();
    }
    // By now the containers are gone, and with them every item they registered; any other count
    // would mean that items outlive their file.
    EXPECT_EQ(manager.ItemCount, 0);
}

// Keeps one parser and one file container for the whole test. Manager is declared first because
// the other two point to it, so it is built before them and destroyed after them.
class ParseText : public ::testing::Test
{
protected:
    TCodeItemManager Manager;
    TCodeParser Parser{&Manager};
    TCodeFileContainer File{&Manager};

    // Parses text into File, replacing the previous model, and returns its PHP part. That pointer
    // is null if the text yields no PHP part, and it belongs to File.
    TCodePhpFileContainer *php(const QByteArray &text, int start = TCodeParser::StartMarkup)
    {
        Parser.Parse(TVmWebStringLines::FromText(text), &File, start);
        return File.Php;
    }
    // Accepts a null container and a list the container does not have, answering null for both, so
    // a failed step shows up as a missing item in the check. The index is read only after Find has
    // succeeded.
    static TCodeItem *find(const TCodeContainerBase *c, int list, const QByteArray &name)
    {
        int index;
        const TCodeItemSortedList *l = c ? c->GetList(list) : nullptr;
        return l && l->Find(name, index) ? l->GetItem(index) : nullptr;
    }
};

TEST_F(ParseText, ClassHeadConstructorChainAndDefaults)
{
    TCodePhpFileContainer *p = php("<?php class A extends B implements I, J { public function "
                                   "__construct($x = array(1, 2)) {} function A() {} }");
    TCodeItem *a = find(p, cplClasses, "A");
    ASSERT_NE(a, nullptr);
    auto *members = static_cast<TCodePhpClassContainer *>(a->Class.Members);
    EXPECT_EQ(members->ParentName, "B");
    ASSERT_NE(members->Heritage, nullptr);
    EXPECT_EQ(*members->Heritage, (QStringList{"I", "J"}));
    // Both constructor forms are kept in a chain: __construct comes first, and the method named
    // like the class, A, follows as its Next.
    ASSERT_NE(members->Constructor, nullptr);
    EXPECT_EQ(members->Constructor->Name, "__construct");
    ASSERT_NE(members->Constructor->Next, nullptr);
    EXPECT_EQ(members->Constructor->Next->Name, "A");
    TCodeItem *x = members->Constructor->Function.FirstParam;
    EXPECT_TRUE(x->Param.Optional);
    // The default value is put together from its tokens and not copied from the source: "array(1,
    // 2)" comes back without the blank.
    EXPECT_EQ(x->defaultValue(), "array(1,2)");
    EXPECT_EQ(x->Param.OwnerFunction, members->Constructor);
    EXPECT_EQ(members->Constructor->Function.OwnerClass, members);
}

TEST_F(ParseText, DocCommentTypes)
{
    struct Case
    {
        QByteArray source;
        QByteArray name;
        QByteArray type;
        QString description;
    };
    // The type is the first word after the tag, taken whole, so "\Ns\Made|null" keeps its bar and
    // its leading backslash. The description drops the stars and joins its lines with a carriage
    // return and a line feed.
    const Case cases[] = {
        {"<?php\n/**\n * @return Foo\n */\nfunction f() {}", "f", "Foo", "@return Foo"},
        {"<?php\n/** @return Foo */\nfunction f() {}", "f", "Foo", "@return Foo"},
        {"<?php\n/**\n * Makes one.\n * @return \\Ns\\Made|null the result\n */\n"
         "function f() {}",
         "f", "\\Ns\\Made|null", "Makes one.\r\n@return \\Ns\\Made|null the result"},
    };
    for (const Case &c : cases) {
        TCodeItem *f = find(php(c.source), cplFunctions, c.name);
        ASSERT_NE(f, nullptr) << c.source.constData();
        EXPECT_EQ(f->TypeName, c.type) << c.source.constData();
        EXPECT_EQ(GetCodeItemDescription(f), c.description) << c.source.constData();
    }
    TCodePhpFileContainer *p = php("<?php class A {\n/**\n * @var self\n */\npublic $p;\n"
                                   "/**\n * @param int $a\n * @param Bar $b\n */\n"
                                   "function m($a, Baz $b, $c) {} }");
    auto *members = find(p, cplClasses, "A")->Class.Members;
    // "self" in a doc comment is replaced by the class around it, here A.
    EXPECT_EQ(find(members, cplVariables, "p")->TypeName, "A");
    // Parameters hang together through Next in the order they are written. $a has no hint and
    // takes int from its comment; $c has neither and stays empty.
    TCodeItem *a = find(members, cplFunctions, "m")->Function.FirstParam;
    EXPECT_EQ(a->TypeName, "int");
    EXPECT_EQ(a->Next->TypeName, "Baz"); // a type hint beats the comment
    EXPECT_EQ(a->Next->Next->TypeName, "");
}

// Doc comments are read as UTF-8 bytes: what the description gives back is the comment
// decoded piece by piece and trimmed as text, Unicode blanks and broken sequences included.
TEST_F(ParseText, DocCommentTextsDecodeAndTrimAsText)
{
    QByteArray lines;
    QString joined;
    for (int i = 0; i < 60; ++i) {
        const QByteArray line = "Line " + QByteArray::number(i) + " of a long description.";
        lines += " * " + line + "\n";
        // Builds the expected description beside the comment: the same lines without stars, with
        // separators between them but none before the first.
        joined += (i ? QStringLiteral("\r\n") : QString()) + QString::fromUtf8(line);
    }
    struct Case
    {
        const char *what;
        QByteArray comment;
        QString description;
    };
    // Some literals are cut in two because a hexadecimal escape in C++ takes in every hex digit
    // that follows: "\xA0B" would be read as one escape. In the cut sequence case the three bytes
    // would form one character if joined, but each line is decoded by itself, so both halves turn
    // into replacement characters.
    const Case cases[] = {
        {"Unicode blanks at the ends", "/**\n * \xC2\xA0Text\xE2\x80\x83\n */",
         QStringLiteral("Text")},
        {"a blank inside stays",
         "/** A\xC2\xA0"
         "B */",
         QStringLiteral("A\u00A0B")},
        {"a byte that is no UTF-8",
         "/** Bad \xFF"
         " byte */",
         QStringLiteral("Bad \uFFFD byte")},
        {"a cut sequence at a line end", "/**\n * Cut \xE2\x82\n * \xAC here\n */",
         QString::fromUtf8("Cut \xE2\x82") + QStringLiteral("\r\n") +
             QString::fromUtf8("\xAC here")},
        {"letters beside a tag",
         "/**\n * Gr\xC3\xB6\xC3\x9F"
         "e\n * @param int $a Ma\xC3\x9F\n */",
         QStringLiteral("Gr\u00F6\u00DFe\r\n@param int $a Ma\u00DF")},
        {"many lines", "/**\n" + lines + " */", joined},
        {"a longer text", "/**\n" + lines + lines + lines + " */",
         joined + QStringLiteral("\r\n") + joined + QStringLiteral("\r\n") + joined},
    };
    for (const Case &c : cases) {
        TCodeItem *f = find(php("<?php\n" + c.comment + "\nfunction f() {}"), cplFunctions, "f");
        ASSERT_NE(f, nullptr) << c.what;
        EXPECT_EQ(GetCodeItemDescription(f), c.description) << c.what;
    }
}

TEST_F(ParseText, UnclosedFilesAndScopesKeepWhatWasFound)
{
    // The body of a is never closed, so everything behind it, b and C included, belongs to its
    // scope and has to be looked for in its locals.
    TCodePhpFileContainer *p = php("<?php\nfunction a() {\n  $x = 1;\nfunction b() {}\n"
                                   "class C { function m() {\n");
    EXPECT_NE(find(p, cplFunctions, "a"), nullptr);
    // b stands inside a's body: braces decide scopes.
    TCodeItem *a = find(p, cplFunctions, "a");
    EXPECT_NE(find(a->Function.Locals, cplFunctions, "b"), nullptr);
    EXPECT_NE(find(a->Function.Locals, cplClasses, "C"), nullptr);

    // Closing braces with nothing to close are passed over, and the class behind them is still
    // found. The new parse also replaces the model that a pointed into.
    p = php("<?php } } class D {}");
    EXPECT_NE(find(p, cplClasses, "D"), nullptr);
    // Parsing again starts afresh.
    EXPECT_EQ(find(p, cplFunctions, "a"), nullptr);
}

TEST_F(ParseText, ScopeRangesFeedTheContainerStack)
{
    TCodePhpFileContainer *p = php("<?php\nclass K\n{\n    function m()\n    {\n        $v = 1;\n"
                                   "    }\n}\n");
    auto *members = find(p, cplClasses, "K")->Class.Members;
    EXPECT_EQ(members->StartY, 3);
    EXPECT_EQ(members->StartX, 1);
    EXPECT_EQ(members->EndY, 8);
    EXPECT_EQ(members->EndX, 0);
    EXPECT_EQ(p->GetContainerStack(1, 3).size(), 1);
    EXPECT_EQ(p->GetContainerStack(2, 3).size(), 2);
    EXPECT_EQ(p->GetContainerStack(9, 6).size(), 3);
    EXPECT_EQ(p->GetContainerStack(1, 8).size(), 1);
}

// A method's "self", "parent", "$this" and its parameters as variables are made when its
// scope is first looked into, once, for that method only: a file of many thousands of
// methods keeps them for the few looked into.
TEST_F(ParseText, ImplicitLocalsAreMadeWhenTheScopeIsFirstLookedInto)
{
    TCodePhpFileContainer *p =
        php("<?php\nclass K extends Base\n{\n"
            "    function m(int $a, &$b)\n    {\n        $v = 1;\n    }\n"
            "    function other($c) { }\n}\nfunction plain($d)\n{\n    return $d;\n}\n");
    auto *members = find(p, cplClasses, "K")->Class.Members;
    const TCodePhpFunctionContainer *m = find(members, cplFunctions, "m")->Function.Locals;
    const TCodePhpFunctionContainer *other = find(members, cplFunctions, "other")->Function.Locals;
    const TCodePhpFunctionContainer *plain = find(p, cplFunctions, "plain")->Function.Locals;
    // Lists the items as "name:type", with nothing behind the colon for an unknown type. Reading
    // the lists this way does not create the implicit items, as the checks before the first stack
    // request show.
    const auto names = [](const TCodeContainerBase *c, int list) {
        QStringList out;
        for (const TCodeItem *item : c->Items(list))
            out << QString::fromUtf8(item->Name + ":" + item->TypeName);
        return out;
    };
    for (const TCodePhpFunctionContainer *f : {m, other, plain}) {
        EXPECT_TRUE(names(f, cplParams).isEmpty());
        EXPECT_TRUE(names(f, cplClasses).isEmpty());
    }
    EXPECT_EQ(names(m, cplVariables), QStringList{"v:"});
    // Taken after the parse and before any scope is looked into, as the base for counting what the
    // lookups add.
    const int parsed = Manager.ItemCount;

    // Asked for twice at a place in m: made once, with the same model the parse made.
    for (int round = 0; round < 2; ++round) {
        const TCodePhpContainerStack stack = p->GetContainerStack(9, 6);
        ASSERT_EQ(stack.size(), 3);
        EXPECT_EQ(stack.last(), m);
    }
    EXPECT_EQ(names(m, cplParams), (QStringList{"a:int", "b:", "this:K"}));
    EXPECT_EQ(names(m, cplClasses), (QStringList{"parent:Base", "self:K"}));
    EXPECT_EQ(names(m, cplVariables), QStringList{"v:"});
    EXPECT_EQ(find(m, cplParams, "this")->Y, 2);
    EXPECT_EQ(find(m, cplParams, "a")->OwnerFile, &File);
    // Five items are new: a, b and this among the parameters, parent and self among the classes.
    // The second round adds none, and the method called other is still untouched.
    EXPECT_EQ(Manager.ItemCount, parsed + 5);
    EXPECT_TRUE(names(other, cplParams).isEmpty());

    // A function outside a class: its parameters only.
    EXPECT_EQ(p->GetContainerStack(5, 12).last(), plain);
    EXPECT_EQ(names(plain, cplParams), QStringList{"d:"});
    EXPECT_TRUE(names(plain, cplClasses).isEmpty());
}

// PHP reads its keywords in any case: the scan acts on each of them written in capitals
// as it does on the same word in small letters.
TEST_F(ParseText, KeywordsInCapitalsDeclareTheSame)
{
    const QByteArray text = "<?php\n"
                            "namespace App\\Models;\n"
                            "use Other\\Thing;\n"
                            "include_once 'a.php'; include 'b.php';\n"
                            "require 'c.php'; require_once 'd.php';\n"
                            "abstract class Base implements Thing {\n"
                            "    const LIMIT = 3;\n"
                            "    public static $count = 0;\n"
                            "    var $old;\n"
                            "    protected readonly $id;\n"
                            "    use Named;\n"
                            "    final public function make($x) {\n"
                            "        foreach ($this->items as $item) {}\n"
                            "        return new Base() instanceof Base;\n"
                            "    }\n"
                            "    private function hidden() { try {} catch (Exception $e) {} }\n"
                            "}\n"
                            "interface Shape { public function area(); }\n"
                            "trait Named { public $name; }\n"
                            "enum Suit { case Hearts; case Spades; }\n"
                            "function helper($a) { global $g; static $cache; $v = new Base(); }\n";
    // Matches the small-letter words alone, and no name declared in the text equals one of them,
    // so names keep their case and the two models can be compared word for word.
    static const QRegularExpression keyword(QStringLiteral(
        "\\b(namespace|use|include_once|include|require_once|require|abstract|class|const|"
        "public|static|var|protected|readonly|final|function|foreach|new|instanceof|private|"
        "catch|interface|trait|enum|case|global)\\b"));
    QString capitals = QString::fromUtf8(text);
    for (qsizetype at = 0;;) {
        const QRegularExpressionMatch m = keyword.match(capitals, at);
        if (!m.hasMatch())
            break;
        capitals.replace(m.capturedStart(), m.capturedLength(), m.captured().toUpper());
        // The capitals are as long as the word they replace, so the end of the match is still the
        // right place to go on from.
        at = m.capturedEnd();
    }
    // Makes sure that the replacement took place; with two equal sources the comparison below
    // would prove nothing.
    ASSERT_TRUE(capitals.contains(QLatin1String("ABSTRACT CLASS Base")));

    QStringList dumps;
    for (const QByteArray &source : {text, capitals.toUtf8()}) {
        TCodeFileContainer file(&Manager);
        Parser.Parse(TVmWebStringLines::FromText(source), &file, TCodeParser::StartMarkup);
        dumps << DumpCodeFile(&file, true).join(QLatin1Char('\n'));
    }
    EXPECT_EQ(dumps.at(1), dumps.at(0));
    // Equal dumps could both lack the same item, so the declarations are also looked for by name.
    // Traits and enums are listed as classes, and an enum case as a constant.
    for (const char *declared :
         {"class App\\Models\\Base abstract", "interface App\\Models\\Shape",
          "class App\\Models\\Named", "class App\\Models\\Suit", "const LIMIT", "function make(x)",
          "helper(a)", "variable count", "variable old", "variable id", "variable g [global]",
          "const Hearts", "include d.php require_once"})
        EXPECT_TRUE(dumps.at(0).contains(QLatin1String(declared))) << declared << "\n"
                                                                   << dumps.at(0).toStdString();
}

TEST_F(ParseText, PlainPhpStartAndTheExternalHighlighter)
{
    // With StartPhp the text is PHP from its first character and needs no opening tag.
    Parser.Parse(TVmWebStringLines::FromText("function f($a) { $b = 1; }"), &File,
                 TCodeParser::StartPhp);
    ASSERT_NE(File.Php, nullptr);
    EXPECT_NE(find(File.Php, cplFunctions, "f"), nullptr);

    // Declared before the highlighter that points to it, so it is destroyed after it.
    TVmWebEngine engine;
    TVmWebHtmlSyn external;
    external.SetEngine(&engine);
    // From here on, the parser works with a highlighter the test owns; the class inside the markup
    // must be found just the same.
    Parser.ExternalHighlighter = &external;
    Parser.Parse(TVmWebStringLines::FromText("<p><?php class Q {} ?></p>"), &File,
                 TCodeParser::StartMarkup);
    ASSERT_NE(File.Php, nullptr);
    EXPECT_NE(find(File.Php, cplClasses, "Q"), nullptr);
    // Parsing no lines at all clears the file: its PHP part becomes null and the items of the
    // earlier parses are released, which brings the count back to 0.
    Parser.Parse(TVmWebStringLines(), &File, TCodeParser::StartMarkup);
    EXPECT_EQ(File.Php, nullptr);
    EXPECT_EQ(Manager.ItemCount, 0);
}

} // namespace
