/*
 * Pins the PHP formatter to exact output texts, and then checks its options, the XML document that
 * stores option profiles, and the profile operations of the settings dialog without opening a
 * window. Formatter cases run through a few helpers: a source is split into lines, an edit
 * function changes the default options, and the result is compared byte for byte. Most tables
 * start from the same compact settings and change one or two options on top, so a case shows the
 * effect of those options alone. The profile tests build small XML documents in memory, load
 * options from them and look at the document again, because loading and editing change it. Tests
 * that touch files use temporary folders, and one needs xmllint installed.
 */
#include "codeinsight/beautifier/codeformatoptions.h"
#include "codeinsight/beautifier/codeformatprofileeditor.h"
#include "codeinsight/beautifier/codeformatprofiles.h"
#include "codeinsight/beautifier/vmwebcodeformat.h"
#include "codeinsight/codeitem.h"
#include "qtprint.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace {

using OptionEdit = std::function<void(TCodeFormatOptions &)>;

// Lines of a text split at "\n"; a final "\n" leaves an empty last line, as an editor has.
QByteArrayList splitLines(const QByteArray &text)
{
    return text.split('\n');
}

// Both parts matter: a failed run still hands back a text, which has to be the source, so the text
// alone does not tell success from failure.
struct FormatResult
{
    bool ok = false;
    QByteArray text;
};

// Each call uses a fresh formatter with default options. The edit has to run before Format, and an
// empty edit leaves the defaults. The line break defaults to LF here, whereas the formatter's own
// default is CR LF.
FormatResult formatWith(const QByteArray &source, const OptionEdit &edit = {},
                        const QByteArray &lineBreak = "\n")
{
    TVmWebCodeFormat f;
    f.LineBreak = lineBreak;
    if (edit)
        edit(f.Options);
    FormatResult r;
    r.ok = f.Format(splitLines(source), r.text);
    return r;
}

QByteArray format(const QByteArray &source, const OptionEdit &edit = {})
{
    const FormatResult r = formatWith(source, edit);
    // An EXPECT, because the ASSERT macros cannot be used in a function that returns a value.
    // After a failure the text is still returned, so the caller's comparison usually fails as
    // well.
    EXPECT_TRUE(r.ok) << source.constData();
    return r.text;
}

// The values the main window starts with until a profile is loaded: tags kept on the
// statement's line, braces after their header.
void compact(TCodeFormatOptions &o)
{
    // -1 leaves the breaks next to the tags as they are written: "<?php echo 1; ?>" stays on one
    // line, and a tag on its own line stays there. 0 joins, and 2 makes two breaks, which shows as
    // one empty line.
    o.NewLineAfterPhpStart = -1;
    o.NewLineBeforePhpEnd = -1;
    // This concerns braces of statements such as if and while. Braces of classes and functions
    // still go on their own line until OneTrueBrace is switched off too.
    o.AddNewLineBeforeBrace = false;
}

struct LayoutCase
{
    const char *name;
    QByteArray source;
    QByteArray expected;
    OptionEdit edit;
};

void checkLayouts(const std::vector<LayoutCase> &cases)
{
    // EXPECT instead of ASSERT, so one wrong case does not hide the ones after it. The name in the
    // message is the only hint at which row failed.
    for (const LayoutCase &c : cases) {
        const FormatResult r = formatWith(c.source, c.edit);
        EXPECT_TRUE(r.ok) << c.name;
        EXPECT_EQ(r.text, c.expected) << c.name << "\n--- got:\n" << r.text.constData();
    }
}

TEST(CodeFormatEngine, TheElevenLineClassComesOutByteForByte)
{
    // The source has LF breaks and no indentation, so every CR LF, blank and empty line in the
    // expected text comes from the formatter's defaults.
    const QByteArray source = "<?php\nclass A {\nfunction f($x) {\nif ($x) {\nreturn 1;\n"
                              "} else {\nreturn 2;\n}\n}\n}\n?>";
    // The empty lines inside the tags come from two breaks after the opening and before the
    // closing tag. The default puts braces on their own line, yet "else" stays behind the closing
    // brace, since that is a separate option.
    const QByteArray expected = "<?php\r\n"
                                "\r\n"
                                "class A\r\n"
                                "{\r\n"
                                "    function f($x)\r\n"
                                "    {\r\n"
                                "        if ($x)\r\n"
                                "        {\r\n"
                                "            return 1;\r\n"
                                "        } else\r\n"
                                "        {\r\n"
                                "            return 2;\r\n"
                                "        }\r\n"
                                "    }\r\n"
                                "}\r\n"
                                "\r\n"
                                "?>";
    TVmWebCodeFormat f; // the defaults: CR LF breaks and the option defaults
    QByteArray text;
    QByteArrayList lines = source.split('\n');
    ASSERT_TRUE(f.Format(lines, text));
    EXPECT_EQ(text, expected) << text.constData();
}

TEST(CodeFormatEngine, TextOutsidePhpAndEmptyInputs)
{
    TVmWebCodeFormat f;
    // The text starts out filled to show that an empty input succeeds and clears it, and does not
    // merely leave it alone.
    QByteArray text = "x";
    EXPECT_TRUE(f.Format({}, text));
    EXPECT_TRUE(text.isEmpty());
    // Markup, style and script are copied; every line break is the one asked for.
    const QByteArrayList html = {"<html>", "<style> p{color:red} </style>",
                                 "<script>if(a){b()}</script>", "  </html>"};
    ASSERT_TRUE(f.Format(html, text));
    EXPECT_EQ(text, html.join("\r\n"));
    // The same formatter is used again: changing the line break between two runs is enough,
    // nothing else has to be reset.
    f.LineBreak = "\n";
    ASSERT_TRUE(f.Format(html, text));
    EXPECT_EQ(text, html.join("\n"));
}

