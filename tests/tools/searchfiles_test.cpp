// Searching and replacing in the files of a folder: the walk, the masks, the
// hits compared with grep's, and replaced files compared byte for byte.
#include "searchhitrows.h"
#include "tools/searchengine.h"

#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iostream>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {
using testsupport::writeFile;

// The small tree: masks, version-control folders, hidden files, links (a loop
// among them), a binary file and a UTF-16 file.
void makeTree(const QString &root)
{
    writeFile(root + "/index.php",
              "<?php echo 'caf\xc3\xa9'; // TODO caf\xc3\xa9 Caf\xc3\xa9\n$a = 1;\n");
    writeFile(root + "/lib/util.inc", "function foo() { return foo; }\nFOO\n");
    writeFile(root + "/lib/deep/page.PHP", "foo bar\n");
    writeFile(root + "/lib/deep/page.php", "no hit\nfoo\n\nfoo foo foo\n");
    writeFile(root + "/.hidden/secret.php", "foo in a hidden folder\n");
    writeFile(root + "/.env.php", "foo=1\n");
    writeFile(root + "/.git/config.php", "foo\n");
    writeFile(root + "/sub/.svn/entries.php", "foo\n");
    writeFile(root + "/sub/CVS/Root.php", "foo\n");
    writeFile(root + "/sub/.hg/store.php", "foo\n");
    writeFile(root + "/sub/.GIT/odd.php", "foo\n");
    writeFile(root + "/sub/a.txt", "FOO Foo foo\n\xce\xa3\xcf\x83 \xc3\xa9t\xc3\xa9\n");
    writeFile(root + "/bin/blob.php", QByteArray("foo\0foo\n", 8));
    writeFile(root + "/utf16.php", QByteArray("\xff\xfe"
                                              "f\0o\0o\0\n\0",
                                              10));
    writeFile(root + "/semi;colon.php", "foo;\n");
    writeFile(root + "/blank name.php", "foo \n");
    ASSERT_EQ(::symlink("..", (root + "/lib/loop").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink("index.php", (root + "/link.php").toLocal8Bit().constData()), 0);
    ASSERT_EQ(::symlink("/nonexistent", (root + "/dangling.php").toLocal8Bit().constData()), 0);
}

QStringList relative(const QString &root, const QStringList &paths)
{
    QStringList out;
    for (const QString &p : paths)
        out << p.mid(root.size() + 1);
    out.sort();
    return out;
}

using Triples = QMap<QString, int>; // "relative path:line" -> hits

Triples engineTriples(const QString &root, const QString &text, int method, bool caseSensitive,
                      const QString &masks)
{
    TVmWebSearchEngine engine;
    engine.WorkerThreads = 4; // merged from several threads whatever the load
    engine.Settings.searchScope = 5;
    engine.Settings.directoryPath = root;
    engine.Settings.directoryMasks = masks;
    engine.Settings.searchText = text;
    engine.Settings.searchMethod = method;
    engine.Settings.caseSensitivy = caseSensitive;
    engine.Execute(2);
    EXPECT_TRUE(engine.ErrorText.isEmpty()) << engine.ErrorText.toStdString();
    Triples triples;
    const TSearchEngineList &list = engine.Results();
    for (int f = 0; f < list.GetCount(); ++f) {
        const TSearchEngineFileItem *item = list.Items(f);
        for (int l = 0; l < item->LineCount(); ++l)
            triples[QStringLiteral("%1:%2")
                        .arg(item->FileName.mid(root.size() + 1))
                        .arg(item->LineItem(l).Line + 1)] = int(item->LineItem(l).Items.size());
    }
    return triples;
}

// The hits of grep's or ripgrep's "-o" output with the path ended by a NUL
// ("./path\0line:match" a hit), counted by file and line.
Triples countedHits(const QByteArray &output)
{
    Triples triples;
    for (const QByteArray &line : output.split('\n')) {
        const qsizetype nul = line.indexOf('\0');
        if (nul < 0)
            continue;
        const QString path = QString::fromUtf8(line.left(nul)).mid(2); // "./"
        const qsizetype colon = line.indexOf(':', nul);
        ++triples[path + ":" + QString::fromLatin1(line.mid(nul + 1, colon - nul - 1))];
    }
    return triples;
}

// The lines whose hits differ between ours and another tool's ("grep", "rg").
QStringList triplesDiff(const Triples &ours, const Triples &theirs, const QString &tool)
{
    QStringList diff;
    for (auto it = ours.cbegin(); it != ours.cend(); ++it)
        if (theirs.value(it.key(), -1) != it.value())
            diff << QStringLiteral("ours %1 = %2, %3 %4")
                        .arg(it.key())
                        .arg(it.value())
                        .arg(tool)
                        .arg(theirs.value(it.key(), 0));
    for (auto it = theirs.cbegin(); it != theirs.cend(); ++it)
        if (!ours.contains(it.key()))
            diff << QStringLiteral("%1 %2 = %3, ours none").arg(tool, it.key()).arg(it.value());
    return diff;
}

// grep's view, and the files grep declined as binary (lines with bytes that
// are no UTF-8).
Triples grepTriples(const QString &root, const QString &text, const QStringList &mode,
                    const QStringList &masks, QSet<QString> *declined)
{
    QStringList args = {"-rnoIZ"};
    args << mode;
    // grep compares excluded names exactly; our walk ignores their case.
    for (const char *vcs : {"CVS", ".svn", ".git", ".hg", ".GIT"})
        args << QStringLiteral("--exclude-dir=%1").arg(QLatin1String(vcs));
    for (const QString &m : masks)
        args << QStringLiteral("--include=%1").arg(m);
    args << "-e" << text << ".";
    QProcess grep;
    grep.setWorkingDirectory(root);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", "C.UTF-8");
    grep.setProcessEnvironment(env);
    grep.start("grep", args);
    EXPECT_TRUE(grep.waitForFinished(testsupport::scaled(120000)));
    Triples triples = countedHits(grep.readAllStandardOutput());
    for (const QByteArray &line : grep.readAllStandardError().split('\n')) {
        const QByteArray tail = ": binary file matches";
        if (line.startsWith("grep: ./") && line.endsWith(tail))
            declined->insert(QString::fromUtf8(line.mid(8, line.size() - 8 - tail.size())));
    }
    return triples;
}

// Files whose lines we count differently from grep by design: a lone CR or
// U+2028 ends a line for us (as in the editor), and UTF-16 files are text to
// us while grep skips them for their NUL bytes.
QSet<QString> otherLineRules(const QString &root)
{
    QSet<QString> files;
    const QStringList all = TVmWebSearchEngine::WalkFolder(root, true);
    for (const QString &path : all) {
        const QByteArray data = testsupport::readFile(path);
        bool loneCr = false;
        for (qsizetype i = data.indexOf('\r'); i >= 0 && !loneCr; i = data.indexOf('\r', i + 1))
            loneCr = i + 1 >= data.size() || data.at(i + 1) != '\n';
        if (loneCr || data.contains("\xe2\x80\xa8") || data.startsWith("\xff\xfe") ||
            data.startsWith("\xfe\xff"))
            files.insert(path.mid(root.size() + 1));
    }
    return files;
}

void dropFiles(Triples &t, const QSet<QString> &files)
{
    for (auto it = t.begin(); it != t.end();) {
        const QString file = it.key().left(it.key().lastIndexOf(':'));
        it = files.contains(file) ? t.erase(it) : std::next(it);
    }
}

struct Needle
{
    const char *text;
    int method;
    bool caseSensitive;
    // grep's dialect for a pattern: "-E" or "-P" (the default).
    const char *grep = "-P";
};

// The folder scope's (file, line, hits) equal grep's on the same tree.
void compareWithGrep(const QString &root, const QList<Needle> &needles, const QStringList &masks)
{
    const QSet<QString> byDesign = otherLineRules(root);
    for (const Needle &n : needles) {
        const QString text = QString::fromUtf8(n.text);
        SCOPED_TRACE(text.toStdString() + " method " + std::to_string(n.method));
        QStringList mode;
        mode << (n.method == 2 ? QLatin1String(n.grep) : QLatin1String("-F"));
        if (!n.caseSensitive)
            mode << "-i";
        QSet<QString> declined;
        Triples theirs = grepTriples(root, text, mode, masks, &declined);
        Triples ours = engineTriples(root, text, n.method, n.caseSensitive, masks.join(';'));
        dropFiles(theirs, byDesign + declined);
        dropFiles(ours, byDesign + declined);
        EXPECT_FALSE(ours.isEmpty());
        const QStringList diff = triplesDiff(ours, theirs, QStringLiteral("grep"));
        EXPECT_TRUE(diff.isEmpty()) << diff.mid(0, 20).join('\n').toStdString();
    }
}
} // namespace

