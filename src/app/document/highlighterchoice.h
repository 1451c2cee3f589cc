#pragma once

#include <QString>
#include <QStringList>

// Choosing a document's highlighter by its file extension, and the filter texts of
// the file dialogs built from the extension preferences.

// Rows of the extension table, in its fixed order.
enum THighlighterIndex {
    hiPhp = 0,
    hiHtml = 1,
    hiSql = 2,
    hiCss = 3,
    hiXml = 4,
    hiJava = 5,
    hiVb = 6,
    hiCSharp = 7,
    hiPerl = 8,
    hiJs = 9,
    hiPython = 10,
    hiRuby = 11,
    hiSmarty = 12,
    hiCount = 13,
};

// The extension preferences (`edt_fileext_*`), one mask list per row of the table.
struct TExtensionPreferences
{
    QString php = QStringLiteral("*.php;*.php3;*.php4;*.php5;*.phtml;*.inc");
    QString html = QStringLiteral(
        "*.htm;*.html;*.xhtml;*.shtml;*.shtm)|*.htm; *.html; *.xhtml; *.shtml; *.shtm");
    QString sql = QStringLiteral("*.sql");
    QString css = QStringLiteral("*.css");
    QString xml = QStringLiteral("*.xml;*.xsd;*.xsl;*.xslt;*.dtd");
    QString java = QStringLiteral("*.java");
    QString vb = QStringLiteral("*.vbs");
    QString csharp = QStringLiteral("*.cs");
    QString perl = QStringLiteral("*.pl;*.pm;*.cgi");
    QString js = QStringLiteral("*.js");
    QString python = QStringLiteral("*.py");
    QString ruby = QStringLiteral("*.rb;*.rbw");
    QString smarty = QStringLiteral("*.tpl");

    const QString &masks(int index) const;
};

namespace HighlighterChoice {

// The language name of a row ("PHP", "CascadingStyleSheet", ...).
QString LanguageName(int index);

// Filter text of a row: language name + " (" + masks + ")|" + masks.
QString FilterText(int index, const TExtensionPreferences &prefs);

// The extension of a short file name from its last ".", dot included; empty when
// there is none.
QString FileExtension(const QString &shortName);

// The row whose filter text lists the extension as a whole mask ("*.c" never matches
// "*.cgi"); the last such row wins; -1 for none or an empty extension. Letters are
// compared without case.
int FindHighlighterByExtension(const QString &extension, const TExtensionPreferences &prefs);

// "desc|masks|desc|masks|..." for the file dialogs: the 13 language entries sorted by
// name, then "All Formats" and "All Files (*.*)".
QString BuildFileDialogFilter(const TExtensionPreferences &prefs, const QString &allFormats,
                              const QString &allFiles);

// The same filter as Qt's file dialogs take it ("PHP (*.php *.inc)" entries).
QStringList ToNameFilters(const QString &filter);

// A plain-text document that should show as an INI file (php.ini and its kin, or the
// debugger's php.ini).
bool IsIniDocument(const QString &fileName, const QString &shortName, const QString &debugIni);

} // namespace HighlighterChoice
