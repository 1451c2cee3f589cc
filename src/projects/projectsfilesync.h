#pragma once

#include "platform/keyedfilemerge.h"
#include "projects/xmlprojects.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>

// Keeps the projects file up to date while the program runs, with more than one
// window writing it: merged per project under a lock (see TKeyedFileMerge).
class TProjectsFileSync
{
public:
    struct TResult
    {
        bool Written = false;
        // Projects were taken from the file into the document (added, changed, removed).
        bool Taken = false;
        QString Error;
    };

    // The document as it was read at start: what "changed" is measured against.
    void Reset(const TXMLProjectsType &projects);
    // Whether the document differs from what was read or written last; the projects
    // that do are given the change time now (when they have none yet).
    bool NoteChanges(const TXMLProjectsType &projects, const QDateTime &now);
    // Merges the file into projects and writes the result. Keep is a project whose
    // element is never replaced or removed from the file (the loaded one).
    TResult Write(TXMLProjectsType &projects, const QString &fileName,
                  const TXMLProjectType *keep = nullptr);

    // "name\n<n>": the name and which of the projects of that name it is.
    static QMap<QString, QDomElement> ProjectsByKey(const QDomElement &root);
    static QByteArray Bytes(const QDomElement &element);

private:
    static TKeyedFileMerge::TRecords records(const QMap<QString, QDomElement> &projects);
    QByteArray m_whole;
    TKeyedFileMerge m_merge;
};
