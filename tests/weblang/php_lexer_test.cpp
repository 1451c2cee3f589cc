/*
 * Checks how the web adapters split PHP code into tokens, in plain PHP files and inside HTML, CSS,
 * JavaScript and Smarty templates. Many tests are tables of a source text and its expected dump:
 * the adapter a row names lexes the text line by line, and the dump, with a bar between lines, is
 * compared as one string. State that must pass from line to line travels in a 32-bit range word,
 * which phptest::lex takes by reference and updates; several tests take that word apart bit by
 * bit.
 */
#include "linebyline.h"
#include "phplexhelper.h"
#include "phpstringcases.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebphpids.h"
#include "weblang/vmwebtokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using phptest::lexDump;

enum class Host { Cli, Plain, Html, Smarty };

// The defaults serve rows that name no options. Rows fill this by position, so {true, false,
// spvPhp8} depends on the order of the fields.
struct Opts
{
    bool shortTag = true;
    bool asp = false;
    TVmWebPhpVersion version = spvPhp5;
};

// Four adapters on one shared engine. GoogleTest builds a new fixture for each test, so options
// changed in one test do not reach the next; within a test the adapters keep what was last set.
class PhpLexer : public ::testing::Test
{
protected:
    PhpLexer()
    {
        for (TVmWebBase *hl : all())
            hl->SetEngine(&engine);
        // Smarty gets no option here, as SmartyTags relies on the adapter's own setting. CSS and
        // JavaScript are switched on for the HTML adapter alone, which the style and script rows
        // of BlocksInsideMarkupCssAndJavaScript need.
        cli.Options()->SetPhpEmbeded(true);
        plain.Options()->SetPhpEmbeded(true);
        html.Options()->SetPhpEmbeded(true);
        html.Options()->SetCssEmbeded(true);
        html.Options()->SetEsEmbeded(true);
    }

    std::vector<TVmWebBase *> all() { return {&cli, &plain, &html, &smarty}; }

    // Writes all three options on each call, also when the caller passes none, so a default row
    // after a PHP 8 row goes back to PHP 5. Two calls for the same host return the same object,
    // and the later options win.
    TVmWebBase &adapter(Host host, const Opts &o = {})
    {
        TVmWebBase *hl = host == Host::Cli     ? static_cast<TVmWebBase *>(&cli)
                         : host == Host::Plain ? static_cast<TVmWebBase *>(&plain)
                         : host == Host::Html  ? static_cast<TVmWebBase *>(&html)
                                               : static_cast<TVmWebBase *>(&smarty);
        hl->Options()->SetPhpShortOpenTag(o.shortTag);
        hl->Options()->SetPhpAspTags(o.asp);
        hl->Options()->SetPhpVersion(o.version);
        return *hl;
    }

    std::string lex(Host host, std::string_view text, const Opts &o = {})
    {
        return lexDump(adapter(host, o), text);
    }

    // Returns the range word left after the last line. It starts at the adapter's reset word and
    // phptest::lex updates it in place, so a text that ends in an open heredoc yields that open
    // state.
    uint32_t rangeAfter(Host host, std::string_view text, const Opts &o = {})
    {
        TVmWebBase &hl = adapter(host, o);
        uint32_t range = hl.resetRange();
        phptest::lex(hl, phptest::splitLines(text), range);
        return range;
    }

    // Declared ahead of the adapters, which are given its address: members are destroyed in
    // reverse order, so the engine goes last.
    TVmWebEngine engine;
    TVmWebPhpCliSyn cli;
    TVmWebPhpPlainSyn plain;
    TVmWebHtmlSyn html;
    TVmWebSmartySyn smarty;
};

struct PhpCase
{
    const char *name;
    Host host;
    const char *text;
    const char *expected;
    Opts opts = {};
};

TEST_F(PhpLexer, OpenAndCloseMarkers)
{
    const Opts noShort{false};
    const Opts asp{true, true};
    // Pairs of rows change one thing at a time. In <?phpx the letter after php rules out the long
    // marker: with short tags on, <? opens a block and phpx is an identifier; with them off the
    // whole text stays inline. The long marker works either way, while <?= needs short tags.
    const PhpCase cases[] = {
        {"long tag", Host::Cli, "<?php echo $a; ?>x",
         "MLTag[<?]* Key[php]-4* Whitespace[ ] Key[echo]26 Whitespace[ ] Key[$]-2* Variable[a] "
         "Symbol[;] Whitespace[ ] MLTag[?>]* CliInlineText[x]"},
        {"long tag in capitals", Host::Cli, "<?PHP echo",
         "MLTag[<?]* Key[PHP]-4* Whitespace[ ] Key[echo]26"},
        {"letter after php makes a short tag", Host::Cli, "<?phpx", "MLTag[<?]* Identifier[phpx]"},
        {"short tags off: no block", Host::Cli, "<?phpx", "CliInlineText[<?phpx]", noShort},
        {"long tag at the line end", Host::Cli, "<?php\n$a",
         "MLTag[<?]* Key[php]-4* | Key[$]-2* Variable[a]"},
        {"long tag needs no short tags", Host::Cli, "a<?php $a",
         "CliInlineText[a] MLTag[<?]* Key[php]-4* Whitespace[ ] Key[$]-2* Variable[a]", noShort},
        {"echo tag", Host::Cli, "<?= $a ?>",
         "MLTag[<?]* Key[=]-5* Whitespace[ ] Key[$]-2* Variable[a] Whitespace[ ] MLTag[?>]*"},
        {"echo tag needs short tags", Host::Cli, "<?= $a ?>", "CliInlineText[<?= $a ?>]", noShort},
        {"xml declaration opens with short tags", Host::Cli, "<?xml version",
         "MLTag[<?]* Identifier[xml] Whitespace[ ] Identifier[version]"},
        {"close at the line end hands the next line to the host", Host::Cli, "<?php $a ?>\ntext",
         "MLTag[<?]* Key[php]-4* Whitespace[ ] Key[$]-2* Variable[a] Whitespace[ ] MLTag[?>]* "
         "| CliInlineText[text]"},
        {"asp tags", Host::Cli, "<% $a %>x",
         "MLTag[<%]* Whitespace[ ] Key[$]-2* Variable[a] Whitespace[ ] MLTag[%>]* "
         "CliInlineText[x]",
         asp},
        {"asp tags off", Host::Cli, "<% $a %>", "CliInlineText[<% $a %>]"},
        {"asp close without asp tags is an error", Host::Cli, "<?php %>",
         "MLTag[<?]* Key[php]-4* Whitespace[ ] Error[%>]"},
        {"inline text runs to the opener", Host::Cli, "a < b <? $c",
         "CliInlineText[a < b ] MLTag[<?]* Whitespace[ ] Key[$]-2* Variable[c]"},
        {"one-line comment stops before the close", Host::Cli, "<?php // c ?> text",
         "MLTag[<?]* Key[php]-4* Whitespace[ ] Comment[// c ] MLTag[?>]* CliInlineText[ text]"},
        {"hash comment stops before the close", Host::Cli, "<?php # c ?>",
         "MLTag[<?]* Key[php]-4* Whitespace[ ] Comment[# c ] MLTag[?>]*"},
        {"html page", Host::Html, "<?php $a ?>",
         "MLTag[<?]* Key[php]-4* Whitespace[ ] Key[$]-2* Variable[a] Whitespace[ ] MLTag[?>]*"},
    };
    for (const PhpCase &c : cases)
        EXPECT_EQ(lex(c.host, c.text, c.opts), c.expected) << c.name;
}

