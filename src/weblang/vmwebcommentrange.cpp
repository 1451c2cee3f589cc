#include "weblang/vmwebcommentrange.h"

#include "weblang/vmwebbase.h"
#include "weblang/vmwebtokenmatcher.h"

#include <string_view>

namespace {

bool isCommentKind(int kind)
{
    return kind == MLComment || kind == CssComment || kind == EsComment || kind == PhpComment ||
           kind == PhpDocComment || kind == PhpDocCommentTag;
}

// Doc comments and their tags are one kind.
int commentKind(int kind)
{
    return kind == PhpDocCommentTag ? PhpDocComment : kind;
}

// Whether the highlighter's current range is inside a comment of language.
bool insideFor(const TVmWebBase &h, int language)
{
    switch (language) {
    case swlML:
        return h.GetMLRange() == 1 || h.GetMLRange() == 2;
    case swlCss:
        return h.GetCssRange() == 13;
    case swlEs:
        return h.GetEsRange() == 1 || h.GetEsRange() == 2;
    default:
        return h.GetPhpRange() == 2 || h.GetPhpRange() == 3;
    }
}

struct Scan
{
    const TVmWebLines &lines;
    TVmWebBase &h;
    QByteArray text {};

    // The range before line i set, the text not loaded; true when the line begins
    // inside a comment.
    bool prepare(int i)
    {
        const uint32_t range = TVmWebTokenMatcher::RangeBefore(lines, h, i);
        h.SetRange(range);
        return i > 0 && insideFor(h, int(range >> 29));
    }
    void load(int i)
    {
        text = lines.Line(i);
        h.SetLine(std::string_view(text.constData(), size_t(text.size())), i);
    }
    bool endsInside() const { return insideFor(h, h.GetActiveLanguage()); }
    int start() const { return h.GetTokenPos(); }
    int end() const { return h.GetTokenPos() + h.GetTokenLen(); }
    // Line i from its start to the token that starts at pos.
    void moveTo(int i, int pos)
    {
        prepare(i);
        load(i);
        while (!h.GetEol() && h.GetTokenPos() < pos)
            h.Next();
    }
    // The comment of kind k goes on past the current token: it and every token after
    // it on the line end inside a comment and are of kind k. Moves the scan.
    bool continues(int k)
    {
        if (!endsInside())
            return false;
        for (h.Next(); !h.GetEol(); h.Next())
            if (commentKind(h.GetTokenKind()) != k || !endsInside())
                return false;
        return true;
    }
};

} // namespace

bool TVmWebCommentRange::GetCommentRange(const TVmWebLines &lines, TVmWebBase &highlighter,
                                         TVmWebPoint pos, TVmWebPoint &start, TVmWebPoint &end)
{
    const int line = pos.Y - 1;
    const int x = pos.X - 1;
    if (line < 0 || line >= lines.Count() || x < 0)
        return false;
    Scan s{lines, highlighter};
    TVmWebBase &h = highlighter;
    start = {x, line};
    end = {x, line};
    bool began = s.prepare(line);
    s.load(line);
    // Where a comment that is still open before the caret token began on this line
    // (a doc comment is several tokens: its text and its tags).
    int openedAt = -1;
    while (!h.GetEol() && s.end() < x) {
        const bool inside = s.endsInside();
        if (began && !inside)
            began = false;
        if (inside && isCommentKind(h.GetTokenKind()))
            openedAt = openedAt < 0 ? s.start() : openedAt;
        else
            openedAt = -1;
        h.Next();
    }
    int k;
    const int t = h.GetTokenKind();
    if (isCommentKind(t)) {
        k = commentKind(t);
    } else if (t == VmWebEol) {
        const int language = h.GetActiveLanguage();
        if (language == swlML && (h.GetMLRange() == 1 || h.GetMLRange() == 2))
            k = MLComment;
        else if (language == swlCss && h.GetCssRange() == 13)
            k = CssComment;
        else if (language == swlEs && (h.GetEsRange() == 1 || h.GetEsRange() == 2))
            k = EsComment;
        else if (language >= swlPhpML && h.GetPhpRange() == 2)
            k = PhpComment;
        else if (language >= swlPhpML && h.GetPhpRange() == 3)
            k = PhpDocComment;
        else
            return false;
    } else {
        return false;
    }
    start.X = openedAt >= 0 ? openedAt : s.start();
    int endLine = line;
    int endColumn = int(lines.Line(line).size());
    // On the caret line: the comment ends with the first token that does not end
    // inside it, or before a token of another kind.
    bool closed = false;
    if (t != VmWebEol) {
        int previousEnd = s.end();
        for (;;) {
            if (!s.endsInside()) {
                closed = true;
                endColumn = s.end();
                break;
            }
            previousEnd = s.end();
            h.Next();
            if (h.GetEol())
                break;
            if (commentKind(h.GetTokenKind()) != k) {
                closed = true;
                endColumn = previousEnd;
                break;
            }
        }
    }
    if (!closed) {
        // On to the line whose first token closes the comment.
        for (int i = line + 1; i < lines.Count(); ++i) {
            s.prepare(i);
            s.load(i);
            endLine = i;
            const int firstEnd = s.end();
            if (!s.continues(k)) {
                endColumn = firstEnd;
                break;
            }
            endColumn = int(s.text.size());
        }
    }
    end = {endColumn, endLine};
    // A comment begun on an earlier line: its start is after the last token there
    // that does not end inside a comment.
    for (int i = line - 1; i >= 0 && began; --i) {
        const bool inside = s.prepare(i);
        s.load(i);
        if (!inside) {
            began = false;
            start = {s.start() + (commentKind(h.GetTokenKind()) != k ? h.GetTokenLen() : 0), i};
        }
        do {
            if (!s.endsInside()) {
                began = false;
                start = {s.end(), i};
            }
            h.Next();
        } while (!h.GetEol());
    }
    start = {start.X + 1, start.Y + 1};
    end = {end.X + 1, end.Y + 1};
    return true;
}
