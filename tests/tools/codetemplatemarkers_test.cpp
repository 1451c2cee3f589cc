/*
 * Checks how template text with [[kind@argument]] markers is expanded, and the registry of marker
 * kinds and languages behind it. TCodeTemplateType works through static calls, so its input box
 * and language list are state shared by the tests; the fixture installs a scripted box before each
 * test and undoes both afterwards. Expand returns the text together with a caret counted from 1. A
 * query marker goes through that box, whose scripted replies decide the text while the recorded
 * prompts, captions and initial values show what was asked.
 */
#include "tools/codetemplateinput.h"
#include "tools/codetemplatetype.h"

#include "base/datetexts.h"
#include "scriptedanswers.h"

#include <QDateTime>
#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Answers the input box from a script and keeps each label it showed.
class ScriptedInput : public ICodeTemplateInput
{
public:
    // A default Reply means OK with the text untouched, so a test scripts only the answers that
    // matter. Null and empty differ here: a null text keeps the box's value, while an empty one
    // would clear it.
    struct Reply
    {
        bool ok = true;
        QString text; // null: keep the box's initial text
    };
    // The caption and the initial value are recorded before the reply is applied, so the lists
    // show what the box opened with. On a cancel the value is left alone even if the reply carries
    // a text.
    bool InputQuery(const QString &caption, const QString &prompt, QString &value) override
    {
        captions << caption;
        initial << value;
        const Reply r = replies.answer(prompt);
        if (r.ok && !r.text.isNull())
            value = r.text;
        return r.ok;
    }
    testsupport::ScriptedAnswers<Reply> replies;
    QStringList captions;
    QStringList initial;
};

// Installs the scripted box for each test. The box belongs to the fixture object while the
// registry keeps its address in static state, so TearDown must reset the pointer; languages
// registered by one test would otherwise still be listed in the next.
class Markers : public ::testing::Test
{
protected:
    void SetUp() override { TCodeTemplateType::SetInput(&input); }
    void TearDown() override
    {
        TCodeTemplateType::SetInput(nullptr);
        TCodeTemplateType::ClearLanguages();
    }
    ScriptedInput input;
};

// The kinds' texts, in registry order.
TEST_F(Markers, RegistryHoldsTheFiveKindsInOrder)
{
    // Fatal on purpose: the loop below uses the kinds and the visited names by index, up to 4.
    ASSERT_EQ(TCodeTemplateType::TypeCount(), 5);
    const char *names[] = {"cursor", "date", "time", "datetime", "query"};
    const char *captions[] = {"Cursor", "Date", "Time", "Date and Time", "Input user data"};
    QStringList visited;
    TCodeTemplateType::ForEachType([&](TCodeTemplateType *k) { visited << k->GetName(); });
    for (int i = 0; i < 5; ++i) {
        TCodeTemplateType *kind = TCodeTemplateType::GetType(i);
        EXPECT_EQ(kind->GetName(), QLatin1String(names[i]));
        EXPECT_EQ(kind->GetCaption(), QLatin1String(captions[i]));
        EXPECT_EQ(TCodeTemplateType::IndexOfType(kind), i);
        EXPECT_EQ(visited[i], QLatin1String(names[i]));
        // Looking the kind up by its upper-case name must give the same object, not just an equal
        // one.
        EXPECT_EQ(TCodeTemplateType::FindType(QString::fromLatin1(names[i]).toUpper()), kind);
    }
    EXPECT_EQ(TCodeTemplateType::FindType(QStringLiteral("nosuchkind")), nullptr);
    EXPECT_EQ(TCodeTemplateType::GetType(5), nullptr);
    EXPECT_EQ(TCodeTemplateType::GetMarker(TCodeTemplateType::GetType(0)),
              QStringLiteral("[[cursor]]"));
}

// The query marker's text asks for a prompt and a default first.
TEST_F(Markers, QueryMarkerTextAsksPromptAndDefault)
{
    TCodeTemplateType *query = TCodeTemplateType::FindType(QStringLiteral("query"));
    // No answers are scripted yet, so both boxes keep their initial text: "Input data:" becomes
    // the prompt and the default stays empty. The bar between them is written even then.
    EXPECT_EQ(TCodeTemplateType::GetMarker(query), QStringLiteral("[[query@Input data:|]]"));
    EXPECT_EQ(input.replies.asked, QStringList({"Prompt:", "Default data:"}));
    EXPECT_EQ(input.initial, QStringList({"Input data:", ""}));
    input.replies.then({{true, QStringLiteral("Name")}, {true, QStringLiteral("Bob")}});
    EXPECT_EQ(TCodeTemplateType::GetMarker(query), QStringLiteral("[[query@Name|Bob]]"));
}

