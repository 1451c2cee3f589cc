// The todo and bug grids' files and exports, read back by outside readers:
// Python's csv module for the row text and HTML Tidy for the HTML page.
#include "panels/todobuggridmodel.h"
#include "panels/todobughtmlexport.h"
#include "panels/todobuglayoutfile.h"
#include "panels/todobugrowsfile.h"

#include "testsupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Reads a file as Python's csv module does with the grid's dialect; the rows as JSON.
QList<QStringList> TodoBugCsvOracle(const QString &path)
{
    // The utf-16 codec takes the byte order from the mark at the start of the file and drops the
    // mark, so it never ends up in the first cell. With newline='' the csv module sees the line
    // ends untouched, and json.dumps escapes non-ASCII characters, so the output doesn't depend on
    // the console's encoding.
    const QString script =
        QStringLiteral("import csv, json, sys\n"
                       "with open(sys.argv[1], encoding='utf-16', newline='') as f:\n"
                       "    print(json.dumps(list(csv.reader(f, delimiter=';'))))\n");
    const testsupport::ProcessResult r =
        testsupport::run(QStringLiteral("python3"), {QStringLiteral("-c"), script, path});
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function has to return one. If Python fails and prints nothing, the parse below gives an
    // empty list and the caller's comparison fails too.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    QList<QStringList> rows;
    for (const QJsonValue &row : QJsonDocument::fromJson(r.out).array()) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// Seven cells per row, covering the separator, quotes, line breaks, non-Latin text and a row of
// nothing but empty cells. No cell holds "|" or a carriage return: both load back as a line feed,
// so the comparison with the original rows would fail.
QList<QStringList> TodoBugSampleRows()
{
    return {
        {QStringLiteral("plain"), "0", "/home/u/a b.php", "", "", "5-3-2013", "Not started"},
        {QStringLiteral("semi;colon"), "3", "", "p", "r", "12-11-2012", "Completed"},
        {QStringLiteral("say \"hi\"; then"), "6", "", "", "", "", "Deferred"},
        {QStringLiteral("first line\nsecond line\nthird"), "1", "", "", "", "1-1-2014", ""},
        {QStringLiteral("Grüße, čaj, 日本"), "2", "\"q\"", "", "", "", "In progress"},
        {QStringLiteral(""), "", "", "", "", "", ""},
    };
}
} // namespace

// The written file is what Python's csv module reads with ";" as separator: every
// cell identical, line breaks standing as "|" (the format has no other way).
TEST(TodoBugRowsText, PythonsCsvReaderReadsTheWrittenCells)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("todo.txt"));
    const QList<QStringList> rows = TodoBugSampleRows();
    ASSERT_TRUE(TTodoBugRowsFile::Save(path, rows));

    const QByteArray data = testsupport::readFile(path);
    EXPECT_TRUE(data.startsWith("\xFF\xFE"));
    // CR LF in little-endian UTF-16. The length has to be given, since the text would otherwise
    // stop at its first zero byte and only "\r" would be compared.
    EXPECT_TRUE(data.endsWith(QByteArray("\r\0\n\0", 4)));

    QList<QStringList> expected = rows;
    // Changes only the copy; rows keeps its line feeds for the later comparison. "first
    // line\nsecond line\nthird" is expected as "first line|second line|third".
    for (QStringList &row : expected)
        for (QString &cell : row)
            cell.replace(QLatin1Char('\n'), QLatin1Char('|'));
    EXPECT_EQ(TodoBugCsvOracle(path), expected);

    QList<QStringList> read;
    ASSERT_TRUE(TTodoBugRowsFile::Load(path, read));
    // Compared with rows, not expected: Load turns each bar back into a line feed, which Python's
    // reader doesn't do.
    EXPECT_EQ(read, rows);

    // A file that cannot be read leaves the rows as they were.
    EXPECT_FALSE(TTodoBugRowsFile::Load(dir.path(), read));
    EXPECT_FALSE(TTodoBugRowsFile::Load(dir.filePath("missing.txt"), read));
    // The list still holds the rows of the successful load, so a Load that emptied its output
    // before failing would show up here.
    EXPECT_EQ(read, rows);
}

TEST(TodoBugRowsText, LineBreaksOfEveryStyleAndALiteralBarReadBackAsBreaks)
{
    const struct
    {
        QString cell;
        // A cell with a separator or quote is wrapped in quotes and its own quotes are doubled, so
        // a single quote becomes four: the outer pair and the doubled one inside.
        QString written;
        QString readBack;
    } cases[] = {
        {"a\r\nb", "a|b", "a\nb"},
        {"a\nb", "a|b", "a\nb"},
        {"a\rb", "a|b", "a\nb"},
        // A bar the user typed cannot be told from a break: it comes back as one.
        {"x|y", "x|y", "x\ny"},
        {"a;b", "\"a;b\"", "a;b"},
        {"\"", "\"\"\"\"", "\""},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TTodoBugRowsFile::CellText(c.cell), c.written) << c.cell.toStdString();
        // The second cell "z" shows that the separator after the tested cell is still found, even
        // when that cell is quoted and holds a semicolon itself.
        const QList<QStringList> rows =
            TTodoBugRowsFile::Decode(TTodoBugRowsFile::Encode({{c.cell, "z"}}));
        // Has to stop the test on failure, as rows[0] below needs a row. One row also means that
        // the break inside the cell didn't split the line.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0], QStringList({c.readBack, "z"})) << c.cell.toStdString();
    }
}

