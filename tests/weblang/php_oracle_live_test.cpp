// The PHP lexer against PHP's own tokenizer over a corpus of real PHP sources (the
// PHP files of several Debian packages, unpacked by scripts/deps/40-php-corpus.sh).
// Both sides give every byte of a file one class: code, comment, doc comment, string,
// variable, number or inline HTML; line breaks are not compared. The lexer runs with the
// newest PHP version, as PHP 8 reads the files. Differences are allowed only where a
// named reason listed below explains them; the test prints how many bytes agree.
//
// Differences the lexer intends that do not show up as a class difference here, and
// the settings that keep them out of the comparison:
// - Word sets: keywords, functions, constants and plain names are all code, so the word
//   set chosen by PhpVersion changes no class.
// - ASP tags ("<%" ... "%>") open PHP only with PhpAspTags, which is off here as it is
//   in PHP 8 (which has no ASP tags at all).
// - A "script" element whose language is PHP opens PHP only in the markup highlighters;
//   the PHP-file highlighter used here reads text outside PHP as inline text, as PHP 8
//   does.
// - Short open tags: PHP runs with short_open_tag=1 and the lexer with PhpShortOpenTag
//   on (its default), so "<?" and "<?=" open blocks on both sides.

#include "phplexhelper.h"

#include "testsupport.h"
#include "weblang/vmwebadapters.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmwebphpids.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct PhpToken
{
    std::string name;
    int start = 0;
    int length = 0;
};

struct CorpusFile
{
    std::string path;
    std::string text;
    std::vector<PhpToken> tokens;
};

QString corpusDir()
{
    return QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php");
}

// Every PHP file of the corpus, sorted; PHP_ORACLE_CAP=n takes an even sample of n files
// across the packages instead, for a quick look.
QStringList corpusFiles(int cap)
{
    QStringList files;
    QDirIterator it(corpusDir(), {QStringLiteral("*.php")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    if (cap > 0 && files.size() > cap) {
        QStringList sample;
        for (int i = 0; i < cap; ++i)
            sample << files.at(int(qint64(i) * files.size() / cap));
        files = sample;
    }
    return files;
}

// Runs one php process over all files and reads back its token streams.
std::vector<CorpusFile> tokenize(const QStringList &files, QString &error)
{
    const QString script = QStringLiteral(VELMORA_SOURCE_DIR "/tests/weblang/php_tokens.php");
    const auto result =
        testsupport::run(QStringLiteral("php"),
                         {QStringLiteral("-d"), QStringLiteral("short_open_tag=1"),
                          QStringLiteral("-d"), QStringLiteral("xdebug.mode=off"),
                          QStringLiteral("-d"), QStringLiteral("memory_limit=1G"), script},
                         300000, files.join(QLatin1Char('\n')).toUtf8() + "\n");
    if (!result.finished || result.exitCode != 0) {
        error = QString::fromUtf8(result.err);
        return {};
    }
    std::vector<CorpusFile> out;
    std::istringstream in(result.out.toStdString());
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("F ", 0) == 0) {
            const size_t sp = line.find(' ', 2);
            CorpusFile f;
            f.path = line.substr(sp + 1);
            out.push_back(std::move(f));
            continue;
        }
        // "<name> <start> <length>"; the name itself may be a blank-free symbol.
        const size_t b = line.rfind(' ');
        const size_t a = line.rfind(' ', b - 1);
        out.back().tokens.push_back({line.substr(0, a), std::stoi(line.substr(a + 1, b - a - 1)),
                                     std::stoi(line.substr(b + 1))});
    }
    for (CorpusFile &f : out)
        f.text = testsupport::readFile(QString::fromStdString(f.path)).toStdString();
    return out;
}

