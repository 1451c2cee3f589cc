// The search engine's matching, replacing and line search, its result list
// and its settings file, without windows.
#include "tools/searcheditor.h"
#include "tools/searchengine.h"
#include "tools/searchmatcher.h"
#include "tools/searchrequiredtext.h"
#include "tools/searchsettings.h"

#include "testsupport.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>

#include <gtest/gtest.h>

namespace {
// An editor over a list of lines; each ReplacePieces is one undo step.
class FakeEditor : public ISearchEditor
{
public:
    explicit FakeEditor(QStringList text)
        : lines(std::move(text))
    {
    }

    int LineCount() const override { return int(lines.size()); }
    QString LineText(int line) const override { return lines.at(line); }
    void GetSelection(int *sl, int *sc, int *el, int *ec) const override
    {
        *sl = anchorLine;
        *sc = anchorColumn;
        *el = caretLine;
        *ec = caretColumn;
        if (caretLine < anchorLine || (caretLine == anchorLine && caretColumn < anchorColumn)) {
            std::swap(*sl, *el);
            std::swap(*sc, *ec);
        }
    }
    void SetSelection(int al, int ac, int cl, int cc) override
    {
        anchorLine = al;
        anchorColumn = ac;
        caretLine = cl;
        caretColumn = cc;
    }
    void ReplacePieces(const QList<TSearchPiece> &pieces) override
    {
        undo.append(lines);
        QString all = lines.join(QLatin1Char('\n'));
        for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
            const TSearchPiece &p = pieces.at(i);
            qsizetype at = 0;
            for (int l = 0; l < p.Line; ++l)
                at += lines.at(l).size() + 1;
            all.replace(at + p.Column, p.Length, p.Text);
        }
        lines = all.split(QLatin1Char('\n'));
    }
    void ClearSearchMarks() override { marks.clear(); }
    void AddSearchMark(int line) override { marks << line; }
    QByteArrayView Utf8Text() const override { return utf8(); }
    qsizetype LineStartByte(int line) const override
    {
        utf8();
        return starts.at(line);
    }
    void ReplaceUtf8(const TSearchUtf8Edits &edits) override
    {
        undo.append(lines);
        QByteArray all = utf8();
        // Pieces ascend; with SameLines each keeps its lines.
        for (size_t i = 0; i < edits.Pieces.size(); ++i) {
            const TSearchUtf8Edits::Piece &p = edits.Pieces.at(i);
            if (i > 0) {
                EXPECT_LE(edits.Pieces.at(i - 1).End, p.Start);
            }
            if (edits.SameLines) {
                EXPECT_EQ(edits.Texts.mid(p.TextStart, p.TextLength).count('\n'),
                          all.mid(p.Start, p.End - p.Start).count('\n'));
            }
        }
        for (auto p = edits.Pieces.rbegin(); p != edits.Pieces.rend(); ++p)
            all.replace(p->Start, p->End - p->Start, edits.Texts.mid(p->TextStart, p->TextLength));
        lines = QString::fromUtf8(all).split(QLatin1Char('\n'));
    }

    QStringList lines;
    QList<QStringList> undo;
    QList<int> marks;
    int anchorLine = 0;
    int anchorColumn = 0;
    int caretLine = 0;
    int caretColumn = 0;

private:
    // The lines joined by line feeds in UTF-8, made again only when they changed, so
    // that the text read in place stays valid while they do not.
    const QByteArray &utf8() const
    {
        if (joined != lines || starts.isEmpty()) {
            joined = lines;
            bytes = lines.join(QLatin1Char('\n')).toUtf8();
            starts.clear();
            qsizetype at = 0;
            for (const QString &line : lines) {
                starts << at;
                at += line.toUtf8().size() + 1;
            }
        }
        return bytes;
    }
    mutable QStringList joined;
    mutable QByteArray bytes;
    mutable QList<qsizetype> starts;
};

QString hitsText(const QList<TSearchMatcher::Hit> &hits)
{
    QStringList parts;
    for (const auto &h : hits)
        parts << QStringLiteral("%1:%2").arg(h.offset).arg(h.length);
    return parts.join(QLatin1Char(' '));
}

QString itemsText(const TSearchEngineItem &item)
{
    QStringList parts;
    for (const auto &i : item.Items)
        parts << QStringLiteral("%1/%2").arg(i.Pos).arg(i.Len);
    return parts.join(QLatin1Char(' '));
}
} // namespace

// Hits of one line by method and switches: offsets and lengths in UTF-16 units.
TEST(SearchMatcher, HitsByMethodAndSwitches)
{
    struct Case
    {
        const char *pattern;
        int method;
        bool caseSensitive;
        bool whole;
        const char *line;
        const char *hits;
    };
    const Case cases[] = {
        {"ab", 0, true, false, "ab Ab ab", "0:2 6:2"},
        {"ab", 0, false, false, "ab Ab ab", "0:2 3:2 6:2"},
        {"a.b", 0, true, false, "a.b axb", "0:3"},                // plain is literal
        {"var", 0, true, true, "var $var var_x varx", "0:3 5:3"}, // "$" delimits, "_" does not
        {"ab", 0, true, true, "ab\xc3\xa9 ab", "4:2"},     // letters above 127 are word characters
        {"aa", 0, true, false, "aaaa", "0:2 2:2"},         // no overlaps
        {"a?c", 1, true, false, "ac abc abbc", "0:2 3:3"}, // "?" zero or one character
        {"a*c", 1, true, false, "xabcx", "1:3"},
        {"a.c", 1, true, false, "abc a.c", "4:3"}, // a wildcard's "." is literal
        {"ab", 1, false, true, "xab", "1:2"},      // wildcards ignore whole words
        {"^ab", 2, true, false, "ab ab", "0:2"},   // ^ at the line's start only
        {"b$", 2, true, false, "ab ab", "4:1"},
        {"\\bfoo\\b", 2, true, false, "foo foox foo", "0:3 9:3"},
        {"\\w+", 2, true, false, "h\xc3\xa9llo", "0:5"}, // \w knows every script's letters
        {"(?<=\\$)\\w+", 2, true, false, "$a = $bb;", "1:1 6:2"},      // look-behind sees the line
        {"x*", 2, true, false, "axb", "0:0 1:1 2:0 3:0"},              // empty hits move on by one
        {"\xc3\xa9", 2, false, false, "\xc3\x89t\xc3\xa9", "0:1 2:1"}, // caseless beyond ASCII
        {"\\d", 2, true, false, "1\xd9\xa3", "0:1 1:1"},               // and digits
        // A repeated letter of any script; the same letters without regard to case.
        {"(\\w)\\1{3,}", 2, true, false, "\xd0\x95\xd0\x95\xd0\x95\xd0\x95 "
                                             "\xc4\x8c\xc4\x8c\xc4\x8c\xc4\x8c aaa", "0:4 5:4"},
        {"(\\w)\\1{3,}", 2, false, false, "\xc4\x8c\xc4\x8d\xc4\x8c\xc4\x8d", "0:4"},
        {"\\bcaf\\w\\b", 2, true, false, "caf\xc3\xa9 caf\xc3\xa9s", "0:4"},
        {"[[:alpha:]]+", 2, true, false, "\xce\xa3\xcf\x83-1", "0:2"},
    };
    for (const Case &c : cases) {
        const TSearchMatcher m(QString::fromUtf8(c.pattern), c.method, c.caseSensitive, c.whole);
        ASSERT_TRUE(m.IsValid()) << c.pattern;
        EXPECT_EQ(hitsText(m.FindAll(QString::fromUtf8(c.line))), QLatin1String(c.hits))
            << c.pattern << " in " << c.line;
    }
}

