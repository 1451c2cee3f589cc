// The JavaScript lexer against acorn's tokenizer (latest edition) over the scripts of
// jquery, underscore and lodash and the module builds of marked, lit-html, ky and idb (npm
// packages installed by scripts/deps/40-npm-oracles.sh), with their template literals,
// classes, async functions and optional chaining: the same token boundaries, the same
// classes of tokens, and the same choice between a regular expression and a division at
// every "/"; no EsError token in a script acorn parses; and every line rescans from its
// stored range word to the tokens of the whole pass.

#include "cssjstestsupport.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

using namespace cssjstest;

namespace {

struct Span
{
    int line;
    int start;
    int endLine;
    int end;
    std::string type;
};

bool before(int l1, int c1, int l2, int c2)
{
    return l1 < l2 || (l1 == l2 && c1 < c2);
}

std::vector<Span> acornTokens(const QString &file, bool *parsed)
{
    std::vector<Span> out;
    *parsed = false;
    for (const QString &row : oracleOutput(QStringLiteral("acorn-tokens.cjs"), file)) {
        const QStringList f = row.split(QLatin1Char(' '));
        if (f.size() == 5)
            out.push_back({f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt(),
                           f[4].toStdString()});
        else if (f.size() == 2 && f[0] == QLatin1String("parsed"))
            *parsed = f[1] == QLatin1String("1");
    }
    return out;
}

// Whether the range word after a line continues a string or template text into the next.
bool continuesText(uint32_t range)
{
    const uint32_t r = (range >> 14) & 7u;
    return (range >> 29) == swlEs && (r == 3 || r == 4 || r == 6);
}

// Our tokens in the oracle's classes; a regular expression (its opening "/", body,
// closing "/" and flags) becomes one token as in acorn, and so does a string or the text
// of a template literal that goes on over line ends.
std::vector<Span> ourTokens(const std::vector<Tok> &scanned,
                            const std::vector<std::string> &lines,
                            const std::vector<uint32_t> &ranges)
{
    // Text going on past a line whose last token ends before the line end (a "}" closing
    // a substitution) starts at that line end: an empty string token of ours stands there.
    std::vector<Tok> toks;
    for (size_t k = 0; k < scanned.size(); ++k) {
        const Tok &t = scanned[k];
        toks.push_back(t);
        const int len = int(lines[size_t(t.line)].size());
        if ((k + 1 == scanned.size() || scanned[k + 1].line != t.line)
            && continuesText(ranges[size_t(t.line)]) && !(t.kind == EsString && t.end == len))
            toks.push_back({t.line, len, len, EsString, -1});
    }
    std::vector<Span> out;
    for (size_t k = 0; k < toks.size(); ++k) {
        const Tok &t = toks[k];
        if (t.kind == EsString && size_t(t.end) == lines[size_t(t.line)].size()
            && continuesText(ranges[size_t(t.line)])) {
            Span s{t.line, t.start, t.line, t.end, "string"};
            while (size_t(s.end) == lines[size_t(s.endLine)].size()
                   && size_t(s.endLine + 1) < lines.size()
                   && continuesText(ranges[size_t(s.endLine)])) {
                ++s.endLine;
                s.end = 0;
                if (k + 1 < toks.size() && toks[k + 1].line == s.endLine
                    && toks[k + 1].start == 0 && toks[k + 1].kind == EsString) {
                    ++k;
                    s.end = toks[k].end;
                }
            }
            out.push_back(s);
            continue;
        }
        if (t.kind == EsWhitespace || t.kind == EsComment)
            continue;
        if (t.kind == EsSymbol && t.symbol == 0) {
            Span s{t.line, t.start, t.line, t.end, "regexp"};
            size_t m = k + 1;
            while (m < toks.size() && toks[m].line == t.line && toks[m].start == s.end) {
                const Tok &n = toks[m];
                if (n.kind == EsSymbol && n.symbol != 1)
                    break;
                s.end = n.end;
                ++m;
                if (n.kind == EsSymbol && !(m < toks.size() && toks[m].kind == EsString
                                            && toks[m].start == s.end))
                    break;
                if (n.kind == EsString && m >= 2 && toks[m - 2].symbol == 1)
                    break;
            }
            out.push_back(s);
            k = m - 1;
            continue;
        }
        std::string type = "error";
        switch (t.kind) {
        case EsIdentifier:
        case EsKey: type = "word"; break;
        case EsString: type = "string"; break;
        case EsNumber: type = "num"; break;
        case EsSymbol: type = "punct"; break;
        default: break;
        }
        out.push_back({t.line, t.start, t.line, t.end, type});
    }
    return out;
}

struct Difference
{
    int line;
    int column;
    std::string what;
};

// Walks both token lists; a punctuator of acorn's that is several symbols of ours
// (">>>", "=>", "...") is no difference.
std::vector<Difference> compare(const std::vector<Span> &ref, const std::vector<Span> &ours)
{
    std::vector<Difference> diffs;
    size_t i = 0;
    size_t j = 0;
    while (i < ref.size() && j < ours.size()) {
        const Span &r = ref[i];
        const Span &o = ours[j];
        if (before(o.line, o.start, r.line, r.start)) {
            diffs.push_back({o.line, o.start, "extra " + o.type});
            ++j;
            continue;
        }
        if (before(r.line, r.start, o.line, o.start)) {
            diffs.push_back({r.line, r.start, "acorn " + r.type + " starts inside ours"});
            ++i;
            continue;
        }
        size_t m = j;
        int endLine = o.endLine;
        int end = o.end;
        while (r.type == "punct" && ours[m].type == "punct" && m + 1 < ours.size()
               && before(endLine, end, r.endLine, r.end) && ours[m + 1].line == endLine
               && ours[m + 1].start == end && ours[m + 1].type == "punct") {
            ++m;
            end = ours[m].end;
        }
        if (endLine != r.endLine || end != r.end || o.type != r.type)
            diffs.push_back({r.line, r.start, "acorn " + r.type + ", ours " + o.type});
        ++i;
        j = m + 1;
    }
    return diffs;
}

struct JsCorpus
{
    const char *file; // under node_modules, or under tests/fixtures when it starts with "/"
    // Known differences: (line, column) 1-based/0-based -> reason.
    std::map<std::pair<int, int>, const char *> known;
};

} // namespace

