// The minifiers and beautifiers against independent parsers. Scripts: acorn reads the same
// tokens and the same syntax tree from every minified (each level) and beautified (each
// set of the dialog's switches) script, and beautifying a beautifier's output again
// changes nothing. Style sheets: css-tree generates the same sheet from every minified and
// beautified one. HTML pages: Python's html.parser reads the same tags, attributes (values
// byte for byte), and text, the scripts and styles inside pass the checks above, PHP blocks
// stay byte for byte, tidy finds no more errors, and with every switch off the text is
// unchanged; html5lib builds the same tree (attribute values byte for byte) and a browser
// would render the same text.
//
// The suite's run takes a few files: scripts of jquery, lodash, underscore and bootstrap 5
// (each beautified with two of the dialog's switch settings, the four files together
// taking all eight) and style sheets of bootstrap 5, bulma and font-awesome (npm packages
// installed by scripts/deps/40-npm-oracles.sh), and the templates and pages of Debian's
// dokuwiki and roundcube-core packages (scripts/unpack-web-trees). With
// VELMORA_WIDE_ORACLES set (as scripts/formatter-oracles does) every script, style sheet
// and page of the npm corpus and of the web trees is checked, with every option set, and
// the figures are printed.
#include "tools/cssbeautifier.h"
#include "tools/cssminifier.h"
#include "tools/formattertext.h"
#include "tools/htmlbeautifier.h"
#include "tools/jsbeautifier.h"
#include "tools/jsminifier.h"

#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

QString formatOracleNpm()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/build/npm");
}

QString formatOracleWebTrees()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/build/webtrees");
}

bool formatOracleWide()
{
    return qEnvironmentVariableIsSet("VELMORA_WIDE_ORACLES");
}

QByteArray formatOracleReadFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return FormatterText::NormalizeLineBreaks(file.readAll());
}

bool formatOracleWrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    return file.write(bytes) == bytes.size();
}

// Every file of the folders whose name matches, once: the web trees reach some files
// through two links, and links that lead nowhere are passed over.
QStringList formatOracleCorpus(const QStringList &roots, const QStringList &nameFilters)
{
    QSet<QString> seen;
    QStringList files;
    for (const QString &root : roots) {
        QDirIterator it(root, nameFilters, QDir::Files,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString canonical = it.fileInfo().canonicalFilePath();
            if (canonical.isEmpty() || seen.contains(canonical))
                continue;
            seen.insert(canonical);
            files << path;
        }
    }
    files.sort();
    return files;
}

// Failures of one test, reported together: the corpus run may find hundreds.
class FormatOracleFailures
{
public:
    void add(const std::string &what)
    {
        if (++m_count <= 60)
            ADD_FAILURE() << what;
    }
    int count() const { return m_count; }
    // The answers of an oracle ("ok" or why not), one for each label: how many agree.
    int judge(const QStringList &answers, const QStringList &labels)
    {
        if (answers.size() != labels.size()) {
            add(std::to_string(answers.size()) + " answers for " + std::to_string(labels.size()));
            return 0;
        }
        int agree = 0;
        for (qsizetype i = 0; i < answers.size(); ++i) {
            if (answers[i] == QLatin1String("ok"))
                ++agree;
            else
                add(labels[i].toStdString() + ": " + answers[i].toStdString());
        }
        return agree;
    }

private:
    int m_count = 0;
};

// Pairs of an original and a formatted text, judged by node (format-equivalence.cjs) in
// chunks, three at a time, while the next texts are formatted. A chunk's files go when
// its answers are in.
class FormatOracleBatch
{
public:
    explicit FormatOracleBatch(FormatOracleFailures &failures)
        : m_failures(failures)
    {}
    ~FormatOracleBatch() { finish(); }

    void add(const char *kind, const QString &originalPath, const QString &label,
             const QByteArray &formatted)
    {
        if (!m_chunk)
            m_chunk = std::make_unique<Chunk>();
        const QString path =
            m_chunk->dir.filePath(QString::number(m_chunk->labels.size()) + QStringLiteral(".out"));
        if (!formatOracleWrite(path, formatted)) {
            m_failures.add("cannot write " + path.toStdString());
            return;
        }
        addPair(kind, originalPath, path, label);
    }
    // A pair whose texts are files already (the scripts and styles html-equivalence.py
    // cut out of pages).
    void addPair(const char *kind, const QString &originalPath, const QString &formattedPath,
                 const QString &label)
    {
        if (!m_chunk)
            m_chunk = std::make_unique<Chunk>();
        m_chunk->list += QLatin1String(kind) + QLatin1Char(' ') + originalPath +
                         QLatin1Char(' ') + formattedPath + QLatin1Char('\n');
        m_chunk->labels << label;
        if (m_chunk->labels.size() >= 400)
            launch();
    }
    // Waits for every answer. Originals acorn cannot read are counted (skipped) and pass
    // only where allowed (the corpus run takes every file, including a few broken ones).
    void finish()
    {
        launch();
        while (!m_running.isEmpty())
            collect();
    }
    int agree() const { return m_agree; }
    int judged() const { return m_judged; }
    QSet<QString> skippedOriginals() const { return m_skipped; }

private:
    struct Chunk
    {
        QTemporaryDir dir;
        QString list;
        QStringList labels;
        QStringList originals;
        QProcess process;
    };

