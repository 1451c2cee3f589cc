#include "base/highlighterscheme.h"

#include "apptesthelpers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using S = THighlighterScheme;

// Colour and style texts: what reads, what is refused (and so leaves the
// attribute as it was).
TEST(HighlighterScheme, ValueTexts)
{
    struct ColorCase
    {
        const char *text;
        bool readable;
        std::optional<unsigned> rgb; // nullopt: the editor's default
    };
    const ColorCase colors[] = {
        {"#FF0000", true, 0xFF0000u},
        {"255", true, 0xFF0000u},          // 0x00BBGGRR: red
        {"16711680", true, 0x0000FFu},     // blue
        {"536870911", true, std::nullopt}, // no colour of its own
        {"-16777211", true, std::nullopt}, // a system colour
        {"16777216", false, {}},
        {"-5", false, {}},
        {" #00ff7f ", true, 0x00FF7Fu},
        {"none", true, std::nullopt},
        {"NONE", true, std::nullopt},
        {"red", false, {}},
        {"#FFF", false, {}},
        {"FF0000", false, {}},
        {"#GG0000", false, {}},
        {"", false, {}},
    };
    for (const ColorCase &c : colors) {
        const auto parsed = S::parseColor(QLatin1String(c.text));
        EXPECT_EQ(parsed.has_value(), c.readable) << c.text;
        if (parsed && c.readable) {
            EXPECT_EQ(*parsed, c.rgb) << c.text;
        }
    }
    EXPECT_EQ(S::colorText(0x0A0B0Cu), QString::number(0x0C0B0A));
    EXPECT_EQ(S::colorText(std::nullopt), "536870911");

    EXPECT_EQ(S::parseStyle("Bold, italic"), S::Bold | S::Italic);
    EXPECT_EQ(S::parseStyle(""), 0);
    EXPECT_EQ(S::parseStyle("Underline,StrikeOut"), S::Underline | S::StrikeOut);
    EXPECT_FALSE(S::parseStyle("Bold,Heavy").has_value());
    EXPECT_EQ(S::styleText(S::Bold | S::StrikeOut), "9");
    EXPECT_EQ(S::parseStyle("6"), S::Italic | S::Underline);
    EXPECT_EQ(S::parseStyle("0"), 0);
    EXPECT_FALSE(S::parseStyle("16").has_value());
}

// A scheme survives a save and a load; keys left out stay "keep".
TEST(HighlighterScheme, SaveAndLoad)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("syntax_php2.dat");
    S scheme;
    scheme.set({"PHP: Keyword", S::TColorValue(0x0000FFu), S::TColorValue(), S::Bold});
    scheme.set({"PHP: Comment", std::nullopt, S::TColorValue(0xFFFFE0u), std::nullopt});
    ASSERT_TRUE(scheme.save(path));

    S loaded;
    ASSERT_TRUE(loaded.load(path));
    ASSERT_EQ(loaded.attributes().size(), 2);
    const S::TAttribute *keyword = loaded.find("PHP: Keyword");
    ASSERT_TRUE(keyword);
    EXPECT_EQ(keyword->foreground, S::TColorValue(0x0000FFu));
    ASSERT_TRUE(keyword->background.has_value());
    EXPECT_FALSE(keyword->background->has_value());
    EXPECT_EQ(keyword->style, S::Bold);
    const S::TAttribute *comment = loaded.find("PHP: Comment");
    ASSERT_TRUE(comment);
    EXPECT_FALSE(comment->foreground.has_value());
    EXPECT_FALSE(comment->style.has_value());
    EXPECT_EQ(loaded.find("PHP: Nothing"), nullptr);

    EXPECT_FALSE(loaded.load(dir.filePath("missing.dat")));
    EXPECT_TRUE(loaded.attributes().isEmpty());
}

// A scheme with a value that is no colour is damaged; the reason names the line, never
// the file's text (section or key names included).
TEST(HighlighterScheme, DamageIsToldByLineNotByText)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("syntax_php2.dat");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[PHP: Keyword]\r\nForeground=255\r\n\r\n[root:x:0:0:root]\r\nStyle=1\r\n"
               "Background=/bin/bash\r\n");
    file.close();
    S scheme;
    QString reason;
    EXPECT_EQ(scheme.read(path, &reason), TFileRead::Damaged);
    EXPECT_EQ(reason.toStdString(), "Line 6 is no colour or style");
}
