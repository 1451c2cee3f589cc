// The text rules every authoring dialog shares: the attribute escaper, the element
// builder, the output options that make a PHP literal, and the indentation file.
#include "authoring/attributeescaper.h"
#include "authoring/elementbuilder.h"
#include "authoring/indentationfile.h"
#include "authoring/outputenclosure.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
struct EscapeCase
{
    const char *typed;
    const char *written;
};

void writeTextFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(AttributeEscaper, EscapesMarkupButKeepsReferencesAndServerTags)
{
    const EscapeCase cases[] = {
        {"plain text", "plain text"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"a<b>c", "a&lt;b&gt;c"},
        {"x.php?a=1&b=2", "x.php?a=1&amp;b=2"},
        // References already typed stay, so a URL is not escaped twice.
        {"x.php?a=1&amp;b=2", "x.php?a=1&amp;b=2"},
        {"&#169; &#xA9; &copy;", "&#169; &#xA9; &copy;"},
        // Without its semicolon it is no reference: browsers would read &copy as ©.
        {"?a=1&copy=2", "?a=1&amp;copy=2"},
        {"&", "&amp;"},
        {"&#;", "&amp;#;"},
        {"&#xZ;", "&amp;#xZ;"},
        // PHP and Smarty tags are the server's: they pass unchanged.
        {"<?php echo $url; ?>", "<?php echo $url; ?>"},
        {"<?= $a[\"k\"] ?>&x", "<?= $a[\"k\"] ?>&amp;x"},
        {"a<?php echo \"x\"", "a<?php echo \"x\""},
        {"{$row.url|escape:\"url\"}\"", "{$row.url|escape:\"url\"}&quot;"},
        {"{if $a > 1}big{/if}", "{if $a > 1}big{/if}"},
        {"{* a \"note\" *}", "{* a \"note\" *}"},
        // A brace followed by a blank is no Smarty tag.
        {"{ \"x\" }", "{ &quot;x&quot; }"},
        {"{\"x\"", "{&quot;x&quot;"},
        {"Zoë & Ünal", "Zoë &amp; Ünal"},
        {"", ""},
    };
    for (const EscapeCase &c : cases)
        EXPECT_EQ(EscapeAttributeValue(QString::fromUtf8(c.typed)), QString::fromUtf8(c.written))
            << c.typed;
}

TEST(ElementBuilder, WritesOnlyFilledFieldsAndEndsByMode)
{
    TElementBuilder img(QStringLiteral("img"));
    img.Attr(QStringLiteral("src"), QStringLiteral("a b.png"))
        .Attr(QStringLiteral("alt"), QString())
        .Attr(QStringLiteral("title"), QStringLiteral("   "))
        .Flag(QStringLiteral("ismap"), true)
        .Flag(QStringLiteral("hidden"), false);
    EXPECT_EQ(img.Empty(false), "<img src=\"a b.png\" title=\"   \" ismap=\"ismap\">");
    EXPECT_EQ(img.Empty(true), "<img src=\"a b.png\" title=\"   \" ismap=\"ismap\" />");

    TElementBuilder input(QStringLiteral("input"));
    input.Raw(QStringLiteral("type=\"text\""))
        .Attr(QStringLiteral("value"), QStringLiteral("\"q\""));
    EXPECT_EQ(input.Empty(true), "<input type=\"text\" value=\"&quot;q&quot;\" />");

    // Content stays as typed; only attribute values are escaped.
    TElementBuilder a(QStringLiteral("a"));
    a.Attr(QStringLiteral("href"), QStringLiteral("?x=1&y=<2>"));
    EXPECT_EQ(a.WithContent(QStringLiteral("<b>Tom & Jerry</b>")),
              "<a href=\"?x=1&amp;y=&lt;2&gt;\"><b>Tom & Jerry</b></a>");
    // No attributes: nothing stands between the name and the end.
    EXPECT_EQ(TElementBuilder(QStringLiteral("br")).Empty(true), "<br />");
    EXPECT_EQ(TElementBuilder(QStringLiteral("ul")).StartTag(), "<ul>");
}

TEST(OutputOptions, MakesValidPhpLiterals)
{
    using E = TOutputOptions::TEnclosure;
    using T = TOutputOptions::TTail;
    struct Case
    {
        const char *text;
        bool escape;
        E enclosure;
        T tail;
        const char *result;
    };
    const Case cases[] = {
        {"<a href=\"x\">", false, E::None, T::None, "<a href=\"x\">"},
        // The tail needs an enclosure.
        {"<a href=\"x\">", false, E::None, T::NewLine, "<a href=\"x\">"},
        {"<a href=\"x\">", true, E::None, T::None, "<a href=\\\"x\\\">"},
        {"<a href=\"x\">", false, E::SingleQuotes, T::None, "'<a href=\"x\">'"},
        {"<a href=\"x\">", false, E::SingleQuotes, T::NewLine, "'<a href=\"x\">\\n'"},
        {"<a title='it'>", false, E::SingleQuotes, T::Tab, "'<a title=\\'it\\'>\\t'"},
        {"C:\\dir\\", false, E::SingleQuotes, T::None, "'C:\\\\dir\\\\'"},
        // The escape option's backslashes are kept in what single quotes print.
        {"<a href=\"x\">", true, E::SingleQuotes, T::None, "'<a href=\\\\\"x\\\\\">'"},
        {"<a href=\"x\">", false, E::DoubleQuotes, T::None, "\"<a href=\\\"x\\\">\""},
        // Escaped once, with or without the escape option.
        {"<a href=\"x\">", true, E::DoubleQuotes, T::CarriageReturn, "\"<a href=\\\"x\\\">\\r\""},
        {"<a href=\"{$u}\">\\", true, E::DoubleQuotes, T::None, "\"<a href=\\\"{\\$u}\\\">\\\\\""},
    };
    for (const Case &c : cases) {
        TOutputOptions o;
        o.EscapeDoubleQuotes = c.escape;
        o.Enclosure = c.enclosure;
        o.Tail = c.tail;
        EXPECT_EQ(ApplyOutputOptions(QString::fromUtf8(c.text), o), QString::fromUtf8(c.result))
            << c.text;
    }
}

TEST(IndentationFileLookup, FindsTheFileBesideTheProgramOrUnderTheInstallPrefix)
{
    QTemporaryDir dir;
    const QString bin = dir.filePath(QStringLiteral("bin/"));
    QDir().mkpath(bin);
    EXPECT_TRUE(IndentationFile::Find(bin).isEmpty());
    EXPECT_TRUE(IndentationFile::ReadLines(IndentationFile::Find(bin)).isEmpty());

    writeTextFile(dir.filePath(QStringLiteral("share/velmora/Data/tab.dat")), "  \r\n\t\n");
    EXPECT_EQ(IndentationFile::Find(bin),
              dir.filePath(QStringLiteral("share/velmora/Data/tab.dat")));
    EXPECT_EQ(IndentationFile::ReadLines(IndentationFile::Find(bin)),
              (QStringList{QStringLiteral("  "), QStringLiteral("\t")}));

    // A copy beside the program wins.
    writeTextFile(bin + QStringLiteral("Data/tab.dat"), "\t");
    EXPECT_EQ(IndentationFile::ReadLines(IndentationFile::Find(bin)), QStringList{"\t"});

    // What the program ships.
    EXPECT_EQ(IndentationFile::ReadLines(QStringLiteral(VELMORA_SOURCE_DIR "/data/tab.dat")),
              QStringList{"\t"});
}
