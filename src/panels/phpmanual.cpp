#include "panels/phpmanual.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace {
constexpr qint64 kManualMaxPageSize = TChmFile::MaxObjectSize;
}

QString TPhpManual::Scheme()
{
    return QStringLiteral("velmora-manual");
}

QString TPhpManual::Host()
{
    return QStringLiteral("manual");
}

QString TPhpManual::PageName(const QString &word)
{
    QString name = word;
    name.replace(QLatin1Char('_'), QLatin1Char('-'));
    return name.toLower();
}

QString TPhpManual::FunctionPage(const QString &word)
{
    return QStringLiteral("function.") + PageName(word);
}

QUrl TPhpManual::OnlineFunctionUrl(const QString &word)
{
    // Percent-encoded: the word comes from the editor and may hold anything.
    return QUrl(QStringLiteral("https://www.php.net/search.php?pattern=") +
                QString::fromLatin1(QUrl::toPercentEncoding(word)));
}

void TPhpManual::Configure(const QString &path, bool extended)
{
    m_extended = extended;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists()) {
        m_kind = Kind::None;
        m_path = path;
        m_chm.Close();
        return;
    }
    if (info.isDir()) {
        m_kind = Kind::Folder;
        m_path = QDir::cleanPath(info.absoluteFilePath());
        m_chm.Close();
        return;
    }
    const QString file = info.absoluteFilePath();
    const QDateTime modified = info.lastModified();
    if (m_kind == Kind::Chm && m_path == file && m_opened == modified && m_chm.IsOpen())
        return;
    m_kind = Kind::Chm;
    m_path = file;
    m_opened = modified;
    // A file that is not a CHM stays configured; its pages are then missing.
    m_chm.Open(file);
}

bool TPhpManual::usesResFolder() const
{
    if (m_extended)
        return false;
    // The manual's HTML download keeps its pages at the top; a folder unpacked
    // from a CHM keeps them in "res".
    if (m_kind == Kind::Folder)
        return QFileInfo(m_path + QStringLiteral("/res")).isDir();
    return true;
}

QString TPhpManual::PagePath(const QString &name) const
{
    return (usesResFolder() ? QStringLiteral("/res/") : QStringLiteral("/")) + name +
           QStringLiteral(".html");
}

QUrl TPhpManual::PageUrl(const QString &name) const
{
    QUrl url;
    url.setScheme(Scheme());
    url.setHost(Host());
    // The name is one path segment, whatever the editor's selection held: a
    // "/" in it must not climb through the manual.
    const QString folder = usesResFolder() ? QStringLiteral("/res/") : QStringLiteral("/");
    url.setPath(folder +
                    QString::fromLatin1(QUrl::toPercentEncoding(name + QStringLiteral(".html"))),
                QUrl::TolerantMode);
    return url;
}

QString TPhpManual::PageFile(const QString &name) const
{
    if (m_kind != Kind::Folder)
        return {};
    const QString file = QDir::cleanPath(m_path + PagePath(name));
    if (!file.startsWith(m_path + QLatin1Char('/')) || !QFileInfo(file).isFile())
        return {};
    return file;
}

std::optional<QByteArray> TPhpManual::Read(const QUrl &url) const
{
    if (url.scheme() != Scheme() || url.host() != Host())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    // Names with "..", a back-slash or NUL name nothing in a manual.
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)) ||
        path.contains(QLatin1Char('\\')) ||
        path.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return std::nullopt;
    switch (m_kind) {
    case Kind::Chm:
        return m_chm.Read(path);
    case Kind::Folder:
        return readFolderFile(path);
    case Kind::None:
        break;
    }
    return std::nullopt;
}

std::optional<QByteArray> TPhpManual::readFolderFile(const QString &path) const
{
    const QString file = QDir::cleanPath(m_path + path);
    if (!file.startsWith(m_path + QLatin1Char('/')))
        return std::nullopt;
    // A link inside the folder may point anywhere; only what really lies in the
    // folder is served.
    const QFileInfo info(file);
    const QString real = info.canonicalFilePath();
    const QString root = QFileInfo(m_path).canonicalFilePath();
    if (real.isEmpty() || !real.startsWith(root + QLatin1Char('/')) || !info.isFile() ||
        info.size() > kManualMaxPageSize)
        return std::nullopt;
    QFile f(real);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

QByteArray TPhpManual::MimeType(const QString &path)
{
    const QString lower = path.toLower();
    // The usual page parts by name; the database only for the rest.
    if (lower.endsWith(QLatin1String(".html")) || lower.endsWith(QLatin1String(".htm")))
        return "text/html";
    if (lower.endsWith(QLatin1String(".css")))
        return "text/css";
    if (lower.endsWith(QLatin1String(".js")))
        return "text/javascript";
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QByteArray("application/octet-stream") : type.name().toUtf8();
}
