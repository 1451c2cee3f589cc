#include "debugger/xdebugnewsessionthread.h"

#include "base/mainthreadcall.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>

TXDebugNewSessionThread::TXDebugNewSessionThread(const QString &interpreter,
                                                 ErrorCallback errorCallback,
                                                 const QStringList &arguments,
                                                 const QProcessEnvironment &environment,
                                                 bool freeWhenDone, QObject *parent)
    : QThread(parent)
    , m_interpreter(interpreter)
    , m_arguments(arguments)
    , m_environment(environment)
    , m_errorCallback(std::move(errorCallback))
{
    setObjectName(QStringLiteral("TXDebugNewSessionThread"));
    if (freeWhenDone)
        connect(this, &QThread::finished, this, &QObject::deleteLater);
    RegisterLaunch(this, true);
    start();
}

namespace {
// The launches whose threads exist; touched on the main thread only.
QList<TXDebugNewSessionThread *> &LiveLaunches()
{
    static QList<TXDebugNewSessionThread *> live;
    return live;
}
} // namespace

void TXDebugNewSessionThread::RegisterLaunch(TXDebugNewSessionThread *launch, bool live)
{
    if (live)
        LiveLaunches().append(launch);
    else
        LiveLaunches().removeOne(launch);
}

bool TXDebugNewSessionThread::AnyRunning()
{
    for (TXDebugNewSessionThread *launch : LiveLaunches())
        if (!launch->isFinished())
            return true;
    return false;
}

void TXDebugNewSessionThread::AbortAll()
{
    for (TXDebugNewSessionThread *launch : LiveLaunches())
        launch->Abort();
    // A run may be handing a report to this thread: serve it while waiting. A
    // finished launch may be freed meanwhile, so the list is read afresh each time.
    while (AnyRunning()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

TXDebugNewSessionThread::~TXDebugNewSessionThread()
{
    RegisterLaunch(this, false);
    m_abort = true;
    // The run may be handing its report to this thread right now.
    while (!wait(10))
        QCoreApplication::processEvents();
}

TXDebugNewSessionThread *TXDebugNewSessionThread::Launch(const TXdebugLaunchSettings &settings,
                                                         ErrorCallback errorCallback,
                                                         bool freeWhenDone)
{
    return new TXDebugNewSessionThread(settings, std::move(errorCallback), freeWhenDone);
}

TXDebugNewSessionThread::TXDebugNewSessionThread(const TXdebugLaunchSettings &launch,
                                                 ErrorCallback errorCallback, bool freeWhenDone)
    : m_interpreter(launch.PhpPath)
    , m_environment(TPhpInterpreter::DebugEnvironment(launch))
    , m_errorCallback(std::move(errorCallback))
    , m_launch(launch)
{
    setObjectName(QStringLiteral("TXDebugNewSessionThread"));
    if (freeWhenDone)
        connect(this, &QThread::finished, this, &QObject::deleteLater);
    RegisterLaunch(this, true);
    start();
}

const QStringList &TXDebugNewSessionThread::ErrorPatterns()
{
    // The line number is matched whole: as few digits as possible would cut "12" to
    // "1" in the last pattern.
    static const QStringList patterns = {
        QStringLiteral(">([^<>]+): (.+) in (.+) on line <.>([0-9]+)</.>"),
        QStringLiteral("<b>([^>]+?)</b>:  (.+?) in <b>(.+?)</b> on line <.>([0-9]+?)</.>"),
        QStringLiteral("(.+?): (.+?) in (.+?) on line ([0-9]+)"),
    };
    return patterns;
}

namespace {
// Makes every quantifier lazy except the line-number group's, which must take all
// its digits.
QString lazyPattern(QString pattern)
{
    QString out;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        out += c;
        if (c != QLatin1Char('+') && c != QLatin1Char('*'))
            continue;
        const bool alreadyLazy = i + 1 < pattern.size() && pattern.at(i + 1) == QLatin1Char('?');
        const bool digits = out.endsWith(QLatin1String("[0-9]+"));
        if (digits && alreadyLazy)
            ++i; // drop the "?"
        else if (!digits && !alreadyLazy)
            out += QLatin1Char('?');
    }
    return out;
}

QString trimControl(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() <= 32)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 32)
        --to;
    return text.mid(from, to - from);
}
} // namespace

bool TXDebugNewSessionThread::ParseError(const QString &output, const QString &pattern,
                                         QString *errorType, QString *errorText, QString *filename,
                                         int *line)
{
    const QRegularExpression re(lazyPattern(pattern),
                                QRegularExpression::DotMatchesEverythingOption);
    bool found = false;
    auto it = re.globalMatch(output);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        found = true;
        *line = m.captured(4).toInt();
        *errorType = trimControl(m.captured(1));
        *errorText = trimControl(m.captured(2));
        *filename = trimControl(m.captured(3));
    }
    return found;
}

int TXDebugNewSessionThread::ExitCode() const
{
    std::lock_guard lock(m_resultLock);
    return m_exitCode;
}

QString TXDebugNewSessionThread::Output() const
{
    std::lock_guard lock(m_resultLock);
    return m_output;
}

void TXDebugNewSessionThread::run()
{
    // Building the engine options may run the interpreter once (up to 15 s).
    if (m_launch)
        m_arguments = TPhpInterpreter::DebugArguments(*m_launch);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setProcessEnvironment(m_environment);
    process.start(m_interpreter, m_arguments);
    QByteArray captured;
    int exitCode = -1;
    if (!process.waitForStarted(10000)) {
        exitCode = -1;
    } else {
        while (!process.waitForFinished(100)) {
            captured += process.readAll();
            // The error the launch reports is at the end; the start is dropped.
            if (captured.size() > MaxCapturedOutput)
                captured.remove(0, captured.size() - MaxCapturedOutput);
            if (m_abort) {
                process.kill();
                process.waitForFinished(1000);
                break;
            }
            if (process.state() == QProcess::NotRunning)
                break;
        }
        captured += process.readAll();
        if (captured.size() > MaxCapturedOutput)
            captured.remove(0, captured.size() - MaxCapturedOutput);
        exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        if (exitCode == -1 && process.error() != QProcess::FailedToStart)
            exitCode = 255; // killed or crashed, but it did start
    }
    const QString output = QString::fromUtf8(captured);
    {
        std::lock_guard lock(m_resultLock);
        m_exitCode = exitCode;
        m_output = output;
    }
    if (m_abort)
        return;

    QString type;
    QString text;
    QString file;
    int line = 0;
    bool matched = false;
    for (const QString &pattern : ErrorPatterns()) {
        if (ParseError(output, pattern, &type, &text, &file, &line)) {
            matched = true;
            break;
        }
    }
    // A run that ended normally worked: what matched is a warning or notice, or the
    // script's own text, and the session (if any) already showed it. Only a run
    // that could not start or was stopped by an error is a failed start.
    if (exitCode == 0 || (!matched && exitCode != -1))
        return;
    QString message;
    if (exitCode == -1) {
        message = TPhpInterpreter::CommandLineText(m_interpreter, m_arguments) +
                  QStringLiteral("\r\n") + output + QStringLiteral("\r\n");
        if (!matched) {
            file.clear();
            line = 0;
        }
    } else {
        message = QStringLiteral("%1: %2\r\n%3 (%4)").arg(type, text, file).arg(line);
    }
    if (!m_errorCallback)
        return;
    RunOnContextThread(this, [&] { m_errorCallback(file, line, message); });
}