// What a folder walk takes: no links (a loop ends), no version-control
// folders in any case, hidden files included; masks are case-sensitive.
TEST(SearchFiles, WalkAndMasks)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    makeTree(root);
    const QStringList all = relative(root, TVmWebSearchEngine::WalkFolder(root, true));
    EXPECT_EQ(all, (QStringList{".env.php", ".hidden/secret.php", "bin/blob.php", "blank name.php",
                                "index.php", "lib/deep/page.PHP", "lib/deep/page.php",
                                "lib/util.inc", "semi;colon.php", "sub/a.txt", "utf16.php"}));
    EXPECT_EQ(
        relative(root, TVmWebSearchEngine::WalkFolder(root, false)),
        (QStringList{".env.php", "blank name.php", "index.php", "semi;colon.php", "utf16.php"}));
    // A starting folder with a version-control name is searched.
    EXPECT_EQ(relative(root + "/.git", TVmWebSearchEngine::WalkFolder(root + "/.git", true)),
              QStringList{"config.php"});

    struct Case
    {
        const char *masks;
        QStringList files;
    };
    const Case cases[] = {
        {"*.php",
         {".env.php", ".hidden/secret.php", "bin/blob.php", "blank name.php", "index.php",
          "lib/deep/page.php", "semi;colon.php", "utf16.php"}},
        {"*.inc;*.txt;", {"lib/util.inc", "sub/a.txt"}},
        {";;*.inc", {"lib/util.inc"}},
        {"page.???", {"lib/deep/page.PHP", "lib/deep/page.php"}},
        {"*.PHP", {"lib/deep/page.PHP"}},
        {"", all},
        {" *.inc", {}}, // blanks belong to the mask
    };
    for (const Case &c : cases) {
        const QStringList masks = TVmWebSearchEngine::SplitMasks(QLatin1String(c.masks));
        QStringList chosen;
        for (const QString &f : all)
            if (TVmWebSearchEngine::MatchesMasks(root + "/" + f, masks))
                chosen << f;
        EXPECT_EQ(chosen, c.files) << c.masks;
    }
}

// Find in files agrees with grep -rnoF, -rnoiF and -rnoP on the small tree.
TEST(SearchFiles, AgreesWithGrepOnTheFixtureTree)
{
    QTemporaryDir dir;
    makeTree(dir.path());
    const QList<Needle> needles = {
        {"foo", 0, true},           {"foo", 0, false},      {"caf\xc3\xa9", 0, true},
        {"CAF\xc3\x89", 0, false},  {"\xcf\x83", 0, false}, {"fo+\\b", 2, true},
        {"(?i)caf[^\\s]", 2, true}, {"^\\$\\w", 2, true},   {"o{2}(?= )", 2, true},
    };
    // Not in the table by design: grep 3.8's \S, \W and \D match no character
    // beyond ASCII, while PCRE2's do ("caf\S" finds "caf\xc3\xa9" here only).
    compareWithGrep(dir.path(), needles, {});
    compareWithGrep(dir.path(), {{"foo", 0, true}}, {"*.php", "*.inc"});
    // The UTF-16 file is searched, which grep leaves out as binary.
    const Triples ours = engineTriples(dir.path(), "foo", 0, true, "utf16.php");
    EXPECT_EQ(ours.value("utf16.php:1"), 1);
}

