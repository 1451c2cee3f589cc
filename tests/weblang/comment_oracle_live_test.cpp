// Comment ranges against PHP's own tokenizer: over a sample of the PHP corpus, a point
// inside every comment token of token_get_all gives that comment's start and end.

#include "linebyline.h"
#include "testsupport.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebcommentrange.h"
#include "weblang/vmwebengine.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// A half-open range of byte offsets. oracleComments stores the token just as PHP measures it, and
// the test then pulls the end back over line breaks before it compares.
struct Comment
{
    int start;
    int end; // just after its last character (a line comment's line break excluded)
};

// Keeps the start and length of PHP's comment tokens and skips the rest. No string tracking is
// needed, since the tokenizer itself never reports a comment inside a string. A file without
// comments keeps an entry with an empty list.
std::vector<std::pair<QString, std::vector<Comment>>> oracleComments(const QStringList &files)
{
    const QString script = QStringLiteral(VELMORA_SOURCE_DIR "/tests/weblang/php_tokens.php");
    const auto result = testsupport::run(
        QStringLiteral("php"),
        {QStringLiteral("-d"), QStringLiteral("short_open_tag=1"), QStringLiteral("-d"),
         QStringLiteral("xdebug.mode=off"), QStringLiteral("-d"),
         QStringLiteral("memory_limit=1G"), script},
        300000, files.join(QLatin1Char('\n')).toUtf8() + "\n");
    EXPECT_TRUE(result.finished && result.exitCode == 0) << result.err.toStdString();
    std::vector<std::pair<QString, std::vector<Comment>>> out;
    std::istringstream in(result.out.toStdString());
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("F ", 0) == 0) {
            out.push_back({QString::fromStdString(line.substr(line.find(' ', 2) + 1)), {}});
            continue;
        }
        // "T_COMMENT 40 12" has its last two blanks at 12 and 9, so the name is T_COMMENT, the
        // start 40, the length 12 and the stored end 52.
        const size_t b = line.rfind(' ');
        const size_t a = line.rfind(' ', b - 1);
        const std::string n = line.substr(0, a);
        if (n == "T_COMMENT" || n == "T_DOC_COMMENT") {
            const int start = std::stoi(line.substr(a + 1, b - a - 1));
            const int length = std::stoi(line.substr(b + 1));
            out.back().second.push_back({start, start + length});
        }
    }
    return out;
}

using weblangtest::pointAt;

} // namespace

TEST(CommentOracle, RangesAgreeWithPhpTokenizer)
{
    QStringList files;
    QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php"), {"*.php"},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    ASSERT_FALSE(files.isEmpty()) << "the PHP corpus is missing (scripts/install-deps)";
    const int cap = 60;
    QStringList sample;
    // Spreads the sample over the sorted list: 150 files give the indexes 0, 2, 5, 7 and so on,
    // while 60 files or fewer are each taken once.
    for (int i = 0; i < cap && i < files.size(); ++i)
        sample << files.at(int(qint64(i) * files.size() / std::min<qsizetype>(cap, files.size())));

    TVmWebEngine engine;
    std::unique_ptr<TVmWebBase> php = vmWebCreateAdapter("php");
    php->SetEngine(&engine);
    int compared = 0;
    QStringList differences;
    for (const auto &[file, comments] : oracleComments(sample)) {
        const QByteArray text = testsupport::readFile(file);
        const TVmWebStringLines lines = TVmWebStringLines::FromText(text);
        // 100 comments give a step of 5 and 20 comparisons; below 40 the step is 1 and each
        // comment is compared.
        const size_t step = std::max<size_t>(1, comments.size() / 20);
        for (size_t i = 0; i < comments.size(); i += step) {
            // A copy, because the end is moved. Trimming gives the same end whether or not the
            // tokenizer counts the line break into the token, and the check against the start
            // keeps the range from turning negative.
            Comment c = comments[i];
            // A line comment ends before its line break.
            while (c.end > c.start && (text[c.end - 1] == '\n' || text[c.end - 1] == '\r'))
                --c.end;
            // For a comment from 40 to 52 the probe is at 46, so the range has to be found from
            // the inside, searching both ways.
            const int middle = c.start + (c.end - c.start) / 2;
            TVmWebPoint start;
            TVmWebPoint end;
            const bool found = TVmWebCommentRange::GetCommentRange(lines, *php, pointAt(text, middle),
                                                                   start, end);
            const TVmWebPoint wantStart = pointAt(text, c.start);
            const TVmWebPoint wantEnd = pointAt(text, c.end);
            ++compared;
            if (!found || start.X != wantStart.X || start.Y != wantStart.Y || end.X != wantEnd.X ||
                end.Y != wantEnd.Y)
                differences << QStringLiteral("%1 %2:%3-%4:%5 (got %6 %7:%8-%9:%10)")
                                   .arg(file.mid(file.indexOf("/php/") + 5))
                                   .arg(wantStart.Y).arg(wantStart.X).arg(wantEnd.Y).arg(wantEnd.X)
                                   .arg(found).arg(start.Y).arg(start.X).arg(end.Y).arg(end.X);
        }
    }
    // Without this a run that compared almost nothing would pass with an empty list of
    // differences.
    EXPECT_GT(compared, 300);
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " of " << compared << ":\n"
                                       << differences.mid(0, 20).join('\n').toStdString();
}