TEST_F(PhpLexer, WordsVariablesAndNames)
{
    const Opts php4{true, false, spvPhp4};
    // What stands before a word decides its kind: strlen alone is a Function, but after a
    // namespace separator or the word function it is an Identifier, and a name after an arrow or
    // double colon is a Method. Under PHP 4 try is no keyword and is treated like an unknown word,
    // which gives Identifier for try and Const for TRY. A $ with no name behind it, as in $1, is
    // an error.
    const PhpCase cases[] = {
        {"variable variables and a bad prefix", Host::Plain, "$$a $1",
         "Key[$$]-2* Variable[a] Whitespace[ ] Error[$] Number[1]"},
        {"prefix before a brace", Host::Plain, "${'a'}",
         "Key[$]-2* Symbol[{] String['a'] Symbol[}]"},
        {"class heading names", Host::Plain, "class Foo extends Bar implements A, B {",
         "Key[class]17 Whitespace[ ] Identifier[Foo] Whitespace[ ] Key[extends]39 Whitespace[ ] "
         "Identifier[Bar] Whitespace[ ] Key[implements]48 Whitespace[ ] Identifier[A] Symbol[,] "
         "Whitespace[ ] Identifier[B] Whitespace[ ] Symbol[{]"},
        {"name after new and function", Host::Plain, "new Foo; function &strlen() {}",
         "Key[new]58 Whitespace[ ] Identifier[Foo] Symbol[;] Whitespace[ ] Key[function]45 "
         "Whitespace[ ] Symbol[&] Identifier[strlen] Symbol[(] Symbol[)] Whitespace[ ] Symbol[{] "
         "Symbol[}]"},
        {"members", Host::Plain, "$x->foo A::b",
         "Key[$]-2* Variable[x] Symbol[->] Method[foo] Whitespace[ ] Const[A] Symbol[::] "
         "Method[b]"},
        {"namespace separator", Host::Plain, "\\strlen", "Symbol[\\] Identifier[strlen]"},
        {"constants, functions and keywords", Host::Plain, "FOO_BAR strlen STRLEN Echo try",
         "Const[FOO_BAR] Whitespace[ ] Function[strlen]3940 Whitespace[ ] Function[STRLEN]3940 "
         "Whitespace[ ] Key[Echo]26 Whitespace[ ] Key[try]77"},
        {"php 4 word set", Host::Plain, "try TRY clone cfunction",
         "Identifier[try] Whitespace[ ] Const[TRY] Whitespace[ ] Identifier[clone] Whitespace[ ] "
         "Key[cfunction]16",
         php4},
        {"php 5 has no cfunction", Host::Plain, "cfunction old_function",
         "Identifier[cfunction] Whitespace[ ] Identifier[old_function]"},
        {"silence operator", Host::Plain, "@f() @@g",
         "Key[@]-3 Identifier[f] Symbol[(] Symbol[)] Whitespace[ ] Key[@@]-3 Identifier[g]"},
        {"bytes above 127 are identifier characters", Host::Plain, "$\xc3\xa9t\xc3\xa9",
         "Key[$]-2* Variable[\xc3\xa9t\xc3\xa9]"},
    };
    for (const PhpCase &c : cases)
        EXPECT_EQ(lex(c.host, c.text, c.opts), c.expected) << c.name;
}

