// The error list read from outputs the real interpreters printed (display and
// log both on; php-cgi with the engine's HTML tables).
#include "debugger/phperrorparser.h"
#include "testsupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
// Feeds interpreter output to TPhpErrorParser::Parse and compares the rows it returns, then checks
// how PlaceOf turns a row into a file and line. The first test reads recorded outputs through
// fixtureLines(), the second spells its lines out in a table, and both describe the wanted rows
// with Expected. The last test skips Parse and builds its rows by hand, against files it creates
// on disk.
QStringList fixtureLines(const char *name)
{
    const QByteArray text =
        testsupport::readFile(testsupport::fixture(QStringLiteral("debugger/phperrors/") + name));
    // An ASSERT cannot be used in a function that returns a value. An empty text still splits into
    // one empty line, so the caller's row count then fails as well.
    EXPECT_FALSE(text.isEmpty()) << name;
    return QString::fromUtf8(text).split(QLatin1Char('\n'));
}

// The line is text because an error without a number has an empty one. A null message is not
// compared.
struct Expected
{
    const char *kind;
    const char *line;
    const char *message;
};
} // namespace

TEST(PhpErrorParser, OneRowPerErrorFromBothInterpreters)
{
    struct Case
    {
        const char *fixture;
        std::vector<Expected> rows;
    };
    // The wording expected from the HTML table: no "PHP " in front and one space after the colon,
    // unlike the log lines expected below.
    const char *token = "Parse error: syntax error, unexpected token \"echo\", expecting \",\" "
                        "or \";\" in /w/parse.php on line 3";
    const Case cases[] = {
        {"cli_q.txt",
         {{"Parse error", "3",
           "PHP Parse error:  Unclosed '(' on line 2 in "
           "/w/q.php on line 3"}}},
        {"cgi_q.txt",
         {{"Parse error", "3",
           "PHP Parse error:  Unclosed '(' on line 2 in "
           "/w/q.php on line 3"}}},
        {"cli_parse.txt", {{"Parse error", "3", nullptr}}},
        {"cgi_parse.txt", {{"Parse error", "3", nullptr}}},
        {"cli_w.txt",
         {{"Warning", "2", "PHP Warning:  Undefined variable $undefined in /w/w.php on line 2"},
          {"Warning", "4", "PHP Warning:  Undefined array key \"k\" in /w/w.php on line 4"}}},
        {"cgi_w.txt",
         {{"Warning", "2", "PHP Warning:  Undefined variable $undefined in /w/w.php on line 2"},
          {"Warning", "4", "PHP Warning:  Undefined array key \"k\" in /w/w.php on line 4"}}},
        {"cli_fatal.txt", {{"Fatal error", "3", nullptr}}},
        {"cgi_fatal.txt", {{"Fatal error", "3", nullptr}}},
    };
    for (const Case &c : cases) {
        // The recorded messages name other files, such as /w/q.php, so the FileName check below
        // shows that a row takes the document passed here.
        const QList<TPhpErrorRow> rows =
            TPhpErrorParser::Parse(fixtureLines(c.fixture), "/w/doc.php");
        // Stops the test on a wrong count, since the loop indexes rows by the expected size.
        ASSERT_EQ(rows.size(), qsizetype(c.rows.size())) << c.fixture;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(rows[i].Kind, c.rows[i].kind) << c.fixture;
            EXPECT_EQ(rows[i].Line, c.rows[i].line) << c.fixture;
            EXPECT_EQ(rows[i].FileName, "/w/doc.php") << c.fixture;
            if (c.rows[i].message) {
                EXPECT_EQ(rows[i].Message, c.rows[i].message) << c.fixture;
            }
            // No markup of the HTML output may be left in a message.
            EXPECT_FALSE(rows[i].Message.contains('<')) << c.fixture;
        }
    }
    // The engine's table alone reads like the plain message.
    const QList<TPhpErrorRow> html =
        TPhpErrorParser::Parse(fixtureLines("cgi_parse.txt").filter("<th"), "/w/p.php");
    // The filter keeps only lines with "<th", so no plain or logged copy of the error is there for
    // the row to come from.
    ASSERT_EQ(html.size(), 1);
    EXPECT_EQ(html[0].Message, token);
}

