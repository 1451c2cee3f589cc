// The bracket matcher against PHP's own tokenizer: over a sample of the PHP corpus
// (scripts/deps/40-php-corpus.sh), every bracket of code outside strings, comments and
// inline HTML is paired by nesting over token_get_all's tokens, and FindMatchingToken at
// the opener must give its closer (and the closer its opener).

#include "linebyline.h"
#include "testsupport.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebtokenmatcher.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// One bracket pair as PHP nests it. A pair is stored when its closer is read, so in a file's list
// an inner pair comes before the one around it.
struct Bracket
{
    int open;  // byte offsets in the file
    int close;
};

// File name and the bracket pairs of its code, from one php run over all files.
std::vector<std::pair<QString, std::vector<Bracket>>> oraclePairs(const QStringList &files)
{
    const QString script = QStringLiteral(VELMORA_SOURCE_DIR "/tests/weblang/php_tokens.php");
    const auto result = testsupport::run(
        QStringLiteral("php"),
        {QStringLiteral("-d"), QStringLiteral("short_open_tag=1"), QStringLiteral("-d"),
         QStringLiteral("xdebug.mode=off"), QStringLiteral("-d"),
         QStringLiteral("memory_limit=1G"), script},
        300000, files.join(QLatin1Char('\n')).toUtf8() + "\n");
    // EXPECT rather than ASSERT, because ASSERT needs a function returning void. After a failure
    // the output received so far is still parsed.
    EXPECT_TRUE(result.finished && result.exitCode == 0) << result.err.toStdString();
    std::vector<std::pair<QString, std::vector<Bracket>>> out;
    std::vector<std::pair<char, int>> stack;
    std::vector<char> ctx; // inside strings: 'q' "...", 'b' `...`, 'h' heredoc, '{' code
    bool broken = false;
    std::istringstream in(result.out.toStdString());
    std::string line;
    // Judges the file just read, so it has to run before the next header adds an entry, and once
    // more after the loop for the last file. At the first header out is empty and nothing happens.
    auto finish = [&] {
        if (!out.empty() && (broken || !stack.empty()))
            out.back().second.clear(); // unbalanced in PHP's own view: not compared
    };
    while (std::getline(in, line)) {
        if (line.rfind("F ", 0) == 0) {
            finish();
            // The name starts after the second blank, so blanks in a path survive: "F 12 /a b.php"
            // gives "/a b.php".
            out.push_back({QString::fromStdString(line.substr(line.find(' ', 2) + 1)), {}});
            stack.clear();
            ctx.clear();
            broken = false;
            continue;
        }
        // Splits from the right: "( 15 1" has its last two blanks at 4 and 1, which gives the name
        // "(" and the start 15.
        const size_t b = line.rfind(' ');
        const size_t a = line.rfind(' ', b - 1);
        const std::string n = line.substr(0, a);
        const int start = std::stoi(line.substr(a + 1, b - a - 1));
        const char top = ctx.empty() ? 0 : ctx.back();
        // Inside a string only its own end or the start of an interpolation counts. The "[" of
        // "$a[0]" is a token of its own in PHP and has to be skipped here.
        if (top == 'q' || top == 'b' || top == 'h') {
            if ((n == "\"" && top == 'q') || (n == "`" && top == 'b') ||
                (n == "T_END_HEREDOC" && top == 'h'))
                ctx.pop_back();
            else if (n == "T_CURLY_OPEN" || n == "T_DOLLAR_OPEN_CURLY_BRACES")
                ctx.push_back('{');
            continue;
        }
        // Code within an interpolation. Inner braces are pushed too, so that the "}" ending the
        // interpolation is told from one ending a block inside it. No bracket in here reaches
        // stack.
        if (top == '{') {
            if (n == "{" || n == "T_CURLY_OPEN" || n == "T_DOLLAR_OPEN_CURLY_BRACES")
                ctx.push_back('{');
            else if (n == "}")
                ctx.pop_back();
            else if (n == "\"")
                ctx.push_back('q');
            else if (n == "`")
                ctx.push_back('b');
            else if (n == "T_START_HEREDOC")
                ctx.push_back('h');
            continue;
        }
        if (n == "\"" || n == "`" || n == "T_START_HEREDOC") {
            ctx.push_back(n == "\"" ? 'q' : n == "`" ? 'b' : 'h');
            continue;
        }
        if (n == "(" || n == "[" || n == "{") {
            stack.push_back({n[0], start});
        } else if (n == ")" || n == "]" || n == "}") {
            const char want = n == ")" ? '(' : n == "]" ? '[' : '{';
            // A closer that does not fit leaves the stack as it is and marks the file; finish then
            // drops all its pairs.
            if (stack.empty() || stack.back().first != want) {
                broken = true;
                continue;
            }
            out.back().second.push_back({stack.back().second, start});
            stack.pop_back();
        }
    }
    finish();
    return out;
}

