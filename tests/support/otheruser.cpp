/*
 * Runs the test program again as an ordinary user, for tests that themselves run as root. The
 * constructor makes a home folder that this user owns and leaves the reason in m_error if that
 * fails. runThisProgram() then copies the program, its modules and the sanitizers' suppression
 * files into that home with give(), points the environment there, checks with cannotReach() that
 * the user can run the copy, and starts it through setpriv.
 */
#include "otheruser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <unistd.h>

namespace testsupport {

namespace {

// Runs program with args as the other user, in folder, with env.
ProcessResult runAs(const QString &program, const QStringList &args, const QString &folder,
                    const QProcessEnvironment &env, int timeoutMs)
{
    const QString id = QString::number(OtherUser::Id);
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessEnvironment(env);
    // User and group take the same number, and --clear-groups drops the caller's extra groups,
    // which could otherwise open files to the program. What follows "--" is left to the program,
    // even if it looks like an option.
    p.start(QStringLiteral("setpriv"),
            QStringList{QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                        QStringLiteral("--clear-groups"), QStringLiteral("--"), program} +
                args);
    ProcessResult r;
    // The scaled limit holds once for starting and once more for finishing, so a call can last
    // about twice as long.
    timeoutMs = scaled(timeoutMs);
    // Fails when setpriv itself cannot be started. If setpriv starts but cannot run the program,
    // that shows as a nonzero exit code further down.
    if (!p.waitForStarted(timeoutMs)) {
        r.err = "setpriv does not start: " + p.errorString().toUtf8();
        return r;
    }
    // A program that reads its standard input gets the end at once instead of waiting until the
    // time is up.
    p.closeWriteChannel();
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        // The second wait collects the killed process, so its status and the output so far can be
        // read below.
        p.kill();
        p.waitForFinished(2000);
    }
    // A program ended by a signal gives -1, so a crash or a kill cannot pass for exit code 0.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// Whether the other user passes "test flag path".
bool userPasses(const char *flag, const QString &path)
{
    // Asked in a process of that user, because the same question put by root would be answered for
    // root.
    return runAs(QStringLiteral("test"), {QLatin1String(flag), path}, QStringLiteral("/"),
                 QProcessEnvironment::systemEnvironment(), 30000)
               .exitCode == 0;
}

// Makes the user both owner and group of path; changing the owner takes root's rights.
bool giveToUser(const QString &path)
{
    return ::chown(QFile::encodeName(path).constData(), OtherUser::Id, OtherUser::Id) == 0;
}

} // namespace

// Does not throw: an empty m_error at the end means the user is ready, and runThisProgram()
// returns the text otherwise. Root is checked first, since chown and setpriv depend on it.
OtherUser::OtherUser()
{
    if (::geteuid() != 0) {
        m_error = QStringLiteral("only root may run something as user %1").arg(Id);
        return;
    }
    if (!m_home.isValid()) {
        m_error =
            QStringLiteral("no home folder for user %1: %2").arg(Id).arg(m_home.errorString());
        return;
    }
    const QString run = m_home.filePath(QStringLiteral("run"));
    // The steps stop at the first that fails. The folder serves as XDG_RUNTIME_DIR, which has to
    // belong to the user and be closed to others.
    if (!giveToUser(m_home.path()) || !QDir().mkdir(run) || !giveToUser(run) ||
        !QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        m_error = QStringLiteral("cannot give %1 to user %2").arg(m_home.path()).arg(Id);
        return;
    }
    // Owning the home is not enough if a folder above it is closed to the user.
    m_error = cannotReach(m_home.path());
}

// Returns an empty string when the user can read path, and also execute it if run is set;
// otherwise a sentence saying why not.
QString OtherUser::cannotReach(const QString &path, bool run) const
{
    // Absolute and without "..", so that each name split off below is one real step down from "/".
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (userPasses("-r", clean) && (!run || userPasses("-x", clean)))
        return QString();
    QString why = !QFileInfo::exists(clean) ? QStringLiteral("there is no such file")
                  : run                     ? QStringLiteral("it may not read or run it")
                                            : QStringLiteral("it may not read it");
    // The first folder on the way that the user may not enter.
    QString folder = QStringLiteral("/");
    const QStringList names = clean.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // For /a/b/c this tries /, /a and /a/b, and stops before c, which was tested above. A closed
    // folder replaces the reason chosen so far.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!userPasses("-x", folder)) {
            why = folder + QStringLiteral(" is closed to it");
            break;
        }
        if (i == names.size() - 1)
            break;
        folder = QDir(folder).filePath(names.at(i));
    }
    // The path and the reason go into one arg() call, so a "%3" inside the path is not taken for a
    // placeholder.
    return QStringLiteral("user %1 cannot reach %2 (%3)").arg(Id).arg(clean, why);
}

