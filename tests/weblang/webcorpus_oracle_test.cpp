// The style sheets and scripts of the Debian web packages (build/corpus/weblang, unpacked
// by scripts/deps/40-weblang-corpus.sh) against the npm oracles.
//
// Style sheets at CSS 3 against css-tree's validation: on a line
// css-tree validates cleanly (it parses, every declaration on it matches its property's
// syntax, every at-rule is known) the lexer shows no error and no undefined token.
// Minified sheets (a line over 2000 characters) are left out: one line is the whole sheet.
// One named allowance: css-tree knows no element names, so a type selector that is no HTML
// element (the RSS and Atom names of a feed's style sheet) is validated there but marked
// undefined here by intent; those tokens are counted, not failed.

#include "cssjstestsupport.h"

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmweboptions.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using namespace cssjstest;

namespace {

QStringList corpusFiles(const QString &pattern)
{
    QStringList files;
    QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/weblang"), {pattern},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

bool minified(const std::vector<std::string> &lines)
{
    return std::any_of(lines.begin(), lines.end(),
                       [](const std::string &l) { return l.size() > 2000; });
}

} // namespace

TEST(CssValidationOracle, NoErrorOrUndefinedTokenOnLinesCssTreeValidates)
{
    const QStringList sheets = corpusFiles(QStringLiteral("*.css"));
    ASSERT_GE(sheets.size(), 20) << "corpus missing: run scripts/deps/40-weblang-corpus.sh";

    int checkedSheets = 0;
    int checkedLines = 0;
    int flagged = 0;
    int foreignElements = 0;
    std::map<QString, std::vector<std::string>> lineSets;
    QStringList validated;
    for (const QString &sheet : sheets) {
        std::vector<std::string> lines = editorLines(sheet);
        if (minified(lines))
            continue;
        validated << sheet;
        lineSets[sheet] = std::move(lines);
    }
    const QHash<QString, QStringList> oracle = oracleOutputs(
        QStringLiteral("csstree-invalid-lines.cjs"), QStringLiteral("invalidLines"), validated);
    ASSERT_EQ(oracle.size(), validated.size());
    for (const QString &sheet : validated) {
        const std::vector<std::string> &lines = lineSets[sheet];
        std::set<int> invalid; // 1-based
        for (const QString &n : oracle.value(sheet))
            invalid.insert(n.toInt());
        TVmWebEngine engine;
        std::unique_ptr<TVmWebBase> a = vmWebCreateAdapter("css");
        a->SetEngine(&engine);
        a->Options()->SetCssVersion(scvCss3);
        ++checkedSheets;
        checkedLines += int(lines.size()) - int(invalid.size());
        for (const Tok &t : scanAll(*a, lines)) {
            if (t.kind != CssError && t.kind != CssPropUndef && t.kind != CssValUndef &&
                t.kind != CssSelectorUndef)
                continue;
            if (invalid.count(t.line + 1))
                continue;
            if (t.kind == CssSelectorUndef) {
                ++foreignElements;
                continue;
            }
            const std::string &s = lines[size_t(t.line)];
            if (++flagged <= 40)
                ADD_FAILURE() << sheet.toStdString() << ":" << t.line + 1 << ": "
                              << vmWebTokenKindName(t.kind) << " "
                              << s.substr(size_t(t.start), size_t(t.end - t.start)) << "  | " << s;
        }
    }
    std::printf("CssValidationOracle: %d sheets, %d lines css-tree validates, %d flagged, "
                "%d type selectors outside HTML\n",
                checkedSheets, checkedLines, flagged, foreignElements);
    EXPECT_EQ(flagged, 0);
}

// Scripts (minified ones too) that acorn parses, as a module or as a script, scan without
// an error token.
TEST(JsCorpusOracle, NoErrorTokenInScriptsAcornParses)
{
    const QStringList scripts = corpusFiles(QStringLiteral("*.js"));
    ASSERT_GE(scripts.size(), 20) << "corpus missing: run scripts/deps/40-weblang-corpus.sh";
    int parsedScripts = 0;
    int flagged = 0;
    const QHash<QString, QStringList> oracle =
        oracleOutputs(QStringLiteral("acorn-tokens.cjs"), QStringLiteral("parsed"), scripts);
    ASSERT_EQ(oracle.size(), scripts.size());
    for (const QString &script : scripts) {
        const QStringList acorn = oracle.value(script);
        if (acorn.isEmpty() || acorn.first() != QLatin1String("parsed 1"))
            continue;
        ++parsedScripts;
        const std::vector<std::string> lines = editorLines(script);
        TVmWebEngine engine;
        std::unique_ptr<TVmWebBase> a = vmWebCreateAdapter("js");
        a->SetEngine(&engine);
        for (const Tok &t : scanAll(*a, lines)) {
            if (t.kind != EsError)
                continue;
            const std::string &s = lines[size_t(t.line)];
            if (++flagged <= 40)
                ADD_FAILURE() << script.toStdString() << ":" << t.line + 1 << ":" << t.start << " "
                              << s.substr(size_t(t.start), size_t(t.end - t.start)) << "  | "
                              << s.substr(size_t(std::max(0, t.start - 40)), 100);
        }
    }
    std::printf("JsCorpusOracle: %d of %d scripts parse, %d error tokens in them\n", parsedScripts,
                int(scripts.size()), flagged);
    EXPECT_EQ(flagged, 0);
}

namespace {

// Error marks of every style sheet under a folder at CSS 3, minified sheets included.
int cssErrorMarks(const QString &root, int *sheets)
{
    QDirIterator it(root, {QStringLiteral("*.css")}, QDir::Files, QDirIterator::Subdirectories);
    QStringList files;
    while (it.hasNext())
        files << it.next();
    files.sort();
    int marks = 0;
    for (const QString &sheet : files) {
        TVmWebEngine engine;
        std::unique_ptr<TVmWebBase> a = vmWebCreateAdapter("css");
        a->SetEngine(&engine);
        a->Options()->SetCssVersion(scvCss3);
        const std::vector<std::string> lines = editorLines(sheet);
        for (const Tok &t : scanAll(*a, lines)) {
            if (t.kind == CssError)
                ++marks;
        }
    }
    *sheets = int(files.size());
    return marks;
}

} // namespace

// The error marks left in the corpora's style sheets are true errors (old Internet
// Explorer filters and hacks, stray characters): reading more of today's CSS must not
// hide them. The npm packages are pinned, so their count is exact.
TEST(CssCorpusOracle, ErrorMarksOfTheCorporaStay)
{
    int npmSheets = 0;
    const int npmMarks = cssErrorMarks(npmDir() + QStringLiteral("/node_modules"), &npmSheets);
    int debianSheets = 0;
    const int debianMarks =
        cssErrorMarks(QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/weblang"), &debianSheets);
    std::printf("CssCorpusOracle: %d error marks in %d npm style sheets, %d in %d of the Debian "
                "packages\n",
                npmMarks, npmSheets, debianMarks, debianSheets);
    ASSERT_GE(npmSheets, 20) << "run scripts/deps/40-npm-oracles.sh";
    ASSERT_GE(debianSheets, 20) << "run scripts/deps/40-weblang-corpus.sh";
    EXPECT_EQ(npmMarks, 488);
}
