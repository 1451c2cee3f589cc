/*
 * Checks which values are proposed for an attribute of a tag, and what loading does with good,
 * missing and wrong files. Most cases pass an XML fragment to load, which sends it through a real
 * file and the real loader, and then ask through lookup, which returns just the values that were
 * added. The last test reads the data file from the source tree instead.
 */
#include "codeinsight/htmlattributevalues.h"
#include "qtprint.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The directory is static and each call overwrites the same file. A root returned earlier
// therefore has to live without its file: FirstMatchingEntryWins still queries inOrder after
// reversed has been written over it.
TXMLHtmlAttributeValuesType load(const QByteArray &attribs)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("html_attr.xml"));
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write("<?xml version=\"1.0\"?><htmlAttributeValues><attribs>" + attribs
            + "</attribs></htmlAttributeValues>");
    // Closing flushes the buffered text, which the loader needs because it opens the file by path.
    f.close();
    return LoadHtmlAttributeValues(path);
}

QStringList lookup(TXMLHtmlAttributeValuesType &root, const char *tag, const char *attr)
{
    // The lookup must append to the list it is given. Were it to clear the list, removeFirst would
    // take away a real value and the comparison would fail.
    QStringList values{QStringLiteral("kept")};
    LookupHtmlAttributeValues(root, QString::fromLatin1(tag), QString::fromLatin1(attr), values);
    values.removeFirst();
    return values;
}

TEST(HtmlAttributeValues, FirstMatchingEntryWins)
{
    const QByteArray tagged = "<attrib name='type' tags='input,button'><value>text</value>"
                              "<value>password</value></attrib>";
    const QByteArray untagged = "<attrib name='type'><value>text/javascript</value></attrib>";
    auto inOrder = load(tagged + untagged);
    auto reversed = load(untagged + tagged);
    struct Case
    {
        TXMLHtmlAttributeValuesType *root;
        const char *tag;
        const char *attr;
        QStringList expected;
    };
    // Tags and names match in either case. "inputs" is not in the list "input,button", so it falls
    // through to the entry without tags. With the order reversed, that entry comes first and fits
    // "input" too, so the tagged one is not reached. "typ" shows that a part of a name is no
    // match.
    const Case cases[] = {
        {&inOrder, "INPUT", "TYPE", {"text", "password"}},
        {&inOrder, "button", "type", {"text", "password"}},
        {&inOrder, "script", "type", {"text/javascript"}},
        {&inOrder, "inputs", "type", {"text/javascript"}},
        {&reversed, "input", "type", {"text/javascript"}},
        {&inOrder, "input", "typ", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookup(*c.root, c.tag, c.attr), c.expected) << c.tag << " " << c.attr;
}

TEST(HtmlAttributeValues, NamesAreWholeAndBlanksCount)
{
    // The list 'align, valign' is split at the comma with its blank kept, so the second name is "
    // valign" and a lookup of "valign" finds nothing. The first 'empty' entry has no values but
    // still ends the search, which is why "never" does not turn up.
    auto root = load("<attrib name='lang'><value>en</value></attrib>"
                     "<attrib name='align, valign'><value>top</value></attrib>"
                     "<attrib name='dir,xml:lang'><value>de</value></attrib>"
                     "<attrib name='empty'/>"
                     "<attrib name='empty'><value>never</value></attrib>"
                     "<attrib name=''><value>none</value></attrib>"
                     "<attrib name='href'><value>url/dialog~Choose a URL...</value>"
                     "<value><![CDATA[a<b]]></value></attrib>");
    EXPECT_EQ(lookup(root, "p", "lang"), QStringList{"en"});
    EXPECT_EQ(lookup(root, "p", "xml:lang"), QStringList{"de"});
    EXPECT_EQ(lookup(root, "p", "align"), QStringList{"top"});
    EXPECT_EQ(lookup(root, "p", "valign"), QStringList{});
    EXPECT_EQ(lookup(root, "p", "empty"), QStringList{});
    EXPECT_EQ(lookup(root, "a", "href"), (QStringList{"url/dialog~Choose a URL...", "a<b"}));
}

TEST(HtmlAttributeValues, FailedLoadsGiveAnEmptyDocument)
{
    QTemporaryDir dir;
    const QString wrongRoot = dir.filePath(QStringLiteral("w.xml"));
    QFile f(wrongRoot);
    f.open(QIODevice::WriteOnly);
    f.write("<attribs/>");
    f.close();
    for (const QString &path : {dir.filePath(QStringLiteral("missing.xml")), wrongRoot}) {
        EXPECT_THROW(LoadHtmlAttributeValues(path), ECodeError);
    }
    auto empty = NewHtmlAttributeValues();
    EXPECT_EQ(empty.Attribs().Count(), 0);
    EXPECT_EQ(lookup(empty, "a", "href"), QStringList{});
    // A new document has to accept entries just as a loaded one does.
    empty.Attribs().Add().AddValue(QStringLiteral("x"));
    EXPECT_EQ(empty.Attribs().Count(), 1);
    EXPECT_EQ(empty.Attribs().Item(0).Value(0), "x");
    EXPECT_TRUE(empty.Document->toString(-1).startsWith("<?xml version=\"1.0\"?>"));
}

TEST(HtmlAttributeValues, CommittedFileProposesValues)
{
    auto root = LoadHtmlAttributeValues(QStringLiteral(VELMORA_SOURCE_DIR "/data/html_attr.xml"));
    const QStringList types = lookup(root, "input", "type");
    // Contains is used where the file may gain further values; the colour entry below is compared
    // whole.
    EXPECT_TRUE(types.contains("checkbox"));
    EXPECT_TRUE(types.contains("password"));
    EXPECT_TRUE(lookup(root, "a", "target").contains("_blank"));
    EXPECT_TRUE(lookup(root, "div", "dir").contains("rtl"));
    EXPECT_EQ(lookup(root, "body", "bgcolor"), QStringList{"color/dialog~Choose a colour..."});
}

} // namespace
