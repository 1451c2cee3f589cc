#pragma once

#include "base/settingsstore.h"
#include "base/damagedfiles.h"

#include <QByteArray>
#include <QSet>
#include <QString>

// The settings file "velmora.xml": root "Configuration", section "MainForm",
// one element per setting named "<component>_<property>" (the named values
// under their own names) and the window placement ("Left", "Top", "Width",
// "Height", "ShowCmd"). Values are XML-escaped on writing, so any text survives.
class TSettingsFile
{
public:
    static QString fileName() { return QStringLiteral("velmora.xml"); }

    enum class Result { Missing, Loaded, Damaged };

    // Applies what the file holds to Store; settings the file lacks keep their
    // values. Present receives the names found. A file that is not well-formed
    // or has another root is moved aside (Damaged) and Store is left untouched.
    static Result load(const QString &path, TSettingsStore &store, TDamagedFiles *damaged,
                       QSet<QString> *present = nullptr);
    static bool save(const QString &path, const TSettingsStore &store, QString *error = nullptr);

    static QByteArray toXml(const TSettingsStore &store);
    // False with a reason when Data is not a settings file.
    static bool fromXml(const QByteArray &data, TSettingsStore &store, QString *error = nullptr,
                        QSet<QString> *present = nullptr);
};
