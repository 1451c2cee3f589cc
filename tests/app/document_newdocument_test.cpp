#include "app/document/newdocument.h"

#include "testsupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace NewDocument;

namespace {

TTemplateValues values()
{
    TTemplateValues v;
    v.userName = QStringLiteral("Ada");
    v.email = QStringLiteral("ada@example.org");
    v.company = QStringLiteral("Analytical");
    v.project = QStringLiteral("No project loaded");
    v.fileName = QStringLiteral("Untitled 3");
    v.now = QDateTime(QDate(2026, 3, 7), QTime(9, 5));
    return v;
}

} // namespace

TEST(NewDocument, PlaceholdersAndCursor)
{
    struct Row
    {
        QString tmpl;
        QString text;
        qsizetype caret;
    };
    const Row rows[] = {
        {"a[$cursor]b[$cursor]c", "abc", 1},
        {"no cursor", "no cursor", 0},
        {"[$username] <[$email]> [$company]", "Ada <ada@example.org> Analytical", 0},
        {"[$project] / [$filename]", "No project loaded / Untitled 3", 0},
        {"[$day].[$month].[$year] [$time]", "7.3.2026 9:5", 0},
        {"line\n[$cursor]x [$USERNAME]", "line\nx [$USERNAME]", 5}, // case-sensitive
    };
    for (const Row &r : rows) {
        qsizetype caret = -1;
        EXPECT_EQ(TakeCursor(ExpandPlaceholders(r.tmpl, values()), &caret), r.text);
        EXPECT_EQ(caret, r.caret) << qPrintable(r.tmpl);
    }
    TTemplateValues evening = values();
    evening.now.setTime(QTime(21, 5));
    EXPECT_EQ(ExpandPlaceholders("[$time]", evening), "21:5");
}

// Each built-in start is a valid page of its kind: tidy reports no error for the
// HTML ones and the XHTML ones are well-formed XML.
TEST(NewDocument, BuiltInStartsAreValidPages)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (int version = 0; version <= 6; ++version) {
        SCOPED_TRACE(version);
        const TBuiltInStart start =
            BuiltInHtmlStart(version, QStringLiteral("O'Brien & \"Sons\" <x>"), "Untitled 1");
        const QStringList lines = start.text.split(u'\n');
        EXPECT_EQ(lines.size(), version == 3 ? 15 : 16);
        // The caret sits on the middle one of three empty lines inside the body.
        EXPECT_EQ(lines.at(start.caretLine - 2), QStringLiteral("<body>"));
        EXPECT_EQ(lines.at(start.caretLine), QString());
        EXPECT_EQ(lines.at(start.caretLine + 2), QStringLiteral("</body>"));

        // The page must carry a body to be complete; write one into the caret line.
        QStringList page = lines;
        page[start.caretLine] = QStringLiteral("<p>x</p>");
        if (version == 2) // a frameset page has no body of its own
            continue;
        const QString path = dir.filePath(QStringLiteral("p%1.html").arg(version));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(page.join(u'\n').toUtf8());
        f.close();
        const auto tidy = testsupport::run("tidy", {"-q", "-e", path});
        ASSERT_TRUE(tidy.finished);
        EXPECT_FALSE(tidy.err.contains("Error:")) << tidy.err.constData();
        EXPECT_LT(tidy.exitCode, 2) << tidy.err.constData();
        if (version >= 4) {
            const auto xml = testsupport::run("xmllint", {"--noout", path});
            EXPECT_EQ(xml.exitCode, 0) << xml.err.constData();
        }
    }
    EXPECT_TRUE(BuiltInHtmlStart(5, "a\"b", "t").text.contains("content=\"a&quot;b\" />"));
}
