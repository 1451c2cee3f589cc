#include "authoring/codecommandtext.h"
#include "authoring/insertcommandtables.h"

#include "tests/codeinsight/qtprint.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// What the insert commands write, checked by the programs that read it: php, PHP's
// tokenizer, acorn, css-tree, tidy, xmllint, the XML catalogs and Smarty 4.
namespace {

using LiveText = TCodeCommandText;

const QString OracleDir = QStringLiteral(VELMORA_SOURCE_DIR "/tests/authoring/oracle/");
const QString NpmFolder = QStringLiteral(VELMORA_SOURCE_DIR "/build/npm");

TInsertContext liveContext(bool xhtml = false)
{
    TInsertContext c;
    c.Indentation = QStringLiteral("    ");
    c.Xhtml = xhtml;
    return c;
}

const TInsertCommand *tableRow(const char *name)
{
    for (const TInsertCommandTable *table : InsertCommandTables::All())
        for (const TInsertCommand &r : *table)
            if (QByteArray(r.Name) == name)
                return &r;
    return nullptr;
}

// The row's text around fill, as the command writes it around a selection.
QString writtenText(const TInsertCommand &r, const QString &fill, bool xhtml = false)
{
    const TInsertContext c = liveContext(xhtml);
    const QString open = ExpandInsertText(r.Open, c);
    const QString close = ExpandInsertText(r.Close, c);
    return r.Way == TInsertWay::Wrap ? open + fill + close : open;
}

// One output line per source, "ok" or "error ..." (the oracle scripts' form).
QStringList oracleLines(const testsupport::ProcessResult &r)
{
    EXPECT_TRUE(r.finished && r.exitCode == 0) << r.err.toStdString();
    return QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
}

QStringList nodeParse(const char *mode, const QStringList &sources)
{
    const QByteArray input = QJsonDocument(QJsonArray::fromStringList(sources)).toJson();
    return oracleLines(testsupport::run(
        "node", {OracleDir + "parse.cjs", QLatin1String(mode), NpmFolder}, 30000, input));
}

struct TLiveRun
{
    int exitCode = -1;
    QString output; // standard output, then standard error
};

// Runs program once per argument list, a few at a time, in the list's order.
QList<TLiveRun> runEach(const QString &program, const QList<QStringList> &argumentLists)
{
    QList<TLiveRun> results(argumentLists.size());
    constexpr int kBatch = 8;
    for (int from = 0; from < argumentLists.size(); from += kBatch) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (int i = from; i < std::min<int>(from + kBatch, argumentLists.size()); ++i) {
            running.push_back(std::make_unique<QProcess>());
            running.back()->start(program, argumentLists[i]);
        }
        for (std::size_t k = 0; k < running.size(); ++k) {
            QProcess &p = *running[k];
            EXPECT_TRUE(p.waitForFinished(testsupport::scaled(60000))) << program.toStdString();
            results[from + int(k)] = {
                p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
                QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
        }
    }
    return results;
}

// Each argument list is options followed by one file: all files go to one run
// first, and only when that one reports anything does each file get a run of its
// own, to tell which.
QList<TLiveRun> runEachUnlessAllPass(const QString &program,
                                     const QList<QStringList> &argumentLists, int options)
{
    QStringList together = argumentLists.value(0).mid(0, options);
    for (const QStringList &arguments : argumentLists)
        together += arguments.mid(options);
    const QList<TLiveRun> all = runEach(program, {together});
    if (all.value(0).exitCode == 0 && all.value(0).output.trimmed().isEmpty())
        return QList<TLiveRun>(argumentLists.size(), TLiveRun{0, {}});
    return runEach(program, argumentLists);
}

// php -l on each code as a file of its own: empty where it passes. The codes are
// linted together first (each PHP one in a block of its own, declarations
// included), one by one only to tell which fails.
QStringList phpLint(const QStringList &codes)
{
    QTemporaryDir dir;
    auto lint = [&dir](const QStringList &files) {
        QList<QStringList> arguments;
        for (int i = 0; i < files.size(); ++i) {
            const QString path = dir.filePath(QStringLiteral("lint%1.php").arg(i));
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(files[i].toUtf8());
            f.close();
            arguments << QStringList{"-n", "-l", path};
        }
        QStringList reports;
        for (const TLiveRun &r : runEach("php", arguments))
            reports << (r.exitCode == 0 ? QString() : r.output);
        return reports;
    };
    const QString opening = QStringLiteral("<?php\n");
    QString together = opening;
    QString rest;
    for (const QString &code : codes) {
        if (code.startsWith(opening) && !code.contains(QLatin1String("?>")))
            together += "if (false) {\n" + code.mid(opening.size()) + "\n}\n";
        else
            rest += code + "\n";
    }
    if (lint({together + "?>\n" + rest}).value(0).isEmpty())
        return QStringList(codes.size(), QString());
    return lint(codes);
}

} // namespace

