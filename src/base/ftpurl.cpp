/*
 * Turns a remote address into account settings and a path, taking a missing password from stored
 * accounts. ParseFtpUrl splits the address and, when it carries no password, asks the sources in
 * list order until one matches. TWorkspaceFtpItems is such a source: it compares workspace items
 * with the user, host and port and decodes the password of the first match. Port text from both
 * sides passes through portOr21, so a missing port equals 21.
 */
#include "base/ftpurl.h"

#include "base/passwordcipher.h"

#include <QRegularExpression>

bool IsFtpUrl(const QString &name)
{
    // Schemes are case-insensitive: "FTP://" is an address too.
    return name.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive) ||
           name.startsWith(QLatin1String("sftp://"), Qt::CaseInsensitive);
}

namespace {

// Empty text gives 21 and counts as in range; "70000" also gives 21 but sets inRange to false, so
// the caller can tell a missing port from an impossible one.
quint16 portOr21(const QString &text, bool *inRange = nullptr)
{
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (inRange)
        *inRange = !ok || port <= 65535;
    return ok && port <= 65535 ? quint16(port) : quint16(21);
}

// Unrecognised text, including the empty text of a missing attribute, gives the fallback.
bool readBool(const QString &text, bool fallback)
{
    const QString t = text.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("-1") ||
        t == QLatin1String("yes"))
        return true;
    if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String("no"))
        return false;
    return fallback;
}

} // namespace

bool ParseFtpUrl(const QString &url, TFtpAccountData &settings, QString &path,
                 const QList<IFtpAccountSource *> &sources)
{
    // After the scheme, "u:p@h:2121/x" gives group 2 "u", 4 "p", 5 "h", 7 "2121" and 8 "/x". The
    // path needs at least one character after its slash.
    static const QRegularExpression re(
        QStringLiteral("^(?i:s?ftp)\\://(([^:@]+)(\\:([^@]+))?\\@)?([^:/]+)(\\:([0-9]+))?(/.+)$"));
    const QRegularExpressionMatch m = re.match(url);
    if (!m.hasMatch())
        return false;
    // A port beyond 16 bits would silently connect elsewhere: not an address.
    bool inRange = true;
    const quint16 port = portOr21(m.captured(7), &inRange);
    if (!inRange)
        return false;
    path = m.captured(8);
    settings.UserName = m.captured(2);
    settings.Password = m.captured(4);
    settings.Host = m.captured(5);
    settings.Port = port;
    settings.ShowHiddenFiles = false;
    settings.Passive = true;
    // A password in the address skips the sources, so ConnectionType and both keys stay as the
    // caller set them.
    if (!settings.Password.isEmpty())
        return true;
    for (IFtpAccountSource *source : sources) {
        // Each source fills a fresh copy, so one that writes fields and then reports no match
        // leaves no trace.
        TFtpAccountData found = settings;
        if (source &&
            source->lookUpAccount(settings.UserName, settings.Host, settings.Port, found)) {
            settings = found;
            return true;
        }
    }
    settings.Passive = true;
    return true;
}

QString DecodeFtpPassword(const QString &stored)
{
    // Must mirror EncodeFtpPassword: without a hook, both sides use hexadecimal of the UTF-8
    // bytes.
    if (PasswordDecoder)
        return PasswordDecoder(stored);
    return QString::fromUtf8(HexDecode(stored));
}

QString EncodeFtpPassword(const QString &plain)
{
    if (PasswordEncoder)
        return PasswordEncoder(plain);
    return HexEncode(plain.toUtf8());
}

bool TWorkspaceFtpItems::lookUpAccount(const QString &userName, const QString &host, quint16 port,
                                       TFtpAccountData &account)
{
    for (const auto &item : m_items) {
        const QString type = item.value(QStringLiteral("classType"));
        if (type.compare(QLatin1String("TFSFtpDirectoryItem"), Qt::CaseInsensitive) != 0 &&
            type.compare(QLatin1String("TFSFtpFileItem"), Qt::CaseInsensitive) != 0)
            continue;
        // User and host are compared case-sensitively, unlike the class type above.
        if (item.value(QStringLiteral("username")) != userName ||
            item.value(QStringLiteral("host")) != host ||
            portOr21(item.value(QStringLiteral("port"))) != port)
            continue;
        account.Passive = readBool(item.value(QStringLiteral("passiveMode")), true);
        account.ShowHiddenFiles = readBool(item.value(QStringLiteral("listHidden")), false);
        account.Password = DecodeFtpPassword(item.value(QStringLiteral("password")));
        bool ok = false;
        const int type2 = item.value(QStringLiteral("connectionType")).toInt(&ok);
        // Unreadable text or a number outside 0 to 2 becomes 0.
        account.ConnectionType = ok && type2 >= 0 && type2 <= 2 ? type2 : 0;
        // A key attribute that is absent leaves the caller's value in place.
        if (item.contains(QStringLiteral("serverKey")))
            account.ServerKey = item.value(QStringLiteral("serverKey"));
        if (item.contains(QStringLiteral("privateKey")))
            account.PrivateKey = item.value(QStringLiteral("privateKey"));
        return true;
    }
    return false;
}
