// JavaScript function declarations and CSS id and class selectors that the parser finds agree
// with acorn's and css-tree's syntax trees over the scripts and style sheets of npm packages
// (installed into build/npm by scripts/install-deps).
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codeparser.h"
#include "testsupport.h"
#include "weblang/vmwebtokenizer.h"

#include <QDir>
#include <QDirIterator>
#include <gtest/gtest.h>

#include <map>

namespace {

const QString NpmPrefix = QStringLiteral(VELMORA_SOURCE_DIR "/build/npm");

using Lines = std::multiset<QString>;

// Sorting comes before the cut because QDirIterator promises no order; without it the sample could
// differ between machines. Up to cap files are returned whole.
QStringList filesUnder(const QStringList &roots, const QString &pattern, int cap)
{
    QStringList all;
    for (const QString &root : roots) {
        QDirIterator it(NpmPrefix + "/node_modules/" + root, {pattern}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            // The test is on the whole path, so a directory with ".min." in its name drops its
            // files as well.
            if (!f.contains(QLatin1String(".min.")))
                all << f;
        }
    }
    all.sort();
    if (all.size() <= cap)
        return all;
    QStringList sample;
    // Picks are spread evenly over the sorted list: 600 files with a cap of 150 give indexes 0, 4,
    // 8 and so on up to 596. The product is taken in 64 bits so that it can't overflow int.
    for (int i = 0; i < cap; ++i)
        sample << all.at(int(qint64(i) * all.size() / cap));
    return sample;
}

// The oracle's lines per file ("== FILE" starts a file).
std::map<QString, Lines> oracle(const QString &script, const QStringList &files)
{
    // One node process handles the whole list, so its output has to be split up by file
    // afterwards.
    const testsupport::ProcessResult r = testsupport::run(
        QStringLiteral("node"),
        QStringList{QStringLiteral(VELMORA_SOURCE_DIR "/tests/codeinsight/oracle/") + script,
                    NpmPrefix} + files,
        300000);
    // An ASSERT can't be used here, since it returns without a value. After a failure the function
    // goes on and returns whatever output there was.
    EXPECT_TRUE(r.finished && r.exitCode == 0) << r.err.toStdString();
    std::map<QString, Lines> out;
    QString current;
    for (const QByteArray &line : r.out.split('\n')) {
        if (line.startsWith("== ")) {
            current = QString::fromUtf8(line.mid(3));
            // Creates the entry even if no line follows, so that a file without findings can be
            // told from one the script did not report.
            out[current];
        }
        else if (!line.isEmpty())
            out[current].insert(QString::fromUtf8(line));
    }
    return out;
}

// Multisets are sorted, as set_difference requires, and duplicates count: a line held three times
// in a and once in b comes out twice. Two equal functions on one line are thus not taken for one.
QStringList difference(const Lines &a, const Lines &b)
{
    QStringList out;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(out));
    return out;
}

TEST(JsCssOracle, JavaScriptFunctionsAgreeWithAcorn)
{
    ASSERT_TRUE(QDir(NpmPrefix + "/node_modules/acorn").exists())
        << "run scripts/install-deps to install the npm packages";
    // The libraries' own scripts whole, and a sample of lodash's many small modules.
    QStringList files;
    for (const char *name : {"jquery/dist/jquery.js", "underscore/underscore-umd.js",
                             "lodash/lodash.js", "bootstrap3/dist/js/bootstrap.js",
                             "bootstrap5/dist/js/bootstrap.bundle.js"})
        files << NpmPrefix + "/node_modules/" + QLatin1String(name);
    files += filesUnder({"lodash"}, "*.js", 150);
    // Guards against a pass over next to nothing when packages are incomplete.
    ASSERT_GT(files.size(), 50);
    const std::map<QString, Lines> theirs = oracle(QStringLiteral("js-functions.cjs"), files);
    TCodeItemManager manager;
    TCodeParser parser(&manager);
    int functions = 0;
    QStringList mismatches;
    for (const QString &path : files) {
        auto t = theirs.find(path);
        ASSERT_NE(t, theirs.end()) << path.toStdString();
        // begin() is the smallest line in sort order, not the first one printed. '!' sorts before
        // letters and digits, so a refusal comes ahead of lines that start with a name.
        if (!t->second.empty() && t->second.begin()->startsWith(QLatin1String("!! ")))
            continue; // acorn refuses the file (a module or newer syntax)
        // The container is new for each file, so findings don't carry over, while the manager and
        // the parser serve all files.
        TCodeFileContainer file(&manager);
        parser.Parse(TVmWebStringLines::FromText(testsupport::readFile(path)), &file,
                     TCodeParser::StartJs);
        Lines ours;
        // A file for which the parser made no script container counts as having no functions; if
        // acorn found some, they all show up as differences.
        if (file.Js) {
            for (TCodeItem *first : file.Js->Items(cjlFunctions)) {
                // Each entry of the list is the head of a chain linked through Next, so both loops
                // are needed to reach every function. Parameters are chained in the same way.
                for (TCodeItem *f = first; f; f = f->Next) {
                    QStringList params;
                    for (TCodeItem *p = f->Function.FirstParam; p; p = p->Next)
                        params << QString::fromUtf8(p->Name);
                    // Has to match the script's output character for character. A function add
                    // with Y 12 and parameters a and b gives "add 12 a,b"; without parameters the
                    // line ends in a blank.
                    ours.insert(QStringLiteral("%1 %2 %3").arg(QString::fromUtf8(f->Name))
                                    .arg(f->Y).arg(params.join(QLatin1Char(','))));
                }
            }
        }
        functions += int(t->second.size());
        // The difference is taken both ways, since each one alone would miss what only the other
        // side finds.
        for (const QString &m : difference(ours, t->second))
            mismatches << path + ": only the parser finds " + m;
        for (const QString &m : difference(t->second, ours))
            mismatches << path + ": only acorn finds " + m;
    }
    std::printf("%d functions in %d files\n", functions, int(files.size()));
    // Two empty results would agree perfectly, so a minimum number of functions is required as
    // well.
    EXPECT_GT(functions, 500);
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.size() << " differences:\n"
                                      << mismatches.join('\n').toStdString();
}