// Markers without a date or time or a question: the text and the caret.
TEST_F(Markers, ExpansionTable)
{
    struct Case
    {
        const char *text;
        const char *expanded;
        // Counted from 1 in the expanded text, in QString characters rather than bytes: after "é€"
        // it is 3, and a CR LF pair counts as two.
        int caret;
    };
    // With two cursor markers, the first one that puts the caret beyond 1 wins:
    // "ab[[cursor]]c[[cursor]]d" gives 3. In "[[cursor]]x[[cursor]]" the first gives 1, the same
    // as no marker, so the second one sets 2. An unknown kind vanishes with its argument, but a
    // malformed marker stays as plain text.
    const Case cases[] = {
        {"plain text", "plain text", 1},
        {"a[[cursor]]b", "ab", 2},
        {"[[CURSOR]]ab", "ab", 1},
        {"[[cursor]]x[[cursor]]", "x", 2},
        {"ab[[cursor]]c[[cursor]]d", "abcd", 3},
        {"x[[nosuchkind]]y", "xy", 1},
        {"x[[nosuchkind@arg]]y[[cursor]]", "xy", 3},
        {"[[ date ]]", "[[ date ]]", 1},
        {"[[date", "[[date", 1},
        {"[[cursor]", "[[cursor]", 1},
        {"[[cur sor]]", "[[cur sor]]", 1},
        {"[[cursor1]]", "[[cursor1]]", 1},
        {"[[]]", "[[]]", 1},
        {"[[[cursor]]]", "[]", 2},
        {"[[cursor@ignored]] z", " z", 1},
        {"a\r\nb[[cursor]]", "a\r\nb", 5},
        {"\u00e9\u20ac[[cursor]]", "\u00e9\u20ac", 3},
        {"[[cursor@a]b]]c", "c", 1},
        {"[[x@a]]]b", "]b", 1},
        {"<b>[[cursor]]</b>", "<b></b>", 4},
    };
    for (const Case &c : cases) {
        const auto e = TCodeTemplateType::Expand(QString::fromUtf8(c.text));
        EXPECT_EQ(e.Text, QString::fromUtf8(c.expanded)) << c.text;
        EXPECT_EQ(e.Caret, c.caret) << c.text;
    }
    // No row holds a query marker, so the box must have stayed unused through the whole table.
    EXPECT_TRUE(input.replies.asked.isEmpty());
}

// Dates and times in the system locale; the argument is ignored. The clock
// may tick between the expansion and the check, so either side is accepted.
TEST_F(Markers, DatesAndTimesFollowTheSystemLocale)
{
    const QLocale system = QLocale::system();
    const auto date = [&] { return system.toString(QDate::currentDate(), QLocale::ShortFormat); };
    const auto time = [&] { return LongTimeString(QTime::currentTime(), system); };
    struct Case
    {
        const char *text;
        std::function<QString()> expected;
    };
    const Case cases[] = {
        {"[[date]]", date},
        {"[[DATE]]", date},
        {"[[date@anything]]", date},
        {"[[time]]", time},
        {"[[DateTime]]", [&] { return date() + QLatin1Char(' ') + time(); }},
    };
    for (const Case &c : cases) {
        // Taken on both sides of the expansion: if the second changes in between, the result
        // equals one of the two readings.
        const QString before = c.expected();
        const QString got = TCodeTemplateType::Expand(QLatin1String(c.text)).Text;
        const QString after = c.expected();
        EXPECT_TRUE(got == before || got == after) << c.text << " gave " << got.toStdString();
        EXPECT_FALSE(got.isEmpty());
    }
}

TEST_F(Markers, QueryAsksOncePerPromptAndDefaultWithinOneExpansion)
{
    input.replies.then({{true, QStringLiteral("Ann")}});
    // The two markers differ only in the case of the kind's name, so they count as the same
    // question. The single answer "Ann" fills both places.
    auto e = TCodeTemplateType::Expand(QStringLiteral("[[query@Name|x]]-[[QUERY@Name|x]]"));
    EXPECT_EQ(e.Text, QStringLiteral("Ann-Ann"));
    EXPECT_EQ(input.replies.asked, QStringList({"Name"}));
    EXPECT_EQ(input.captions, QStringList({"Input user data"}));
    EXPECT_EQ(input.initial, QStringList({"x"}));

    // Another default is another question; the next expansion asks again.
    input.replies.asked.clear();
    input.replies.then({{true, QStringLiteral("1")}, {true, QStringLiteral("2")}});
    // Asking "Name" again with default "x" shows that the earlier answer "Ann" was not kept from
    // the previous expansion.
    e = TCodeTemplateType::Expand(QStringLiteral("[[query@Name|x]][[query@Name|y]]"));
    EXPECT_EQ(e.Text, QStringLiteral("12"));
    EXPECT_EQ(input.replies.asked, QStringList({"Name", "Name"}));
}

