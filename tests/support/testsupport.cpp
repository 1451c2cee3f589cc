/*
 * Files, waits, environment variables and child programs for tests. waitFor() and run() pass their
 * limits through scaled(), so one variable stretches them together; callers give plain
 * milliseconds, as a value already scaled would be multiplied twice.
 */
#include "testsupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <limits>

namespace testsupport {

QString fixture(const QString &relative)
{
    return QStringLiteral(VELMORA_FIXTURES_DIR "/") + relative;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // A failure returns from this function only; the calling test goes on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(content);
}

double timeoutScale()
{
    // Read once per process, so a later change has no effect; zero, negative or unreadable values
    // give 1.
    static const double scale = [] {
        bool ok = false;
        const double value = qEnvironmentVariable("VELMORA_TEST_TIMEOUT_SCALE").toDouble(&ok);
        return ok && value > 0 ? value : 1.0;
    }();
    return scale;
}

int scaled(int timeoutMs)
{
    const double ms = timeoutMs * timeoutScale();
    return ms >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(ms);
}

bool waitFor(const std::function<bool()> &pred, int timeoutMs)
{
    QDeadlineTimer deadline(scaled(timeoutMs));
    while (!pred()) {
        // One last try, as pred may have come true since the loop's check.
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

// Keeps the pointer, so name must outlive the object. m_was tells an unset variable from an empty
// one, which qgetenv gives alike.
ScopedEnvironment::ScopedEnvironment(const char *name, const QString &value)
    : m_name(name)
    , m_was(qEnvironmentVariableIsSet(name))
    , m_before(qgetenv(name))
{
    qputenv(name, value.toLocal8Bit());
}

ScopedEnvironment::~ScopedEnvironment()
{
    if (m_was)
        qputenv(m_name, m_before);
    else
        qunsetenv(m_name);
}

ProcessResult run(const QString &program, const QStringList &args, int timeoutMs,
                  const QByteArray &stdinData)
{
    ProcessResult r;
    timeoutMs = scaled(timeoutMs);
    QProcess p;
    p.start(program, args);
    // A program that does not start leaves exitCode -1 and finished false.
    if (!p.waitForStarted(timeoutMs))
        return r;
    if (!stdinData.isEmpty())
        p.write(stdinData);
    // Lets a program that reads its input to the end finish.
    p.closeWriteChannel();
    r.finished = p.waitForFinished(timeoutMs);
    if (!r.finished) {
        p.kill();
        p.waitForFinished(2000);
    }
    r.exitCode = p.exitCode();
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

} // namespace testsupport
