/*
 * Finds the partner of a bracket, keyword or markup tag, lists tags left open before a caret and
 * picks out the identifier being typed. LineScan drives the highlighter over one line at a time,
 * starting from the range RangeBefore gives. Forward searches count nesting until it reaches zero;
 * backward searches go up line by line but read each line from left to right, keeping its unclosed
 * openers on a stack. Searches return 2 or -2 for an opener or closer with its partner found, 1 or
 * -1 for one without, and 0 when nothing at the point can be matched. A token search with a budget
 * may instead return MatchPending and leave its state for ContinueMatching. All of them overwrite
 * the highlighter's line and range.
 */
#include "weblang/vmwebtokenmatcher.h"

#include "weblang/vmwebbase.h"
#include "weblang/vmwebmltables.h"
#include "weblang/vmweboptions.h"

#include <QMap>

#include <string_view>
#include <vector>

namespace {

// The highlighter over one line at a time; the text is kept so that token texts come
// from the line itself.
struct LineScan
{
    const TVmWebLines &lines;
    TVmWebBase &h;
    QByteArray text {};
    int line = -1;
    // A line inside a heredoc finds its opener among these lines.
    TVmWebLinesScope scope{h, &lines};

    // Line index scanned from the range at its start.
    void setUp(int index)
    {
        // RangeBefore may itself run the highlighter over earlier lines, so the line is set after
        // it.
        h.SetRange(TVmWebTokenMatcher::RangeBefore(lines, h, index));
        setText(index);
    }
    // The next line, the range carried on from the line before.
    void setText(int index)
    {
        line = index;
        // The highlighter reads these bytes through a view, so text has to be replaced before
        // SetLine and kept until the next line.
        text = lines.Line(index);
        h.SetLine(ByteView(text), index);
    }
    bool eol() const { return h.GetEol(); }
    int pos() const { return h.GetTokenPos(); }
    int len() const { return h.GetTokenLen(); }
    int kind() const { return h.GetTokenKind(); }
    QByteArray token() const { return text.mid(h.GetTokenPos(), h.GetTokenLen()); }
    // Forward to the first token that ends after column x (0-based); false at the end.
    bool toTokenAt(int x)
    {
        // With tokens at 0..2 and 3..5 and x = 4, the first ends at 3 and is passed; the second
        // ends at 6 and is the one found.
        while (!eol() && pos() + len() <= x)
            h.Next();
        return !eol();
    }
};

struct Entry
{
    int x;
    int y;
    QByteArray text;
};

bool isEmptyTag(int tagId)
{
    // The range test comes first because an id may be negative or lie outside the table.
    return tagId >= 0 && tagId < vmweb::MLTagCount && (vmweb::MLTags[tagId].mask & vmweb::TagEmpty);
}

// After a script or style start tag's name: whether the tag closes itself ("/>" where
// the markup rules scan "/" as an error). Leaves the scan wherever the check ended.
bool selfClosed(LineScan &s)
{
    bool slash = false;
    s.h.Next();
    for (;;) {
        // A loop, not a single test, since the next line may be empty. The slash flag lives on
        // across the break, so "/" at a line's end and ">" at the start of the next still close
        // the tag.
        while (s.eol()) {
            if (s.line + 1 >= s.lines.Count())
                return false;
            s.setText(s.line + 1);
        }
        const int kind = s.kind();
        const QByteArray t = s.token();
        if (kind == MLTag && t == ">")
            return slash;
        if (kind == MLTag && t == "/>")
            return true;
        // Set after the ">" test above, so that ">" sees the token before it. Any other token in
        // between clears the flag.
        slash = kind == MLError && t == "/";
        if (kind == MLError && t == ">")
            return false;
        s.h.Next();
    }
}

QList<TVmWebTokenPair> pairs(std::initializer_list<TVmWebTokenPair> list)
{
    return QList<TVmWebTokenPair>(list);
}

} // namespace

const QList<TVmWebTokenPair> &TVmWebTokenMatcher::BracketsAndTags()
{
    // The texts are in lower case because tokens are lower-cased before they are compared. One
    // text may stand in several pairs: "<" is closed by ">" or "/>", and ">" is opened by "<",
    // "</" or "<!".
    static const QList<TVmWebTokenPair> table = pairs({
        {"(", ")", CssSymbol},       {"{", "}", CssSymbol},     {"[", "]", CssSymbol},
        {"(", ")", EsSymbol},        {"{", "}", EsSymbol},      {"[", "]", EsSymbol},
        {"(", ")", PhpSymbol},       {"[", "]", PhpSymbol},     {"{", "}", PhpSymbol},
        {"<", ">", MLTag},           {"<", "/>", MLTag},        {"</", ">", MLTag},
        {"<!", ">", MLTag},          {"<![cdata[", "]]>", MLTag}, {"<?", "?>", MLTag},
        {"<%", "%>", MLTag},
    });
    return table;
}

