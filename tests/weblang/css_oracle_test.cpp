// The CSS lexer against css-tree's tokenizer over the style sheets of bootstrap 3 and 5,
// font-awesome and bulma (npm packages installed by scripts/deps/40-npm-oracles.sh): the
// same token boundaries, where ours may only be finer inside a token in the ways the
// lexer is meant to split (a number from its unit or "%", "#" from the colour digits,
// "@" from the at-rule name, a function name from its "(", the parts of an unquoted
// url()); a sheet css-tree parses without error scans at CSS 3 without error tokens; and
// every line rescans from its stored range word to the tokens of the whole pass.

#include "cssjstestsupport.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmweboptions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unordered_set>

using namespace cssjstest;

namespace {

uint64_t key(int line, int col)
{
    return (uint64_t(uint32_t(line)) << 32) | uint32_t(col);
}

// End of the numeric part of a number token's text ("12.5e3px" -> 6).
int numberEnd(const std::string &s, int start, int end)
{
    int i = start;
    if (i < end && (s[size_t(i)] == '+' || s[size_t(i)] == '-'))
        ++i;
    while (i < end && (isdigit(static_cast<unsigned char>(s[size_t(i)])) || s[size_t(i)] == '.'))
        ++i;
    if (i + 1 < end && (s[size_t(i)] == 'e' || s[size_t(i)] == 'E')
        && (isdigit(static_cast<unsigned char>(s[size_t(i) + 1]))
            || ((s[size_t(i) + 1] == '+' || s[size_t(i) + 1] == '-') && i + 2 < end
                && isdigit(static_cast<unsigned char>(s[size_t(i) + 2]))))) {
        i += 2;
        while (i < end && isdigit(static_cast<unsigned char>(s[size_t(i)])))
            ++i;
    }
    return i;
}

struct Boundaries
{
    std::unordered_set<uint64_t> bounds;    // starts and ends of tokens
    std::unordered_set<uint64_t> allowed;   // places where ours may split further
    std::unordered_set<uint64_t> mergeable; // places where ours may join two tokens
};

Boundaries cssTreeBoundaries(const QString &file, const std::vector<std::string> &lines)
{
    Boundaries b;
    QString prevType;
    uint64_t prevEnd = ~uint64_t(0);
    const auto punct = [](const QString &t) {
        return t == QLatin1String("Delim") || t == QLatin1String("Colon");
    };
    for (const QString &row : oracleOutput(QStringLiteral("csstree-tokens.cjs"), file)) {
        const QStringList f = row.split(QLatin1Char(' '));
        if (f.size() != 5)
            continue;
        const QString type = f[4];
        if (type == QLatin1String("WhiteSpace") || type == QLatin1String("Comment")
            || type == QLatin1String("EOF"))
            continue;
        const int line = f[0].toInt();
        const int start = f[1].toInt();
        const int end = f[3].toInt();
        // "::" and the attribute operators ("*=", "^=") are two tokens there, one here.
        if (prevEnd == key(line, start) && punct(prevType) && punct(type))
            b.mergeable.insert(prevEnd);
        prevType = type;
        prevEnd = key(f[2].toInt(), end);
        b.bounds.insert(key(line, start));
        b.bounds.insert(key(f[2].toInt(), end));
        if (f[2].toInt() != line || size_t(line) >= lines.size())
            continue;
        const std::string &s = lines[size_t(line)];
        const bool number = type == QLatin1String("Number")
                            || type == QLatin1String("Dimension")
                            || type == QLatin1String("Percentage");
        // "n+3" of :nth-child() is "n" and the number "+3" there, "+" and "3" here.
        if (number && (s[size_t(start)] == '+' || s[size_t(start)] == '-'))
            b.allowed.insert(key(line, start + 1));
        if (type == QLatin1String("Dimension") || type == QLatin1String("Percentage"))
            b.allowed.insert(key(line, numberEnd(s, start, end)));
        else if (type == QLatin1String("Hash") || type == QLatin1String("AtKeyword"))
            b.allowed.insert(key(line, start + 1));
        else if (type == QLatin1String("Function"))
            b.allowed.insert(key(line, end - 1));
        else if (type == QLatin1String("Url") || type == QLatin1String("BadUrl")) {
            for (int c = start + 1; c < end; ++c)
                b.allowed.insert(key(line, c));
        }
    }
    return b;
}

struct Corpus
{
    const char *file; // under node_modules, or under tests/fixtures when it starts with "/"
};

QString corpusPath(const Corpus &c)
{
    return c.file[0] == '/'
               ? QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures") + QString::fromLatin1(c.file)
               : npmFile(QString::fromLatin1(c.file));
}

const Corpus Corpora[] = {
    {"bootstrap3/dist/css/bootstrap.css"},
    {"bootstrap3/dist/css/bootstrap-theme.css"},
    {"bootstrap5/dist/css/bootstrap.css"},
    {"bootstrap5/dist/css/bootstrap.min.css"},
    {"font-awesome/css/font-awesome.css"},
    {"bulma/css/bulma.css"},
    // Conditional rules nested in others, ratios and selector() in their conditions.
    {"/weblang/css/modern.css"},
};

// Error tokens that stay in the sheets css-tree reports errors in too, with the reason:
// lines holding these texts.
struct KnownError
{
    const char *lineText;
    const char *reason;
};
const KnownError KnownErrors[] = {
    {"filter: progid:", "Internet Explorer's filter syntax (\":\", \".\" and \"=\" in a "
                        "value) is no CSS"},
    {"filter: alpha(opacity=", "Internet Explorer's alpha filter (\"=\" in a value) is no "
                               "CSS"},
};

bool expectedError(const std::string &line)
{
    for (const KnownError &k : KnownErrors) {
        if (line.find(k.lineText) != std::string::npos)
            return true;
    }
    return false;
}

std::unique_ptr<TVmWebBase> css3Adapter(TVmWebEngine &engine)
{
    auto a = vmWebCreateAdapter("css");
    a->SetEngine(&engine);
    a->Options()->SetCssVersion(scvCss3);
    return a;
}

} // namespace