// The PHP skeletons with their blanks filled in: each a valid PHP file.
TEST(InsertCommandsLive, PhpSkeletonsPassPhpLint)
{
    // What the user types into each skeleton: the selection, then fixed blanks.
    const QMap<QString, QString> fills = {
        {"itemPHPCS_1", "$a"},
        {"itemPHPCS_2", "$a"},
        {"itemPHPCS_4", "$a"},
        {"itemPHPCS_5", "$a"},
        {"itemPHPCS_6", "$a++;"},
        {"itemPHPCS_7", "$i = 0; $i < 2; $i++"},
        {"itemPHPCS_8", "$list as $item"},
        {"itemPHPCS_11", "$a"},
        {"itemPHPCS_12", "ticks=1"},
        {"itemPHPCS_12B", "ticks=1"},
        {"btn_item_php_includefile", "x.php"},
        {"btn_item_php_includefileonce", "x.php"},
        {"btn_item_php_requirefile", "x.php"},
        {"btn_item_php_requirefileonce", "x.php"},
        {"ItemPHPClass", "Foo"},
        {"ItemPHPFunction", "foo"},
        {"btn_item_php_variable", "a"},
    };
    const QList<QPair<QString, QString>> blanks = {{"case :", "case 1:"},
                                                   {"elseif ()", "elseif ($b)"},
                                                   {"while ();", "while ($a);"},
                                                   {"return();", "return(1);"}};
    QStringList names;
    QStringList codes;
    for (const TInsertCommand &r : InsertCommandTables::PhpCode()) {
        const QString name = QLatin1String(r.Name);
        const QString menu = QLatin1String(r.Menu);
        QString code;
        if (fills.contains(name)) {
            code = writtenText(r, fills.value(name));
            for (const auto &[blank, filled] : blanks)
                code.replace(blank, filled);
        } else if (menu == "PHP|Statements") {
            // break, continue, return: inside a loop in a function.
            code = "function f() { while (true) { " + writtenText(r, {}) + " } }";
            for (const auto &[blank, filled] : blanks)
                code.replace(blank, filled);
        } else if (menu == "PHP|Server Variables") {
            code = "echo " + writtenText(r, {}) + ";";
        } else {
            continue;
        }
        names << QLatin1String(r.Name);
        codes << "<?php\n" + code + "\n";
    }
    EXPECT_EQ(codes.size(), 54);
    // The script tags around a statement.
    names << "ItemPHPInsertPHP";
    codes << writtenText(*tableRow("ItemPHPInsertPHP"), "echo 1;");
    const QStringList reports = phpLint(codes);
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(reports[i], QString())
            << names[i].toStdString() << ": " << codes[i].toStdString();
}

