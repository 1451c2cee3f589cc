/*
 * Decides what opens when the program starts and has the host open it. The settings are matched
 * against a table whose rows tie a setting to a choice and to the menu item for a new document.
 * Names taken from the saved lists are first checked for form, then for existence, and what fails
 * is told in one warning. Whatever the choice did, the command-line files follow, and then, if
 * wanted, the last project. The window is reached only through the host, so the order of its calls
 * is set here.
 */
#include "app/settings/startupaction.h"

#include "app/settings/recentfiles.h"
#include "base/ftpurl.h"
#include "base/safefile.h"

#include <QFileInfo>

namespace {

struct ChoiceRow
{
    TBoolSetting setting;
    TStartupChoice choice;
    const char *item;
};

// The order counts: choice() takes the first checked row, so an upper row wins when several are
// checked. The first four rows have no item because they click nothing; newFileItem() returns an
// empty string for them.
const ChoiceRow kChoices[] = {
    {Settings::rd_programstart_openedfiles_Checked, TStartupChoice::OpenedFiles, ""},
    {Settings::rd_programstart_lastfile_Checked, TStartupChoice::LastFile, ""},
    {Settings::rd_programstart_allfiles_Checked, TStartupChoice::AllFiles, ""},
    {Settings::rd_programstart_startpage_Checked, TStartupChoice::StartPage, ""},
    {Settings::rd_programstart_php_Checked, TStartupChoice::Php, "btn_newfile_php"},
    {Settings::rd_programstart_html_Checked, TStartupChoice::Html, "btn_newfile_html"},
    {Settings::rd_programstart_css_Checked, TStartupChoice::Css, "MenuItemFileNewCSS"},
    {Settings::rd_programstart_xml_Checked, TStartupChoice::Xml, "MenuItemFileNewXML"},
    {Settings::rd_programstart_js_Checked, TStartupChoice::Js, "MenuItemFileNewJS"},
    {Settings::rd_programstart_vb_Checked, TStartupChoice::Vb, "MenuItemFileNewVB"},
    {Settings::rd_programstart_sql_Checked, TStartupChoice::Sql, "MenuItemFileNewSQL"},
    {Settings::rd_programstart_perl_Checked, TStartupChoice::Perl, "MenuItemFileNewPerl"},
    {Settings::rd_programstart_java_Checked, TStartupChoice::Java, "MenuItemFileNewJava"},
    {Settings::rd_programstart_csharp_Checked, TStartupChoice::CSharp, "MenuItemFileNewCSharp"},
    {Settings::rd_programstart_python_Checked, TStartupChoice::Python, "MenuItemFileNewPython"},
    {Settings::rd_programstart_ruby_Checked, TStartupChoice::Ruby, "MenuItemFileNewRuby"},
    {Settings::rd_programstart_multi_Checked, TStartupChoice::Multi, "btn_newfile_php"},
    {Settings::rd_programstart_none_Checked, TStartupChoice::None, "MenuItemFileNewEmpty"},
};

// A name the program could have written to its lists: an absolute local path or a
// remote address, without control characters. Anything else is no name (a damaged or
// foreign file's line) and is never shown.
bool plausibleName(const QString &name)
{
    if (!name.startsWith(QLatin1Char('/')) && !IsFtpUrl(name))
        return false;
    // Refuses the control characters below 0x20, tab and line breaks among them, and 0x7F.
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

// Splits names into found (existing or remote) and not found; reports the latter, and
// how many lines of the list named no file (noNames, of the file listName).
QStringList sortOut(const QStringList &names, IStartupHost &host, const TStartupTexts &texts,
                    int noNames = 0, const QString &listName = {})
{
    // The order of the names is kept in both lists. For a missing "/b" and two lines without a
    // name, the message is the heading, "/b", an empty line and then the count 2; with nothing to
    // tell, there is no warning.
    QStringList found;
    QStringList missing;
    for (const QString &name : names) {
        if (IsFtpUrl(name) || host.fileExists(name))
            found.append(name);
        else
            missing.append(name);
    }
    QString message;
    if (!missing.isEmpty()) {
        message = texts.FilesNotFound;
        for (const QString &name : missing)
            message += name + QLatin1String("\r\n");
    }
    if (noNames > 0) {
        // Each missing name has ended its own line, so one more line break makes an empty line
        // between the two parts.
        if (!message.isEmpty())
            message += QLatin1String("\r\n");
        message += texts.LinesNoNames.arg(noNames).arg(listName);
    }
    if (!message.isEmpty())
        host.warn(message);
    return found;
}

} // namespace

TStartupChoice TStartupAction::choice(const TSettingsStore &settings)
{
    for (const ChoiceRow &row : kChoices)
        if (settings.value(row.setting))
            return row.choice;
    return TStartupChoice::OpenedFiles;
}

QString TStartupAction::newFileItem(TStartupChoice choice)
{
    for (const ChoiceRow &row : kChoices)
        if (row.choice == choice)
            return QLatin1String(row.item);
    return {};
}

void TStartupAction::run(const TSettingsStore &settings, TRecentFiles &recent,
                         const QString &lastOpenedFilesPath, IStartupHost &host,
                         const TStartupTexts &texts)
{
    const TStartupChoice chosen = choice(settings);
    switch (chosen) {
    case TStartupChoice::OpenedFiles: {
        bool ok = false;
        const QStringList lines = TSafeFile::readLines(lastOpenedFilesPath, &ok);
        // A list that can't be read ends only this choice: the break leaves the switch, and the
        // command-line files and the project still follow.
        if (!ok)
            break;
        QStringList names;
        int noNames = 0;
        for (const QString &line : lines) {
            // Empty lines are passed over without being counted.
            if (plausibleName(line))
                names << line;
            else if (!line.isEmpty())
                ++noNames;
        }
        // A limit of 10 asks from the 11th name on. Missing files count towards it, as they are
        // sorted out only later, while lines without a name do not. The answer no opens none of
        // the files, not the first ten, and also skips the warning.
        const int limit = settings.value(Settings::intMaxFiles_Position);
        if (settings.value(Settings::chkMaxFiles_Checked) && limit < names.size() &&
            !host.confirm(texts.MaxFilesQuestion.arg(limit)))
            break;
        // A missing file is reported once, in the list; opening it as well
        // would report it again.
        for (const QString &name :
             sortOut(names, host, texts, noNames, QFileInfo(lastOpenedFilesPath).fileName()))
            host.openFile(name);
        break;
    }
    case TStartupChoice::LastFile:
        // The newest name stands first; with an empty list nothing opens.
        if (!recent.items().isEmpty())
            host.openFile(recent.items().first());
        break;
    case TStartupChoice::AllFiles: {
        QStringList names = recent.items();
        // Taken before the filter, so the difference is the number of names refused: 12 listed and
        // 10 left gives 2.
        const qsizetype all = names.size();
        names.removeIf([](const QString &name) { return !plausibleName(name); });
        const QStringList found =
            sortOut(names, host, texts, int(all - names.size()), QStringLiteral("mru.ini"));
        // The loop runs over a list of its own, so the recent list may change while files open.
        for (const QString &name : found)
            host.openFile(name);
        // Comes after the warning, so the user has been told of a missing file before its name
        // leaves the list.
        recent.prune([&host](const QString &name) { return host.fileExists(name); });
        break;
    }
    case TStartupChoice::StartPage:
        break;
    default:
        // The choices that make a new document end here, None included, which has an item of its
        // own in the table.
        host.newFile(newFileItem(chosen));
        break;
    }
    // Files named on the command line are always opened, whatever the choice.
    host.openCommandLineFiles();

    // The index counts from 0: with three projects, 0 to 2 are loaded, while -1 or 3 loads
    // nothing.
    const int project = settings.value(Settings::LastProjectIdx);
    if (settings.value(Settings::chk_programstart_loadproject_Checked) && project >= 0 &&
        project < host.projectCount())
        host.loadProject(project);
}
