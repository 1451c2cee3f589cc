#include "app/settings/statefiles.h"

#include "base/safefile.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString in(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

// Layout files of the platform components: INI text, read only when well-formed.
void loadIni(const QString &path, TIniFile &ini, TDamagedFiles *damaged)
{
    if (!QFileInfo::exists(path))
        return;
    int badLine = 0;
    TIniFile read;
    if (read.load(path, &badLine))
        ini = read;
    else if (badLine > 0 && damaged)
        damaged->keep(path, QStringLiteral("Line %1 is not an entry").arg(badLine));
}

void note(QStringList *errors, const QString &path, const QString &error)
{
    if (errors)
        errors->append(path + QLatin1String(": ") + error);
}

} // namespace

QStringList TStateFiles::templateFileNames()
{
    return {QStringLiteral("php_default.txt"),        QStringLiteral("html_default.txt"),
            QStringLiteral("css_default.txt"),        QStringLiteral("xml_default.txt"),
            QStringLiteral("javascript_default.txt"), QStringLiteral("vbscript_default.txt"),
            QStringLiteral("sql_default.txt"),        QStringLiteral("perl_default.txt"),
            QStringLiteral("java_default.txt"),       QStringLiteral("csharp_default.txt"),
            QStringLiteral("python_default.txt"),     QStringLiteral("ruby_default.txt"),
            QStringLiteral("smarty_default.txt"),     QStringLiteral("none_default.txt")};
}

QStringList TStateFiles::readLines(const QString &path)
{
    bool ok = false;
    QStringList lines = TSafeFile::readLines(path, &ok);
    if (!ok && QFileInfo::exists(path))
        m_unreadable.insert(path);
    // A line is what the file can hold again: text that survives UTF-8 (a lone
    // surrogate of a UTF-16 file does not), without a byte-order mark in front.
    for (QString &line : lines)
        line = QString::fromUtf8(line.toUtf8());
    if (!lines.isEmpty())
        while (lines.first().startsWith(QChar(0xFEFF)))
            lines.first().remove(0, 1);
    return lines;
}

void TStateFiles::load(const QString &settingsFolder, const QString &programFolder,
                       TDamagedFiles *damaged)
{
    const auto path = [&](const char *name) { return in(settingsFolder, QLatin1String(name)); };
    const auto exists = [](const QString &p) { return QFileInfo::exists(p); };

    Recent.load(path("mru.ini"), damaged);

    const QString tab = in(programFolder, QStringLiteral("data/tab.dat"));
    if (exists(tab))
        IndentLines = TSafeFile::readLines(tab);

    // The lists the preferences and the editors read later are checked now, so that
    // a damaged one is kept and reported before anything writes a new one. A damaged
    // auto-complete list is moved aside and seeded again like a first run's.
    if (exists(path("autocomplete.xml"))) {
        TListRows rows;
        LoadAutocompleteList(rows, settingsFolder, QStringLiteral("autocomplete.xml"), damaged);
    }
    QString reason;
    if (ReadAutoCorrectLines(path("AutoCorrect.dat"), nullptr, &reason) == TFileRead::Damaged &&
        damaged)
        damaged->keep(path("AutoCorrect.dat"), reason);

    // First run: the auto-complete list starts from the program's seed file.
    if (!exists(path("autocomplete.xml"))) {
        const QString seed =
            in(programFolder, QStringLiteral("Data/libraries/autocomplete_org.xml"));
        TListRows seeded;
        if (LoadAutocompleteList(seeded, QFileInfo(seed).path(), QFileInfo(seed).fileName(),
                                 damaged) == TListLoadResult::Loaded) {
            AutoComplete = seeded;
            SaveAutocompleteList(seeded, settingsFolder, QStringLiteral("autocomplete.xml"));
        }
    }

    if (exists(path("debug_arguments.txt")))
        DebugArguments = readLines(path("debug_arguments.txt"));
    if (!TColorsFile::load(path("colors.txt"), Colors, damaged) && exists(path("colors.txt")))
        m_unreadable.insert(path("colors.txt"));
    if (exists(path("declarations_history.txt")))
        DeclarationsHistory = readLines(path("declarations_history.txt"));
    if (exists(path("filebrowser.txt")))
        FileBrowser = readLines(path("filebrowser.txt"));
    const QString snapData = path("filebrowsersnapshots_data.txt");
    const QString snapContent = path("filebrowsersnapshots_content.txt");
    if (exists(snapData) && exists(snapContent)) {
        bool a = false;
        bool b = false;
        SnapshotsData = TSafeFile::read(snapData, &a);
        SnapshotsContent = TSafeFile::read(snapContent, &b);
        SnapshotsLoaded = a && b;
    }
    if (exists(path("filelist_layout.dat"))) {
        bool ok = false;
        FileListLayout = TSafeFile::read(path("filelist_layout.dat"), &ok);
        if (!ok)
            m_unreadable.insert(path("filelist_layout.dat"));
    }
    if (exists(path("LastOpenedFiles.txt")))
        LastOpenedFiles = readLines(path("LastOpenedFiles.txt"));
    if (exists(path("LastOpenedPlaces.txt")))
        LastOpenedPlaces = readLines(path("LastOpenedPlaces.txt"));
}