TEST(CodeFormatEngine, TagsAndEmptyLines)
{
    // The limit counts empty lines, not breaks. The source has four breaks between the statements,
    // which is three empty lines; limit 2 leaves three breaks, limit 0 leaves one, and -1 leaves
    // all four. In the template rows the markup between blocks keeps its place, and the tags of
    // nested blocks are not indented.
    checkLayouts({
        {"one line stays", "<?php echo 1; ?>", "<?php echo 1; ?>", compact},
        {"two breaks each side", "<?php echo 1; ?>", "<?php\n\necho 1;\n\n?>",
         [](TCodeFormatOptions &o) { o.NewLineAfterPhpStart = o.NewLineBeforePhpEnd = 2; }},
        {"empty block", "<?php ?>", "<?php\n\n?>",
         [](TCodeFormatOptions &o) {
             // An empty block has one gap that both options speak about. Two breaks after the
             // opening tag and none before the closing tag give two breaks in total.
             o.NewLineAfterPhpStart = 2;
             o.NewLineBeforePhpEnd = 0;
         }},
        {"three empty lines, limit 2", "<?php\n$a = 1;\n\n\n\n$b = 2;\n",
         "<?php\n$a = 1;\n\n\n$b = 2;\n", compact},
        {"three empty lines, limit 0", "<?php\n$a = 1;\n\n\n\n$b = 2;\n",
         "<?php\n$a = 1;\n$b = 2;\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             o.MaxEmpytLines = 0;
         }},
        {"three empty lines, no limit", "<?php\n$a = 1;\n\n\n\n$b = 2;\n",
         "<?php\n$a = 1;\n\n\n\n$b = 2;\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             o.MaxEmpytLines = -1;
         }},
        {"markup between blocks carries the statement",
         "<?php if ($a): ?>\n<b>x</b>\n<?php endif; ?>",
         "<?php if ($a): ?>\n<b>x</b>\n<?php endif; ?>", compact},
        {"template blocks keep their levels",
         "<?php if ($a): ?>\n<?php foreach ($b as $c): ?>\nx\n<?php endforeach; ?>\n"
         "<?php else: ?>\ny\n<?php endif; ?>\n<?php\n$d = 1;\n?>",
         "<?php if ($a): ?>\n<?php foreach ($b as $c): ?>\nx\n<?php endforeach; ?>\n"
         "<?php else: ?>\ny\n<?php endif; ?>\n<?php\n$d = 1;\n?>",
         compact},
        {"line comment before the closing tag", "<?php\n// c\n?>", "<?php\n// c ?>",
         [](TCodeFormatOptions &o) {
             o.NewLineAfterPhpStart = -1;
             // 0 pulls the closing tag up to the comment's line. The meaning holds because PHP
             // ends a line comment at a closing tag.
             o.NewLineBeforePhpEnd = 0;
         }},
        {"echo tag block", "<p><?php echo $x?></p>", "<p><?php echo $x ?></p>",
         [](TCodeFormatOptions &o) { compact(o); }},
    });
}

TEST(CodeFormatEngine, SpacingOfOperatorsAndCalls)
{
    // A minus counts as unary only after a symbol: in "$a=-1" it follows "=", so it hugs the
    // number. After a keyword such as return it gets blanks on both sides, which changes the look
    // but not the value. Blanks inside empty parentheses, around arrows and after casts are
    // removed even when the source has them.
    checkLayouts({
        {"unary minus after a symbol", "<?php\n$a=-1;\n", "<?php\n$a = -1;\n", compact},
        {"minus after a keyword is binary", "<?php\nreturn -1;\n", "<?php\nreturn - 1;\n", compact},
        {"binary minus", "<?php\n$b=$a-1;\n", "<?php\n$b = $a - 1;\n", compact},
        {"empty call", "<?php\nfoo( );\n", "<?php\nfoo();\n", compact},
        {"array keyword", "<?php\n$a = array (1);\n", "<?php\n$a = array(1);\n", compact},
        {"isset", "<?php\nif (isset ($a)) x();\n", "<?php\nif (isset($a))\n    x();\n", compact},
        {"if blank", "<?php\nif($a) x();\n", "<?php\nif ($a)\n    x();\n", compact},
        {"if without blank", "<?php\nif ($a) x();\n", "<?php\nif($a)\n    x();\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // The option also takes away a blank the source already has, so it sets the spacing
             // and does not just refrain from adding one.
             o.SpaceAfterIf = false;
         }},
        {"arrows and static access", "<?php\n$a -> b ?-> c; A :: $d;\n",
         "<?php\n$a->b?->c;\nA::$d;\n", compact},
        {"ternary and concatenation", "<?php\n$a=$b?$c:$d.'x';\n",
         "<?php\n$a = $b ? $c : $d . 'x';\n", compact},
        {"commas", "<?php\nf($a,$b , $c);\n", "<?php\nf($a, $b, $c);\n", compact},
        {"reference and not", "<?php\n$a = &$b; $c = ! $d;\n", "<?php\n$a = &$b;\n$c = !$d;\n",
         compact},
        {"casts stay closed", "<?php\n$a = (string) $b . (ARRAY)$c;\n",
         "<?php\n$a = (string)$b . (array)$c;\n", compact},
        {"namespace names", "<?php\nuse Foo\\Bar;\nnew \\A\\B();\n",
         "<?php\nuse Foo\\Bar;\nnew \\A\\B();\n", compact},
    });
}

// Tokens that would run together into another token keep a blank between them.
TEST(CodeFormatEngine, NoTwoTokensAreJoinedIntoAnother)
{
    const auto noPeriodBlanks = [](TCodeFormatOptions &o) {
        compact(o);
        // Without blanks around the period, "$x . 1" must not become "$x.1", where PHP reads ".1"
        // as a number. One blank stays behind the period. In "1 . 2" both stay, since "1." is a
        // number as well.
        o.SpaceAroundPeriod = false;
    };
    // Two minus signs closed up would turn into a decrement, so the blank between them stays. The
    // last row shows the other side: where the source already has no blank, none is added.
    checkLayouts({
        {"variable dot number", "<?php\n$y = $x . 1;\n", "<?php\n$y = $x. 1;\n", noPeriodBlanks},
        {"number dot number", "<?php\n$y = 1 . 2;\n", "<?php\n$y = 1 . 2;\n", noPeriodBlanks},
        {"dot string", "<?php\n$y = $x . 'a';\n", "<?php\n$y = $x.'a';\n", noPeriodBlanks},
        {"two minus signs", "<?php\n$y = - -$x;\n", "<?php\n$y = - -$x;\n", compact},
        {"two plus signs", "<?php\n$y = + +$x;\n", "<?php\n$y = + + $x;\n", compact},
        {"minus and decrement", "<?php\n$y = - --$x;\n", "<?php\n$y = - --$x;\n", compact},
        {"tight source stays tight", "<?php\n$y=$x.1.5;\n", "<?php\n$y = $x.1.5;\n",
         noPeriodBlanks},
    });
}

TEST(CodeFormatEngine, KeywordCaseAndNames)
{
    // Words such as LIST, EMPTY and DEFAULT are keywords in one place and names in another. Behind
    // "::", "->", "?->", const and function they are names, and lowering a constant's name would
    // make it a different constant, because PHP constants are case sensitive.
    checkLayouts({
        {"keywords lowered", "<?php\nIF ($a) ECHO TRUE;\n", "<?php\nif ($a)\n    echo true;\n",
         compact},
        {"names after :: keep their case", "<?php\n$a = Foo::DEFAULT;\n",
         "<?php\n$a = Foo::DEFAULT;\n", compact},
        {"methods after -> keep their case", "<?php\n$a->List(); $a?->Print();\n",
         "<?php\n$a->List();\n$a?->Print();\n", compact},
        {"names after const and function keep their case",
         "<?php\nclass A { CONST EMPTY = 1; FUNCTION List() {} }\n",
         "<?php\nclass A {\n    const EMPTY = 1;\n    function List() {\n    }\n}\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // With this off, the braces of the class and of the method stay on their header
             // lines, and an empty body still gets its closing brace on a line of its own.
             o.OneTrueBrace = false;
         }},
        {"lowering off", "<?php\nECHO 1;\n", "<?php\nECHO 1;\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // Only the case is left alone here; the layout rules still apply.
             o.LowerCaseKeywords = false;
         }},
        // Magic constants are constants: their case stays.
        {"magic constants keep their case",
         "<?php\nrequire __DIR__ . '/a.php'; ECHO __LINE__, __CLASS__;\n",
         "<?php\nrequire __DIR__ . '/a.php';\necho __LINE__, __CLASS__;\n", compact},
        {"text beyond ASCII survives", "<?php\n$größe = 'Maß';  // Grüße\n",
         "<?php\n$größe = 'Maß'; // Grüße\n", compact},
    });
}

