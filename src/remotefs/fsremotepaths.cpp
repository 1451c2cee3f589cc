/*
 * Splits and joins remote paths as plain text, asking no server, and fills an account's settings
 * from separate values.
 */
#include "remotefs/fsremotepaths.h"

#include "remotefs/fsftpsettings.h"

bool IsSlashAt(const QString &text, int index)
{
    return index >= 1 && index <= text.size() && text[index - 1] == QLatin1Char('/');
}

QString ExcludeTrailingSlash(const QString &path)
{
    if (path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

QString IncludeTrailingSlash(const QString &path)
{
    // Removing a final "/" first keeps it from doubling: "a" and "a/" both give "a/".
    return ExcludeTrailingSlash(path) + QLatin1Char('/');
}

QString ExtractRemotePath(const QString &path)
{
    // Without a "/" lastIndexOf gives -1, so the length is 0 and the result empty; "/a/b" gives
    // "/a/".
    return path.left(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString ExtractRemoteFileName(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

TFSFtpSettings InitSettings(const QString &host, const QString &userName, const QString &password,
                            quint16 port, bool passive, bool showHiddenFiles,
                            uint8_t connectionType)
{
    // Fields without a parameter, such as ServerKey and PrivateKey, keep their defaults.
    TFSFtpSettings s;
    s.Host = host;
    s.UserName = userName;
    s.Password = password;
    s.Port = port;
    s.Passive = passive;
    s.ShowHiddenFiles = showHiddenFiles;
    s.ConnectionType = connectionType;
    return s;
}