TEST(TodoBugRowsText, ReadsBigEndianAndEightBitFiles)
{
    const QString line = QStringLiteral("\"n;ä\";2\r\nnext;0\r\n");
    QByteArray bigEndian("\xFE\xFF", 2);
    // High byte first, so "n" goes out as 00 6E and "ä" as 00 E4. Every character of the line fits
    // one UTF-16 unit.
    for (const QChar c : line) {
        bigEndian.append(char(c.unicode() >> 8));
        bigEndian.append(char(c.unicode() & 0xFF));
    }
    const QList<QStringList> expected = {{"n;ä", "2"}, {"next", "0"}};
    EXPECT_EQ(TTodoBugRowsFile::Decode(bigEndian), expected);
    // Without a byte order mark the two eight-bit forms differ only at "ä": E4 in Latin-1, C3 A4
    // in UTF-8. E4 followed by a quote is not valid UTF-8, yet both must decode to the same cells.
    EXPECT_EQ(TTodoBugRowsFile::Decode(line.toLatin1()), expected);
    EXPECT_EQ(TTodoBugRowsFile::Decode(line.toUtf8()), expected);
    // An unclosed quote takes the rest of the line and loses nothing.
    EXPECT_EQ(TTodoBugRowsFile::Decode("\"open;x"), QList<QStringList>({{"open;x"}}));
}

TEST(TodoBugLayout, MissingKeysTakeTheirDefaultsAndAWrittenLayoutReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("todo.ini"));
    testsupport::writeFile(path, "[Common]\nColumnsCount=3\n[Columns Sort Kind]\n"
                                 "Column0=Ascending\nColumn1=Upwards\n[Columns Sizes]\n"
                                 "Column1=150\n[Visible Columns]\nColumn2=False\n");
    QList<TTodoBugLayoutFile::Column> columns;
    ASSERT_TRUE(TTodoBugLayoutFile::Load(path, 3, columns));
    ASSERT_EQ(columns.size(), 3);
    EXPECT_TRUE(columns[0].Ascending);
    EXPECT_FALSE(columns[1].Ascending) << "anything but Ascending is descending";
    EXPECT_EQ(columns[0].Width, 80);
    EXPECT_EQ(columns[1].Width, 150);
    EXPECT_TRUE(columns[1].Visible);
    EXPECT_FALSE(columns[2].Visible);
    // The file has no entries for position or sorted column, so each column stands at its own
    // index and none is sorted.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(columns[i].Position, i);
        EXPECT_FALSE(columns[i].Sorted);
    }

    // Moves these fields off their defaults before saving, so a Load that only returned defaults
    // would fail below. Columns 0 and 2 swap places, which keeps the positions a permutation of 0
    // to 2.
    columns[2].Sorted = true;
    columns[0].Position = 2;
    columns[2].Position = 0;
    ASSERT_TRUE(TTodoBugLayoutFile::Save(path, columns));
    QList<TTodoBugLayoutFile::Column> again;
    ASSERT_TRUE(TTodoBugLayoutFile::Load(path, 3, again));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(again[i].Ascending, columns[i].Ascending) << i;
        EXPECT_EQ(again[i].Visible, columns[i].Visible) << i;
        EXPECT_EQ(again[i].Sorted, columns[i].Sorted) << i;
        EXPECT_EQ(again[i].Position, columns[i].Position) << i;
        EXPECT_EQ(again[i].Width, columns[i].Width) << i;
    }
    EXPECT_FALSE(TTodoBugLayoutFile::Load(dir.filePath(QStringLiteral("none.ini")), 3, again));
    // Even after a failed load the caller has a list with one entry per column.
    EXPECT_EQ(again.size(), 3);
}

