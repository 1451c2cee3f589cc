// Every fixture: rescanning any line from the range word stored for the line before gives
// the tokens and the range word of one pass over the whole file.

#include "linebyline.h"

#include "testsupport.h"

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
