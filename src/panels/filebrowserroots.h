#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A folder the file browser can take as its root, with the name its menu shows.
struct TFileBrowserRoot
{
    QString Name;
    QString Path;
};

// Where the file browser's roots come from on this desktop: the XDG desktop and
// templates folders, the home folder, and the mounted volumes, local and network.
class TFileBrowserRoots
{
public:
    static QString Desktop();
    static QString Home();
    // The mounted local volumes ("/" first), and the network mounts (NFS, SMB,
    // SSHFS, WebDAV, and the desktop's own remote mounts under the user's gvfs folder).
    static QList<TFileBrowserRoot> Volumes();
    static QList<TFileBrowserRoot> NetworkMounts();
    static bool IsNetworkFileSystem(const QByteArray &type);
    // The XDG templates folder; empty when the desktop has none (it names the home folder).
    static QString TemplatesFolder();
    // The files of a templates folder the "New" menu offers, by name.
    static QStringList Templates(const QString &folder);
};