// Modern PHP comes out in the shapes PSR-12 gives it.
TEST(CodeFormatEngine, ModernSyntaxInItsUsualShape)
{
    // "?" and ":" each have two roles. Before a type the question mark hugs it, and a return
    // type's colon hugs the parenthesis, while both get blanks in a ternary. "$b ? f() : g()" is
    // the hard case, because there the ternary's colon also follows a closing parenthesis.
    checkLayouts({
        {"nullable and return types",
         "<?php\nfunction f( ? int $a,?A $b = null) : ? string { return null; }\n",
         "<?php\nfunction f(?int $a, ?A $b = null): ?string\n{\n    return null;\n}\n", compact},
        {"closure with use", "<?php\n$f = function () use ($a): int { return $a; };\n",
         "<?php\n$f = function () use ($a): int\n{\n    return $a;\n};\n", compact},
        {"ternary after a call keeps its blanks", "<?php\n$a = $b ? f() : g();\n",
         "<?php\n$a = $b ? f() : g();\n", compact},
        {"nullable property", "<?php\nclass A { public ?int $a = null; }\n",
         "<?php\nclass A\n{\n    public ?int $a = null;\n}\n", compact},
        {"class constant", "<?php\n$a = self::NAME . static::OTHER;\n",
         "<?php\n$a = self::NAME . static::OTHER;\n", compact},
        {"a wrapped line keeps self::NAME whole",
         "<?php\n$a = $b + self::NAME + self::OTHER + self::THIRD;\n",
         "<?php\n$a = $b + self::NAME + self::OTHER +\n    self::THIRD;\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             o.WordwrapStart = 10;
             // The first line is 36 columns wide up to its last "+". With " self::THIRD" it would
             // reach 48, past the 40 allowed, so the break falls behind the operator and never
             // inside "self::THIRD".
             o.WordwrapAfter = 40;
         }},
    });
}

// A match: one arm a line, indented, "=>" between blanks, the trailing comma kept and
// the closing brace on its own line; conditions of one arm stay together.
TEST(CodeFormatEngine, MatchArmsOneALine)
{
    // An arm ends at a comma of the match itself. Commas in "1, 2", in "[1, 2]" and in "f($a, $b)"
    // belong to conditions, arrays or calls and break nothing. Inside a call or an if header the
    // arms are indented from the line the match stands on, not by the depth of the parentheses.
    checkLayouts({
        {"arms glued to their braces", "<?php\n$r = match($x){1,2=>'a',default=>'b',};\n",
         "<?php\n$r = match ($x) {\n    1, 2 => 'a',\n    default => 'b',\n};\n", compact},
        {"no trailing comma",
         "<?php\n$r = match (true) { $a > 1 => f($a, $b), default => null };\n",
         "<?php\n$r = match (true) {\n    $a > 1 => f($a, $b),\n    default => null\n};\n",
         compact},
        {"arms with arrays, closures and a nested match",
         "<?php\nreturn match ($k) { 'a' => [1, 2], 'b' => fn($v) => $v, 'c' => match ($v) "
         "{ 1 => 'x', }, };\n",
         "<?php\nreturn match ($k) {\n    'a' => [1, 2],\n    'b' => fn ($v) => $v,\n"
         "    'c' => match ($v) {\n        1 => 'x',\n    },\n};\n",
         compact},
        {"inside a switch case and a call",
         "<?php\nswitch ($a) { case 1: f(match ($b) { default => 2 }); break; }\n",
         "<?php\nswitch ($a) {\n    case 1:\n        f(match ($b) {\n            default => 2\n"
         "        });\n        break;\n}\n",
         compact},
        {"inside an if header", "<?php\nif (match ($a) { 1 => true, default => false }) { g(); }\n",
         "<?php\nif (match ($a) {\n    1 => true,\n    default => false\n}) {\n    g();\n}\n",
         compact},
        {"a method named match is a call", "<?php\n$a = $r->match($x) + Re::match($y);\n",
         "<?php\n$a = $r->match($x) + Re::match($y);\n", compact},
        {"a function named match, declared and called as older code does",
         "<?php\nclass A { function match($a) { return 1; } }\n$r = match($a); if ($b) { c(); }\n",
         "<?php\nclass A\n{\n    function match($a)\n    {\n        return 1;\n    }\n}\n"
         "$r = match ($a);\nif ($b) {\n    c();\n}\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // match became a keyword only in PHP 8, so older code may declare and call a function
             // of that name. A call without a brace behind it must not disturb the levels: the if
             // after it still starts at column 0.
             o.OneTrueBrace = true;
         }},
        {"comments after the arms stay on their lines",
         "<?php\n$r = match ($x) {\n  1 => 'a', // one\n  // none\n  default => 'b',\n};\n",
         "<?php\n$r = match ($x) {\n    1 => 'a', // one\n    // none\n    default => 'b',\n};"
         "\n",
         compact},
    });
}