const QList<TVmWebTokenPair> &TVmWebTokenMatcher::BracketsTagsAndTry()
{
    static const QList<TVmWebTokenPair> table = [] {
        QList<TVmWebTokenPair> t = BracketsAndTags();
        t.append({"try", "catch", PhpKey});
        return t;
    }();
    return table;
}

const QList<TVmWebTokenPair> &TVmWebTokenMatcher::KeywordsWithIfElse()
{
    // Here "if" has two closers, so a search from it stops at whichever of "else" and "endif"
    // first brings the level to zero.
    static const QList<TVmWebTokenPair> table = pairs({
        {"if", "else", PhpKey},
        {"if", "endif", PhpKey},
        {"for", "endfor", PhpKey},
        {"foreach", "endforeach", PhpKey},
        {"while", "endwhile", PhpKey},
        {"switch", "endswitch", PhpKey},
        {"declare", "enddeclare", PhpKey},
    });
    return table;
}

const QList<TVmWebTokenPair> &TVmWebTokenMatcher::Keywords()
{
    static const QList<TVmWebTokenPair> table = pairs({
        {"for", "endfor", PhpKey},
        {"foreach", "endforeach", PhpKey},
        {"while", "endwhile", PhpKey},
        {"switch", "endswitch", PhpKey},
        {"declare", "enddeclare", PhpKey},
    });
    return table;
}

// Gives the range word at the start of line index. On return the highlighter may have been moved
// to another line whose text is gone, so a caller must set a line before it reads tokens.
uint32_t TVmWebTokenMatcher::RangeBefore(const TVmWebLines &lines, TVmWebBase &highlighter,
                                         int index)
{
    if (index <= 0)
        return highlighter.resetRange();
    uint32_t range = 0;
    if (lines.StoredRange(index - 1, range))
        return range;
    // Nothing stored: from the nearest line that has a range, or from the start.
    int from = index - 1;
    while (from > 0 && !lines.StoredRange(from - 1, range))
        --from;
    if (from == 0)
        range = highlighter.resetRange();
    highlighter.SetRange(range);
    for (int l = from; l < index; ++l) {
        const QByteArray text = lines.Line(l);
        highlighter.SetLine(ByteView(text), l);
        // The range at a line's end is known only after all its tokens have been stepped through.
        while (!highlighter.GetEol())
            highlighter.Next();
    }
    return highlighter.GetRange();
}