// PHP's classes. Everything inside a string that interpolates (between its quotes or
// inside a heredoc body, embedded expressions included) is string; the heredoc labels
// themselves are code, as the lexer reads them.
std::string phpClasses(const CorpusFile &f)
{
    std::string cls(f.text.size(), 'c');
    std::vector<char> ctx; // 'q' "...", 'b' `...`, 'h' heredoc, '{' code inside a string
    for (const PhpToken &t : f.tokens) {
        const std::string &n = t.name;
        const char top = ctx.empty() ? 0 : ctx.back();
        char k = 'c';
        if (top == 'q' || top == 'b' || top == 'h') {
            k = 's';
            if ((n == "\"" && top == 'q') || (n == "`" && top == 'b'))
                ctx.pop_back();
            else if (n == "T_END_HEREDOC" && top == 'h') {
                ctx.pop_back();
                k = 'c';
            } else if (n == "T_CURLY_OPEN" || n == "T_DOLLAR_OPEN_CURLY_BRACES")
                ctx.push_back('{');
        } else if (top == '{') {
            k = 's';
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
        } else if (n == "\"") {
            ctx.push_back('q');
            k = 's';
        } else if (n == "`") {
            ctx.push_back('b');
            k = 's';
        } else if (n == "T_START_HEREDOC") {
            ctx.push_back('h');
        } else if (n == "T_INLINE_HTML") {
            k = 'h';
        } else if (n == "T_COMMENT") {
            k = 'm';
        } else if (n == "T_DOC_COMMENT") {
            k = 'd';
        } else if (n == "T_VARIABLE") {
            k = 'v';
        } else if (n == "T_LNUMBER" || n == "T_DNUMBER") {
            k = 'n';
        } else if (n == "T_CONSTANT_ENCAPSED_STRING") {
            k = 's';
        }
        std::fill(cls.begin() + t.start, cls.begin() + t.start + t.length, k);
    }
    return cls;
}

// The lexer's classes, from the PHP-file highlighter.
std::string ourClasses(TVmWebBase &hl, const std::string &text)
{
    std::string cls(text.size(), 'c');
    const auto lines = phptest::splitLines(text);
    uint32_t range = hl.resetRange();
    const auto tokens = phptest::lex(hl, lines, range);
    for (size_t i = 0; i < tokens.size(); ++i) {
        const phptest::Token &t = tokens[i];
        char k = 'c';
        switch (t.kind) {
        case PhpCliInlineText:
            k = 'h';
            break;
        case PhpComment:
            k = 'm';
            break;
        case PhpDocComment:
        case PhpDocCommentTag:
            k = 'd';
            break;
        case PhpVariable:
            k = 'v';
            break;
        case PhpNumber:
            k = 'n';
            break;
        case PhpString:
        case PhpStringSpecial:
            k = 's';
            break;
        case PhpKey:
            // Heredoc labels are code; anything else keyed inside a string is string.
            k = t.phpRangeBefore >= 4 && t.id != phpIdHereDocClose ? 's' : 'c';
            break;
        default:
            k = t.phpRangeBefore >= 4 ? 's' : 'c';
            break;
        }
        const size_t at = size_t(lines[size_t(t.line)].data() - text.data()) + size_t(t.start);
        std::fill(cls.begin() + at, cls.begin() + at + t.length, k);
        // PHP counts the "$" of a variable as part of it.
        if (k == 'v' && i > 0 && tokens[i - 1].kind == PhpKey &&
            tokens[i - 1].id == phpIdVarPrefix && at > 0)
            cls[at - 1] = 'v';
    }
    return cls;
}

// A listed reason for a difference: given the file and the first differing byte, the
// end of the stretch it explains, or -1.
struct Allowance
{
    const char *name;
    const char *reason;
    int (*explains)(const CorpusFile &, int pos);
};

// Offset of the first token named `name` (or matching `pred`), else -1.
template <class Pred> int firstToken(const CorpusFile &f, Pred pred)
{
    for (size_t i = 0; i < f.tokens.size(); ++i) {
        if (pred(f, i))
            return f.tokens[i].start;
    }
    return -1;
}

// Every difference that the lexer is known to have from PHP 8 on real files. The corpus
// currently needs none of them; a difference that no entry explains fails the test.
const Allowance allowances[] = {
    {"halt compiler",
     "what follows __halt_compiler() is data, not PHP; the lexer goes on reading it",
     [](const CorpusFile &f, int pos) {
         const int from = firstToken(f, [](const CorpusFile &g, size_t i) {
             return g.tokens[i].name == "T_HALT_COMPILER";
         });
         return from >= 0 && pos >= from ? int(f.text.size()) : -1;
     }},
};