TEST(CodeFormatEngine, StatementsAndBlocks)
{
    const auto keepSingle = [](TCodeFormatOptions &o) {
        compact(o);
        // Joins a body to its header only when the body is a single plain statement. In "if ($a)
        // while ($b) x();" the while is a header itself, so it goes to its own line and only
        // "x();" stays behind it.
        o.KeepSingleIfInstrInSingleLine = true;
    };
    // "elseif" is one word and joins the closing brace, while "else if" under these options
    // becomes an else with an if one level deeper. In the row with one brace too many, the stray
    // brace costs a level for the rest of the text, so "x();" inside the if ends up at column 0. A
    // lone semicolon is a complete body, and the statement after it is not indented.
    checkLayouts({
        {"single statement body", "<?php\nif ($a) echo 1;\n", "<?php\nif ($a)\n    echo 1;\n",
         compact},
        {"kept on one line", "<?php\nif ($a) echo 1;\n", "<?php\nif ($a) echo 1;\n", keepSingle},
        {"nested header never joined", "<?php\nif ($a) while ($b) x();\n",
         "<?php\nif ($a)\n    while ($b)\n        x();\n", compact},
        {"nested header never joined, kept", "<?php\nif ($a) while ($b) x();\n",
         "<?php\nif ($a)\n    while ($b) x();\n", keepSingle},
        {"do while", "<?php\ndo { x(); } while ($a);\n", "<?php\ndo {\n    x();\n} while ($a);\n",
         compact},
        {"switch", "<?php\nswitch ($a) { case 1: x(); break; default: y(); }\n",
         "<?php\nswitch ($a) {\n    case 1:\n        x();\n        break;\n    default:\n"
         "        y();\n}\n",
         compact},
        {"else joined", "<?php\nif ($a) { x(); }\nelse { y(); }\n",
         "<?php\nif ($a) {\n    x();\n} else {\n    y();\n}\n", compact},
        {"else kept apart", "<?php\nif ($a) { x(); } else { y(); }\n",
         "<?php\nif ($a) {\n    x();\n}\nelse {\n    y();\n}\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // Affects the break between "}" and "else" only; the opening brace stays behind else
             // as before.
             o.AddNewLineBeforeElse = true;
         }},
        {"elseif joined", "<?php\nif ($a) { x(); } elseif ($b) { y(); }\n",
         "<?php\nif ($a) {\n    x();\n} elseif ($b) {\n    y();\n}\n", compact},
        {"else if nests", "<?php\nif ($a) x(); else if ($b) y();\n",
         "<?php\nif ($a)\n    x();\nelse\n    if ($b)\n        y();\n", compact},
        {"colon blocks", "<?php\nif ($a):\nx();\nelse:\ny();\nendif;\n",
         "<?php\nif ($a):\n    x();\nelse:\n    y();\nendif;\n", compact},
        {"one brace too many", "<?php\n}\nif ($a) {\nx();\n}\n", "<?php\n}\nif ($a) {\nx();\n}\n",
         compact},
        {"lone semicolon body", "<?php\ndeclare(strict_types=1);\nwhile (next($a));\nx();\n",
         "<?php\ndeclare (strict_types = 1);\nwhile (next($a));\nx();\n", compact},
        {"closure ends its statement", "<?php\n$f = function ($x) {\nreturn $x;\n};\ny();\n",
         "<?php\n$f = function ($x)\n{\n    return $x;\n};\ny();\n", compact},
        {"closure as an argument", "<?php\narray_map(function ($x) { a(); return $x; }, $list);\n",
         "<?php\narray_map(function ($x) {\n    a();\n    return $x;\n}, $list);\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // Switched off because with it a closure's opening brace may move to a line of its
             // own, as the closure assigned to $f in the row above shows.
             o.OneTrueBrace = false;
         }},
        {"closure inside a call", "<?php\nfoo(function () { x(); });\n",
         "<?php\nfoo(function () {\n    x();\n});\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             o.OneTrueBrace = false;
         }},
        {"attribute on its own line", "<?php\n#[Pure] function f() {}\n",
         "<?php\n#[Pure]\nfunction f()\n{\n}\n", compact},
        {"class braces on their own lines",
         "<?php\nclass A { function f() { if ($x) { y(); } } }\n",
         "<?php\nclass A\n{\n    function f()\n    {\n        if ($x) {\n            y();\n"
         "        }\n    }\n}\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // Set openly although compact leaves it as it is, since this row is about the
             // difference: class and method braces stand alone, while the brace of the if stays on
             // its header.
             o.OneTrueBrace = true;
         }},
        {"tabs", "<?php\nif ($a) {\nx();\n}\n", "<?php\nif ($a) {\n\t\tx();\n}\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             o.IndentAsTabs = true;
             // With tabs the length counts tabs, not columns, so 2 gives two tabs for one level.
             o.IndentLen = 2;
         }},
        {"initial indent", "<?php\nif ($a) {\nx();\n}\n", "<?php\n  if ($a) {\n      x();\n  }\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // Added to every line of code on top of its level, so the nested call gets 2 + 4 = 6
             // blanks. The opening tag stays at column 0.
             o.InitialIndent = 2;
         }},
    });
}

TEST(CodeFormatEngine, WordWrap)
{
    const auto narrow = [](TCodeFormatOptions &o) {
        compact(o);
        o.WordwrapStart = 10;
        // Not a hard maximum. In the first row the line "$result = first_function($alpha) +" is 34
        // columns wide, because the break waits for the operator between the two calls.
        o.WordwrapAfter = 30;
    };
    checkLayouts({
        {"continuation one level deeper",
         "<?php\n$result = first_function($alpha) + second_function($beta);\n",
         "<?php\n$result = first_function($alpha) +\n    second_function($beta);\n", narrow},
        {"never on the line of a tag inside markup",
         "<p>some markup before the tag <?php echo first_function($alpha) + "
         "second_function($beta); ?></p>",
         "<p>some markup before the tag <?php echo first_function($alpha) + "
         "second_function($beta); ?></p>",
         narrow},
        {"no break before a method unless allowed",
         "<?php\n$result = $object->someLongerMethodName();\n",
         "<?php\n$result = $object->someLongerMethodName();\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             o.WordwrapStart = 10;
             o.WordwrapAfter = 30;
             // The line is 42 columns wide, well past 30, and stays whole because its only place
             // to break would be before the method.
             o.WordwrapObjectMethods = false;
         }},
    });
}

TEST(CodeFormatEngine, CommentsStringsAndArrays)
{
    // The default breaks an array from three entries on, counting its own entries only: "array([1,
    // 2, 3], 4)" has two and stays on one line. The closing parenthesis stays behind the last
    // entry. Lines inside strings and heredocs belong to the value, so their blanks and empty
    // lines are copied, whereas the stars of a doc comment are moved into line.
    checkLayouts({
        {"array broken up", "<?php\n$a = array(1, 2, 3);\n",
         "<?php\n$a = array(\n    1,\n    2,\n    3);\n", compact},
        {"short array stays", "<?php\n$a = array(1, 2);\n", "<?php\n$a = array(1, 2);\n", compact},
        {"never broken with 0", "<?php\n$a = array(1, 2, 3);\n", "<?php\n$a = array(1, 2, 3);\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // 0 means never, it is not a threshold that every array reaches.
             o.FormatArrayEntries = 0;
         }},
        {"inner brackets do not count", "<?php\n$a = array([1, 2, 3], 4);\n",
         "<?php\n$a = array([1, 2, 3], 4);\n", compact},
        {"empty array", "<?php\n$a = array();\n", "<?php\n$a = array();\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // Even with the lowest threshold an empty array has nothing to put on a line of its
             // own.
             o.FormatArrayEntries = 1;
         }},
        {"string lines copied", "<?php\n  $a = 'one\n\n   three';\n",
         "<?php\n$a = 'one\n\n   three';\n", compact},
        {"heredoc copied", "<?php\n$a = <<<EOT\n  x {$b}\n\nEOT;\necho 1;\n",
         "<?php\n$a = <<<EOT\n  x {$b}\n\nEOT;\necho 1;\n", compact},
        {"heredoc in a call", "<?php\nf(<<<'EOT'\nx\nEOT, 2);\n",
         "<?php\nf( <<<'EOT'\nx\nEOT, 2);\n", compact},
        {"trailing comment", "<?php\n$a = 1;   // note\n$b = 2;\n",
         "<?php\n$a = 1; // note\n$b = 2;\n", compact},
        {"comment kept as written", "<?php\n//x\n", "<?php\n//x\n", compact},
        {"blank after slashes", "<?php\n//x\n", "<?php\n// x\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // Off by default, so "//x" stays as written unless this is asked for.
             o.AddSpaceBeforeSingeLineComment = true;
         }},
        {"doc comment stars", "<?php\nif ($a) {\n/**\n      * text\n  */\nx();\n}\n",
         "<?php\nif ($a) {\n    /**\n     * text\n     */\n    x();\n}\n", compact},
        {"block comment stars added", "<?php\n/* a\nb\n*/\n", "<?php\n/* a\n* b\n*/\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // Stars in ordinary block comments have to be asked for, unlike those in doc
             // comments, because such a comment may hold text whose layout matters.
             o.AddStarInMultiLineComment = true;
         }},
        {"one-line doc comment stays whole", "<?php\n/** @var int $a */\n$a = 1;\n",
         "<?php\n/** @var int $a */\n$a = 1;\n", compact},
        {"removed line comment leaves its line", "<?php\n$a = 1;\n// gone\n$b = 2;\n",
         "<?php\n$a = 1;\n\n$b = 2;\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // A comment alone on its line leaves an empty line, so the statements around it stay
             // as far apart as they were.
             o.RemoveComments = true;
         }},
        {"removed comment behind code leaves no break", "<?php\nf(1, // c\n2);\n",
         "<?php\nf(1, 2);\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // Behind code it is different: the break that ended the comment goes with it, and the
             // call closes up to "f(1, 2);".
             o.RemoveComments = true;
         }},
        {"removed comment before elseif",
         "<?php\nif ($a) {\nx();\n} // c\nelseif ($b) {\ny();\n}\n",
         "<?php\nif ($a) {\n    x();\n} elseif ($b) {\n    y();\n}\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // The comment stands between "}" and "elseif". The formatter has to look past it, or
             // elseif would start a new line as if it were not joined to the brace.
             o.RemoveComments = true;
         }},
        {"control characters in comments are text", "<?php\n// \x1a\n$a = 1; /* \x1a */\n",
         "<?php\n// \x1a\n$a = 1;\n/* \x1a */\n", compact},
        {"removed block comment counts as an empty line", "<?php\n$a = 1;\n/* gone */\n$b = 2;\n",
         "<?php\n$a = 1;\n\n$b = 2;\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             o.RemoveComments = true;
         }},
        {"attribute is not a comment", "<?php\n#[Attr]\nfunction f() {}\n",
         "<?php\n#[Attr]\nfunction f()\n{\n}\n",
         [](TCodeFormatOptions &o) {
             compact(o);
             // PHP also starts a line comment with "#", but "#[" opens an attribute. Removing it
             // along with the comments would change the program.
             o.RemoveComments = true;
         }},
    });
}