using weblangtest::pointAt;

} // namespace

TEST(BracketOracle, PartnersAgreeWithPhpTokenizer)
{
    QStringList files;
    QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php"), {"*.php"},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // Directory order is up to the file system; sorting makes the sample the same on every run
    // over the same corpus.
    files.sort();
    ASSERT_FALSE(files.isEmpty()) << "the PHP corpus is missing (scripts/install-deps)";
    // An even sample keeps the test within seconds.
    const int cap = 60;
    QStringList sample;
    for (int i = 0; i < cap && i < files.size(); ++i)
        sample << files.at(int(qint64(i) * files.size() / std::min<qsizetype>(cap, files.size())));

    TVmWebEngine engine;
    std::unique_ptr<TVmWebBase> php = vmWebCreateAdapter("php");
    php->SetEngine(&engine);
    int compared = 0;
    QStringList differences;
    for (const auto &[file, pairs] : oraclePairs(sample)) {
        const QByteArray text = testsupport::readFile(file);
        const TVmWebStringLines lines = TVmWebStringLines::FromText(text);
        // At most 30 pairs a file, spread over it.
        const size_t step = std::max<size_t>(1, pairs.size() / 30);
        for (size_t i = 0; i < pairs.size(); i += step) {
            const Bracket &b = pairs[i];
            const TVmWebPoint open = pointAt(text, b.open);
            const TVmWebPoint close = pointAt(text, b.close);
            TVmWebTokenMatched m;
            const int forward = TVmWebTokenMatcher::FindMatchingToken(
                lines, *php, open, TVmWebTokenMatcher::BracketsAndTags(), m);
            // A match from an opener must return 2 and is judged by ClosePos; one from a closer
            // must return -2 and is judged by OpenPos.
            const bool forwardOk = forward == 2 && m.ClosePos.X == close.X && m.ClosePos.Y == close.Y;
            TVmWebTokenMatched back;
            const int backward = TVmWebTokenMatcher::FindMatchingToken(
                lines, *php, close, TVmWebTokenMatcher::BracketsAndTags(), back);
            const bool backwardOk =
                backward == -2 && back.OpenPos.X == open.X && back.OpenPos.Y == open.Y;
            ++compared;
            if (!forwardOk || !backwardOk)
                differences << QStringLiteral("%1 %2:%3 -> %4:%5 (got %6 %7:%8, %9 %10:%11)")
                                   .arg(file.mid(file.indexOf("/php/") + 5))
                                   .arg(open.Y).arg(open.X).arg(close.Y).arg(close.X)
                                   .arg(forward).arg(m.ClosePos.Y).arg(m.ClosePos.X)
                                   .arg(backward).arg(back.OpenPos.Y).arg(back.OpenPos.X);
        }
    }
    // Guards against an oracle that yielded little or nothing, when the list of differences would
    // be empty too.
    EXPECT_GT(compared, 500);
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << " of " << compared << ":\n"
                                       << differences.mid(0, 20).join('\n').toStdString();
}