// Lines are searched one at a time: a text to find that every hit would take across a
// line break is refused with a message, as finding nothing would mislead.
TEST(SearchMatcher, TextsThatOnlyMatchAcrossLinesAreRefused)
{
    const struct
    {
        const char *text;
        int method;
        bool refused;
    } cases[] = {
        {"foo\\nbar", 2, true},      {"}\\s*\\r?\\n\\s*else", 2, true}, {"x[\\r\\n]+y", 2, true},
        {"a\\x0ab", 2, true},        {"a\\x{D}b", 2, true},          {"(a\\nb)c", 2, true},
        {"a\\012b", 2, true},        {"a\nb", 2, true},               {"two\nlines", 0, true},
        {"a\r\nb", 0, true},         {"a*\nb", 1, true},
        // Hits that may lie within a line are searched as usual.
        {"a\\n?b", 2, false},        {"[^\\n]+", 2, false},          {"a|\\n", 2, false},
        {"a(\\n)*b", 2, false},      {"\\s+", 2, false},             {"a\\\\nb", 2, false},
        {"[\\n\\t]", 2, false},      {"a\\\\n", 0, false},
    };
    for (const auto &c : cases) {
        const TSearchMatcher m(QString::fromUtf8(c.text), c.method, true, false);
        EXPECT_EQ(!m.IsValid(), c.refused) << c.text;
        if (c.refused) {
            EXPECT_TRUE(m.ErrorText().contains(QLatin1String("line break"))) << c.text;
        }
    }
}

TEST(SearchMatcher, InvalidPatternTellsWhereAndWhy)
{
    const TSearchMatcher m(QStringLiteral("ab(c"), TSearchMatcher::RegularExpression, true, false);
    EXPECT_FALSE(m.IsValid());
    EXPECT_EQ(m.ErrorOffset(), 4);
    EXPECT_TRUE(m.ErrorText().contains(QLatin1String("at position 4")))
        << m.ErrorText().toStdString();
    EXPECT_TRUE(m.FindAll(QStringLiteral("ab(c")).isEmpty());
    // Plain text and wildcards never fail: their special characters are literal.
    EXPECT_TRUE(TSearchMatcher(QStringLiteral("ab(c"), 0, true, false).IsValid());
    EXPECT_TRUE(TSearchMatcher(QStringLiteral("a(*["), 1, true, false).IsValid());
    EXPECT_FALSE(TSearchMatcher(QStringLiteral("a"), 3, true, false).IsValid());
}

// Replacement templates of regular expressions.
TEST(SearchMatcher, ReplacementTemplates)
{
    struct Case
    {
        const char *pattern;
        const char *line;
        const char *replace;
        const char *result;
    };
    const Case cases[] = {
        {"(\\w+)=(\\w+)", "a=b", "$2=$1", "b=a"},
        {"(\\w+)=(\\w+)", "a=b", "\\2=\\1", "b=a"},
        {"(\\w+)=(\\w+)", "a=b", "[$0]", "[a=b]"},
        {"(\\w+)=(\\w+)", "a=b", "[\\0]", "[a=b]"},
        {"(?<key>\\w+)=(\\w+)", "a=b", "${key}:${2}", "a:b"},
        {"(\\w)", "a", "$$1 \\\\1", "$1 \\1"},
        {"(\\w)", "a", "x\\ty\\nz", "x\ty\nz"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "abcdefghijk", "$11$10$1", "kja"},
        {"(a)", "a", "$12", "a2"},      // no twelfth group: group 1, then "2"
        {"(a)|(b)", "b", "<$1>", "<>"}, // a group that took no part is empty
        {"a", "a", "$", "$"},           // a lone "$" stays
    };
    for (const Case &c : cases) {
        const TSearchMatcher m(QLatin1String(c.pattern), TSearchMatcher::RegularExpression, true,
                               false);
        const QString line = QLatin1String(c.line);
        const auto hits = m.FindAll(line);
        ASSERT_EQ(hits.size(), 1) << c.pattern;
        EXPECT_EQ(m.Replacement(hits.first(), QLatin1String(c.replace)), QLatin1String(c.result))
            << c.pattern << " / " << c.replace;
    }
    // Plain text and wildcards take the replacement as it is.
    const TSearchMatcher plain(QStringLiteral("a"), TSearchMatcher::PlainText, true, false);
    EXPECT_EQ(plain.Replacement(plain.FindAll(QStringLiteral("a")).first(), "$0\\n"), "$0\\n");
}

namespace {
// "<H>" a lone high surrogate, "<L>" a lone low one, "<P>" a well-formed pair.
QString withSurrogates(const char *text)
{
    QString s = QString::fromUtf8(text);
    s.replace(QLatin1String("<H>"), QString(QChar(0xD800)));
    s.replace(QLatin1String("<L>"), QString(QChar(0xDC00)));
    s.replace(QLatin1String("<P>"), QString::fromUtf8("\xf0\x9f\x98\x80"));
    return s;
}
} // namespace

