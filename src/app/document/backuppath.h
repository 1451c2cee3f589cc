#pragma once

#include <QString>

// Where the local backup copy of a remote file goes: the backup folder, then a
// folder named after the host, one after the user, then the file's remote
// folders, and the file's name plus ".bak". Every part is reduced to plain
// folder names: empty parts, "." and ".." are dropped, so no name coming from
// a server can lead the copy out of the backup folder.
namespace BackupPath {

// The folder under root for the parts; creates it. A part whose folder cannot
// be made is left out (the copy goes one level higher). Empty when root itself
// cannot be made.
QString MakeFolder(const QString &root, const QString &host, const QString &user,
                   const QString &remoteParent);

// The name of the copy in folder; empty when the remote name gives no usable
// file name.
QString FileIn(const QString &folder, const QString &remoteName);

// The plain folder names of a part, in order.
QStringList SafeParts(const QString &part);

} // namespace BackupPath
