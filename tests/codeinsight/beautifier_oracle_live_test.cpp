// The beautifier against PHP's own tokenizer: over real PHP files and a table of
// profiles, token_get_all gives the same tokens before and after (whitespace aside), the
// output still parses, formatting the output again changes nothing, and a run that fails
// leaves the text as it was. The fixtures run always; the large corpus (the lexer's PHP
// corpus and Debian's wordpress, phpmyadmin, dokuwiki and roundcube trees) only with
// VELMORA_LARGE_ORACLE=1.

#include "codeinsight/beautifier/vmwebcodeformat.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Ties a set of formatter options to what the PHP side may overlook when it compares tokens. Flags
// must match the options: a profile that removes comments without "r" would be reported as having
// lost tokens.
struct OracleProfile
{
    const char *Name;
    TCodeFormatOptions Options;
    const char *Flags; // for the PHP side: "l" lowered keywords, "r" removed comments
};

QList<OracleProfile> oracleProfiles()
{
    TCodeFormatOptions window;
    window.NewLineAfterPhpStart = -1;
    window.NewLineBeforePhpEnd = -1;
    window.AddNewLineBeforeBrace = false;
    TCodeFormatOptions stress;
// The list expands X once for each option. The name test runs when the program runs, so the
// assignment has to compile for number options too, although only names starting with "Space" are
// switched off.
#define X(name, type, value)                                                                       \
    if (QByteArray(#name).startsWith("Space"))                                                     \
        stress.name = false;
#include "codeinsight/beautifier/codeformatoptionlist.inc"
#undef X
    stress.IndentAsTabs = true;
    // One entry is enough to break an array up, and lines wrap from 40 columns on, so short
    // sources also reach the code for long arrays and wrapped lines.
    stress.FormatArrayEntries = 1;
    stress.WordwrapStart = 20;
    stress.WordwrapAfter = 40;
    stress.LowerCaseKeywords = true;
    stress.RemoveComments = true;
    stress.RemoveDocComments = true;
    return {
        {"Default", TCodeFormatOptions(), "l"}, {"window", window, "l"}, {"stress", stress, "lr"}};
}

// The lines an editor holds: one kind of line break, a final one leaving an empty line.
bool editorLines(const QByteArray &text, QByteArrayList &lines, QByteArray &lineBreak)
{
    // One CR LF pair makes the whole text CR LF, and then every CR and every LF must belong to a
    // pair. "a\r\nb\n" has one CR in one pair but two LFs, so it is turned down by the second
    // count.
    const bool crlf = text.contains("\r\n");
    if (text.count('\r') != (crlf ? text.count("\r\n") : 0))
        return false; // lone carriage returns: not a text an editor keeps as it is
    if (crlf && text.count('\n') != text.count("\r\n"))
        return false;
    lineBreak = crlf ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    // Splitting happens on a copy with plain breaks, so no line carries a trailing CR. Joining the
    // lines with lineBreak gives the source back byte for byte, which the check of failed runs
    // relies on.
    QByteArray plain = text;
    if (crlf)
        plain.replace("\r\n", "\n");
    lines = plain.split('\n');
    return true;
}

// Kept lines stay untouched, indentation included, so a comparison through this function still
// notices a line that moved sideways.
QByteArray withoutEmptyLines(const QByteArray &text)
{
    QByteArrayList kept;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.trimmed().isEmpty())
            kept << line;
    }
    return kept.join('\n');
}

// Files counts a source once, while Formatted and FailedRuns count profile runs, so one file adds
// three runs in total. FailedFiles names a path once, however many profiles refused it.
struct BeautifierOracleRun
{
    int Files = 0;
    int Formatted = 0;
    int FailedRuns = 0;
    QMap<QString, int> FailureReasons; // the beautifier's error, how many runs gave it
    QStringList FailedFiles;
    // Each entry is "path [profile]: message". expectClean searches for ": BAD" and the large test
    // cuts at " [", so this shape has to stay.
    QStringList Problems;
};

// What "php -l" says of a file: true when it compiles.
bool phpLints(const QString &path)
{
    const testsupport::ProcessResult r = testsupport::run(
        QStringLiteral("php"),
        {QStringLiteral("-d"), QStringLiteral("short_open_tag=0"), QStringLiteral("-d"),
         QStringLiteral("xdebug.mode=off"), QStringLiteral("-l"), path},
        60000);
    // A process that did not finish counts as a file that does not compile.
    return r.finished && r.exitCode == 0;
}

