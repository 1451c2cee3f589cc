/*
 * Checks that settings written as XML come back equal, that other stored spellings are read as
 * expected, and that a damaged or missing file still leaves usable settings. A round trip goes
 * from one TSettingsStore through TSettingsFile, by a file in a temporary folder (save, then load)
 * or in memory (toXml, then fromXml), into a second, fresh store that is compared with the first.
 * Damage goes into a TDamagedFiles log, which later hands its entries to a reporter.
 */
#include "base/settingsfile.h"
#include "base/safefile.h"

#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <climits>

namespace {

// Counts the reports, so a test can tell entries handed over once from entries handed over at each
// reportTo.
class Reporter : public IFileProblemReporter
{
public:
    void reportDamagedFiles(const QList<TDamagedFile> &files) override
    {
        ++calls;
        last = files;
    }
    int calls = 0;
    QList<TDamagedFile> last;
};

} // namespace

TEST(SettingsFile, TextsSurviveWriteAndRead)
{
    // Texts that XML can alter or reject: markup characters, an entity already spelled out, and
    // "]]>", which may not stand raw in character data. An XML parser turns a raw carriage return
    // into a line feed, so "crlf" and "lone" come back whole only if the writer escapes it.
    const QString texts[] = {
        "",          "plain",      "a<b",          "&amp; & &lt;",  "say \"hi\" 'you'",
        "a;b;c",     "two\nlines", "crlf\r\nline", "lone\rcr",      "  padded  ",
        "tab\there", "]]> end",    "ünïcödé € ™",  "<![CDATA[x]]>",
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("velmora.xml");
    for (const QString &text : texts) {
        TSettingsStore out;
        out.setValue(Settings::edtEditorPrintTitle_Text, text);
        out.setValue(Settings::FTPColumns, text);
        ASSERT_TRUE(TSettingsFile::save(path, out));
        // xmllint judges the file independently; without it, a writer and a reader sharing the
        // same mistake would still agree with each other.
        const auto lint = testsupport::run("xmllint", {"--noout", path});
        EXPECT_EQ(lint.exitCode, 0) << lint.err.toStdString();
        TSettingsStore in;
        ASSERT_EQ(TSettingsFile::load(path, in, nullptr), TSettingsFile::Result::Loaded);
        EXPECT_EQ(in.value(Settings::edtEditorPrintTitle_Text), text);
        EXPECT_EQ(in.value(Settings::FTPColumns), text);
    }
}

TEST(SettingsFile, EveryKindSurvives)
{
    TSettingsStore out;
    out.setValue(Settings::chkEditorWordWrap_Checked, true);
    out.setValue(Settings::chkEditorAutoIndent_Checked, false);
    out.setValue(Settings::intMaxFiles_Position, 42);
    out.setValue(Settings::colEditorGutter_SelectedColor, 0x00123456u);
    out.setValue(Settings::FontDialog1_Font, TSettingsFont{"DejaVu Sans Mono", 13, 255, "fsBold"});
    // A fresh store has the openedfiles option on, so the last check below also shows that reading
    // the ruby option turns its rival off.
    out.setValue(Settings::rd_programstart_ruby_Checked, true);
    out.setValue(Settings::LastProjectIdx, 4);
    out.setPlacement({5, 6, 700, 800, 1});
    TSettingsStore in;
    ASSERT_TRUE(TSettingsFile::fromXml(TSettingsFile::toXml(out), in));
    // Compares every entry, those left at their first value included; the name in the message
    // tells which one failed.
    for (int i = 0; i < TSettingsStore::count(); ++i)
        EXPECT_EQ(in.variant(i), out.variant(i)) << TSettingsStore::name(i).toStdString();
    EXPECT_EQ(in.placement(), out.placement());
    EXPECT_FALSE(in.value(Settings::rd_programstart_openedfiles_Checked));
}

// The project index is written one higher: the largest and smallest indexes must
// neither overflow nor come back changed.
TEST(SettingsFile, ProjectIndexAtTheEdgesRoundTrips)
{
    // INT_MAX is the hard one: one higher is 2147483648, which a 32-bit int cannot hold. The index
    // -1 is stored as 0.
    for (const int index : {INT_MAX, INT_MIN, -1, 0}) {
        TSettingsStore out;
        out.setValue(Settings::LastProjectIdx, index);
        TSettingsStore in;
        ASSERT_TRUE(TSettingsFile::fromXml(TSettingsFile::toXml(out), in));
        EXPECT_EQ(in.value(Settings::LastProjectIdx), index);
    }
}

TEST(SettingsFile, StoredFormsAreRead)
{
    // The body is only what stands inside MainForm; the other three fields are the values expected
    // after reading. A row that names one setting thus also checks that the other two keep their
    // first values: -1, 1 and false.
    struct Case
    {
        const char *body;
        int lastProject;
        int showCmd;
        bool wordWrap;
    };
    // The stored index is read one lower: 3 gives 2, and 2147483648 just fits as 2147483647. One
    // below -2147483648 would leave the int range, so that row gives -1. Yes and true count in any
    // case shown here, while an unknown word or an unknown name changes nothing.
    const Case cases[] = {
        {"<LastProjectIdx>0</LastProjectIdx>", -1, 1, false},
        {"<LastProjectIdx>3</LastProjectIdx>", 2, 1, false},
        // Out of range: no project, and no overflow on the way.
        {"<LastProjectIdx>-2147483648</LastProjectIdx>", -1, 1, false},
        {"<LastProjectIdx>2147483648</LastProjectIdx>", 2147483647, 1, false},
        {"<LastProjectIdx>99999999999</LastProjectIdx>", -1, 1, false},
        {"<ShowCmd>2</ShowCmd>", -1, 3, false},
        {"<ShowCmd>3</ShowCmd><chkEditorWordWrap_Checked>YES</chkEditorWordWrap_Checked>", -1, 3,
         true},
        {"<chkEditorWordWrap_Checked>y</chkEditorWordWrap_Checked>", -1, 1, true},
        {"<chkEditorWordWrap_Checked>TRUE</chkEditorWordWrap_Checked>", -1, 1, true},
        {"<chkEditorWordWrap_Checked>maybe</chkEditorWordWrap_Checked>", -1, 1, false},
        {"<Unknown_Checked>True</Unknown_Checked>", -1, 1, false},
    };
    for (const Case &c : cases) {
        const QByteArray xml = QByteArray("<?xml version=\"1.0\"?><Configuration><MainForm>") +
                               c.body + "</MainForm></Configuration>";
        // A fresh store for each row, so that no value read by an earlier one can make a later one
        // pass.
        TSettingsStore s;
        ASSERT_TRUE(TSettingsFile::fromXml(xml, s)) << c.body;
        EXPECT_EQ(s.value(Settings::LastProjectIdx), c.lastProject) << c.body;
        EXPECT_EQ(s.placement().ShowCmd, c.showCmd) << c.body;
        EXPECT_EQ(s.value(Settings::chkEditorWordWrap_Checked), c.wordWrap) << c.body;
    }
}

TEST(SettingsFile, PresentNamesAreReported)
{
    const QByteArray xml = "<Configuration><MainForm><FtpSplitView>True</FtpSplitView>"
                           "</MainForm></Configuration>";
    TSettingsStore s;
    // Receives the names found in the XML, which tells a setting that was stored from one that
    // merely has its first value.
    QSet<QString> present;
    ASSERT_TRUE(TSettingsFile::fromXml(xml, s, nullptr, &present));
    EXPECT_TRUE(present.contains("FtpSplitView"));
    EXPECT_FALSE(present.contains("FTPColumns"));
}

TEST(SettingsFile, DamagedFileIsKeptAndDefaultsUsed)
{
    // The first text is cut before its closing tags; the second is well formed, but its root is
    // not Configuration.
    const QByteArray damaged[] = {
        "<Configuration><MainForm><edt_port_Text>8080</edt_port_Text>",
        "<Settings><MainForm/></Settings>",
        "\x00\x01garbage",
    };
    for (const QByteArray &content : damaged) {
        // Each content gets its own folder, so the name velmora.xml.bak is free again at the first
        // load.
        QTemporaryDir dir;
        const QString path = dir.filePath("velmora.xml");
        ASSERT_TRUE(TSafeFile::write(path, content));
        TSettingsStore s;
        TDamagedFiles log;
        EXPECT_EQ(TSettingsFile::load(path, s, &log), TSettingsFile::Result::Damaged);
        EXPECT_EQ(s.value(Settings::edt_port_Text), "80");
        // The damaged file leaves its name and lives on, byte for byte, at BackupPath.
        EXPECT_FALSE(QFile::exists(path));
        ASSERT_EQ(log.files().size(), 1);
        EXPECT_EQ(testsupport::readFile(log.files()[0].BackupPath), content);
        Reporter reporter;
        log.reportTo(&reporter);
        log.reportTo(&reporter);
        EXPECT_EQ(reporter.calls, 1);
        // A second damaged file does not replace the first backup.
        ASSERT_TRUE(TSafeFile::write(path, content));
        // A second log, so that its only entry is the second backup.
        TDamagedFiles again;
        TSettingsFile::load(path, s, &again);
        ASSERT_EQ(again.files().size(), 1);
        EXPECT_TRUE(QFile::exists(dir.filePath("velmora.xml.bak")));
        EXPECT_TRUE(QFile::exists(again.files()[0].BackupPath));
        EXPECT_NE(again.files()[0].BackupPath, dir.filePath("velmora.xml.bak"));
    }
}

TEST(SettingsFile, MissingFileChangesNothing)
{
    QTemporaryDir dir;
    TSettingsStore s;
    // 81 differs from the first value 80, so a load that reset the store would be noticed.
    s.setValue(Settings::edt_port_Text, "81");
    TDamagedFiles log;
    EXPECT_EQ(TSettingsFile::load(dir.filePath("velmora.xml"), s, &log),
              TSettingsFile::Result::Missing);
    EXPECT_EQ(s.value(Settings::edt_port_Text), "81");
    EXPECT_TRUE(log.isEmpty());
}
