/*
 * Maps file extensions to rows of the highlighter table and builds the file dialogs' filter
 * strings from the same masks. Lookup and dialogs both start from FilterText, which joins a row's
 * name and its preference masks. BuildFileDialogFilter chains the entries into one "|"-separated
 * string, and ToNameFilters cuts that string back into pairs for Qt.
 */
#include "highlighterchoice.h"

#include <QRegularExpression>

#include <algorithm>

const QString &TExtensionPreferences::masks(int index) const
{
    // The order must follow THighlighterIndex, as must kLanguageNames. An index out of range is
    // clamped to the first or last row here, while LanguageName answers it with an empty string.
    const QString *rows[hiCount] = {&php,  &html,   &sql,  &css, &xml,    &java,  &vb,
                                    &csharp, &perl, &js,   &python, &ruby, &smarty};
    return *rows[std::clamp(index, 0, hiCount - 1)];
}

namespace HighlighterChoice {

namespace {

const char *const kLanguageNames[hiCount] = {
    "PHP",  "HTML",   "SQL",  "CascadingStyleSheet", "XML",  "Java",  "MS-VBScript",
    "CSharp", "Perl", "JavaScript", "Python", "Ruby", "Smarty",
};

// Every "*.ext" mask of a filter text, lower-cased.
QStringList masksOf(const QString &filter)
{
    // Stopping at brackets, bars and spaces matters for the HTML default, which holds ")|" inside:
    // "*.shtm)|*.htm" yields "*.shtm" and "*.htm".
    static const QRegularExpression mask(QStringLiteral("\\*\\.[^;|()\\s]+"));
    QStringList out;
    auto it = mask.globalMatch(filter);
    while (it.hasNext())
        out << it.next().captured().toLower();
    return out;
}

} // namespace

QString LanguageName(int index)
{
    return index >= 0 && index < hiCount ? QString::fromLatin1(kLanguageNames[index]) : QString();
}

QString FilterText(int index, const TExtensionPreferences &prefs)
{
    const QString &m = prefs.masks(index);
    return LanguageName(index) + QStringLiteral(" (") + m + QStringLiteral(")|") + m;
}

QString FileExtension(const QString &shortName)
{
    // A dot inside a folder name does not count: "a.d/readme" has its dot before the slash and
    // gives an empty extension. With neither found, both are -1 and the result is empty too.
    const qsizetype slash = std::max(shortName.lastIndexOf(u'/'), shortName.lastIndexOf(u':'));
    const qsizetype dot = shortName.lastIndexOf(u'.');
    return dot > slash ? shortName.mid(dot) : QString();
}

int FindHighlighterByExtension(const QString &extension, const TExtensionPreferences &prefs)
{
    if (extension.isEmpty())
        return -1;
    const QString wanted = u'*' + extension.toLower();
    int result = -1;
    // No early exit, because a later row overrides an earlier one: if both PHP and Smarty list
    // "*.tpl", the answer is 12.
    for (int i = 0; i < hiCount; ++i) {
        if (masksOf(FilterText(i, prefs)).contains(wanted))
            result = i;
    }
    return result;
}

QString BuildFileDialogFilter(const TExtensionPreferences &prefs, const QString &allFormats,
                              const QString &allFiles)
{
    struct Entry
    {
        QString name;
        QString filter;
    };
    QList<Entry> entries;
    for (int i = 0; i < hiCount; ++i) {
        QString filter = FilterText(i, prefs);
        // The dialogs' HTML entry comes from a second HTML highlighter that the
        // preferences do not change.
        if (i == hiHtml)
            filter = QStringLiteral("HTML Document (*.htm;*.html;*.xhtml;*.shtml;*.shtm)|"
                                    "*.htm; *.html; *.xhtml; *.shtml; *.shtm");
        entries.append({LanguageName(i), filter});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    QString out;
    for (const Entry &e : entries) {
        // Entries are joined by single bars, since ToNameFilters relies on descriptions at even
        // positions and masks at odd ones.
        out += e.filter;
        if (!out.endsWith(u'|'))
            out += u'|';
    }
    // The HTML masks are written out because the default HTML preference contains a "|", which
    // would split this entry in two.
    const QString all = prefs.php + u';'
                        + QStringLiteral("*.htm; *.html; *.xhtml; *.shtml; *.shtm; *.txt;")
                        + prefs.css + u';' + prefs.xml + u';' + prefs.js + u';' + prefs.vb + u';'
                        + prefs.sql + u';' + prefs.perl + u';' + prefs.java + u';' + prefs.csharp
                        + u';' + prefs.python + u';' + QStringLiteral("*.tpl") + u';' + prefs.ruby;
    out += allFormats + u'|' + all + u'|';
    out += allFiles + QStringLiteral("|*.*");
    return out;
}

QStringList ToNameFilters(const QString &filter)
{
    // Pairs of description and masks; the description's own bracket is replaced by
    // the masks in Qt's form.
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // A last part without a partner is ignored. "HTML Document (*.htm;*.html)|*.htm; *.html"
    // becomes "HTML Document (*.htm *.html)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i);
        const qsizetype bracket = description.indexOf(QStringLiteral(" ("));
        if (bracket >= 0)
            description.truncate(bracket);
        QStringList masks;
        for (const QString &m : parts.at(i + 1).split(u';', Qt::SkipEmptyParts)) {
            const QString t = m.trimmed();
            if (!t.isEmpty() && !masks.contains(t))
                masks << t;
        }
        // Qt would match "*.*" only against names with a dot, so files such as "Makefile" would
        // stay hidden.
        if (masks == QStringList{QStringLiteral("*.*")})
            masks = {QStringLiteral("*")};
        out << description + QStringLiteral(" (") + masks.join(u' ') + u')';
    }
    return out;
}

bool IsIniDocument(const QString &fileName, const QString &shortName, const QString &debugIni)
{
    // The check for empty keeps a document without a name from matching an unset debugger path.
    // This comparison respects case, the one on the short name does not.
    if (!debugIni.isEmpty() && fileName == debugIni)
        return true;
    const QString lower = shortName.toLower();
    return lower == QLatin1String("php.ini") || lower == QLatin1String("php4.ini")
           || lower == QLatin1String("php5.ini");
}

} // namespace HighlighterChoice