    void launch()
    {
        if (!m_chunk || m_chunk->labels.isEmpty())
            return;
        while (m_running.size() >= 3)
            collect();
        const QString listPath = m_chunk->dir.filePath(QStringLiteral("list.txt"));
        if (!formatOracleWrite(listPath, m_chunk->list.toUtf8())) {
            m_failures.add("cannot write " + listPath.toStdString());
            m_chunk.reset();
            return;
        }
        m_chunk->process.start(
            QStringLiteral("node"),
            {QStringLiteral(VELMORA_SOURCE_DIR "/tests/tools/oracle/format-equivalence.cjs"),
             formatOracleNpm(), listPath});
        m_running.append(m_chunk.release());
    }

    void collect()
    {
        std::unique_ptr<Chunk> chunk(m_running.takeFirst());
        QProcess &p = chunk->process;
        const bool done = p.waitForFinished(1800000);
        if (!done || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            m_failures.add("format-equivalence.cjs: " + p.readAllStandardError().toStdString());
            return;
        }
        const QStringList answers =
            QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (answers.size() != chunk->labels.size()) {
            m_failures.add("format-equivalence.cjs gave " + std::to_string(answers.size()) +
                           " answers for " + std::to_string(chunk->labels.size()));
            return;
        }
        const QStringList lines = chunk->list.split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < answers.size(); ++i) {
            if (answers[i].startsWith(QLatin1String("skip"))) {
                m_skipped.insert(lines[i].section(QLatin1Char(' '), 1, 1));
                continue;
            }
            ++m_judged;
            if (answers[i] == QLatin1String("ok"))
                ++m_agree;
            else
                m_failures.add(chunk->labels[i].toStdString() + ": " + answers[i].toStdString());
        }
    }

    FormatOracleFailures &m_failures;
    std::unique_ptr<Chunk> m_chunk;
    QList<Chunk *> m_running;
    QSet<QString> m_skipped;
    int m_agree = 0;
    int m_judged = 0;
};

const char *const kFormatOracleScripts[] = {
    "jquery/dist/jquery.js",
    "lodash/lodash.js",
    "underscore/underscore.js",
    "bootstrap5/dist/js/bootstrap.js",
};

const char *const kFormatOracleSheets[] = {
    "bootstrap5/dist/css/bootstrap.css",
    "bulma/css/bulma.css",
    "font-awesome/css/font-awesome.css",
};

QStringList formatOracleListed(const char *const *names, size_t count)
{
    QStringList files;
    for (size_t i = 0; i < count; ++i)
        files << formatOracleNpm() + QStringLiteral("/node_modules/") + QLatin1String(names[i]);
    return files;
}

// The scripts to check: the few above, or every script of the corpora.
QStringList formatOracleScripts()
{
    if (!formatOracleWide())
        return formatOracleListed(kFormatOracleScripts, std::size(kFormatOracleScripts));
    return formatOracleCorpus({formatOracleNpm(), formatOracleWebTrees()},
                              {QStringLiteral("*.js"), QStringLiteral("*.mjs"),
                               QStringLiteral("*.cjs")});
}

QStringList formatOracleSheets()
{
    if (!formatOracleWide())
        return formatOracleListed(kFormatOracleSheets, std::size(kFormatOracleSheets));
    return formatOracleCorpus({formatOracleNpm(), formatOracleWebTrees()}, {QStringLiteral("*.css")});
}