TEST(CodeFormatEngine, FailuresAndEndings)
{
    // A pure PHP text without closing tag is formatted; after markup it cannot be.
    const FormatResult pure = formatWith("<?php\nif($a) x();", compact);
    EXPECT_TRUE(pure.ok);
    EXPECT_EQ(pure.text, "<?php\nif ($a)\n    x();");
    const QByteArray mixed = "<b>x</b>\n<?php\nif($a) x();";
    const FormatResult failed = formatWith(mixed, compact);
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.text, mixed);
    {
        // formatWith gives no access to the error, so a formatter is kept here. The message is
        // compared letter for letter, its spelling included.
        TVmWebCodeFormat f;
        QByteArray text;
        EXPECT_FALSE(f.Format(splitLines(mixed), text));
        EXPECT_EQ(f.Error(), "Unexcepted end of file!");
        // The same formatter runs again after a failure: a successful run has to clear the old
        // message.
        EXPECT_TRUE(f.Format(splitLines("<?php\necho 1;\n"), text));
        EXPECT_EQ(f.Error(), QString());
    }
    // An interpreter line is no markup: the script after it is formatted.
    EXPECT_EQ(format("#!/usr/bin/env php\n<?php\nif($a) x();", compact),
              "#!/usr/bin/env php\n<?php\nif ($a)\n    x();");
    // The text's own final line break is kept, and none is added.
    EXPECT_EQ(format("<?php\necho 1;\n", compact), "<?php\necho 1;\n");
    EXPECT_EQ(format("<?php\necho 1;", compact), "<?php\necho 1;");
    // Empty lines at the end are dropped down to the one final break, whatever the limit for empty
    // lines inside the text says.
    EXPECT_EQ(format("<?php\necho 1;\n\n\n", compact), "<?php\necho 1;\n");
    // A text that ends inside a string or comment keeps that end as it was.
    EXPECT_EQ(format("<?php\n$s = 'abc   \n", compact), "<?php\n$s = 'abc   \n");
    // Blanks at the end of a line are cut in a comment but kept in a string, as in the row above,
    // where they are part of the value.
    EXPECT_EQ(format("<?php\n/* abc   \n", compact), "<?php\n/* abc\n");
    // A NUL character cannot pass the lexers: the text stays as it is.
    const QByteArray nul("<?php\necho 1;\0x\n", 16);
    // The text was built with its length of 16 given, since a plain literal would end at the NUL
    // and the test would not see it.
    const FormatResult withNul = formatWith(nul, compact);
    EXPECT_FALSE(withNul.ok);
    EXPECT_EQ(withNul.text, nul);
}

// What follows "__halt_compiler();" (or its closing tag) is data a script reads from its
// own file, a phar's archive: it stays byte for byte, with the profile of the main window,
// the default one and one that changes everything it can.
TEST(CodeFormatEngine, DataAfterHaltCompilerStaysByteForByte)
{
    // Every option here could damage the data if the formatter took it for code: tabs, lowered
    // words, removed comments, dropped empty lines and breaks around tags.
    const OptionEdit everything = [](TCodeFormatOptions &o) {
        o.IndentAsTabs = true;
        o.LowerCaseKeywords = true;
        o.RemoveComments = true;
        o.MaxEmpytLines = 0;
        o.NewLineAfterPhpStart = 2;
        o.NewLineBeforePhpEnd = 2;
    };
    // Code and data are kept apart so that the expected output can be put together from the
    // formatted code and the unchanged data.
    const struct
    {
        const char *name;
        QByteArray source;
        QByteArray code; // what the data follows in the output, with the default profile
        QByteArray data;
    } cases[] = {
        {"closing tag in the data", "<?php\nif($a){x();}\n__halt_compiler();",
         "<?php\n\nif ($a)\n{\n    x();\n}\n__halt_compiler ();", " ?>\nplain data\n  <?php }\n"},
        {"braces", "<?php\n__halt_compiler();", "<?php\n\n__halt_compiler ();", "{x\n  y\t\n"},
        {"closing tag ends it", "<?php\n__HALT_COMPILER /*c*/ ( ) ?>\n",
         "<?php\n\n__HALT_COMPILER /*c*/ ()\n\n?>\n", "plain {x\n<?php }"},
        {"binary data", "<?php\n__halt_compiler();", "<?php\n\n__halt_compiler ();",
         QByteArray("\0\x01\xff\n<?php }\n\0", 11)},
    };
    for (const auto &c : cases) {
        // The default profile is checked as a whole text. One row has a NUL in its data and must
        // still succeed, although a NUL in code makes a run fail: the data never reaches the
        // lexers.
        EXPECT_EQ(format(c.source + c.data), c.code + c.data) << c.name;
        for (const OptionEdit &edit : {OptionEdit(compact), everything}) {
            const QByteArray text = format(c.source + c.data, edit);
            // With other options the code part looks different, so only the end of the output is
            // compared.
            EXPECT_TRUE(text.endsWith(c.data)) << c.name << "\n--- got:\n" << text.constData();
        }
    }
    // A method of that name is no end of the script.
    EXPECT_EQ(format("<?php\n$a->__halt_compiler();if($b){c();}", compact),
              "<?php\n$a->__halt_compiler();\nif ($b) {\n    c();\n}");
    // The caret in the data keeps its place there.
    TVmWebCodeFormat f;
    f.LineBreak = "\n";
    f.SetCaret(3, 2);
    QByteArray text;
    ASSERT_TRUE(f.Format({"<?php", "  __halt_compiler();x", "ab", "cdef"}, text));
    EXPECT_EQ(text, "<?php\n\n__halt_compiler ();x\nab\ncdef");
    EXPECT_EQ(text.mid(f.CaretOutPos()), "ef");
}