// Patterns are searched only in the files and lines that hold a piece of text
// every hit holds. The tree is made so that a piece taken wrongly loses hits:
// from an alternation, an optional or repeated-zero item, across a change of
// the case rule, or as bytes of an encoding the file is not in. Each pattern
// agrees with grep -rnE (-rniE), or with -P where grep's extended dialect
// differs (U+212A matches k only there).
TEST(SearchFiles, PatternsAgreeWithGrepWhereAPieceCouldLoseHits)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    writeFile(root + "/alt.php", "only bar here\nfoo\n");
    writeFile(root + "/opt.php", "color\ncolour\ncolouur\n");
    writeFile(root + "/star.php", "ac\nabbc\nxw\nxyzyzw\n");
    writeFile(root + "/case.php", "Function FUNCTION function\nSUM \xc5\xbfum\n"
                                  "\xe2\x84\xaaind kind\n");
    writeFile(root + "/crlf.php", "foo\r\nbar baz\r\n");
    writeFile(root + "/bom.php", "\xef\xbb\xbf"
                                 "caf\xc3\xa9 bar\n");
    // Not for grep: binary to it, and not UTF-8.
    writeFile(root + "/utf16.txt", QByteArray("\xff\xfe"
                                              "b\0a\0r\0\n\0",
                                              10));
    writeFile(root + "/cp1252.txt", "caf\xe9 bar\n");
    writeFile(root + "/none.php", "nothing to see\n");
    const QList<Needle> patterns = {
        {"foo|bar", 2, true, "-E"},      {"colou?r", 2, true, "-E"},
        {"colou*r", 2, true, "-E"},      {"colou{0,}r", 2, true, "-E"},
        {"colo(u|v)+r", 2, true, "-E"},  {"ab*c", 2, true, "-E"},
        {"x(yz){0,}w", 2, true, "-E"},   {"x(yz)*w", 2, true, "-E"},
        {"function", 2, false, "-E"},    {"(?i)function", 2, true, "-P"},
        {"F(?i)unction", 2, true, "-P"}, {"sum", 2, false, "-E"},
        {"kind", 2, false, "-P"},        {"ba[rz]", 2, true, "-E"},
        {"caf. bar", 2, true, "-E"},     {"(bar|nothing) (here|to)", 2, true, "-E"},
    };
    compareWithGrep(root, patterns, {"*.php"});
    // What grep cannot say: the UTF-16 file and the Windows-1252 one are found in
    // their own encodings, although the pieces' UTF-8 bytes are not in them.
    struct Own
    {
        const char *pattern;
        bool caseSensitive;
        const char *masks;
        Triples hits;
    };
    const Own own[] = {
        {"b.r", true, "utf16.txt", {{"utf16.txt:1", 1}}},
        {"B.R", false, "utf16.txt", {{"utf16.txt:1", 1}}},
        {"caf\xc3\xa9 b", true, "cp1252.txt;bom.php", {{"cp1252.txt:1", 1}, {"bom.php:1", 1}}},
        {"CAF\xc3\x89 B", false, "cp1252.txt;bom.php", {{"cp1252.txt:1", 1}, {"bom.php:1", 1}}},
    };
    for (const Own &o : own)
        EXPECT_EQ(engineTriples(root, QString::fromUtf8(o.pattern), 2, o.caseSensitive, o.masks),
                  o.hits)
            << o.pattern;
}

// The rows are the same on one thread, on several, and on as many as the
// machine's load leaves: the threads' results are merged in one order.
TEST(SearchFiles, RowsDoNotDependOnTheThreads)
{
    QTemporaryDir dir;
    makeTree(dir.path());
    QString root = dir.path();
    const QString trees = testsupport::fixture("../../build/webtrees");
    // A part of a web tree, when there: many folders, so many batches.
    const QString admin = trees + "/wordpress/usr/share/wordpress/wp-admin";
    if (QFileInfo(admin).isDir())
        root = admin;
    struct Find
    {
        const char *text;
        int method;
        bool caseSensitive;
    };
    const Find finds[] = {{"function", 0, true}, {"foo", 0, false}, {"\\$\\w+->", 2, true}};
    for (const Find &f : finds) {
        SCOPED_TRACE(f.text);
        const QStringList one = searchHitRows(root, f.text, f.method, f.caseSensitive, false, 1);
        EXPECT_EQ(searchHitRows(root, f.text, f.method, f.caseSensitive, false, 5), one);
        EXPECT_EQ(searchHitRows(root, f.text, f.method, f.caseSensitive, false, 0), one);
    }
}

// The same over the unpacked web trees, when they are there.
TEST(SearchFiles, AgreesWithGrepOnWebTrees)
{
    const QString trees = testsupport::fixture("../../build/webtrees");
    if (!QFileInfo(trees + "/wordpress").isDir())
        GTEST_SKIP() << "no web trees (scripts/unpack-web-trees)";
    const QList<Needle> needles = {
        {"function", 0, true},
        {"WordPress", 0, false},
        {"\xc3\xa9", 0, true},
        {"\\$wpdb->\\w+\\(", 2, true},
        {"^\\s*class\\s+[A-Z]", 2, true},
        {"\\$wpdb->\\w+\\(", 2, true, "-E"},
        {"wp_(cache|query)_[a-z]+\\(", 2, true, "-E"},
        {"get_(option|post)s?\\(", 2, false, "-E"},
        {"WordPress", 2, false, "-E"},
        {"[Cc]lass[ ]+WP_Query", 2, true, "-E"},
    };
    compareWithGrep(trees, needles, {"*.php", "*.js", "*.css"});
}