// An expression finds its hits in a line that holds a lone surrogate, as though
// each were one U+FFFD, at the same places; a replacement keeps the surrogates,
// inside groups as well, and a whole replace-all of a file's lines, and Find and
// Replace in a document, do the same.
TEST(SearchMatcher, ExpressionsSearchLinesWithLoneSurrogates)
{
    struct Case
    {
        const char *pattern;
        const char *line;
        const char *hits;
        const char *replace;
        const char *replaced; // the line after a replace-all
    };
    const Case cases[] = {
        {"ab", "<H>ab", "1:2", "x", "<H>x"},       // lone high at the start
        {"ab", "ab<L>", "0:2", "x", "x<L>"},       // lone low at the end
        {"ab", "<L>ab<H>", "1:2", "x", "<L>x<H>"}, // both, right beside the hit
        {"(a)(b)", "a<H>b ab<H>", "4:2", "$2$1", "a<H>b ba<H>"},
        {"a(.)b", "a<L>b a<H>b", "0:3 4:3", "[$1]", "[<L>] [<H>]"}, // a group holds one
        {"\\x{FFFD}", "<H> <L>", "0:1 2:1", "?", "? ?"},            // each is one character
        {"a.b", "a<P>b a<H>b", "0:4 5:3", "-", "- -"},              // a pair stays one character
        {"^.", "<L><H>", "0:1", "x", "x<H>"},                       // low before high: two, lone
        {"b$", "<L>ab", "2:1", "c", "<L>ac"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " in " + c.line);
        const TSearchMatcher m(QString::fromUtf8(c.pattern), TSearchMatcher::RegularExpression,
                               true, false);
        ASSERT_TRUE(m.IsValid());
        const QString line = withSurrogates(c.line);
        EXPECT_EQ(hitsText(m.FindAll(line)), QLatin1String(c.hits));

        FakeEditor editor({QString(), line});
        TVmWebSearchEngine engine;
        engine.OnGetCurrentDoc = [&](TVmWebSearchEngine::TSearchEngineCurrentDoc &doc) {
            doc.FileName = QStringLiteral("/doc.php");
            doc.Edit = &editor;
        };
        engine.Settings.searchText = QString::fromUtf8(c.pattern);
        engine.Settings.searchMethod = TSearchMatcher::RegularExpression;
        engine.Settings.replaceText = QString::fromUtf8(c.replace);
        engine.Settings.searchScope = 1;
        // Find selects the first hit.
        EXPECT_FALSE(engine.Execute(1));
        const QString first = QString::fromLatin1(c.hits).section(QLatin1Char(' '), 0, 0);
        EXPECT_EQ(QStringLiteral("%1,%2-%3,%4")
                      .arg(editor.anchorLine)
                      .arg(editor.anchorColumn)
                      .arg(editor.caretLine)
                      .arg(editor.caretColumn),
                  QStringLiteral("1,%1-1,%2")
                      .arg(first.section(QLatin1Char(':'), 0, 0).toInt())
                      .arg(first.section(QLatin1Char(':'), 0, 0).toInt() +
                           first.section(QLatin1Char(':'), 1, 1).toInt()));
        // Find all lists the line as it is; replace all changes the hits only. (The
        // line search of a file, a UTF-16 one: an editor's text is UTF-8, which holds
        // no lone surrogate.)
        QStringList lines{QString(), line};
        TSearchEngineList found;
        EXPECT_FALSE(engine.SearchLines("/doc.php", lines, 0, m, 2, nullptr, nullptr, &found));
        ASSERT_EQ(found.GetCount(), 1);
        EXPECT_EQ(found.Items(0)->LineText(0), line);
        EXPECT_TRUE(engine.SearchLines("/doc.php", lines, 0, m, 4, nullptr, nullptr, &found));
        EXPECT_EQ(lines, (QStringList{QString(), withSurrogates(c.replaced)}));
        // Confirmed replace, one hit at a time, gives the same line.
        editor.lines = QStringList{QString(), line};
        editor.SetSelection(0, 0, 0, 0);
        engine.Execute(3);
        EXPECT_EQ(editor.lines, (QStringList{QString(), withSurrogates(c.replaced)}));
    }
}

// The piece of text every hit of a pattern holds, which files and lines are
// filtered by before the expression runs: none inside an alternation, an
// optional or repeated-zero item or a lookaround, none across a change of the
// case rule, none for what the reading does not know.
TEST(SearchRequiredText, PiecesOfPatterns)
{
    struct Case
    {
        const char *pattern;
        bool caseSensitive;
        const char *piece; // "" none
        bool caseless;
    };
    const Case cases[] = {
        {"function", true, "function", false},
        {"\\$wpdb->\\w+\\(", true, "$wpdb->", false},
        {"foo|bar", true, "", false},
        {"(foo|bar)baz", true, "baz", false},
        {"(?:a|b)c|d", true, "", false},
        {"colou?r", true, "colo", false},
        {"ab*cd", true, "cd", false},
        {"abc{0,}d", true, "ab", false},
        {"abc{0,2}", true, "ab", false},
        {"abc{2}de", true, "abc", false},
        {"abc+?de", true, "abc", false},
        {"x(?:yz)?w", true, "x", false},
        {"x(yz)*w", true, "x", false},
        {"x(yzv)+w", true, "yzv", false},
        {"(?<name>long)er", true, "long", false},
        {"a(?=bcd)e", true, "a", false},
        {"(?<=foo)bar|", true, "", false},
        {"(?<!foo)barx", true, "barx", false},
        {"(?!foo)ba", true, "ba", false},
        {"[abc]def", true, "def", false},
        {"[]x]yy", true, "yy", false},
        {"[^]x]yy", true, "yy", false},
        {"[[:alpha:]]zz", true, "zz", false},
        {"[\\]ab]cd", true, "cd", false},
        {"foo\\d+barbaz", true, "barbaz", false},
        {"a\\.b\\\\c", true, "a.b\\c", false},
        {"^\\s*class\\s+[A-Z]", true, "class", false},
        {"caf\xc3\xa9", true, "caf\xc3\xa9", false},
        // Without regard to case: ASCII only, and neither k nor s, which match
        // U+212A and U+017F too.
        {"function", false, "function", true},
        {"class", false, "cla", true},
        {"(?i)Kind", true, "ind", true},
        {"caf\xc3\xa9", false, "caf", true},
        {"(?i:abc)DEF", true, "DEF", false},
        {"foo(?-i)BARX", false, "BARX", false},
        {"ab(?i)cdef", true, "cdef", true},
        // Given up on: code points, references, quoting, verbs, extended mode,
        // comments, conditions and a "{" the library may read either way.
        {"\\x41bcdef", true, "", false},
        {"(a)\\1bcdef", true, "", false},
        {"a\\Qbcdef\\E", true, "", false},
        {"(*ACCEPT)abcdef", true, "", false},
        {"abc(*ACCEPT)def", true, "", false},
        {"(?x)a b c", true, "", false},
        {"(?#c)abcdef", true, "", false},
        {"(a)?(?(1)bcd|efg)", true, "", false},
        {"a{,3}bcdef", true, "", false},
        {"a{x}bcdef", true, "", false},
        {"\\p{L}bcdef", true, "", false},
        {"(?R)?abc", true, "", false},
        {"[[]abcdef", true, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pattern);
        const QString pattern = QString::fromUtf8(c.pattern);
        ASSERT_TRUE(QRegularExpression(pattern).isValid());
        const TSearchRequiredText r = TSearchRequiredText::FromPattern(pattern, c.caseSensitive);
        EXPECT_EQ(r.text, QString::fromUtf8(c.piece));
        EXPECT_EQ(r.caseless, c.caseless);
        EXPECT_EQ(r.utf8, c.caseless ? r.text.toLatin1().toLower() : r.text.toUtf8());
    }
    // The matcher takes it for patterns, wildcards and text found without regard
    // to case; plain text with the case switch on has its literal instead.
    EXPECT_EQ(TSearchMatcher("foo*bar?", TSearchMatcher::Wildcards, true, false).Required().text,
              "foo");
    EXPECT_EQ(TSearchMatcher("a.b", TSearchMatcher::PlainText, false, false).Required().text,
              "a.b");
    EXPECT_TRUE(TSearchMatcher("a.b", TSearchMatcher::PlainText, true, false).Required().IsEmpty());
}

