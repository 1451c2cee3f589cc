#include "app/settings/colorsfile.h"
#include "app/settings/gridtextfile.h"
#include "app/settings/statefiles.h"
#include "base/safefile.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray utf16le(const QString &text, bool bom)
{
    QByteArray out = bom ? QByteArray("\xFF\xFE", 2) : QByteArray();
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

QByteArray utf16be(const QString &text)
{
    QByteArray out("\xFE\xFF", 2);
    for (QChar c : text) {
        out.append(char(c.unicode() >> 8));
        out.append(char(c.unicode() & 0xFF));
    }
    return out;
}

} // namespace

TEST(GridTextFile, CellsAreWrittenInTheGridForm)
{
    struct Case
    {
        QStringList row;
        QString line;
        QStringList readBack;
    };
    const Case cases[] = {
        {{"a", "b"}, "a;b", {"a", "b"}},
        {{"x;y", "z"}, "\"x;y\";z", {"x;y", "z"}},
        {{"say \"hi\""}, "\"say \"\"hi\"\"\"", {"say \"hi\""}},
        {{"two\r\nlines", "c"}, "two|lines;c", {"two\nlines", "c"}},
        {{"unix\nbreak"}, "unix|break", {"unix\nbreak"}},
        {{"old\rmac"}, "old|mac", {"old\nmac"}},
        {{"", "", ""}, ";;", {"", "", ""}},
        {{"<&> ü €"}, "<&> ü €", {"<&> ü €"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TGridTextFile::toText({c.row}), c.line + "\r\n");
        TListRows rows;
        EXPECT_TRUE(TGridTextFile::fromText(c.line + "\r\n", rows));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0], c.readBack);
    }
}

TEST(GridTextFile, FileIsUtf16WithBomAndReadsOtherEncodings)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("todo.txt");
    const TListRows rows = {{"Fix ü", "1;2"}, {"b", "c"}};
    ASSERT_TRUE(TGridTextFile::save(path, rows));
    const QString expected = "Fix ü;\"1;2\"\r\nb;c\r\n";
    EXPECT_EQ(testsupport::readFile(path), utf16le(expected, true));

    const QByteArray encodings[] = {utf16le(expected, true), utf16be(expected),
                                    QByteArray("Fix \xFC;\"1;2\"\r\nb;c\r\n"), expected.toUtf8()};
    for (const QByteArray &data : encodings) {
        ASSERT_TRUE(TSafeFile::write(path, data));
        TListRows read;
        ASSERT_TRUE(TGridTextFile::load(path, read));
        EXPECT_EQ(read, rows);
    }
}

TEST(GridTextFile, UnclosedQuoteKeepsFileAndRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("bug.txt");
    ASSERT_TRUE(TSafeFile::write(path, "a;b\r\n\"open;c\r\nd;e\r\n"));
    TListRows rows;
    TDamagedFiles damaged;
    ASSERT_TRUE(TGridTextFile::load(path, rows, &damaged));
    EXPECT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[2], (QStringList{"d", "e"}));
    ASSERT_EQ(damaged.files().size(), 1);
    EXPECT_TRUE(QFile::exists(path + ".bak"));
}

TEST(ColorsFile, SlotsAndHexForm)
{
    TCustomColors colors{};
    colors[0] = 0x0000FF; // red in the platform's order
    colors[2] = 0xFFFFFF;
    colors[15] = 0x1;
    const QStringList lines = TColorsFile::toLines(colors);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], "ColorA=0000ff");
    EXPECT_EQ(lines[1], "ColorB=");
    EXPECT_EQ(lines[2], "ColorC=ffffff");
    EXPECT_EQ(lines[15], "ColorP=000001");
    TCustomColors read{};
    EXPECT_TRUE(TColorsFile::fromLines(lines, read));
    EXPECT_EQ(read, colors);

    TCustomColors partial{};
    EXPECT_TRUE(TColorsFile::fromLines({"ColorD=abcdef"}, partial));
    EXPECT_EQ(partial[3], 0xABCDEFu);
    EXPECT_FALSE(partial[0].has_value());
    EXPECT_FALSE(TColorsFile::fromLines({"ColorA=00ff00", "ColorQ=1", "junk"}, partial));
    EXPECT_EQ(partial[0], 0x00FF00u);
}