TEST(CodeFormatEngine, CaretFollowsItsToken)
{
    TVmWebCodeFormat f;
    f.LineBreak = "\n";
    compact(f.Options);
    // The caret on the "b" of "$b" in the second statement.
    f.SetCaret(1, 8);
    QByteArray text;
    ASSERT_TRUE(f.Format({"<?php", "$a=1;  $b=2;"}, text));
    EXPECT_EQ(text, "<?php\n$a = 1;\n$b = 2;");
    // Guards the next check, since -1 stands for no caret. The expected position here is 15: 6
    // bytes for the tag's line, 8 for the first statement's line, and one for the "$".
    ASSERT_GE(f.CaretOutPos(), 0);
    EXPECT_EQ(text.mid(f.CaretOutPos()), "b = 2;");
    // A failed run leaves no caret to follow.
    ASSERT_FALSE(f.Format({"<p>", "<?php", "$a=1;"}, text));
    EXPECT_EQ(f.CaretOutPos(), -1);
}

TEST(CodeFormatEngine, ProgressIsReportedOnlyForLongRuns)
{
    // Long enough to outlast a delay of 0 ms in any build.
    QByteArrayList lines{"<?php"};
    // The text is only bulk to spend time on; its result is not looked at.
    for (int i = 0; i < 4000; ++i)
        lines << "$a = array(1, 2, 3); if ($a) { foo($a, $b); }";
    lines << "?>";
    TVmWebCodeFormat f;
    QList<int> types;
    // Just the kind of each report is kept, as the test is about when reports come and not about
    // their numbers.
    f.OnProgress = [&](TCodeFormatCallbackType type, int, int) { types << type; };
    // A run shorter than the delay shows nothing.
    f.ProgressUpdateTime = 3600 * 1000;
    QByteArray text;
    ASSERT_TRUE(f.Format(lines, text));
    EXPECT_TRUE(types.isEmpty());
    // A run longer than the delay shows the progress once and hides it at its end.
    f.ProgressUpdateTime = 0;
    ASSERT_TRUE(f.Format(lines, text));
    // Must hold before first and last are asked for, as both need a list that is not empty.
    // Reports between show and hide are allowed, so there is no upper bound.
    ASSERT_GE(types.size(), 2);
    EXPECT_EQ(types.first(), cfctShow);
    EXPECT_EQ(types.last(), cfctHide);
    EXPECT_EQ(types.count(cfctShow), 1);
}

