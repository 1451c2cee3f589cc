// The "Syntax Check" window against PHP itself: on a PHP file that "php -l" accepts it lists
// nothing, and on a file php rejects for what the lexer can see it lists a row on the line
// php names. The dialect is the one the real main window gives a .php document, and the
// walk is the one the background check runs.
//
// The corpus is the PHP files of several Debian packages (build/corpus/php, unpacked by
// scripts/deps/40-php-corpus.sh). One php process parses them all with token_get_all(...,
// TOKEN_PARSE), which fails exactly where "php -l" reports a parse error; a file that
// shows a row is then linted on its own, so a compile-time error (which only "php -l"
// reports) cannot pass for a false row.
#include "app/services/services.h"
#include "app/ui/documenttabs.h"
#include "app/ui/errorhint.h"
#include "app/ui/mainchildform.h"
#include "app/ui/mainform.h"
#include "base/settingsstore.h"
#include "codeinsight/codemanager.h"
#include "codeinsight/syntaxchecker.h"
#include "codeinsight/ui/codeinsightservices.h"
#include "codeinsight/ui/editorcodemanager.h"
#include "codeinsight/ui/registercodeinsightpart.h"
#include "codeinsight/ui/syntaxcheckpanel.h"
#include "codeinsight/websyntaxscan.h"
#include "debugger/ui/registerdebuggerpart.h"
#include "panels/api/ipanelservices.h"
#include "panels/ui/registerpanelspart.h"
#include "platform/ui/editorcontrol.h"
#include "weblang/ui/registerweblangpart.h"

#include "tests/app/openwritten.h"
#include "tests/app/scriptedprompts.h"
#include "testsupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// PHP's verdict on each file named on stdin: "0 path" when it parses, "1 path" when not.
const char kParseEach[] = R"php(
while (($line = fgets(STDIN)) !== false) {
    $file = rtrim($line, "\r\n");
    try {
        token_get_all(file_get_contents($file), TOKEN_PARSE);
        echo "0 $file\n";
    } catch (\Throwable $e) {
        echo "1 $file\n";
    }
}
)php";

// The line "php -l" names for a file it rejects; 0 when it accepts the file.
int phpLintLine(const QString &file)
{
    const testsupport::ProcessResult r = testsupport::run(
        QStringLiteral("php"), {QStringLiteral("-d"), QStringLiteral("display_errors=stdout"),
                                QStringLiteral("-l"), file});
    EXPECT_TRUE(r.finished) << file.toStdString();
    if (r.exitCode == 0)
        return 0;
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(" on line (\\d+)")).match(QString::fromUtf8(r.out));
    EXPECT_TRUE(m.hasMatch()) << r.out.toStdString();
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A file's lines as the editor hands them to the check: without their line breaks.
QByteArrayList editorLines(const QByteArray &text)
{
    QByteArrayList lines = text.split('\n');
    for (QByteArray &l : lines) {
        if (l.endsWith('\r'))
            l.chop(1);
    }
    return lines;
}

QString rowText(const TCodeSyntaxErrorItem &e)
{
    return QStringLiteral("%1:%2 %3 %4").arg(e.Line).arg(e.Column).arg(e.Kind, e.Message);
}

class SyntaxCheckOracle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TMainChildForm::SetPrompts(&prompts);
        const QString data = dir.filePath("Data");
        ASSERT_TRUE(QDir().mkpath(data));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_SOURCE_DIR "/data/xmlPhp.xml"),
                                QDir(data).filePath("xmlPhp.xml")));
        form = std::make_unique<TMainForm>(dir.path());
        RegisterWebLangPart(*form);
        RegisterCodeInsightPart(*form);
        RegisterDebuggerPart(*form);
        RegisterPanelsPart(*form);
        form->Create({});
        form->Settings().setValue(Settings::chkxDebugServer_Checked, false);
        form->show();
        auto *insight = static_cast<TCodeInsightServices *>(Services().CodeInsight);
        ASSERT_NE(insight, nullptr);
        manager = &insight->Manager();
        // The shortest pause the preferences offer.
        form->Settings().setValue(Settings::cb_realtimesyntaxcheck_timer_ItemIndex, 0);
        Services().Panels->SetCompletionOptions();
        ASSERT_TRUE(checker().Settings().VmWebSyntaxCheck);
        ASSERT_TRUE(checker().Settings().PhpSyntaxCheck);
        countReports();
        auto *action = form->findChild<QAction *>("MenuItemViewSyntaxCheck");
        ASSERT_TRUE(action && action->isEnabled());
        if (!action->isChecked())
            action->trigger();
        rows = form->findChild<QTreeWidget *>("VmWebSyntaxCheckList");
        ASSERT_TRUE(rows && rows->isVisible());
    }
    void TearDown() override
    {
        prompts.saveChanges.always(IDocumentPrompts::Answer::No);
        form->Documents->CloseAll();
        form.reset();
        TMainChildForm::SetPrompts(nullptr);
    }
    TSyntaxChecker &checker() { return manager->Manager().SyntaxCheck(); }

    struct Checked
    {
        QStringList rows; // "line:column kind message"
        QList<int> lines;
        int phpLine = -1; // the line the gutter marks with php's error, 0 for none
    };
    // Opens a file in the window and waits for the check of its text: the rows of the
    // "Syntax Check" window and php's verdict on the gutter.
    Checked checkInWindow(const QString &name, const QByteArray &content)
    {
        const int before = phpReports;
        TMainChildForm *child = openWritten(*form, dir.filePath(name), content);
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        child->EditMemo->setFocus();
        EXPECT_TRUE(testsupport::waitFor(
            [&] { return manager->Manager().CurrentEditor() == child->EditMemo; }));
        // The web rows come first, then php's verdict.
        EXPECT_TRUE(testsupport::waitFor([&] { return phpReports > before; }));
        Checked out;
        for (int i = 0; i < rows->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = rows->topLevelItem(i);
            out.rows << item->text(1) + QLatin1Char(' ') + item->text(0) + QLatin1Char(' ') +
                            item->text(2);
            out.lines << TfrmVmWebSyntaxCheck::LineOf(item);
        }
        if (TErrorHint *hint = TErrorHint::Of(child))
            out.phpLine = hint->ErrorLine();
        return out;
    }
    // Counts the checks that have reported, around the window's own handler.
    void countReports()
    {
        auto inner = checker().OnPhpSyntaxCheck;
        checker().OnPhpSyntaxCheck = [this, inner](const TCodeSyntaxErrorItems &e) {
            if (inner)
                inner(e);
            ++phpReports;
        };
    }

    QTemporaryDir dir;
    ScriptedPrompts prompts;
    std::unique_ptr<TMainForm> form;
    TEditorCodeManager *manager = nullptr;
    QTreeWidget *rows = nullptr;
    int phpReports = 0;
};

