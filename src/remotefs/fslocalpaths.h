#pragma once

#include <QString>

// Local path rules: "/" separates names, paths are absolute and compared with regard to case.
namespace FSLocal {

// Attribute bits kept for local items (the same bit values the accounts and views expect).
enum : quint32 {
    faReadOnly = 0x1,
    faHidden = 0x2,
    faSystem = 0x4,
    faDirectory = 0x10,
    faArchive = 0x20,
    faSymLink = 0x400,
};

// Absolute, cleaned form without a final "/" (the root stays "/").
QString CleanPath(const QString &path);
// The name after the last "/" ("/" for the root).
QString FileName(const QString &path);
// The folder part up to and including the last "/"; empty for the root.
QString FilePath(const QString &path);
// Names of the set bits: "Read only", "Hidden", "Archive", "System", joined by ", ".
QString AttributesText(quint32 attributes);
// Attribute bits of a path from lstat (link bit) and stat (the rest); 0 when it does not exist.
quint32 AttributesOf(const QString &path);
// True when the path lies on a network, FUSE or optical file system, whose items are slow
// and run their work on the worker; a path no listed mount holds is local. Decided from the
// mount table alone: the path's own file system is never touched.
bool IsSlowPath(const QString &path);
// Device number of the mount holding path, from the mount table; 0 when unknown.
quint64 DeviceOf(const QString &path);

} // namespace FSLocal
