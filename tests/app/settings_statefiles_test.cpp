/*
 * Writes settings through one object and reads them back through a fresh one, so that agreement
 * cannot come from values still held in memory. The colour and opened-place tests work on lists of
 * lines alone and need no disk. The state file tests use temporary folders, some with a second one
 * for the program, from which an absent autocomplete file is seeded. Absent and damaged files are
 * told apart: the first leave content alone, the second are renamed and reported.
 */
#include "app/settings/colorsfile.h"
#include "app/settings/openedplaces.h"
#include "app/settings/statefiles.h"
#include "base/safefile.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ColorsFile, SlotsAndHexForm)
{
    TCustomColors colors{};
    colors[0] = 0x0000FF; // red in the platform's order
    colors[2] = 0xFFFFFF;
    colors[15] = 0x1;
    const QStringList lines = TColorsFile::toLines(colors);
    ASSERT_EQ(lines.size(), 16);
    // The letter is the slot counted from A, so slot 15 is P, and values are padded to six digits:
    // 0x1 gives 000001. An unset slot still gets its line, with nothing after the sign.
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
    // One bad line makes the result false but does not undo the good ones: ColorA is still taken.
    // Q would be slot 16, one past the last.
    EXPECT_FALSE(TColorsFile::fromLines({"ColorA=00ff00", "ColorQ=1", "junk"}, partial));
    EXPECT_EQ(partial[0], 0x00FF00u);
}

TEST(StateFiles, EverythingWrittenIsReadBack)
{
    QTemporaryDir settings;
    QTemporaryDir program;
    // Text that comes back changed if markup is not escaped, a semicolon splits an item, non-ASCII
    // letters are lost or leading blanks are trimmed.
    const QStringList tricky = {"plain", "a<b & \"c\"", "semi;colon", "ü € ™", "  spaced"};

    TStateFiles out;
    out.Recent.setItems({"/w/a.php", "ftp://u@h:21/b.php"});
    out.DebugArguments = tricky;
    out.Colors[1] = 0x123456;
    out.DeclarationsHistory = tricky;
    out.FileBrowser = {"/home/me/www"};
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end: 2 bytes and 6 letters make 8.
    out.FileListLayout = QByteArray("\x00\x01layout", 8);
    out.LastOpenedFiles = {"/w/a.php", "/w/ü.php"};
    QStringList errors;
    ASSERT_TRUE(out.save(settings.path(), &errors)) << errors.join("\n").toStdString();

    TStateFiles in;
    TDamagedFiles damaged;
    in.load(settings.path(), program.path(), &damaged);
    EXPECT_TRUE(damaged.isEmpty());
    EXPECT_EQ(in.Recent.items(), out.Recent.items());
    EXPECT_EQ(in.DebugArguments, out.DebugArguments);
    EXPECT_EQ(in.Colors, out.Colors);
    EXPECT_EQ(in.DeclarationsHistory, out.DeclarationsHistory);
    EXPECT_EQ(in.FileBrowser, out.FileBrowser);
    EXPECT_EQ(in.FileListLayout, out.FileListLayout);
    EXPECT_EQ(in.LastOpenedFiles, out.LastOpenedFiles);
}

TEST(StateFiles, TemplatesAreUtf16AndReadBack)
{
    QTemporaryDir dir;
    TStateFiles out;
    out.Templates.insert("php_default.txt", "<?php\r\n// [$username] ü\r\n[$cursor]\r\n");
    ASSERT_TRUE(out.saveTemplates(dir.path()));
    // The raw bytes are checked for the little-endian UTF-16 mark, because reading back through
    // the same class would succeed with any encoding both sides share.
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
              "\r\n\r\n[$cursor]\r\n\r\n?>\r\n");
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
    // Set beforehand, so that a file not found can be told from one read as empty.
    state.DebugArguments = {"kept"};
    state.Recent.setItems({"/kept.php"});
    state.load(settings.path(), program.path(), nullptr);
    EXPECT_EQ(state.DebugArguments, QStringList{"kept"});
    EXPECT_EQ(state.Recent.items(), QStringList{"/kept.php"});
    EXPECT_EQ(state.AutoComplete, (TListRows{{"fe", "foreach"}}));
    EXPECT_TRUE(QFile::exists(settings.filePath("autocomplete.xml")));
}

TEST(StateFiles, DamagedFilesAreKeptAndReportedOnce)
{
    QTemporaryDir settings;
    ASSERT_TRUE(TSafeFile::write(settings.filePath("mru.ini"), "[MRU]\r\nnot an entry\r\n"));
    ASSERT_TRUE(TSafeFile::write(settings.filePath("colors.txt"), "ColorA=zz\r\n"));
    TStateFiles state;
    TDamagedFiles damaged;
    state.load(settings.path(), settings.path(), &damaged);
    // Only the two unreadable files count; other state files do not exist here, and that is not
    // damage.
    EXPECT_EQ(damaged.files().size(), 2);
    for (const char *name : {"mru.ini", "colors.txt"}) {
        EXPECT_FALSE(QFile::exists(settings.filePath(name))) << name;
        EXPECT_TRUE(QFile::exists(settings.filePath(QString(name) + ".bak"))) << name;
    }
}

// The places of the reopened documents: a line that does not read as one is passed over
// (the document then opens at its start), and what reads is written back as it read.
TEST(OpenedPlaces, LinesThatDoNotReadArePassedOver)
{
    // Tab-separated fields: three numbers counted from 1, a flag of * or -, and the name. The name
    // comes last, so a tab inside it is just part of it.
    const QStringList lines = {
        "186\t4\t181\t*\t/w/index.php",
        "1\t1\t1\t-\t/w/a\tb.php", // a tab in the name
        "",
        "0\t1\t1\t-\t/w/zero.php",  // counted from 1
        "2\tx\t1\t-\t/w/column.php",
        "2\t1\t1\t+\t/w/flag.php",
        "2\t1\t1\t-\t",             // no name
        "2\t1\t1\t-",                // too few fields
        "2\t1\t-3\t-\t/w/top.php",
        "3\t2\t1\t-\tftp://ann@h:21/www/x.php",
    };
    const QList<TOpenedPlace> places = TOpenedPlaces::Parse(lines);
    // Numbers are held from 0, so 186, 4, 181 become 185, 3, 180, and * becomes true. Three of the
    // ten lines survive, in their order.
    const QList<TOpenedPlace> expected = {
        {"/w/index.php", 185, 3, 180, true},
        {"/w/a\tb.php", 0, 0, 0, false},
        {"ftp://ann@h:21/www/x.php", 2, 1, 0, false},
    };
    EXPECT_EQ(places, expected);
    EXPECT_EQ(TOpenedPlaces::Lines(places),
              (QStringList{lines[0], lines[1], lines.last()}));
}
