#include "codeinsight/codeinsighthtml.h"

#include <gtest/gtest.h>

TEST(CodeInsightHtml, TagNeedsClosing)
{
    struct Case
    {
        const char *name;
        bool closes;
    };
    const Case cases[] = {
        {"div", true},  {"DIV", true},    {"Script", true}, {"p", true},    {"br", false},
        {"IMG", false}, {"input", false}, {"wbr", false},   {"foo", false}, {"", false},
        {"di", false},  {"divx", false},  {"déf", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TCodeInsightHtml::TagNeedsClosing(QString::fromUtf8(c.name)), c.closes) << c.name;
}
