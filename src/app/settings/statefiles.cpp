/*
 * Reads the files that keep the program's state between runs into plain members, and writes them
 * back at close. Loading goes file by file: a missing or damaged one does not stop the rest, and
 * damage is noted in the record the caller passes, if any. Saving goes on in the same way after a
 * failure, gathers the messages and returns false at the end. Templates have a pair of methods of
 * their own, because they are loaded apart from the rest.
 */
#include "app/settings/statefiles.h"

#include "base/safefile.h"
#include "base/userfiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString in(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

void note(QStringList *errors, const QString &path, const QString &error)
{
    if (errors)
        errors->append(path + QLatin1String(": ") + error);
}

} // namespace

QStringList TStateFiles::templateFileNames()
{
    // These names are also the keys of Templates, so a name changed here changes both the file
    // read and the key under which its text is found.
    return {QStringLiteral("php_default.txt"),        QStringLiteral("html_default.txt"),
            QStringLiteral("css_default.txt"),        QStringLiteral("xml_default.txt"),
            QStringLiteral("javascript_default.txt"), QStringLiteral("vbscript_default.txt"),
            QStringLiteral("sql_default.txt"),        QStringLiteral("perl_default.txt"),
            QStringLiteral("java_default.txt"),       QStringLiteral("csharp_default.txt"),
            QStringLiteral("python_default.txt"),     QStringLiteral("ruby_default.txt"),
            QStringLiteral("smarty_default.txt"),     QStringLiteral("none_default.txt")};
}

void TStateFiles::load(const QString &settingsFolder, const QString &programFolder,
                       TDamagedFiles *damaged)
{
    const auto path = [&](const char *name) { return in(settingsFolder, QLatin1String(name)); };

    Recent.load(path("mru.ini"), damaged);

    // This list comes from the program's folder, not the user's, and save() does not write it.
    // Without the file, IndentLines stays as it was.
    const QString tab = in(programFolder, QStringLiteral("data/tab.dat"));
    if (QFileInfo::exists(tab))
        IndentLines = TSafeFile::readLines(tab);

    // The lists the preferences and the editors read later are checked now, so that
    // a damaged one is kept and reported before anything writes a new one. A damaged
    // auto-complete list is moved aside and seeded again like a first run's.
    {
        // The rows are thrown away at the end of the block: the call is made for its check. In
        // this method AutoComplete is filled only by the seeding below.
        TListRows rows;
        LoadAutocompleteList(rows, settingsFolder, QStringLiteral("autocomplete.xml"), damaged);
    }
    // Used again for the file list's layout further down; it is looked at only after a Damaged
    // result.
    QString reason;
    // No list is passed for the lines, as only the result is wanted here.
    if (ReadAutoCorrectLines(path("AutoCorrect.dat"), nullptr, &reason) == TFileRead::Damaged &&
        damaged)
        damaged->keep(path("AutoCorrect.dat"), reason);

    // First run: the auto-complete list starts from the program's seed file.
    if (TUserFiles::Check(path("autocomplete.xml"), nullptr) == TFileRead::Missing) {
        // The loader takes folder and file name apart, so the path is split again below.
        const QString seed =
            in(programFolder, QStringLiteral("Data/libraries/autocomplete_org.xml"));
        TListRows seeded;
        if (LoadAutocompleteList(seeded, QFileInfo(seed).path(), QFileInfo(seed).fileName(),
                                 damaged) == TListLoadResult::Loaded) {
            // The rows go into memory as well as into the user's folder, so this run has them
            // without reading the new file.
            AutoComplete = seeded;
            SaveAutocompleteList(seeded, settingsFolder, QStringLiteral("autocomplete.xml"));
        }
    }

    TUserFiles::ReadLines(path("debug_arguments.txt"), DebugArguments, damaged);
    TColorsFile::load(path("colors.txt"), Colors, damaged);
    TUserFiles::ReadLines(path("declarations_history.txt"), DeclarationsHistory, damaged);
    TUserFiles::ReadLines(path("filebrowser.txt"), FileBrowser, damaged);
    // The file list's own layout: whether it is whole only the file list can tell.
    QByteArray layout;
    // The bytes are kept as they are, unread. When the file is missing or damaged, FileListLayout
    // is not touched.
    const TFileRead found = TUserFiles::Read(path("filelist_layout.dat"), layout, &reason);
    if (found == TFileRead::Whole)
        FileListLayout = layout;
    else if (found == TFileRead::Damaged && damaged)
        damaged->keep(path("filelist_layout.dat"), reason);
    // Names and places are two separate lists of lines here; nothing at this point matches one
    // with the other.
    TUserFiles::ReadLines(path("LastOpenedFiles.txt"), LastOpenedFiles, damaged);
    TUserFiles::ReadLines(path("LastOpenedPlaces.txt"), LastOpenedPlaces, damaged);
}

