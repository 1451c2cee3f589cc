// The JavaScript and CSS minifiers and the small text helpers they share.
#include "tools/cssminifier.h"
#include "tools/formattertext.h"
#include "tools/jsminifier.h"

#include <gtest/gtest.h>

namespace {

// Runs the two minifiers over tables of short inputs and compares the whole output text, so one
// blank or line break too many fails a row. Each table feeds a parameterised test: a row becomes
// the parameter, the test body passes its fields to the minifier, and the instantiation below the
// table names the test after the row. Inputs the JavaScript minifier must refuse are looped over
// in a plain test, because they check a message instead of a text. The last test calls the shared
// text helpers directly.
struct JsMinifyCase
{
    // Becomes the last part of the test's name, so it must be unique in the table and hold no
    // blanks or punctuation.
    const char *name;
    const char *input;
    // Higher levels drop more line breaks. Level 1 keeps one between statements, level 2 joins
    // them after a semicolon, and level 3 also joins a line that continues the expression, so
    // "h()\n.k()" becomes "h().k()".
    int level;
    // Usually starts with a line break that the input does not have. Rows whose output opens with
    // a string, a kept comment or the interpreter line have none.
    const char *expected;
};

class JsMinifierTable : public testing::TestWithParam<JsMinifyCase>
{
};

TEST_P(JsMinifierTable, Minifies)
{
    const JsMinifyCase &c = GetParam();
    QString error;
    // Converting both sides to std::string compares the characters; two plain char pointers would
    // be compared by address.
    EXPECT_EQ(JsMinify(c.input, c.level, &error).toStdString(), std::string(c.expected));
    // An empty result is also what a failure returns, so for the rows that expect "" only this
    // check tells success from an error.
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

// Many rows guard a blank or break whose loss would change the meaning. "a - -b" becomes "a- -b",
// since "a--b" would read as a decrement. "1 .toString()" keeps its blank because the dot would
// otherwise be taken as the number's decimal point, while "1.5 .c" already has one and shrinks to
// "1.5.c". In the UTF-8 rows a hex escape takes in every hex digit after it, so a letter from a to
// f must not follow one directly.
const JsMinifyCase kJsMinifyCases[] = {
    {"EmptyLevel1", "", 1, "\n"},
    {"EmptyLevel2", "", 2, ""},
    {"EmptyLevel3", "", 3, ""},
    {"StatementsJoinAtLevel2", "var a = 1;\nvar b = 2;\n", 2, "\nvar a=1;var b=2;"},
    {"StatementsKeepLinesAtLevel1", "var a = 1;\n\n\n  var b = 2;\n", 1, "\nvar a=1;\nvar b=2;\n"},
    {"IdentifierLinesKeepBreakLevel2", "a = b\nc = d", 2, "\na=b\nc=d"},
    {"IdentifierLinesKeepBreakLevel3", "a = b\nc = d", 3, "\na=b\nc=d"},
    {"ParenthesisLineKeptAtLevel2", "f()\ng()", 2, "\nf()\ng()"},
    // Level 3 drops a line break after an operand only where the next line goes on with
    // the expression; where a statement may end there, the break stays.
    {"ParenthesisLineKeptAtLevel3", "f()\ng()", 3, "\nf()\ng()"},
    {"Level3KeepsBreaksAsiNeeds", "x = [1]\n'use'\ny = z++\n++w\nv = {}\n!u", 3,
     "\nx=[1]\n'use'\ny=z++\n++w\nv={}\n!u"},
    {"Level3JoinsContinuedLines", "f()\n(g)\nh()\n.k()\na = 'x'\n+ 'y'", 3,
     "\nf()(g)\nh().k()\na='x'+'y'"},
    {"OtherFirstCharacterNoBreakAtLevel2", "x = 1", 2, "\nx=1"},
    {"QuoteFirstStartsWithoutBreak", "'a';", 2, "'a';"},
    {"RegExpAfterEquals", "x = / a\\/b /g;", 2, "\nx=/ a\\/b /g;"},
    {"RegExpAfterParenthesis", "f( /a b/ )", 2, "\nf(/a b/)"},
    {"RegExpClassHoldsSlash", "x = /[/]+/;", 2, "\nx=/[/]+/;"},
    {"DivisionAfterParenthesis", "(a) / 2 / b", 2, "\n(a)/2/b"},
    {"RegExpAfterReturn", "return /[\"']/.test(s)", 2, "\nreturn /[\"']/.test(s)"},
    {"RegExpAfterIfCondition", "if (x) /a b/.test(y)", 2, "\nif(x)/a b/.test(y)"},
    {"DivisionAfterIdentifier", "a = b / c / d", 2, "\na=b/c/d"},
    {"DivisionByRegExp", "a / /b/", 2, "\na/ /b/"},
    {"TemplateLiteralVerbatim", "x = `a  ${ b +  `c ${d}` }  e`;", 2,
     "\nx=`a  ${ b +  `c ${d}` }  e`;"},
    {"TemplateSubstitutionRegExp", "x = `a${e.replace(/\"/g, \"&quot;\")}b`;\n// it's\ny = 1;", 2,
     "\nx=`a${e.replace(/\"/g, \"&quot;\")}b`;y=1;"},
    {"TemplateSubstitutionNesting",
     "y = `${a ? `n${b}` : \"}`\"}${/`}/.test(c) /* ` */}`;\nz = a / b;", 2,
     "\ny=`${a ? `n${b}` : \"}`\"}${/`}/.test(c) /* ` */}`;z=a/b;"},
    {"TemplateSubstitutionDivision", "x = `${a / b / c}` / 2 / d", 2, "\nx=`${a / b / c}`/2/d"},
    // A word or line break after a regular expression would join its flags.
    {"LineAfterRegExpStays", "a = /x/\nconst b = 1", 2, "\na=/x/\nconst b=1"},
    {"LineAfterRegExpStaysAtLevel3", "a = /x/\nb()", 3, "\na=/x/\nb()"},
    {"BlankBeforeWordAfterRegExp", "if (/x/ in o) f()", 2, "\nif(/x/ in o)f()"},
    {"InterpreterLineFirst", "#!/usr/bin/env node\nvar a = 1;\n", 1,
     "#!/usr/bin/env node\n\nvar a=1;\n"},
    {"TemplateLiteralOverLines", "x = `a\n  b`\ny()", 2, "\nx=`a\n  b`\ny()"},
    {"MinusMinusKeepsBlank", "a - -b", 2, "\na- -b"},
    {"PlusIncrementKeepsBlank", "a + ++b", 2, "\na+ ++b"},
    {"PostIncrementPlusKeepsBlank", "a++ + b", 2, "\na++ +b"},
    {"PlusLinePlusAtLevel3", "a +\n+b", 3, "\na+ +b"},
    {"LineBeforeIncrementStays", "a\n++b", 2, "\na\n++b"},
    // A class field without a value ends at its line break, before a generator method or
    // a computed name; elsewhere the break before "*" goes.
    {"ClassFieldBeforeGeneratorLevel2",
     "class A {\n  x\n  *g() {}\n  async\n  *h() {}\n  'k'\n  [k]() {}\n}\ny = a\n* b", 2,
     "\nclass A{x\n*g(){}\nasync\n*h(){}\n'k'\n[k](){}}\ny=a*b"},
    {"ClassFieldBeforeGeneratorLevel3",
     "class A extends f({}) {\n  'x'\n  *g() {}\n  [k]\n  [j]() {}\n}\ny = a\n* b", 3,
     "\nclass A extends f({}){'x'\n*g(){}[k]\n[j](){}}\ny=a*b"},
    {"KeyNamedClassOpensNoClassBody", "o = {class: 1}; {\n  a\n  *b\n}", 2, "\no={class:1};{a*b}"},
    {"KeptComment", "/*! keep\n * this */\nvar a;", 2, "/*! keep\n * this */var a;"},
    {"BlockCommentBetweenWords", "a /* c */ b", 2, "\na b"},
    {"BlockCommentBetweenOperator", "a/* c */+b", 2, "\na+b"},
    {"CommentWithLineBreakEndsLine", "a = 1/*\n*/b = 2", 2, "\na=1\nb=2"},
    {"LineCommentToEnd", "a; // end", 2, "\na;"},
    {"EscapedQuote", "s = 'it\\'s';", 2, "\ns='it\\'s';"},
    {"StringKeepsTabsAndBlanks", "s = \"a\t  b\";", 2, "\ns=\"a\t  b\";"},
    {"EndsWithSlashAndOneMore", "a/b", 2, "\na/b"},
    {"BlankBeforeDotAfterInteger", "x = 1 .toString() + 1..a + 1/**/.b + 1.5 .c;", 2,
     "\nx=1 .toString()+1..a+1 .b+1.5.c;"},
    {"LineBeforeDotAfterInteger", "x = 1\n.toString()", 2, "\nx=1\n.toString()"},
    // "<!--" opens a comment in a classic script.
    {"NoHtmlCommentOpener", "a < !--b", 2, "\na< !--b"},
    {"Utf8WordsKeepBlank", "\xc3\xa9 \xc3\xbc", 2, "\n\xc3\xa9 \xc3\xbc"},
    {"Utf8Operators", "\xc3\xa9 = \xc3\xbc + 1", 2, "\n\xc3\xa9=\xc3\xbc+1"},
};

// The second argument must name the fixture used by TEST_P, which is what ties these rows to that
// test body.
INSTANTIATE_TEST_SUITE_P(Cases, JsMinifierTable, testing::ValuesIn(kJsMinifyCases),
                         [](const testing::TestParamInfo<JsMinifyCase> &info) {
                             return std::string(info.param.name);
                         });

// A failed call must give both an empty text and the exact message. In the last row the backtick
// inside the regular expression does not close the template, so the literal runs on to the end of
// the input and is reported with EOF.
TEST(JsMinifierErrors, ReportTheMessageAndNoText)
{
    const struct
    {
        const char *input;
        // For a string broken by a line end the message finishes with that line break itself; at
        // the end of the input it finishes with EOF.
        const char *message;
    } cases[] = {
        {"a = 1; /* open", "Error: Unterminated comment."},
        {"/*! open", "Error: Unterminated comment."},
        {"s = 'abc\n';", "Error: unterminated string literal: \n"},
        {"s = \"abc", "Error: unterminated string literal: EOF"},
        {"x = /abc\n/", "Error: unterminated Regular Expression literal"},
        {"x = `abc", "Error: unterminated string literal: EOF"},
        {"x = `a${b.replace(/`/g, '')}", "Error: unterminated string literal: EOF"},
    };
    for (const auto &c : cases) {
        // Declared inside the loop so that a message left by one row cannot satisfy the next.
        QString error;
        // The input is printed on failure because these rows have no test names of their own, and
        // EXPECT lets the remaining rows run.
        EXPECT_TRUE(JsMinify(c.input, 2, &error).isEmpty()) << c.input;
        EXPECT_EQ(error.toStdString(), std::string(c.message)) << c.input;
    }
}

struct CssMinifyCase
{
    const char *name;
    const char *input;
    // Level 0 puts rules directly after one another, as in "a{b:c}d{e:f}"; level 1 leaves a line
    // break between them.
    int level;
    // Drops only the semicolon before a closing brace: "margin:0;}" becomes "margin:0}", while the
    // one between two declarations stays.
    bool removeSemicolons;
    // When false, comments stay in the output, with one of several lines folded onto a single
    // line.
    bool removeComments;
    const char *expected;
};

class CssMinifierTable : public testing::TestWithParam<CssMinifyCase>
{
};

TEST_P(CssMinifierTable, Minifies)
{
    const CssMinifyCase &c = GetParam();
    // No error string is passed here, unlike for JavaScript: an unterminated comment is simply
    // kept up to the end of the input.
    EXPECT_EQ(CssMinify(c.input, c.level, c.removeSemicolons, c.removeComments).toStdString(),
              std::string(c.expected));
}

const CssMinifyCase kCssMinifyCases[] = {
    {"RuleOnOneLine", "a {\n  color : red ;\n  margin : 0 ;\n}\n", 1, false, false,
     "a{color:red;margin:0;}"},
    {"LastSemicolonDropped", "a {\n  color : red ;\n  margin : 0 ;\n}\n", 1, true, false,
     "a{color:red;margin:0}"},
    {"TwoRulesMinimal", "a{b:c}\nd{e:f}\n", 0, false, false, "a{b:c}d{e:f}"},
    {"TwoRulesNormal", "a{b:c}\nd{e:f}\n", 1, false, false, "a{b:c}\nd{e:f}"},
    {"ValuesKeepOneBlank", "a{margin:0   auto;font:12px Arial,  sans-serif}", 0, false, false,
     "a{margin:0 auto;font:12px Arial,sans-serif}"},
    {"AttributeSelectorUntouched", "a[href] {}", 0, false, false, "a[href]{}"},
    {"AttributeSelectorInnerBlanks", "a[ href = \"x\" ] {}", 0, false, false, "a[href=\"x\"]{}"},
    {"DescendantAttributeSelector", "a [href]{}", 0, false, false, "a [href]{}"},
    {"QuotedStringVerbatim", "a{font-family:\"Helvetica Neue\" , serif}", 0, false, false,
     "a{font-family:\"Helvetica Neue\",serif}"},
    {"BraceInsideString", "a{content:\"}\"}b{c:d}", 0, false, false, "a{content:\"}\"}b{c:d}"},
    {"DescendantPseudoClass", ".was-validated :valid{x:y}", 0, false, false,
     ".was-validated :valid{x:y}"},
    {"PseudoClassStaysJoined", "a:hover , b::before{x:y}", 0, false, false,
     "a:hover,b::before{x:y}"},
    {"InlineCommentNotDeletedForSemicolon", "a{b:c; /* note */}", 0, true, false,
     "a{b:c/* note */}"},
    {"CommentOfSeveralLinesOnOne", "/* a\n   b */\na{}", 1, false, false, "/* a b */\na{}"},
    {"CommentsRemoved", "a{/* x */b:c}/* y */\nd{}", 1, false, true, "a{b:c}\nd{}"},
    {"RemovedCommentSeparatesWords", "x{margin:1px/**/2px}", 0, false, true, "x{margin:1px 2px}"},
    {"RemovedCommentJoinsCompound", ".a/**/.b{}", 0, false, true, ".a.b{}"},
    // A blank before a comment is a descendant combinator as one after it is.
    {"BlankBeforeRemovedComment", ".a /**/.b{}", 0, false, true, ".a .b{}"},
    {"BlankBeforeKeptComment", ".a /**/.b{}", 0, false, false, ".a/**/ .b{}"},
    {"CommentOfItsLineBeforeCompound", ".a\n/* x */.b{}", 0, false, false, ".a/* x */ .b{}"},
    {"CommentOfSeveralLinesInsideCompound", ".a/* x\n y */.b{}", 1, false, false,
     ".a/* x y */.b{}"},
    {"HtmlCommentMarkersRemoved", "<!--\na{b:c}\n-->", 1, false, true, "a{b:c}"},
    {"UrlVerbatim", "a{background:url(data:image/png;base64,A/*B*/==)}", 0, false, true,
     "a{background:url(data:image/png;base64,A/*B*/==)}"},
    {"MediaQuery", "@media screen and (max-width:100px) {\n  a { b : c }\n}", 0, false, false,
     "@media screen and (max-width:100px){a{b:c}}"},
    {"CalcKeepsBlanks", "a{width:calc( 100% - 2px )}", 0, false, false,
     "a{width:calc(100% - 2px)}"},
    {"Combinators", "a > b ~ c + d{}", 0, false, false, "a>b~c + d{}"},
    {"Utf8Word", "a{content:\xc3\xa9 \xc3\xbc}", 0, false, false, "a{content:\xc3\xa9 \xc3\xbc}"},
    {"EscapedColon", ".a\\:hover {x:y}", 0, false, false, ".a\\:hover{x:y}"},
    {"CustomPropertyValueAsWritten", ":root { --a: 1px  2px ; --b:x }", 0, false, false,
     ":root{--a: 1px  2px;--b:x}"},
    {"VarFallbackAsWritten", "a { color : var(--x, red) }", 0, false, false,
     "a{color:var(--x, red)}"},
    {"UnterminatedCommentEndsAtEnd", "a{} /* open", 1, false, false, "a{}/* open"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CssMinifierTable, testing::ValuesIn(kCssMinifyCases),
                         [](const testing::TestParamInfo<CssMinifyCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(FormatterTextHelpers, LineBreaksAndLists)
{
    // A carriage return with its line feed counts as one break, so "a\r\nb" gives no empty line,
    // and a lone carriage return counts as a break too.
    EXPECT_EQ(FormatterText::NormalizeLineBreaks("a\r\nb\rc\n"), QByteArray("a\nb\nc\n"));
    EXPECT_EQ(FormatterText::ApplyLineBreaks("a\nb\n", "\r\n"), QByteArray("a\r\nb\r\n"));
    EXPECT_EQ(Explode(QStringLiteral("a,,b"), QStringLiteral(",")), QStringList({"a", "", "b"}));
    // A null text still yields one empty element, not an empty list.
    EXPECT_EQ(Explode(QString(), QStringLiteral(",")), QStringList({""}));
    // An empty separator splits the text into its single characters.
    EXPECT_EQ(Explode(QStringLiteral("ab"), QString()), QStringList({"a", "b"}));
    EXPECT_EQ(Implode({"a", "b"}, QStringLiteral("-")), QStringLiteral("ab"));
    EXPECT_TRUE(InArray(QStringLiteral("b"), {"a", "b"}));
    // The comparison is case-sensitive.
    EXPECT_FALSE(InArray(QStringLiteral("B"), {"a", "b"}));
}

} // namespace