// The formatter dialog's JavaScript options: every setting of its three switches, with the
// indent sizes of its list taken in turn (start picks the first).
QList<TJsBeautifyOptions> formatOracleJsOptionSets(int start)
{
    static const int sizes[] = {1, 2, 3, 4, 8};
    QList<TJsBeautifyOptions> sets;
    for (int switches = 0; switches < 8; ++switches) {
        TJsBeautifyOptions options;
        options.IndentSize = sizes[(start + switches) % 5];
        options.IndentChar = options.IndentSize == 1 ? '\t' : ' ';
        options.BracesOnOwnLine = switches & 1;
        options.PreserveEmptyLines = switches & 2;
        options.KeepArrayIndentation = switches & 4;
        sets << options;
    }
    return sets;
}

QString formatOracleJsLabel(const TJsBeautifyOptions &o)
{
    QString label = QStringLiteral("beautified, indent %1").arg(o.IndentSize);
    if (o.BracesOnOwnLine)
        label += QStringLiteral(", braces on own line");
    if (o.PreserveEmptyLines)
        label += QStringLiteral(", preserve empty lines");
    if (o.KeepArrayIndentation)
        label += QStringLiteral(", keep array indentation");
    return label;
}

// Minifies a script at every level and beautifies it with every option set, or with two of
// them (the index picks which) where not every set is wanted; the texts go to the batch, a
// failure of the minifier or an unstable beautifier to the failures.
void formatOracleScript(const QString &path, const QString &label, const QByteArray &text,
                        int index, bool everySet, FormatOracleBatch &batch,
                        FormatOracleFailures &failures)
{
    const std::string name = label.toStdString();
    for (int level = 1; level <= 3; ++level) {
        QString error;
        const QByteArray out = JsMinify(text, level, &error);
        if (!error.isEmpty())
            failures.add(name + " minified " + std::to_string(level) + ": " + error.toStdString());
        else
            batch.add("js", path, label + QStringLiteral(" minified %1").arg(level), out);
    }
    const QList<TJsBeautifyOptions> sets = formatOracleJsOptionSets(index);
    for (qsizetype i = 0; i < sets.size(); ++i) {
        if (!everySet && i / 2 != index % (sets.size() / 2))
            continue;
        const TJsBeautifyOptions &options = sets[i];
        const QString variant = formatOracleJsLabel(options);
        const QByteArray once = JsBeautify(text, options);
        batch.add("js", path, label + QLatin1Char(' ') + variant, once);
        if (JsBeautify(once, options) != once)
            failures.add(name + " " + variant.toStdString() + ": changes when beautified again");
    }
}

void formatOracleReport(const char *what, int files, const FormatOracleBatch &batch,
                        const FormatOracleFailures &failures)
{
    std::cout << what << ": " << files << " files (" << batch.skippedOriginals().size()
              << " acorn does not read, passed over), " << batch.agree() << " of "
              << batch.judged() << " formatted texts agree, " << failures.count()
              << " failures\n";
}

} // namespace

TEST(FormatterOracles, ScriptsKeepTheirMeaning)
{
    FormatOracleFailures failures;
    FormatOracleBatch batch(failures);
    const QStringList scripts = formatOracleScripts();
    ASSERT_FALSE(scripts.isEmpty()) << "run scripts/install-deps";
    int index = 0;
    for (const QString &path : scripts) {
        const QByteArray text = formatOracleReadFile(path);
        if (text.isEmpty()) {
            if (!formatOracleWide())
                failures.add(path.toStdString() + " is empty or missing");
            continue;
        }
        formatOracleScript(path, QDir(QStringLiteral(VELMORA_SOURCE_DIR)).relativeFilePath(path),
                           text, index++, formatOracleWide(), batch, failures);
    }
    batch.finish();
    if (!formatOracleWide()) {
        for (const QString &skipped : batch.skippedOriginals())
            failures.add(skipped.toStdString() + ": acorn does not read the original");
    }
    formatOracleReport("scripts", int(scripts.size()), batch, failures);
    EXPECT_EQ(failures.count(), 0);
}

namespace {

// Scripts of the semicolon-free check in the suite's run: classic scripts, module builds
// full of arrow functions, and two where the beautifier once lost a line break that
// ended a statement.
const char *const kFormatOracleSemicolonFreeScripts[] = {
    "jquery/dist/jquery.js",
    "underscore/underscore.js",
    "bootstrap5/dist/js/bootstrap.js",
    "idb/build/index.js",
    "ky/distribution/core/Ky.js",
    "lit-html/node/development/lit-html.js",
    "terser/lib/parse.js",
};

} // namespace

