/*
 * Hands out ids from one mutex-guarded counter and converts between local paths and file URIs.
 * Towards a path, the text is percent-decoded before its scheme and slashes are examined; towards
 * a URI, the path's UTF-8 bytes are escaped one by one.
 */
#include "debugger/xdebugtypes.h"

#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {
QMutex g_transactionLock;
int g_transactionCounter = 0;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Works on bytes, so a multi-byte UTF-8 character is whole again only once the result is
// converted. A percent sign without two hex digits stays as it is: "100%" is unchanged.
QByteArray percentDecode(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        const char c = in.at(i);
        if (c != '%') {
            out.append(c);
            continue;
        }
        if (i + 1 < in.size() && (in.at(i + 1) == '\r' || in.at(i + 1) == '\n')) {
            // A soft line break inside an escaped text.
            ++i;
            // CR LF counts as one line break, so both characters are skipped.
            if (in.at(i) == '\r' && i + 1 < in.size() && in.at(i + 1) == '\n')
                ++i;
            continue;
        }
        if (i + 2 < in.size() && hexValue(in.at(i + 1)) >= 0 && hexValue(in.at(i + 2)) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, the slash.
            out.append(char(hexValue(in.at(i + 1)) * 16 + hexValue(in.at(i + 2))));
            i += 2;
            continue;
        }
        out.append(c);
    }
    return out;
}
} // namespace

const char *const XdebugStatusNames[6] = {"Initializing", "Starting", "Running",
                                          "Break",        "Stopping", "Stopped"};

int NextTransactionId()
{
    QMutexLocker lock(&g_transactionLock);
    return ++g_transactionCounter;
}

QString FileUriToPath(const QString &uri)
{
    const QString decoded = QString::fromUtf8(percentDecode(uri.toUtf8()));
    if (!decoded.startsWith(QLatin1String("file:")))
        return decoded;
    // Drop the scheme and an authority that is empty or "localhost"; keep one slash.
    QString rest = decoded.mid(5);
    // The prefix has 12 characters; cutting 11 keeps its last slash, so "//localhost/var" becomes
    // "/var".
    if (rest.startsWith(QLatin1String("//localhost/")))
        rest = rest.mid(11);
    int slashes = 0;
    while (slashes < rest.size() && rest.at(slashes) == QLatin1Char('/'))
        ++slashes;
    // A rest without a leading slash, or made of slashes alone, is returned unchanged.
    if (slashes == 0 || slashes >= rest.size())
        return rest;
    return QLatin1Char('/') + rest.mid(slashes);
}

QString PathToFileUri(const QString &path)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = path.toUtf8();
    QByteArray out("file://");
    if (!bytes.startsWith('/'))
        out.append('/');
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            out.append(char(c));
        } else {
            out.append('%');
            // High four bits first, then the low four: a space (0x20) becomes "%20".
            out.append(hex[c >> 4]);
            out.append(hex[c & 15]);
        }
    }
    return QString::fromLatin1(out);
}

QString PathToSourceUri(const QString &path)
{
    // The engine's own addresses (code given to eval() is "dbgp://1") are asked for
    // as they are.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    // The pattern wants at least two characters before "://", so a single letter there does not
    // count as a scheme.
    if (scheme.match(path).hasMatch() && !path.startsWith(QLatin1String("file:")))
        return path;
    return PathToFileUri(path);
}