// Every Convert form: valid PHP, and running the statement prints the line back
// (followed by the escaped control character where the form adds one).
TEST(InsertCommandsLive, ConvertedLinesPrintTheOriginal)
{
    const QString line = QString::fromUtf8("<a href=\"$x\" title='it\\'s'>λ {$y} \\n</a>");
    QStringList names;
    QStringList codes;
    QStringList expected;
    for (const TInsertCommand &r : InsertCommandTables::PhpCode()) {
        if (!QByteArray(r.Name).startsWith("btnConvertToPHP"))
            continue;
        const LiveText::TConvertForm form =
            LiveText::ConvertFormOf(QString::fromUtf8(r.Open), QString::fromUtf8(r.Close));
        const QString statement = LiveText::ConvertLines("  " + line, form, "  ", {}, "\n");
        // The bare literals become statements of their own.
        codes << (form.Prefix.isEmpty()
                      ? "echo " + statement + (form.Terminator.isEmpty() ? ";" : "")
                      : statement);
        names << QLatin1String(r.Name);
        // Single quotes keep an escape's two characters as they stand.
        expected << line + (form.Quote == '\''         ? form.LineEscape
                            : form.LineEscape == "\\n" ? "\n"
                            : form.LineEscape == "\\r" ? "\r"
                            : form.LineEscape == "\\t" ? "\t"
                                                       : "");
    }
    // Escaped selections inside their quotes are PHP strings too.
    const QString text = QStringLiteral("say \"hi\" and \\\"ok\\\" it's");
    QStringList literals;
    for (const char quote : {'"', '\''})
        literals << "<?php\necho " + LiveText::EscapeQuotes(text, QLatin1Char(quote), true) + ";\n";
    QStringList files = literals;
    for (const QString &code : codes)
        files << "<?php\n" + code + "\n";
    const QStringList lint = phpLint(files);
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(lint[i], QString()) << files[i].toStdString();
    // One run prints every statement's text, each followed by a record separator.
    QString program;
    for (const QString &code : codes)
        program += code + " echo \"\\x1e\";\n";
    const testsupport::ProcessResult run = testsupport::run("php", {"-n", "-r", program});
    const QStringList printed = QString::fromUtf8(run.out).split(QChar(0x1e));
    ASSERT_EQ(printed.size(), codes.size() + 1) << run.err.toStdString();
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(printed[i], expected[i])
            << names[i].toStdString() << ": " << codes[i].toStdString();
}

// The comment commands' text reads as comment tokens to PHP's own tokenizer.
TEST(InsertCommandsLive, CommentsAreCommentTokens)
{
    const QString lines = QStringLiteral("$a = 1; // one\n\n$b = \"*/\";");
    const QStringList comments = {
        LiveText::LineComment(lines, "//", "\n"),
        LiveText::LineComment(lines, "#", "\n"),
        LiveText::BlockComment("$a = 1;\n\n$b = 2;", "  ", "/**", " * ", " */", "\n"),
        LiveText::BlockComment("$a = 1;", "", "/*", " ", " */", "\n"),
        LiveText::DocBlock("$a = 1;\n$b = 2;", "\n"),
    };
    const QString script = QStringLiteral(
        "$t = token_get_all(stream_get_contents(STDIN));"
        "foreach ($t as $k) { if (is_array($k) && $k[0] != T_OPEN_TAG && $k[0] != T_WHITESPACE)"
        " echo token_name($k[0]), \"\\n\"; elseif (!is_array($k)) echo $k, \"\\n\"; }");
    for (const QString &comment : comments) {
        const testsupport::ProcessResult r =
            testsupport::run("php", {"-n", "-d", "extension=tokenizer", "-r", script}, 30000,
                             ("<?php\n" + comment).toUtf8());
        const QStringList kinds = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
        EXPECT_FALSE(kinds.isEmpty());
        for (const QString &kind : kinds)
            EXPECT_TRUE(kind == "T_COMMENT" || kind == "T_DOC_COMMENT")
                << kind.toStdString() << " in " << comment.toStdString();
    }
}