namespace {

// The forward search from the token after the scan's current one; level counts the
// openers still to close. Stops at a line's start once budget bytes were read (0: never).
int matchForward(LineScan &s, TVmWebMatchSearch &search, TVmWebTokenMatched &matched,
                 qsizetype budget)
{
    qsizetype read = 0;
    for (;;) {
        if (s.eol()) {
            if (s.line + 1 >= s.lines.Count())
                return 1;
            // The 1 stands for the line break, so empty lines use up budget too. The test comes
            // after a line has been read, so each call gets at least one line further.
            read += s.text.size() + 1;
            if (budget > 0 && read >= budget) {
                search.Line = s.line + 1;
                // At the end of a line this is the range with which the next one starts;
                // ContinueMatching puts it back and so needs no rescan.
                search.Range = s.h.GetRange();
                return TVmWebTokenMatcher::MatchPending;
            }
            s.setText(s.line + 1);
            continue;
        }
        // Tokens of another kind do not count: a "(" in a script leaves the level of a PHP "("
        // alone.
        if (s.kind() == search.Kind) {
            const QByteArray t = s.token().toLower();
            if (search.Closers.contains(t))
                --search.Level;
            else if (search.Openers.contains(t))
                ++search.Level;
            // From the first "(" in "(a(b)c)" the level goes 1, 2, 1, 0, and the last ")" is the
            // partner.
            if (search.Level == 0) {
                matched.CloseText = s.token();
                matched.ClosePos = {s.pos() + 1, s.line + 1};
                return 2;
            }
        }
        s.h.Next();
    }
}

// Scans line index up to endPos (-1: whole) for the backward search: closers lower
// the level, openers raise it and are stacked with their places.
void matchLineBackward(LineScan &s, TVmWebMatchSearch &search, int index, int endPos,
                       std::vector<Entry> &stack)
{
    // Lines can only be read from left to right, so the scan starts at the line's beginning even
    // when just the part before endPos counts.
    s.setUp(index);
    while (!s.eol() && (endPos < 0 || s.pos() < endPos)) {
        if (s.kind() == search.Kind) {
            const QByteArray t = s.token().toLower();
            if (search.Closers.contains(t)) {
                --search.Level;
                // A closer takes the newest opener of its own line. With none there it lowers the
                // level alone, which asks for one more opener further up.
                if (!stack.empty())
                    stack.pop_back();
            } else if (search.Openers.contains(t)) {
                ++search.Level;
                stack.push_back({s.pos() + 1, index + 1, s.token()});
            }
        }
        s.h.Next();
    }
}

// Whole lines upwards from search.Line; -1 (none before the text's start) or -2.
int matchBackward(LineScan &s, TVmWebMatchSearch &search, TVmWebTokenMatched &matched,
                  qsizetype budget)
{
    // Emptied for each line and not kept between calls: what the lines below still need is all in
    // search.Level.
    std::vector<Entry> stack;
    qsizetype read = 0;
    for (int l = search.Line; l >= 0; --l) {
        if (budget > 0 && read >= budget) {
            // Line l has not been read yet, so the next call begins with it. As read starts at 0
            // there, that call handles at least one line.
            search.Line = l;
            return TVmWebTokenMatcher::MatchPending;
        }
        const int start = search.Level;
        stack.clear();
        matchLineBackward(s, search, l, -1, stack);
        read += s.text.size() + 1;
        // The level from before this line counts, since the line's own unmatched closers stand
        // left of the openers that remain on the stack. It is at most -1 here, so need is at least
        // 1 and the index below stays within the stack.
        const int need = -start;
        if (int(stack.size()) >= need) {
            // The newest openers go to the closers nearest below. If a line with ")" stands
            // between "((" and the caret's ")", need is 2 and stack[2 - 2] is the outer "(".
            const Entry &e = stack[stack.size() - size_t(need)];
            matched.OpenText = e.text;
            matched.OpenPos = {e.x, e.y};
            return -2;
        }
    }
    return -1;
}

} // namespace

// Classifies the token at the point, gathers the texts that count as openers and closers for it,
// then searches down from an opener or up from a closer. Texts are compared in lower case but
// handed back as written. When the result is 0, matched has not been touched.
int TVmWebTokenMatcher::FindMatchingToken(const TVmWebLines &lines, TVmWebBase &highlighter,
                                          TVmWebPoint point, const QList<TVmWebTokenPair> &pairs,
                                          TVmWebTokenMatched &matched, TVmWebMatchSearch *rest,
                                          qsizetype budget)
{
    const int y = point.Y - 1;
    const int x = point.X - 1;
    if (y < 0 || y >= lines.Count() || x < 0)
        return 0;
    LineScan s{lines, highlighter};
    s.setUp(y);
    if (!s.toTokenAt(x))
        return 0;
    const int kind = s.kind();
    const QByteArray text = s.token();
    const QByteArray lower = text.toLower();
    int result = 0;
    const TVmWebTokenPair *found = nullptr;
    // The first pair that fits decides the direction, so the order of the list matters if a text
    // is the opener of one pair and the closer of another.
    for (const TVmWebTokenPair &p : pairs) {
        if (p.Kind != kind)
            continue;
        if (lower == p.Open) {
            result = 1;
            matched.OpenText = text;
            matched.OpenPos = {s.pos() + 1, y + 1};
        } else if (lower == p.Close) {
            result = -1;
            matched.CloseText = text;
            matched.ClosePos = {s.pos() + 1, y + 1};
        }
        if (result) {
            found = &p;
            break;
        }
    }
    if (!found)
        return 0;
    matched.Kind = kind;
    // Every pair sharing the found pair's open text closes it; every pair sharing its
    // close text opens it.
    TVmWebMatchSearch search;
    search.Kind = kind;
    for (const TVmWebTokenPair &p : pairs) {
        if (p.Kind != kind)
            continue;
        if (p.Open == found->Open)
            search.Closers << p.Close;
        if (p.Close == found->Close)
            search.Openers << p.Open;
    }
    // Without a place for the state the search has to run to its end; a budget of 0 rules out
    // MatchPending and with it the write through rest below.
    if (!rest)
        budget = 0;
    int code = 0;
    if (result == 1) {
        search.Forward = true;
        search.Level = 1;
        // The opener is already counted in the level of 1, so the search starts behind it.
        s.h.Next();
        code = matchForward(s, search, matched, budget);
    } else {
        // Backward: the caret line up to the token, then whole lines upwards.
        search.Forward = false;
        search.Level = -1;
        std::vector<Entry> stack;
        // The token's position is passed by value before the line is set up again, so it still
        // marks the caret's token. Whatever is left on the stack is unclosed up to there, and its
        // newest entry is the partner.
        matchLineBackward(s, search, y, s.pos(), stack);
        if (!stack.empty()) {
            matched.OpenText = stack.back().text;
            matched.OpenPos = {stack.back().x, stack.back().y};
            return -2;
        }
        search.Line = y - 1;
        code = matchBackward(s, search, matched, budget);
    }
    if (code == MatchPending)
        *rest = search;
    return code;
}

