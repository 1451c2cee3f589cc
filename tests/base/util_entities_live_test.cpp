#include "base/htmltext.h"

#include "testsupport.h"

#include <gtest/gtest.h>

namespace {

// Runs PHP's own conversion over each line of Input and returns its lines.
QStringList php(const char *function, const QStringList &input)
{
    const QString script =
        QStringLiteral("foreach (explode(\"\\n\", stream_get_contents(STDIN)) as $l) "
                       "echo %1($l, ENT_QUOTES | ENT_HTML401, 'UTF-8'), \"\\n\";")
            .arg(QLatin1String(function));
    const auto r = testsupport::run("php", {"-r", script}, 30000, input.join('\n').toUtf8());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QStringList out = QString::fromUtf8(r.out).split('\n');
    out.removeLast();
    return out;
}

} // namespace

TEST(HtmlEntities, AgreeWithPhp)
{
    int count = 0;
    const THtmlEntity *table = HtmlEntityTable(&count);
    ASSERT_EQ(count, 86);
    QStringList chars;
    for (int i = 0; i < count; ++i)
        chars.append(QString(QChar(table[i].Char)));
    chars.append("&");
    const QStringList encoded = php("htmlentities", chars);
    ASSERT_EQ(encoded.size(), chars.size());
    QStringList ours;
    for (int i = 0; i < chars.size(); ++i) {
        EXPECT_EQ(TextToHtmlEntities(chars[i]), encoded[i]) << chars[i].toStdString();
        ours.append(TextToHtmlEntities(chars[i]));
    }
    const QStringList decoded = php("html_entity_decode", ours);
    ASSERT_EQ(decoded.size(), ours.size());
    for (int i = 0; i < ours.size(); ++i) {
        const QString name = ours[i];
        if (name == "&ndash;" || name == "&mdash;" || name == "&ldquo;" || name == "&rdquo;") {
            EXPECT_EQ(HtmlEntitiesToText(name), name);
        } else {
            EXPECT_EQ(HtmlEntitiesToText(name), decoded[i]) << name.toStdString();
        }
    }
}

TEST(HtmlEntities, TextsAgreeWithPhp)
{
    const QStringList texts = {
        "Tom & Jerry © 2026",
        "Ça coûte 5 € – à peu près",
        "&amp;reg; is written as text",
        "already &copy; encoded & not",
        "&Reg; stays, case matters",
        "trademark™ and «quotes» ‹single›",
        "plain ascii",
    };
    // Only characters both sides encode: PHP also encodes quotes, "<", ">" and
    // further Latin-1 signs, which the insert commands leave alone.
    const QStringList encoded = php("htmlentities", texts);
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(TextToHtmlEntities(texts[i]), encoded[i]) << texts[i].toStdString();
    QStringList ours;
    for (const QString &t : texts)
        ours.append(TextToHtmlEntities(t));
    const QStringList decoded = php("html_entity_decode", ours);
    for (int i = 0; i < texts.size(); ++i) {
        // The dashes stay encoded on the way back; everything else comes back.
        if (ours[i].contains("&ndash;")) {
            EXPECT_TRUE(HtmlEntitiesToText(ours[i]).contains("&ndash;"));
            continue;
        }
        EXPECT_EQ(HtmlEntitiesToText(ours[i]), texts[i]);
        EXPECT_EQ(HtmlEntitiesToText(ours[i]), decoded[i]);
    }
    EXPECT_EQ(HtmlEntitiesToText("&ndash; &mdash; &ldquo;x&rdquo;"),
              "&ndash; &mdash; &ldquo;x&rdquo;");
    EXPECT_EQ(HtmlEntitiesToText("&amp;reg;"), "&reg;");
}
