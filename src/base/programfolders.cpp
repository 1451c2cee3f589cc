/*
 * Works out where the program keeps its files, and holds the answer in four globals that the other
 * functions read. InitProgramFolders fills them in a fixed order: the program folder, whether the
 * program is portable, then the two settings folders that depend on both. EnsureDataFolders and
 * IsProgramKeptFile rely on those values. Two file helpers stand apart from this: one gives a
 * file's size as text, the other extracts the opening body tag of an HTML file.
 */
#include "base/programfolders.h"

#include "base/busycursor.h"
#include "base/velmoraerror.h"
#include "platform/instancelock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

QString ProgramFolder;
QString SettingsFolder;
QString SettingsBaseFolder;
bool Portable = true;

namespace {
QString withSlash(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString ensureFolder(const QString &folder)
{
    // An empty folder means that no settings choice applied, and it raises the same error as a
    // folder that cannot be made.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw EVelmoraError(QStringLiteral("Cannot create a folder to store the settings"));
    return folder;
}

// The folder is writable when a file can really be made there (permission
// bits alone miss read-only mounts).
bool canWriteIn(const QString &folder)
{
    QTemporaryFile probe(withSlash(folder) + QStringLiteral(".velmora-probe-XXXXXX"));
    // QTemporaryFile removes the probe file when it goes out of scope, so nothing is left behind.
    return probe.open();
}
} // namespace

QString ExecutableFolder()
{
    const QString exe = RunningExecutablePath();
    if (exe.isEmpty())
        return withSlash(QCoreApplication::applicationDirPath());
    return withSlash(QFileInfo(exe).absolutePath());
}

bool DetectPortable(const QString &programFolder)
{
    const QString user = withSlash(programFolder) + QStringLiteral("User");
    // An existing User folder decides alone: when it is read-only the program counts as installed,
    // even if the folder around it is writable.
    if (QFileInfo(user).isDir())
        return canWriteIn(user);
    return canWriteIn(programFolder);
}

QString GetAppDataFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Callers append their own "/". The size check keeps a lone "/" from being cut to nothing.
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString GetSettingsFolder(const TSettingsFolderChoice &choice)
{
    QString result;
    // Portable wins over every choice, and the default location wins over a custom one. A custom
    // folder must already exist; otherwise the result stays empty and ensureFolder throws.
    if (Portable)
        result = withSlash(ProgramFolder) + QStringLiteral("User/");
    else if (choice.userPathDefault)
        result = GetAppDataFolder() + QStringLiteral("/Velmora/");
    else if (choice.userPathCustom && !choice.userPath.isEmpty() &&
             QFileInfo(choice.userPath).isDir())
        result = withSlash(choice.userPath);
    return ensureFolder(result);
}

QString GetSettingsBaseFolder(const TSettingsFolderChoice &choice)
{
    QString result;
    if (Portable)
        result = withSlash(ProgramFolder);
    else if (choice.userPathDefault || (choice.userPathCustom && !choice.userPath.isEmpty() &&
                                        QFileInfo(choice.userPath).isDir()))
        result = GetAppDataFolder() + u'/';
    return ensureFolder(result);
}

void InitProgramFolders(const QString &programFolder, const TSettingsFolderChoice &choice)
{
    ProgramFolder = withSlash(programFolder);
    // Must follow ProgramFolder and precede the two calls below, which read both globals.
    Portable = DetectPortable(ProgramFolder);
    SettingsFolder = GetSettingsFolder(choice);
    SettingsBaseFolder = GetSettingsBaseFolder(choice);
}

bool IsProgramKeptFile(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const auto folderOf = [](const QString &folder) {
        return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    };
    // Matches at any depth below the settings folder. The added "/" keeps a sibling out: with the
    // folder "/a/User", "/a/User2/x" does not match.
    if (!SettingsFolder.isEmpty() && clean.startsWith(folderOf(SettingsFolder) + u'/'))
        return true;
    const QString parent = QFileInfo(clean).path();
    // Only files directly in the program folder count here, not those in its subfolders.
    if (!ProgramFolder.isEmpty() && parent == folderOf(ProgramFolder))
        return true;
    // The installed edition's settings file, whichever settings folder is chosen.
    return !Portable && !ProgramFolder.isEmpty() &&
           parent == folderOf(GetAppDataFolder() + QStringLiteral("/Velmora"));
}

void EnsureDataFolders()
{
    // The names are appended without a separator, so both globals must already end with "/", as
    // InitProgramFolders leaves them.
    QDir().mkpath(ProgramFolder + QStringLiteral("Data"));
    QDir().mkpath(SettingsFolder + QStringLiteral("Syntax"));
}

QString GetFileSizeText(const QString &fileName)
{
    const QFileInfo info(QFileInfo(fileName).absoluteFilePath());
    // A folder or a missing file gives "-1", which keeps it apart from an empty file's "0".
    if (!info.isFile())
        return QStringLiteral("-1");
    return QString::number(info.size());
}

namespace {
// Whether text at i starts the tag name (any case), followed by the end of the name.
bool startsBodyFileTag(const QString &text, qsizetype i, QLatin1String name)
{
    if (QStringView(text).mid(i, name.size()).compare(name, Qt::CaseInsensitive) != 0)
        return false;
    // The name must end here, so "<bodyguard>" is not taken for "<body".
    const qsizetype after = i + name.size();
    return after >= text.size() || text.at(after).isSpace() || text.at(after) == u'>' ||
           text.at(after) == u'/';
}
} // namespace

QString GetHtmlBodyTag(const QString &fileName)
{
    TBusyCursor busy;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EVelmoraError(f.errorString());
    const QString text = QString::fromUtf8(f.readAll());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != u'<') {
            ++i;
            continue;
        }
        // A body tag inside a comment or a script is no body tag.
        if (QStringView(text).mid(i).startsWith(u"<!--")) {
            const qsizetype end = text.indexOf(QLatin1String("-->"), i + 4);
            // An unclosed comment swallows the rest of the text, and the result is then empty.
            // Otherwise the scan goes on after the three characters of "-->".
            i = end < 0 ? text.size() : end + 3;
            continue;
        }
        if (startsBodyFileTag(text, i, QLatin1String("<script"))) {
            const qsizetype end =
                text.indexOf(QLatin1String("</script"), i + 7, Qt::CaseInsensitive);
            // Skips the 8 characters of "</script"; the main loop then passes over the rest of
            // that closing tag as plain text.
            i = end < 0 ? text.size() : end + 8;
            continue;
        }
        if (!startsBodyFileTag(text, i, QLatin1String("<body"))) {
            ++i;
            continue;
        }
        // Up to the first ">" outside a quoted value; the lines are joined, with a
        // blank where a line break alone stood between two words.
        QString tag;
        // Holds the quote character that opened the current value, null outside one. In <body
        // title="a>b"> the first ">" is therefore kept as text and the second ends the tag.
        QChar quote;
        for (qsizetype j = i; j < text.size(); ++j) {
            const QChar c = text.at(j);
            if (c == u'\r' || c == u'\n') {
                const QChar next = j + 1 < text.size() ? text.at(j + 1) : QChar();
                // In a "\r\n" pair only the "\n" can add the blank, as the "\r" sees another break
                // next. No blank is added beside an existing one.
                if (!(next == u'\r' || next == u'\n') && !next.isSpace() && !tag.isEmpty() &&
                    !tag.back().isSpace())
                    tag += u' ';
                continue;
            }
            tag += c;
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'>') {
                return tag;
            }
        }
        // The text ended before the tag was closed, so the part collected is dropped.
        return {};
    }
    return {};
}
