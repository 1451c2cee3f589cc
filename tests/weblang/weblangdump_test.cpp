// The weblang-dump developer program.

#include "testsupport.h"

#include <gtest/gtest.h>

namespace {
const QString kDump = QStringLiteral(VELMORA_BINARY_DIR "/bin/weblang-dump");
}

TEST(WebLangDump, PrintsTokensAndRangeWords)
{
    const auto r = testsupport::run(
        kDump, {QStringLiteral("--adapter"), QStringLiteral("xhtml"),
                testsupport::fixture(QStringLiteral("weblang/xhtml/page.xhtml"))});
    ASSERT_TRUE(r.finished);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> lines = r.out.split('\n');
    ASSERT_GT(lines.size(), 3);
    // With short PHP tags on, "<?xml" opens PHP in an XHTML page.
    EXPECT_EQ(lines[0], "0 0 2 MLTag \"Special: Php marker\"");
    EXPECT_TRUE(r.out.contains("\n0 range 0x00000000\n"));
    // The DOCTYPE declaration goes on on the next line: range 5, sub-state 1.
    EXPECT_TRUE(r.out.contains("\n1 range 0x0000A100\n")) << r.out.toStdString();
}

TEST(WebLangDump, XmlDeclarationIsMarkupInXml)
{
    const auto r = testsupport::run(
        kDump, {QStringLiteral("--adapter=xml"),
                testsupport::fixture(QStringLiteral("weblang/xml/doc.xml"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("0 0 2 MLTag \"ML: Tag\"\n0 2 5 MLTagName \"ML: Tag name\"\n"))
        << r.out.left(200).toStdString();
}

TEST(WebLangDump, RejectsUnknownAdapterAndMissingFile)
{
    auto r = testsupport::run(kDump, {QStringLiteral("--adapter"), QStringLiteral("cobol"),
                                      QStringLiteral("x")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("adapters: html xhtml html5 php"));
    r = testsupport::run(kDump, {QStringLiteral("/nonexistent/file.html")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("cannot read"));
}
