#include "base/inifile.h"
#include "base/safefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Saves Ini into a fresh folder and reads the file back with the same reader.
TIniFile throughFile(const TIniFile &ini, bool *readOk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.ini"));
    TIniFile read;
    *readOk = ini.save(path) && read.load(path);
    return read;
}

} // namespace

// A header that names an earlier section makes that section current again; its
// entries must not go into the section read last.
TEST(IniFile, RepeatedHeaderMakesItsSectionCurrent)
{
    TIniFile ini;
    ASSERT_TRUE(ini.parse(QStringLiteral("[A]\na=1\n[B]\nb=1\n[a]\nc=2\n[C]\nd=3\n")));
    EXPECT_EQ(ini.sections(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(ini.keys(QStringLiteral("A")), QStringList({"a", "c"}));
    EXPECT_EQ(ini.keys(QStringLiteral("B")), QStringList({"b"}));
    EXPECT_EQ(ini.keys(QStringLiteral("C")), QStringList({"d"}));
    bool ok = false;
    const TIniFile again = throughFile(ini, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(again.toText(), ini.toText());
}

// An entry with a blank key is read, written as "=value" and read back: the file
// must not be judged damaged on the next start.
TEST(IniFile, EntryWithBlankKeyReadsBack)
{
    for (const char *text : {"[S]\n =x\n", "[S]\n=x\n"}) {
        SCOPED_TRACE(text);
        TIniFile ini;
        ASSERT_TRUE(ini.parse(QString::fromLatin1(text)));
        EXPECT_EQ(ini.value(QStringLiteral("S"), QString()), QStringLiteral("x"));
        bool ok = false;
        const TIniFile again = throughFile(ini, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(again.value(QStringLiteral("S"), QString()), QStringLiteral("x"));
    }
    // What stays refused: a line without "=" and an entry before any section.
    int badLine = 0;
    EXPECT_FALSE(TIniFile().parse(QStringLiteral("[S]\nno entry\n"), &badLine));
    EXPECT_EQ(badLine, 2);
    EXPECT_FALSE(TIniFile().parse(QStringLiteral("a=1\n[S]\n"), &badLine));
    EXPECT_EQ(badLine, 1);
}

// Written as UTF-8, a file whose second byte is zero would be taken for UTF-16 when
// read; it is written with the UTF-8 mark instead, so it reads back as it was.
TEST(IniFile, TextThatLooksLikeUtf16ReadsBack)
{
    for (const QString &value : {QStringLiteral("v"), QStringLiteral("vv")}) {
        TIniFile ini;
        ini.setValue(QString(QChar(0)) + QStringLiteral("S"), QStringLiteral("k"), value);
        bool ok = false;
        const TIniFile again = throughFile(ini, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(again.toText(), ini.toText());
    }
    // Ordinary files keep being written without a mark.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.ini"));
    TIniFile plain;
    plain.setValue(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
    ASSERT_TRUE(plain.save(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "[S]\r\nk=v\r\n\r\n");
}

// Bytes taken for UTF-16 because of their NULs may hold halves of characters (a
// section name "[\0\0\xd8]\0" is "[", a lone surrogate, "]"): they are read as
// what UTF-8 can write, so the file reads back the same after a save.
TEST(IniFile, LoneSurrogatesReadAsTheyWillBeWritten)
{
    const QByteArray bytes("[\0\0\xd8]\0\r\0k\0=\0v\0", 14);
    TIniFile first;
    ASSERT_TRUE(first.parse(TSafeFile::decodeText(bytes)));
    ASSERT_EQ(first.sections().size(), 1);
    EXPECT_EQ(first.value(first.sections().first(), QStringLiteral("k")), "v");
    bool ok = false;
    const TIniFile again = throughFile(first, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(again.toText(), first.toText());
    EXPECT_EQ(again.sections(), first.sections());
}
