#include "platform/programmodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

namespace {
// A feature without its module is told where it is used; the log keeps the reason too.
Q_LOGGING_CATEGORY(lcProgramModule, "velmora.module", QtWarningMsg)
} // namespace

QString ProgramModule::FileName(const QString &name)
{
    return QStringLiteral("libvelmora-") + name + QStringLiteral(".so");
}

QString ProgramModule::Find(const QString &name)
{
    const QString file = FileName(name);
    // Beside the program (a build or an unpacked copy), in the installed library
    // folder, or where this build put it (the test programs live elsewhere).
    QStringList candidates;
    if (QCoreApplication::instance()) {
        const QDir here(QCoreApplication::applicationDirPath());
        candidates << here.filePath(file)
                   << here.filePath(QStringLiteral("../lib/velmora/") + file);
    }
    candidates << QStringLiteral(VELMORA_MODULE_DIR_INSTALLED "/") + file
               << QStringLiteral(VELMORA_MODULE_DIR_BUILT "/") + file;
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return candidate;
    return QString();
}

void *ProgramModule::Entry(const QString &name, const char *entry, QString *error)
{
    const QString file = FileName(name);
    const QString path = Find(name);
    QString reason;
    void *function = nullptr;
    if (path.isEmpty()) {
        reason = QStringLiteral("the program's module %1 is missing").arg(file);
    } else {
        // Never unloaded: what the module made lives as long as the process.
        QLibrary library(path);
        function = reinterpret_cast<void *>(library.resolve(entry));
        if (!function)
            reason = QStringLiteral("the program's module %1 cannot be loaded: %2")
                         .arg(file, library.errorString());
    }
    if (!function) {
        qCWarning(lcProgramModule).noquote() << reason;
        if (error)
            *error = reason;
    }
    return function;
}