// The scripts written in a semicolon-free style: format-equivalence.cjs removes every
// semicolon that ends a statement where automatic semicolon insertion stands for it
// (checking that acorn reads the same tree), and the minified and beautified texts of
// that must keep acorn's tree and tokens as the originals' must.
TEST(FormatterOracles, SemicolonFreeScriptsKeepTheirMeaning)
{
    const QStringList scripts =
        formatOracleWide() ? formatOracleScripts()
                           : formatOracleListed(kFormatOracleSemicolonFreeScripts,
                                                std::size(kFormatOracleSemicolonFreeScripts));
    QTemporaryDir dir;
    QString list;
    for (qsizetype i = 0; i < scripts.size(); ++i)
        list += scripts[i] + QLatin1Char(' ') + dir.filePath(QStringLiteral("%1.js").arg(i)) +
                QLatin1Char('\n');
    const QString listPath = dir.filePath(QStringLiteral("list.txt"));
    ASSERT_TRUE(formatOracleWrite(listPath, list.toUtf8()));
    const auto r = testsupport::run(
        QStringLiteral("node"),
        {QStringLiteral(VELMORA_SOURCE_DIR "/tests/tools/oracle/format-equivalence.cjs"),
         formatOracleNpm(), QStringLiteral("--semicolon-free"), listPath},
        1800000);
    ASSERT_TRUE(r.finished && r.exitCode == 0) << r.err.toStdString();
    const QStringList answers =
        QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(answers.size(), scripts.size());

    FormatOracleFailures failures;
    FormatOracleBatch batch(failures);
    int removed = 0;
    int skipped = 0;
    for (qsizetype i = 0; i < scripts.size(); ++i) {
        const QString label =
            QDir(QStringLiteral(VELMORA_SOURCE_DIR)).relativeFilePath(scripts[i]) +
            QStringLiteral(" without semicolons");
        if (!answers[i].startsWith(QLatin1String("ok "))) {
            // The corpus run takes every file, a few broken or unreadable ones too.
            if (!formatOracleWide())
                failures.add(label.toStdString() + ": " + answers[i].toStdString());
            ++skipped;
            continue;
        }
        removed += answers[i].mid(3).toInt();
        const QString path = dir.filePath(QStringLiteral("%1.js").arg(i));
        formatOracleScript(path, label, formatOracleReadFile(path), int(i), formatOracleWide(),
                           batch, failures);
    }
    batch.finish();
    std::cout << "semicolon-free scripts: " << removed << " semicolons removed from "
              << scripts.size() - skipped << " files (" << skipped << " passed over); ";
    formatOracleReport("their formatted texts", int(scripts.size()) - skipped, batch, failures);
    EXPECT_GT(removed, 1000);
    EXPECT_EQ(failures.count(), 0);
}

namespace {

// Small scripts that once lost their meaning in a formatter, each a row: every level and
// every option set, judged by acorn like the corpus.
const char *const kFormatOracleScriptRows[] = {
    // Automatic semicolon insertion needs the break before the comment's line.
    "var c = make(\n  1\n)\n\n/* note */ var d = c;\n",
    "var c = make(\n  1\n)\n/* note */\nvar d = c;\n",
    "throw {\n  name: 'x'\n};\n",
    "function f() {\n  return {\n    a: 1\n  };\n}\n",
    "if (a) /x/.test(b) && f();\nwhile (a) /y/g.exec(b);\n",
    "x = 1..toString() + 1.5.toFixed() + 1 .valueOf() + 0x1.toString() + .5.toFixed();\n",
    "a = b < !--c;\nd = e-- > f;\n",
    "var util = _dereq_(\"util\")\nvar assert = _dereq_(\"assert\")\nvar x = [1]\n"
    "var y = 'a'\nvar z = {}\nvar w = x++\nvar v = y\n++z\n",
    "var a = [\n    [1, 2],\n      [3, 4]\n  ], b = [\n[5]\n];\nf([\n  1\n]);\n",
    // An arrow function's body ends an expression nothing can continue: the line break
    // after it ends the statement before "[", "(", a regular expression or an operator.
    "const h = x => { console.log(x) }\n[1, 2].forEach(h)\n",
    "var f = () => {}\n(console.log(g))\n",
    "const f = () => {}\n/a/g.test(\"a\")\n",
    "var f = async () => {\n  g()\n}\n!a\n~b\n+c\n-d\n`t`\n",
    "var o = {}\n[1]\nvar p = function () {}\n(2)\nq(r => {\n}\n, 3)\n",
    // Written without semicolons: a block after a declaration or an expression, and a
    // statement after an if's statement that ends with an operand.
    "let a\n{\n  a = 1\n}\nvar f = function () {}\n{\n  f()\n}\nx = [1]\n{\n}\n"
    "class B extends Object\n{\n}\nif (a)\n{\n  b()\n}\nelse\n{\n  c()\n}\n",
    "if (a) ++b\nc()\nwhile (d) e--\nf()\n",
    // A block on the line after a call or a parenthesised expression is a statement.
    "foo()\n{}\nx = f(1)\n{\n  y()\n}\nwhile (x) f()\n{}\nnew Foo()\n{}\n(1)\n{}\n"
    "if (a)\n{\n  b()\n}\nfunction f()\n{\n}\nvar o = {\n  m()\n  {}\n}\n",
    // A class field without a value ends at its line break, before a generator method
    // ("async" / "*h() {}" is no async generator) or a computed name.
    "class A {\n  x\n  *g() {}\n  async\n  *h() {}\n  get\n  *i() {}\n  static\n  async\n"
    "  *gen() {}\n  'k'\n  [k]() {}\n  [j]\n  *m() {}\n  y = a\n  * b\n}\n",
    // HTML-like comments: "<!--" anywhere and "-->" at a line's start, in a classic
    // script; a module reads the first line as code.
    "<!-- x\nconsole.log(1)\n",
    "x = 1\n--> y\nz()\n/* a\n*/ --> b\n",
    "a = b <!-- c\nd = e << !--f\n",
    "g = h < <!--i\n0\n",
};

} // namespace

