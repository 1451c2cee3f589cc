// The weblang-dump developer program, and through it the tokens of every lexer fixture:
// tests/fixtures/weblang/<adapter>/NAME is stored as tests/fixtures/weblang/dumps/<adapter>/
// NAME.tokens (VELMORA_UPDATE_GOLDEN=1 rewrites the dumps after a deliberate change).
// A dump is reviewed like code: its diff shows what a lexer change did to whole files.

#include "goldenfile.h"
#include "linebyline.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString kDump = QStringLiteral(VELMORA_BINARY_DIR "/bin/weblang-dump");
}

TEST(WebLangDump, EveryFixtureGivesItsStoredDump)
{
    const QDir root(testsupport::fixture(QStringLiteral("weblang")));
    const auto files = weblangtest::fixtureFiles();
    ASSERT_FALSE(files.empty());
    for (const auto &[adapter, path] : files) {
        const QString name = QString::fromStdString(adapter);
        const QString inAdapter = QDir(root.filePath(name)).relativeFilePath(path);
        // Style sheets at CSS 2.1 (NAME.tokens) and at CSS 3 (NAME.css3.tokens), whose
        // tables differ most; the rest as the window reads them (CSS 3).
        QStringList versions = {QString()};
        if (name == QLatin1String("css"))
            versions = {QStringLiteral("2.1"), QStringLiteral("3")};
        for (const QString &version : versions) {
            QStringList args = {QStringLiteral("--adapter"), name, path};
            if (!version.isEmpty())
                args << QStringLiteral("--css") << version;
            const auto r = testsupport::run(kDump, args);
            ASSERT_TRUE(r.finished) << path.toStdString();
            ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
            const QString suffix = version == QLatin1String("3") ? ".css3" : QString();
            const QString dump = QStringLiteral("weblang/dumps/%1/%2%3.tokens")
                                     .arg(name, inAdapter, suffix);
            EXPECT_TRUE(testsupport::matchesGolden(dump, r.out));
        }
    }
}

// Spot checks with the reason for the token, which a stored dump cannot give.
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

// HTML 5 is read as the window reads it by default: as HTML (a void element without
// "/>"), with style sheets at CSS 3 and the attributes of RDFa and WAI-ARIA.
TEST(WebLangDump, ReadsHtml5AsTheWindowDoes)
{
    QTemporaryDir dir;
    const QString page = dir.filePath(QStringLiteral("page.html"));
    testsupport::writeFile(page, "<!DOCTYPE html>\n<meta charset=utf-8>\n"
                                 "<meta property=\"og:title\" content=\"x\">\n"
                                 "<style>@supports (display:flex) { @media (min-width:10px) "
                                 "{ b { flex: 5px 0 0 } } }</style>\n"
                                 "<p role=note aria-live=polite>x<br></p>\n");
    const auto r = testsupport::run(kDump, {QStringLiteral("--adapter"), QStringLiteral("html5"), page});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("Error")) << r.out.toStdString();
    EXPECT_FALSE(r.out.contains("Undef")) << r.out.toStdString();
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