// Notes holding markup, ampersands and quotes show as written and the page passes
// HTML Tidy without a warning.
TEST(TodoBugHtmlPage, EscapesEveryCellAndPassesTidy)
{
    const QList<TTodoBugHtmlExport::Column> columns = {
        {"Notes", 200, true, false}, {"Secret", 50, false, false}, {"Progress", 80, true, true}};
    // Rows carry a cell for hidden columns too, because cells and columns are matched by index.
    const QList<QStringList> rows = {
        {"<script>alert(1)</script> & \"q\" 'a'", "hidden", "100"},
        {"two\nlines", "", "5"},
        {"", "", ""},
    };
    const QString page = TTodoBugHtmlExport::Page("Todo <list>", columns, rows, {true, false});
    EXPECT_FALSE(page.contains("<script>"));
    EXPECT_TRUE(page.contains("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;q&quot;"));
    EXPECT_TRUE(page.contains("two<br>lines"));
    EXPECT_FALSE(page.contains("hidden")) << "hidden columns are left out";
    EXPECT_FALSE(page.contains("Secret"));
    EXPECT_TRUE(page.contains("<th style=\"width: 200px\"><b>Notes</b></th>"));
    EXPECT_TRUE(page.contains("<tr class=\"done\">"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("todo.html"));
    testsupport::writeFile(path, page.toUtf8());
    // With -q and -e Tidy reports only errors and warnings. It exits with 1 for warnings and 2 for
    // errors, so both the zero code and the empty error output are needed.
    const testsupport::ProcessResult tidy = testsupport::run(
        QStringLiteral("tidy"), {QStringLiteral("-q"), QStringLiteral("-e"), path});
    EXPECT_EQ(tidy.exitCode, 0) << tidy.err.toStdString();
    EXPECT_EQ(tidy.err, QByteArray());
}

TEST(TodoBugGridRows, DatesSortAsDatesAndNumbersAsNumbers)
{
    TTodoBugGridModel model(TTodoBugGridModel::GridType::Todo);
    QList<QStringList> rows;
    // Chosen so that text order gives a different result: as text "1-1-2014" comes before
    // "12-11-2012", and "100" before "20" and "3".
    const QStringList starts = {"5-3-2013", "12-11-2012", "", "1-1-2014", "28-2-2013"};
    const QStringList progress = {"100", "20", "3", "0", "55"};
    for (int i = 0; i < starts.size(); ++i)
        rows << QStringList{QString("n%1").arg(i), "0", "", "", "", starts[i], "", "",
                            progress[i],           "0"};
    model.SetRows(rows);
    // Reads the model's own rows, so the checks below show that sort() reorders the stored rows
    // themselves.
    const auto column = [&model](int c) {
        QStringList out;
        for (const QStringList &row : model.Rows())
            out << row[c];
        return out;
    };
    model.sort(5, Qt::AscendingOrder);
    // An empty date counts as earlier than every real one: first when ascending, last when
    // descending.
    EXPECT_EQ(column(5), QStringList({"", "12-11-2012", "28-2-2013", "5-3-2013", "1-1-2014"}));
    // The sort key the view asks for is the date itself.
    EXPECT_EQ(model.index(4, 5).data(TTodoBugGridModel::SortRole).toDate(), QDate(2014, 1, 1));
    model.sort(5, Qt::DescendingOrder);
    EXPECT_EQ(column(5), QStringList({"1-1-2014", "5-3-2013", "28-2-2013", "12-11-2012", ""}));
    model.sort(8, Qt::AscendingOrder);
    EXPECT_EQ(column(8), QStringList({"0", "3", "20", "55", "100"}));
}

TEST(TodoBugGridRows, NewRowsMovesAndRefusedValues)
{
    const QDate day(2013, 3, 5);
    TTodoBugGridModel todo(TTodoBugGridModel::GridType::Todo);
    todo.AppendRows(2, "/w/a b.php", day);
    EXPECT_EQ(todo.Rows()[1], QStringList({"", "0", "/w/a b.php", "", "", "5-3-2013", "5-3-2013",
                                           "Not started", "0", "0"}));
    EXPECT_EQ(todo.index(0, 9).data(Qt::ToolTipRole).toString(), "Delete Todo");
    TTodoBugGridModel bug(TTodoBugGridModel::GridType::Bug);
    bug.AppendRows(1, "", day);
    EXPECT_EQ(bug.Rows()[0],
              QStringList({"", "0", "", "", "", "5-3-2013", "Not started", "", "", "", "0", "0"}));
    EXPECT_EQ(bug.index(0, 11).data(Qt::ToolTipRole).toString(), "Delete Bug");

    todo.setData(todo.index(0, 0), "first");
    todo.setData(todo.index(1, 0), "second");
    // The second argument is an offset from the row. With two rows, 0 - 1 and 1 + 1 both fall
    // outside the list, so these moves are refused.
    EXPECT_FALSE(todo.MoveRow(0, -1));
    EXPECT_FALSE(todo.MoveRow(1, 1));
    EXPECT_TRUE(todo.MoveRow(0, 1));
    EXPECT_EQ(todo.Rows()[0][0], "second");

    int refused = 0;
    todo.OnRefused = [&refused] { ++refused; };
    EXPECT_FALSE(todo.setData(todo.index(0, 4), "-1"));
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(todo.Rows()[0][4], "");
    // "-1" was refused but "-12" is accepted, so the rule is not a ban on negative values.
    EXPECT_TRUE(todo.setData(todo.index(0, 4), "-12"));

    // Done follows the progress cell in column 8 in both directions: 100 sets it, and going back
    // to 99 takes it away.
    todo.setData(todo.index(0, 8), "100");
    EXPECT_TRUE(todo.IsDone(0));
    todo.setData(todo.index(0, 8), "99");
    EXPECT_FALSE(todo.IsDone(0));
}
