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

TEST(NewDocument, HtmlVersionOfTheVersionList)
{
    // "HTML 5", "HTML 4.01 Strict", "HTML 4.01 Transitional", "HTML 4.01 Frameset",
    // "XHTML 1.0 Strict", "XHTML 1.0 Transitional", "XHTML 1.0 Frameset".
    const int expected[] = {3, 0, 1, 2, 4, 5, 6};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(HtmlVersionOfListIndex(i), expected[i]) << i;
    EXPECT_EQ(HtmlVersionOfListIndex(-1), 3);
    EXPECT_EQ(HtmlVersionOfListIndex(7), 3);
}

// In markup templates a value inside an attribute value is escaped; elsewhere
// (element text, PHP blocks, comments, declarations) it is put in as it is.
TEST(NewDocument, PlaceholderValuesInAttributesAreEscaped)
{
    TTemplateValues v = values();
    v.userName = QStringLiteral("O'Brien & \"Sons\" <x>");
    const QString esc = QStringLiteral("O&#39;Brien &amp; &quot;Sons&quot; &lt;x&gt;");
    const QString raw = v.userName;
    struct Row
    {
        QString tmpl;
        QString markup;
    };
    const Row rows[] = {
        {"<meta name=\"author\" content=\"[$username]\" />",
         "<meta name=\"author\" content=\"" + esc + "\" />"},
        {"<a title='[$username]'>[$username]</a>", "<a title='" + esc + "'>" + raw + "</a>"},
        {"<a title=[$username]>", "<a title=" + esc + ">"},
        {"<?php $a = \"<b c='[$username]'>\"; ?>", "<?php $a = \"<b c='" + raw + "'>\"; ?>"},
        {"<!-- <a b=\"[$username]\"> -->", "<!-- <a b=\"" + raw + "\"> -->"},
        {"<!DOCTYPE x \"[$username]\">", "<!DOCTYPE x \"" + raw + "\">"},
        {"if (a < b) x = \"[$username]\";", "if (a < b) x = \"" + raw + "\";"},
        // Every occurrence is looked at where it stands, also after a long value.
        {"<p title=\"[$username]\">[$username]</p><i id=\"[$username]\">",
         "<p title=\"" + esc + "\">" + raw + "</p><i id=\"" + esc + "\">"},
        {"<x a=\"[$email]\" b=\"[$company]\" c=\"[$filename]\">",
         "<x a=\"ada@example.org\" b=\"Analytical\" c=\"Untitled 3\">"},
    };
    for (const Row &r : rows) {
        EXPECT_EQ(ExpandPlaceholders(r.tmpl, v, TTemplateSyntax::Markup), r.markup)
            << qPrintable(r.tmpl);
        EXPECT_EQ(ExpandPlaceholders(r.tmpl, v), QString(r.tmpl)
                                                     .replace("[$username]", raw)
                                                     .replace("[$email]", v.email)
                                                     .replace("[$company]", v.company)
                                                     .replace("[$filename]", v.fileName))
            << qPrintable(r.tmpl);
    }
}

// A page made from a template with a hostile user name is still well-formed.
TEST(NewDocument, EscapedTemplatePageIsWellFormed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TTemplateValues v = values();
    v.userName = QStringLiteral("O'Brien & \"Sons\" <x>");
    const QString page = ExpandPlaceholders(
        QStringLiteral("<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t</title>"
                       "<meta name=\"author\" content=\"[$username]\" /></head>"
                       "<body><p title='[$username]'>x</p></body></html>"),
        v, TTemplateSyntax::Markup);
    const QString path = dir.filePath(QStringLiteral("t.xhtml"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(page.toUtf8());
    f.close();
    const auto xml = testsupport::run("xmllint", {"--noout", path});
    ASSERT_TRUE(xml.finished);
    EXPECT_EQ(xml.exitCode, 0) << xml.err.constData();
}