int TVmWebTokenMatcher::ContinueMatching(const TVmWebLines &lines, TVmWebBase &highlighter,
                                         TVmWebMatchSearch &rest, TVmWebTokenMatched &matched,
                                         qsizetype budget)
{
    LineScan s{lines, highlighter};
    if (!rest.Forward)
        return matchBackward(s, rest, matched, budget);
    // The lines may have become fewer since the search was put off.
    if (rest.Line >= lines.Count())
        return 1;
    highlighter.SetRange(rest.Range);
    // setText and not setUp, which would replace the saved range with one looked up anew.
    s.setText(rest.Line);
    return matchForward(s, rest, matched, budget);
}

int TVmWebTokenMatcher::FindMatchingTokenNear(const TVmWebLines &lines, TVmWebBase &highlighter,
                                              TVmWebPoint point,
                                              const QList<TVmWebTokenPair> &pairs,
                                              TVmWebTokenMatched &matched, TVmWebMatchSearch *rest,
                                              qsizetype budget)
{
    const int result = FindMatchingToken(lines, highlighter, point, pairs, matched, rest, budget);
    // A caret right behind a bracket is not on it, so the column to its left is tried next. Any
    // other result, a missing partner or a pending search included, stands.
    if (result != 0 || point.X < 2)
        return result;
    return FindMatchingToken(lines, highlighter, {point.X - 1, point.Y}, pairs, matched, rest,
                             budget);
}