TEST_F(PhpLexer, NumbersAndOperators)
{
    // These are the PHP 5 forms. A prefix or exponent without digits is an error covering what was
    // read, as in 0x and 1e, and so is 1. with no fraction. The capital X of 0X1 is no prefix
    // here, so the number ends after 0 and X1 is a word.
    EXPECT_EQ(lex(Host::Plain, "0x1F 1.5e3 .5 1e+5 07 1. 0x 1e 0X1"),
              "Number[0x1F] Whitespace[ ] Number[1.5e3] Whitespace[ ] Number[.5] Whitespace[ ] "
              "Number[1e+5] Whitespace[ ] Number[07] Whitespace[ ] Error[1.] Whitespace[ ] "
              "Error[0x] Whitespace[ ] Error[1e] Whitespace[ ] Number[0] Const[X1]");

    struct Sym
    {
        const char *text;
        int id;
    };
    // Every symbol alone, then longest-match pairs that must not split.
    const Sym symbols[] = {
        {"?", 0},
        {"&", 1},
        {"&=", 2},
        {"&&", 3},
        {"|", 4},
        {"|=", 5},
        {"||", 6},
        {"=", 7},
        {"==", 8},
        {"===", 9},
        {"=>", 10},
        {">", 11},
        {">=", 12},
        {">>", 13},
        {">>=", 14},
        {"<", 15},
        {"<=", 16},
        {"<<", 17},
        {"<<=", 18},
        {"+", 20},
        {"+=", 21},
        {"++", 22},
        {"-", 23},
        {"-=", 24},
        {"--", 25},
        {"->", 26},
        {"*", 27},
        {"*=", 28},
        {"/", 29},
        {"/=", 30},
        {"%", 31},
        {"%=", 32},
        {"^", 33},
        {"^=", 34},
        {"!", 35},
        {"!=", 36},
        {"<>", 37},
        {"!==", 38},
        {".", 39},
        {".=", 40},
        {":", 41},
        {"::", 42},
        {"(", 43},
        {")", 44},
        {"[", 45},
        {"]", 46},
        {"{", 47},
        {"}", 48},
        {"~", 49},
        {",", 50},
        {";", 51},
        {"\\", 52},
        {"??", phpSymCoalesce},
        {"?\?=", phpSymCoalesceAssign},
        {"<=>", phpSymSpaceship},
        {"**", phpSymPower},
        {"**=", phpSymPowerAssign},
        {"...", phpSymEllipsis},
        {"?->", phpSymNullsafeArrow},
        {"#[", phpSymAttributeOpen},
    };
    TVmWebBase &hl = adapter(Host::Plain);
    for (const Sym &s : symbols) {
        uint32_t range = hl.resetRange();
        // The blank ends the symbol, so a wrong length shows in the first token: reading <=> as <=
        // and > would leave <= there.
        const std::string text = std::string(s.text) + " ";
        const auto tokens = phptest::lex(hl, {text}, range);
        ASSERT_FALSE(tokens.empty()) << s.text;
        EXPECT_EQ(tokens[0].text, s.text);
        EXPECT_EQ(tokens[0].kind, PhpSymbol) << s.text;
        EXPECT_EQ(tokens[0].symbol, s.id) << s.text;
    }
    // The name after ?-> must be a Method just as after ->, and #[ must not start a hash comment,
    // which would swallow the rest of the line.
    EXPECT_EQ(lex(Host::Plain, "$h?->i #[A]"),
              "Key[$]-2* Variable[h] Symbol[?->] Method[i] Whitespace[ ] Symbol[#[] Const[A] "
              "Symbol[]]");
    EXPECT_EQ(lex(Host::Plain, "f(...$g)"),
              "Identifier[f] Symbol[(] Symbol[...] Key[$]-2* Variable[g] Symbol[)]");
}

TEST_F(PhpLexer, StringsAndTheirSpecialSequences)
{
    // Each embedded variable or escape cuts the string into pieces, and the simple form gives back
    // what does not fit: in "$a->" no name follows, so $a is special and the arrow is text again.
    // A quoted index is malformed there, while the form in braces accepts it. An unclosed call, as
    // in {$a->e(, marks just {$a as the error. In single quotes an escaped quote or backslash is
    // special, but an escaped n stays text.
    const PhpCase cases[] = {
        {"variable inside", Host::Plain, "\"a $b c\";",
         "String[\"a ] StringSpecial[$b] String[ c\"] Symbol[;]"},
        {"simple indexes", Host::Plain, "\"$a[0]$a[x]$a[$i]\"",
         "String[\"] StringSpecial[$a[0]] StringSpecial[$a[x]] StringSpecial[$a[$i]] String[\"]"},
        {"quoted index is malformed", Host::Plain, "\"$a['x']\"",
         "String[\"] Error[$a[] String['x']\"]"},
        {"member", Host::Plain, "\"$a->b $a->\"",
         "String[\"] StringSpecial[$a->b] String[ ] StringSpecial[$a] String[->\"]"},
        {"complex expression", Host::Plain, "\"{$a->b['c'][$d->e]}\"",
         "String[\"] StringSpecial[{$a->b['c'][$d->e]}] String[\"]"},
        {"complex with a double-quoted key", Host::Plain, "\"{$a[\"k$v\"]} x\"",
         "String[\"] StringSpecial[{$a[\"k$v\"]}] String[ x\"]"},
        {"method calls, their quoted arguments inside", Host::Plain,
         "\"{$a->b()} {$a->c('x', \"y)\")->d} {$a->e(\"",
         "String[\"] StringSpecial[{$a->b()}] String[ ] StringSpecial[{$a->c('x', \"y)\")->d}] "
         "String[ ] Error[{$a] String[->e(\"]"},
        {"dollar brace", Host::Plain, "\"${a}\"", "String[\"] StringSpecial[${a}] String[\"]"},
        {"unclosed complex expression", Host::Plain, "\"{$a\"", "String[\"] Error[{$a] String[\"]"},
        {"brace and dollar alone are text", Host::Plain, "\"{ $ x\"",
         "String[\"] String[{ ] String[$ x\"]"},
        {"escapes", Host::Plain, "\"\\x41\\101\\n\\xg\\q\"",
         "String[\"] StringSpecial[\\x41] StringSpecial[\\101] StringSpecial[\\n] "
         "String[\\xg] String[\\q\"]"},
        {"escaped quote stays inside", Host::Plain, "\"a\\\"b\" $c",
         "String[\"a] StringSpecial[\\\"] String[b\"] Whitespace[ ] Key[$]-2* Variable[c]"},
        {"single quotes", Host::Plain, "'it\\'s' 'a\\\\' '\\n'",
         "String['it] StringSpecial[\\'] String[s'] Whitespace[ ] String['a] "
         "StringSpecial[\\\\] String['] Whitespace[ ] String['] String[\\n']"},
        {"backtick with a variable first", Host::Plain, "`$name`",
         "StringSpecial[`$name] String[`]"},
        {"backtick", Host::Plain, "`ls $d`", "String[`ls ] StringSpecial[$d] String[`]"},
        {"strings span lines", Host::Plain, "'a\nb' \"c\nd $e\nf\"",
         "String['a] | String[b'] Whitespace[ ] String[\"c] | String[d ] StringSpecial[$e] | "
         "String[f\"]"},
        {"script end inside a string", Host::Html, "<?php '</script>' ?>",
         "MLTag[<?]* Key[php]-4* Whitespace[ ] String['</script>'] Whitespace[ ] MLTag[?>]*"},
    };
    for (const PhpCase &c : cases)
        EXPECT_EQ(lex(c.host, c.text, c.opts), c.expected) << c.name;
}

