// The minifiers and beautifiers against independent parsers, over the scripts and style
// sheets of jquery, lodash, underscore, bootstrap 5, bulma and font-awesome (npm packages
// installed by scripts/deps/40-npm-oracles.sh): acorn reads the same tokens and the same
// syntax tree from every minified and beautified script, css-tree generates the same
// style sheet from every minified and beautified one, and beautifying a beautifier's
// output again changes nothing. The HTML beautifier over the templates and pages of
// Debian's dokuwiki and roundcube-core packages (scripts/unpack-web-trees): Python's
// html.parser reads the same tags, attributes and text, the scripts and styles inside pass
// the checks above, PHP blocks stay byte for byte, tidy finds no more errors, and with
// every switch off the text is unchanged.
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
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace {

QString formatOracleNpm()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/build/npm");
}

QByteArray formatOracleRead(const QString &relative)
{
    QFile file(formatOracleNpm() + QStringLiteral("/node_modules/") + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return FormatterText::NormalizeLineBreaks(file.readAll());
}

// Pairs of an original and a formatted text, written out and judged by one node run.
class FormatOracleBatch
{
public:
    void add(const char *kind, const QString &name, const QString &original, const QString &variant,
             const QByteArray &formatted)
    {
        const QString formattedPath =
            m_dir.filePath(QString::number(m_labels.size()) + QStringLiteral(".out"));
        QFile out(formattedPath);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(formatted);
        out.close();
        m_list += QLatin1String(kind) + QLatin1Char(' ') + original + QLatin1Char(' ') +
                  formattedPath + QLatin1Char('\n');
        m_labels << name + QStringLiteral(" ") + variant;
    }
    // Adds the script and style pairs that html-equivalence.py wrote ("js <a> <b>" lines).
    void addListed(const QByteArray &lines)
    {
        for (const QByteArray &line : lines.split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() != 3)
                continue;
            m_list += QString::fromUtf8(line) + QLatin1Char('\n');
            m_labels << QString::fromUtf8(f[1]);
        }
    }
    QString folder() const { return m_dir.path(); }
    void check()
    {
        const QString listPath = m_dir.filePath(QStringLiteral("list.txt"));
        QFile list(listPath);
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        list.write(m_list.toUtf8());
        list.close();
        if (m_labels.isEmpty())
            return;
        const auto r = testsupport::run(
            QStringLiteral("node"),
            {QStringLiteral(VELMORA_SOURCE_DIR "/tests/tools/oracle/format-equivalence.cjs"),
             formatOracleNpm(), listPath},
            600000);
        ASSERT_TRUE(r.finished && r.exitCode == 0) << r.err.toStdString();
        const QStringList answers =
            QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(answers.size(), m_labels.size());
        int agree = 0;
        for (qsizetype i = 0; i < answers.size(); ++i) {
            EXPECT_EQ(answers[i].toStdString(), "ok") << m_labels[i].toStdString();
            agree += answers[i] == QLatin1String("ok");
        }
        std::cout << "formatted texts: " << agree << " of " << answers.size() << " agree\n";
    }

private:
    QTemporaryDir m_dir;
    QString m_list;
    QStringList m_labels;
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

struct FormatOracleJsOptions
{
    const char *name;
    int indentSize;
    bool preserveEmptyLines;
    bool bracesOnOwnLine;
    bool keepArrayIndentation;
};

const FormatOracleJsOptions kFormatOracleJsOptions[] = {
    {"tab", 1, false, false, false},
    {"two-braces", 2, false, true, false},
    {"keep-arrays-preserve", 4, true, false, true},
};

} // namespace

namespace {

// The scripts to check: the few above, or with VELMORA_WIDE_ORACLES set (as
// scripts/formatter-oracles does) every script of the npm corpus under 400 kB that
// is not already minified.
QStringList formatOracleScripts(bool *wide)
{
    QStringList scripts;
    *wide = qEnvironmentVariableIsSet("VELMORA_WIDE_ORACLES");
    if (!*wide) {
        for (const char *script : kFormatOracleScripts)
            scripts << QLatin1String(script);
        return scripts;
    }
    const QString root = formatOracleNpm() + QStringLiteral("/node_modules/");
    QDirIterator it(root,
                    {QStringLiteral("*.js"), QStringLiteral("*.mjs"), QStringLiteral("*.cjs")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QLatin1String(".min.")) && it.fileInfo().size() < 400000)
            scripts << path.mid(root.size());
    }
    scripts.sort();
    return scripts;
}

