#pragma once

#include "base/damagedfiles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One remembered view of the file browser's folder tree: the expanded folders,
// the selected folder and the folder at the top of the view (absolute paths).
struct TFileTreeView
{
    QString Root;
    QStringList Expanded;
    QString Selected;
    QString Top;
    bool operator==(const TFileTreeView &other) const = default;
};

// The named views of the Snapshots panel, in list order. They are kept in two
// files of the settings folder: the names one per line, and the views as JSON
// keyed by name. Both are read only when both exist.
class TFileBrowserSnapshots
{
public:
    static QString DataFileName() { return QStringLiteral("filebrowsersnapshots_data.txt"); }
    static QString ContentFileName() { return QStringLiteral("filebrowsersnapshots_content.txt"); }

    QStringList Names() const;
    int Count() const { return int(m_entries.size()); }
    int IndexOf(const QString &name) const;
    TFileTreeView View(const QString &name) const;
    // Appends a new name, or replaces the view of a name already there; its index.
    int Put(const QString &name, const TFileTreeView &view);
    // Removes the name; the index of the entry to select afterwards (the one now
    // at its place, else the new last one), -1 when none is left or it was absent.
    int Remove(const QString &name);

    // From the two files' bytes. A name listed without a view keeps an empty view;
    // views of unlisted names are dropped. False when the data is not a view file.
    bool Read(const QByteArray &data, const QByteArray &content);
    QByteArray Data() const;
    QByteArray Content() const;

    // Reads both files of folder; nothing when one is missing. False when one is
    // damaged (no JSON, names cut inside a line, something else at its name): it is
    // kept aside in damaged when given.
    bool Load(const QString &folder, TDamagedFiles *damaged = nullptr);
    bool Save(const QString &folder, QString *error = nullptr) const;

private:
    struct Entry
    {
        QString Name;
        TFileTreeView View;
    };
    QList<Entry> m_entries;
};
