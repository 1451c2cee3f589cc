// The JavaScript lexer against acorn's tokenizer over the scripts of jquery, underscore
// and lodash (npm packages installed by scripts/deps/40-npm-oracles.sh): the same token
// boundaries, the same classes of tokens, and the same choice between a regular
// expression and a division at every "/"; and every line rescans from its stored range
// word to the tokens of the whole pass.

#include "cssjstestsupport.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"

#include <gtest/gtest.h>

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

std::vector<Span> acornTokens(const QString &file)
{
    std::vector<Span> out;
    for (const QString &row : oracleOutput(QStringLiteral("acorn-tokens.cjs"), file)) {
        const QStringList f = row.split(QLatin1Char(' '));
        if (f.size() == 5)
            out.push_back({f[0].toInt(), f[1].toInt(), f[2].toInt(), f[3].toInt(),
                           f[4].toStdString()});
    }
    return out;
}

// Our tokens in the oracle's classes; a regular expression (its opening "/", body,
// closing "/" and flags) becomes one token as in acorn.
std::vector<Span> ourTokens(const std::vector<Tok> &toks)
{
    std::vector<Span> out;
    for (size_t k = 0; k < toks.size(); ++k) {
        const Tok &t = toks[k];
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
        int endLine = o.line;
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

struct Corpus
{
    const char *file;
    // Known differences: (line, column) 1-based/0-based -> reason.
    std::map<std::pair<int, int>, const char *> known;
};

} // namespace

TEST(JsOracle, TokensAgreeWithAcorn)
{
    const Corpus corpora[] = {
        {"jquery/dist/jquery.js", {}},
        {"underscore/underscore.js", {}},
        {"lodash/lodash.js", {}},
        {"jquery/dist/jquery.min.js", {}},
        {"underscore/underscore-min.js", {}},
        {"lodash/lodash.min.js", {}},
    };
    for (const Corpus &c : corpora) {
        const QString file = npmFile(QString::fromLatin1(c.file));
        const auto lines = editorLines(file);
        ASSERT_FALSE(lines.empty()) << "missing corpus " << file.toStdString()
                                    << " (run scripts/install-deps)";
        TVmWebEngine engine;
        auto a = vmWebCreateAdapter("js");
        a->SetEngine(&engine);
        const auto ref = acornTokens(file);
        ASSERT_FALSE(ref.empty());
        const auto ours = ourTokens(scanAll(*a, lines));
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
        EXPECT_EQ(checkRescan(*a, lines), "") << c.file;
    }
}