// The style sheets to check: the few above, or in the wide run every sheet of the npm
// corpus under 400 kB that is not already minified.
QStringList formatOracleSheets()
{
    QStringList sheets;
    if (!qEnvironmentVariableIsSet("VELMORA_WIDE_ORACLES")) {
        for (const char *sheet : kFormatOracleSheets)
            sheets << QLatin1String(sheet);
        return sheets;
    }
    const QString root = formatOracleNpm() + QStringLiteral("/node_modules/");
    QDirIterator it(root, {QStringLiteral("*.css")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QLatin1String(".min.")) && it.fileInfo().size() < 400000)
            sheets << path.mid(root.size());
    }
    sheets.sort();
    return sheets;
}

} // namespace

TEST(FormatterOracles, ScriptsKeepTheirMeaning)
{
    FormatOracleBatch batch;
    bool wide = false;
    for (const QString &name : formatOracleScripts(&wide)) {
        const std::string script = name.toStdString();
        const QString path = formatOracleNpm() + QStringLiteral("/node_modules/") + name;
        const QByteArray text = formatOracleRead(name);
        if (wide && text.isEmpty())
            continue;
        ASSERT_FALSE(text.isEmpty()) << script;
        // Level 3 drops line breaks the language may need; the wide run checks the
        // levels that keep meaning.
        for (int level = 1; level <= (wide ? 2 : 3); ++level) {
            QString error;
            const QByteArray out = JsMinify(text, level, &error);
            EXPECT_TRUE(error.isEmpty()) << script << ": " << error.toStdString();
            batch.add("js", name, path, QStringLiteral("minified %1").arg(level), out);
        }
        for (const FormatOracleJsOptions &o : kFormatOracleJsOptions) {
            TJsBeautifyOptions options;
            options.IndentSize = o.indentSize;
            options.IndentChar = o.indentSize == 1 ? '\t' : ' ';
            options.PreserveEmptyLines = o.preserveEmptyLines;
            options.BracesOnOwnLine = o.bracesOnOwnLine;
            options.KeepArrayIndentation = o.keepArrayIndentation;
            const QByteArray once = JsBeautify(text, options);
            batch.add("js", name, path, QStringLiteral("beautified ") + QLatin1String(o.name),
                      once);
            EXPECT_TRUE(JsBeautify(once, options) == once)
                << script << " beautified again with " << o.name;
        }
    }
    batch.check();
}

TEST(FormatterOracles, StyleSheetsKeepTheirMeaning)
{
    FormatOracleBatch batch;
    for (const QString &name : formatOracleSheets()) {
        const std::string sheet = name.toStdString();
        const QString path = formatOracleNpm() + QStringLiteral("/node_modules/") + name;
        const QByteArray text = formatOracleRead(name);
        ASSERT_FALSE(text.isEmpty()) << sheet;
        for (int level = 0; level <= 1; ++level) {
            for (int switches = 0; switches < 4; ++switches) {
                batch.add("css", name, path,
                          QStringLiteral("minified %1/%2").arg(level).arg(switches),
                          CssMinify(text, level, switches & 1, switches & 2));
            }
        }
        for (const int indent : {1, 4}) {
            const char indentChar = indent == 1 ? '\t' : ' ';
            const QByteArray once = CssBeautify(text, indent, indentChar, 0);
            batch.add("css", name, path, QStringLiteral("beautified %1").arg(indent), once);
            EXPECT_TRUE(CssBeautify(once, indent, indentChar, 0) == once)
                << sheet << " beautified again";
        }
    }
    batch.check();
}

namespace {

QStringList formatOracleHtmlFiles()
{
    QStringList files;
    const QString root = QStringLiteral(VELMORA_SOURCE_DIR "/build/webtrees/");
    for (const char *tree : {"roundcube-core", "dokuwiki"}) {
        QDirIterator it(root + QLatin1String(tree),
                        {QStringLiteral("*.html"), QStringLiteral("*.php")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1String(".html")) || path.contains(QLatin1String("/lib/tpl/")))
                files << path;
        }
    }
    files.sort();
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

} // namespace