// Outside ASCII, the expression without regard to case matches an ASCII letter
// only as U+017F (s) and U+212A (k): exactly the letters caseless pieces leave
// out.
TEST(SearchRequiredText, CaselessLettersBeyondAscii)
{
    QString all;
    for (char32_t u = 0x80; u <= 0x10FFFF; ++u)
        if (u < 0xD800 || u > 0xDFFF)
            all += QString::fromUcs4(&u, 1);
    const QRegularExpression letters(QStringLiteral("[a-z]"),
                                     QRegularExpression::CaseInsensitiveOption);
    QStringList found;
    for (auto it = letters.globalMatch(all); it.hasNext();) {
        const QString m = it.next().captured(0);
        found << QStringLiteral("U+%1").arg(m.toUcs4().value(0), 4, 16, QLatin1Char('0'));
    }
    EXPECT_EQ(found, (QStringList{"U+017f", "U+212a"}));
}

// Against the expression itself: over random patterns and lines, every line the
// pattern matches holds the piece (without regard to ASCII case when caseless).
TEST(SearchRequiredText, EveryMatchingLineHoldsThePiece)
{
    const QStringList tokens = {
        "a",   "b",    "k",    "K",   "s",     "\xc5\xbf", "\xe2\x84\xaa", "x",
        "|",   "(",    ")",    "(?:", "(?i)",  "(?-i)",    "(?i:",         "(?=",
        "(?!", "?",    "*",    "+",   "{0,2}", "{1,}",     "{2}",          ".",
        "\\d", "[ab]", "[^a]", "^",   "$",     "\\b",      "ab",           "ba",
    };
    const QStringList chars = {"a", "b", "k", "K", "s", "S", "\xc5\xbf", "\xe2\x84\xaa",
                               "1", "x", "A", "B"};
    QRandomGenerator random(51);
    int withPiece = 0;
    for (int round = 0; round < 4000; ++round) {
        QString pattern;
        const int length = 1 + int(random.bounded(8));
        for (int i = 0; i < length; ++i)
            pattern += QString::fromUtf8(tokens.at(int(random.bounded(tokens.size()))).toUtf8());
        const bool caseSensitive = random.bounded(2) == 0;
        const QRegularExpression re(pattern, caseSensitive
                                                 ? QRegularExpression::NoPatternOption
                                                 : QRegularExpression::CaseInsensitiveOption);
        if (!re.isValid())
            continue;
        const TSearchRequiredText piece = TSearchRequiredText::FromPattern(pattern, caseSensitive);
        if (piece.IsEmpty())
            continue;
        ++withPiece;
        for (int l = 0; l < 60; ++l) {
            QString line;
            const int size = int(random.bounded(10));
            for (int i = 0; i < size; ++i)
                line += QString::fromUtf8(chars.at(int(random.bounded(chars.size()))).toUtf8());
            if (!re.match(line).hasMatch())
                continue;
            const QByteArray bytes = piece.caseless ? line.toUtf8().toLower() : line.toUtf8();
            EXPECT_TRUE(bytes.contains(piece.utf8))
                << pattern.toStdString() << " matched " << line.toStdString() << " without "
                << piece.text.toStdString();
        }
    }
    EXPECT_GT(withPiece, 500);
}

