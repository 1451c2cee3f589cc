#pragma once

#include <QString>
#include <QUrl>

// Where a local web server shows a file: the root folder it serves, its base
// address and port.
class TLocalhostAddress
{
public:
    // Whether file lies under root: root must be a leading part of the path that
    // ends at a folder boundary ("/www" holds "/www/a.php", not "/home/u/www/a.php"
    // nor "/www2/a.php").
    static bool UnderRoot(const QString &file, const QString &root);
    // The address of file: base with the port (none when port is empty) and the
    // path below root. An invalid address when file is not under root or base
    // is no http(s) address.
    static QUrl Address(const QString &base, const QString &port, const QString &root,
                        const QString &file);
    // Whether the host names this machine (a loopback name or address).
    static bool IsThisMachine(const QString &host);
};