TEST(FormatterOracles, KnownScriptRowsKeepTheirMeaning)
{
    QTemporaryDir dir;
    FormatOracleFailures failures;
    FormatOracleBatch batch(failures);
    int row = 0;
    for (const char *script : kFormatOracleScriptRows) {
        const QString path = dir.filePath(QStringLiteral("row%1.js").arg(row));
        ASSERT_TRUE(formatOracleWrite(path, script));
        formatOracleScript(path, QStringLiteral("row %1").arg(row), script, row, true, batch,
                           failures);
        ++row;
    }
    batch.finish();
    for (const QString &skipped : batch.skippedOriginals())
        failures.add(skipped.toStdString() + ": acorn does not read the original");
    EXPECT_EQ(failures.count(), 0);
}

namespace {

// Minifies a style sheet with every level and switch and beautifies it with both indent
// settings; the texts go to the batch, an unstable beautifier to the failures.
void formatOracleSheet(const QString &path, const QString &label, const QByteArray &text,
                       FormatOracleBatch &batch, FormatOracleFailures &failures)
{
    for (int level = 0; level <= 1; ++level) {
        for (int switches = 0; switches < 4; ++switches) {
            batch.add("css", path,
                      label + QStringLiteral(" minified %1/%2").arg(level).arg(switches),
                      CssMinify(text, level, switches & 1, switches & 2));
        }
    }
    for (const int indent : {1, 4}) {
        const char indentChar = indent == 1 ? '\t' : ' ';
        const QByteArray once = CssBeautify(text, indent, indentChar, 0);
        batch.add("css", path, label + QStringLiteral(" beautified %1").arg(indent), once);
        if (CssBeautify(once, indent, indentChar, 0) != once)
            failures.add(label.toStdString() + " changes when beautified again");
    }
}

} // namespace

TEST(FormatterOracles, StyleSheetsKeepTheirMeaning)
{
    FormatOracleFailures failures;
    FormatOracleBatch batch(failures);
    const QStringList sheets = formatOracleSheets();
    ASSERT_FALSE(sheets.isEmpty()) << "run scripts/install-deps";
    for (const QString &path : sheets) {
        const QString label = QDir(QStringLiteral(VELMORA_SOURCE_DIR)).relativeFilePath(path);
        const QByteArray text = formatOracleReadFile(path);
        if (text.isEmpty()) {
            if (!formatOracleWide())
                failures.add(path.toStdString() + " is empty or missing");
            continue;
        }
        formatOracleSheet(path, label, text, batch, failures);
    }
    batch.finish();
    for (const QString &skipped : batch.skippedOriginals())
        failures.add(skipped.toStdString() + ": css-tree does not read the original");
    formatOracleReport("style sheets", int(sheets.size()), batch, failures);
    EXPECT_EQ(failures.count(), 0);
}

