/*
 * Checks the application's base captions and how language files replace them. The first test reads
 * the texts straight from TfrmConstants. The second follows a translation along its path: files in
 * a folder, TLanguageManager, TfrmConstants, then CaptionCopies. It attaches the manager before
 * choosing a language, and its later checks build on the language chosen last. The third parses a
 * literal text with TLanguageFile alone.
 */
#include "base/frmconstants.h"
#include "base/languagefile.h"
#include "base/languagemanager.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include "apptesthelpers.h"

#include <gtest/gtest.h>

TEST(FrmConstants, LabelsKeepTheirNamesOrderAndExactTexts)
{
    TfrmConstants c;
    const QStringList names = c.LabelNames();
    EXPECT_EQ(names.first(), "lblStatusModified");
    EXPECT_EQ(names.last(), "lblFileNotSavedGit");
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size())
        << "label names must be unique";

    struct Case
    {
        const char *label;
        const char *text;
    };
    // The comparison is exact, so the space after "preferences." is part of the caption.
    const Case cases[] = {
        {"lblStatusModified", "Modified"},
        {"lblNoBrowser", "The selected browser could not found. In order to show the output from "
                         "the debugger you must specify a browser in the preferences. "},
        {"lblCheckAge2", "has been modified by another program, do you want to reload this file? "
                         "- You might lose your own changes... continue?"},
        {"lblFilterExtentionAll", "All Files (*.*)"},
        {"lblXdebugNoActiveSession", "(No active session found)"},
        {"lblFileNotSavedGit", "File must be saved before using Git."},
    };
    for (const Case &k : cases)
        EXPECT_EQ(c.Caption(QString::fromLatin1(k.label)), QString::fromUtf8(k.text)) << k.label;
    EXPECT_EQ(c.lblDefaultFilename(), "Untitled");
    EXPECT_TRUE(c.Caption("lblNoSuchLabel").isEmpty());
    EXPECT_FALSE(c.HasLabel("lblNoSuchLabel"));
    // The global pointer must refer to this local object while it lives.
    EXPECT_EQ(frmConstants, &c);
}

TEST(FrmConstants, TranslationReplacesCaptionsAndRefreshesCopies)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The UTF-8 mark stands right before a comment and must not disturb the sections after it.
    // Quotes keep the outer spaces of a value, which are trimmed otherwise.
    apptest::writeFile(dir.filePath("de.lng"),
                       "\xEF\xBB\xBF; German\n[Language]\nName=Deutsch\n"
                       "[TfrmConstants]\nlblStatusModified=Ge\xC3\xA4ndert\n"
                       "lblCodeExplorerClass=KLASSE\n"
                       "lblDefaultFilename=\"  Unbenannt \"\n");
    apptest::writeFile(dir.filePath("aa.lng"), "[TfrmConstants]\r\nlblLine=Zl\r\n");

    TLanguageManager languages;
    languages.ScanFolder(dir.path());
    // English needs no file and takes index 0, so two files make three languages.
    ASSERT_EQ(languages.LanguageCount(), 3);
    EXPECT_EQ(languages.LanguageName(0), "English");
    EXPECT_EQ(languages.LanguageName(1), "aa"); // no Name: the file's base name
    EXPECT_EQ(languages.LanguageName(2), "Deutsch");

    TfrmConstants c;
    c.SetLanguageManager(&languages);
    int changed = 0;
    QObject::connect(&c, &TfrmConstants::LanguageChanged, [&changed] { ++changed; });
    languages.SetActiveIndex(2);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(c.lblStatusModified(), QString::fromUtf8("Ge\xC3\xA4ndert"));
    EXPECT_EQ(c.lblDefaultFilename(), "  Unbenannt ");
    EXPECT_EQ(c.lblLine(), "Ln") << "a text the language lacks keeps the base text";
    EXPECT_EQ(CaptionCopies.DefaultFilename, "  Unbenannt ");
    // The lower-case copy follows the translated caption, KLASSE to klasse, so a switch has to
    // refresh it too.
    EXPECT_EQ(CaptionCopies.CodeExplorerClassLower, "klasse");
    EXPECT_EQ(CaptionCopies.CodeExplorerClassDestructor, "Class destructor");

    languages.SetActiveIndex(0);
    EXPECT_EQ(c.lblStatusModified(), "Modified");
    EXPECT_EQ(CaptionCopies.CodeExplorerClassLower, "class");
    languages.SetActiveIndex(7); // out of range: ignored
    EXPECT_EQ(languages.ActiveIndex(), 0);
}

TEST(LanguageFile, ParsesEntriesEscapesAndComments)
{
    TLanguageFile f;
    // The parser sees a backslash and a letter where the literal doubles the backslash, and
    // resolves that escape itself. A value starts after the first equals sign, so "lblB = a=b "
    // gives "a=b". The tab ending lblC survives, so trimming has to come before the escapes are
    // resolved.
    f.Parse("# comment\n"
            "[TfrmConstants]\n"
            "lblA=two\\nlines\n"
            "lblB = a=b \n"
            "lblC=back\\\\slash\\t\n"
            "; lblD=commented\n"
            "no equals sign\n"
            "[TMainForm]\n"
            "lblA=other window\n");
    struct Case
    {
        const char *section;
        const char *key;
        const char *text;
    };
    const Case cases[] = {
        {"TfrmConstants", "lblA", "two\nlines"},
        {"TfrmConstants", "lblB", "a=b"},
        {"TfrmConstants", "lblC", "back\\slash\t"},
        {"TMainForm", "lblA", "other window"},
    };
    for (const Case &k : cases)
        EXPECT_EQ(f.Text(k.section, k.key), QString::fromUtf8(k.text)) << k.key;
    EXPECT_FALSE(f.Has("TfrmConstants", "lblD"));
    EXPECT_FALSE(f.Has("TfrmConstants", "no equals sign"));
}
