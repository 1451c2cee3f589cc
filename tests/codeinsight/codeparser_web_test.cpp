/*
 * Checks what the parser leaves in a container, for web fixture files and for short style sheet
 * and script texts held in memory.
 */
#include "codeinsight/codefilecontainer.h"
#include "codeinsight/codeitemmanager.h"
#include "codeinsight/codeparser.h"
#include "parserfixtures.h"
#include "weblang/vmwebtokenizer.h"

#include <gtest/gtest.h>

namespace {

TEST(CodeParserWeb, WebFixturesGiveTheirExpectedModel)
{
    checkParserFixtures({QStringLiteral("*.html"), QStringLiteral("*.css"),
                         QStringLiteral("*.js")});
}

TEST(CodeParserWeb, CssAndJavaScriptStartKinds)
{
    TCodeItemManager manager;
    TCodeParser parser(&manager);
    TCodeFileContainer file(&manager);
    parser.Parse(TVmWebStringLines::FromText(".a, #b { color: #abc }"), &file,
                 TCodeParser::StartCss);
    ASSERT_NE(file.Css, nullptr);
    EXPECT_EQ(file.Css->Items(cclClasses)[0]->Name, "a");
    EXPECT_EQ(file.Css->Items(cclIds)[0]->Name, "b");
    // Only the colour lands here: "#b" is a selector, so it went to the ids.
    EXPECT_EQ(*file.Css->HashValues, QStringList{"#abc"});
    EXPECT_EQ(file.Php, nullptr);
    parser.Parse(TVmWebStringLines::FromText("var s = 'x';\nvar x = function(a, b) {}"), &file,
                 TCodeParser::StartJs);
    ASSERT_NE(file.Js, nullptr);
    EXPECT_EQ(file.Js->Items(cjlVariables)[0]->TypeName, "String");
    // A function assigned to a variable is listed as a function under that variable's name.
    TCodeItem *x = file.Js->Items(cjlFunctions)[0];
    EXPECT_EQ(x->Name, "x");
    ASSERT_NE(x->Function.FirstParam, nullptr);
    EXPECT_EQ(x->Function.FirstParam->Next->Name, "b");
    // The same container served both parses, so the second must drop the first one's style sheet
    // part.
    EXPECT_EQ(file.Css, nullptr);
}

} // namespace