TEST_F(PhpLexer, CommentsAndDocComments)
{
    // A doc comment opens with two stars; with three it is a plain Comment. A tag such as @param
    // counts as the first thing on a continued line, while @var right after the opener stays
    // DocComment, although the token is still cut there. The braced form is accepted in mid-line
    // and may run on, so its state has to pass to the next line, as in the Foo and bar row.
    const PhpCase cases[] = {
        {"block comment over lines", Host::Plain, "/* a\nb */ $c",
         "Comment[/* a] | Comment[b */] Whitespace[ ] Key[$]-2* Variable[c]"},
        {"empty block comment", Host::Plain, "/**/ $a",
         "Comment[/**/] Whitespace[ ] Key[$]-2* Variable[a]"},
        {"three stars are no doc comment", Host::Plain, "/*** x */", "Comment[/*** x */]"},
        {"doc comment with a tag", Host::Plain, "/**\n * @param int $x\n */",
         "DocComment[/**] | DocComment[ * ] DocCommentTag[@param] DocComment[ int $x] | "
         "DocComment[ */]"},
        {"tag not first on its line", Host::Plain, "/** @var */",
         "DocComment[/** ] DocComment[@var */]"},
        {"inline tag over two lines", Host::Plain, "/**\n * {@link Foo\n bar} text\n */",
         "DocComment[/**] | DocComment[ * ] DocCommentTag[{@link Foo] | DocCommentTag[ bar}] "
         "DocComment[ text] | DocComment[ */]"},
        {"inline tag closed on its line", Host::Plain, "/**\n * see {@see A} b */",
         "DocComment[/**] | DocComment[ * see ] DocCommentTag[{@see A}] DocComment[ b */]"},
        {"one-line comments", Host::Plain, "$a; // x\n# y",
         "Key[$]-2* Variable[a] Symbol[;] Whitespace[ ] Comment[// x] | Comment[# y]"},
    };
    for (const PhpCase &c : cases)
        EXPECT_EQ(lex(c.host, c.text, c.opts), c.expected) << c.name;
}

// Comment and string text is passed several bytes at a time: the byte that ends or splits
// the token, and the line's end, are found wherever they stand.
TEST_F(PhpLexer, TextEndsAtItsStopWhereverItStands)
{
    // Lengths 0 to 40 move the stop through 41 neighbouring positions, so for any step up to that
    // width it falls on the first byte, the last byte and those between. Length 0 is an edge case
    // of its own: the empty string must close at once, and the block comment shrinks to its bare
    // opener and closer.
    for (size_t k = 0; k <= 40; ++k) {
        SCOPED_TRACE(testing::Message() << k << " bytes of text");
        const std::string x(k, 'x');
        struct Case
        {
            const char *name;
            std::string text;
            std::string expected;
        };
        // Some rows hold a character that looks like a stop and is not: a lone star in a block
        // comment, or ? and % with no > behind them in a one-line comment. The lexer must go on
        // past it without cutting the token.
        const Case cases[] = {
            {"single-quoted", "'" + x + "';", "String['" + x + "'] Symbol[;]"},
            {"escaped quote", "'" + x + "\\'y'",
             "String['" + x + "] StringSpecial[\\'] String[y']"},
            {"string to the line end", "'" + x, "String['" + x + "]"},
            {"block comment", "/*" + x + "*/ $a",
             "Comment[/*" + x + "*/] Whitespace[ ] Key[$]-2* Variable[a]"},
            {"star inside a block comment", "/*" + x + "*x*/",
             "Comment[/*" + x + "*x*/]"},
            {"comment to the line end", "/*" + x, "Comment[/*" + x + "]"},
            {"doc comment", "/** " + x + " @var */",
             "DocComment[/** " + x + " ] DocComment[@var */]"},
            {"doc comment close", "/** " + x + "*/;",
             "DocComment[/** " + x + "*/] Symbol[;]"},
            {"one-line comment", "// " + x + "?x%y", "Comment[// " + x + "?x%y]"},
        };
        for (const Case &c : cases)
            EXPECT_EQ(lex(Host::Plain, c.text), c.expected) << c.name;
    }
}

// Embedded variables and expressions: the stretches PHP reads as code are special
// sequences, and none is an error.
TEST_F(PhpLexer, EmbeddedExpressionsAsPhpReadsThem)
{
    for (const phptest::EmbeddedCase &c : phptest::embeddedCases()) {
        TVmWebBase &hl = adapter(Host::Plain, {true, false, spvPhp8});
        uint32_t range = hl.resetRange();
        const std::string text = std::string(c.literal) + ";";
        const auto tokens = phptest::lex(hl, phptest::splitLines(text), range);
        std::vector<std::string> code;
        // No token starts at -1, so the first special token takes the push_back branch and
        // code.back() is not called on an empty list.
        int end = -1;
        for (const phptest::Token &t : tokens) {
            EXPECT_NE(t.kind, PhpError) << c.literal << " at " << t.text;
            if (t.kind != PhpStringSpecial)
                continue;
            // Special tokens that touch form one stretch. After one at 1 with length 2, end is 3:
            // a next one starting at 3 is appended, one starting at 4 opens a new entry.
            if (t.start == end)
                code.back() += t.text;
            else
                code.push_back(t.text);
            end = t.start + t.length;
        }
        EXPECT_EQ(code, c.code) << c.literal;
        EXPECT_EQ(tokens.back().text, ";") << c.literal; // the string closed where PHP's does
    }
}

