// The PHP corpus (scripts/deps/40-php-corpus.sh) rescanned line by line: every line
// scanned from the range word stored for the line before gives the tokens and the range
// word of one pass over the whole file, with the PHP-file and the HTML highlighter.

#include "linebyline.h"

#include "testsupport.h"
#include "weblang/vmwebbase.h"
#include "weblang/vmweboptions.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <algorithm>

TEST(PhpCorpusLineByLine, EverySampledFileRescansLineByLine)
{
    QStringList files;
    QDirIterator it(QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/php"),
                    {QStringLiteral("*.php")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    ASSERT_GT(files.size(), 100) << "corpus missing: run scripts/deps/40-php-corpus.sh";

    // Rescanning builds an engine per line, so the sample is kept to a few thousand lines:
    // files with nowdocs, heredocs and inline HTML first (the states that span lines most),
    // then an even spread over the rest.
    std::vector<std::pair<QString, std::string>> picked;
    int lines = 0;
    auto take = [&](const QString &path, const std::string &text) {
        const int n = int(std::count(text.begin(), text.end(), '\n'));
        if (lines + n > 4000 || n > 1200)
            return;
        for (const auto &p : picked) {
            if (p.first == path)
                return;
        }
        lines += n;
        picked.emplace_back(path, text);
    };
    for (const char *marker : {"<<<'", "<<<", "?>\n<"}) {
        int found = 0;
        for (const QString &path : files) {
            const std::string text = testsupport::readFile(path).toStdString();
            if (found < 4 && text.find(marker) != std::string::npos) {
                take(path, text);
                ++found;
            }
        }
    }
    for (int i = 0; i < 40; ++i) {
        const QString &path = files.at(int(qint64(i) * files.size() / 40));
        take(path, testsupport::readFile(path).toStdString());
    }
    ASSERT_GT(lines, 1000);
    // The newest version reads heredocs and numbers in their newer forms.
    const weblangtest::AdapterSetup newest = [](TVmWebBase &hl) {
        hl.Options()->SetPhpVersion(spvPhp8);
    };
    for (const auto &[path, text] : picked) {
        for (const char *adapter : {"phpcli", "php"})
            EXPECT_EQ(weblangtest::checkLineByLine(adapter, text), "")
                << adapter << " " << path.toStdString();
        EXPECT_EQ(weblangtest::checkLineByLine("phpcli", text, newest), "")
            << "phpcli, newest version, " << path.toStdString();
    }
}