TEST(JsOracle, TokensAgreeWithAcorn)
{
    const JsCorpus corpora[] = {
        {"jquery/dist/jquery.js", {}},
        {"underscore/underscore.js", {}},
        {"lodash/lodash.js", {}},
        {"jquery/dist/jquery.min.js", {}},
        {"underscore/underscore-min.js", {}},
        {"lodash/lodash.min.js", {}},
        {"marked/lib/marked.esm.js", {}},
        {"lit-html/development/lit-html.js", {}},
        {"lit-html/development/async-directive.js", {}},
        {"ky/distribution/core/Ky.js", {}},
        {"ky/distribution/utils/options.js", {}},
        {"idb/build/index.js", {}},
        {"/weblang/js/modern.mjs", {}},
        {"/weblang/js/script.js", {}},
    };
    long long tokens = 0;
    long long agreeing = 0;
    for (const JsCorpus &c : corpora) {
        const QString file = c.file[0] == '/'
                                 ? QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures")
                                       + QString::fromLatin1(c.file)
                                 : npmFile(QString::fromLatin1(c.file));
        const auto lines = editorLines(file);
        ASSERT_FALSE(lines.empty()) << "missing corpus " << file.toStdString()
                                    << " (run scripts/install-deps)";
        TVmWebEngine engine;
        auto a = vmWebCreateAdapter("js");
        a->SetEngine(&engine);
        bool parsed = false;
        const auto ref = acornTokens(file, &parsed);
        ASSERT_FALSE(ref.empty());
        std::vector<uint32_t> ranges;
        const auto toks = scanAll(*a, lines, &ranges);
        const auto ours = ourTokens(toks, lines, ranges);
        const auto diffs = compare(ref, ours);
        int unexplained = 0;
        for (const Difference &d : diffs) {
            if (c.known.count({d.line + 1, d.column}))
                continue;
            if (++unexplained <= 40)
                ADD_FAILURE() << c.file << ":" << d.line + 1 << ":" << d.column << " " << d.what
                              << "  | " << lines[size_t(d.line)].substr(0, 160);
        }
        EXPECT_EQ(unexplained, 0) << c.file;
        tokens += (long long)ref.size();
        agreeing += (long long)ref.size() - (long long)diffs.size();
        // A script acorn parses has no error token of ours.
        if (parsed) {
            for (const Tok &t : toks) {
                if (t.kind == EsError && !c.known.count({t.line + 1, t.start}))
                    ADD_FAILURE() << c.file << ":" << t.line + 1 << ":" << t.start
                                  << " EsError in a script acorn parses  | "
                                  << lines[size_t(t.line)].substr(0, 160);
            }
        } else {
            ADD_FAILURE() << c.file << ": acorn does not parse it";
        }
        EXPECT_EQ(checkRescan(*a, lines), "") << c.file;
    }
    std::printf("JsOracle: %lld of %lld acorn tokens agree (%.3f%%)\n", agreeing, tokens,
                tokens ? 100.0 * double(agreeing) / double(tokens) : 0.0);
}
