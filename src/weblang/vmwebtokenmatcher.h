#pragma once

// Partners of tokens under a point: brackets, keywords and tag punctuation from a table
// of pairs (FindMatchingToken), markup tags by name (FindMatchingTag), and the tags left
// open before a caret (GetUnclosedTags). Every function rescans lines with a web
// highlighter, from the range stored for the line before (or computed from the first
// line where none is stored). Points are 1-based byte columns and 1-based lines.

#include "weblang/vmwebtokenizer.h"

#include <QByteArray>
#include <QList>

class TVmWebBase;

// One pair of a matcher table: open and close text in lower case, and the token
// kind both must have.
struct TVmWebTokenPair
{
    QByteArray Open;
    QByteArray Close;
    int Kind;
};

// What a matcher found: texts as written, positions 1-based (X byte column, Y line).
struct TVmWebTokenMatched
{
    QByteArray OpenText;
    QByteArray CloseText;
    TVmWebPoint OpenPos;
    TVmWebPoint ClosePos;
    int Kind = 0;
};

// A tag opened and not closed: the 1-based column and line of its name.
struct TVmWebUnmatchedTag
{
    int X = 0;
    int Y = 0;
    QByteArray Name;
};

// Where a bounded search for a partner stopped (FindMatchingToken with a budget), to go on
// from there: the next line to read and, forwards, the range at its start.
struct TVmWebMatchSearch
{
    int Kind = 0;
    QList<QByteArray> Closers; // lower case
    QList<QByteArray> Openers;
    bool Forward = true;
    int Level = 0;
    int Line = 0; // 0-based
    uint32_t Range = 0;
};

class TVmWebTokenMatcher
{
public:
    // A search that read its budget without finding the partner: ContinueMatching goes on.
    static constexpr int MatchPending = 3;

    // The tables: brackets and tags (16, Find Tag and Select Tag), the same with PHP's
    // try/catch (17, painting), and the PHP block keywords with and without if/else.
    static const QList<TVmWebTokenPair> &BracketsAndTags();
    static const QList<TVmWebTokenPair> &BracketsTagsAndTry();
    static const QList<TVmWebTokenPair> &KeywordsWithIfElse();
    static const QList<TVmWebTokenPair> &Keywords();

    // 0 nothing; 1 / -1 an opening / closing token without partner; 2 / -2 with it.
    // With rest, the search reads about budget bytes of further lines at most and gives
    // MatchPending where the partner lies beyond them, rest saying where to go on.
    static int FindMatchingToken(const TVmWebLines &lines, TVmWebBase &highlighter,
                                 TVmWebPoint point, const QList<TVmWebTokenPair> &pairs,
                                 TVmWebTokenMatched &matched, TVmWebMatchSearch *rest = nullptr,
                                 qsizetype budget = 0);
    // Also tries one column to the left, so a token just left of the caret counts.
    static int FindMatchingTokenNear(const TVmWebLines &lines, TVmWebBase &highlighter,
                                     TVmWebPoint point, const QList<TVmWebTokenPair> &pairs,
                                     TVmWebTokenMatched &matched, TVmWebMatchSearch *rest = nullptr,
                                     qsizetype budget = 0);
    // Goes on with a search that gave MatchPending, over the same text, reading about
    // budget bytes more (0: to the end); gives the codes of FindMatchingToken.
    static int ContinueMatching(const TVmWebLines &lines, TVmWebBase &highlighter,
                                TVmWebMatchSearch &rest, TVmWebTokenMatched &matched,
                                qsizetype budget = 0);

    // The same codes for the tag whose name is under the point; 0 for empty elements
    // and self-closed script or style tags.
    static int FindMatchingTag(const TVmWebLines &lines, TVmWebBase &highlighter,
                               TVmWebPoint point, TVmWebTokenMatched &matched);
    static int FindMatchingTagNear(const TVmWebLines &lines, TVmWebBase &highlighter,
                                   TVmWebPoint point, TVmWebTokenMatched &matched);

    // The tags opened before the caret and never closed in the whole text, latest first;
    // only the newest of each name unless allPositions.
    static bool GetUnclosedTags(const TVmWebLines &lines, TVmWebPoint caret,
                                TVmWebBase &highlighter, QList<TVmWebUnmatchedTag> &tags,
                                bool allPositions);

    // The identifier, PHP variable ("$" included) or JavaScript name at or just before
    // the caret; for a token the caret is inside, its part before the caret.
    static QByteArray GetIdentifierAt(const TVmWebLines &lines, TVmWebBase &highlighter,
                                      TVmWebPoint caret);

    // The range word at the start of line index (0-based).
    static uint32_t RangeBefore(const TVmWebLines &lines, TVmWebBase &highlighter, int index);
};