namespace {

// Text files of the corpora (the PHP packages and the web trees) that hold letters beyond
// ASCII: well-formed UTF-8 without a byte-order mark, lone CR or U+2028 (lines end
// there for us, not for ripgrep). Every one with VELMORA_WIDE_ORACLES set, else an even
// spread of 60.
QStringList nonAsciiCorpusFiles()
{
    QStringList files;
    for (const char *root : {"build/corpus/php", "build/webtrees"}) {
        QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/") + QLatin1String(root),
                        QDir::Files, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            if (it.fileInfo().size() > 200000)
                continue;
            const QByteArray data = testsupport::readFile(path);
            const bool ascii = std::all_of(data.begin(), data.end(),
                                           [](char c) { return static_cast<unsigned char>(c) < 0x80; });
            if (ascii || data.startsWith("\xef\xbb\xbf") || data.contains('\r') ||
                data.contains('\0') || !QUtf8StringView(data).isValidUtf8() ||
                data.contains("\xe2\x80\xa8") || data.contains("\xe2\x80\xa9") ||
                data.contains("\xc2\x85"))
                continue;
            files << path;
        }
    }
    files.sort();
    files.removeDuplicates();
    if (qEnvironmentVariableIsSet("VELMORA_WIDE_ORACLES") || files.size() <= 60)
        return files;
    QStringList spread;
    for (int i = 0; i < 60; ++i)
        spread << files.at(i * files.size() / 60);
    return spread;
}

// ripgrep's hits (PCRE2 with Unicode properties, as ours), counted by file and line.
// engine: "-P" (PCRE2, for expressions), "-F" (plain text) or empty (ripgrep's own).
Triples ripgrepTriples(const QString &root, const QString &text, const QString &engine,
                       bool caseSensitive, QByteArray *error)
{
    QStringList args = {"--no-config", "-uuu", "--null", "-o", "-n", "--no-heading"};
    if (!engine.isEmpty())
        args << engine;
    if (!caseSensitive)
        args << "-i";
    args << "-e" << text << ".";
    QProcess rg;
    rg.setWorkingDirectory(root);
    rg.start("rg", args);
    EXPECT_TRUE(rg.waitForFinished(testsupport::scaled(120000)));
    *error = rg.readAllStandardError();
    return countedHits(rg.readAllStandardOutput());
}

} // namespace

// Letters, digits and case beyond ASCII, on the corpora's files that hold them: the hits
// of each line equal ripgrep's. A pattern that needs a line break is refused by both.
TEST(SearchFiles, UnicodeClassesAndCaseAgreeWithRipgrep)
{
    const QStringList files = nonAsciiCorpusFiles();
    ASSERT_GE(files.size(), 20) << "corpora missing: run scripts/install-deps";
    QTemporaryDir dir;
    for (int i = 0; i < files.size(); ++i) {
        const QString name = QStringLiteral("%1-%2").arg(i).arg(QFileInfo(files[i]).fileName());
        ASSERT_TRUE(QFile::copy(files[i], dir.filePath(name))) << files[i].toStdString();
    }
    const struct
    {
        const char *text;
        int method;
        bool caseSensitive;
    } needles[] = {
        {"\\w+", 2, true},
        {"(\\w)\\1{2,}", 2, true},
        {"(\\w)\\1", 2, false},
        {"\\b\\w{4}\\b", 2, true},
        {"\\d+", 2, true},
        {"[[:alpha:]]{6,}", 2, true},
        {"\\W{2,}", 2, true},
        {"[^\\x00-\\x7f]+", 2, true},
        {"\\p{Lu}\\p{Ll}+", 2, true},
        {"\xc3\xa9", 2, false},
        {"MOGU\xc4\x86" "E", 2, false},                  // "MOGUĆE" finds "moguće"
        {"GRE\xc5\xa0KA", 0, false},                  // "GREŠKA"
        {"\xc5\xbd" "ELITE", 0, false},                  // "ŽELITE"
        {"\xd7\x94\xd7\x95\xd7\x93\xd7\xa2\xd7\x94", 0, true}, // Hebrew
    };
    int hits = 0;
    for (const auto &n : needles) {
        const QString text = QString::fromUtf8(n.text);
        SCOPED_TRACE(text.toStdString() + (n.caseSensitive ? "" : " (any case)"));
        QByteArray rgError;
        const Triples theirs = ripgrepTriples(dir.path(), text, n.method == 2 ? "-P" : "-F",
                                              n.caseSensitive, &rgError);
        ASSERT_TRUE(rgError.isEmpty()) << rgError.toStdString();
        const Triples ours = engineTriples(dir.path(), text, n.method, n.caseSensitive, QString());
        const QStringList diff = triplesDiff(ours, theirs, QStringLiteral("rg"));
        EXPECT_FALSE(ours.isEmpty());
        EXPECT_TRUE(diff.isEmpty()) << diff.size() << " lines differ:\n"
                                    << diff.mid(0, 20).join('\n').toStdString();
        for (const int count : ours)
            hits += count;
    }
    std::cout << files.size() << " files, " << hits << " hits agree with ripgrep\n";

    // Neither searches one line for a line break (ripgrep's own engine says so; with PCRE2
    // it finds nothing without a word).
    QByteArray rgError;
    ripgrepTriples(dir.path(), QStringLiteral("\\w\\n\\w"), QString(), true, &rgError);
    EXPECT_TRUE(rgError.contains("not allowed")) << rgError.toStdString();
    TVmWebSearchEngine engine;
    engine.Settings.searchScope = 5;
    engine.Settings.directoryPath = dir.path();
    engine.Settings.searchText = QStringLiteral("\\w\\n\\w");
    engine.Settings.searchMethod = 2;
    engine.Execute(2);
    EXPECT_TRUE(engine.ErrorText.contains(QLatin1String("line break")))
        << engine.ErrorText.toStdString();
}

