/*
 * Turns a program and its parameter text into a launch plan without starting anything. The program
 * is tried as an existing path first and as a bare name on PATH after that; when both fail, the
 * plan keeps its initial kind, Missing.
 */
#include "panels/applicationlaunch.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

QStringList TApplicationLaunch::ArgumentsFor(const QString &parameters, const QString &currentFile)
{
    if (parameters.compare(QLatin1String("-$activeFile"), Qt::CaseInsensitive) == 0)
        return currentFile.isEmpty() ? QStringList() : QStringList{currentFile};
    if (parameters.compare(QLatin1String("-$activeFileDir"), Qt::CaseInsensitive) == 0) {
        if (currentFile.isEmpty())
            return {};
        QString folder = QFileInfo(currentFile).absolutePath();
        // Only the root folder already ends in a slash: "/x.php" gives "/", while "/srv/a b/x.php"
        // gives "/srv/a b" and needs one.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        return {folder};
    }
    return QProcess::splitCommand(parameters);
}

TApplicationLaunch TApplicationLaunch::Plan(const QString &application, const QString &parameters,
                                            const QString &currentFile)
{
    TApplicationLaunch launch;
    launch.Program = application.trimmed();
    launch.Arguments = ArgumentsFor(parameters, currentFile);
    if (launch.Program.isEmpty())
        return launch;
    const QFileInfo info(launch.Program);
    if (info.exists()) {
        launch.Program = info.absoluteFilePath();
        // Folders usually carry the execute bit too, so without the file test one would be started
        // as a program.
        launch.How = info.isFile() && info.isExecutable() ? Kind::Start : Kind::OpenWithDesktop;
        return launch;
    }
    // A bare name ("gimp") is looked up the way a terminal would find it.
    if (!launch.Program.contains(QLatin1Char('/'))) {
        const QString found = QStandardPaths::findExecutable(launch.Program);
        if (!found.isEmpty()) {
            launch.Program = found;
            launch.How = Kind::Start;
        }
    }
    return launch;
}