void TStateFiles::loadTemplates(const QString &settingsFolder, TDamagedFiles *damaged)
{
    for (const QString &name : templateFileNames()) {
        const QString path = in(settingsFolder, name);
        QString text;
        QString reason;
        // A template may be empty; its text is free, not lines.
        const TFileRead found = TUserFiles::ReadText(path, text, &reason, TUserFiles::Empty::Whole,
                                                     TUserFiles::Text::Free);
        // An empty file counts as whole, so a PHP template the user emptied stays empty and does
        // not get the built-in text.
        if (found == TFileRead::Whole) {
            Templates.insert(name, text);
            continue;
        }
        // Only a missing or damaged template gets this far. Except for PHP it gets no entry, so
        // saveTemplates() writes no file for it.
        if (found == TFileRead::Damaged && damaged)
            damaged->keep(path, reason);
        // A first start still gives new PHP documents the built-in start.
        if (name == QLatin1String("php_default.txt"))
            Templates.insert(name, QStringLiteral("<?php\r\n\r\n/**\r\n * @author [$username]"
                                                  "\r\n * @copyright [$year]\r\n */\r\n\r\n"
                                                  "[$cursor]\r\n\r\n?>\r\n"));
    }
}

bool TStateFiles::save(const QString &settingsFolder, QStringList *errors)
{
    bool allOk = true;
    // Builds the path, runs the given writer and notes a failure as "path: error". It returns
    // nothing, so the writes after a failed one still take place.
    const auto write = [&](const char *name,
                           const std::function<bool(const QString &, QString *)> &fn) {
        const QString path = in(settingsFolder, QLatin1String(name));
        QString error;
        if (!fn(path, &error)) {
            allOk = false;
            note(errors, path, error);
        }
    };
    using Fmt = TSafeFile::TextFormat;
    const auto lines = [](const QStringList &l) {
        // The returned function holds the list by value and so does not depend on the parameter it
        // came from; copying a QStringList is cheap, as its data is shared until changed.
        return [l](const QString &p, QString *e) {
            return TSafeFile::writeLines(p, l, Fmt::Utf8, TSafeFile::Access::Normal, e);
        };
    };
    write("mru.ini", [&](const QString &p, QString *e) { return Recent.save(p, e); });
    write("debug_arguments.txt", lines(DebugArguments));
    write("colors.txt",
          [&](const QString &p, QString *e) { return TColorsFile::save(p, Colors, e); });
    write("declarations_history.txt", lines(DeclarationsHistory));
    // Written as UTF-16 with a byte order mark, unlike the UTF-8 lists around it, so the lines()
    // helper does not fit.
    write("filebrowser.txt", [&](const QString &p, QString *e) {
        return TSafeFile::writeLines(p, FileBrowser, Fmt::Utf16LEWithBom, TSafeFile::Access::Normal,
                                     e);
    });
    // An empty layout means there is none to keep: writing it would replace a file from an earlier
    // run with an empty one.
    if (!FileListLayout.isEmpty())
        write("filelist_layout.dat", [&](const QString &p, QString *e) {
            return TSafeFile::write(p, FileListLayout, TSafeFile::Access::Normal, e);
        });
    write("LastOpenedFiles.txt", lines(LastOpenedFiles));
    write("LastOpenedPlaces.txt", lines(LastOpenedPlaces));
    return allOk;
}

bool TStateFiles::saveTemplates(const QString &settingsFolder, QStringList *errors)
{
    bool allOk = true;
    // Only templates with an entry are written, each to the file its key names. One that fails is
    // noted, and the loop goes on with the next.
    for (auto it = Templates.cbegin(); it != Templates.cend(); ++it) {
        const QString path = in(settingsFolder, it.key());
        QString error;
        if (!TSafeFile::writeText(path, it.value(), TSafeFile::TextFormat::Utf16LEWithBom,
                                  TSafeFile::Access::Normal, &error)) {
            allOk = false;
            note(errors, path, error);
        }
    }
    return allOk;
}