namespace {

// Small style sheets that once lost their meaning in a formatter, or are today's CSS the
// formatters must carry through, each a row: every level, switch and indent, judged by
// css-tree like the corpus.
const char *const kFormatOracleSheetRows[] = {
    // A comment inside a compound selector: a blank there would make a descendant.
    ".r/* e */.s { color: red }\n.t /* f */.u, .v/* g */ .w{color:blue}\n",
    ".r/* e\n */.s, .t\n/* f */.u, .x { color: red/**/blue }\n",
    ".a { color: red; &:hover { color: blue } }\n",
    ":root { --a: {\"b\": 1}; --c: [x] { y } }\n",
    ".g { grid-template-columns: [a] 1fr [b]; grid-template-areas: \"x y\" }\n",
    "@font-face { font-family: f; src: url(f.woff); unicode-range: U+0000-00FF, U+4?? }\n",
    "@import url(x.css) screen and (orientation: landscape);\n.w { width: 1.2e3px }\n",
    "@namespace svg url(http://www.w3.org/2000/svg);\nsvg|a, *|* { color: red }\n",
    ".\\31 0 { color: red }\n",
    "@page :first { margin: 1in; @top-center { content: \"x\" } }\n",
};

} // namespace

TEST(FormatterOracles, KnownStyleSheetRowsKeepTheirMeaning)
{
    QTemporaryDir dir;
    FormatOracleFailures failures;
    FormatOracleBatch batch(failures);
    int row = 0;
    for (const char *sheet : kFormatOracleSheetRows) {
        const QString path = dir.filePath(QStringLiteral("row%1.css").arg(row));
        ASSERT_TRUE(formatOracleWrite(path, sheet));
        formatOracleSheet(path, QStringLiteral("row %1").arg(row), sheet, batch, failures);
        ++row;
    }
    batch.finish();
    EXPECT_EQ(batch.judged(), row * 10);
    EXPECT_EQ(failures.count(), 0);
}

namespace {

// The templates and pages of the web trees; in the corpus run also the pages of the npm
// corpus.
QStringList formatOracleHtmlFiles()
{
    QStringList files;
    for (const QString &path : formatOracleCorpus(
             {formatOracleWebTrees()},
             {QStringLiteral("*.html"), QStringLiteral("*.htm"), QStringLiteral("*.php")})) {
        if (!path.endsWith(QLatin1String(".php")) || path.contains(QLatin1String("/lib/tpl/")))
            files << path;
    }
    if (formatOracleWide()) {
        files << formatOracleCorpus({formatOracleNpm()},
                                    {QStringLiteral("*.html"), QStringLiteral("*.htm")});
    }
    return files;
}

QByteArrayList formatOraclePhpBlocks(const QByteArray &text)
{
    QByteArrayList blocks;
    qsizetype at = 0;
    while ((at = text.indexOf("<?", at)) >= 0) {
        if (text.mid(at, 5).toLower() == "<?xml") {
            at += 2;
            continue;
        }
        const qsizetype end = PhpBlockEnd(text, at);
        blocks << text.mid(at, end - at);
        at = end;
    }
    return blocks;
}

int formatOracleTidyErrors(const QString &path)
{
    const auto r = testsupport::run(QStringLiteral("tidy"),
                                    {QStringLiteral("-q"), QStringLiteral("-e"), path});
    EXPECT_TRUE(r.finished) << path.toStdString();
    return int(r.err.count("Error:"));
}

struct FormatOracleHtmlSet
{
    const char *name;
    int indent;
    int maxLength;
    bool html;
};

THtmlBeautifyOptions formatOracleHtmlOptions(const FormatOracleHtmlSet &set)
{
    THtmlBeautifyOptions options;
    options.IndentSize = set.indent;
    options.IndentChar = set.indent == 1 ? '\t' : ' ';
    options.MaxLineLength = set.maxLength;
    options.FormatHtml = set.html;
    return options;
}

// The HTML formatter's options, scripts and styles formatted too; the corpus run adds the
// extremes of "Max char" and the embedded-only mode.
QList<FormatOracleHtmlSet> formatOracleHtmlSets()
{
    QList<FormatOracleHtmlSet> sets = {{"tab", 1, 200, true}, {"two-spaces", 2, 60, true}};
    if (formatOracleWide())
        sets += {{"four-spaces-max-0", 4, 0, true}, {"eight-spaces-embedded", 8, 4000, false}};
    return sets;
}

} // namespace

