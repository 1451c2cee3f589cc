// Partners of brackets, keywords and tags; unclosed tags; identifiers at the caret.

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebcommentrange.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebtokenmatcher.h"

#include <gtest/gtest.h>

namespace {

class TokenMatcher : public ::testing::Test
{
protected:
    TokenMatcher() { Html.SetEngine(&Engine); }
    // The text with "|" marking the point; the point as a 1-based column and line.
    static TVmWebStringLines linesWithPoint(QByteArray text, TVmWebPoint &point)
    {
        const int at = text.indexOf('|');
        const QByteArray before = text.left(at);
        point.Y = int(before.count('\n')) + 1;
        point.X = int(at - (before.lastIndexOf('\n') + 1)) + 1;
        text.remove(at, 1);
        return TVmWebStringLines::FromText(text);
    }
    static QByteArray where(TVmWebPoint p)
    {
        return QByteArray::number(p.X) + ":" + QByteArray::number(p.Y);
    }
    TVmWebEngine Engine;
    TVmWebHtmlSyn Html;
};

} // namespace

TEST_F(TokenMatcher, PairsFromTables)
{
    struct Case
    {
        const char *text;
        bool keywords; // the keyword table with if/else, else brackets, tags and try
        int result;
        const char *open;  // "text col:line" of the found opening token, "" when none
        const char *close;
    };
    const Case cases[] = {
        // A closing brace at a line start, its partner three lines up, nested pairs between.
        {"<?php\nif ($a) {\n  f(1);\n  { $b[0]; }\n|}\n", false, -2, "{ 9:2", "} 1:5"},
        {"<?php\nif ($a) |{\n  f(1);\n  { $b[0]; }\n}\n", false, 2, "{ 9:2", "} 1:5"},
        // Two openers above, two closers below: the outer closer finds the outer opener.
        {"<?php\n{ {\n}\n|}\n", false, -2, "{ 1:2", "} 1:4"},
        {"<?php\n{ |{\n}\n}\n", false, 2, "{ 3:2", "} 1:3"},
        // Just right of the closing bracket: found one column to the left.
        {"<?php f($x)|;", false, -2, "( 8:1", ") 11:1"},
        // A bracket inside a string is another kind: ignored.
        {"<?php f(\")\", |$x);", false, 0, "", ""},
        {"<?php f(\")\", $x|);", false, -2, "( 8:1", ") 16:1"},
        {"<?php f(|$x", false, 1, "( 8:1", ""},
        {"<?php $x|);", false, -1, "", ") 9:1"},
        // Keywords: endwhile closes while; a keyword sharing its close text matches both.
        {"<?php\nwh|ile (1):\n  foo();\nendwhile;\n", true, 2, "while 1:2", "endwhile 1:4"},
        {"<?php\nwhile (1):\nendwhile|;\n", true, -2, "while 1:2", "endwhile 1:3"},
        {"<?php\nforeach|($a as $b):\n", true, 1, "foreach 1:2", ""},
        {"<?php if ($a): else|: endif;", true, -2, "if 7:1", "else 16:1"},
        // CSS and JavaScript brackets.
        {"<style>a |{ color: red; }</style>", false, 2, "{ 10:1", "} 24:1"},
        {"<script>f([1, |2]);</script>", false, 0, "", ""},
        {"<script>f(|[1, 2]);</script>", false, 2, "[ 11:1", "] 16:1"},
        // Tag punctuation.
        {"<p>x|</p>", false, 2, "</ 5:1", "> 8:1"},
        {"<p|>x</p>", false, -2, "< 1:1", "> 3:1"},
        {"<|br>", false, 1, "< 1:1", ""}, // XHTML rules: this ">" is an error token
        {"|", false, 0, "", ""},
        // Brackets inside a heredoc between the pair are string text.
        {"<?php\nf(|<<<EOT\n ) (\nEOT\n, 1);\n", false, 2, "( 2:2", ") 4:5"},
        {"<?php\nf(\n<<<EOT\n ) (\nEOT\n, 1|);\n", false, -2, "( 2:2", ") 4:6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TVmWebPoint point;
        const TVmWebStringLines lines = linesWithPoint(c.text, point);
        TVmWebTokenMatched m;
        const auto &table = c.keywords ? TVmWebTokenMatcher::KeywordsWithIfElse()
                                       : TVmWebTokenMatcher::BracketsTagsAndTry();
        const int result = TVmWebTokenMatcher::FindMatchingTokenNear(lines, Html, point, table, m);
        EXPECT_EQ(result, c.result);
        const bool openFound = result == 1 || result == 2 || result == -2;
        const bool closeFound = result == -1 || result == -2 || result == 2;
        EXPECT_EQ(openFound ? m.OpenText + " " + where(m.OpenPos) : QByteArray(),
                  QByteArray(c.open));
        EXPECT_EQ(closeFound ? m.CloseText + " " + where(m.ClosePos) : QByteArray(),
                  QByteArray(c.close));

        // Read a line at a time and gone on with, the search ends the same, also when the
        // highlighter scans other text between the steps (as the editor's styling does).
        TVmWebTokenMatched step;
        TVmWebMatchSearch rest;
        int code =
            TVmWebTokenMatcher::FindMatchingTokenNear(lines, Html, point, table, step, &rest, 1);
        for (int steps = 0; code == TVmWebTokenMatcher::MatchPending && steps < 100; ++steps) {
            Html.SetRange(Html.resetRange());
            Html.SetLine("<style>a { b: '", 0);
            while (!Html.GetEol())
                Html.Next();
            code = TVmWebTokenMatcher::ContinueMatching(lines, Html, rest, step, 1);
        }
        EXPECT_EQ(code, c.result);
        EXPECT_EQ(step.OpenText + " " + where(step.OpenPos), m.OpenText + " " + where(m.OpenPos));
        EXPECT_EQ(step.CloseText + " " + where(step.ClosePos),
                  m.CloseText + " " + where(m.ClosePos));
    }
    // Without if/else, a lone "if" is no token of the table.
    TVmWebPoint point;
    const TVmWebStringLines lines = linesWithPoint("<?php i|f ($a): endif;", point);
    TVmWebTokenMatched m;
    EXPECT_EQ(TVmWebTokenMatcher::FindMatchingToken(lines, Html, point,
                                                    TVmWebTokenMatcher::Keywords(), m),
              0);
    EXPECT_EQ(TVmWebTokenMatcher::BracketsAndTags().size(), 16);
    EXPECT_EQ(TVmWebTokenMatcher::BracketsTagsAndTry().size(), 17);
}

TEST_F(TokenMatcher, Tags)
{
    struct Case
    {
        const char *text;
        bool near;
        int result;
        const char *open;
        const char *close;
    };
    const Case cases[] = {
        {"<b|r>", false, 0, "", ""},
        {"<d|iv>", false, 1, "div 2:1", ""},
        {"<div><div></div></|div>", false, -2, "div 2:1", "div 19:1"},
        {"<div><|div></div></div>", false, 2, "div 7:1", "div 13:1"},
        {"<DIV>\n<div>\n</div></div>\n<p>\n</d|iv>", false, -1, "", "div 3:5"},
        // Depth across lines: an extra closer on a line means one more opener to skip.
        {"<ul>\n<ul><li>\n</ul></ul>\n</ul|>", true, -1, "", "ul 3:4"},
        {"<ul><ul>\n<li>\n</ul></ul>\n</u|l>", false, -1, "", "ul 3:4"},
        {"<ul>\n<ul>\n</ul>\n</u|l>", false, -2, "ul 2:1", "ul 3:4"},
        {"<div|>x</div>", false, 0, "", ""},
        {"<div|>x</div>", true, 2, "div 2:1", "div 9:1"},
        {"<script src=x /|>", false, 0, "", ""},
        {"<scr|ipt src=x />", false, 0, "", ""},
        {"<scr|ipt>f();</script>", false, 2, "script 2:1", "script 15:1"},
        {"<?php if (1) { ?>\n<p>a</p|>", true, -2, "p 2:2", "p 7:2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TVmWebPoint point;
        const TVmWebStringLines lines = linesWithPoint(c.text, point);
        TVmWebTokenMatched m;
        const int result = c.near ? TVmWebTokenMatcher::FindMatchingTagNear(lines, Html, point, m)
                                  : TVmWebTokenMatcher::FindMatchingTag(lines, Html, point, m);
        EXPECT_EQ(result, c.result);
        const bool openFound = result == 1 || result == 2 || result == -2;
        const bool closeFound = result == -1 || result == -2 || result == 2;
        EXPECT_EQ(openFound ? m.OpenText + " " + where(m.OpenPos) : QByteArray(),
                  QByteArray(c.open));
        EXPECT_EQ(closeFound ? m.CloseText + " " + where(m.ClosePos) : QByteArray(),
                  QByteArray(c.close));
    }
}

TEST_F(TokenMatcher, UnclosedTagsAndIdentifiers)
{
    struct Case
    {
        const char *text;
        bool all;
        const char *tags; // names, latest first
    };
    const Case cases[] = {
        {"<p><b>text|", false, "b p"},
        {"<p><b>text|</b></p>", false, ""}, // closed after the caret: not reported
        {"<p><p><b>x</b>|", false, "p"},
        {"<p><p><b>x</b>|", true, "p p"},
        {"<div class=\"a\">\n<img src=x/>\n<span>|", false, "span div"},
        {"<br>|", false, "br"}, // not an HTML 4.01 document: reported until closed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TVmWebPoint point;
        const TVmWebStringLines lines = linesWithPoint(c.text, point);
        QList<TVmWebUnmatchedTag> tags;
        const bool any = TVmWebTokenMatcher::GetUnclosedTags(lines, point, Html, tags, c.all);
        QByteArrayList names;
        for (const TVmWebUnmatchedTag &t : tags)
            names << t.Name;
        EXPECT_EQ(names.join(' '), QByteArray(c.tags));
        EXPECT_EQ(any, !names.isEmpty());
    }

    struct Id
    {
        const char *text;
        const char *identifier;
    };
    const Id ids[] = {
        {"<?php $foo|", "$foo"},
        {"<?php fo|o();", "fo"},
        {"<?php foo(|", ""},
        {"<?php $a->bar|", "bar"},
        {"<script>window.doc|</script>", "doc"},
        {"<p>te|xt</p>", ""},
        {"<?php $|", "$"},
    };
    for (const Id &c : ids) {
        SCOPED_TRACE(c.text);
        TVmWebPoint point;
        const TVmWebStringLines lines = linesWithPoint(c.text, point);
        EXPECT_EQ(TVmWebTokenMatcher::GetIdentifierAt(lines, Html, point), QByteArray(c.identifier));
    }
}

TEST_F(TokenMatcher, CommentRanges)
{
    struct Case
    {
        const char *text;
        bool found;
        const char *start; // "col:line", 1-based
        const char *end;
    };
    const Case cases[] = {
        {"<script>a = 1; /* x|y */ b();</script>", true, "16:1", "24:1"},
        {"<p>\n<!-- one\ntw|o\nthree -->\n</p>", true, "1:2", "10:4"},
        {"<?php\n/**\n * @param|  $a\n * text\n */\nfunction f() {}", true, "1:2", "4:5"},
        {"<?php\n/** unclosed|\n * more", true, "1:2", "8:3"},
        {"<?php /* a */ $b|;", false, "", ""},
        {"<?php $a; // rest| of it\n$b;", true, "11:1", "24:1"},
        {"<style>p { /* c|ss */ }</style>", true, "12:1", "21:1"},
        {"<p>te|xt</p>", false, "", ""},
        // A doc comment on one line is several tokens; the tag does not end it.
        {"<?php /** @v|ar string */ $a;", true, "7:1", "25:1"},
        {"<?php /** @var str|ing */ $a;", true, "7:1", "25:1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TVmWebPoint point;
        const TVmWebStringLines lines = linesWithPoint(c.text, point);
        TVmWebPoint start;
        TVmWebPoint end;
        const bool found = TVmWebCommentRange::GetCommentRange(lines, Html, point, start, end);
        EXPECT_EQ(found, c.found);
        if (found && c.found) {
            EXPECT_EQ(where(start), QByteArray(c.start));
            EXPECT_EQ(where(end), QByteArray(c.end));
        }
    }
}
