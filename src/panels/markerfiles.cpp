/*
 * Creates, finds and removes marker files in two possible folders. A new file goes to one folder,
 * chosen by a trial write, while lookup and removal cover both, since the program folder's rights
 * may have changed in between.
 */
#include "panels/markerfiles.h"

#include "base/programfolders.h"
#include "base/safefile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

namespace {
QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

bool canWriteIn(const QString &folder)
{
    // Tried, not judged from the mode bits: those say nothing for root or for
    // a read-only mount.
    QTemporaryFile probe(withSlash(folder) + QStringLiteral(".velmora-marker-XXXXXX"));
    // The probe deletes its file when it goes out of scope.
    return probe.open();
}
} // namespace

QString TMarkerFiles::UserFolder()
{
    return GetAppDataFolder() + QStringLiteral("/Velmora/");
}

QString TMarkerFiles::Folder(const QString &programFolder)
{
    return canWriteIn(programFolder) ? withSlash(programFolder) : UserFolder();
}

bool TMarkerFiles::Present(const QString &programFolder, const QString &name)
{
    return QFile::exists(withSlash(programFolder) + name) || QFile::exists(UserFolder() + name);
}

bool TMarkerFiles::Set(const QString &programFolder, const QString &name, bool present,
                       QString &error)
{
    if (present) {
        // A marker in either folder is enough, so no second one is made.
        if (Present(programFolder, name))
            return true;
        const QString folder = Folder(programFolder);
        QDir().mkpath(folder);
        QFile file(folder + name);
        // Opening for writing is what creates the empty file; a folder that could not be made
        // shows up here as a failed open.
        if (!TSafeFile::keepLinkAside(file.fileName()) || !file.open(QIODevice::WriteOnly)) {
            error = file.fileName();
            return false;
        }
        return true;
    }
    for (const QString &folder : {withSlash(programFolder), UserFolder()}) {
        const QString path = folder + name;
        // An absent file is already the wanted state, so only a failed removal counts as an error.
        if (QFile::exists(path) && !QFile::remove(path)) {
            error = path;
            return false;
        }
    }
    return true;
}
