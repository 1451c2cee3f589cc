/*
 * Runs the tidier once in a temporary folder and gathers what it leaves there. Start writes the
 * input files and launches the program, whose Finished signal leads to collect; that reads the
 * messages and the result, removes the folder and emits the job's own Finished. A job serves a
 * single run, since collect adds to members that Start does not clear.
 */
#include "tools/tidyjob.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {
// Holds the input at first: with -m the tidier changes the file in place, so collect finds the
// result under the same name.
const char *const kTidyOutputName = "tidy_output.htm";
const char *const kTidyConfigName = "tidy_config.txt";
const char *const kTidyMessagesName = "tidy_messages.txt";

bool writeTidyFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    // Comparing the byte count makes a short write a failure too.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}
} // namespace

TTidyJob::TTidyJob(TTidyCommand command, const QString &program, const QString &text,
                   QObject *parent)
    : QObject(parent)
    , m_command(command)
    , m_input(text)
{
    m_run.Program = program;
    // The configuration names the message file too; both name one file.
    m_run.Arguments = {QStringLiteral("-f"),      QLatin1String(kTidyMessagesName),
                       QStringLiteral("-config"), QLatin1String(kTidyConfigName),
                       QStringLiteral("-m"),      QLatin1String(kTidyOutputName)};
    connect(&m_run, &TProgramRun::Finished, this, &TTidyJob::collect);
}

void TTidyJob::Start()
{
    m_folder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velmora-tidy-XXXXXX"));
    const QDir dir(m_folder->path());
    if (!m_folder->isValid() ||
        !writeTidyFile(dir.filePath(QLatin1String(kTidyOutputName)), m_input.toUtf8()) ||
        !writeTidyFile(dir.filePath(QLatin1String(kTidyConfigName)),
                       TidyConfiguration(m_command).toUtf8())) {
        m_error = QStringLiteral("The work files of HTML Tidy could not be written.");
        m_folder.reset();
        // Sent from the event loop, so this failure is not signalled while the caller is still
        // inside Start.
        QTimer::singleShot(0, this, &TTidyJob::Finished);
        return;
    }
    // The arguments name the files without a path, so the program must run in this folder.
    m_run.WorkingDirectory = m_folder->path();
    m_run.Start();
}

void TTidyJob::collect()
{
    const TProgramRunResult &r = m_run.Result();
    const QDir dir(m_folder->path());
    QFile messages(dir.filePath(QLatin1String(kTidyMessagesName)));
    if (messages.open(QIODevice::ReadOnly)) {
        const QString all = QString::fromUtf8(messages.readAll());
        for (QString line : all.split(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            if (!line.trimmed().isEmpty())
                m_messages << line;
        }
    }
    // 0 and 1 (warnings) leave a result; on 2 (errors) the tidier writes nothing.
    if (r.Exited && (r.ExitCode == 0 || r.ExitCode == 1)) {
        QFile output(dir.filePath(QLatin1String(kTidyOutputName)));
        if (output.open(QIODevice::ReadOnly)) {
            m_text = SwapTidyScriptTags(QString::fromUtf8(output.readAll()), m_command);
            m_hasText = true;
        }
    } else if (!r.Exited) {
        // When the program exits with another code, no error text is set here; ExitCode and
        // Messages have to tell the reason.
        m_error = r.ErrorText;
    }
    // All results are in members by now, and nothing of the job is touched after the signal.
    m_folder.reset();
    emit Finished();
}