TEST_F(PhpLexer, Heredocs)
{
    // PHP 5 rules, from the default options. Text after the opening label makes it an Error, as in
    // <<<EOT; here. The closing label is compared exactly, so eot and an indented EOT are body
    // text. Directly after a special sequence the label does close, while the PHP 8 table further
    // down expects it to stay text.
    const PhpCase cases[] = {
        {"listed label", Host::Cli, "<?php $s = <<< EOT\na $b\nEOT;",
         "MLTag[<?]* Key[php]-4* Whitespace[ ] Key[$]-2* Variable[s] Whitespace[ ] Symbol[=] "
         "Whitespace[ ] Symbol[<<<] Whitespace[ ] Key[EOT]-6 | String[a ] StringSpecial[$b] | "
         "Key[EOT]-7 Symbol[;]"},
        {"only the exact label closes", Host::Plain, "<<<EOT\neot\n EOT\nEOT",
         "Symbol[<<<] Key[EOT]-6 | String[eot] | String[ EOT] | Key[EOT]-7"},
        {"label right after a special sequence", Host::Plain, "<<<EOT\n{$x}EOT\n$y",
         "Symbol[<<<] Key[EOT]-6 | StringSpecial[{$x}] Key[EOT]-7 | Key[$]-2* Variable[y]"},
        {"quotes are text in a heredoc", Host::Plain, "<<<X\n\"a\" `b`\nX",
         "Symbol[<<<] Key[X]-6 | String[\"a\" `b`] | Key[X]-7"},
        {"label with text after it", Host::Plain, "<<<EOT;", "Symbol[<<<] Error[EOT] Symbol[;]"},
        {"quoted label", Host::Plain, "<<<'EOT'", "Error[<<<] String['EOT']"},
    };
    for (const PhpCase &c : cases)
        EXPECT_EQ(lex(c.host, c.text, c.opts), c.expected) << c.name;

    // How the label is kept in the range word: list index with bit 25, or checksum.
    const auto &list = engine.PhpHereDocList();
    // Bit 26 says a heredoc is open. Bits 17 to 24 identify its label, and bit 25 tells how to
    // read them: set, they are an index into PhpHereDocList, as for EOT; clear, they are the
    // label's CRC-8, as for MYLABEL. Hence the shift by 17 and the mask 0xFF.
    const uint32_t listed = rangeAfter(Host::Plain, "<<<EOT");
    EXPECT_EQ((listed >> 26) & 1, 1u);
    EXPECT_EQ((listed >> 25) & 1, 1u);
    EXPECT_EQ(list.at((listed >> 17) & 0xFF), "EOT");
    const uint32_t own = rangeAfter(Host::Plain, "<<<MYLABEL");
    EXPECT_EQ((own >> 26) & 1, 1u);
    EXPECT_EQ((own >> 25) & 1, 0u);
    EXPECT_EQ((own >> 17) & 0xFF, TVmWebEngine::LabelCrc8("MYLABEL"));

    // A label outside the list closes only on its own text, not on another label with
    // the same checksum.
    std::string twin;
    // An eight-bit checksum has 256 values, so one of the candidates L1000000, L1000001 and so on
    // should soon share that of MYLABEL1. The limit keeps the loop finite.
    for (int i = 0; twin.empty() && i < 100000; ++i) {
        std::string candidate = "L" + std::to_string(1000000 + i);
        if (TVmWebEngine::LabelCrc8(candidate) == TVmWebEngine::LabelCrc8("MYLABEL1"))
            twin = candidate;
    }
    ASSERT_FALSE(twin.empty());
    // The twin stands alone at the start of its line, where a real closing label would count, so
    // the checksum cannot tell them apart and the text has to.
    EXPECT_EQ(lex(Host::Plain, "<<<MYLABEL1\n" + twin + "\nMYLABEL1"),
              "Symbol[<<<] Key[MYLABEL1]-6 | String[" + twin + "] | Key[MYLABEL1]-7");
}

namespace {
// Lines with the range words a first scan stored after each of them, as an editor keeps.
class ScannedLines : public TVmWebStringLines
{
public:
    std::vector<uint32_t> Ranges;
    // Ranges[i] is the word after line i, in step with the inherited Lines. A line without a
    // stored word gives false and leaves range as it was.
    bool StoredRange(int index, uint32_t &range) const override
    {
        if (index < 0 || index >= int(Ranges.size()))
            return false;
        range = Ranges[size_t(index)];
        return true;
    }
};
} // namespace