TEST_F(SyntaxCheckOracle, NoRowOnAnyCorpusFilePhpAccepts)
{
    QStringList files;
    QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php"),
                    {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    ASSERT_GE(files.size(), 500) << "corpus missing: run scripts/deps/40-php-corpus.sh";

    // The dialect the window gives a PHP document, taken from the check's own input.
    const Checked probe = checkInWindow(QStringLiteral("probe.php"), "<?php\necho 1;\n");
    EXPECT_EQ(probe.rows, QStringList());
    EXPECT_EQ(probe.phpLine, 0);
    TSyntaxCheckInput input;
    ASSERT_TRUE(checker().OnGetInput(input));
    ASSERT_FALSE(input.Dialect.Adapter.isEmpty());

    const testsupport::ProcessResult parsed =
        testsupport::run(QStringLiteral("php"), {QStringLiteral("-r"), QLatin1String(kParseEach)},
                         300000, files.join(QLatin1Char('\n')).toUtf8() + '\n');
    ASSERT_TRUE(parsed.finished && parsed.exitCode == 0) << parsed.err.toStdString();
    QSet<QString> accepted;
    for (const QByteArray &line : parsed.out.split('\n')) {
        if (line.startsWith("0 "))
            accepted.insert(QString::fromUtf8(line.mid(2)));
    }

    TWebSyntaxScan scan;
    const QRegularExpression none(QStringLiteral("(?!)"));
    int checked = 0;
    int falseRows = 0;
    for (const QString &file : files) {
        if (!accepted.contains(file))
            continue;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const TWebSyntaxScan::TResult r =
            scan.Run(editorLines(f.readAll()), input.Dialect, true, none, none);
        ++checked;
        if (r.WebErrors.isEmpty() || phpLintLine(file) != 0)
            continue;
        falseRows += int(r.WebErrors.size());
        QStringList shown;
        for (const TCodeSyntaxErrorItem &e : r.WebErrors.mid(0, 5))
            shown << rowText(e);
        ADD_FAILURE() << file.toStdString() << ": " << r.WebErrors.size() << " rows\n  "
                      << shown.join(QStringLiteral("\n  ")).toStdString();
    }
    std::printf("SyntaxCheckOracle: %d of %d files parse, %d false rows\n", checked,
                int(files.size()), falseRows);
    EXPECT_EQ(falseRows, 0);
}

// Markup in PHP templates that the markup tables once took for wrong: the window lists
// nothing, and php accepts each text too.
TEST_F(SyntaxCheckOracle, TemplatesPhpAcceptsShowNoRow)
{
    const struct
    {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"link.php", "<p>\n<?php echo $label ?>\n<a href=\"http://example.org/\" "
                     "target=\"_blank\"><sup>[?]</sup></a>\n</p>\n"},
        {"frame.php", "<?php $src = 'v.html'; ?>\n<iframe src=\"<?= $src ?>\" width=\"300\" "
                      "height=\"200\" name=\"view\"></iframe>\n"},
        {"list.php", "<ol start=\"<?= 3 ?>\" type=\"a\">\n<li value=\"2\">x</li>\n</ol>\n"},
        {"form.php", "<form action=\"<?= $url ?>\" target=\"_top\"><base target=\"_self\">"
                     "</form>\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Checked r = checkInWindow(QLatin1String(c.name), c.text);
        EXPECT_EQ(r.phpLine, 0);
        EXPECT_EQ(r.rows, QStringList());
    }
}

// Where php rejects a file for something the lexer sees (a lone "$", an unclosed "{$",
// a label after "<<<" that does not end the line, "0x" without digits, an index left
// open in a string), the window lists a row on the line php names.
TEST_F(SyntaxCheckOracle, RejectedFilesShowARowOnTheLinePhpNames)
{
    const struct
    {
        const char *name;
        QByteArray text;
    } cases[] = {
        {"dollar.php", "<?php\n$a = 1;\n$b = $ ;\n"},
        {"brace.php", "<?php\n$a = 1;\necho \"x {$a y\";\necho 2;\n"},
        {"heredoc.php", "<?php\n$a = 1;\n$s = <<<EOT x\nbody\nEOT;\n"},
        {"hex.php", "<p>page</p>\n<?php\n$a = 0x;\n"},
        {"index.php", "<?php\n$a = [1];\necho \"x $a[b y\";\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Checked r = checkInWindow(QLatin1String(c.name), c.text);
        EXPECT_GT(r.phpLine, 0);
        EXPECT_TRUE(r.lines.contains(r.phpLine))
            << "php: line " << r.phpLine << "; rows: " << r.rows.join(" | ").toStdString();
    }
}

} // namespace
