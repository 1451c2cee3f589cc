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
    if (folder.isEmpty() || !QDir().mkpath(folder))
        throw EVelmoraError(QStringLiteral("Cannot create a folder to store the settings"));
    return folder;
}

// The folder is writable when a file can really be made there (permission
// bits alone miss read-only mounts).
bool canWriteIn(const QString &folder)
{
    QTemporaryFile probe(withSlash(folder) + QStringLiteral(".velmora-probe-XXXXXX"));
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
    if (QFileInfo(user).isDir())
        return canWriteIn(user);
    return canWriteIn(programFolder);
}

QString GetAppDataFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

QString GetSettingsFolder(const TSettingsFolderChoice &choice)
{
    QString result;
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
    Portable = DetectPortable(ProgramFolder);
    SettingsFolder = GetSettingsFolder(choice);
    SettingsBaseFolder = GetSettingsBaseFolder(choice);
}

void EnsureDataFolders()
{
    QDir().mkpath(ProgramFolder + QStringLiteral("Data"));
    QDir().mkpath(SettingsFolder + QStringLiteral("Syntax"));
}

QString GetFileSizeText(const QString &fileName)
{
    const QFileInfo info(QFileInfo(fileName).absoluteFilePath());
    if (!info.isFile())
        return QStringLiteral("-1");
    return QString::number(info.size());
}

QString GetHtmlBodyTag(const QString &fileName)
{
    TBusyCursor busy;
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EVelmoraError(f.errorString());
    QString tag;
    bool inTag = false;
    while (!f.atEnd()) {
        QString line = QString::fromUtf8(f.readLine());
        while (line.endsWith(u'\n') || line.endsWith(u'\r'))
            line.chop(1);
        if (!inTag) {
            const qsizetype start = line.indexOf(QStringLiteral("<body"), 0, Qt::CaseInsensitive);
            if (start < 0)
                continue;
            line = line.mid(start);
            inTag = true;
        }
        const qsizetype end = line.indexOf(u'>');
        if (end >= 0)
            return tag + line.left(end + 1);
        tag += line;
    }
    return {};
}
