/*
 * Checks how a document's type is chosen from its name. FileExtension yields the extension with
 * its dot, FindHighlighterByExtension looks that up in the preference masks, and the same
 * preferences supply the file dialog filter, which ToNameFilters turns into Qt's form. Ini files
 * are recognised separately, by name or by path.
 */
#include "app/document/highlighterchoice.h"

#include <gtest/gtest.h>

using namespace HighlighterChoice;

TEST(HighlighterChoice, ExtensionTable)
{
    const TExtensionPreferences prefs;
    const std::pair<const char *, int> rows[] = {
        {".php", hiPhp},
        {".PHP", hiPhp},
        {".inc", hiPhp},
        {".html", hiHtml},
        {".shtm", hiHtml},
        {".sql", hiSql},
        {".css", hiCss},
        {".xslt", hiXml},
        {".java", hiJava},
        {".vbs", hiVb},
        {".cs", hiCSharp},
        {".cgi", hiPerl},
        {".js", hiJs},
        {".py", hiPython},
        {".rbw", hiRuby},
        {".tpl", hiSmarty},
        // Whole masks only: ".c" is not "*.cgi", ".j" not "*.js", ".ph" not "*.php".
        {".c", -1},
        {".j", -1},
        {".ph", -1},
        {".txt", -1},
        {"", -1},
        {".", -1},
    };
    for (const auto &[ext, index] : rows)
        EXPECT_EQ(FindHighlighterByExtension(QString::fromLatin1(ext), prefs), index) << ext;

    // The masks come from the preferences, not from a fixed table: ".c", which found nothing
    // above, now selects Perl.
    TExtensionPreferences custom;
    custom.perl = QStringLiteral("*.pl;*.c");
    EXPECT_EQ(FindHighlighterByExtension(".c", custom), hiPerl);
}

TEST(HighlighterChoice, FileExtension)
{
    EXPECT_EQ(FileExtension("index.php"), ".php");
    EXPECT_EQ(FileExtension("archive.tar.gz"), ".gz");
    EXPECT_EQ(FileExtension("Readme"), "");
    // The dot in the folder "v1.2" must not count, so only the part after the last slash is
    // searched.
    EXPECT_EQ(FileExtension("/srv/v1.2/Readme"), "");
    EXPECT_EQ(FileExtension(".htaccess"), ".htaccess");
}

TEST(HighlighterChoice, DialogFilterOrderAndQtForm)
{
    const QString filter =
        BuildFileDialogFilter(TExtensionPreferences(), "All Formats", "All Files (*.*)");
    const QStringList qt = ToNameFilters(filter);
    // Thirteen language entries, then "All Formats" and "All Files". The order matters because
    // callers of a filter list can address entries by position.
    ASSERT_EQ(qt.size(), 15);
    const char *const names[] = {"CascadingStyleSheet",
                                 "CSharp",
                                 "HTML Document",
                                 "Java",
                                 "JavaScript",
                                 "MS-VBScript",
                                 "Perl",
                                 "PHP",
                                 "Python",
                                 "Ruby",
                                 "Smarty",
                                 "SQL",
                                 "XML",
                                 "All Formats",
                                 "All Files"};
    // The " (" ends the name, so "Java" cannot pass for "JavaScript".
    for (int i = 0; i < 15; ++i)
        EXPECT_TRUE(qt.at(i).startsWith(QLatin1String(names[i]) + " (")) << qPrintable(qt.at(i));
    EXPECT_EQ(qt.at(7), "PHP (*.php *.php3 *.php4 *.php5 *.phtml *.inc)");
    EXPECT_EQ(qt.at(2), "HTML Document (*.htm *.html *.xhtml *.shtml *.shtm)");
    // "*.*" becomes "*", since as a Qt wildcard it would hide names without a dot, such as
    // "Readme".
    EXPECT_EQ(qt.at(14), "All Files (*)");
    EXPECT_TRUE(qt.at(13).contains("*.txt"));
    EXPECT_TRUE(filter.endsWith("All Files (*.*)|*.*"));
}

TEST(HighlighterChoice, IniDocuments)
{
    // A known name such as php5.ini counts in any case and folder. Another name counts only when
    // its full path equals the third argument, so custom.ini fails when that is empty.
    EXPECT_TRUE(IsIniDocument("/etc/php/PHP5.INI", "PHP5.INI", ""));
    EXPECT_TRUE(IsIniDocument("/opt/custom.ini", "custom.ini", "/opt/custom.ini"));
    EXPECT_FALSE(IsIniDocument("/opt/custom.ini", "custom.ini", ""));
    EXPECT_FALSE(IsIniDocument("/opt/php6.ini", "php6.ini", "/etc/php.ini"));
}