// The JavaScript snippets, their blanks filled, parse with acorn. The two operators
// that JavaScript does not have are the menu's own and listed here, and so is the
// noscript element, which is markup.
TEST(InsertCommandsLive, JavaScriptSnippetsParseWithAcorn)
{
    ASSERT_TRUE(QDir(NpmFolder + "/node_modules/acorn").exists())
        << "run scripts/install-deps to install the npm packages";
    const QSet<QString> notJavaScript = {"SpTBXItem337", "SpTBXItem344", // "!<", "!>"
                                         "SpTBXItem319"};                // <noscript>
    QStringList names;
    QStringList sources;
    for (const TInsertCommand &r : InsertCommandTables::JavaScript()) {
        const QString name = QLatin1String(r.Name);
        const QString menu = QLatin1String(r.Menu);
        if (menu.startsWith("JavaScript|Frameworks") || name == "btnJavaScript" ||
            r.Way == TInsertWay::Run || notJavaScript.contains(name))
            continue;
        QString source;
        if (menu == "JavaScript|Operators")
            source = "a " + writtenText(r, {}) + " b;";
        else if (name == "SpTBXItem327")
            source = writtenText(r, {}) + "x = 1;";
        else
            source = writtenText(r, name == "btnJavaScriptFunction" ? "init" : "x");
        names << name;
        sources << source;
    }
    // History.go() and the multiline comment.
    names << "SpTBXItem336"
          << "SpTBXItem335";
    sources << QStringLiteral("history.go('https://example.com/it\\'s');")
            << LiveText::BlockComment("var a = 1;", "  ", "/*", " ", " */", "\n") + "\nvar b;";
    const QStringList results = nodeParse("js", sources);
    ASSERT_EQ(results.size(), sources.size());
    for (int i = 0; i < sources.size(); ++i)
        EXPECT_EQ(results[i], "ok") << names[i].toStdString() << ": " << sources[i].toStdString();
    EXPECT_EQ(nodeParse("js", {"a !< b;", "a !> b;"}).filter("error").size(), 2);
}

// The CSS commands' text parses with css-tree.
TEST(InsertCommandsLive, CssCommandsParseWithCssTree)
{
    ASSERT_TRUE(QDir(NpmFolder + "/node_modules/css-tree").exists());
    QStringList names;
    QStringList sources;
    for (const TInsertCommand &r : InsertCommandTables::Css()) {
        const QString name = QLatin1String(r.Name);
        if (name == "btnCss")
            continue; // markup: the page checks below take it
        names << name;
        if (QByteArray(r.Open).startsWith("font-family"))
            sources << "p { " + writtenText(r, {}) + " }";
        else
            sources << writtenText(r, name == "SpTBXItem331" ? "main.css" : "x");
    }
    const QStringList results = nodeParse("css", sources);
    ASSERT_EQ(results.size(), sources.size());
    for (int i = 0; i < sources.size(); ++i)
        EXPECT_EQ(results[i], "ok") << names[i].toStdString() << ": " << sources[i].toStdString();
}