TEST(PhpOracle, ClassesMatchPhpsTokenizerOnTheCorpus)
{
    const QStringList files = corpusFiles(qEnvironmentVariableIntValue("PHP_ORACLE_CAP"));
    ASSERT_GT(files.size(), 100) << "corpus missing: run scripts/deps/40-php-corpus.sh";
    QString error;
    const std::vector<CorpusFile> corpus = tokenize(files, error);
    ASSERT_EQ(corpus.size(), size_t(files.size())) << error.toStdString();

    TVmWebEngine engine;
    TVmWebPhpCliSyn hl;
    hl.SetEngine(&engine);
    hl.Options()->SetPhpEmbeded(true);
    hl.Options()->SetPhpShortOpenTag(true);
    hl.Options()->SetPhpAspTags(false);
    hl.Options()->SetPhpVersion(spvPhp8);

    std::map<std::string, std::pair<int, size_t>> allowed; // stretches and their bytes
    std::map<char, size_t> seen; // bytes per class where both sides agree
    std::vector<std::string> failures;
    size_t bytes = 0;
    size_t compared = 0; // every byte but line breaks
    for (const CorpusFile &f : corpus) {
        bytes += f.text.size();
        compared += f.text.size() - size_t(std::count_if(f.text.begin(), f.text.end(), [](char c) {
                        return c == '\n' || c == '\r';
                    }));
        const std::string theirs = phpClasses(f);
        const std::string ours = ourClasses(hl, f.text);
        int pos = 0;
        const int size = int(f.text.size());
        while (pos < size) {
            const char ch = f.text[size_t(pos)];
            if (ch == '\n' || ch == '\r' || ours[size_t(pos)] == theirs[size_t(pos)]) {
                if (ch != '\n' && ch != '\r')
                    ++seen[ours[size_t(pos)]];
                ++pos;
                continue;
            }
            int end = -1;
            for (const Allowance &a : allowances) {
                end = a.explains(f, pos);
                if (end > pos) {
                    auto &[stretches, allowedBytes] = allowed[a.name];
                    ++stretches;
                    allowedBytes += size_t(end - pos);
                    break;
                }
            }
            if (end > pos) {
                pos = end;
                continue;
            }
            int line = 1;
            int lineStart = 0;
            for (int i = 0; i < pos; ++i) {
                if (f.text[size_t(i)] == '\n') {
                    ++line;
                    lineStart = i + 1;
                }
            }
            size_t lineEnd = f.text.find('\n', size_t(pos));
            if (lineEnd == std::string::npos)
                lineEnd = f.text.size();
            const auto span = [&](const std::string &s) {
                return s.substr(size_t(lineStart), lineEnd - size_t(lineStart));
            };
            failures.push_back(f.path + ":" + std::to_string(line) + ":" +
                               std::to_string(pos - lineStart + 1) + "\n  text:   " + span(f.text) +
                               "\n  php:    " + span(theirs) + "\n  lexer:  " + span(ours));
            // Skip to the next line: one report per line is enough.
            pos = int(lineEnd);
        }
    }
    size_t agreed = 0;
    for (const auto &[k, n] : seen)
        agreed += n;
    std::cout << corpus.size() << " files, " << bytes << " bytes compared\n";
    std::cout << "agreement: " << agreed << " of " << compared << " bytes ("
              << QString::number(100.0 * double(agreed) / double(compared ? compared : 1), 'f', 4)
                     .toStdString()
              << "%)\n";
    for (const auto &[name, count] : allowed)
        std::cout << "allowed difference \"" << name << "\": " << count.first
                  << " stretches, " << count.second << " bytes\n";
    // A comparison that never met a class would prove nothing about it.
    for (char k : std::string("cmdsvnh")) {
        std::cout << "class " << k << ": " << seen[k] << " bytes agree\n";
        EXPECT_GT(seen[k], 0u) << "class " << k << " never compared";
    }
    std::string report;
    for (size_t i = 0; i < failures.size() && i < 30; ++i)
        report += failures[i] + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " unexplained differences "
                                  << "(classes: c code, m comment, d doc comment, s string, "
                                     "v variable, n number, h inline HTML)\n"
                                  << report;
}

} // namespace