// Formatting what the formatter wrote gives the same text again.
TEST(CodeFormatEngine, FormattingTwiceChangesNothing)
{
    // Packs many constructs into one text, among them a namespace, nested arrays, a closure, a
    // match, a switch, try with finally, heavy single-line bodies and an echo tag, so that rules
    // meet each other and not just their own case.
    const QByteArray source =
        "<html><?php\nnamespace A;\nclass B extends C implements D {\n"
        "  const X = [1, 2, 3];\n  /** doc */\n  public function f(int $a, ?string $b = null): "
        "?array {\n    foreach ($a as $k => $v) { if ($v) continue; else break; }\n"
        "    $s = \"x $a {$b}\" . 'y'; // end\n    switch ($a) { case 1: case 2: return; "
        "default: $q = $a ? 1 : 2; }\n    try { x(); } catch (E $e) { y(); } finally { z(); }\n"
        "    return array('a' => 1, 'b' => 2, 'c' => array(1, 2, 3), 'd' => function () { return "
        "1; });\n  }\n  function m($v) { return match($v) { 1, 2 => 'a', default => self::B }; "
        "}\n}\n"
        "?>\n<p><?= $x ?></p>\n";
    // Wraps early, breaks every array and drops all optional blanks, where a second pass is most
    // likely to decide differently. Comments are kept, so both outputs can be compared byte for
    // byte, empty lines included.
    TCodeFormatOptions stress;
    stress.IndentAsTabs = true;
    stress.FormatArrayEntries = 1;
    stress.WordwrapStart = 20;
    stress.WordwrapAfter = 40;
// Expands to one test of the name for each option in the list, so a new option starting with
// "Space" is covered without a change here.
#define X(name, type, value)                                                                       \
    if (QByteArray(#name).startsWith("Space"))                                                     \
        stress.name = false;
#include "codeinsight/beautifier/codeformatoptionlist.inc"
#undef X
    for (const TCodeFormatOptions &options : {TCodeFormatOptions(), stress}) {
        TVmWebCodeFormat f;
        f.Options = options;
        f.LineBreak = "\n";
        QByteArray once;
        QByteArray twice;
        ASSERT_TRUE(f.Format(splitLines(source), once));
        // The first output is the second input, on the same formatter and with the same options.
        // Anything that depends on the original layout shows up as a difference.
        ASSERT_TRUE(f.Format(splitLines(once), twice));
        EXPECT_EQ(once, twice) << once.constData() << "\n---\n" << twice.constData();
    }
}

// ---------------------------------------------------------------------------------------
// Options and the profiles file

TEST(CodeFormatOptions, DefaultsFloorsAndCopies)
{
    TCodeFormatOptions o;
    EXPECT_FALSE(o.IndentAsTabs);
    EXPECT_EQ(o.IndentLen, 4);
    EXPECT_EQ(o.NewLineAfterPhpStart, 2);
    EXPECT_EQ(o.MaxEmpytLines, 2);
    EXPECT_TRUE(o.AddNewLineBeforeBrace);
    EXPECT_TRUE(o.AddNewLineBetweenElseIf);
    EXPECT_TRUE(o.AddStarInMultiLineDocComment);
    EXPECT_EQ(o.WordwrapStart, 20);
    EXPECT_EQ(o.WordwrapAfter, 80);
    EXPECT_EQ(o.FormatArrayEntries, 3);
    // The setters raise anything below -1 to -1, so -7 and -2 both end there, while -1 itself
    // passes unchanged.
    o.SetNewLineAfterPhpStart(-7);
    o.SetNewLineBeforePhpEnd(-2);
    o.SetMaxEmpytLines(-1);
    EXPECT_EQ(o.NewLineAfterPhpStart, -1);
    EXPECT_EQ(o.NewLineBeforePhpEnd, -1);
    EXPECT_EQ(o.MaxEmpytLines, -1);
    o.IndentLen = -3; // no floor
    EXPECT_EQ(o.IndentLen, -3);
    TCodeFormatOptions copy = o;
    EXPECT_EQ(copy, o);
    // The copy carries floored and negative values by now, so equality with a new object shows
    // that they were all set back.
    copy.SetDefaults();
    EXPECT_EQ(copy, TCodeFormatOptions());
}

// The name and the elements go into the XML as they are, so callers have to pass text that needs
// no escaping.
QByteArray profileXml(const QByteArray &name, const QByteArray &elements)
{
    return "<codeFormatProfile><profileName>" + name + "</profileName>" + elements +
           "</codeFormatProfile>";
}

TXMLCodeFormatType parse(const QByteArray &last, const QByteArray &profiles)
{
    return ParseCodeFormat("<?xml version=\"1.0\"?><codeFormat><lastProfileName>" + last +
                           "</lastProfileName><codeFormatProfiles>" + profiles +
                           "</codeFormatProfiles></codeFormat>");
}

TEST(CodeFormatProfiles, ElementsReadWithTheirDefaults)
{
    // Pairs the XML inside a profile with a condition on the loaded options, so a row checks just
    // the options it is about.
    struct Case
    {
        const char *elements;
        std::function<bool(const TCodeFormatOptions &)> holds;
    };
    // A missing, empty or unreadable value takes the option's default: "x" gives 2, and "nope"
    // leaves LowerCaseKeywords true. Numbers are trimmed, so " 1 " is 1, and loading applies the
    // same floor as the setters, turning -5 into -1.
    const Case cases[] = {
        {"", [](const TCodeFormatOptions &o) { return o.IndentLen == 4; }},
        {"<maxEmpytLines>-5</maxEmpytLines>",
         [](const TCodeFormatOptions &o) { return o.MaxEmpytLines == -1; }},
        {"<newLineAfterPhpStart>x</newLineAfterPhpStart>",
         [](const TCodeFormatOptions &o) { return o.NewLineAfterPhpStart == 2; }},
        {"<newLineBeforePhpEnd></newLineBeforePhpEnd>",
         [](const TCodeFormatOptions &o) { return o.NewLineBeforePhpEnd == 2; }},
        {"<indentAsTabs>True</indentAsTabs><indentLen> 1 </indentLen>",
         [](const TCodeFormatOptions &o) { return o.IndentAsTabs && o.IndentLen == 1; }},
        {"<oneTrueBrace>False</oneTrueBrace><lowerCaseKeywords>nope</lowerCaseKeywords>",
         [](const TCodeFormatOptions &o) { return !o.OneTrueBrace && o.LowerCaseKeywords; }},
        {"<formatArrayEntries>0</formatArrayEntries>",
         [](const TCodeFormatOptions &o) { return o.FormatArrayEntries == 0; }},
    };
    for (const Case &c : cases) {
        TXMLCodeFormatType doc = parse("P", profileXml("P", c.elements));
        TCodeFormatOptions o;
        // Differs from the default on purpose. The first row has no elements and expects 4, so a
        // load that skipped missing elements would leave 9 and fail.
        o.IndentLen = 9;
        // Without a name the document's last profile name is used, which is "P" here.
        EXPECT_TRUE(o.LoadProfile(doc, QString()));
        EXPECT_TRUE(c.holds(o)) << c.elements;
    }
    // A missing element is added to the document, empty.
    TXMLCodeFormatType doc = parse("P", profileXml("P", ""));
    TCodeFormatOptions o;
    ASSERT_TRUE(o.LoadProfile(doc, QString()));
    const QDomElement indentLen =
        doc.CodeFormatProfiles().Item(0).Element.firstChildElement("indentLen");
    ASSERT_FALSE(indentLen.isNull());
    EXPECT_TRUE(indentLen.text().isEmpty());
}

TEST(CodeFormatProfiles, LookupByName)
{
    // The last profile name points to no profile, and "B" occurs twice, so one document covers
    // both a failed lookup and a duplicate.
    TXMLCodeFormatType doc = parse("Missing", profileXml("A", "<indentLen>1</indentLen>") +
                                                  profileXml("B", "<indentLen>2</indentLen>") +
                                                  profileXml("B", "<indentLen>3</indentLen>"));
    TCodeFormatOptions o;
    o.IndentLen = 7;
    EXPECT_FALSE(o.LoadProfile(doc, QString()));
    EXPECT_EQ(o.IndentLen, 7); // unchanged
    // Names are compared with their case: there is an "A" but no "a".
    EXPECT_FALSE(o.LoadProfile(doc, "a"));
    EXPECT_TRUE(o.LoadProfile(doc, "B"));
    EXPECT_EQ(o.IndentLen, 2); // the first of two
    // Loading "B" by name does not make it the document's last profile; that has to be set
    // separately.
    EXPECT_EQ(doc.LastProfileName(), "Missing");
}

TEST(CodeFormatProfiles, NewDocumentSavedAtOnceAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("phpCodeBeautifer.xml");
    TXMLCodeFormatType doc = NewCodeFormat();
    AddDefaultCodeFormatProfile(doc);
    ASSERT_TRUE(doc.SaveToFile(path));
    TXMLCodeFormatType back = LoadCodeFormat(path);
    ASSERT_EQ(back.CodeFormatProfiles().Count(), 1);
    TXMLCodeFormatProfileType p = back.CodeFormatProfiles().Item(0);
    EXPECT_EQ(p.ProfileName(), "Default");
    QStringList names;
    // Collects the elements in document order. The checks below fix both the number, the name plus
    // 41 options, and some positions, so an option added or moved in the list has to be followed
    // here.
    for (QDomElement e = p.Element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        names << e.tagName();
    ASSERT_EQ(names.size(), 42);
    EXPECT_EQ(names.first(), "profileName");
    EXPECT_EQ(names[1], "indentAsTabs");
    EXPECT_EQ(names[8], "maxEmpytLines");
    EXPECT_EQ(names[15], "addSpaceBeforeSingeLineComment");
    EXPECT_EQ(names.last(), "formatArrayEntries");
    EXPECT_EQ(p.Element.firstChildElement("indentAsTabs").text(), "False");
    EXPECT_EQ(p.Element.firstChildElement("indentLen").text(), "4");
    TCodeFormatOptions o;
    // Starts from another value, so the equality below proves that the profile was read and not
    // that nothing happened.
    o.IndentLen = 1;
    ASSERT_TRUE(o.LoadFromProfile(p));
    EXPECT_EQ(o, TCodeFormatOptions());
    // xmllint takes the file as it is.
    const testsupport::ProcessResult lint = testsupport::run("xmllint", {"--noout", path});
    EXPECT_TRUE(lint.finished);
    EXPECT_EQ(lint.exitCode, 0) << lint.err.constData();
    // Written in place of the old file as a whole.
    back.SetLastProfileName("Default");
    // Saves over a file that exists already; reading it again must show the new name.
    ASSERT_TRUE(back.SaveToFile(path));
    EXPECT_EQ(LoadCodeFormat(path).LastProfileName(), "Default");
}

TEST(CodeFormatProfiles, UnreadableFilesRaise)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("p.xml");
    // No file has been written yet, so this is the case of a missing file.
    EXPECT_THROW(LoadCodeFormat(path), ECodeError);
    // Three ways to be unreadable: XML that is not well formed, well-formed XML with another root
    // element, and an empty file.
    for (const QByteArray &content :
         {QByteArray("<codeFormat><a></codeFormat>"), QByteArray("<other/>"), QByteArray()}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(content);
        // Closed before loading, so that the content has reached the file when it is read.
        f.close();
        EXPECT_THROW(LoadCodeFormat(path), ECodeError) << content.constData();
    }
}

TEST(CodeFormatProfiles, MovingAProfileKeepsEveryElement)
{
    TXMLCodeFormatType doc =
        parse("", profileXml("A", "<formatArrayEntries>7</formatArrayEntries>") +
                      profileXml("B", "") + profileXml("C", ""));
    TXMLCodeFormatProfilesType profiles = doc.CodeFormatProfiles();
    // The target is the place after the move: A, B, C becomes B, C, A. Moving 2 to 1 then gives B,
    // A, C, and deleting the first leaves A, C.
    profiles.Move(0, 2);
    ASSERT_EQ(profiles.Count(), 3);
    EXPECT_EQ(profiles.Item(0).ProfileName(), "B");
    EXPECT_EQ(profiles.Item(2).ProfileName(), "A");
    // Seven is not a default, so it shows that the profile moved with its elements and was not
    // built anew.
    EXPECT_EQ(profiles.Item(2).IntOption("formatArrayEntries", 0), 7);
    profiles.Move(2, 1);
    EXPECT_EQ(profiles.Item(1).ProfileName(), "A");
    profiles.Delete(0);
    EXPECT_EQ(profiles.Item(0).ProfileName(), "A");
    // A new profile starts without a name and pushes the others back, which brings the count from
    // two to three again.
    EXPECT_EQ(profiles.Insert(0).ProfileName(), "");
    EXPECT_EQ(profiles.Count(), 3);
}

// The dialog's profile operations, without a window.
TEST(CodeFormatProfileEditor, ToolbarOperations)
{
    TXMLCodeFormatType doc = NewCodeFormat();
    AddDefaultCodeFormatProfile(doc);
    TCodeFormatProfileEditor e(doc);
    QStringList names;
    QList<TCodeFormatProfileEditor::Answer> answers;
    QStringList asked;
    QStringList captions;
    // Stands in for the name dialog. It notes the caption and the proposed name before answering,
    // and with no names left it answers like a cancelled dialog.
    e.InputName = [&](const QString &caption, const QString &, QString &name) {
        captions << caption + ": " + name;
        if (names.isEmpty())
            return false;
        name = names.takeFirst();
        return true;
    };
    // Answers run out into Cancel, so a question the test did not expect ends the operation
    // instead of repeating it.
    e.Ask = [&](const QString &question, bool) {
        asked << question;
        return answers.isEmpty() ? TCodeFormatProfileEditor::Answer::Cancel : answers.takeFirst();
    };
    // Reads the names from the document and makes a profile the current one, which the operations
    // below work on. The document's last profile name follows.
    e.FillProfiles();
    ASSERT_EQ(e.Names, QStringList{"Default"});
    EXPECT_EQ(doc.LastProfileName(), "Default");

    // Duplicate proposes "Copy of Default" and takes the settings on screen.
    e.Controls.IndentLen = 2;
    names = {"Copy of Default"};
    e.Duplicate();
    EXPECT_EQ(captions.last(), "Duplicate current profile: Copy of Default");
    EXPECT_EQ(e.Names, (QStringList{"Default", "Copy of Default"}));
    EXPECT_EQ(e.CurrentName(), "Copy of Default");
    EXPECT_EQ(e.Controls.IndentLen, 2);
    // Duplicate stores the settings on screen in the profile it copies from as well, so both now
    // hold 2.
    EXPECT_EQ(doc.FindProfile("Default").IntOption("indentLen", 0), 2);

    // Switching profiles keeps the edits made to the one left.
    e.Controls.IndentLen = 8;
    e.Select(0);
    EXPECT_EQ(e.CurrentName(), "Default");
    EXPECT_EQ(doc.FindProfile("Copy of Default").IntOption("indentLen", 0), 8);

    // Adding over an existing name: No asks again, Yes resets it to the defaults.
    names = {"Copy of Default", "Copy of Default"};
    answers = {TCodeFormatProfileEditor::Answer::No, TCodeFormatProfileEditor::Answer::Yes};
    e.Add();
    // Two questions for two names: after No the name is asked for again, and Yes then overwrites.
    // The profile had 8 stored and is back at 4, and no second entry of that name appears.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.first(), "Profile already exists. Do you want to overwrite it?");
    EXPECT_EQ(e.CurrentName(), "Copy of Default");
    EXPECT_EQ(e.Controls.IndentLen, 4);
    EXPECT_EQ(e.Names.size(), 2);
    // Cancel does nothing.
    names = {"Default"};
    answers = {TCodeFormatProfileEditor::Answer::Cancel};
    e.Add();
    EXPECT_EQ(e.Names.size(), 2);
    EXPECT_EQ(e.CurrentName(), "Copy of Default");

    // Moving keeps what the dialog does not show.
    doc.FindProfile("Copy of Default").SetIntOption("formatArrayEntries", 9);
    // The current profile is the second of two, so it can go up but not down.
    EXPECT_TRUE(e.CanMoveUp());
    EXPECT_FALSE(e.CanMoveDown());
    e.MoveUp();
    EXPECT_EQ(e.Names, (QStringList{"Copy of Default", "Default"}));
    // The selection moves along with the profile, so a second click would act on the same one.
    EXPECT_EQ(e.Index, 0);
    EXPECT_FALSE(e.CanMoveUp());
    EXPECT_EQ(doc.FindProfile("Copy of Default").IntOption("formatArrayEntries", 0), 9);
    e.MoveDown();
    EXPECT_EQ(e.Names, (QStringList{"Default", "Copy of Default"}));

    // Deleting: No keeps it; the only profile left gone gives a fresh "Default".
    answers = {TCodeFormatProfileEditor::Answer::No};
    e.Delete();
    EXPECT_EQ(e.Names.size(), 2);
    // One Yes for each of the two deletions that follow. The first removes the current copy and
    // leaves "Default".
    answers = {TCodeFormatProfileEditor::Answer::Yes, TCodeFormatProfileEditor::Answer::Yes};
    e.Delete();
    EXPECT_EQ(e.Names, QStringList{"Default"});
    // Changed so that the fresh profile can be told from the old one: both are called "Default",
    // and only the options show that it was replaced.
    e.Controls.IndentLen = 3;
    e.Delete();
    EXPECT_EQ(e.Names, QStringList{"Default"});
    EXPECT_EQ(e.Controls, TCodeFormatOptions());
}

} // namespace