TEST(CssOracle, TokenBoundariesAgreeWithCssTree)
{
    for (const Corpus &c : Corpora) {
        const QString file = corpusPath(c);
        const auto lines = editorLines(file);
        ASSERT_FALSE(lines.empty()) << "missing corpus " << file.toStdString()
                                    << " (run scripts/install-deps)";
        const Boundaries ref = cssTreeBoundaries(file, lines);
        ASSERT_FALSE(ref.bounds.empty());
        TVmWebEngine engine;
        auto a = css3Adapter(engine);
        const auto toks = scanAll(*a, lines);
        std::unordered_set<uint64_t> ours;
        int unexplained = 0;
        const auto report = [&](int line, int col, const std::string &what) {
            if (++unexplained <= 30) {
                const std::string &s = lines[size_t(line)];
                const size_t from = size_t(std::max(0, col - 40));
                ADD_FAILURE() << c.file << ":" << line + 1 << ":" << col << " " << what
                              << "  | " << s.substr(from, 80);
            }
        };
        for (const Tok &t : toks) {
            if (t.kind == CssWhitespace || t.kind == CssComment)
                continue;
            for (const int col : {t.start, t.end}) {
                const uint64_t k = key(t.line, col);
                ours.insert(k);
                if (!ref.bounds.count(k) && !ref.allowed.count(k))
                    report(t.line, col, std::string("ours splits (") + vmWebTokenKindName(t.kind) + ")");
            }
        }
        for (const uint64_t k : ref.bounds) {
            if (!ours.count(k) && !ref.mergeable.count(k))
                report(int(k >> 32), int(k & 0xFFFFFFFF), "css-tree splits");
        }
        EXPECT_EQ(unexplained, 0) << c.file;
        EXPECT_EQ(checkRescan(*a, lines), "") << c.file;
    }
}

TEST(CssOracle, ValidCss3HasNoErrorTokens)
{
    int clean = 0;
    int cleanWithoutErrors = 0;
    for (const Corpus &c : Corpora) {
        const QString file = corpusPath(c);
        const auto lines = editorLines(file);
        ASSERT_FALSE(lines.empty()) << file.toStdString();
        // Only where css-tree itself finds errors may the named known errors stay.
        const bool parsesCleanly =
            oracleOutput(QStringLiteral("csstree-errors.cjs"), file).isEmpty();
        TVmWebEngine engine;
        auto a = css3Adapter(engine);
        int errors = 0;
        int undefinedTokens = 0;
        int tokens = 0;
        for (const Tok &t : scanAll(*a, lines)) {
            ++tokens;
            if (t.kind == CssPropUndef || t.kind == CssValUndef || t.kind == CssSelectorUndef) {
                const std::string &s = lines[size_t(t.line)];
                if (++undefinedTokens <= 5)
                    std::printf("  undefined %s:%d: %s\n", c.file, t.line + 1,
                                s.substr(size_t(t.start), size_t(t.end - t.start)).c_str());
            }
            if (t.kind != CssError)
                continue;
            const std::string &s = lines[size_t(t.line)];
            if (!parsesCleanly && expectedError(s))
                continue;
            if (++errors <= 30)
                ADD_FAILURE() << c.file << ":" << t.line + 1 << ":" << t.start << " "
                              << s.substr(size_t(t.start), size_t(t.end - t.start)) << "  | "
                              << s.substr(size_t(std::max(0, t.start - 40)), 80);
        }
        EXPECT_EQ(errors, 0) << c.file;
        std::printf("CssOracle: %s: %d undefined of %d tokens\n", c.file, undefinedTokens,
                    tokens);
        clean += parsesCleanly;
        cleanWithoutErrors += parsesCleanly && errors == 0;
    }
    std::printf("CssOracle: %d of %d sheets css-tree parses cleanly scan without error "
                "tokens\n", cleanWithoutErrors, clean);
}
