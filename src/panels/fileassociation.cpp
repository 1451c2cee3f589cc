/*
 * Makes the program the default application for chosen file extensions on a freedesktop.org
 * desktop, and gives the earlier default back when one is unchecked. Apply does the work in a
 * fixed order: it installs MIME types for extensions that need their own, writes the desktop
 * entry, then sets or restores the defaults through xdg-mime. The defaults are read straight from
 * the mimeapps.list files. What was the default before is kept in an ini file in the settings
 * folder, which is what a later unchecking relies on.
 */
#include "panels/fileassociation.h"

#include "base/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {
bool run(const QString &program, const QStringList &args, QString &error, QString *out = nullptr)
{
    QProcess p;
    p.start(program, args);
    // Also reached when the program could not be started, since waitForFinished returns false then
    // too. After the kill, the second wait lets the process end before the QProcess object is
    // destroyed.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        error = program + QStringLiteral(" did not finish");
        return false;
    }
    if (out)
        *out = QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error = program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ") +
                QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        return false;
    }
    return true;
}

bool writeFile(const QString &path, const QByteArray &bytes, QString &error)
{
    // QSaveFile does not create folders, and the user's MIME or applications folder may not exist
    // yet. A failure here shows up when the file is opened.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        error = path + QStringLiteral(": ") + f.errorString();
        return false;
    }
    return true;
}

QString configHome()
{
    const QString env = qEnvironmentVariable("XDG_CONFIG_HOME");
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : env;
}

// Drops a type's default from the user's mimeapps.list (xdg-mime cannot unset).
bool dropDefault(const QString &mimeType, QString &error)
{
    const QString path = configHome() + QStringLiteral("/mimeapps.list");
    QFile f(path);
    // Without the file there is no default to drop.
    if (!f.open(QIODevice::ReadOnly))
        return true;
    QByteArray out;
    bool inDefaults = false;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QByteArray t = line.trimmed();
        // Each section header switches the flag, so lines for the same type in other sections,
        // such as added associations, are kept.
        if (t.startsWith('['))
            inDefaults = t == "[Default Applications]";
        // The "=" belongs to the match: without it "text/x" would also remove the line of
        // "text/x-other".
        if (inDefaults && t.startsWith(mimeType.toUtf8() + '='))
            continue;
        out += line + '\n';
    }
    // split gives one piece more than there are line breaks, and the loop adds a break after every
    // piece kept. Taking off the last one leaves the end of the file as it was: "a\n" splits into
    // "a" and "", becomes "a\n\n" and ends as "a\n".
    out.chop(1);
    return writeFile(path, out, error);
}
} // namespace

// The order matters to Apply: where several extensions share a type, the first one listed that the
// caller passed decides for that type.
const QList<TFileAssociation::TExtension> &TFileAssociation::Extensions()
{
    static const QList<TExtension> list = {
        {"chkPHP", ".php"},     {"chkPHP3", ".php3"},
        {"chkPHP4", ".php4"},   {"chkPHP5", ".php5"},
        {"chkInc", ".inc"},     {"chkPHTML", ".phtml"},
        {"chkTPL", ".tpl"},     {"chkHtaccess", ".htaccess"},
        {"chkHTM", ".htm"},     {"chkHTML", ".html"},
        {"chkXHTML", ".xhtml"}, {"chkSHTML", ".shtml"},
        {"chkSHTM", ".shtm"},   {"chkXML", ".xml"},
        {"chkXSD", ".xsd"},     {"chkXSL", ".xsl"},
        {"chkXSLT", ".xslt"},   {"chkDTD", ".dtd"},
        {"chkPL", ".pl"},       {"chkPM", ".pm"},
        {"chkCGI", ".cgi"},     {"chkJava", ".java"},
        {"chkCSS", ".css"},     {"chkJS", ".js"},
        {"chkVBS", ".vbs"},     {"chkSQL", ".sql"},
        {"chkCS", ".cs"},       {"chkPY", ".py"},
        {"chkRB", ".rb"},       {"chkRBW", ".rbw"},
    };
    return list;
}

