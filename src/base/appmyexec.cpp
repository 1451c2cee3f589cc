/*
 * Launches an external program and turns a failed launch into an exception with a readable text.
 * Execute settles the child's folder, lets startProblem look for a cause, then either detaches the
 * program or runs it and waits for its end. The check comes first because a failed QProcess start
 * does not tell a missing file from a missing folder. The cause is kept in m_errNo, from which
 * ErrorText picks the message, so the code has to be set before the exception is built.
 * SetUpTidyExe fills in a launcher without running it.
 */
#include "base/appmyexec.h"

#include "base/processwait.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {
// The system error codes the texts are known by.
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kGeneralFailure = 1;

// Returns 0 when nothing speaks against the start, else the code for ErrorText. A relative name
// with a "/" is judged from the child's folder: "bin/tidy" with folder "/srv/doc" means
// "/srv/doc/bin/tidy". If that file is missing the answer is 2 when "/srv/doc/bin" exists and 3
// when it does not.
int startProblem(const QString &program, const QString &folder)
{
    if (program.contains(u'/')) {
        const QFileInfo info(
            program.startsWith(u'/') || folder.isEmpty() ? program : folder + u'/' + program);
        if (!info.exists())
            return info.dir().exists() ? kFileNotFound : kPathNotFound;
        // A folder can carry the execute bit too, so being a regular file is tested as well.
        if (!info.isFile() || !info.isExecutable())
            return kAccessDenied;
        return 0;
    }
    // A bare name is looked up in PATH only; the child's folder is not searched.
    return QStandardPaths::findExecutable(program).isEmpty() ? kFileNotFound : 0;
}
} // namespace

TAppMyExec::TAppMyExec(QObject *parent)
    : QObject(parent)
{
}

void TAppMyExec::SetExePath(const QString &path)
{
    m_exePath = path;
    if (m_exePath.size() > 1 && m_exePath.endsWith(u'/'))
        m_exePath.chop(1);
}

void TAppMyExec::SetWindowState(TWindowState state)
{
    if (state == m_windowState)
        return;
    m_windowState = state;
    // Normal gives 1, Minimized 2 and Maximized 3. Both fields start out as Normal and 1, so the
    // early return above never leaves them out of step.
    m_showCommand = state == TWindowState::Normal ? 1 : state == TWindowState::Minimized ? 2 : 3;
}

void TAppMyExec::Execute()
{
    QString folder;
    // With ChangeDir off or no path set, folder stays empty and the child inherits our current
    // folder.
    if (ChangeDir && !m_exePath.isEmpty()) {
        if (!QFileInfo(m_exePath).isDir())
            throw EAppExecChDir(QStringLiteral("The folder %1 does not exist").arg(m_exePath));
        folder = m_exePath; // the child's folder only; ours stays
    }
    if (const int problem = startProblem(ExeName, folder)) {
        m_errNo = problem;
        throw EAppExecWinExec(ErrorText());
    }
    // A detached child can outlive this program; its end and exit code are not followed.
    if (!Wait) {
        if (!QProcess::startDetached(ExeName, ExeParams, folder)) {
            m_errNo = kGeneralFailure;
            throw EAppExecWinExec(ErrorText());
        }
        return;
    }
    QProcess process;
    process.setProgram(ExeName);
    process.setArguments(ExeParams);
    process.setWorkingDirectory(folder);
    // The child writes straight to our own output and error streams, so nothing has to be read
    // here while it runs.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start();
    if (!process.waitForStarted(-1)) {
        m_errNo = kGeneralFailure;
        throw EAppExecWinExec(ErrorText());
    }
    // No time limit: Execute returns only after the wait is over. The program's exit code is not
    // looked at, so a run that reports failure raises nothing.
    WaitForProcess(process, -1);
    m_errNo = 0;
}

// Depends on m_errNo alone, which is -1 until Execute first sets it.
QString TAppMyExec::ErrorText() const
{
    switch (m_errNo) {
    case -1:
        return QStringLiteral("Pas d'exécution");
    case 0:
        return QStringLiteral("Système dépassé en capacité mémoire, exécutable corrompu, ou "
                              "réallocations invalides");
    case 2:
        return QStringLiteral("Fichier non trouvé");
    case 3:
        return QStringLiteral("Chemin non trouvé");
    case 5:
        return QStringLiteral("Tentative de liaison dynamique à une tâche, ou erreur de partage, "
                              "ou erreur de protection réseau");
    case 6:
        return QStringLiteral("Librairie nécessitant des segments de données séparés pour chaque "
                              "tâche");
    case 8:
        return QStringLiteral("Mémoire insuffisante pour démarrer l'application");
    case 10:
        return QStringLiteral("Version de Windows incorrecte");
    case 11:
        return QStringLiteral("Exécutable invalide, application non Windows, ou erreur dans "
                              "l'image du fichier .EXE");
    case 12:
        return QStringLiteral("Application écrite pour un système d'exploitation différent");
    case 13:
        return QStringLiteral("Application écrite pour MS-DOS 4.0");
    case 14:
        return QStringLiteral("Type d'exécutable inconnu");
    case 15:
        return QStringLiteral("Tentative de chargement d'une application en mode réel (développée "
                              "pour une version antérieure de Windows)");
    case 16:
        return QStringLiteral("Tentative de chargement d'une seconde instance d'un exécutable "
                              "contenant plusieurs segments de données non marqués en lecture "
                              "seule");
    case 19:
        return QStringLiteral("Tentative de chargement d'un exécutable compressé. Le fichier doit "
                              "être décompressé avant de pouvoir être chargé");
    case 20:
        return QStringLiteral("Fichier Dynamic-link library (DLL) invalide. Une des DLLs requises "
                              "pour exécuter cette application est corrompue");
    case 21:
        return QStringLiteral("Application nécessitant des extensions 32-bit");
    default:
        // Codes from 32 up count as success, so 33 gives "Pas d'erreur", while an unlisted lower
        // one such as 7 gives an empty text.
        return m_errNo >= 32 ? QStringLiteral("Pas d'erreur") : QString();
    }
}

// ExePath is left to the caller, who must set it before Execute: the three file names are relative
// and are resolved in the child's folder.
void SetUpTidyExe(TAppMyExec &exec)
{
    exec.setObjectName(QStringLiteral("TidyExe"));
    exec.ExeName = QStringLiteral("tidy");
    exec.ExeParams = {QStringLiteral("-f"),      QStringLiteral("tidy_messages.txt"),
                      QStringLiteral("-config"), QStringLiteral("tidy_config.txt"),
                      QStringLiteral("-m"),      QStringLiteral("tidy_output.htm")};
    exec.Wait = true;
    exec.SetWindowState(TAppMyExec::TWindowState::Minimized);
}
