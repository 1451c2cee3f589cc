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

// Runs the event loop until pred() holds or timeoutMs passes; returns pred(). The default is
// generous because it only matters when something is wrong: sanitizer builds on a loaded
// machine can take seconds for what usually takes milliseconds.
bool waitFor(const std::function<bool()> &pred, int timeoutMs = 20000);

struct ProcessResult
{
    int exitCode = -1;
    bool finished = false;
    QByteArray out;
    QByteArray err;
};

// Runs a program with an argument list (no shell) and waits for it.
ProcessResult run(const QString &program, const QStringList &args, int timeoutMs = 30000,
                  const QByteArray &stdinData = {});

} // namespace testsupport