TEST_F(Markers, QueryArgumentsAndAnswers)
{
    struct Case
    {
        const char *text;
        ScriptedInput::Reply reply;
        const char *prompt;
        const char *initial;
        const char *expanded;
    };
    // The first bar splits the prompt from the default, so "P|d|e" asks "P" and offers "d|e". A
    // reply of {true, {}} has a null text and so accepts the offered default.
    const Case cases[] = {
        // A single "]" belongs to the prompt.
        {"[[query@a]b|c]]", {true, {}}, "a]b", "c", "c"},
        {"[[query@Name]]", {true, QStringLiteral("v")}, "Name", "", "v"},
        {"[[query@P|d|e]]", {true, {}}, "P", "d|e", "d|e"},
        // Cancel gives the default.
        {"[[query@P|def]]", {false, QStringLiteral("typed")}, "P", "def", "def"},
        // An answer that looks like a marker is inserted as it is.
        {"<[[query@P|]]>", {true, QStringLiteral("[[date]]")}, "P", "", "<[[date]]>"},
        // Any character survives.
        {"[[query@P|]]",
         {true, QStringLiteral("\u00e9\u20ac\U0001F600")},
         "P",
         "",
         "\u00e9\u20ac\U0001F600"},
        // Without a split the whole argument is the label and the box starts empty.
        {"[[query@P|a\nb\nc]]", {true, QStringLiteral("w")}, "P|a\nb\nc", "", "w"},
        {"[[query@P|a\nb\nc]]", {false, QStringLiteral("w")}, "P|a\nb\nc", "", ""},
    };
    for (const Case &c : cases) {
        // The box's records grow with each question, so they are emptied for every row; the checks
        // below expect exactly one entry.
        input.replies.asked.clear();
        input.initial.clear();
        input.replies.then({c.reply});
        const auto e = TCodeTemplateType::Expand(QString::fromUtf8(c.text));
        EXPECT_EQ(e.Text, QString::fromUtf8(c.expanded)) << c.text;
        EXPECT_EQ(input.replies.asked, QStringList({QString::fromUtf8(c.prompt)})) << c.text;
        EXPECT_EQ(input.initial, QStringList({QString::fromUtf8(c.initial)})) << c.text;
    }
}

TEST_F(Markers, WithoutAnInputBoxQueriesTakeTheirDefaults)
{
    // TearDown sets the box to null again, so removing it early here does no harm.
    TCodeTemplateType::SetInput(nullptr);
    EXPECT_EQ(TCodeTemplateType::Expand(QStringLiteral("[[query@P|d]]")).Text, QStringLiteral("d"));
}

TEST_F(Markers, LanguagesAreFoundByNameIgnoringCaseFirstEntryFirst)
{
    QStringList calls;
    TCodeTemplateType::RegisterLanguage(QStringLiteral("PHP"), nullptr,
                                        [&] { calls << QStringLiteral("php1"); });
    TCodeTemplateType::RegisterLanguage(QStringLiteral("HTML"), nullptr,
                                        [&] { calls << QStringLiteral("html"); });
    TCodeTemplateType::RegisterLanguage(QStringLiteral("php"), nullptr,
                                        [&] { calls << QStringLiteral("php2"); });
    // FindLanguage returns the registered callback, which is called at once. Both "PHP" and "php"
    // match "pHp", and the earlier entry is taken, so "php2" does not appear in the calls although
    // its entry stays in the list.
    TCodeTemplateType::FindLanguage(QStringLiteral("pHp"))();
    TCodeTemplateType::FindLanguage(QStringLiteral("html"))();
    EXPECT_EQ(calls, QStringList({"php1", "html"}));
    EXPECT_FALSE(TCodeTemplateType::FindLanguage(QString()));
    EXPECT_FALSE(TCodeTemplateType::FindLanguage(QStringLiteral("Cobol")));
    EXPECT_FALSE(TCodeTemplateType::FindHighlighter(QStringLiteral("Cobol")));
    QStringList names;
    for (const TCodeTemplateHLType &l : TCodeTemplateType::GetLanguages())
        names << l.Name;
    EXPECT_EQ(names, QStringList({"PHP", "HTML", "php"}));
    TCodeTemplateType::ClearLanguages();
    EXPECT_TRUE(TCodeTemplateType::GetLanguages().empty());
}

} // namespace
