// The table of embedded expressions against PHP itself: PHP must parse every literal,
// and the stretches its tokenizer reads as code inside the string are the table's.

#include "phpstringcases.h"

#include "testsupport.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <sstream>

TEST(PhpStringsOracle, TableAgreesWithPhpsTokenizer)
{
    // Per input line: the code stretches inside the string, "|"-separated, or "ERROR".
    static const char script[] = R"PHP(
while (($l = fgets(STDIN)) !== false) {
    $l = rtrim($l, "\n");
    try {
        $tokens = token_get_all("<?php \$s = $l;", TOKEN_PARSE);
    } catch (ParseError $e) {
        echo "ERROR\n";
        continue;
    }
    $out = [];
    $depth = 0;
    $last = false;
    foreach ($tokens as $t) {
        $text = is_array($t) ? $t[1] : $t;
        $name = is_array($t) ? token_name($t[0]) : $t;
        if ($depth === 0) {
            if ($name === '"') $depth = 1;
            continue;
        }
        if ($depth === 1 && $name === '"') break;
        if ($name === 'T_CURLY_OPEN' || $name === 'T_DOLLAR_OPEN_CURLY_BRACES' || $name === '{') $depth++;
        if ($name === '}') $depth--;
        $isCode = $name !== 'T_ENCAPSED_AND_WHITESPACE' || $depth > 1;
        if ($isCode && $last) $out[count($out) - 1] .= $text;
        elseif ($isCode) $out[] = $text;
        $last = $isCode;
    }
    echo implode('|', $out), "\n";
}
)PHP";
    QByteArray input;
    for (const phptest::EmbeddedCase &c : phptest::embeddedCases())
        input += QByteArray(c.literal) + "\n";
    const auto result = testsupport::run(
        QStringLiteral("php"), {QStringLiteral("-r"), QString::fromLatin1(script)}, 60000, input);
    ASSERT_TRUE(result.finished && result.exitCode == 0) << result.err.toStdString();
    std::istringstream out(result.out.toStdString());
    for (const phptest::EmbeddedCase &c : phptest::embeddedCases()) {
        std::string line;
        ASSERT_TRUE(std::getline(out, line)) << c.literal;
        std::string expected;
        for (const std::string &code : c.code)
            expected += (expected.empty() ? "" : "|") + code;
        EXPECT_EQ(line, expected) << c.literal;
    }
}
