#pragma once

#include "base/damagedfiles.h"

#include <QList>
#include <QMap>
#include <QString>

// "Toolbars.ini" in the settings folder: where each toolbar sits, whether it
// shows, and the keys the user gave commands. A missing or unreadable file
// leaves the toolbars and keys as the program made them.
class TToolbarLayoutFile
{
public:
    enum class Area { Top, Bottom, Left, Right };
    struct Toolbar
    {
        QString name;
        bool visible = true;
        Area area = Area::Top;
        bool lineBreak = false; // starts a new row (or column) of its area
    };

    static QString FileName() { return QStringLiteral("Toolbars.ini"); }

    // In the order they go into their areas.
    QList<Toolbar> Toolbars;
    // Command name to its key in portable text; an empty text: no key.
    QMap<QString, QString> Shortcuts;
    // The status bar shows ("Statusbar" in the "Themes" menu).
    bool StatusBar = true;
    // Where the document windows' editor toolbar sits: Top or Bottom.
    Area EditorToolbar = Area::Top;

    // False, leaving everything as it was, when the file is missing or damaged (cut,
    // not an INI file, something else at its name: kept aside in damaged when given).
    bool Read(const QString &path, TDamagedFiles *damaged = nullptr);
    bool Write(const QString &path, QString *error = nullptr) const;
};