// Matches by tag id, not by text, and starts from a tag's name. Tags flagged as empty have no
// partner and give 0. Use matched only with a nonzero result: a self-closing script or style tag
// gives 0 after the opening fields were filled.
int TVmWebTokenMatcher::FindMatchingTag(const TVmWebLines &lines, TVmWebBase &highlighter,
                                        TVmWebPoint point, TVmWebTokenMatched &matched)
{
    const int y = point.Y - 1;
    const int x = point.X - 1;
    if (y < 0 || y >= lines.Count() || x < 0)
        return 0;
    LineScan s{lines, highlighter};
    s.setUp(y);
    if (!s.toTokenAt(x) || s.kind() != MLTagName)
        return 0;
    const int tagId = highlighter.GetTagId();
    if (tagId < 0 || isEmptyTag(tagId))
        return 0;
    const bool scriptOrStyle = tagId == vmweb::TagScript || tagId == vmweb::TagStyle;
    matched.Kind = MLTagName;
    if (highlighter.GetTagKind() > 0) {
        matched.OpenText = s.token();
        matched.OpenPos = {s.pos() + 1, y + 1};
        if (scriptOrStyle) {
            LineScan check{lines, highlighter};
            check.setUp(y);
            check.toTokenAt(x);
            if (selfClosed(check))
                return 0;
            // Both scans drive the same highlighter, so the check has moved it away, perhaps to
            // another line; s has to be brought back to the tag's name.
            s.setUp(y);
            s.toTokenAt(x);
        }
        // Other tags do not affect the depth. From the outer "<div>" of "<div><div></div></div>"
        // it goes 1, 2, 1, 0.
        int depth = 1;
        s.h.Next();
        for (;;) {
            if (s.eol()) {
                if (s.line + 1 >= lines.Count())
                    return 1;
                s.setText(s.line + 1);
                continue;
            }
            if (s.kind() == MLTagName && highlighter.GetTagId() == tagId) {
                depth += highlighter.GetTagKind() > 0 ? 1 : -1;
                if (depth == 0) {
                    matched.CloseText = s.token();
                    matched.ClosePos = {s.pos() + 1, s.line + 1};
                    return 2;
                }
            }
            s.h.Next();
        }
    }

    matched.CloseText = s.token();
    matched.ClosePos = {s.pos() + 1, y + 1};
    // Kept now because scanLine sets the line up again and so moves the scan.
    const int tagPos = s.pos();
    int depth = -1;
    std::vector<Entry> stack;
    auto scanLine = [&](int index, int endPos) {
        s.setUp(index);
        while (!s.eol() && (endPos < 0 || s.pos() < endPos)) {
            if (s.kind() == MLTagName && highlighter.GetTagId() == tagId) {
                if (highlighter.GetTagKind() < 0) {
                    --depth;
                    if (!stack.empty())
                        stack.pop_back();
                } else {
                    // Taken before selfClosed, which moves the scan and may replace the line's
                    // text.
                    const Entry e{s.pos() + 1, index + 1, s.token()};
                    if (scriptOrStyle) {
                        // The check may read on; the line is scanned again to here.
                        const int at = s.pos();
                        const bool closed = selfClosed(s);
                        s.setUp(index);
                        s.toTokenAt(at);
                        if (closed) {
                            // A self-closed tag changes neither depth nor stack. The continue
                            // skips the step at the loop's end, so it is made here.
                            s.h.Next();
                            continue;
                        }
                    }
                    stack.push_back(e);
                    ++depth;
                }
            }
            s.h.Next();
        }
    };
    scanLine(y, tagPos);
    if (!stack.empty()) {
        matched.OpenText = stack.back().text;
        matched.OpenPos = {stack.back().x, stack.back().y};
        return -2;
    }
    for (int l = y - 1; l >= 0; --l) {
        // One less than the number of openers still wanted. At depth -2 it is 1: a line needs two
        // unclosed start tags, and with exactly two the older one, stack[2 - 1 - 1], is the
        // partner.
        const int need = -depth - 1;
        stack.clear();
        scanLine(l, -1);
        if (int(stack.size()) > need) {
            const Entry &e = stack[stack.size() - 1 - size_t(need)];
            matched.OpenText = e.text;
            matched.OpenPos = {e.x, e.y};
            return -2;
        }
    }
    return -1;
}

int TVmWebTokenMatcher::FindMatchingTagNear(const TVmWebLines &lines, TVmWebBase &highlighter,
                                            TVmWebPoint point, TVmWebTokenMatched &matched)
{
    const int result = FindMatchingTag(lines, highlighter, point, matched);
    if (result != 0 || point.X < 2)
        return result;
    return FindMatchingTag(lines, highlighter, {point.X - 1, point.Y}, matched);
}