TEST(PhpErrorParser, KindsLinesAndCopies)
{
    struct Case
    {
        const char *name;
        QStringList lines;
        std::vector<Expected> rows;
    };
    const Case cases[] = {
        {"kinds in pass order, both kinds of one line",
         {"Notice: n in /w/a.php on line 1", "Fatal error: and Notice in /w/a.php on line 9",
          "Deprecated: d in /w/a.php on line 4", "Parse error: p in /w/a.php on line 2"},
         {{"Fatal error", "9", nullptr},
          {"Parse error", "2", nullptr},
          {"Notice", "1", nullptr},
          {"Notice", "9", nullptr},
          {"Deprecated", "4", nullptr}}},
        {"the last on line wins",
         {"Parse error: Unclosed '{' on line 12 in /w/a.php on line 30"},
         {{"Parse error", "30", nullptr}}},
        {"no on line: the last digits",
         {"Fatal error: Uncaught Error: x in /w/a1.php:17"},
         {{"Fatal error", "17", nullptr}}},
        {"no number at all",
         {"Fatal error: Allowed memory exhausted"},
         {{"Fatal error", "", nullptr}}},
        {"the working copy reads as the document",
         {"PHP Parse error:  x in /w/~a.php on line 5"},
         {{"Parse error", "5", "PHP Parse error:  x in /w/a.php on line 5"}}},
        {"a tilde elsewhere stays",
         {"Warning: w in /home/~u/a.php on line 1"},
         {{"Warning", "1", "Warning: w in /home/~u/a.php on line 1"}}},
        {"nothing to list", {"<html>page</html>", "", "done 42"}, {}},
    };
    // Maps a working copy's path to its document. "/home/~u/a.php" does not contain the key, so
    // that message stays unchanged.
    const QHash<QString, QString> copies = {{"/w/~a.php", "/w/a.php"}};
    for (const Case &c : cases) {
        const QList<TPhpErrorRow> rows = TPhpErrorParser::Parse(c.lines, "/w/a.php", copies);
        // The last case expects no rows: "done 42" has a number but no error kind.
        ASSERT_EQ(rows.size(), qsizetype(c.rows.size())) << c.name;
        for (size_t i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(rows[i].Kind, c.rows[i].kind) << c.name;
            EXPECT_EQ(rows[i].Line, c.rows[i].line) << c.name;
            if (c.rows[i].message) {
                EXPECT_EQ(rows[i].Message, c.rows[i].message) << c.name;
            }
        }
    }
}

TEST(PhpErrorParser, PlaceOfARow)
{
    QTemporaryDir dir;
    // The folder name itself contains " in ", the word that comes before the path in a message, so
    // cutting at the last " in " would lose half the path.
    const QString spaced = dir.filePath("my site in here");
    ASSERT_TRUE(QDir().mkpath(spaced));
    const QString file = spaced + "/q.php";
    const QString other = dir.filePath("o.php");
    // The files have to exist: a path in a message counts only when it is there, as the /nowhere
    // case shows.
    for (const QString &path : {file, other}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case
    {
        QString message;
        QString rowLine;
        QString file;
        int line;
    };
    const Case cases[] = {
        {"Parse error: Unclosed '(' on line 2 in " + file + " on line 3", "3", file, 3},
        {"Parse error: token \"in\" in " + other + " on line 7", "7", other, 7},
        {"Fatal error: boom in /nowhere/x.php on line 4", "4", other, 4},
        {"Fatal error: Allowed memory exhausted", "", other, 0},
    };
    for (const Case &c : cases) {
        // The fields go in the order kind, line, message, file; other is the document the row
        // belongs to.
        const TPhpErrorPlace place =
            TPhpErrorParser::PlaceOf({"Parse error", c.rowLine, c.message, other});
        EXPECT_EQ(place.File, c.file) << c.message.toStdString();
        EXPECT_EQ(place.Line, c.line) << c.message.toStdString();
    }
}