// Body lines whose text has the checksum of the heredoc's label (CRC-8("LUA") is that of
// "t") stay text, whether the body is scanned in order or one line is scanned again on
// its own, as after an edit, by an adapter that never saw the opener.
TEST_F(PhpLexer, HeredocBodyLinesCollidingWithTheLabel)
{
    // Precondition of the test: were these checksums different, the rows below would pass without
    // a collision taking place.
    ASSERT_EQ(TVmWebEngine::LabelCrc8("LUA"), TVmWebEngine::LabelCrc8("t"));
    ASSERT_EQ(TVmWebEngine::LabelCrc8("JSON"), TVmWebEngine::LabelCrc8("pd"));
    const Opts modern{true, false, spvPhp8};
    const struct
    {
        const char *name;
        const char *text;
        // Index from 0 in the split text, and at least 1, because the rescan starts from the word
        // stored for the line before.
        int collidingLine;
        const char *expected;
        Opts opts;
    } cases[] = {
        {"PHP 5 heredoc",
         "$a = <<<LUA\nt\nt;\nLUA;",
         1,
         "Key[$]-2* Variable[a] Whitespace[ ] Symbol[=] Whitespace[ ] Symbol[<<<] Key[LUA]-6 | "
         "String[t] | String[t;] | Key[LUA]-7 Symbol[;]",
         {}},
        {"flexible heredoc", "$a = <<<LUA\nt = 1\n  t;\n  LUA;", 1,
         "Key[$]-2* Variable[a] Whitespace[ ] Symbol[=] Whitespace[ ] Symbol[<<<] Key[LUA]-6 | "
         "String[t = 1] | String[  t;] | Key[  LUA]-7 Symbol[;]",
         modern},
        {"double-quoted label", "f(<<<\"LUA\"\n\tt, $x\n\tLUA)", 1,
         "Identifier[f] Symbol[(] Symbol[<<<] Key[\"LUA\"]-6 | String[\tt, ] StringSpecial[$x] | "
         "Key[\tLUA]-7 Symbol[)]",
         modern},
        {"nowdoc", "$j = <<<'JSON'\npd\nJSON;", 1,
         "Key[$]-2* Variable[j] Whitespace[ ] Symbol[=] Whitespace[ ] Symbol[<<<] Key['JSON']-6 | "
         "String[pd] | Key[JSON]-7 Symbol[;]",
         modern},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(lex(Host::Plain, c.text, c.opts), c.expected) << c.name;

        // The stored states of a full scan, then the colliding line again alone.
        TVmWebBase &hl = adapter(Host::Plain, c.opts);
        ScannedLines lines;
        hl.ResetRange();
        for (std::string_view l : phptest::splitLines(c.text)) {
            // Lines.size() is the number of this line because the line is appended after it has
            // been scanned.
            hl.SetLine(l, int(lines.Lines.size()));
            while (!hl.GetEol())
                hl.Next();
            lines.Lines << QByteArray(l.data(), qsizetype(l.size()));
            lines.Ranges.push_back(hl.GetRange());
        }
        // A new adapter has no memory of the label, and the range word has room for no more than
        // its checksum, so the label's text has to be found through the stored lines. The options
        // repeat those of hl, since the same word must be read under the same rules.
        TVmWebPhpPlainSyn fresh;
        fresh.SetEngine(&engine);
        fresh.Options()->SetPhpEmbeded(true);
        fresh.Options()->SetPhpVersion(c.opts.version);
        const TVmWebLinesScope scope(fresh, &lines);
        const int n = c.collidingLine;
        // With n = 1 this is Ranges[0], the state after the opener line. It comes before SetLine,
        // after which the first token can already be read.
        fresh.SetRange(lines.Ranges[size_t(n - 1)]);
        // A named local, because SetLine receives a view into it and the loop below reads on; a
        // temporary would be gone by then.
        const QByteArray text = lines.Line(n);
        fresh.SetLine(std::string_view(text.constData(), size_t(text.size())), n);
        EXPECT_EQ(fresh.GetTokenKind(), PhpString) << c.name;
        while (!fresh.GetEol())
            fresh.Next();
        // The rescan must end in the state of the full scan, still inside the heredoc with the
        // same label bits; otherwise the following lines would be read differently.
        EXPECT_EQ(fresh.GetRange(), lines.Ranges[size_t(n)]) << c.name;
    }
}

TEST_F(PhpLexer, NewerHeredocsAndNowdocs)
{
    const Opts modern{true, false, spvPhp8};
    // Under PHP 8 the closing label may be indented and code may follow; the indent belongs to the
    // Key token. In EOTX and EOT_1 the name goes on, so both are text, while a semicolon, comma or
    // blank ends it. The label counts at the start of a line, so after {$x} it is text, unlike in
    // the PHP 5 table. A quoted label needs the same quote at its end; otherwise no heredoc opens
    // and the next line is code.
    const PhpCase cases[] = {
        {"indented closer before a semicolon", Host::Plain, "<<<EOT\n  a $b\n  EOT;",
         "Symbol[<<<] Key[EOT]-6 | String[  a ] StringSpecial[$b] | Key[  EOT]-7 Symbol[;]",
         modern},
        {"tab indent, closer inside a call", Host::Plain, "f(<<<EOT\nx\n\tEOT, 1)",
         "Identifier[f] Symbol[(] Symbol[<<<] Key[EOT]-6 | String[x] | Key[\tEOT]-7 Symbol[,] "
         "Whitespace[ ] Number[1] Symbol[)]",
         modern},
        {"closer before a blank and more code", Host::Plain, "<<<EOT\nx\nEOT . $y",
         "Symbol[<<<] Key[EOT]-6 | String[x] | Key[EOT]-7 Whitespace[ ] Symbol[.] Whitespace[ ] "
         "Key[$]-2* Variable[y]",
         modern},
        {"a longer name does not close", Host::Plain, "<<<EOT\nEOTX\nEOT_1 a\nEOT",
         "Symbol[<<<] Key[EOT]-6 | String[EOTX] | String[EOT_1 a] | Key[EOT]-7", modern},
        {"only at the start of a line", Host::Plain, "<<<EOT\n{$x}EOT\nx EOT;\nEOT",
         "Symbol[<<<] Key[EOT]-6 | StringSpecial[{$x}] String[EOT] | String[x EOT;] | "
         "Key[EOT]-7",
         modern},
        {"nowdoc body is plain text", Host::Plain, "<<<'EOT'\n$a \\n {$b}\n  EOT . 'x'",
         "Symbol[<<<] Key['EOT']-6 | String[$a \\n {$b}] | Key[  EOT]-7 Whitespace[ ] "
         "Symbol[.] Whitespace[ ] String['x']",
         modern},
        {"double-quoted label is a heredoc", Host::Plain, "<<< \"MINE\"\n$a\nMINE",
         "Symbol[<<<] Whitespace[ ] Key[\"MINE\"]-6 | StringSpecial[$a] | Key[MINE]-7", modern},
        {"unclosed quote opens nothing", Host::Plain, "<<<'EOT\n$a",
         "Symbol[<<<] Error['EOT] | Key[$]-2* Variable[a]", modern},
        {"mismatched quotes open nothing", Host::Plain, "<<<'EOT\"",
         "Symbol[<<<] Error['EOT] String[\"]", modern},
        {"nowdoc in a page", Host::Html, "<?php $s = <<<'X'\n<?php ?> $a\nX;?><b>",
         "MLTag[<?]* Key[php]-4* Whitespace[ ] Key[$]-2* Variable[s] Whitespace[ ] Symbol[=] "
         "Whitespace[ ] Symbol[<<<] Key['X']-6 | String[<?php ?> $a] | Key[X]-7 Symbol[;] "
         "MLTag[?>]* MLTag[<] MLTagName[b] MLTag[>]",
         modern},
        // The older versions keep the older forms.
        {"PHP 5: indented label is text", Host::Plain, "<<<EOT\n  EOT;\nEOT;",
         "Symbol[<<<] Key[EOT]-6 | String[  EOT;] | Key[EOT]-7 Symbol[;]"},
        {"PHP 5: no nowdoc", Host::Plain, "<<<'EOT'", "Error[<<<] String['EOT']"},
    };
    for (const PhpCase &c : cases)
        EXPECT_EQ(lex(c.host, c.text, c.opts), c.expected) << c.name;

    // A nowdoc is marked by bit 27, which its closing label clears again.
    const uint32_t open = rangeAfter(Host::Plain, "<<<'MYLABEL'", modern);
    EXPECT_EQ((open >> 27) & 1, 1u);
    EXPECT_EQ((open >> 26) & 1, 1u);
    // The checksum is taken over the label without its quotes, so the quoted opener and the bare
    // closing label agree.
    EXPECT_EQ((open >> 17) & 0xFF, TVmWebEngine::LabelCrc8("MYLABEL"));
    const uint32_t closed = rangeAfter(Host::Plain, "<<<'MYLABEL'\n MYLABEL", modern);
    EXPECT_EQ((closed >> 26) & 3, 0u);
    // Bits 23 to 25 overlap the label: 23 and 24 are the top bits of its checksum and 25 is the
    // list flag. Closing must write them anew, or leftovers of the checksum would be taken for
    // another state.
    EXPECT_EQ((closed >> 23) & 7, 1u);
    EXPECT_EQ((rangeAfter(Host::Plain, "<<<MYLABEL", modern) >> 27) & 1, 0u);

    // Each line scanned from the stored range word equals one pass over the text.
    const char *texts[] = {
        "<?php\n$a = <<<'EOT'\n  $x {$y}\n  EOT;\n$b = <<<EOT\n  $x {$y[1]}\n  EOT . 1_000;\n?>"
        "<p>done</p>\n",
        "<p><?php echo <<<\"HTML\"\n  <a href=\"$u\">x</a>\n  HTML, 0b1010;\n?></p>\n",
        "<style>a { color: <?php echo <<<'C'\nred\nC; ?>; }</style>\n",
    };
    // checkLineByLine makes its adapters by name, so nothing set on the fixture reaches them. This
    // setup runs on each of them, for the whole pass and for each rescanned line, so both sides
    // read under the same options. CSS is needed by the text with a style element.
    const weblangtest::AdapterSetup setup = [](TVmWebBase &hl) {
        hl.Options()->SetPhpEmbeded(true);
        hl.Options()->SetCssEmbeded(true);
        hl.Options()->SetPhpVersion(spvPhp8);
    };
    for (const char *text : texts) {
        for (const char *adapter : {"phpcli", "php", "html"})
            EXPECT_EQ(weblangtest::checkLineByLine(adapter, text, setup), "")
                << adapter << ": " << text;
    }
}

