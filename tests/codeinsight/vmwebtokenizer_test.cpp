/*
 * Drives the web tokenizer over a three-line text and checks which token it stands on, where that
 * token lies and how it relates to a caret. A stream from Create or CreateAtLine already stands on
 * a token, so callers read with GetToken first and then move with Next, Skip or NextSkip. The last
 * tests take the same lines through the simpler walker, which works directly on the highlighter.
 * The fixture owns the engine, highlighter and lines, and the streams only get pointers to the
 * last two.
 */
#include "qtprint.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebtokenizer.h"

#include <gtest/gtest.h>

namespace {

class TokenStreams : public ::testing::Test
{
protected:
    // Engine is declared before Html, so it is built first and destroyed last; the pointer given
    // here stays valid for the highlighter's whole life.
    TokenStreams() { Html.SetEngine(&Engine); }
    TVmWebEngine Engine;
    TVmWebHtmlSyn Html;
    // Line 1: '<p class="x">ab</p>', line 2 empty, line 3 '<br>'.
    TVmWebStringLines Lines =
        TVmWebStringLines::FromText("<p class=\"x\">\xC3\xA9" "b</p>\r\n\n<br>");
};

TEST_F(TokenStreams, WalksEveryTokenWithPositionsAndText)
{
    IVmWebTokenStreamRef s = TVmWebTokenizer::Create(&Lines, 0, {1, 1}, &Html);
    QByteArrayList seen;
    // The first token is there before any Next, hence do-while; a while loop on Next would lose
    // it.
    do {
        const TVmWebTokenizerInfo t = s->GetToken();
        seen << QByteArray::number(t.Line) + ":" + QByteArray::number(t.Column) + " " + t.Text
                    + (t.Kind == VmWebEol ? "<eol " + QByteArray::number(t.Length) + ">" : "");
    } while (s->Next());
    EXPECT_TRUE(s->GetEof());
    // Columns count bytes from 1: the accented letter takes two, so the text at 14 fills 14 to 16
    // and the closing tag starts at 17. Each line, the empty one too, ends in a token with empty
    // text.
    EXPECT_EQ(seen, (QByteArrayList{"1:1 <", "1:2 p", "1:3  ", "1:4 class", "1:9 =",
                                    "1:10 \"x\"", "1:13 >", "1:14 \xC3\xA9" "b", "1:17 </",
                                    "1:19 p", "1:20 >", "1:21 <eol 32768>", "2:1 <eol 32768>",
                                    "3:1 <", "3:2 br", "3:4 >", "3:5 <eol 32768>"}));
    // At the end the stream keeps its last tokens.
    EXPECT_FALSE(s->Next());
    EXPECT_EQ(s->GetToken().Line, 3);
    EXPECT_EQ(s->GetPrevToken().Text, ">");
}

TEST_F(TokenStreams, PositioningAndCaretRelation)
{
    struct Case
    {
        TVmWebPoint point;
        QByteArray token;
        QByteArray prev;
    };
    const Case cases[] = {
        {{1, 1}, "<", ""},    {{5, 1}, "class", " "}, {{8, 1}, "class", " "},
        {{9, 1}, "=", "class"}, {{40, 1}, "", ">"},   {{1, 2}, "", ""},
        {{0, -3}, "<", ""},
    };
    // Any column of a token finds the whole token (5 and 8 both give "class"), a column past the
    // text gives the line end, and a point before the text, {0, -3}, falls back to the first
    // token.
    for (const Case &c : cases) {
        IVmWebTokenStreamRef s = TVmWebTokenizer::Create(&Lines, 0, c.point, &Html);
        EXPECT_EQ(s->GetToken().Text, c.token) << c.point.X << "," << c.point.Y;
        EXPECT_EQ(s->GetPrevToken().Text, c.prev) << c.point.X << "," << c.point.Y;
    }
    IVmWebTokenStreamRef s = TVmWebTokenizer::Create(&Lines, 0, {5, 1}, &Html);
    EXPECT_EQ(s->GetToken().CaretRelation, 0); // caret (0, 0) lies before line 1
    struct Rel
    {
        int x;
        int relation;
    };
    // "class" spans columns 4..8.
    for (const Rel &r : {Rel{3, 0}, Rel{4, 1}, Rel{6, 2}, Rel{9, 3}, Rel{10, 4}}) {
        // Moving the caret leaves the stream on its token and changes only the relation: 3 is
        // before it (0), 4 its first column (1), 6 inside (2), 9 directly behind it (3), 10
        // further on (4).
        s->SetCaretXY({r.x, 1});
        EXPECT_EQ(s->GetToken().CaretRelation, r.relation) << r.x;
    }
    s->SetCaretXY({1, 2});
    EXPECT_EQ(s->GetToken().CaretRelation, 4);
    s->SetCaretXY({1, 0});
    EXPECT_EQ(s->GetToken().CaretRelation, 0);

    IVmWebTokenStreamRef eol = TVmWebTokenizer::Create(&Lines, 0, {21, 1}, &Html);
    eol->SetCaretXY({21, 1});
    EXPECT_EQ(eol->GetToken().CaretRelation, 1);
    // The line-end token is long, so a caret at column 30 still counts as inside it, not behind
    // it.
    eol->SetCaretXY({30, 1});
    EXPECT_EQ(eol->GetToken().CaretRelation, 2);
}

TEST_F(TokenStreams, EmptyInputsAndSkips)
{
    TVmWebStringLines none;
    for (TVmWebPoint p : {TVmWebPoint{1, 1}, TVmWebPoint{1, 9}}) {
        IVmWebTokenStreamRef s = TVmWebTokenizer::Create(p.Y == 1 ? &none : &Lines, 0, p, &Html);
        EXPECT_TRUE(s->GetEof());
        EXPECT_FALSE(s->Next());
        EXPECT_EQ(s->GetToken().Kind, 0);
        EXPECT_EQ(s->GetToken().Line, 0);
    }
    IVmWebTokenStreamRef s = TVmWebTokenizer::CreateAtLine(&Lines, 1, &Html);
    // Skip tests the current token first: "<" is not in the mask, so it returns false and does not
    // move.
    EXPECT_FALSE(s->Skip(vmWebKindBit(MLText)));
    EXPECT_EQ(s->GetToken().Text, "<");
    EXPECT_TRUE(s->Skip(vmWebKindBit(MLTag) | vmWebKindBit(MLTagName)));
    EXPECT_EQ(s->GetToken().Text, " ");
    EXPECT_TRUE(s->NextSkip(vmWebKindBit(MLWhitespace)));
    EXPECT_EQ(s->GetToken().Text, "class");
    // NextSkip leaves the current token before testing kinds: from "class" it passes "=" and stops
    // at the quoted value.
    EXPECT_TRUE(s->NextSkip(vmWebKindBit(MLSymbol)));
    EXPECT_EQ(s->GetToken().Text, "\"x\"");
    IVmWebTokenStreamRef last = TVmWebTokenizer::CreateAtLine(&Lines, 3, &Html);
    // With every kind in the mask nothing can stop the skip, so it runs to the end and returns
    // false.
    EXPECT_FALSE(last->NextSkip(~TVmWebTokenKinds(0)));
    EXPECT_TRUE(last->GetEof());
}

TEST_F(TokenStreams, SimpleWalkerReadsTheHighlighter)
{
    TVmWebSimpleTokenizer w(&Html, &Lines, 0, 0x12345, false);
    QByteArrayList seen;
    while (!w.GetEof()) {
        if (!w.GetEol())
            seen << w.TokenText();
        w.Next();
    }
    // The 17 tokens of the stream test less its three line ends.
    EXPECT_EQ(seen.size(), 14);
    EXPECT_EQ(seen.at(7), "\xC3\xA9" "b");
    // From line 3 on with the range stored for line 2.
    TVmWebSimpleTokenizer from3(&Html, &Lines, 2, 0, false);
    EXPECT_EQ(from3.TokenText(), "<");
    // The line index passed in counts from 0, while Line() counts from 1.
    EXPECT_EQ(from3.Line(), 3);
}

} // namespace
