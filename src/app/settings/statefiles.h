#pragma once

#include "app/settings/colorsfile.h"
#include "app/settings/recentfiles.h"
#include "base/damagedfiles.h"
#include "base/inifile.h"
#include "base/listfiles.h"

#include <QByteArray>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The lists, histories and layouts the main window keeps in its settings folder
// between runs. Files are read when they exist (a missing one leaves its part
// as it is); a damaged one is moved aside and reported; a file that exists but
// could not be read is never written over.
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
    bool SnapshotsLoaded = false;     // both snapshot files were there
    QByteArray SnapshotsData;         // "filebrowsersnapshots_data.txt"
    QByteArray SnapshotsContent;      // "filebrowsersnapshots_content.txt"
    QByteArray FileListLayout;        // "filelist_layout.dat"
    QStringList LastOpenedFiles;      // "LastOpenedFiles.txt", in tab order
    QStringList LastOpenedPlaces;     // "LastOpenedPlaces.txt" (app/settings/openedplaces.h)
    QMap<QString, QString> Templates; // by file name
    TIniFile Toolbars;                // "Toolbars.ini"
    TIniFile DockPanels;              // "DockPanels.ini"

    // In the order the main window has always read them (mru.ini, data/tab.dat,
    // the auto-complete seeding, debug_arguments.txt, colors.txt,
    // declarations_history.txt, filebrowser.txt, the snapshots, filelist_layout.dat).
    // The todo and bug grids and the database list read and write their own files.
    void load(const QString &settingsFolder, const QString &programFolder,
              TDamagedFiles *damaged);
    // Read while the main window is created.
    void loadTemplates(const QString &settingsFolder, TDamagedFiles *damaged);
    // Read before the settings are restored.
    void loadLayouts(const QString &settingsFolder, TDamagedFiles *damaged);

    // What the closing handler writes; false with the failures in Errors.
    bool save(const QString &settingsFolder, QStringList *errors = nullptr);
    bool saveTemplates(const QString &settingsFolder, QStringList *errors = nullptr);
    bool saveLayouts(const QString &settingsFolder, QStringList *errors = nullptr);

private:
    bool mayWrite(const QString &path) const { return !m_unreadable.contains(path); }
    QStringList readLines(const QString &path);
    QSet<QString> m_unreadable;
};
