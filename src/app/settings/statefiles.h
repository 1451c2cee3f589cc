#pragma once

#include "app/settings/colorsfile.h"
#include "app/settings/recentfiles.h"
#include "base/damagedfiles.h"
#include "base/listfiles.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

// The lists, histories and layouts the main window keeps in its settings folder
// between runs. Files are read when they exist (a missing one leaves its part
// as it is); a damaged one (or anything else standing at its name) is moved aside
// and reported, and its part starts as it was made. The toolbar and dock layouts
// are read and written by the toolbars and the dock panels themselves.
class TStateFiles
{
public:
    // The new-file templates, in menu order ("php_default.txt", ...).
    static QStringList templateFileNames();

    TRecentFiles Recent;              // "mru.ini"
    QStringList IndentLines;          // program folder "data/tab.dat"
    TListRows AutoComplete;           // "autocomplete.xml", seeded on first run
    QStringList DebugArguments;       // "debug_arguments.txt"
    TCustomColors Colors{};           // "colors.txt"
    QStringList DeclarationsHistory;  // "declarations_history.txt"
    QStringList FileBrowser;          // "filebrowser.txt": first line the last folder
    QByteArray FileListLayout;        // "filelist_layout.dat", checked by the file list
    QStringList LastOpenedFiles;      // "LastOpenedFiles.txt", in tab order
    QStringList LastOpenedPlaces;     // "LastOpenedPlaces.txt" (app/settings/openedplaces.h)
    QMap<QString, QString> Templates; // by file name

    // In the order the main window has always read them (mru.ini, data/tab.dat,
    // the auto-complete seeding, debug_arguments.txt, colors.txt,
    // declarations_history.txt, filebrowser.txt, filelist_layout.dat). The todo and
    // bug grids, the database list and the snapshots read and write their own files.
    void load(const QString &settingsFolder, const QString &programFolder,
              TDamagedFiles *damaged);
    // Read while the main window is created.
    void loadTemplates(const QString &settingsFolder, TDamagedFiles *damaged);

    // What the closing handler writes; false with the failures in Errors.
    bool save(const QString &settingsFolder, QStringList *errors = nullptr);
    bool saveTemplates(const QString &settingsFolder, QStringList *errors = nullptr);
};