// Each HTML command's text in a page of its dialect: tidy reports nothing, and the
// XHTML forms are well-formed XML with the XHTML 1.0 entities.
TEST(InsertCommandsLive, HtmlCommandsMakeCleanPages)
{
    const QSet<QString> html5 = {"SpTBXItem425", "SpTBXItem424",        "SpTBXItem423",
                                 "SpTBXItem422", "SpTBXItem428",        "SpTBXItem427",
                                 "SpTBXItem426", "SpTBXItem421",        "SpTBXItem418",
                                 "SpTBXItem414", "btn_item_HtmlComment"};
    auto page = [](bool htmlFive, const QString &head, const QString &body) {
        return (htmlFive ? QStringLiteral("<!DOCTYPE html>\n")
                         : QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 "
                                          "Transitional//EN\" "
                                          "\"http://www.w3.org/TR/html4/loose.dtd\">\n")) +
               "<html><head><title>t</title>" + head + "</head><body>\n" + body +
               "\n</body></html>\n";
    };
    QStringList names;
    QStringList pages;
    QStringList documents;
    for (const TInsertCommand &r : InsertCommandTables::HtmlElements()) {
        const QString name = QLatin1String(r.Name);
        const QString menu = QLatin1String(r.Menu);
        if (r.Way == TInsertWay::Run && name != "btn_item_HtmlComment")
            continue;
        if (menu == "Insert|Doctype")
            continue; // the catalogs take these
        const QString text = name == "btn_item_HtmlComment"
                                 ? QString::fromUtf8(r.Open) + "x" + QString::fromUtf8(r.Close)
                                 : writtenText(r, "x");
        QString head;
        QString body = "<div>" + text + "</div>";
        if (menu == "Insert|Robots") {
            head = text;
            body = "<p>x</p>";
        } else if (name == "btnListItem") {
            body = "<ul>" + text + "</ul>";
        } else if (name == "SpTBXItem426") {
            body = "<figure>" + text + "</figure>";
        }
        names << name;
        pages << page(html5.contains(name), head, body);
        // The XHTML form of the same text.
        const QString xhtml =
            name == "btn_item_HtmlComment" ? text : writtenText(r, "x", /*xhtml=*/true);
        documents << "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
                     "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">"
                     "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head>" +
                         (menu == "Insert|Robots" ? xhtml : QString()) +
                         "<title>t</title></head><body><div>" +
                         (menu == "Insert|Robots" ? QString() : xhtml) + "</div></body></html>";
    }
    EXPECT_GT(names.size(), 60);
    // The page skeletons of the Style and Script commands.
    names << "btnCss+btnJavaScript";
    pages << page(false,
                  writtenText(*tableRow("btnCss"), "p { color: red; }") +
                      writtenText(*tableRow("btnJavaScript"), "var a = 1;"),
                  "<p>x</p>");
    documents << documents.first();

    QTemporaryDir dir;
    QList<QStringList> tidyRuns;
    QList<QStringList> xmlRuns;
    for (int i = 0; i < names.size(); ++i) {
        for (const auto &[text, suffix] : {std::pair{pages[i], "html"}, {documents[i], "xhtml"}}) {
            QFile f(dir.filePath(QStringLiteral("%1.%2").arg(i).arg(QLatin1String(suffix))));
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        }
        tidyRuns << QStringList{"-q", "-e", dir.filePath(QStringLiteral("%1.html").arg(i))};
        xmlRuns << QStringList{"--noout", "--nonet", "--loaddtd",
                               dir.filePath(QStringLiteral("%1.xhtml").arg(i))};
    }
    const QList<TLiveRun> tidy = runEachUnlessAllPass("tidy", tidyRuns, 2);
    const QList<TLiveRun> xml = runEachUnlessAllPass("xmllint", xmlRuns, 3);
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(tidy[i].output.trimmed(), QString())
            << names[i].toStdString() << ": " << pages[i].toStdString();
        EXPECT_EQ(xml[i].exitCode, 0)
            << names[i].toStdString() << ": " << xml[i].output.toStdString();
    }
}

// Each declaration's system identifier resolves through the XML catalogs to the DTD
// its public identifier names. The HTML 4.01 DTDs are SGML, outside the XML
// catalogs: their files in the same package name both identifiers in their usage
// line. XHTML 2.0 never became a recommendation: no DTD of it is there.
TEST(InsertCommandsLive, DoctypesResolveThroughTheCatalogs)
{
    const QString library = QStringLiteral("/usr/share/xml/w3c-sgml-lib/schema/dtd/");
    const QRegularExpression ids("PUBLIC \"([^\"]+)\" \"([^\"]+)\"");
    auto resolve = [](const QString &id) {
        const testsupport::ProcessResult p =
            testsupport::run("xmlcatalog", {"/etc/xml/catalog", id});
        return p.exitCode == 0 ? QString::fromUtf8(p.out).trimmed() : QString();
    };
    int resolved = 0;
    for (const TInsertCommand &r : InsertCommandTables::HtmlElements()) {
        const QRegularExpressionMatch m = ids.match(QString::fromUtf8(r.Open));
        if (QByteArray(r.Menu) != "Insert|Doctype" || !m.hasMatch())
            continue;
        const QString publicId = m.captured(1);
        const QString systemId = m.captured(2);
        if (publicId == "-//W3C//DTD XHTML 2.0//EN") {
            EXPECT_EQ(resolve(publicId), QString()) << "XHTML 2.0 is absent from the catalogs";
            continue;
        }
        if (systemId.startsWith("http://www.w3.org/TR/html4/")) {
            QFile dtd(library + "REC-html401-19991224/" + systemId.section('/', -1));
            ASSERT_TRUE(dtd.open(QIODevice::ReadOnly)) << systemId.toStdString();
            const QString usage = QString::fromLatin1(dtd.read(4096)).simplified();
            EXPECT_TRUE(usage.contains("PUBLIC \"" + publicId + "\" \"" + systemId + "\""))
                << r.Caption;
        } else {
            const QString byPublic = resolve(publicId);
            EXPECT_TRUE(byPublic.endsWith(".dtd")) << r.Caption << ": " << byPublic.toStdString();
            EXPECT_EQ(resolve(systemId), byPublic) << r.Caption;
        }
        ++resolved;
    }
    EXPECT_EQ(resolved, 7);
}