// Reads the whole text, not just the part before the caret, so that a tag closed further down is
// not reported. End tags pair with the newest open tag of the same name whatever lies between, so
// "<b><i></b></i>" leaves nothing open.
bool TVmWebTokenMatcher::GetUnclosedTags(const TVmWebLines &lines, TVmWebPoint caret,
                                         TVmWebBase &highlighter, QList<TVmWebUnmatchedTag> &tags,
                                         bool allPositions)
{
    tags.clear();
    struct Open
    {
        int x;
        int y;
        QByteArray name;
        bool beforeCaret;
    };
    // Newest last, per lower-case name.
    QMap<QByteArray, QList<Open>> open;
    // Name of the start tag whose attributes are being read, so that a following "/" or "/>" can
    // take back its entry; empty outside such a tag.
    QByteArray current;
    const bool html4 = highlighter.Options() && highlighter.Options()->HtmlVersion() <= 2;
    LineScan s{lines, highlighter};
    auto beforeCaret = [&caret](int x, int y, int length) {
        // The name has to end before the caret with a column to spare: for "<div" at the line's
        // start, x is 2 and the length 3, so the caret must be at column 6 or later.
        return y < caret.Y || (y == caret.Y && x + length < caret.X);
    };
    for (int l = 0; l < lines.Count(); ++l) {
        if (l == 0)
            s.setUp(0);
        else
            s.setText(l);
        while (!s.eol()) {
            const QByteArray t = s.token();
            if (s.kind() == MLTag && (t == "<" || t == "</")) {
                s.h.Next();
                if (!s.eol() && (s.kind() == MLTagName || s.kind() == MLTagNameUndef)) {
                    const QByteArray name = s.token();
                    const QByteArray key = name.toLower();
                    if (t == "<") {
                        const int id = highlighter.GetTagId();
                        // With the HTML version at 2 or below, tags flagged as empty are not
                        // recorded. Otherwise they count as open until an end tag or a slash
                        // closes them.
                        if (!(html4 && isEmptyTag(id))) {
                            open[key].append({s.pos() + 1, l + 1, name,
                                              beforeCaret(s.pos() + 1, l + 1, s.len())});
                            current = key;
                        } else {
                            current.clear();
                        }
                    } else {
                        auto it = open.find(key);
                        if (it != open.end()) {
                            it->removeLast();
                            // An emptied list is removed, so a name found in the map has at least
                            // one entry and removeLast has something to remove.
                            if (it->isEmpty())
                                open.erase(it);
                        } else {
                            current.clear();
                        }
                    }
                } else {
                    current.clear();
                    // The token after the bracket has not been examined yet. Going round without a
                    // step lets a second "<" start a tag of its own.
                    continue;
                }
            } else if (s.kind() == MLTag && t == ">") {
                current.clear();
            } else if ((s.kind() == MLTag && t == "/>") || (s.kind() == MLError && t == "/")) {
                auto it = open.find(current);
                if (!current.isEmpty() && it != open.end()) {
                    it->removeLast();
                    if (it->isEmpty())
                        open.erase(it);
                }
                current.clear();
            }
            s.h.Next();
        }
    }
    for (const QList<Open> &chain : std::as_const(open)) {
        for (auto it = chain.crbegin(); it != chain.crend(); ++it) {
            // In "<p>", caret, "<p></p>" the end tag has already taken the second "<p>", and the
            // first is reported.
            if (!it->beforeCaret)
                continue;
            // The chain is read from its newest entry, so without allPositions each name gives
            // just its last open tag before the caret.
            tags.append({it->x, it->y, it->name});
            if (!allPositions)
                break;
        }
    }
    // The map is ordered by name; sorting by falling position puts the tag nearest to the caret
    // first.
    std::sort(tags.begin(), tags.end(), [](const TVmWebUnmatchedTag &a, const TVmWebUnmatchedTag &b) {
        return a.Y != b.Y ? a.Y > b.Y : a.X > b.X;
    });
    return !tags.isEmpty();
}

// Gives the part of the identifier that lies left of the caret. For "foo bar", caret column 6
// gives "b", column 4 gives "foo" and column 5, behind the space, gives nothing.
QByteArray TVmWebTokenMatcher::GetIdentifierAt(const TVmWebLines &lines, TVmWebBase &highlighter,
                                              TVmWebPoint caret)
{
    const int y = caret.Y - 1;
    if (y < 0 || y >= lines.Count())
        return {};
    auto identifier = [](int kind, const QByteArray &text) {
        // The range test relies on the order of the token kinds between PhpIdentifier and
        // PhpConst. A lone "$" or "$$" is scanned as an error but counts as the start of a
        // variable.
        return kind == EsIdentifier || kind == EsKey || (kind >= PhpIdentifier && kind <= PhpConst) ||
               kind == PhpMethod || (kind == PhpError && (text == "$" || text == "$$"));
    };
    LineScan s{lines, highlighter};
    s.setUp(y);
    QByteArray result;
    int resultKind = -1;
    const int x = caret.X - 1; // 0-based caret column
    while (!s.eol()) {
        const int start = s.pos();
        const int end = start + s.len();
        const QByteArray t = s.token();
        if (end == x && identifier(s.kind(), t)) {
            // Ends at the caret; a token starting at the caret may follow.
            result = t;
            resultKind = s.kind();
        } else if (start < x && x < end) {
            if (identifier(s.kind(), t)) {
                result = t.left(x - start);
                resultKind = s.kind();
            }
            // The caret is inside this token, so nothing further right matters, even if the token
            // is no identifier.
            break;
        } else if (start >= x) {
            if (result.isEmpty() && start == x && identifier(s.kind(), t)) {
                result.clear(); // the caret before its first character: nothing typed yet
            }
            break;
        }
        s.h.Next();
    }
    // A variable's token may come without its "$"; with it added, variables have one form in the
    // result.
    if (resultKind == PhpVariable && !result.startsWith('$'))
        result.prepend('$');
    if (result.trimmed().isEmpty())
        return {};
    return result;
}