// Replace in files rewrites only files with hits, each in its own encoding,
// mark and line breaks; files it cannot write stay whole and are named.
TEST(SearchFiles, ReplaceKeepsEncodingsAndNeverLosesAFile)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    // Every encoding and line-break style, made by iconv from UTF-8.
    const QByteArray before = "caf\xc3\xa9 = 'foo';\nfoo\xe2\x80\x94\n\nlast foo";
    const QByteArray after =
        "caf\xc3\xa9 = 'b\xc3\xa4r';\nb\xc3\xa4r\xe2\x80\x94\n\nlast b\xc3\xa4r";
    struct Encoding
    {
        const char *name;
        const char *iconv;
        QByteArray bom;
    };
    const Encoding encodings[] = {
        {"utf8", "UTF-8", {}},
        {"utf8bom", "UTF-8", "\xef\xbb\xbf"},
        {"utf16le", "UTF-16LE", "\xff\xfe"},
        {"utf16be", "UTF-16BE", "\xfe\xff"},
        {"cp1252", "CP1252", {}},
    };
    const std::pair<const char *, QByteArray> breaks[] = {
        {"lf", "\n"}, {"crlf", "\r\n"}, {"cr", "\r"}};
    const auto convert = [](const QByteArray &utf8, const char *to, const QByteArray &bom) {
        const testsupport::ProcessResult r =
            testsupport::run("iconv", {"-f", "UTF-8", "-t", QLatin1String(to)}, 30000, utf8);
        EXPECT_EQ(r.exitCode, 0);
        return bom + r.out;
    };
    QMap<QString, QByteArray> expected;
    for (const Encoding &e : encodings)
        for (const auto &[style, lb] : breaks)
            for (bool finalBreak : {false, true}) {
                const QString name =
                    QStringLiteral("%1-%2%3.php").arg(e.name, style, finalBreak ? "-final" : "");
                QByteArray in = before;
                QByteArray out = after;
                in.replace("\n", lb);
                out.replace("\n", lb);
                if (finalBreak) {
                    in += lb;
                    out += lb;
                }
                writeFile(root + "/" + name, convert(in, e.iconv, e.bom));
                expected[name] = convert(out, e.iconv, e.bom);
            }
    // A line keeps its own break in a file of mixed breaks.
    writeFile(root + "/mixed.php", "foo\r\nfoo\nfoo\rfoo");
    expected["mixed.php"] = "b\xc3\xa4r\r\nb\xc3\xa4r\nb\xc3\xa4r\rb\xc3\xa4r";
    // Untouched: no hit (time stamp kept), read-only, in a read-only folder, a
    // code page without the replacement's letter.
    writeFile(root + "/nohit.php", "nothing here\n");
    writeFile(root + "/readonly.php", "foo\n");
    writeFile(root + "/locked/inside.php", "foo\n");
    writeFile(root + "/cp1252/sign.php", "qux \xa9\n"); // not UTF-8: Windows-1252
    QFile::setPermissions(root + "/readonly.php", QFileDevice::ReadOwner);
    QFile::setPermissions(root + "/locked", QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QDateTime stamp = QFileInfo(root + "/nohit.php").lastModified();

    TVmWebSearchEngine engine;
    engine.Settings.searchScope = 5;
    engine.Settings.directoryPath = root;
    engine.Settings.searchText = "foo";
    engine.Settings.replaceText = QString::fromUtf8("b\xc3\xa4r");
    engine.Execute(4);
    QStringList untouched = engine.UntouchedFiles;
    EXPECT_EQ(engine.ChangedDocCount, int(expected.size()));
    EXPECT_EQ(engine.ReplacedCount, 30 * 3 + 4);
    // Windows-1252 has no omega.
    engine.Settings.directoryPath = root + "/cp1252";
    engine.Settings.searchText = "qux";
    engine.Settings.replaceText = QString::fromUtf8("\xce\xa9");
    engine.Execute(4);
    untouched += engine.UntouchedFiles;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(testsupport::readFile(root + "/" + it.key()), it.value())
            << it.key().toStdString();
    EXPECT_EQ(testsupport::readFile(root + "/nohit.php"), "nothing here\n");
    EXPECT_EQ(QFileInfo(root + "/nohit.php").lastModified(), stamp);
    EXPECT_EQ(testsupport::readFile(root + "/readonly.php"), "foo\n");
    EXPECT_EQ(testsupport::readFile(root + "/locked/inside.php"), "foo\n");
    EXPECT_EQ(testsupport::readFile(root + "/cp1252/sign.php"), "qux \xa9\n");
    for (QString &u : untouched)
        u = u.mid(root.size() + 1, u.indexOf(':') - root.size() - 1);
    untouched.sort();
    EXPECT_EQ(untouched, (QStringList{"cp1252/sign.php", "locked/inside.php", "readonly.php"}));
    QFile::setPermissions(root + "/locked",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// Replace-all over a copy of a tree equals the same replacement done line by
// line in Python over another copy.
TEST(SearchFiles, ReplaceAllMatchesALineByLineCopy)
{
    QTemporaryDir dir;
    QString source =
        testsupport::fixture("../../build/webtrees/wordpress/usr/share/wordpress/wp-includes/js");
    const bool big = QFileInfo(source).isDir();
    if (!big) {
        source = dir.filePath("src");
        makeTree(source);
    }
    const QString ours = dir.filePath("ours");
    const QString theirs = dir.filePath("theirs");
    for (const QString &to : {ours, theirs})
        ASSERT_EQ(testsupport::run("cp", {"-a", source, to}).exitCode, 0);
    const char *script = R"(
import os, sys
root, old, new = sys.argv[1], sys.argv[2].encode(), sys.argv[3].encode()
vcs = {'cvs', '.svn', '.git', '.hg'}
for folder, dirs, files in os.walk(root):
    dirs[:] = [d for d in dirs
               if d.lower() not in vcs and not os.path.islink(os.path.join(folder, d))]
    for name in files:
        path = os.path.join(folder, name)
        if os.path.islink(path) or not os.path.isfile(path):
            continue
        data = open(path, 'rb').read()
        if b'\0' in data:
            continue
        lines = data.splitlines(keepends=True)
        out = b''.join(l.replace(old, new) for l in lines)
        if out != data:
            open(path, 'wb').write(out)
)";
    const testsupport::ProcessResult py =
        testsupport::run("python3", {"-c", script, theirs, "function", "fn"});
    ASSERT_EQ(py.exitCode, 0) << py.err.toStdString();

    TVmWebSearchEngine engine;
    engine.Settings.searchScope = 5;
    engine.Settings.directoryPath = ours;
    engine.Settings.searchText = "function";
    engine.Settings.replaceText = "fn";
    engine.Settings.caseSensitivy = true;
    engine.Execute(4);
    EXPECT_TRUE(engine.UntouchedFiles.isEmpty()) << engine.UntouchedFiles.join('\n').toStdString();
    const testsupport::ProcessResult diff =
        testsupport::run("diff", {"-r", "--no-dereference", ours, theirs});
    EXPECT_EQ(diff.exitCode, 0) << diff.out.left(2000).toStdString();
}

// Replace in files changes exactly what sed changes: on two copies of one tree,
// the engine's replace-all and sed -i over the files of the walk leave the same
// bytes in every file.
TEST(SearchFiles, ReplaceAllEqualsSed)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("src");
    // Every line-break style, hits at the ends of lines and of the file, runs that
    // overlap, UTF-8 text, hidden and nested folders, a file without hits.
    writeFile(source + "/a.php", "foo foofoo\nxfoox\n\nfoo");
    writeFile(source + "/crlf.php", "Foo\r\nFOO foo\r\n");
    writeFile(source + "/cr.txt", "foo\rfoo bar\r");
    writeFile(source + "/deep/er/b.inc", "caf\xc3\xa9 foo caf\xc3\xa9\naaa aaaa\n");
    writeFile(source + "/.hidden/c.php", "fooo\n");
    writeFile(source + "/nohit.php", "nothing\n");
    struct Case
    {
        const char *text;
        const char *replacement;
        int method;
        bool caseSensitive;
        const char *sed;
    };
    const Case cases[] = {
        {"foo", "bar", 0, true, "s/foo/bar/g"},
        {"foo", "q", 0, false, "s/foo/q/gI"},
        {"aa", "b", 0, true, "s/aa/b/g"},
        {"caf\xc3\xa9", "cafe", 0, true, "s/caf\xc3\xa9/cafe/g"},
        {"fo+", "X", 2, true, "s/fo\\+/X/g"},
        // Characters that sed would read in a replacement are plain text here.
        {"foo", "a&b\\c", 0, true, "s/foo/a\\&b\\\\c/g"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " -> " + c.replacement);
        const QString ours = dir.filePath(QStringLiteral("ours%1").arg(n));
        const QString theirs = dir.filePath(QStringLiteral("sed%1").arg(n++));
        for (const QString &to : {ours, theirs})
            ASSERT_EQ(testsupport::run("cp", {"-a", source, to}).exitCode, 0);

        TVmWebSearchEngine engine;
        engine.Settings.searchScope = 5;
        engine.Settings.directoryPath = ours;
        engine.Settings.searchText = QString::fromUtf8(c.text);
        engine.Settings.replaceText = QString::fromUtf8(c.replacement);
        engine.Settings.searchMethod = c.method;
        engine.Settings.caseSensitivy = c.caseSensitive;
        engine.Execute(4);
        EXPECT_TRUE(engine.ErrorText.isEmpty()) << engine.ErrorText.toStdString();
        EXPECT_TRUE(engine.UntouchedFiles.isEmpty());
        EXPECT_GT(engine.ReplacedCount, 0);

        const testsupport::ProcessResult sed =
            testsupport::run("sed", QStringList{"-i", "-e", QString::fromUtf8(c.sed)} +
                                        TVmWebSearchEngine::WalkFolder(theirs, true));
        ASSERT_EQ(sed.exitCode, 0) << sed.err.toStdString();
        const testsupport::ProcessResult diff = testsupport::run("diff", {"-r", ours, theirs});
        EXPECT_EQ(diff.exitCode, 0) << diff.out.left(2000).toStdString();
    }
}