TEST(StateFiles, EverythingWrittenIsReadBack)
{
    QTemporaryDir settings;
    QTemporaryDir program;
    const TPasswordCipher cipher;
    const QStringList tricky = {"plain", "a<b & \"c\"", "semi;colon", "ü € ™", "  spaced"};

    TStateFiles out;
    out.Recent.setItems({"/w/a.php", "ftp://u@h:21/b.php"});
    out.TodoRows = {{"Write tests", "x;y", "two\nlines"}};
    out.BugRows = {{"Crash", "\"quoted\""}};
    out.TodoLayout.setValue("Columns", "Width0", "120");
    out.DebugArguments = tricky;
    out.Colors[1] = 0x123456;
    out.DeclarationsHistory = tricky;
    out.FileBrowser = {"/home/me/www"};
    out.FileListLayout = QByteArray("\x00\x01layout", 8);
    out.LastOpenedFiles = {"/w/a.php", "/w/ü.php"};
    out.Toolbars.setValue("MainForm", "State", "AAAA==");
    out.DockPanels.setValue("MainForm", "State", "line1\nline2");
    out.DatabaseRows = {{"local", "localhost", "root", "s3cr<t&", "shop", "3306"}};
    QStringList errors;
    ASSERT_TRUE(out.save(settings.path(), &errors)) << errors.join("\n").toStdString();
    ASSERT_TRUE(out.saveLayouts(settings.path(), &errors));
    ASSERT_TRUE(out.saveDatabase(settings.path(), cipher));

    TStateFiles in;
    TDamagedFiles damaged;
    in.loadLayouts(settings.path(), &damaged);
    in.load(settings.path(), program.path(), cipher, &damaged);
    EXPECT_TRUE(damaged.isEmpty());
    EXPECT_EQ(in.Recent.items(), out.Recent.items());
    EXPECT_EQ(in.TodoRows, out.TodoRows);
    EXPECT_EQ(in.BugRows, out.BugRows);
    EXPECT_EQ(in.TodoLayout.value("Columns", "Width0"), "120");
    EXPECT_EQ(in.DebugArguments, out.DebugArguments);
    EXPECT_EQ(in.Colors, out.Colors);
    EXPECT_EQ(in.DeclarationsHistory, out.DeclarationsHistory);
    EXPECT_EQ(in.FileBrowser, out.FileBrowser);
    EXPECT_EQ(in.FileListLayout, out.FileListLayout);
    EXPECT_EQ(in.LastOpenedFiles, out.LastOpenedFiles);
    EXPECT_EQ(in.Toolbars.value("MainForm", "State"), "AAAA==");
    EXPECT_EQ(in.DockPanels.value("MainForm", "State"), "line1\nline2");
    EXPECT_EQ(in.DatabaseRows, out.DatabaseRows);
    EXPECT_FALSE(testsupport::readFile(settings.filePath("database.xml")).contains("s3cr"));
}

TEST(StateFiles, TemplatesAreUtf16AndReadBack)
{
    QTemporaryDir dir;
    TStateFiles out;
    out.Templates.insert("php_default.txt", "<?php\r\n// [$username] ü\r\n[$cursor]\r\n");
    ASSERT_TRUE(out.saveTemplates(dir.path()));
    EXPECT_TRUE(testsupport::readFile(dir.filePath("php_default.txt")).startsWith("\xFF\xFE"));
    TStateFiles in;
    in.loadTemplates(dir.path(), nullptr);
    EXPECT_EQ(in.Templates.value("php_default.txt"), out.Templates.value("php_default.txt"));
    EXPECT_EQ(TStateFiles::templateFileNames().size(), 14);
}

// A first start (no template files) gives PHP its built-in start and the others
// nothing.
TEST(StateFiles, FirstStartHasTheBuiltInPhpTemplate)
{
    QTemporaryDir dir;
    TStateFiles state;
    state.loadTemplates(dir.path(), nullptr);
    EXPECT_EQ(state.Templates.value("php_default.txt"),
              "<?php\r\n\r\n/**\r\n * @author [$username]\r\n * @copyright [$year]\r\n */"
              "\r\n\r\n[$cursor]\r\n\r\n?>");
    EXPECT_EQ(state.Templates.size(), 1);
}

TEST(StateFiles, MissingFilesLeaveContentAndSeedAutocomplete)
{
    QTemporaryDir settings;
    QTemporaryDir program;
    QDir(program.path()).mkpath("Data/libraries");
    ASSERT_TRUE(TSafeFile::write(program.filePath("Data/libraries/autocomplete_org.xml"),
                                 "<autocomplete><item name=\"fe\" result=\"foreach\"/>"
                                 "</autocomplete>"));
    TStateFiles state;
    state.DebugArguments = {"kept"};
    state.Recent.setItems({"/kept.php"});
    state.load(settings.path(), program.path(), TPasswordCipher(), nullptr);
    EXPECT_EQ(state.DebugArguments, QStringList{"kept"});
    EXPECT_EQ(state.Recent.items(), QStringList{"/kept.php"});
    EXPECT_EQ(state.AutoComplete, (TListRows{{"fe", "foreach"}}));
    EXPECT_TRUE(QFile::exists(settings.filePath("autocomplete.xml")));
}

TEST(StateFiles, DamagedFilesAreKeptAndReportedOnce)
{
    QTemporaryDir settings;
    ASSERT_TRUE(TSafeFile::write(settings.filePath("mru.ini"), "[MRU]\r\nnot an entry\r\n"));
    ASSERT_TRUE(TSafeFile::write(settings.filePath("database.xml"), "<db><item name=\"x\""));
    ASSERT_TRUE(TSafeFile::write(settings.filePath("colors.txt"), "ColorA=zz\r\n"));
    TStateFiles state;
    state.DatabaseRows = {{"shown", "h", "u", "p", "d", "1"}};
    TDamagedFiles damaged;
    state.load(settings.path(), settings.path(), TPasswordCipher(), &damaged);
    EXPECT_EQ(damaged.files().size(), 3);
    EXPECT_EQ(state.DatabaseRows.size(), 1); // rows already shown are not lost
    for (const char *name : {"mru.ini", "database.xml", "colors.txt"}) {
        EXPECT_FALSE(QFile::exists(settings.filePath(name))) << name;
        EXPECT_TRUE(QFile::exists(settings.filePath(QString(name) + ".bak"))) << name;
    }
}
