/*
 * Maps a file below a served root folder to its web address, and tells whether a host name means
 * this machine. Address first checks with UnderRoot and then cuts off the root in the same
 * folderOf form, so what it removes is exactly what was matched.
 */
#include "debugger/localhostaddress.h"

#include <QDir>
#include <QHostAddress>
#include <QHostInfo>

namespace {
QString folderOf(const QString &root)
{
    // The closing slash makes "/www" match "/www/a.php" but not "/www2/a.php"; the root "/"
    // already has it.
    QString clean = QDir::cleanPath(QDir(root).absolutePath());
    if (!clean.endsWith(QLatin1Char('/')))
        clean += QLatin1Char('/');
    return clean;
}
} // namespace

bool TLocalhostAddress::UnderRoot(const QString &file, const QString &root)
{
    // QDir takes an empty path as the current folder, which must not count as a root.
    if (file.isEmpty() || root.trimmed().isEmpty())
        return false;
    const QString path = QDir::cleanPath(QDir(file).absolutePath());
    return path.startsWith(folderOf(root));
}

QUrl TLocalhostAddress::Address(const QString &base, const QString &port, const QString &root,
                                const QString &file)
{
    QUrl url(base.trimmed());
    if (!UnderRoot(file, root) || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return {};
    const QString trimmedPort = port.trimmed();
    if (!trimmedPort.isEmpty()) {
        bool ok = false;
        const int number = trimmedPort.toInt(&ok);
        if (!ok || number <= 0 || number > 65535)
            return {};
        url.setPort(number);
    }
    QString prefix = url.path();
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    // With root "/www" and a base path "/app", "/www/sub/a.php" becomes "/app/sub/a.php".
    const QString relative = QDir::cleanPath(QDir(file).absolutePath()).mid(folderOf(root).size());
    url.setPath(prefix + relative);
    return url;
}

bool TLocalhostAddress::IsThisMachine(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
        host.endsWith(QLatin1String(".localhost"), Qt::CaseInsensitive))
        return true;
    const QHostAddress address(host);
    // Text that is no numeric address gives a null address and is compared with the machine's name
    // instead.
    if (!address.isNull())
        return address.isLoopback();
    return host.compare(QHostInfo::localHostName(), Qt::CaseInsensitive) == 0;
}