TEST(FormatterOracles, HtmlPagesKeepTheirMeaning)
{
    const QStringList files = formatOracleHtmlFiles();
    ASSERT_GT(files.size(), 50) << "run scripts/unpack-web-trees";
    FormatOracleFailures failures;
    FormatOracleBatch scripts(failures);
    QTemporaryDir dir;
    QString list;
    QStringList labels;
    int n = 0;
    for (const QString &path : files) {
        const QByteArray text = formatOracleReadFile(path);
        const QString original = dir.filePath(QStringLiteral("%1.orig").arg(n));
        ASSERT_TRUE(formatOracleWrite(original, text));
        THtmlBeautifyOptions off;
        off.FormatHtml = false;
        if (HtmlBeautify(text, off) != text)
            failures.add(path.toStdString() + " changes with every switch off");
        const int tidyBefore = formatOracleTidyErrors(original);
        for (const FormatOracleHtmlSet &set : formatOracleHtmlSets()) {
            THtmlBeautifyOptions options = formatOracleHtmlOptions(set);
            options.FormatJavaScript = true;
            options.FormatCss = true;
            const QByteArray once = HtmlBeautify(text, options);
            const std::string label = path.toStdString() + " " + set.name;
            if (HtmlBeautify(once, options) != once)
                failures.add(label + " changes when beautified again");
            if (formatOraclePhpBlocks(once) != formatOraclePhpBlocks(text))
                failures.add(label + ": a PHP block changed");
            const QString out = dir.filePath(QStringLiteral("%1.%2").arg(n).arg(set.name));
            ASSERT_TRUE(formatOracleWrite(out, once));
            if (set.indent == 1 && formatOracleTidyErrors(out) > tidyBefore)
                failures.add(label + ": tidy finds more errors");
            const QString folder = dir.filePath(QStringLiteral("%1.%2.blocks").arg(n).arg(set.name));
            ASSERT_TRUE(QDir().mkpath(folder));
            list += original + QLatin1Char(' ') + out + QLatin1Char(' ') + folder + QLatin1Char('\n');
            labels << QString::fromStdString(label);
        }
        ++n;
    }
    const QString listPath = dir.filePath(QStringLiteral("list.txt"));
    ASSERT_TRUE(formatOracleWrite(listPath, list.toUtf8()));
    const auto r = testsupport::run(
        QStringLiteral("python3"),
        {QStringLiteral(VELMORA_SOURCE_DIR "/tests/tools/oracle/html-equivalence.py"), listPath},
        1800000);
    ASSERT_TRUE(r.finished && r.exitCode == 0) << r.err.toStdString();
    const int agree = failures.judge(
        QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts), labels);
    // The scripts and styles of the pages, as html-equivalence.py cut them out.
    for (const QByteArray &line : r.err.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() == 3) {
            scripts.addPair(f[0].constData(), QString::fromUtf8(f[1]), QString::fromUtf8(f[2]),
                            QString::fromUtf8(f[1]));
        }
    }
    scripts.finish();
    std::cout << "pages: " << files.size() << " files, " << agree << " of " << labels.size()
              << " formatted pages read the same; their scripts and styles: " << scripts.agree()
              << " of " << scripts.judged() << " agree (" << scripts.skippedOriginals().size()
              << " passed over: no script or style sheet)\n";
    EXPECT_EQ(failures.count(), 0);
}

namespace {

// Judges pairs of pages ("<original> <formatted>" lines) by html-rendered.py; the number
// of pairs that agree. Raw: scripts and styles keep their bytes too (they were not
// formatted).
int formatOracleRendered(const QString &folder, const QString &list, const QStringList &labels,
                         FormatOracleFailures &failures, bool raw = true)
{
    const QString listPath = folder + QStringLiteral("/list.txt");
    if (!formatOracleWrite(listPath, list.toUtf8())) {
        failures.add("cannot write " + listPath.toStdString());
        return 0;
    }
    // html5lib is Debian's python3-html5lib, installed for the system's Python.
    QStringList arguments = {
        QStringLiteral(VELMORA_SOURCE_DIR "/tests/tools/oracle/html-rendered.py")};
    if (raw)
        arguments << QStringLiteral("--raw");
    const auto r =
        testsupport::run(QStringLiteral("/usr/bin/python3"), arguments << listPath, 1800000);
    if (!r.finished || r.exitCode != 0) {
        failures.add("html-rendered.py: " + r.err.toStdString());
        return 0;
    }
    return failures.judge(QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                          labels);
}

// Small pages that once changed in the beautifier, each a row: every option set.
const char *const kFormatOraclePageRows[] = {
    "<div><p title=\"first line\nsecond line\">x</p>\n<input value=\"a\n  b\" "
    "data-x='c\n\td' style=\"color: red;\n  margin: 0\"></div>\n",
    "<p><a href=\"x\">link\n  <span title=\"t\n  u\">y</span> text\n</a></p>\n",
    // The content of xmp is text; after "<!--" a "<script" in a script makes the next
    // "</script>" part of the script, and the page after it too.
    "<div><xmp>\n  <b>x</b>\n     y</xmp><p>z  w</p></div>\n",
    "<div><script>var s = \"<!--\"; var t = \"<script>\";</script><p>after</p></div>\n",
    "<div><script><!-- s = \"<script>\"; </script> --> f(1)</script><p>after</p>\n"
    "<script>\nif(a){b()}\n</script ><style>a{b:c}</style ><p>q</p></div>\n",
};

} // namespace