TEST(JsCssOracle, CssSelectorsAgreeWithCssTree)
{
    ASSERT_TRUE(QDir(NpmPrefix + "/node_modules/css-tree").exists())
        << "run scripts/install-deps to install the npm packages";
    const QStringList files = filesUnder({"bootstrap3/dist/css", "bootstrap5/dist/css",
                                          "font-awesome/css", "bulma/css"},
                                         "*.css", 20);
    ASSERT_GE(files.size(), 4);
    std::map<QString, Lines> theirs = oracle(QStringLiteral("css-selectors.cjs"), files);
    TCodeItemManager manager;
    TCodeParser parser(&manager);
    int selectors = 0;
    int agreeing = 0;
    int nested = 0;
    QStringList mismatches;
    for (const QString &path : files) {
        TCodeFileContainer file(&manager);
        parser.Parse(TVmWebStringLines::FromText(testsupport::readFile(path)), &file,
                     TCodeParser::StartCss);
        Lines ours;
        if (file.Css) {
            // Ids and classes go into one set. The leading word keeps them apart, so an id and a
            // class of the same name on the same line stay two entries.
            for (int list : {int(cclIds), int(cclClasses)}) {
                for (TCodeItem *first : file.Css->Items(list))
                    for (TCodeItem *s = first; s; s = s->Next)
                        ours.insert(QStringLiteral("%1 %2 %3")
                                        .arg(list == cclIds ? "id" : "class",
                                             QString::fromUtf8(s->Name))
                                        .arg(s->Y));
            }
        }
        // Unlike the JavaScript test, a file absent from the oracle gets an empty set here, and
        // each selector the parser found in it is then reported as a difference.
        Lines &t = theirs[path];
        for (auto it = t.begin(); it != t.end();) {
            // These lines carry a count, not a selector: "nested 12" adds 12, mid(7) having cut
            // off the word and its blank. They are removed before the comparison, or each would
            // count as missing from the parser. erase returns the following iterator, so only the
            // other branch steps forward.
            if (it->startsWith(QLatin1String("nested "))) {
                nested += it->mid(7).toInt();
                it = t.erase(it);
            } else {
                ++it;
            }
        }
        selectors += int(t.size());
        for (const QString &m : difference(ours, t))
            mismatches << path + ": only the parser finds " + m;
        const QStringList missing = difference(t, ours);
        for (const QString &m : missing)
            mismatches << path + ": only css-tree finds " + m;
        // Of 200 selectors with 3 missing, 197 agree. Selectors that only the parser finds don't
        // lower this number, but they do fail the test through mismatches.
        agreeing += int(t.size()) - int(missing.size());
    }
    std::printf("CssSelectors: %d of %d selectors in %d files agree (%d inside at-rule "
                "blocks)\n", agreeing, selectors, int(files.size()),
                nested);
    EXPECT_GT(selectors, 1000);
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.size() << " differences:\n"
                                      << mismatches.join('\n').toStdString();
}

} // namespace