// MimeType does not ask the MIME database about these extensions, so they get the program's own
// type even where the database knows another.
const QStringList &TFileAssociation::OwnTypeExtensions()
{
    static const QStringList list = {".inc",   ".phtml", ".tpl", ".htaccess",
                                     ".shtml", ".shtm",  ".cgi", ".rbw"};
    return list;
}

// The path is made absolute here, against the working directory of this moment, because the
// desktop entry is later started from elsewhere.
TFileAssociation::TFileAssociation(const QString &programPath, const QString &settingsFolder)
    : m_program(QFileInfo(programPath).absoluteFilePath())
    , m_settingsFolder(settingsFolder)
{
}

QString TFileAssociation::DataHome()
{
    const QString env = qEnvironmentVariable("XDG_DATA_HOME");
    return env.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : env;
}

QString TFileAssociation::DesktopFilePath() const
{
    return DataHome() + QStringLiteral("/applications/") + DesktopFileName();
}

// Only the name is matched, not any content, so the made-up name "file.php" is enough to ask for
// ".php". An extension the database does not know gets a type built from its letters: ".inc" gives
// "application/x-velmora-inc".
QString TFileAssociation::MimeType(const QString &ext)
{
    if (!OwnTypeExtensions().contains(ext)) {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("file") + ext,
                                                               QMimeDatabase::MatchExtension);
        // Never the catch-all type: that would take every unknown file.
        if (!type.isDefault() && !type.name().startsWith(QLatin1String("application/x-velmora-")))
            return type.name();
    }
    return QStringLiteral("application/x-velmora-") + ext.mid(1);
}

QString TFileAssociation::DesktopEntry(const QStringList &mimeTypes) const
{
    // Inside double quotes '"', '`', '$' and '\' take a backslash; the file's
    // own string rules then double every backslash.
    QString quoted;
    // The order of the two steps matters. A "$" first becomes "\$" and the doubling makes it
    // "\\$"; a backslash in the path ends up as four.
    for (QChar c : m_program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Velmora\n"
                          "Comment=Edit PHP, HTML, CSS and JavaScript\n"
                          "Exec=\"%1\" %F\n"
                          "Terminal=false\n"
                          "Categories=Development;IDE;\n"
                          "MimeType=%2\n")
        .arg(quoted, mimeTypes.isEmpty() ? QString() : mimeTypes.join(QLatin1Char(';')) + ';');
}