// A cancelled walk ends at once; a request cancelled while its worker runs
// reads no further file. The project scope searches the files it is given.
TEST(SearchFiles, CancelAndProjectFiles)
{
    QTemporaryDir dir;
    makeTree(dir.path());
    const std::atomic<bool> cancelled{true};
    EXPECT_TRUE(TVmWebSearchEngine::WalkFolder(dir.path(), true, &cancelled).isEmpty());

    TVmWebSearchEngine engine;
    engine.Settings.searchScope = 5;
    engine.Settings.directoryPath = dir.path();
    engine.Settings.searchText = "foo";
    int runs = 0;
    engine.OnRunWorker = [&](const std::function<void()> &work) {
        ++runs;
        engine.CancelSearch();
        work();
    };
    engine.Execute(2);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(engine.Results().GetCount(), 0);

    engine.OnRunWorker = nullptr;
    engine.Settings.searchScope = 4;
    engine.Settings.directoryMasks = "*.inc";
    engine.OnGetProjectFiles = [&](QStringList &files) {
        files << dir.filePath("lib/util.inc") << dir.filePath("index.php")
              << dir.filePath("lib/util.inc");
    };
    engine.Execute(2);
    ASSERT_EQ(engine.Results().GetCount(), 1);
    // Listed twice: one entry with the hit lines of both passes.
    EXPECT_EQ(engine.Results().Items(0)->LineCount(), 4);
    EXPECT_EQ(engine.Results().TotalCount(), 6);

    // A folder that is not there says so.
    engine.Settings.searchScope = 5;
    engine.Settings.directoryPath = dir.filePath("gone");
    engine.Execute(2);
    EXPECT_TRUE(engine.ErrorText.contains("does not exist"));
}

