// Every fixture: rescanning any line from the range word stored for the line before gives
// the tokens and the range word of one pass over the whole file.

#include "linebyline.h"

#include "testsupport.h"

#include <QDir>
#include <QDirIterator>

#include <gtest/gtest.h>

TEST(WebLineByLine, EveryFixtureRescansLineByLine)
{
    const auto files = weblangtest::fixtureFiles();
    ASSERT_FALSE(files.empty());
    for (const auto &[adapter, path] : files) {
        const QByteArray text = testsupport::readFile(path);
        ASSERT_FALSE(text.isEmpty()) << path.toStdString();
        EXPECT_EQ(weblangtest::checkLineByLine(adapter, text.toStdString()), "")
            << adapter << " " << path.toStdString();
    }
}

// The same check over every fixture with each markup adapter, so a file meant for one
// dialect also exercises the others' state machines.
TEST(WebLineByLine, FixturesRescanWithEveryMarkupAdapter)
{
    for (const auto &[adapter, path] : weblangtest::fixtureFiles()) {
        const std::string text = testsupport::readFile(path).toStdString();
        for (const char *other : {"html", "xhtml", "html5", "php", "xml", "wml", "xslt",
                                  "smarty", "phpcli"}) {
            EXPECT_EQ(weblangtest::checkLineByLine(other, text), "")
                << other << " on " << path.toStdString();
        }
    }
}

// The same property over the pages and templates of the benchmark corpus (unpacked by
// scripts/deps/40-weblang-corpus.sh), capped so the test stays quick under sanitizers.
TEST(WebLineByLine, CorpusPagesRescanLineByLine)
{
    const QDir root(QStringLiteral(VELMORA_SOURCE_DIR "/build/corpus/weblang"));
    ASSERT_TRUE(root.exists()) << "run scripts/install-deps";
    QStringList files;
    QDirIterator it(root.path(), {QStringLiteral("*.html"), QStringLiteral("*.htm"),
                                  QStringLiteral("*.php")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        if (f.endsWith(QLatin1String(".html")) || f.contains(QLatin1String("/lib/tpl/")))
            files << f;
    }
    files.sort();
    ASSERT_GE(files.size(), 20);
    qint64 budget = 400 * 1024;
    for (const QString &f : files) {
        const std::string text = testsupport::readFile(f).toStdString();
        if (qint64(text.size()) > budget)
            break;
        budget -= qint64(text.size());
        for (const char *adapter : {"php", "xhtml", "smarty"})
            EXPECT_EQ(weblangtest::checkLineByLine(adapter, text), "")
                << adapter << " " << f.toStdString();
    }
}