TEST(FormatterOracles, KnownPageRowsRenderTheSame)
{
    QTemporaryDir dir;
    FormatOracleFailures failures;
    QString list;
    QStringList labels;
    const QList<FormatOracleHtmlSet> sets = {{"tab", 1, 200, true},
                                             {"two-spaces", 2, 60, true},
                                             {"four-spaces-max-0", 4, 0, true},
                                             {"eight-spaces-embedded", 8, 4000, false}};
    // Each set as it is, and with scripts and styles formatted.
    QString embeddedList;
    QStringList embeddedLabels;
    int row = 0;
    for (const char *page : kFormatOraclePageRows) {
        const QString original = dir.filePath(QStringLiteral("%1.orig").arg(row));
        ASSERT_TRUE(formatOracleWrite(original, page));
        for (const FormatOracleHtmlSet &set : sets) {
            THtmlBeautifyOptions options = formatOracleHtmlOptions(set);
            for (const bool embedded : {false, true}) {
                options.FormatJavaScript = embedded;
                options.FormatCss = embedded;
                const QString name =
                    QLatin1String(set.name) + (embedded ? QStringLiteral("-embedded") : QString());
                const QString out = dir.filePath(QStringLiteral("%1.%2").arg(row).arg(name));
                const QByteArray once = HtmlBeautify(page, options);
                ASSERT_TRUE(formatOracleWrite(out, once));
                const QString label = QStringLiteral("row %1 %2").arg(row).arg(name);
                if (HtmlBeautify(once, options) != once)
                    failures.add(label.toStdString() + " changes when beautified again");
                (embedded ? embeddedList : list) +=
                    original + QLatin1Char(' ') + out + QLatin1Char('\n');
                (embedded ? embeddedLabels : labels) << label;
            }
        }
        ++row;
    }
    EXPECT_EQ(formatOracleRendered(dir.path(), list, labels, failures), labels.size());
    const QString embedded = dir.filePath(QStringLiteral("embedded"));
    ASSERT_TRUE(QDir().mkpath(embedded));
    EXPECT_EQ(formatOracleRendered(embedded, embeddedList, embeddedLabels, failures, false),
              embeddedLabels.size());
    EXPECT_EQ(failures.count(), 0);
}

// The text a browser renders (html5lib's reading, white space collapsed as
// "white-space: normal" does) and the tree html5lib builds (elements, attribute values byte
// for byte, text and comments with white space collapsed) are the same after beautifying;
// pre and textarea keep their bytes, scripts and styles too when they are not formatted,
// and a second run changes nothing. The pages and templates of the web trees, every
// "Max char" setting of the sets above.
TEST(FormatterOracles, HtmlPagesRenderTheSameText)
{
    const QStringList files = formatOracleHtmlFiles();
    ASSERT_GT(files.size(), 50) << "run scripts/unpack-web-trees";
    FormatOracleFailures failures;
    QTemporaryDir dir;
    QString list;
    QStringList labels;
    const QList<FormatOracleHtmlSet> sets = formatOracleHtmlSets();
    int n = 0;
    for (const QString &path : files) {
        const QByteArray text = formatOracleReadFile(path);
        const FormatOracleHtmlSet &set = sets[n % sets.size()];
        const THtmlBeautifyOptions options = formatOracleHtmlOptions(set);
        const QByteArray once = HtmlBeautify(text, options);
        if (HtmlBeautify(once, options) != once)
            failures.add(path.toStdString() + " changes when beautified again");
        const QString original = dir.filePath(QStringLiteral("%1.orig").arg(n));
        const QString formatted = dir.filePath(QStringLiteral("%1.out").arg(n));
        ASSERT_TRUE(formatOracleWrite(original, text));
        ASSERT_TRUE(formatOracleWrite(formatted, once));
        list += original + QLatin1Char(' ') + formatted + QLatin1Char('\n');
        labels << path + QLatin1Char(' ') + QLatin1String(set.name);
        ++n;
    }
    const int agree = formatOracleRendered(dir.path(), list, labels, failures);
    std::cout << "rendered text and html5lib tree: " << agree << " of " << labels.size()
              << " pages agree\n";
    EXPECT_EQ(failures.count(), 0);
}