// The Smarty tags with sample values compile with Smarty 4; the Smarty 2 tags it no
// longer knows are listed by name.
TEST(InsertCommandsLive, SmartyTagsCompile)
{
    ASSERT_TRUE(QFile::exists("/usr/share/php/smarty4/bootstrap.php"))
        << "run scripts/install-deps to install smarty4";
    // What Smarty 4 no longer knows, by command: the tag or the attribute it names.
    const QMap<QString, QString> smarty2Only = {
        {"btn_smarty_built_in_func_2", "'global' attribute"},
        {"btn_smarty_built_in_func_9", "tag 'include_php'"},
        {"btn_smarty_built_in_func_13", "tag 'php'"},
        {"btn_smarty_built_in_func_14", "'global' attribute"},
        {"btn_smarty_custom_func_4", "'output' attribute"},
        {"btn_smarty_custom_func_16", "tag 'popup_init'"},
        {"btn_smarty_custom_func_17", "tag 'popup'"},
    };
    // Tags that need their pair or a condition to compile.
    const QMap<QString, QString> context = {
        {"btn_smarty_built_in_func_4", "{foreach $a as $b}x%1{/foreach}"},
        {"btn_smarty_built_in_func_6", "{if $a}x%1{/if}"},
        {"btn_smarty_built_in_func_7", "{if $a}x%1{/if}"},
        {"btn_smarty_custom_func_18", "%1x{/textformat}"},
    };
    // {insert} loads its script when it compiles.
    QTemporaryDir dir;
    const QString script = dir.filePath("insert.php");
    QFile scriptFile(script);
    ASSERT_TRUE(scriptFile.open(QIODevice::WriteOnly));
    scriptFile.write("<?php function smarty_insert_v() { return ''; }\n");
    scriptFile.close();
    QStringList names;
    QStringList sources;
    for (const TInsertCommand &r : InsertCommandTables::Smarty()) {
        const QString menu = QLatin1String(r.Menu);
        if (!menu.startsWith("PHP|Smarty") || menu.contains("Class"))
            continue;
        QString source = writtenText(r, "x");
        // Every empty attribute gets a sample value; conditions a variable.
        source.replace("=\"\"", "=\"v\"");
        source.replace("{if}", "{if $a}").replace("{elseif}", "{elseif $b}");
        source.replace("name=\"x\"", "name=\"n\"");
        source.replace("script=\"v\"", "script=\"" + script + "\"");
        if (context.contains(QLatin1String(r.Name)))
            source = context.value(QLatin1String(r.Name)).arg(source);
        names << QLatin1String(r.Name);
        sources << source;
    }
    const QStringList results = oracleLines(testsupport::run(
        "php", {OracleDir + "smarty-compile.php"}, 60000, sources.join('\n').toUtf8() + "\n"));
    ASSERT_EQ(results.size(), sources.size());
    for (int i = 0; i < sources.size(); ++i) {
        if (smarty2Only.contains(names[i]))
            EXPECT_TRUE(results[i].startsWith("error") &&
                        results[i].contains(smarty2Only.value(names[i])))
                << names[i].toStdString() << ": " << results[i].toStdString();
        else
            EXPECT_EQ(results[i], "ok")
                << names[i].toStdString() << ": " << sources[i].toStdString();
    }
}