// The line search of find-all and replace-all over an editor, per scope.
TEST(SearchEngine, LineSearchEdgeCases)
{
    struct Case
    {
        const char *name;
        QStringList text;
        int mode;
        int scope;
        int method;
        const char *find;
        const char *replace;
        int anchorLine, anchorColumn, caretLine, caretColumn;
        bool backward;
        const char *firstLine;  // the first stored line text
        const char *firstItems; // its hits, "pos/len"
        int lineCount;          // lines with hits
        QStringList after;      // the editor afterwards (replace-all)
    };
    const Case cases[] = {
        {"a by aa grows, no rescan",
         {"aaa"},
         4,
         1,
         0,
         "a",
         "aa",
         0,
         0,
         0,
         0,
         false,
         "aaaaaa",
         "1/2 3/2 5/2",
         1,
         {"aaaaaa"}},
        {"shorter replacement shifts later hits left",
         {"abcXabcXabc"},
         4,
         1,
         0,
         "abc",
         "z",
         0,
         0,
         0,
         0,
         false,
         "zXzXz",
         "1/1 3/1 5/1",
         1,
         {"zXzXz"}},
        {"from the caret: the line's part from the caret",
         {"ab ab ab", "ab"},
         2,
         2,
         0,
         "ab",
         "",
         0,
         4,
         0,
         4,
         false,
         "b ab",
         "3/2",
         2,
         {}},
        {"from the caret backwards: the part before it",
         {"ab", "ab ab ab"},
         2,
         2,
         0,
         "ab",
         "",
         1,
         4,
         1,
         4,
         true,
         "ab",
         "1/2",
         2,
         {}},
        {"selection in one line: only its characters",
         {"xx ab ab xx"},
         2,
         0,
         0,
         "ab",
         "",
         0,
         2,
         0,
         7,
         false,
         " ab a",
         "2/2",
         1,
         {}},
        {"selection over lines, replaced",
         {"ab ab", "ab", "ab ab"},
         4,
         0,
         0,
         "ab",
         "X",
         0,
         3,
         2,
         2,
         false,
         "X",
         "1/1",
         3,
         {"ab X", "X", "X ab"}},
        {"empty regular-expression hits get the replacement",
         {"ab"},
         4,
         1,
         2,
         "x*",
         "-",
         0,
         0,
         0,
         0,
         false,
         "-a-b-",
         "1/1 3/1 5/1",
         1,
         {"-a-b-"}},
        {"groups come from the match, look-behind and all",
         {"$a $bb c"},
         4,
         1,
         2,
         "(?<=\\$)(\\w+)",
         "<$1>",
         0,
         0,
         0,
         0,
         false,
         "$<a> $<bb> c",
         "2/3 7/4",
         1,
         {"$<a> $<bb> c"}},
        {"anchors hold against the line, not the hit",
         {"ab ab"},
         4,
         1,
         2,
         "^(ab)",
         "[$1]",
         0,
         0,
         0,
         0,
         false,
         "[ab] ab",
         "1/4",
         1,
         {"[ab] ab"}},
        {"wildcard ? finds both spacings",
         {"ac abc"},
         2,
         1,
         1,
         "a?c",
         "",
         0,
         0,
         0,
         0,
         false,
         "ac abc",
         "1/2 4/3",
         1,
         {}},
        {"replacement holding a line break",
         {"a;b"},
         4,
         1,
         2,
         ";",
         "\\n",
         0,
         0,
         0,
         0,
         false,
         "a\nb",
         "2/1",
         1,
         {"a", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakeEditor editor(c.text);
        editor.SetSelection(c.anchorLine, c.anchorColumn, c.caretLine, c.caretColumn);
        TVmWebSearchEngine engine;
        engine.Settings.searchText = QString::fromUtf8(c.find);
        engine.Settings.replaceText = QString::fromUtf8(c.replace);
        engine.Settings.searchScope = c.scope;
        engine.Settings.searchMethod = c.method;
        engine.Settings.searchBackward = c.backward;
        engine.OnGetCurrentDoc = [&](TVmWebSearchEngine::TSearchEngineCurrentDoc &doc) {
            doc.FileName = QStringLiteral("/doc.php");
            doc.Edit = &editor;
        };
        EXPECT_FALSE(engine.Execute(c.mode));
        ASSERT_EQ(engine.Results().GetCount(), 1);
        const TSearchEngineFileItem *item = engine.Results().Items(0);
        EXPECT_EQ(item->FileName, "/doc.php");
        EXPECT_EQ(item->LineCount(), c.lineCount);
        EXPECT_EQ(item->LineText(0), QString::fromUtf8(c.firstLine));
        EXPECT_EQ(itemsText(item->LineItem(0)), QLatin1String(c.firstItems));
        if (c.mode == 4) {
            EXPECT_EQ(editor.lines, c.after);
            EXPECT_EQ(editor.undo.size(), 1); // one undo step
            EXPECT_EQ(editor.undo.first(), c.text);
            EXPECT_EQ(engine.ChangedDocCount, 1);
            EXPECT_EQ(engine.ReplacedCount, engine.Results().TotalCount());
        } else {
            EXPECT_EQ(editor.lines, c.text);
        }
    }
}

// A document is searched in its UTF-8 bytes; what it finds and replaces is what the
// line search over the same lines, decoded, finds and replaces: the same hit lines,
// places in UTF-16 units, stored texts and new text, for every method and switch, in
// every scope, over text beyond ASCII (two-byte and four-byte characters, a U+FEFF
// starting a line, the three delimiters beyond ASCII, letters that fold beyond it).
TEST(SearchEngine, DocumentSearchAgreesWithTheLineSearch)
{
    // A long line between hits as well: the editor is handed a text between hits
    // that are not far apart, not between these.
    const QStringList text = QString::fromUtf8("foo Foo FOO foofoo\n"
                                               "caf\xc3\xa9 foo \xc2\xa7"
                                               "foo\xc2\xb0 \xc2\xb4"
                                               "foo\xc2\xb4 _foo\n"
                                               "\xf0\x9f\x98\x80"
                                               "foo\xf0\x9f\x98\x80 \xc3\xa9"
                                               "foo\xc3\xa9\n"
                                               "\xef\xbb\xbf"
                                               "foo starts after a mark\n"
                                               "\n"
                                               "stra\xc3\x9f"
                                               "e STRASSE \xe1\xba\x9e f\xc3\xb6o\n"
                                               "a\tfoo\tfo\n" +
                                               QByteArray(5000, '-') + "\nx foo")
                                 .split(QLatin1Char('\n'));
    struct Search
    {
        const char *find;
        const char *replace;
        int method;
        bool caseSensitive;
        bool whole;
    };
    const Search searches[] = {
        {"foo", "bar", 0, true, false},      {"foo", "\xc3\x9f", 0, true, true},
        {"foo", "x", 0, false, false},       {"foo", "foo", 0, true, false},
        {"\xc3\xa9", "e", 0, true, false},   {"\xc3\x9f", "ss", 0, false, false},
        {"f(o+)", "<$1>", 2, true, false},   {"x*", "-", 2, true, false},
        {"\\bfoo\\b", "F", 2, false, false}, {"fo?", "W", 1, true, false},
    };
    struct Scope
    {
        int scope;
        bool backward;
        int anchorLine, anchorColumn, caretLine, caretColumn;
    };
    const Scope scopes[] = {
        {1, false, 0, 0, 0, 0}, {0, false, 1, 3, 2, 4}, {0, false, 2, 2, 2, 9},
        {2, false, 2, 2, 2, 2}, {2, true, 5, 6, 5, 6},  {0, false, 6, 1, 1, 5},
    };
    for (const Search &search : searches) {
        for (const Scope &scope : scopes) {
            for (const int mode : {2, 4}) {
                SCOPED_TRACE(
                    QStringLiteral("%1 -> %2, method %3, scope %4%5 from %6,%7, mode %8")
                        .arg(QString::fromUtf8(search.find), QString::fromUtf8(search.replace))
                        .arg(search.method)
                        .arg(scope.scope)
                        .arg(scope.backward ? " backward" : "")
                        .arg(scope.anchorLine)
                        .arg(scope.anchorColumn)
                        .arg(mode)
                        .toStdString());
                FakeEditor editor(text);
                editor.SetSelection(scope.anchorLine, scope.anchorColumn, scope.caretLine,
                                    scope.caretColumn);
                TVmWebSearchEngine engine;
                engine.Settings.searchText = QString::fromUtf8(search.find);
                engine.Settings.replaceText = QString::fromUtf8(search.replace);
                engine.Settings.searchMethod = search.method;
                engine.Settings.caseSensitivy = search.caseSensitive;
                engine.Settings.wholeWordsOnly = search.whole;
                engine.Settings.searchScope = scope.scope;
                engine.Settings.searchBackward = scope.backward;
                engine.OnGetCurrentDoc = [&](TVmWebSearchEngine::TSearchEngineCurrentDoc &doc) {
                    doc.FileName = QStringLiteral("/doc.php");
                    doc.Edit = &editor;
                };
                engine.Execute(mode);

                // The lines' parts in scope, from line first on; the first starts at
                // column start of its line.
                int sl = 0, sc = 0, el = 0, ec = 0;
                editor.GetSelection(&sl, &sc, &el, &ec);
                int first = 0;
                int last = int(text.size()) - 1;
                int start = 0;
                int end = -1; // the last part's end in its line, -1 its line's end
                if (scope.scope == 0) {
                    first = sl, start = sc, last = el, end = ec;
                } else if (scope.scope == 2 && !scope.backward) {
                    first = sl, start = sc;
                } else if (scope.scope == 2) {
                    last = sl, end = sc;
                }
                QStringList parts;
                for (int l = first; l <= last; ++l) {
                    const int from = l == first ? start : 0;
                    const int to = l == last && end >= 0 ? end : int(text.at(l).size());
                    parts << text.at(l).mid(from, to - from);
                }
                QStringList replaced = parts;
                TVmWebSearchEngine lineSearch;
                lineSearch.Settings = engine.Settings;
                const TSearchMatcher matcher(lineSearch.Settings.searchText, search.method,
                                             search.caseSensitive, search.whole);
                TSearchEngineList expected;
                int hits = 0;
                const bool changed = lineSearch.SearchLines("/doc.php", replaced, first, matcher,
                                                            mode, nullptr, &hits, &expected);
                ASSERT_EQ(engine.Results().GetCount(), expected.GetCount());
                if (expected.GetCount() == 0)
                    continue;
                const TSearchEngineFileItem *ours = engine.Results().Items(0);
                const TSearchEngineFileItem *theirs = expected.Items(0);
                ASSERT_EQ(ours->LineCount(), theirs->LineCount());
                for (int i = 0; i < ours->LineCount(); ++i) {
                    EXPECT_EQ(ours->LineItem(i).Line, theirs->LineItem(i).Line);
                    EXPECT_EQ(ours->LineText(i), theirs->LineText(i));
                    EXPECT_EQ(itemsText(ours->LineItem(i)), itemsText(theirs->LineItem(i)));
                }
                EXPECT_EQ(ours->HitCount, theirs->HitCount);
                QStringList after = text;
                for (int l = first; l <= last; ++l) {
                    const int from = l == first ? start : 0;
                    after[l].replace(from, parts.at(l - first).size(), replaced.at(l - first));
                }
                EXPECT_EQ(editor.lines, mode == 4 ? after : text);
                EXPECT_EQ(editor.undo.size(), mode == 4 && changed ? 1 : 0);
                EXPECT_EQ(engine.ReplacedCount, mode == 4 && changed ? hits : 0);
            }
        }
    }
}

// Each request starts afresh, marks follow the last find-all, and requests that
// cannot run leave nothing behind.
TEST(SearchEngine, RequestsMarksAndFailures)
{
    FakeEditor one({"foo", "x", "foo foo"});
    FakeEditor two({"bar foo"});
    TVmWebSearchEngine engine;
    engine.OnGetAllDocs = [&](const TVmWebSearchEngine::TSearchEngineAddDoc &add) {
        add(QStringLiteral("/b/Two.php"), &two);
        add(QStringLiteral("/a/one.php"), &one);
        add(QStringLiteral("/b/Two.php"), &two); // reached twice: one entry
    };
    engine.Settings.searchText = QStringLiteral("foo");
    engine.Settings.searchScope = 3;
    engine.Settings.markResults = true;
    engine.Execute(2);
    ASSERT_EQ(engine.Results().GetCount(), 2);
    EXPECT_EQ(engine.Results().Items(0)->FileName, "/a/one.php");
    EXPECT_EQ(engine.Results().Items(1)->LineCount(), 2);
    EXPECT_EQ(engine.Results().TotalCount(), 5);
    EXPECT_EQ(one.marks, (QList<int>{0, 2})); // one mark a line
    EXPECT_EQ(two.marks, (QList<int>{0}));

    // Marks of earlier searches go even when marking is now off.
    engine.Settings.markResults = false;
    engine.Settings.searchText = QStringLiteral("bar");
    engine.Execute(2);
    EXPECT_TRUE(one.marks.isEmpty());
    EXPECT_TRUE(two.marks.isEmpty());

    struct Case
    {
        const char *name;
        const char *text;
        int method;
        int mode;
        bool errorShown;
    };
    const Case failures[] = {
        {"empty text", "", 0, 2, false},
        {"mode 0", "foo", 0, 0, false},
        {"mode 7", "foo", 0, 7, false},
        {"unknown method", "foo", 3, 2, true},
        {"invalid pattern", "(foo", 2, 2, true},
        {"invalid pattern, single search", "(foo", 2, 5, true},
    };
    for (const Case &c : failures) {
        SCOPED_TRACE(c.name);
        engine.Settings.searchText = QLatin1String(c.text);
        engine.Settings.searchMethod = c.method;
        EXPECT_FALSE(engine.Execute(c.mode));
        EXPECT_EQ(engine.Results().GetCount(), 0);
        EXPECT_EQ(!engine.ErrorText.isEmpty(), c.errorShown);
    }
}

// Paths that differ in case only are two files; the order ignores case.
TEST(SearchEngineList, OrderIgnoresCaseButNamesStayApart)
{
    TSearchEngineList list;
    for (const char *name : {"/b.php", "/A.php", "/a.php", "/C.php", "/a.php"})
        list.GetFileItem(QLatin1String(name))->AddLine("x", {0, {{1, 1}}});
    QStringList names;
    for (int i = 0; i < list.GetCount(); ++i)
        names << list.Items(i)->FileName;
    EXPECT_EQ(names, (QStringList{"/A.php", "/a.php", "/b.php", "/C.php"}));
    EXPECT_EQ(list.Find("/a.php")->HitCount, 2);
    EXPECT_EQ(list.TotalCount(), 5);

    // Long shared beginnings, a case difference before or after the first other
    // one, names ending inside another, letters outside ASCII and a pair of
    // surrogates alike in its first unit: the order is that of whole names
    // compared ignoring case, then by case.
    QStringList tree = {"/w/Lib/b.php",
                        "/w/lib/a.php",
                        "/w/lib/A.php",
                        "/w/lib",
                        "/w/LIB",
                        "/w/lib/",
                        "/w/\u00c9t\u00e9/b.php",
                        "/w/\u00e9t\u00e9/a.php",
                        "/w/\u00e9t\u00e9/A.php",
                        "/w/\U00010400b.php",
                        "/w/\U00010428a.php",
                        "/w/\U00010400a.php",
                        "/w/\U00010401.php",
                        "/w/_a.php",
                        "/w/Za.php",
                        "/w/za.php"};
    // Lone surrogates, as a name decoded from bytes that are no UTF-8 never holds
    // but a name given by a project may.
    tree << QStringLiteral("/w/") + QChar(0xd801) + QStringLiteral(".php")
         << QStringLiteral("/w/") + QChar(0xdc00) + QStringLiteral(".php");
    QStringList expected = tree;
    std::sort(expected.begin(), expected.end(), [](const QString &a, const QString &b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    for (const bool merged : {false, true}) {
        TSearchEngineList ordered;
        TSearchEngineList other;
        for (int i = 0; i < tree.size(); ++i)
            (merged && i % 2 ? other : ordered).GetFileItem(tree[i])->AddLine("x", {0, {{1, 1}}});
        ordered.Merge(std::move(other));
        QStringList got;
        for (int i = 0; i < ordered.GetCount(); ++i) {
            got << ordered.Items(i)->FileName;
            EXPECT_EQ(ordered.Find(got.last()), ordered.Items(i));
        }
        EXPECT_EQ(got.join('|').toStdString(), expected.join('|').toStdString()) << merged;
    }
    // A snapshot keeps its content when the list is cleared.
    const auto snapshot = list.Snapshot();
    list.Clear();
    EXPECT_EQ(list.TotalCount(), 0);
    EXPECT_EQ(snapshot->GetCount(), 4);
}

// Find, find next and previous, confirmed replace over an editor.
TEST(SearchEngine, SingleOccurrenceRequests)
{
    FakeEditor editor({"one two one", "two one"});
    TVmWebSearchEngine engine;
    QStringList told;
    engine.OnNoMatch = [&told](const QString &m) { told << m; };
    engine.OnGetCurrentDoc = [&](TVmWebSearchEngine::TSearchEngineCurrentDoc &doc) {
        doc.FileName = QStringLiteral("/doc.php");
        doc.Edit = &editor;
    };
    engine.Settings.searchText = QStringLiteral("one");
    engine.Settings.searchScope = 1;
    const auto selection = [&editor] {
        return QStringLiteral("%1,%2-%3,%4")
            .arg(editor.anchorLine)
            .arg(editor.anchorColumn)
            .arg(editor.caretLine)
            .arg(editor.caretColumn);
    };
    editor.SetSelection(1, 0, 1, 0);
    EXPECT_FALSE(engine.Execute(1)); // find starts at the top whatever the caret
    EXPECT_EQ(selection(), "0,0-0,3");
    EXPECT_FALSE(engine.Execute(5));
    EXPECT_EQ(selection(), "0,8-0,11");
    EXPECT_FALSE(engine.Execute(5));
    EXPECT_EQ(selection(), "1,4-1,7");
    EXPECT_TRUE(engine.Execute(5)); // past the last: the message, the selection collapses
    EXPECT_EQ(told, QStringList{"No matches were found for \"one\""});
    EXPECT_EQ(selection(), "1,7-1,7");
    EXPECT_FALSE(engine.Execute(6)); // previous, caret before the hit
    EXPECT_EQ(selection(), "1,7-1,4");
    engine.Settings.searchBackward = true;
    EXPECT_TRUE(engine.Execute(6));  // previous with backward on searches forward
    EXPECT_FALSE(engine.Execute(5)); // and next backwards
    EXPECT_EQ(selection(), "1,7-1,4");

    // Confirmed replace asks for each hit: yes, no, then yes to the rest.
    engine.Settings.searchBackward = false;
    engine.Settings.replaceText = QStringLiteral("1");
    QList<TVmWebSearchEngine::TReplaceAnswer> answers = {TVmWebSearchEngine::TReplaceAnswer::Yes,
                                                         TVmWebSearchEngine::TReplaceAnswer::No,
                                                         TVmWebSearchEngine::TReplaceAnswer::All};
    int asked = 0;
    engine.OnConfirmReplace = [&](ISearchEditor *, const QString &found) {
        EXPECT_EQ(found, "one");
        ++asked;
        return answers.takeFirst();
    };
    editor.lines = {"one two one", "two one one"};
    EXPECT_FALSE(engine.Execute(3));
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(editor.lines, (QStringList{"1 two one", "two 1 1"}));
    EXPECT_EQ(engine.ReplacedCount, 3);
    // Cancel stops at once.
    answers = {TVmWebSearchEngine::TReplaceAnswer::Cancel};
    EXPECT_FALSE(engine.Execute(3));
    EXPECT_EQ(editor.lines, (QStringList{"1 two one", "two 1 1"}));
    // Selected text only: hits outside the selection stay.
    engine.Settings.searchScope = 0;
    engine.OnConfirmReplace = nullptr;
    editor.lines = {"one one one"};
    editor.SetSelection(0, 2, 0, 9);
    EXPECT_FALSE(engine.Execute(3));
    EXPECT_EQ(editor.lines, QStringList{"one 1 one"});
}

// The settings file: defaults, old files, bad values, histories, exact names.
// Saving settings that did not change leaves the file's bytes alone; a change,
// or a file gone meanwhile, writes it.
TEST(SearchSettings, UnchangedSettingsKeepTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("searchReplace.xml"));
    const QByteArray own = "<?xml version=\"1.0\"?>\n<!-- by hand -->\n<searchEngine>\n"
                           "  <searchMethod>2</searchMethod>  <searchText>a</searchText>\n"
                           "</searchEngine>\n";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(own);
    f.close();
    TSearchSettings settings;
    ASSERT_TRUE(settings.Load(path));
    ASSERT_TRUE(settings.Save(path));
    EXPECT_EQ(testsupport::readFile(path), own);

    settings.searchText = QStringLiteral("b");
    ASSERT_TRUE(settings.Save(path));
    EXPECT_TRUE(testsupport::readFile(path).contains("<searchText>b</searchText>"));

    TSearchSettings again;
    ASSERT_TRUE(again.Load(path));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(again.Save(path));
    EXPECT_TRUE(QFile::exists(path));
}

TEST(SearchSettings, FileForms)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("searchReplace.xml"));
    TSearchSettings fresh;
    ASSERT_TRUE(fresh.Save(path));
    const QString saved = QString::fromUtf8(testsupport::readFile(path));
    for (const char *e : {"<searchMethod>0</searchMethod>", "<searchScope>1</searchScope>",
                          "<caseSensitivy>False</caseSensitivy>",
                          "<markResults>False</markResults>", "<includeSubDir>True</includeSubDir>",
                          "<directoryMasks>*</directoryMasks>", "<searchText/>"})
        EXPECT_TRUE(saved.contains(QLatin1String(e))) << e << "\n" << saved.toStdString();
    EXPECT_FALSE(saved.contains(QLatin1String("History")));

    struct Case
    {
        const char *name;
        const char *xml;
        bool loads;
        int method;
        int scope;
        bool caseSensitive;
        bool mark;
        bool subDirs;
        const char *text;
    };
    const Case cases[] = {
        {"older file without the two switches",
         "<searchEngine><searchMethod>2</searchMethod><searchScope>5</searchScope>"
         "<caseSensitivy>True</caseSensitivy><searchText>a</searchText></searchEngine>",
         true, 2, 5, true, true, true, "a"},
        {"empty and missing values read their defaults",
         "<searchEngine><searchMethod/><searchScope></searchScope><caseSensitivy/>"
         "<markResults>False</markResults><includeSubDir>0</includeSubDir></searchEngine>",
         true, 0, 1, false, false, false, ""},
        {"numbers as switches, blanks kept in texts",
         "<searchEngine><caseSensitivy>1</caseSensitivy><searchText> </searchText>"
         "</searchEngine>",
         true, 0, 1, true, true, true, " "},
        {"the case switch is read under its own spelling only",
         "<searchEngine><caseSensitivity>True</caseSensitivity></searchEngine>", true, 0, 1, false,
         true, true, ""},
        {"not well-formed", "<searchEngine><searchText>a</searchEngine>", false, 0, 1, false, false,
         true, ""},
        {"another root", "<other/>", false, 0, 1, false, false, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.xml);
        f.close();
        TSearchSettings s;
        QString error;
        EXPECT_EQ(s.Load(path, &error), c.loads);
        EXPECT_EQ(error.isEmpty(), c.loads);
        EXPECT_EQ(s.searchMethod, c.method);
        EXPECT_EQ(s.searchScope, c.scope);
        EXPECT_EQ(s.caseSensitivy, c.caseSensitive);
        EXPECT_EQ(s.markResults, c.mark);
        EXPECT_EQ(s.includeSubDir, c.subDirs);
        EXPECT_EQ(s.searchText, QString::fromUtf8(c.text));
    }

    // Histories keep their order, read up to twenty and write back twenty.
    TSearchSettings many;
    for (int i = 0; i < 25; ++i)
        many.searchTextHistory << QStringLiteral("t%1").arg(i);
    many.replaceTextHistory = {"<&>", "  "};
    ASSERT_TRUE(many.Save(path));
    TSearchSettings back;
    ASSERT_TRUE(back.Load(path));
    EXPECT_EQ(back.searchTextHistory, many.searchTextHistory.mid(0, 20));
    EXPECT_EQ(back.replaceTextHistory, many.replaceTextHistory);
    EXPECT_TRUE(back.directoryPathHistory.isEmpty());

    // A missing file changes nothing.
    TSearchSettings kept;
    kept.searchText = QStringLiteral("x");
    EXPECT_TRUE(kept.Load(dir.filePath(QStringLiteral("none.xml"))));
    EXPECT_EQ(kept.searchText, "x");

    QStringList history = {"a", "b", "c"};
    TSearchSettings::PushHistory(history, QStringLiteral("c"));
    EXPECT_EQ(history, (QStringList{"c", "a", "b"}));
    for (int i = 0; i < 30; ++i)
        TSearchSettings::PushHistory(history, QString::number(i));
    EXPECT_EQ(history.size(), 20);
    EXPECT_EQ(history.first(), "29");
}

#include "tools/searchwindowstate.h"

// Which controls of the find window are enabled, by scope, method and what
// can be searched.
TEST(SearchWindowState, UpdateControlsMatrix)
{
    struct Case
    {
        int scope, method;
        bool docs, project, empty, folder, run;
        // effective scope, backward, whole words, mark, find/replace,
        // find all/replace all, next/previous, folder box, masks
        int effective;
        const char *enabled; // "bwmFAnfM": the letter when enabled, "." when not
    };
    const Case cases[] = {
        {0, 0, true, false, false, false, false, 0, "bwmFA..."},
        {0, 0, true, false, false, false, true, 0, "bwmFAn.."},
        {1, 0, true, false, false, false, true, 1, ".wmFAn.."},
        {2, 1, true, false, false, false, false, 2, "b.mFA..."},
        {3, 2, true, false, false, false, true, 3, "..m.A..."},
        {3, 0, true, false, true, false, true, 3, ".wm....."},   // empty text
        {1, 0, false, false, false, true, false, 5, ".w..A.fM"}, // no document: folder
        {3, 0, false, true, false, false, false, 4, ".w..A..M"}, // no document: project
        {4, 0, true, false, false, false, false, 5, ".w....fM"}, // no project, no folder
        {5, 0, true, false, false, true, true, 5, ".w..A.fM"},
        {5, 2, true, false, true, true, true, 5, "......fM"},
    };
    for (const Case &c : cases) {
        TSearchWindowState s;
        s.scope = c.scope;
        s.method = c.method;
        s.documentsOpen = c.docs;
        s.projectLoaded = c.project;
        s.textEmpty = c.empty;
        s.folderExists = c.folder;
        s.requestRun = c.run;
        s.Update();
        QString got;
        got += s.backward ? 'b' : '.';
        got += s.wholeWords ? 'w' : '.';
        got += s.markResults ? 'm' : '.';
        got += s.findReplace ? 'F' : '.';
        got += s.findAllReplaceAll ? 'A' : '.';
        got += s.findNextPrevious ? 'n' : '.';
        got += s.folder ? 'f' : '.';
        got += s.masks ? 'M' : '.';
        EXPECT_EQ(s.effectiveScope, c.effective) << c.scope << "/" << c.enabled;
        EXPECT_EQ(got, QLatin1String(c.enabled)) << "scope " << c.scope;
    }
}