TEST_F(PhpLexer, NewerNumberForms)
{
    const Opts modern{true, false, spvPhp8};
    // A separator needs a digit on each side: 1__0 ends after the 1 and leaves __0 as a word. Such
    // a leftover is a Const when it has no lower-case letter and an Identifier when it has, like
    // _x. A prefix with no fitting digit behind it is an Error, so 0b2 gives 0b and the Number 2.
    // Here 1. is a Number, where NumbersAndOperators expects an Error under PHP 5.
    const PhpCase cases[] = {
        {"binary and octal prefixes", Host::Plain, "0b1010 0B1 0o17 0O7 0X1F",
         "Number[0b1010] Whitespace[ ] Number[0B1] Whitespace[ ] Number[0o17] Whitespace[ ] "
         "Number[0O7] Whitespace[ ] Number[0X1F]",
         modern},
        {"separators between digits", Host::Plain, "1_000 0xFF_FF 0b1_0 1_0.5_5e1_0 .5_0",
         "Number[1_000] Whitespace[ ] Number[0xFF_FF] Whitespace[ ] Number[0b1_0] Whitespace[ ] "
         "Number[1_0.5_5e1_0] Whitespace[ ] Number[.5_0]",
         modern},
        {"a separator needs digits on both sides", Host::Plain, "0x_FF 1__0 1_x 0b2",
         "Error[0x] Const[_FF] Whitespace[ ] Number[1] Const[__0] Whitespace[ ] "
         "Number[1] Identifier[_x] Whitespace[ ] Error[0b] Number[2]",
         modern},
        {"empty fraction", Host::Plain, "1. 1.e3 1.E+3 1e",
         "Number[1.] Whitespace[ ] Number[1.e3] Whitespace[ ] Number[1.E+3] Whitespace[ ] "
         "Error[1e]",
         modern},
        {"in a string offset", Host::Plain, "\"$a[1_0] $a[0x1F]\"",
         "String[\"] StringSpecial[$a[1_0]] String[ ] StringSpecial[$a[0x1F]] String[\"]",
         modern},
        // PHP 5 reads only the older forms.
        {"PHP 5", Host::Plain, "0b1 1_000 0o7",
         "Number[0] Identifier[b1] Whitespace[ ] Number[1] Const[_000] Whitespace[ ] "
         "Number[0] Identifier[o7]"},
    };
    for (const PhpCase &c : cases)
        EXPECT_EQ(lex(c.host, c.text, c.opts), c.expected) << c.name;
}