// A named pipe, a socket or a device is no text file: find and replace in a folder or in
// the project's files pass over them and end with the text file's hits. A pipe where a
// file is listed must not hold the search, which Cancel could not end.
TEST(SearchFiles, PipesSocketsAndDevicesArePassedOver)
{
    QTemporaryDir dir;
    const QString root = dir.path();
    const QStringList names = {"page.php", "pipe.php", "socket.php", "device.php"};
    ASSERT_EQ(::mkfifo(QFile::encodeName(root + "/pipe.php").constData(), 0600), 0);
    const int listening = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray socketPath = QFile::encodeName(root + "/socket.php");
    ASSERT_LT(size_t(socketPath.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listening, 1), 0);
    ASSERT_TRUE(QFile::link("/dev/null", root + "/device.php"));

    const struct
    {
        int scope; // 5 the folder, 4 the project's files
        int mode;  // 2 find all, 4 replace all
    } cases[] = {{5, 2}, {5, 4}, {4, 2}, {4, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.scope) + " " + std::to_string(c.mode));
        writeFile(root + "/page.php", "foo\nbar foo\n");
        TVmWebSearchEngine engine;
        engine.Settings.searchScope = c.scope;
        engine.Settings.directoryPath = root;
        engine.OnGetProjectFiles = [&](QStringList &files) {
            for (const QString &name : names)
                files << root + "/" + name;
        };
        engine.Settings.searchText = "foo";
        engine.Settings.replaceText = "baz";
        engine.Execute(c.mode);
        EXPECT_TRUE(engine.ErrorText.isEmpty()) << engine.ErrorText.toStdString();
        ASSERT_EQ(engine.Results().GetCount(), 1);
        EXPECT_EQ(engine.Results().Items(0)->FileName, root + "/page.php");
        EXPECT_EQ(engine.Results().TotalCount(), 2);
        EXPECT_TRUE(engine.UntouchedFiles.isEmpty())
            << engine.UntouchedFiles.join('\n').toStdString();
        QFile page(root + "/page.php");
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        EXPECT_EQ(page.readAll(), c.mode == 4 ? "baz\nbar baz\n" : "foo\nbar foo\n");
        QFileInfo pipe(root + "/pipe.php");
        EXPECT_FALSE(pipe.isFile() || pipe.isSymLink());
        EXPECT_EQ(QFileInfo(root + "/device.php").symLinkTarget(), "/dev/null");
    }
    ::close(listening);
}

