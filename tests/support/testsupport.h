#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace testsupport {

// Path of a file under tests/fixtures.
QString fixture(const QString &relative);

// Whole content of a file; empty when it cannot be read.
QByteArray readFile(const QString &path);

// Writes a whole file, making its folder first; a failure is a test failure.
void writeFile(const QString &path, const QByteArray &content);

// The factor every test time-out is multiplied by: VELMORA_TEST_TIMEOUT_SCALE (a positive
// number, default 1). A loaded machine or a slow build sets it higher instead of each test
// guessing how slow the machine may be.
double timeoutScale();

// A time-out in milliseconds, multiplied by timeoutScale().
int scaled(int timeoutMs);

// Runs the event loop until pred() holds or timeoutMs (scaled) passes; returns pred(). The
// default is generous because it only matters when something is wrong: sanitizer builds on a
// loaded machine can take seconds for what usually takes milliseconds.
bool waitFor(const std::function<bool()> &pred, int timeoutMs = 20000);

// Sets an environment variable while it lives; then the value before, or its absence, is
// back (the test main's private folders, not the user's).
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char *name, const QString &value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    const char *m_name;
    bool m_was;
    QByteArray m_before;
};

struct ProcessResult
{
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
};

// Runs a program with an argument list (no shell) and waits for it (timeoutMs is scaled).
ProcessResult run(const QString &program, const QStringList &args, int timeoutMs = 30000,
                  const QByteArray &stdinData = {});

} // namespace testsupport
