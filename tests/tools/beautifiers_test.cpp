// The JavaScript, CSS and HTML beautifiers.
#include "tools/cssbeautifier.h"
#include "tools/htmlbeautifier.h"
#include "tools/jsbeautifier.h"

#include <gtest/gtest.h>

namespace {

struct JsBeautifyCase
{
    const char *name;
    const char *input;
    const char *expected;
    int indentSize = 4;
    bool preserveEmptyLines = false;
    bool bracesOnOwnLine = false;
    bool keepArrayIndentation = false;
};

TJsBeautifyOptions jsBeautifyOptionsOf(const JsBeautifyCase &c)
{
    TJsBeautifyOptions options;
    options.IndentSize = c.indentSize;
    options.IndentChar = c.indentSize == 1 ? '\t' : ' ';
    options.PreserveEmptyLines = c.preserveEmptyLines;
    options.BracesOnOwnLine = c.bracesOnOwnLine;
    options.KeepArrayIndentation = c.keepArrayIndentation;
    return options;
}

class JsBeautifierTable : public testing::TestWithParam<JsBeautifyCase>
{
};

TEST_P(JsBeautifierTable, BeautifiesAndIsStable)
{
    const JsBeautifyCase &c = GetParam();
    const TJsBeautifyOptions options = jsBeautifyOptionsOf(c);
    const QByteArray once = JsBeautify(c.input, options);
    EXPECT_EQ(once.toStdString(), std::string(c.expected));
    EXPECT_EQ(JsBeautify(once, options).toStdString(), once.toStdString()) << "second run";
}

const JsBeautifyCase kJsBeautifyCases[] = {
    {"Empty", "", ""},
    {"ProgramOnOneLine", "function f(a){if(a){return 1;}else{return 2;}}",
     "function f(a) {\n    if (a) {\n        return 1;\n    } else {\n        return 2;\n"
     "    }\n}"},
    {"EmptyBlock", "if(a){}", "if (a) {}"},
    {"TryCatchFinally", "try{a();}catch(e){b();}finally{c();}",
     "try {\n    a();\n} catch (e) {\n    b();\n} finally {\n    c();\n}"},
    {"BracesOnOwnLine", "if(a){b();}else{c();}", "if (a)\n{\n    b();\n}\nelse\n{\n    c();\n}", 4,
     false, true},
    {"ObjectLiteral", "var o={a:1,b:2};", "var o = {\n    a: 1,\n    b: 2\n};"},
    {"Conditional", "x=a?b:c;", "x = a ? b : c;"},
    {"RegExpCopied", "x=/[/]+ a/g.test(s);", "x = /[/]+ a/g.test(s);"},
    {"RegExpAfterParenthesis", "f(/a b/i)", "f(/a b/i)"},
    {"Exponents", "x=1E-10+2e+5;", "x = 1E-10 + 2e+5;"},
    {"DotsWithoutBlanks", "a.b(c);x=1.5+a;", "a.b(c);\nx = 1.5 + a;"},
    {"VarContinuationBlanks", "var a=1,b=2;", "var a = 1,\n    b = 2;"},
    {"VarContinuationTab", "var a=1,b=2;", "var a = 1,\n\tb = 2;", 1},
    {"TwoIndentBlanks", "if(a){b();}", "if (a) {\n  b();\n}", 2},
    {"PreserveEmptyLinesOn", "a();\n\n\nb();", "a();\n\n\nb();", 4, true},
    {"PreserveEmptyLinesOff", "a();\n\n\nb();", "a();\nb();"},
    {"EmptyLineBeforeFunction", "a();function f(){}", "a();\n\nfunction f() {}"},
    {"KeepArrayIndentation", "x = [\n      1,\n        2\n];", "x = [\n    1,\n      2\n    ];", 4,
     false, false, true},
    {"KeepArrayBaselineFromFirstLineBreak", "x = [1, 2,\n        3];", "x = [1, 2,\n    3];", 4,
     false, false, true},
    {"LineCommentThenEmptyLines", "a(); // c\n\n\nb();", "a(); // c\n\n\nb();", 4, true},
    {"UnbalancedClosers", "}}]a();", "}\n}] a();"},
    {"SwitchCases", "switch(a){case 1:b();break;default:c();}",
     "switch (a) {\ncase 1:\n    b();\n    break;\ndefault:\n    c();\n}"},
    {"ArrowAndPower", "f=(a)=>a**2;", "f = (a) => a ** 2;"},
    {"NullishAndOptionalChain", "x=a?.b??c;", "x = a?.b ?? c;"},
    {"LogicalAssignments", "x?\?=1;y&&=2;z||=3;", "x ?\?= 1;\ny &&= 2;\nz ||= 3;"},
    {"Spread", "f(...args);", "f(...args);"},
    {"TemplateLiteralVerbatim", "x=`a  ${ b+`c${d}` }`;", "x = `a  ${ b+`c${d}` }`;"},
    {"LineBeforeIncrementStays", "a\n++b", "a\n++b"},
    {"LineAfterReturnStays", "return\n(x)", "return\n(x)"},
    {"PlusPlusNotJoined", "a+ ++b;c++ +d;", "a + ++b;\nc++ +d;"},
    {"Utf8Identifiers", "var \xc3\xa9=\xc3\xbc+1;", "var \xc3\xa9 = \xc3\xbc + 1;"},
    // A comment inside a line never ends it: that would end a return early or part an
    // operator from its operand.
    {"InlineCommentAfterReturn", "function f(){return /* x */ 42;}",
     "function f() {\n    return /* x */ 42;\n}"},
    {"InlineCommentBeforePostfix", "a[0] /*c*/++;", "a[0] /*c*/ ++;"},
    {"InlineCommentBeforeRestrictedBreak", "function f(){return /* x */\n42;}",
     "function f() {\n    return /* x */\n    42;\n}"},
    {"InlineCommentOnItsOwnLine", "a();\n/* b */\nc(); /* d */\ne();",
     "a();\n/* b */\nc(); /* d */\ne();"},
    {"FunctionAfterBlockOnOneLine", "function a(){x()}function b(){}",
     "function a() {\n    x()\n}\n\nfunction b() {}"},
    {"ExportDefaultAsyncFunction", "export default async function f(){await g();}",
     "export default async function f() {\n    await g();\n}"},
    // A function after a word that takes an operand stays on its line: a break there
    // became an empty line on the second run.
    {"FunctionAsOperand", "x=typeof function(){};y=new function(){this.a=1;};void function(){}();",
     "x = typeof function() {};\ny = new function() {\n    this.a = 1;\n};\nvoid function() {}();",
     4, true},
    // A comment before a function stays with it, whether or not it ended its line.
    {"CommentBeforeFunction",
     "a();\n// c\nfunction f(){}\nb();\n/* d */ function g(){}\nc();\n/* e */\nfunction h(){}",
     "a();\n// c\nfunction f() {}\nb();\n/* d */\nfunction g() {}\nc();\n/* e */\nfunction h() {}"},
    {"KeywordsAsPropertyNames", "if(node.function)f(node.default+1);",
     "if (node.function) f(node.default + 1);"},
    // A substitution is code: its regular expressions, strings, comments and templates
    // hide their backquotes and braces.
    {"TemplateSubstitutionRegExp", "x=`a${e.replace(/\"/g, \"&quot;\")}b`;\n// it's\ny=1;",
     "x = `a${e.replace(/\"/g, \"&quot;\")}b`;\n// it's\ny = 1;"},
    {"TemplateSubstitutionNesting", "y=`${a?`n${b}`:\"}`\"}${/`}/.test(c)/* ` */}`;z=a/b/c;",
     "y = `${a?`n${b}`:\"}`\"}${/`}/.test(c)/* ` */}`;\nz = a / b / c;"},
    // The line break before a comment that shares the next statement's line ends the
    // statement before it; without it "make(1) /* note */ var d" does not parse.
    {"LineBreakBeforeCommentEndsStatement", "var c = make(\n  1\n)\n\n/* note */ var d = c;",
     "var c = make(\n1) /* note */\nvar d = c;"},
    {"ThrowObjectBracesOnOwnLine", "throw {a:1};", "throw {\n    a: 1\n};", 4, false, true},
    {"YieldObjectBracesOnOwnLine", "function*g(){yield {a:1};}",
     "function * g()\n{\n    yield {\n        a: 1\n    };\n}", 4, false, true},
    {"RegExpAfterCondition", "if(a)/x/.test(b)&&f();while(a)/y/g.exec(b);",
     "if (a) /x/.test(b) && f();\nwhile (a) /y/g.exec(b);"},
    {"DivisionAfterCall", "if(a)f(b)/2;x=(a)/b/c;", "if (a) f(b) / 2;\nx = (a) / b / c;"},
    {"NumberEndingInPoint", "x=1..toString()+1 .valueOf()+07 .a+1.5+1.e5;",
     "x = 1..toString() + 1 .valueOf() + 07 .a + 1.5 + 1.e5;"},
    // A ":" ends a conditional only while one of its level is open: keys, labels and
    // cases around conditionals, in brackets and in functions, keep their layout.
    {"ConditionalsBesideKeysLabelsAndCases",
     "x={a:b?c:d,e:f?{g:h?1:2}:[i?3:4]};y=a?b?c:d:e?f:g;l:for(;;){break l;}"
     "switch(a){case 1:z=b?c:d;break;}w=a?function(){return{k:1};}:b;",
     "x = {\n    a: b ? c : d,\n    e: f ? {\n        g: h ? 1 : 2\n    } : [i ? 3 : 4]\n};\n"
     "y = a ? b ? c : d : e ? f : g;\nl: for (;;) {\n    break l;\n}\nswitch (a) {\ncase 1:\n"
     "    z = b ? c : d;\n    break;\n}\nw = a ? function() {\n    return {\n        k: 1\n"
     "    };\n} : b;"},
    // A block on the line after a call or a parenthesised expression is a statement of its
    // own: joined, "foo() {}" does not parse. After a heading's parentheses it is the body.
    {"BlockAfterCallOnNextLine",
     "foo()\n{}\nx = f(1)\n{\n  y()\n}\nwhile (x) f()\n{}\n"
     "new Foo()\n{}\n(1)\n{}",
     "foo()\n{}\nx = f(1)\n{\n    y()\n}\nwhile (x) f()\n{}\nnew Foo()\n{}(1)\n{}"},
    {"BodyAfterHeadingOnNextLine",
     "if (a)\n{\n  b()\n}\nfunction* f()\n{\n}\nclass A extends g()\n{\n  m()\n  {}\n}\n"
     "var o = {\n  m()\n  {}\n}\ntry {} catch (e)\n{}\nswitch (x)\n{\n}\nfor (;;) h()\n{}",
     "if (a) {\n    b()\n}\n\nfunction * f() {}\nclass A extends g() {\n    m() {}\n}\n"
     "var o = {\n    m() {}\n}\ntry {} catch (e) {}\nswitch (x) {}\nfor (;;) h()\n{}"},
    // A class field without a value ends at its line break: joined to a generator method
    // or a computed name after it, it would read as one expression or as an async
    // generator ("async *h() {}").
    {"ClassFieldBeforeGenerator",
     "class A { x\n*g() {}\nasync\n*h() {}\nget\n*i(){}\nstatic\nasync\n*gen(){}\n'k'\n"
     "[k]() {}\n*j() {} static *s() {} }",
     "class A {\n    x\n    *g() {}\n    async\n    *h() {}\n    get\n    *i() {}\n    static\n"
     "    async\n    *gen() {}\n    'k'\n    [k]() {}\n    *j() {}\n    static *s() {}\n}"},
    {"ClassFieldBeforeGeneratorBracesOnOwnLine", "class A {\n  async\n  *h() {}\n}",
     "class A\n{\n    async\n    *h()\n    {\n    }\n}", 4, false, true},
    // A word "class" that is a key opens no class body.
    {"KeyNamedClass", "o = {class: 1}; if (a) { foo()\n{} }",
     "o = {\n    class: 1\n};\nif (a) {\n    foo()\n    {}\n}"},
    // Objects inside a kept array keep their place on every run.
    {"KeepArrayBracesOnOwnLine",
     "opts = [\n    {\n        id: 1\n    },\n    {\n        id: 2\n    }\n];",
     "opts = [\n    {\n    id: 1\n},\n    {\n    id: 2\n}\n];", 4, false, true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, JsBeautifierTable, testing::ValuesIn(kJsBeautifyCases),
                         [](const testing::TestParamInfo<JsBeautifyCase> &info) {
                             return std::string(info.param.name);
                         });

// A module of a bundle of a megabyte or more (one object literal whose values are modules) is
// laid out as the same module alone: its conditional chains, keys and labels too.
TEST(JsBeautifier, ConditionalChainsInALongFileAsInAShortOne)
{
    const QByteArray module =
        "\"m\": function (module, exports) {\n"
        "var k = a ? b : c ? d : e, o = {x: a ? 1 : 2, y: b ? {z: c ? 3 : 4} : 5};\n"
        "l: for (;;) { if (k ? o : 0) break l; }\n"
        "switch (a) { case 1: r = b ? c : d; break; default: r = e ? f ? g : h : i; }\n"
        "return a ? function () { return {k: a ? 1 : 2}; } : b ? c : d;\n}";
    const auto bundle = [&module](int modules) {
        QByteArrayList list;
        for (int i = 0; i < modules; ++i)
            list << module;
        return JsBeautify("var modules = {\n" + list.join(",\n") + "\n};", TJsBeautifyOptions());
    };
    // The formatted bundle cut before each module's key.
    const auto modulesOf = [](QByteArray formatted) {
        return formatted.replace("\n    \"m\": ", "\1").split('\1');
    };
    const QByteArrayList shortParts = modulesOf(bundle(1));
    ASSERT_EQ(shortParts.size(), 2);
    ASSERT_TRUE(shortParts[1].endsWith("\n};"));
    const QByteArray expected = shortParts[1].chopped(3) + ",";
    const int count = 4000; // some 1.3 MB
    const QByteArrayList parts = modulesOf(bundle(count));
    ASSERT_EQ(parts.size(), count + 1);
    EXPECT_EQ(parts[0], shortParts[0]);
    for (int i = 1; i < count; ++i)
        ASSERT_EQ(parts[i].toStdString(), expected.toStdString()) << "module " << i;
    EXPECT_EQ(parts[count], shortParts[1]);
}

struct CssBeautifyCase
{
    const char *name;
    const char *input;
    const char *expected;
    int level = 0;
};

class CssBeautifierTable : public testing::TestWithParam<CssBeautifyCase>
{
};

TEST_P(CssBeautifierTable, BeautifiesAndIsStable)
{
    const CssBeautifyCase &c = GetParam();
    const QByteArray once = CssBeautify(c.input, 1, '\t', c.level);
    EXPECT_EQ(once.toStdString(), std::string(c.expected));
    EXPECT_EQ(CssBeautify(once, 1, '\t', c.level).toStdString(), once.toStdString())
        << "second run";
}

const CssBeautifyCase kCssBeautifyCases[] = {
    {"RuleOnOneLine", "a{color:red;margin:0}", "a {\ncolor:red;\nmargin:0\n}"},
    {"TwoRules", "a{b:c}d{e:f}", "a {\nb:c\n}\n\nd {\ne:f\n}"},
    {"CommaLosesBlank", "a{font:1px a, b}", "a {\nfont:1px a,b\n}"},
    {"FixedLevel", "a{b:c}", "a {\n\tb:c\n\t}", 1},
    {"BlockComment", "/* a\n b */\na{}", "/* a\n b */\na {\n}"},
    {"BlockCommentAtLevel", "/* a\n b */\na{}", "/* a\n\t b */\n\ta {\n\t}", 1},
    {"StringVerbatim", "a{content:\"} x \"}", "a {\ncontent:\"} x \"\n}"},
    {"SelectorBlanks", ".a :hover, a[href]{x:y}", ".a :hover,a[href] {\nx:y\n}"},
    // A comment inside a compound selector gets no blank: that would be a descendant.
    {"CommentInsideCompound", ".r/* e */.s, .t /* f */.u{x:y}",
     ".r/* e */.s,.t /* f */.u {\nx:y\n}"},
    {"CommentOfSeveralLinesInsideCompound", ".r/* e\n */.s{x:y}", ".r/* e\n */.s {\nx:y\n}"},
    {"MediaBlock", "@media print{a{b:c}}", "@media print {\na {\nb:c\n}\n}"},
    // A custom property's value ends before the line break in front of "}", so a second
    // run adds no empty line.
    {"CustomPropertyBeforeBrace", ":root{--a:1px;--b: x  y}", ":root {\n--a:1px;\n--b: x  y\n}"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CssBeautifierTable, testing::ValuesIn(kCssBeautifyCases),
                         [](const testing::TestParamInfo<CssBeautifyCase> &info) {
                             return std::string(info.param.name);
                         });

struct HtmlBeautifyCase
{
    const char *name;
    const char *input;
    const char *expected;
    int maxLineLength = 200;
    bool formatHtml = true;
    bool formatJavaScript = false;
    bool formatCss = false;
};

class HtmlBeautifierTable : public testing::TestWithParam<HtmlBeautifyCase>
{
};

TEST_P(HtmlBeautifierTable, BeautifiesAndIsStable)
{
    const HtmlBeautifyCase &c = GetParam();
    THtmlBeautifyOptions options;
    options.MaxLineLength = c.maxLineLength;
    options.FormatHtml = c.formatHtml;
    options.FormatJavaScript = c.formatJavaScript;
    options.FormatCss = c.formatCss;
    const QByteArray once = HtmlBeautify(c.input, options);
    EXPECT_EQ(once.toStdString(), std::string(c.expected));
    EXPECT_EQ(HtmlBeautify(once, options).toStdString(), once.toStdString()) << "second run";
}

const HtmlBeautifyCase kHtmlBeautifyCases[] = {
    {"Nested", "<div><p>x</p></div>", "<div>\n\t<p>\n\t\tx\n\t</p>\n</div>"},
    {"UnclosedInner", "<div><p>x</div><span>y</span>",
     "<div>\n\t<p>\n\t\tx\n</div>\n<span>y</span>"},
    {"SingleTags", "<div><br><img src=\"a\"/>x</div>",
     "<div>\n\t<br>\n\t<img src=\"a\" />x\n</div>"},
    {"LinkUnformatted", "<p><a href=\"x\">a  b\n   c</a></p>",
     "<p>\n\t<a href=\"x\">a  b\n\tc</a>\n</p>"},
    {"LinkEndInCapitals", "<p><A HREF=x>a</A></p><p>b</p>",
     "<p>\n\t<A HREF=x>a</A>\n</p>\n<p>\n\tb\n</p>"},
    {"WrapsText", "<p>aaa bbb ccc ddd</p>", "<p>\n\taaa bbb\n\tccc ddd\n</p>", 8},
    {"MaxZeroWordPerLine", "<p>a b</p>", "<p>\n\ta\n\tb\n</p>", 0},
    {"TagBlanksCollapse", "<p   class = \"a\"\n  id=b >x</p>", "<p class=\"a\" id=b>\n\tx\n</p>"},
    {"Comment", "<div><!-- a  b > c\n  d --></div>", "<div>\n\t<!-- a b> c\n\td -->\n</div>"},
    {"ScriptFormatted", "<div><script>var a=1;</script></div>",
     "<div>\n\t<script>\n\t\tvar a = 1;\n\t</script>\n</div>", 200, true, true},
    {"ScriptNotFormatted", "<div><script>var a=1;</script></div>",
     "<div>\n\t<script>var a=1;</script>\n</div>"},
    {"ScriptWithoutEnd", "<script>var a=1;", "<script>\n\tvar a = 1;", 200, true, true},
    {"StyleFormatted", "<style>a{b:c}</style>", "<style>\n\ta {\n\tb:c\n\t}\n</style>", 200, true,
     false, true},
    {"TemplateScriptVerbatim", "<script type=\"text/template\"><b> x </b></script>",
     "<script type=\"text/template\"><b> x </b></script>", 200, true, true},
    {"PhpBlockVerbatim", "<p><?php if ($a->b) { // c\n  echo '?>'; } ?></p>",
     "<p>\n\t<?php if ($a->b) { // c\n  echo '?>'; } ?>\n</p>"},
    {"PhpInAttribute", "<a href=\"<?php echo \"x\" ?>\">y</a>",
     "<a href=\"<?php echo \"x\" ?>\">y</a>"},
    {"PreVerbatim", "<div><pre>  a\n   b </pre></div>", "<div>\n\t<pre>  a\n   b </pre>\n</div>"},
    {"TextareaVerbatim", "<textarea> a\n\n b</textarea>", "<textarea> a\n\n b</textarea>"},
    // A browser reads the content of xmp as text, like that of textarea.
    {"XmpVerbatim", "<div><xmp>\n  <b>x</b>\n     y</xmp><p>z</p></div>",
     "<div>\n\t<xmp>\n  <b>x</b>\n     y</xmp>\n\t<p>\n\t\tz\n\t</p>\n</div>"},
    {"XmpEndTagWithBlank", "<xmp> <p> </xmp ><p>z</p>", "<xmp> <p> </xmp>\n<p>\n\tz\n</p>"},
    // After "<!--" a "<script" in a script makes the next "</script>" part of the script,
    // as a browser reads it: the text after it is script too.
    {"ScriptDataEscaped",
     "<div><script>var s = \"<!--\"; var t = \"<script>\";</script><p>after</p></div>",
     "<div>\n\t<script>var s = \"<!--\"; var t = \"<script>\";</script><p>after</p></div>", 200,
     true, true},
    {"ScriptDataEscapedEnds",
     "<div><script><!-- s = \"<script>\"; </script> --> f(1)</script><p>after</p></div>",
     "<div>\n\t<script><!-- s = \"<script>\"; </script> --> f(1)</script>\n\t<p>\n\t\tafter"
     "\n\t</p>\n</div>",
     200, true, true},
    {"ScriptEndTagWithBlank", "<div><script>\nif(a){b()}\n</script ><p>q</p></div>",
     "<div>\n\t<script>\n\t\tif (a) {\n\t\t\tb()\n\t\t}\n\t</script>\n\t<p>\n\t\tq\n\t</p>"
     "\n</div>",
     200, true, true},
    {"FormatOffScriptDataEscaped",
     "<script>var s = \"<!--\"; var t = \"<script>\";</script><style>a{b:c}</style>",
     "<script>var s = \"<!--\"; var t = \"<script>\";</script><style>a{b:c}</style>", 200, false,
     true, true},
    {"FormatOffUnchanged", "<div>\n   <p>x  y</p>\n<script>var a=1;</script><style>a{}</style>",
     "<div>\n   <p>x  y</p>\n<script>var a=1;</script><style>a{}</style>", 200, false},
    {"FormatOffScriptOnly", "<p> x </p><script>\nvar a=1;\n</script>",
     "<p> x </p><script>\nvar a = 1;\n</script>", 200, false, true},
    // Inline elements flow with their text: a line break only where white space stood.
    {"InlineNextToText", "<p>Disk <span>Disks</span>. More <b>x</b> y</p>",
     "<p>\n\tDisk\n\t<span>Disks</span>. More\n\t<b>x</b>\n\ty\n</p>"},
    {"InlineSiblings", "<div><span>a</span><span>b</span><em>c</em></div>",
     "<div>\n\t<span>a</span><span>b</span><em>c</em>\n</div>"},
    {"CommentInsideWord", "<p>a<!-- c -->b</p>", "<p>\n\ta<!-- c -->b\n</p>"},
    {"PhpNextToText", "<p>Total:<?= $n ?>.</p>", "<p>\n\tTotal:<?= $n ?>.\n</p>"},
    // A line break inside a quoted value is part of the value.
    {"AttributeValueLineBreaks",
     "<div><p title=\"first line\nsecond line\" style=\"a: b;\n  c: d\">x</p></div>",
     "<div>\n\t<p title=\"first line\nsecond line\" style=\"a: b;\n  c: "
     "d\">\n\t\tx\n\t</p>\n</div>"},
    {"AttributeValueInsideLink", "<p><a href=\"x\">a\n  <span title=\"t\n  u\">y</span></a></p>",
     "<p>\n\t<a href=\"x\">a\n\t<span title=\"t\n  u\">y</span></a>\n</p>"},
    {"InlineInsideBlocks", "<ul><li><a href=\"x\">l</a>.</li><li>a<br>b</li></ul>",
     "<ul>\n\t<li>\n\t\t<a href=\"x\">l</a>.\n\t</li>\n\t<li>\n\t\ta\n\t\t<br>\n\t\tb\n\t"
     "</li>\n</ul>"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HtmlBeautifierTable, testing::ValuesIn(kHtmlBeautifyCases),
                         [](const testing::TestParamInfo<HtmlBeautifyCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