TEST(FormatterOracles, HtmlPagesKeepTheirMeaning)
{
    const QStringList files = formatOracleHtmlFiles();
    ASSERT_GT(files.size(), 50) << "run scripts/unpack-web-trees";
    FormatOracleBatch scripts;
    QTemporaryDir dir;
    QString list;
    QStringList labels;
    struct
    {
        const char *name;
        int indent;
        int maxLength;
        bool html;
    } sets[] = {{"tab", 1, 200, true}, {"two-spaces", 2, 60, true}};
    int n = 0;
    for (const QString &path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = FormatterText::NormalizeLineBreaks(file.readAll());
        const QString original = dir.filePath(QStringLiteral("%1.orig").arg(n));
        QFile o(original);
        ASSERT_TRUE(o.open(QIODevice::WriteOnly));
        o.write(text);
        o.close();
        THtmlBeautifyOptions off;
        off.FormatHtml = false;
        EXPECT_TRUE(HtmlBeautify(text, off) == text) << path.toStdString() << " switches off";
        const int tidyBefore = formatOracleTidyErrors(original);
        for (const auto &set : sets) {
            THtmlBeautifyOptions options;
            options.IndentSize = set.indent;
            options.IndentChar = set.indent == 1 ? '\t' : ' ';
            options.MaxLineLength = set.maxLength;
            options.FormatHtml = set.html;
            options.FormatJavaScript = true;
            options.FormatCss = true;
            const QByteArray once = HtmlBeautify(text, options);
            const std::string label = path.toStdString() + " " + set.name;
            EXPECT_TRUE(HtmlBeautify(once, options) == once) << label << " beautified again";
            EXPECT_EQ(formatOraclePhpBlocks(once), formatOraclePhpBlocks(text)) << label;
            const QString out = dir.filePath(QStringLiteral("%1.%2").arg(n).arg(set.name));
            QFile w(out);
            ASSERT_TRUE(w.open(QIODevice::WriteOnly));
            w.write(once);
            w.close();
            if (set.indent == 1) {
                EXPECT_LE(formatOracleTidyErrors(out), tidyBefore) << label;
            }
            list += original + QLatin1Char(' ') + out + QLatin1Char(' ') + scripts.folder() +
                    QLatin1Char('\n');
            labels << QString::fromStdString(label);
        }
        ++n;
    }
    const QString listPath = dir.filePath(QStringLiteral("list.txt"));
    QFile l(listPath);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.write(list.toUtf8());
    l.close();
    const auto r = testsupport::run(
        QStringLiteral("python3"),
        {QStringLiteral(VELMORA_SOURCE_DIR "/tests/tools/oracle/html-equivalence.py"), listPath},
        600000);
    ASSERT_TRUE(r.finished && r.exitCode == 0) << r.err.toStdString();
    const QStringList answers =
        QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(answers.size(), labels.size());
    for (qsizetype i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i].toStdString(), "ok") << labels[i].toStdString();
    scripts.addListed(r.err);
    scripts.check();
}

// The text a browser renders (html5lib's reading, white space collapsed as
// "white-space: normal" does) is the same after beautifying, pre and textarea keep their
// bytes, scripts and styles too when they are not formatted, and a second run changes
// nothing. The pages and templates of the web trees.
TEST(FormatterOracles, HtmlPagesRenderTheSameText)
{
    const QStringList files = formatOracleHtmlFiles();
    ASSERT_GT(files.size(), 50) << "run scripts/unpack-web-trees";
    QTemporaryDir dir;
    QString list;
    QStringList labels;
    int n = 0;
    for (const QString &path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray text = FormatterText::NormalizeLineBreaks(file.readAll());
        THtmlBeautifyOptions options;
        options.MaxLineLength = n % 2 ? 60 : 200;
        const QByteArray once = HtmlBeautify(text, options);
        EXPECT_TRUE(HtmlBeautify(once, options) == once) << path.toStdString() << " again";
        const QString original = dir.filePath(QStringLiteral("%1.orig").arg(n));
        const QString formatted = dir.filePath(QStringLiteral("%1.out").arg(n));
        for (const auto &[name, bytes] : {std::pair{original, text}, std::pair{formatted, once}}) {
            QFile w(name);
            ASSERT_TRUE(w.open(QIODevice::WriteOnly));
            w.write(bytes);
        }
        list += original + QLatin1Char(' ') + formatted + QLatin1Char('\n');
        labels << path;
        ++n;
    }
    const QString listPath = dir.filePath(QStringLiteral("list.txt"));
    QFile l(listPath);
    ASSERT_TRUE(l.open(QIODevice::WriteOnly));
    l.write(list.toUtf8());
    l.close();
    // html5lib is Debian's python3-html5lib, installed for the system's Python.
    const auto r =
        testsupport::run(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral(VELMORA_SOURCE_DIR "/tests/tools/oracle/html-rendered.py"),
                          QStringLiteral("--raw"), listPath},
                         600000);
    ASSERT_TRUE(r.finished && r.exitCode == 0) << r.err.toStdString();
    const QStringList answers =
        QString::fromUtf8(r.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(answers.size(), labels.size());
    int agree = 0;
    for (qsizetype i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i].toStdString(), "ok") << labels[i].toStdString();
        agree += answers[i] == QLatin1String("ok");
    }
    std::cout << "rendered text: " << agree << " of " << labels.size() << " pages agree\n";
}