TEST_F(PhpLexer, SmartyTags)
{
    // Template delimiters act as the markers of a PHP block, so {$a} holds ordinary PHP tokens,
    // but a # there is a symbol and starts no comment. A template comment closes at a star
    // directly before a brace: in the row with two stars the second one closes, while a star at
    // the end of a line does not.
    const PhpCase cases[] = {
        {"comment", Host::Smarty, "{* note *}<b>",
         "Comment[{*] Comment[ note *}] MLTag[<] MLTagName[b] MLTag[>]"},
        {"variable", Host::Smarty, "{$a}", "MLTag[{]* Key[$]-2* Variable[a] MLTag[}]*"},
        {"config variable", Host::Smarty, "{#conf#}",
         "MLTag[{]* Symbol[#] Identifier[conf] Symbol[#] MLTag[}]*"},
        {"slash is a symbol", Host::Smarty, "{/if}", "MLTag[{]* Symbol[/] Key[if]47 MLTag[}]*"},
        {"comment closed by stars", Host::Smarty, "{* a **}", "Comment[{*] Comment[ a **}]"},
        {"comment over lines", Host::Smarty, "{* a *\nb *}",
         "Comment[{*] Comment[ a *] | "
         "Comment[b *}]"},
    };
    for (const PhpCase &c : cases)
        EXPECT_EQ(lex(c.host, c.text, c.opts), c.expected) << c.name;

    // The template highlighter switches PhpEmbeded off, yet its delimiters open blocks
    // (above); PHP tags stay markup.
    uint32_t range = smarty.resetRange();
    // swlPhpML serves as the border: a smaller language value means the text was read as markup
    // and not as PHP.
    for (const phptest::Token &t : phptest::lex(smarty, {"<?php $a ?><% $b %>"}, range))
        EXPECT_LT(t.language, int(swlPhpML)) << t.text;
}

TEST_F(PhpLexer, BlocksInsideMarkupCssAndJavaScript)
{
    struct Embedded
    {
        const char *name;
        const char *text;
        const char *word; // a PHP token inside the block
        TVmWebLanguage language;
        TVmWebLanguage host; // language of the first token after the block
    };
    // PHP has a language value for each host: swlPhpML, swlPhpCss and swlPhpEs. The value thus
    // tells which language to return to, and each row checks it inside the block and again after
    // it. The last row opens PHP by a script element, which ends at its closing tag with no PHP
    // marker.
    const Embedded cases[] = {
        {"attribute value", "<a href=\"<?php echo $u ?>x\">", "echo", swlPhpML, swlML},
        {"css value", "<style>a { color: <?php echo $c ?>; }</style>", "echo", swlPhpCss, swlCss},
        {"javascript", "<script>var a = <?php echo 1 ?>;</script>", "echo", swlPhpEs, swlEs},
        {"script element of language php", "<script language=\"php\">echo 1;</script>x", "echo",
         swlPhpML, swlML},
    };
    for (const Embedded &c : cases) {
        uint32_t range = html.resetRange();
        const auto tokens = phptest::lex(html, {c.text}, range);
        const std::string all = phptest::dump(tokens);
        auto word = std::find_if(tokens.begin(), tokens.end(),
                                 [&](const phptest::Token &t) { return t.text == c.word; });
        ASSERT_NE(word, tokens.end()) << c.name << ": " << all;
        EXPECT_EQ(word->language, c.language) << c.name << ": " << all;
        EXPECT_EQ(word->kind, PhpKey) << c.name;
        // Starts at word, not at the beginning: host tokens stand before the block too, and a
        // search from there would find those.
        auto after = std::find_if(word, tokens.end(),
                                  [](const phptest::Token &t) { return t.language < swlPhpML; });
        ASSERT_NE(after, tokens.end()) << c.name << ": " << all;
        EXPECT_EQ(after->language, c.host) << c.name << ": " << all;
    }
}

TEST_F(PhpLexer, ScriptEndClosesCodeButNotStrings)
{
    // "</script" is compared through the case fold: any case in HTML, exact in XHTML.
    struct PhpCase
    {
        TVmWebHtmlVersion version;
        const char *text;
        bool closes;
    };
    // The two XHTML rows differ in letter case alone, and so do their results. The row with
    // scripts shows that the name has to end there, and the last row that a string hides the tag
    // even in HTML.
    const PhpCase cases[] = {
        {shvHtml401Transitional, "<?php $a </SCRIPT>", true},
        {shvXHtml10Transitional, "<?php $a </script>", true},
        {shvXHtml10Transitional, "<?php $a </SCRIPT>", false},
        {shvHtml401Transitional, "<?php $a </scripts>", false},
        {shvHtml401Transitional, "<?php '</script>'", false},
    };
    for (const PhpCase &c : cases) {
        // Set for each row, since html is reused and would keep the dialect of the row before.
        html.Options()->SetHtmlVersion(c.version);
        html.UpdateOptions(); // picks the case fold of the new dialect
        uint32_t range = html.resetRange();
        const auto tokens = phptest::lex(html, {c.text}, range);
        const bool closed = tokens.back().language == swlML;
        EXPECT_EQ(closed, c.closes) << c.text << ": " << phptest::dump(tokens);
        // Bits 29 to 31 of the range word hold the language in which the next line starts, so this
        // checks that the change outlives the line.
        EXPECT_EQ(range >> 29, uint32_t(c.closes ? swlML : swlPhpML)) << c.text;
    }
}

TEST_F(PhpLexer, HostStateSurvivesABlockOverLines)
{
    // A PHP block that spans lines inside a CSS value hands the CSS state back intact.
    const std::string text = "<style>a { color: <?php\n/* c */\n?>; }</style>";
    uint32_t range = html.resetRange();
    TVmWebBase &hl = html;
    const auto lines = phptest::splitLines(text);
    phptest::lex(hl, {lines[0]}, range);
    // The mask keeps bits 0 to 16, the part that belongs to the CSS host; the PHP label fields
    // checked in Heredocs start at bit 17. If PHP wrote below that bit, the style sheet could not
    // go on where it stopped.
    const uint32_t hostBits = range & 0x1FFFF;
    EXPECT_EQ(range >> 29, uint32_t(swlPhpCss));
    phptest::lex(hl, {lines[1]}, range);
    EXPECT_EQ(range & 0x1FFFF, hostBits);
    EXPECT_EQ(range >> 29, uint32_t(swlPhpCss));
}

} // namespace