// Plain text with the case switch on is looked for in a UTF-8 file's bytes
// and only its hit lines are decoded. It must find what the decoding search
// finds: the same pattern escaped, or (whole words, which only plain text
// knows) the same digits without the case switch. Each file is one case:
// line breaks, marks, offsets behind wider characters, broken UTF-8 that is
// read as ANSI, hits on both sides of the sixteen-byte steps.
TEST(SearchFiles, ByteSearchFindsWhatTheDecodingSearchFinds)
{
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    QByteArray steps;
    for (int at = 0; at < 40; ++at)
        steps += QByteArray(at, 'x') + "function" + QByteArray(40 - at, 'y') + "\n";
    steps += QByteArray(37, 'z') + "function"; // in the last bytes, no final break
    // Files past the size from which one that is mostly hit lines is kept whole:
    // a packed script of one long line, and a file with one short hit line.
    QByteArray packed;
    for (int n = 0; n < 3000; ++n)
        packed += "function f" + QByteArray::number(n) + "(){return \"\xc3\xa9\"}";
    packed += "\n42 function\n";
    const QByteArray sparse =
        QByteArray(70000, 'x') + "\na function \xc3\xa9\n" + QByteArray(9000, 'y');
    // Larger than the first block a read looks at for NUL bytes.
    QByteArray bigUtf16("\xff\xfe");
    for (const char c : QByteArray("function\n") + QByteArray(70000, 'x'))
        bigUtf16 += QByteArray(1, c) + QByteArray(1, '\0');
    // UTF-16 with lone surrogates: at a line's start and end, and beside hits.
    QByteArray loneSurrogates("\xff\xfe");
    for (const char16_t unit : u"\xD800"
                               u"function 42\xDC00\n"
                               u"on\xDC00\xD800"
                               u"function\n"
                               u"f\xE9\xD800 n 42\xD800")
        if (unit)
            loneSurrogates += QByteArray(1, char(unit & 0xFF)) + QByteArray(1, char(unit >> 8));
    // Whole words beside characters beyond ASCII: U+00A7, U+00B0 and U+00B4 end a word,
    // other two-byte and four-byte characters do not.
    const QByteArray delimiters = "\xc2\xa7"
                                  "42\xc2\xb0 \xc2\xb4"
                                  "42\xc2\xa7 \xc2\xa8"
                                  "42 42\xc2\xa8 \xc3\xa7"
                                  "42 \xf0\x9f\x98\x80"
                                  "42\xf0\x9f\x98\x80 \xe2\x82\xac"
                                  "42 \xc2\xb0"
                                  "42";
    const Case files[] = {
        {"lf.php", "a function\nfunction b\n\nno\nfunctionfunction\n"},
        {"crlf.php", "a function\r\nfunction b\r\n\r\nno\r\nlast function"},
        {"cr.php", "a function\rfunction b\r\rno\rfunction\r"},
        {"mixed.php", "one function\r\ntwo\rthree function\nfour\r\n\rfunction\n"},
        {"separator.php", "a\xe2\x80\xa8"
                          "function\xe2\x80\xa8\xe2\x80\xa8 function 42\n"},
        {"bom.php", "\xef\xbb\xbf"
                    "function at the start\n42 and function\n"},
        {"wide.php", "caf\xc3\xa9 function \xf0\x9f\x98\x80"
                     "function \xce\xa3"
                     "function 42\n"},
        {"accent.php", "\xc3\xa9t\xc3\xa9 \xc3\xa9\n\xc3\xa9\xc3\xa9\xc3\xa9\n"},
        {"latin1.php", "caf\xe9 function\nfunction \xe9t\xe9\n"},
        {"truncated.php", "function\n42 function \xc3"},
        {"surrogate.php", "function \xed\xa0\x80 42\n"},
        {"overlong.php", "function \xc0\xaf\n"},
        {"nonchar.php", "function \xef\xbf\xbf 42\n"},
        {"beyond.php", "function \xf4\x90\x80\x80 42\n"},
        {"leads.php", "function \xf5\x80 \xc1\xbf \xe0\x80\x80 \xf0\x80\x80\x80 \x80 42\n"},
        {"boundary.php", "xxxxxxxxxxxxxxx\xc3\xa9"
                         "function xxxxxx\xe2\x82\xac"
                         "function 42 \xf0\x9f\x98\x80\n"},
        {"binary.php", QByteArray("caf\xc3\xa9 function\n\0", 16)},
        {"latebinary.php", QByteArray("caf\xe9 function\n\0", 15)},
        {"digits.php", "42 a42 42b _42 (42) 4242 42\n"},
        {"delimiters.php",
         delimiters + "\n\xc2\xa7\xc3\xa9\xc2\xb0 a\xc3\xa9 \xc3\xa9\xc2\xa8 \xc3\xa9\n"},
        {"only.php", "function"},
        {"packed.js", packed},
        {"sparse.js", sparse},
        {"steps.php", steps},
        {"utf16.php", QByteArray("\xff\xfe"
                                 "f\0u\0n\0c\0t\0i\0o\0n\0\n\0",
                                 20)},
        {"none.php", "nothing here\n"},
        {"midmark.php", "a42 (42)\n\xef\xbb\xbf"
                        "42 \xef\xbb\xbf"
                        "function\n\xef\xbb\xbf"
                        "function 42\n"},
        {"bigutf16.php", bigUtf16},
        {"lonesurrogates.php", loneSurrogates},
        {"latenul.php", "function\n" + QByteArray(70000, 'x') + QByteArray(1, '\0')},
        {"earlynul.php", QByteArray(1, '\0') + "function\n" + QByteArray(70000, 'x')},
    };
    QTemporaryDir dir;
    for (const Case &c : files)
        writeFile(dir.filePath(c.name), c.bytes);

    struct Search
    {
        const char *text;
        bool wholeWords;
    };
    const Search searches[] = {
        {"function", false}, {"f", false},  {"\xc3\xa9", false}, {"n 4", false},
        {"42", true},        {"42", false}, {"on", false},       {"\xc3\xa9", true},
    };
    for (const Search &s : searches) {
        const QString text = QString::fromUtf8(s.text);
        SCOPED_TRACE(text.toStdString() + (s.wholeWords ? " whole words" : ""));
        const QStringList bytes = searchHitRows(dir.path(), text, 0, true, s.wholeWords);
        const QStringList decoded =
            s.wholeWords
                ? searchHitRows(dir.path(), text, 0, false, true)
                : searchHitRows(dir.path(), QRegularExpression::escape(text), 2, true, false);
        EXPECT_FALSE(bytes.isEmpty());
        EXPECT_EQ(bytes, decoded);
    }
    // Rows written out, so that both searches cannot be wrong alike: a NUL byte
    // anywhere makes a file binary, but not in UTF-16.
    const QStringList rows = searchHitRows(dir.path(), "function", 0, true, false);
    EXPECT_TRUE(rows.contains("bigutf16.php:1:function @1+8"));
    for (const QString &row : rows)
        EXPECT_FALSE(row.contains("nul.php")) << row.toStdString();
    EXPECT_TRUE(rows.contains("mixed.php:6:function @1+8")) << rows.join('\n').toStdString();
    EXPECT_EQ(rows.filter("packed.js:1:").size(), 1);
    EXPECT_EQ(rows.filter("packed.js:1:").value(0).count(" @"), 3000);
    EXPECT_TRUE(rows.contains("packed.js:2:42 function @4+8"));
    EXPECT_TRUE(rows.contains(QString::fromUtf8("sparse.js:2:a function \xc3\xa9 @3+8")));
    const QStringList words = searchHitRows(dir.path(), "42", 0, true, true);
    EXPECT_EQ(words.filter("delimiters.php:1:"),
              QStringList{"delimiters.php:1:" + QString::fromUtf8(delimiters) + " @2+2 @7+2 @35+2"})
        << words.join('\n').toStdString();
    // Lone surrogates stay in the rows as the file holds them, and a pattern finds
    // its hits beside them.
    const QString high(QChar(0xD800));
    const QString low(QChar(0xDC00));
    EXPECT_TRUE(rows.contains("lonesurrogates.php:1:" + high + "function 42" + low + " @2+8"));
    EXPECT_EQ(searchHitRows(dir.path(), "4\\d", 2, true, false).filter("lonesurrogates"),
              (QStringList{"lonesurrogates.php:1:" + high + "function 42" + low + " @11+2",
                           "lonesurrogates.php:3:f\u00e9" + high + " n 42" + high + " @7+2"}));
    EXPECT_TRUE(rows.contains(QString::fromUtf8("wide.php:1:caf\xc3\xa9 function "
                                                "\xf0\x9f\x98\x80"
                                                "function "
                                                "\xce\xa3"
                                                "function 42 @6+8 @17+8 @27+8")))
        << rows.join('\n').toStdString();
}
