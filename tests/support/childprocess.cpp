/*
 * Forks to run work whose process-wide settings must not reach the test process, and carries its
 * text back through a pipe as UTF-8.
 */
#include "childprocess.h"

#include <QByteArray>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

QString inChild(const std::function<void()> &prepare, const std::function<QString()> &work)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return QStringLiteral("(no pipe)");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        prepare();
        const QByteArray out = work().toUtf8();
        ssize_t written = 0;
        while (written < out.size()) {
            const ssize_t n = ::write(fds[1], out.constData() + written, out.size() - written);
            if (n <= 0)
                break;
            written += n;
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // Read to end of file before waiting: a child with more text than the pipe holds would
    // otherwise block in write and never exit.
    QByteArray out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, n);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return QStringLiteral("(died)");
    return QString::fromUtf8(out);
}

std::function<void()> fileSizeLimit(rlim_t limit)
{
    return [limit] {
        ::signal(SIGXFSZ, SIG_IGN);
        // The hard limit drops too, which an unprivileged process cannot raise again, so run this
        // in the child.
        const rlimit rl{limit, limit};
        ::setrlimit(RLIMIT_FSIZE, &rl);
    };
}

} // namespace testsupport