QString TFileAssociation::DefaultOf(const QString &mimeType)
{
    // The default set in the mimeapps.list files, searched as xdg-mime
    // searches them: the user's config, the config dirs, then the data dirs.
    QStringList lists{configHome() + QStringLiteral("/mimeapps.list")};
    QString configDirs = qEnvironmentVariable("XDG_CONFIG_DIRS");
    if (configDirs.isEmpty())
        configDirs = QStringLiteral("/etc/xdg");
    for (const QString &d : configDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        lists << d + QStringLiteral("/mimeapps.list");
    lists << DataHome() + QStringLiteral("/applications/mimeapps.list");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    for (const QString &d : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        lists << d + QStringLiteral("/applications/mimeapps.list");
    // The first file with a line for the type decides, and later files are not read. Of several
    // entries the first is taken: "a.desktop;b.desktop;" gives "a.desktop". An empty result means
    // that no default was found.
    const QByteArray key = mimeType.toUtf8() + '=';
    for (const QString &path : std::as_const(lists)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        bool inDefaults = false;
        for (const QByteArray &line : f.readAll().split('\n')) {
            const QByteArray t = line.trimmed();
            if (t.startsWith('['))
                inDefaults = t == "[Default Applications]";
            else if (inDefaults && t.startsWith(key))
                return QString::fromUtf8(t.mid(key.size()).split(';').value(0));
        }
    }
    return {};
}

// True for all extensions that share a type as soon as the program is the default for that type.
bool TFileAssociation::IsAssociated(const QString &ext) const
{
    return DefaultOf(MimeType(ext)) == DesktopFileName();
}

QString TFileAssociation::previousFile() const
{
    return QDir(m_settingsFolder).filePath(QStringLiteral("fileassociations.ini"));
}

// Extensions absent from checked keep their present state. A failing step returns at once and the
// steps before it are not undone, so part of the defaults may already have changed.
bool TFileAssociation::Apply(const QMap<QString, bool> &checked, QString &error)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty()) {
        error = QStringLiteral("xdg-mime was not found (package xdg-utils)");
        return false;
    }
    // The user MIME package for the extensions without a type of their own.
    QByteArray package = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<mime-info xmlns=\"http://www.freedesktop.org/standards/"
                         "shared-mime-info\">\n";
    QStringList own;
    // All extensions with an own type go in, not just the checked ones, because the package file
    // is replaced as a whole and a type left out would disappear.
    for (const TExtension &e : Extensions())
        if (MimeType(QLatin1String(e.ext)).startsWith(QLatin1String("application/x-velmora-")))
            own << QLatin1String(e.ext);
    for (const QString &ext : std::as_const(own))
        package += "  <mime-type type=\"" + MimeType(ext).toUtf8() + "\">\n    <comment>" +
                   ext.toUtf8() +
                   " file</comment>\n    <sub-class-of type=\"text/plain\"/>\n"
                   "    <glob pattern=\"*" +
                   ext.toUtf8() + "\"/>\n  </mime-type>\n";
    package += "</mime-info>\n";
    const QString mimeFolder = DataHome() + QStringLiteral("/mime");
    if (!writeFile(mimeFolder + QStringLiteral("/packages/velmora.xml"), package, error))
        return false;
    // Has to run after the package is written and before xdg-mime is used, as the new types are
    // only known to the system once the database is rebuilt.
    if (!run(QStringLiteral("update-mime-database"), {mimeFolder}, error))
        return false;

    // The entry names the types it is the default of, and no other: desktops
    // fall back to any entry naming a type that has no default.
    QStringList types;
    for (const TExtension &e : Extensions()) {
        const QString ext = QLatin1String(e.ext);
        const QString type = MimeType(ext);
        // The entry is rewritten as a whole too, so a type the caller did not mention must be
        // listed again if the program is its default now.
        const bool wanted =
            checked.contains(ext) ? checked.value(ext) : DefaultOf(type) == DesktopFileName();
        if (wanted && !types.contains(type))
            types << type;
    }
    if (!writeFile(DesktopFilePath(), DesktopEntry(types).toUtf8(), error))
        return false;
    QString ignored;
    // Only a cache: a missing tool does not stop the association.
    run(QStringLiteral("update-desktop-database"), {DataHome() + QStringLiteral("/applications")},
        ignored);

    // QSettings reads and writes through a link: one at the file's name goes aside first.
    if (!TSafeFile::keepLinkAside(previousFile(), &error))
        return false;
    QSettings previous(previousFile(), QSettings::IniFormat);
    QStringList done;
    for (const TExtension &e : Extensions()) {
        const QString ext = QLatin1String(e.ext);
        const QString type = MimeType(ext);
        if (done.contains(type) || !checked.contains(ext))
            continue;
        done << type; // extensions of one type change together
        const QString now = DefaultOf(type);
        // QSettings reads "/" as a group separator, so the one in the type is replaced:
        // "text/html" is kept under "Previous/text_html".
        const QString key = QStringLiteral("Previous/") + QString(type).replace('/', '_');
        if (checked.value(ext)) {
            // Leaves before the value is stored; otherwise the program would record itself as the
            // earlier default and unchecking could not bring the real one back.
            if (now == DesktopFileName())
                continue;
            // now may be empty, when the type had no default. Unchecking then finds nothing to
            // restore and drops the default instead.
            previous.setValue(key, now);
            if (!run(xdgMime, {QStringLiteral("default"), DesktopFileName(), type}, error))
                return false;
        } else if (now == DesktopFileName()) {
            // Reached only while the program is still the default. If the user has chosen another
            // application since, that choice is left alone.
            const QString before = previous.value(key).toString();
            if (!before.isEmpty()) {
                if (!run(xdgMime, {QStringLiteral("default"), before, type}, error))
                    return false;
            } else if (!dropDefault(type, error)) {
                return false;
            }
            // The stored value has served its purpose; the next checking records the default of
            // that time afresh.
            previous.remove(key);
        }
    }
    // Without this the values might be written only when previous is destroyed, too late for the
    // status test to notice a failure.
    previous.sync();
    if (previous.status() != QSettings::NoError) {
        error = previousFile() + QStringLiteral(" cannot be written");
        return false;
    }
    return true;
}
