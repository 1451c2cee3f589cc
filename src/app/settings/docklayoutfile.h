#pragma once

#include "base/damagedfiles.h"

#include <QByteArray>
#include <QString>

// "DockPanels.ini" in the settings folder: the arrangement of the dock panels
// as the main window saves it, kept as one encoded value so that a hand-edited
// or cut file is recognised and never half applied.
class TDockLayoutFile
{
public:
    static QString FileName() { return QStringLiteral("DockPanels.ini"); }
    // The saved arrangement; empty when the file is missing, damaged (cut, not an
    // INI file, its value does not decode, something else at its name: kept aside in
    // damaged when given), or of another version.
    static QByteArray Read(const QString &path, TDamagedFiles *damaged = nullptr);
    static bool Write(const QString &path, const QByteArray &state, QString *error = nullptr);
    // The version the arrangement is saved and restored with.
    static constexpr int Version = 1;
};