// Copies file into folder below the home and returns the path of the copy, or an empty string on
// failure.
QString OtherUser::give(const QString &file, const QString &folder)
{
    const QString into = m_home.filePath(folder);
    const QString copy = into + QLatin1Char('/') + QFileInfo(file).fileName();
    QString made = m_home.path();
    // Each level is handed over by itself, as root would stay the owner of those in between: for
    // "suppressions/X" first "suppressions", then "suppressions/X".
    for (const QString &name : folder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        made += QLatin1Char('/') + name;
        if (!QDir().mkpath(made) || !giveToUser(made))
            return QString();
    }
    // QFile::copy does not overwrite, so an earlier copy has to go first, as when the program is
    // run a second time.
    QFile::remove(copy);
    if (!QFile::copy(file, copy) || !giveToUser(copy))
        return QString();
    return copy;
}

ProcessResult OtherUser::runThisProgram(const QStringList &args, int timeoutMs)
{
    ProcessResult failed;
    if (!m_error.isEmpty()) {
        failed.err = m_error.toUtf8();
        return failed;
    }
    // Fills in the shared result and returns it, so that each failing copy can leave the method in
    // one statement.
    const auto cannotCopy = [&](const QString &file) {
        failed.err = QStringLiteral("cannot copy %1 into %2").arg(file, home()).toUtf8();
        return failed;
    };
    const QString source = QCoreApplication::applicationFilePath();
    const QString program = give(source, QStringLiteral("bin"));
    if (program.isEmpty())
        return cannotCopy(source);
    // The program looks for its modules beside itself first; those of this build, where
    // the program has none beside it.
    QSet<QString> modules;
    for (const QString &folder :
         {QCoreApplication::applicationDirPath(), QStringLiteral(VELMORA_MODULE_DIR_BUILT)}) {
        const QFileInfoList found =
            QDir(folder).entryInfoList({QStringLiteral("libvelmora-*.so")}, QDir::Files);
        for (const QFileInfo &module : found) {
            // The first folder wins. Without this the module from the second folder would replace
            // the copy already made.
            if (modules.contains(module.fileName()))
                continue;
            modules << module.fileName();
            if (give(module.filePath(), QStringLiteral("bin")).isEmpty())
                return cannotCopy(module.filePath());
        }
    }
    // The rest of the environment is passed on; these three would otherwise name folders of the
    // calling user.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("TMPDIR"), home());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath(QStringLiteral("run")));
    // Each variable gets a folder of its own, so files with the same name in two variables do not
    // overwrite each other.
    const QString uncopied =
        MoveSuppressions(env, [this](const QString &file, const QString &name) {
            return give(file, QStringLiteral("suppressions/") + name);
        });
    if (!uncopied.isEmpty())
        return cannotCopy(uncopied);
    const QString closed = cannotReach(program, true);
    if (!closed.isEmpty()) {
        failed.err = closed.toUtf8();
        return failed;
    }
    return runAs(program, args, home(), env, timeoutMs);
}

// Replaces the suppression files named in the sanitizers' options by copies. Returns the first
// file that could not be copied; env may then be partly changed, and the caller gives up.
QString OtherUser::MoveSuppressions(
    QProcessEnvironment &env,
    const std::function<QString(const QString &file, const QString &variable)> &copy)
{
    const QLatin1String key("suppressions=");
    for (const char *name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS"}) {
        const QString variable = QLatin1String(name);
        if (!env.contains(variable))
            continue;
        QStringList options = env.value(variable).split(QLatin1Char(':'));
        for (QString &option : options) {
            if (!option.startsWith(key))
                continue;
            // From "suppressions=/x/leaks.txt" this takes "/x/leaks.txt"; the other options
            // between the colons stay as they are and in their order.
            const QString file = option.mid(key.size());
            const QString copied = copy(file, variable);
            if (copied.isEmpty())
                return file;
            option = key + copied;
        }
        env.insert(variable, options.join(QLatin1Char(':')));
    }
    return QString();
}

} // namespace testsupport