// lint: also "php -l" on every output whose source compiles (a process a run: for the
// fixtures).
void runBeautifierOracle(const QStringList &files, BeautifierOracleRun &result, bool lint = false)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QList<OracleProfile> profiles = oracleProfiles();
    QByteArray pairs;
    QStringList labels;
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray source = f.readAll();
        QByteArrayList lines;
        QByteArray lineBreak;
        // Texts the formatter would refuse for a NUL, or that an editor would not keep, are
        // skipped before they count as files or as failed runs.
        if (source.contains('\0') || !editorLines(source, lines, lineBreak))
            continue;
        ++result.Files;
        for (const OracleProfile &profile : profiles) {
            TVmWebCodeFormat format;
            format.Options = profile.Options;
            format.LineBreak = lineBreak;
            QByteArray text;
            const QString label = QStringLiteral("%1 [%2]").arg(path, profile.Name);
            if (!format.Format(lines, text)) {
                ++result.FailedRuns;
                ++result.FailureReasons[format.Error()];
                if (!result.FailedFiles.contains(path))
                    result.FailedFiles << path;
                // The formatter got the lines and the source's own line break, so an untouched
                // text must equal the source exactly.
                if (text != source)
                    result.Problems << label + QStringLiteral(": a failed run changed the text");
                continue;
            }
            ++result.Formatted;
            QByteArrayList again;
            QByteArray againBreak;
            QByteArray twice;
            // The second pass runs on the same formatter, with the same options and line break, so
            // any difference comes from the text alone.
            if (!editorLines(text, again, againBreak) || !format.Format(again, twice)) {
                result.Problems << label + QStringLiteral(": the output cannot be formatted");
            } else if (twice != text && (QByteArray(profile.Flags).contains('r')
                                             ? withoutEmptyLines(twice) != withoutEmptyLines(text)
                                             : true)) {
                result.Problems << label + QStringLiteral(": formatting again changed it");
            }
            // The number of labels so far names the file, so outputs of equally named sources from
            // different folders do not overwrite each other.
            const QString written = out.filePath(QStringLiteral("%1.php").arg(labels.size()));
            QFile w(written);
            if (!w.open(QIODevice::WriteOnly)) {
                ADD_FAILURE() << "cannot write " << written.toStdString();
                return;
            }
            w.write(text);
            w.close();
            // A source that does not compile itself says nothing about the output, so it is linted
            // first. The order of the conditions also avoids starting any process when lint is
            // off.
            if (lint && phpLints(path) && !phpLints(written))
                result.Problems << label + QStringLiteral(": php -l fails on the output");
            // One line for each pair, in step with labels: the verdict with index i belongs to
            // labels[i]. Failed runs add to neither list.
            pairs += path.toUtf8() + '\t' + written.toUtf8() + '\t' + profile.Flags + '\n';
            labels << label;
        }
    }
    const testsupport::ProcessResult php = testsupport::run(
        QStringLiteral("php"),
        {QStringLiteral("-d"), QStringLiteral("short_open_tag=0"), QStringLiteral("-d"),
         QStringLiteral("xdebug.mode=off"), QStringLiteral("-d"), QStringLiteral("memory_limit=1G"),
         QStringLiteral("-d"), QStringLiteral("error_reporting=0"),
         QStringLiteral(VELMORA_SOURCE_DIR "/tests/codeinsight/beautifier_oracle.php")},
        1800000, pairs);
    ASSERT_TRUE(php.finished && php.exitCode == 0) << php.err.toStdString();
    const QList<QByteArray> verdicts = php.out.split('\n');
    // Splitting after a final line break yields one more, empty element, so there may be more
    // verdicts than labels but never fewer.
    ASSERT_GE(verdicts.size(), labels.size());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (verdicts[i] != "OK")
            result.Problems << labels[i] + QStringLiteral(": ") + QString::fromUtf8(verdicts[i]);
    }
}

void expectClean(const BeautifierOracleRun &run)
{
    // Without this a run in which no file could be formatted would have no problems and would
    // pass.
    EXPECT_GT(run.Formatted, 0);
    // Changed tokens first: they are the worst.
    QStringList shown = run.Problems.filter(QStringLiteral(": BAD"));
    for (const QString &p : run.Problems) {
        if (!p.contains(QStringLiteral(": BAD")))
            shown << p;
    }
    // The cap comes after the sorting, so the 40 places go to changed tokens before anything else.
    shown = shown.mid(0, 40);
    EXPECT_TRUE(run.Problems.isEmpty())
        << run.Problems.size() << " problems in " << run.Files << " files, for example:\n"
        << shown.join(QLatin1Char('\n')).toStdString();
}

QStringList phpFilesUnder(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The iterator promises no order; sorting keeps reports of two runs comparable.
    files.sort();
    return files;
}

TEST(BeautifierOracle, FixturesKeepTheirTokens)
{
    const QStringList files =
        phpFilesUnder(QStringLiteral(VELMORA_SOURCE_DIR "/tests/fixtures/codeinsight/beautifier"));
    ASSERT_FALSE(files.isEmpty());
    BeautifierOracleRun run;
    runBeautifierOracle(files, run, true);
    // Every fixture must format under each profile. The large corpus only prints its refusals.
    EXPECT_EQ(run.FailedRuns, 0);
    expectClean(run);
}

TEST(BeautifierOracle, LargeCorpusKeepsItsTokens)
{
    if (qEnvironmentVariable("VELMORA_LARGE_ORACLE") != QLatin1String("1"))
        GTEST_SKIP() << "set VELMORA_LARGE_ORACLE=1 for the large corpus";
    QStringList files = phpFilesUnder(QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php"));
    for (const char *tree : {"wordpress/usr/share/wordpress", "phpmyadmin/usr/share/phpmyadmin",
                             "dokuwiki/usr/share/dokuwiki", "roundcube-core/usr/share/roundcube"})
        files += phpFilesUnder(QStringLiteral(VELMORA_SOURCE_DIR "/build/webtrees/") +
                               QLatin1String(tree));
    // A missing tree just adds no files, so this count is what notices a corpus that was not
    // unpacked.
    ASSERT_GT(files.size(), 1000) << "run scripts/install-deps and scripts/unpack-web-trees";
    BeautifierOracleRun run;
    runBeautifierOracle(files, run);
    // A set of paths: problems of one file under several profiles count as one troubled file.
    QSet<QString> troubled;
    for (const QString &p : run.Problems)
        troubled.insert(p.section(QStringLiteral(" ["), 0, 0));
    std::printf("%d files, %d formatted runs, %d failed runs, %d files agree whole\n", run.Files,
                run.Formatted, run.FailedRuns, run.Files - int(troubled.size()));
    for (auto it = run.FailureReasons.cbegin(); it != run.FailureReasons.cend(); ++it)
        std::printf("  refused %d times: %s\n", it.value(), qPrintable(it.key()));
    for (const QString &file : run.FailedFiles.mid(0, 20))
        std::printf("  refused: %s\n", qPrintable(file));
    expectClean(run);
}

} // namespace