void TStateFiles::loadTemplates(const QString &settingsFolder, TDamagedFiles *)
{
    for (const QString &name : templateFileNames()) {
        const QString path = in(settingsFolder, name);
        if (!QFileInfo::exists(path)) {
            // A first start still gives new PHP documents the built-in start.
            if (name == QLatin1String("php_default.txt"))
                Templates.insert(name, QStringLiteral("<?php\r\n\r\n/**\r\n * @author [$username]"
                                                      "\r\n * @copyright [$year]\r\n */\r\n\r\n"
                                                      "[$cursor]\r\n\r\n?>\r\n"));
            continue;
        }
        bool ok = false;
        const QByteArray data = TSafeFile::read(path, &ok);
        if (ok)
            Templates.insert(name, TSafeFile::decodeText(data));
        else
            m_unreadable.insert(path);
    }
}

void TStateFiles::loadLayouts(const QString &settingsFolder, TDamagedFiles *damaged)
{
    loadIni(in(settingsFolder, QStringLiteral("Toolbars.ini")), Toolbars, damaged);
    loadIni(in(settingsFolder, QStringLiteral("DockPanels.ini")), DockPanels, damaged);
}

bool TStateFiles::save(const QString &settingsFolder, QStringList *errors)
{
    bool allOk = true;
    const auto write = [&](const char *name,
                           const std::function<bool(const QString &, QString *)> &fn) {
        const QString path = in(settingsFolder, QLatin1String(name));
        if (!mayWrite(path))
            return;
        QString error;
        if (!fn(path, &error)) {
            allOk = false;
            note(errors, path, error);
        }
    };
    using Fmt = TSafeFile::TextFormat;
    const auto lines = [](const QStringList &l) {
        return [l](const QString &p, QString *e) {
            return TSafeFile::writeLines(p, l, Fmt::Utf8, TSafeFile::Access::Normal, e);
        };
    };
    write("mru.ini", [&](const QString &p, QString *e) { return Recent.save(p, e); });
    write("debug_arguments.txt", lines(DebugArguments));
    write("colors.txt",
          [&](const QString &p, QString *e) { return TColorsFile::save(p, Colors, e); });
    write("declarations_history.txt", lines(DeclarationsHistory));
    write("filebrowser.txt", [&](const QString &p, QString *e) {
        return TSafeFile::writeLines(p, FileBrowser, Fmt::Utf16LEWithBom, TSafeFile::Access::Normal,
                                     e);
    });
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
    for (auto it = Templates.cbegin(); it != Templates.cend(); ++it) {
        const QString path = in(settingsFolder, it.key());
        if (!mayWrite(path))
            continue;
        QString error;
        if (!TSafeFile::writeText(path, it.value(), TSafeFile::TextFormat::Utf16LEWithBom,
                                  TSafeFile::Access::Normal, &error)) {
            allOk = false;
            note(errors, path, error);
        }
    }
    return allOk;
}

bool TStateFiles::saveLayouts(const QString &settingsFolder, QStringList *errors)
{
    bool allOk = true;
    const std::pair<const char *, TIniFile *> files[] = {{"Toolbars.ini", &Toolbars},
                                                         {"DockPanels.ini", &DockPanels}};
    for (const auto &[name, ini] : files) {
        const QString path = in(settingsFolder, QLatin1String(name));
        QString error;
        if (!ini->save(path, &error)) {
            allOk = false;
            note(errors, path, error);
        }
    }
    return allOk;
}
